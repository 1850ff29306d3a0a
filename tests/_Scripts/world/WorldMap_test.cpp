// Map geometry, the map-object registry and the drawing of a map: auto-tiled ground,
// shadows, the fluid's shore, toppers and the ladder bits of paths.
#include "tests/_Scripts/world/WorldTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/tilemap/Tilemap.h"
#include "_Scripts/play/SpriteAnimator.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/WorldTemplates.h"

using namespace worldtest;
using kvx::Vector2Int;
using kvx::Vector3;
using kvx::Vector3Int;

TEST(WorldGeometry, TileToWorldAndLayerAboveGround) {
    struct Case {
        Vector3Int cell;
        Vector3 pos;
    };
    for (const Case& c : {Case{{0, 0, 1}, {1, 1.51f, 0}}, Case{{31, 31, 4}, {63, 66.51f, 0}}, Case{{5, 2, 0}, {11, 4.51f, 0}}}) {
        const Vector3 p = WorldGame::TileToWorldPos(c.cell);
        EXPECT_NEAR(p.x, c.pos.x, 1e-4f);
        EXPECT_NEAR(p.y, c.pos.y, 1e-4f);
    }

    GameVar::LoadItems();
    WorldData m;
    auto& g = m.ground;
    g[1][1][4] = kGrass;                      // only layer 4: not looked at
    g[2][2][0] = kGrass, g[2][2][2] = kStone;  // ground on 0 and 2
    g[3][3][0] = kGrass, g[3][3][1] = kDirtPath;  // a path is not ground
    g[4][4][3] = kGrass;
    g[5][5][0] = 999;                         // outside the catalogue: no item
    struct Layer {
        int x, y, expected;
    };
    for (const Layer& l : {Layer{1, 1, 0}, Layer{2, 2, 3}, Layer{3, 3, 1}, Layer{4, 4, 4}, Layer{5, 5, 0}, Layer{-1, 0, 0},
                           Layer{32, 5, 0}, Layer{0, 0, 0}})
        EXPECT_EQ(WorldGame::GetLayerAboveGround(g, l.x, l.y), l.expected) << l.x << "," << l.y;
    EXPECT_EQ(WorldGame::GetWorldItem(2, 2, 4, g), nullptr);
    EXPECT_EQ(WorldGame::GetWorldItem(2, 2, -1, g), nullptr);
    EXPECT_EQ(WorldGame::GetWorldItem(2, 2, 2, g)->number, kStone);
}

TEST_F(WorldTest, RegistryKeepsOneObjectPerCell) {
    Open();
    WorldGame& hub = *session->hub();
    const kvx::GameObject* dot = scenes::WorldObjectTemplate(kLevelDot);
    const kvx::GameObject* gate = scenes::WorldObjectTemplate(kGate);
    ASSERT_TRUE(dot && gate);

    WorldObject* a = hub.SpawnWorldObject(*dot, {4, 4, 1}, kLevelDot);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetLayer(), 4 * 1 - 2);
    // The same item on the cell again: the same object, not moved to the new layer.
    EXPECT_EQ(hub.SpawnWorldObject(*dot, {4, 4, 3}, kLevelDot), a);
    EXPECT_EQ(a->pos.z, 1);
    // Another item on the same cell, any layer, replaces it.
    WorldObject* b = hub.SpawnWorldObject(*gate, {4, 4, 2}, kGate);
    EXPECT_NE(b, a);
    EXPECT_EQ(hub.GetWorldObject(4, 4), b);
    EXPECT_EQ(hub.GetWorldObject({4, 4, 0}), b);  // the layer is not part of the key
    session->RunFrames(1);
    EXPECT_EQ(hub.worldObjects.size(), 1u);

    // Removing only unregisters; despawning an empty cell does nothing.
    hub.RemoveWorldObject({4, 4, 2});
    EXPECT_EQ(hub.GetWorldObject(4, 4), nullptr);
    EXPECT_FALSE(b->gameObject().destroyed());
    hub.DespawnWorldObject(Vector3Int{4, 4, 2});
    hub.DespawnWorldObject(b);
    session->RunFrames(1);
    // An object destroyed outside the registry reads as none.
    WorldObject* c = hub.SpawnWorldObject(*gate, {6, 6, 1}, kGate);
    kvx::Destroy(&c->gameObject());
    session->RunFrames(1);
    EXPECT_EQ(hub.GetWorldObject(6, 6), nullptr);
    hub.SpawnWorldObject(*dot, {7, 7, 1}, kLevelDot);
    hub.ClearWorldObjects();
    EXPECT_TRUE(hub.worldObjects.empty());
}

TEST_F(WorldTest, LevelDotShowsItsLevel) {
    Open();
    map().placements[5][5] = std::make_unique<WorldPlacement>(kLevelDot, 1);
    Fill(5, 5, 5, 5, 0);
    Redraw();
    session->RunFrames(2);
    auto* dot = dynamic_cast<WLevelDot*>(session->hub()->GetWorldObject(5, 5));
    ASSERT_NE(dot, nullptr);
    EXPECT_FALSE(dot->filledPortal->gameObject().activeSelf());
    EXPECT_FALSE(dot->portal->animating);
    dot->SetLevel(false, 12, "Caves", "ann");
    EXPECT_TRUE(dot->portal->animating);
    const WorldPlacement* p = map().Placement(5, 5);
    EXPECT_EQ(p->levelNumber, 12);
    ASSERT_TRUE(p->texts && p->texts->size() == 2);
    EXPECT_EQ((*p->texts)[0], "Caves");
    EXPECT_EQ((*p->texts)[1], "ann");
    EXPECT_TRUE(dot->filledPortal->gameObject().activeSelf());
    dot->RemoveLevel();
    EXPECT_EQ(p->levelNumber, -1);
    EXPECT_FALSE(p->texts.has_value());
    EXPECT_FALSE(dot->filledPortal->gameObject().activeSelf());
    EXPECT_FALSE(dot->portal->animating);
    EXPECT_EQ(dot->portal->sr->sprite(), dot->portal->sprites[3]);
}

TEST_F(WorldTest, GroundPiecesFollowTheSixteenMasks) {
    WorldEditor& e = Open();
    // A plus of grass around (6, 6) on layer 0, and a lone cell; masks read neighbours on
    // the same layer only (the layer-1 cell beside (10, 6) does not join it).
    Fill(5, 6, 7, 6, 0);
    Fill(6, 5, 6, 7, 0);
    Fill(10, 6, 10, 6, 0);
    G(11, 6, 1) = kGrass;
    G(11, 6, 0) = kGrass;
    Redraw();
    const auto& g0 = e.groundMaps[0];
    struct Case {
        int x, y, piece;
    };
    // (6,6) all four: middle-middle; (6,7) only below: end up; (5,6) only right: end left.
    for (const Case& c : {Case{6, 6, 4}, Case{6, 7, 9}, Case{6, 5, 10}, Case{5, 6, 11}, Case{7, 6, 12}})
        EXPECT_EQ(TileAt(g0, c.x, c.y), Piece(kGrass, c.piece)) << c.x << "," << c.y;
    EXPECT_EQ(TileAt(g0, 10, 6), Piece(kGrass, 11));  // joins (11, 6) on layer 0 only
    EXPECT_EQ(TileAt(e.groundMaps[1], 11, 6), Piece(kGrass, 15));
    EXPECT_EQ(TileAt(e.groundMapsT[0], 6, 6), Piece(kGrass, 4, true));
    // The table of masks itself.
    const TileSet& set = WorldItem::Get(kGrass)->tileSet;
    const int expected[16] = {15, 11, 12, 14, 9, 0, 2, 1, 10, 6, 8, 7, 13, 3, 5, 4};
    for (int mask = 0; mask < 16; ++mask) EXPECT_EQ(set.GetTileFull(mask), expected[mask]) << mask;
    EXPECT_EQ(TileAt(e.gridMaps[1], 11, 6), e.gridTile.get());
    EXPECT_EQ(TileAt(e.gridMaps[1], 10, 6), nullptr);
}

TEST_F(WorldTest, ShadowOfALoneRaisedCell) {
    WorldEditor& e = Open();
    Fill(3, 3, 9, 9, 0);
    G(6, 6, 1) = kStone;
    Redraw();
    const auto& s0 = e.shadowMaps[0];
    struct Case {
        int x, y, shadow;
    };
    for (const Case& c : {Case{6, 6, 0}, Case{7, 6, 2}, Case{6, 5, 1}, Case{7, 5, 6}})
        EXPECT_EQ(TileAt(s0, c.x, c.y), e.shadowTiles[static_cast<std::size_t>(c.shadow)].get()) << c.x << "," << c.y;
    EXPECT_EQ(TileAt(s0, 5, 6), nullptr);
    EXPECT_EQ(TileAt(s0, 6, 7), nullptr);
    EXPECT_EQ(TileAt(e.shadowMaps[1], 6, 6), nullptr);  // nothing above the raised cell
}

TEST_F(WorldTest, FluidShoreUnderLand) {
    WorldEditor& e = Open();
    Fill(4, 0, 4, 0, 0);  // land on the bottom row
    Fill(8, 6, 8, 6, 0);  // land with water below
    Redraw();
    const kvx::TileBase* shore = e.TileOf(WorldItem::Get(kWater)->tileSet.fullTM).get();
    ASSERT_NE(shore, nullptr);
    const auto& edge = e.fluidMaps[1];
    EXPECT_EQ(TileAt(edge, 4, -1), shore);  // row -1 under the bottom row
    EXPECT_EQ(TileAt(edge, 8, 5), shore);
    EXPECT_EQ(TileAt(edge, 8, 6), nullptr);
    EXPECT_EQ(TileAt(edge, 9, 5), nullptr);
    EXPECT_EQ(TileAt(e.fluidMaps[0], -2, -2), e.TileOf(WorldItem::Get(kWater)->tileSet.fullMM).get());
    EXPECT_EQ(TileAt(e.fluidMaps[0], 65, 32), TileAt(e.fluidMaps[0], 0, 0));
    EXPECT_EQ(TileAt(e.fluidMaps[0], 66, 0), nullptr);

    // Erasing the land cell takes its shore away; a new fluid redraws the sea.
    e.SetToolErase();
    session->Tap({8, 6});
    EXPECT_EQ(G(8, 6, 0), -1);
    EXPECT_EQ(TileAt(edge, 8, 5), nullptr);
    e.ChangeFluid(kLava);
    EXPECT_EQ(map().fluidType, kLava);
    EXPECT_EQ(TileAt(e.fluidMaps[0], 3, 3), e.TileOf(WorldItem::Get(kLava)->tileSet.fullMM).get());
}

TEST_F(WorldTest, ToppersAndLadderBitsOfPaths) {
    WorldEditor& e = Open();
    Fill(2, 2, 9, 9, 0);
    Fill(5, 5, 5, 5, 1);  // toppers of this cell stand on layer 2
    map().toppers[5][5][1] = kFence;
    map().toppers[3][3][2] = kLadderLeft;
    // Path cells whose links come from ladders: up from its own slot 1, down from the cell
    // below, left from the left cell's slot 3, right from the right cell's slot 2.
    G(7, 7, 1) = kDirtPath;
    map().toppers[7][7][1] = kLadderUp;
    map().toppers[7][6][1] = kLadderUp;
    map().toppers[6][7][3] = kLadderRight;
    map().toppers[8][7][2] = kLadderLeft;
    G(3, 7, 1) = kDirtPath;
    map().connections[3][7] = 1;
    Redraw();
    const WorldItem* fence = WorldItem::Get(kFence);
    EXPECT_EQ(TileAt(e.groundMaps[2], 5, 5, 1), e.TileOf(fence->tileSet.fullMM).get());
    EXPECT_EQ(TileAt(e.groundMaps[1], 5, 5, 1), nullptr);
    EXPECT_EQ(TileAt(e.groundMaps[1], 3, 3, 2), e.TileOf(WorldItem::Get(kLadderLeft)->tileSet.fullMM).get());
    EXPECT_EQ(TileAt(e.pathMaps[0], 7, 7), Piece(kDirtPath, WorldItem::Get(kDirtPath)->tileSet.GetTileFull(15)));
    EXPECT_EQ(TileAt(e.pathMaps[0], 3, 7), Piece(kDirtPath, WorldItem::Get(kDirtPath)->tileSet.GetTileFull(1)));
    // Nothing is drawn off the map but the fluid.
    for (const auto* maps : {&e.groundMaps, &e.groundMapsT})
        for (const auto& m : *maps) EXPECT_EQ(m->PeekTile({-1, 0, 0}), nullptr);
}

TEST_F(WorldTest, WholeMapDrawMatchesDrawingCellByCell) {
    WorldEditor& e = Open();
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 14; ++y) {
            const int top = (x / 3 + y / 4) % 4;
            for (int z = 0; z <= top; ++z) G(x, y, z) = (x + y) % 5 ? kGrass : kStone;
            if (y % 3 == 0) G(x, y, top + 1) = kDirtPath, map().connections[x][y] = 3;
            else if (x % 4 == 0) G(x, y, top + 1) = kTree;
            if (y % 3 == 1 && x % 5 == 2) map().toppers[x][y][1] = kLadderUp;
        }
    map().startX = 25;
    map().startY = 25;
    auto snapshot = [&] {
        std::vector<const kvx::TileBase*> out;
        std::vector<const kvx::Tilemap*> maps;
        for (const auto* group : {&e.groundMaps, &e.groundMapsT})
            for (const auto& m : *group) maps.push_back(m.get());
        for (const auto* group : {&e.pathMaps, &e.shadowMaps})
            for (const auto& m : *group) maps.push_back(m.get());
        for (int i = 1; i < 4; ++i) maps.push_back(e.gridMaps[static_cast<std::size_t>(i)].get());
        for (const auto& m : e.fluidMaps) maps.push_back(m.get());
        for (const kvx::Tilemap* m : maps)
            for (int x = -2; x <= 33; ++x)
                for (int y = -2; y <= 33; ++y)
                    for (int s = 0; s < 4; ++s) out.push_back(m->PeekTile({x, y, s}));
        return out;
    };
    Redraw();
    const auto whole = snapshot();
    e.ClearWorldTiles();
    e.SetFluid(map().fluidType);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y)
            for (int z = 0; z < 5; ++z) e.PlaceTile(x, y, z);
    EXPECT_TRUE(whole == snapshot());
}

// The fluid around the map reaches every corner of the view at its lower limit, the strip
// under the tool bar too (world play shows it, the bar hidden).
TEST_F(WorldTest, FluidCoversTheWholeViewAtTheLowerLimit) {
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{960, 720}}) {
        SCOPED_TRACE(w);
        WorldEditor& e = Open(-1, false, w, h);
        kvx::Camera& c = *e.cam;
        c.transform().SetPosition(e.cameraMin);
        kvx::Tilemap* fluid = e.fluidMaps[0].get();
        ASSERT_NE(fluid, nullptr);
        const float depth = -c.transform().position().z;
        for (const kvx::Vector2 corner : {kvx::Vector2{0, 0}, kvx::Vector2{0, 1}, kvx::Vector2{1, 0}}) {
            const kvx::Vector3 world = c.ViewportToWorldPoint({corner.x, corner.y, depth});
            EXPECT_TRUE(fluid->HasTile(fluid->WorldToCell(world))) << corner.x << "," << corner.y;
        }
        session.reset();
    }
}

/*
 * Works the editor's tools with scripted clicks and drags and checks level data, tile layers and
 * the proxies that stand for placed objects. Tests often write cells or placements straight into
 * the area's data, so RenderFullScreen has to run before a proxy for them can be found or grabbed.
 * A tool is then selected and the pointer sent to a cell's place on screen. Several tests finish
 * with undo, which must take back a whole press in both the data and the proxies.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "_Scripts/editor/EditorObject.h"
#include "engine/core/Transform.h"
#include "engine/tilemap/Tilemap.h"

namespace {

using namespace kvx;
using editortest::EditorTest;

class EditorToolsTest : public EditorTest {};

constexpr int kExitDoor = 110, kDoor = 112, kWarpPot = Item::kWarpPotMain, kSpikes = 48, kDecoration = -2;

// A still pointer grabs only in a window of time: 0.10 is too early, 0.22 fires and 0.26 is too
// late. Leaving the start cell fires at once while the press is young, but no longer at 0.30. The
// touch fields are set by hand, so the ages are exact and no frames are run.
TEST_F(EditorToolsTest, GestureTimingTable) {
    LevelEditor& e = Open();
    struct Case {
        const char* what;
        Vector2Int to;  // pointer cell; the press began on (20, 6)
        float age;
        bool fires;
    } cases[] = {
        {"still, young", {20, 6}, 0.10f, false},  {"short hold", {20, 6}, 0.22f, true},
        {"held too long", {20, 6}, 0.26f, false}, {"quick drag out of the cell", {21, 6}, 0.10f, true},
        {"slow drag", {21, 6}, 0.30f, false},
    };
    for (const Case& c : cases) {
        e.touchStart = session->CellToScreen({20, 6});
        e.touchPos = session->CellToScreen(c.to);
        e.touchTime = c.age;
        EXPECT_EQ(e.GrabGesture(), c.fires) << c.what;
    }
}

TEST_F(EditorToolsTest, ShortHoldGrabsAndDropMoves) {
    LevelEditor& e = Open();
    e.SelectItem(kSpikes);  // any placing tool; the grab comes first
    // SetPlacement changes the data alone. The render after it creates the proxy that the press
    // has to find, which the assertion confirms before any input is scripted.
    area().SetPlacement(20, 6, std::make_unique<Placement>(GameVar::GetItem(kExitDoor)->GetDefaultPlacement()));
    e.RenderFullScreen();
    ASSERT_NE(e.GetObject(session->CellToScreen({20, 6})), nullptr);
    const Vector2 from = session->CellToScreen({20, 6}), to = session->CellToScreen({24, 6});
    // Script times count from the current frame f: the press is at f, the pointer rests until f +
    // 20, and the release comes at f + 22. Running 25 frames covers the whole gesture; fewer than
    // that could end before the drop.
    const int f = session->script().frame();
    session->script().At(f).MouseMove(from).MouseDown(0, from).At(f + 20).MouseMove(to).At(f + 22).MouseUp(0, to);
    session->RunFrames(25);
    EXPECT_EQ(area().Placement(20, 6), nullptr);
    ASSERT_NE(area().Placement(24, 6), nullptr);
    EXPECT_EQ(area().Placement(24, 6)->type, kExitDoor);
    EXPECT_EQ(Layer({20, 6}, 0), -1);  // nothing was painted on the way
    // One undo puts it back.
    e.Undo();
    ASSERT_NE(area().Placement(20, 6), nullptr);
    EXPECT_EQ(area().Placement(24, 6), nullptr);
}

TEST_F(EditorToolsTest, GrabOfAProxyWithoutPlacementIsRefused) {
    LevelEditor& e = Open();
    area().SetPlacement(20, 6, std::make_unique<Placement>(GameVar::GetItem(kExitDoor)->GetDefaultPlacement()));
    e.RenderFullScreen();
    area().SetPlacement(20, 6, nullptr);  // the data changed under the proxy
    // The proxy still stands on the cell, so the refusal has to come from looking up the placement
    // in the data, not from missing the object.
    e.touchStart = e.touchPos = session->CellToScreen({20, 6});
    EXPECT_FALSE(e.CheckForGrab());
    EXPECT_FALSE(e.grabbing);
}

// What each occupancy test says of a cell, on both sides and off the grid.
TEST_F(EditorToolsTest, OccupancyTable) {
    LevelEditor& e = Open();
    // Writes one layer of a cell without drawing it. Layer 0 holds the front item, 3 the back
    // block and 8 the water, so the tests below must answer from data rather than from drawn
    // tiles.
    auto put = [&](Vector2Int c, int layer, int value) { area().Cell(c.x, c.y)[layer] = value; };
    put({30, 5}, 0, 0);    // ground
    put({31, 5}, 0, 373);  // decoration (flag pole)
    area().SetPlacement(32, 5, std::make_unique<Placement>(GameVar::GetItem(kDoor)->GetDefaultPlacement()));
    put({33, 5}, 8, 121);  // water
    put({34, 5}, 0, 997);  // an item this catalogue does not know
    put({35, 5}, 3, 2);    // a back block
    // The three answers differ on purpose. A decoration is filled and occupied yet still has
    // space, and water is occupied and has space without being filled. An unknown item counts as
    // solid. Cell (35, 5) appears twice because its back block matters only when the back is being
    // edited.
    struct Case {
        Vector2Int cell;
        bool fore, filled, occupied, space;
    } cases[] = {
        {{29, 5}, true, false, false, true},  {{30, 5}, true, true, true, false},  {{31, 5}, true, true, true, true},
        {{32, 5}, true, true, true, false},   {{33, 5}, true, false, true, true},  {{34, 5}, true, true, true, false},
        {{35, 5}, true, false, false, true},  {{35, 5}, false, true, true, true},  {{30, 5}, false, false, false, false},
        {{-1, 5}, true, false, false, false}, {{250, 5}, true, false, false, false},
    };
    for (const Case& c : cases) {
        e.fore = c.fore;
        const std::string at = std::to_string(c.cell.x) + "," + std::to_string(c.cell.y) + (c.fore ? " front" : " back");
        EXPECT_EQ(e.IsTileFilled(c.cell), c.filled) << at;
        EXPECT_EQ(e.IsTileOccupied(c.cell), c.occupied) << at;
        // Space is compared for front cases and for columns outside 0 to 249, so the space value
        // in the two back rows is not read.
        if (c.fore || c.cell.x < 0 || c.cell.x > 249) EXPECT_EQ(e.TileHasSpace(c.cell), c.space) << at;
    }
    e.fore = true;
    // Hidden content counts: a cell far outside the drawn window is filled all the same.
    put({240, 240}, 0, 2);
    EXPECT_FALSE(e.frontMap->HasTile({240, 240, 0}));
    EXPECT_TRUE(e.IsTileFilled({240, 240}));
}

// The placing tools on a cell, in both areas, and what undo leaves.
TEST_F(EditorToolsTest, PlacingToolTable) {
    LevelEditor& e = Open();
    struct Case {
        const char* what;
        bool sub;
        int item;
        Vector2Int at;
        Vector2Int blocker;  // a stone block put there first; (-1, -1) none
        bool placed;
    } cases[] = {
        {"door on free cells", false, kDoor, {40, 4}, {-1, -1}, true},
        {"door whose partner has no space", false, kDoor, {42, 4}, {43, 4}, false},
        {"door at the right edge", false, kDoor, {249, 4}, {-1, -1}, false},
        {"exit door in the sub area", true, kExitDoor, {44, 4}, {-1, -1}, true},
        {"object on ground", false, kExitDoor, {2, 2}, {-1, -1}, false},
        {"object on the start block", false, kExitDoor, {3, 3}, {-1, -1}, false},
        {"block on a block", true, 2, {46, 4}, {46, 4}, false},
        {"spikes on free cell", true, kSpikes, {47, 4}, {-1, -1}, true},
    };
    for (const Case& c : cases) {
        // The two flags are opposites, so equality means the wrong area is shown: with main true
        // and sub true, SetWorld(false) switches to the sub area. This comes before the blocker is
        // written and the copy is taken, so both concern the case's own area.
        if (e.main == c.sub) e.SetWorld(!c.sub);
        if (c.blocker.x >= 0) {
            int* cell = area().Cell(c.blocker.x, c.blocker.y);
            cell[0] = 2;
            e.RefreshTile(c.blocker);
        }
        // Cells far right are brought into view first.
        e.mainGrid->SetPosition(c.at.x > 100 ? Vector3{-1000, 0, 0} : Vector3{0, 0, 0});
        // The grid is moved first, then the bounds are checked, then the view is drawn. Click aims
        // at a cell's place on screen, so column 249 has to be in view by then.
        e.CheckScreenBounds();
        e.RenderFullScreen();
        // A copy, not a reference, taken after the blocker is in and before the click, so every
        // difference found later is the click's doing.
        const LevelData before = area();
        e.SelectItem(c.item);
        session->Click(c.at);
        // A placement is judged by its type; without one, the front layer must hold the item and
        // must not have held it before. Block 2 clicked onto block 2 at (46, 4) therefore counts
        // as not placed, although the layer equals the item.
        const bool placed = area().Placement(c.at.x, c.at.y) ? area().Placement(c.at.x, c.at.y)->type == c.item
                                                             : Layer(c.at, 0) == c.item && before.Block(c.at.x, c.at.y, 0) != c.item;
        EXPECT_EQ(placed, c.placed) << c.what;
        // A door fills the clicked cell and the one to its right, such as (40, 4) and (41, 4), and
        // each half must name the other's cell.
        if (c.item == kDoor && c.placed) {
            const Placement* a = area().Placement(c.at.x, c.at.y);
            const Placement* b = area().Placement(c.at.x + 1, c.at.y);
            ASSERT_TRUE(a && b) << c.what;
            EXPECT_TRUE(a->linked && b->linked);
            EXPECT_EQ(a->OtherPos(), Vector2Int(c.at.x + 1, c.at.y));
            EXPECT_EQ(b->OtherPos(), c.at);
        }
        if (!c.placed) {
            EXPECT_EQ(area().Placement(c.at.x + 1, c.at.y) == nullptr, before.Placement(c.at.x + 1, c.at.y) == nullptr)
                << c.what << ": the partner cell stays as it was";
            continue;
        }
        // Undo takes the whole press back, door halves together.
        e.Undo();
        EXPECT_EQ(area().Placement(c.at.x, c.at.y), nullptr) << c.what;
        EXPECT_EQ(area().Placement(c.at.x + 1, c.at.y), nullptr) << c.what;
        EXPECT_EQ(Layer(c.at, 0), before.Block(c.at.x, c.at.y, 0)) << c.what;
    }
}

// One click in the main area lays two pots on the same cell, one in each area. Both cells must be
// free: at (50, 4) the sub area holds an exit door, so neither pot is laid, while (52, 4) is free
// in both and gets the pair.
TEST_F(EditorToolsTest, WarpPotsPairAcrossAreasAndNeverOverwrite) {
    LevelEditor& e = Open();
    e.subData->SetPlacement(50, 4, std::make_unique<Placement>(GameVar::GetItem(kExitDoor)->GetDefaultPlacement()));
    e.SelectItem(kWarpPot);
    session->Click({50, 4});
    EXPECT_EQ(e.mainData->Placement(50, 4), nullptr) << "the sub area's door stays";
    EXPECT_EQ(e.subData->Placement(50, 4)->type, kExitDoor);
    session->Click({52, 4});
    ASSERT_NE(e.mainData->Placement(52, 4), nullptr);
    EXPECT_EQ(e.mainData->Placement(52, 4)->type, Item::kWarpPotMain);
    ASSERT_NE(e.subData->Placement(52, 4), nullptr);
    EXPECT_EQ(e.subData->Placement(52, 4)->type, Item::kWarpPotSub);
}

TEST_F(EditorToolsTest, RightButtonErasesWhileHeldThenReturns) {
    LevelEditor& e = Open();
    e.SelectItem(0);
    session->Drag({{20, 5}, {21, 5}, {22, 5}});
    ASSERT_EQ(Layer({21, 5}, 0), 0);
    // The second argument is the mouse button, here the right one. The path stops at 21, so 22
    // must survive.
    session->Drag({{20, 5}, {21, 5}}, 1);
    EXPECT_EQ(Layer({20, 5}, 0), -1);
    EXPECT_EQ(Layer({21, 5}, 0), -1);
    EXPECT_EQ(Layer({22, 5}, 0), 0);
    // Cell 22 was never under the erasing pointer, but it has lost its neighbour, so its piece
    // number must be worked out again.
    EXPECT_EQ(Layer({22, 5}, 1), 15) << "the ground left alone is re-tiled";
    EXPECT_EQ(e.tool, "0");
    // The start block is never erased, and comes back under whatever is painted on it.
    session->Click({3, 3}, 1);
    EXPECT_EQ(Layer({3, 3}, 0), Item::kStartBlock);
}

// Two-point objects: a tap lays one spanning three cells, registered once under its end
// cells; the eraser takes it off, and undo brings the records back as they were.
TEST_F(EditorToolsTest, TwoPointObjectsRegisterOnceEraseAndUndo) {
    LevelEditor& e = Open();
    constexpr int kPlatform = 6;
    e.SelectItem(kPlatform);
    session->Click({12, 10});
    // The key is built from the two end cells: a click on (12, 10) reaches one cell each way and
    // gives 11,10 and 13,10.
    ASSERT_NE(area().platforms.Find("11,10,13,10"), nullptr);
    EXPECT_EQ(area().platforms.Find("11,10,13,10")->type, kPlatform);
    ASSERT_EQ(e.platformProxies.count("11,10,13,10"), 1u);
    EXPECT_FALSE(e.AddPlatform({11, 10}, {13, 10}, kPlatform, 0)) << "a duplicate is refused";
    EXPECT_EQ(area().platforms.Count(), 1u);
    session->Click({13, 10});  // on the object: refused, nothing new
    EXPECT_EQ(area().platforms.Count(), 1u);
    session->Click({0, 10});   // no room for the left end
    EXPECT_EQ(area().platforms.Count(), 1u);

    e.SetTool(LevelEditor::kErase, nullptr);
    // The click is on the middle cell, which is not part of the key, so the eraser must find the
    // object by the cells it spans.
    session->Click({12, 10});
    EXPECT_EQ(area().platforms.Count(), 0u);
    EXPECT_EQ(e.platformProxies.count("11,10,13,10"), 0u);
    e.Undo();
    ASSERT_NE(area().platforms.Find("11,10,13,10"), nullptr);
    EXPECT_EQ(e.platformProxies.count("11,10,13,10"), 1u) << "drawn again with the view";
    // The refused clicks on (13, 10) and (0, 10) lie between the laying and the erasing, yet this
    // second undo must reach the laying: presses that changed nothing do not use up an undo.
    e.Undo();
    EXPECT_EQ(area().platforms.Count(), 0u);
    session->RunFrames(1);
    session->Screenshot("/tmp/editor_platform.png");
}

TEST_F(EditorToolsTest, WallStickingObjectsFaceTheirWall) {
    LevelEditor& e = Open();
    constexpr int kSpring = 14, kCannon = 13;
    // Cannons serve as the surfaces to stick to. They are written to the data only, so the view is
    // rendered once after the last of them and before the first click.
    auto cannon = [&](int x, int y) {
        area().SetPlacement(x, y, std::make_unique<Placement>(GameVar::GetItem(kCannon)->GetDefaultPlacement()));
    };
    cannon(10, 5);  // a floor under (10, 6)
    cannon(9, 6);   // and a wall on its left
    cannon(14, 6);  // only a wall on the left of (15, 6)
    cannon(17, 9);  // only a ceiling over (17, 8)
    e.RenderFullScreen();
    e.SelectItem(kSpring);
    // Rotation 0 stands on a floor, 1 sticks to a wall on the left and 2 hangs from a ceiling.
    // (10, 6) has both a floor and a wall, and the floor wins; (12, 12) touches nothing and falls
    // back to 0.
    struct Case {
        Vector2Int at;
        int rotation;
    } cases[] = {{{10, 6}, 0}, {{15, 6}, 1}, {{17, 8}, 2}, {{12, 12}, 0}};
    for (const Case& c : cases) {
        session->Click(c.at);
        ASSERT_NE(area().Placement(c.at.x, c.at.y), nullptr) << c.at.x;
        EXPECT_EQ(area().Placement(c.at.x, c.at.y)->rotation, c.rotation) << c.at.x;
    }
}

// The render already makes a proxy for the cell, so both PlaceObject calls must return an existing
// one. The count at the end shows that no extra proxy was left beside it.
TEST_F(EditorToolsTest, NeverASecondProxyOnACell) {
    LevelEditor& e = Open();
    area().SetPlacement(20, 6, std::make_unique<Placement>(GameVar::GetItem(kExitDoor)->GetDefaultPlacement()));
    e.RenderFullScreen();
    ::EditorObject* first = e.PlaceObject({20, 6}, *area().Placement(20, 6));
    ::EditorObject* second = e.PlaceObject({20, 6}, *area().Placement(20, 6));
    EXPECT_EQ(first, second);
    std::size_t live = 0;
    // Handles whose object is gone give null and are passed over, so only living proxies are
    // counted.
    for (auto& h : e.editorObjects)
        if (h.get() && h->cell == Vector2Int(20, 6)) ++live;
    EXPECT_EQ(live, 1u);
}

// The slope tool picks a full piece or a slope from the neighbours, and leaves cells of
// another item or colour alone; arrows dragged along a path point along it.
TEST_F(EditorToolsTest, SlopeToolAndArrowChains) {
    constexpr int kGround = 0, kGroundSlopes = 1, kPowerArrow = 82;
    LevelEditor& e = Open();
    area().Cell(8, 1)[0] = 2;  // a stone block
    area().Cell(9, 1)[0] = kGround;
    area().Cell(9, 1)[2] = 3;  // ground of another colour
    e.RenderFullScreen();
    e.SelectItem(kGroundSlopes);
    // The order of the path matters. (6, 1) has ground only beside it, from the slab's edge at (5,
    // 1). Once it is laid, (6, 2) has ground below as well as at (5, 2) on its left, which makes
    // it a slope.
    session->Drag({{6, 1}, {6, 2}});
    EXPECT_EQ(Layer({6, 1}, 0), kGround);
    EXPECT_LT(Layer({6, 1}, 1), 16) << "ground beside it only: a full piece";
    EXPECT_EQ(Layer({6, 2}, 0), kGround);
    EXPECT_EQ(Layer({6, 2}, 1), 17) << "ground below and to the left: a slope rising to the left";
    for (const Vector2Int c : {Vector2Int{8, 1}, Vector2Int{9, 1}}) {
        // Item, piece and colour are all recorded, since a refused click could still re-tile or
        // recolour the cell while leaving its item alone.
        const int before[3] = {Layer(c, 0), Layer(c, 1), Layer(c, 2)};
        session->Click(c);
        EXPECT_EQ(Layer(c, 0), before[0]) << c.x;
        EXPECT_EQ(Layer(c, 1), before[1]) << c.x;
        EXPECT_EQ(Layer(c, 2), before[2]) << c.x;
    }

    e.SelectItem(kPowerArrow);
    // An arrow gets its final direction when the next one is laid: (5, 5) turns right toward (6,
    // 5), and (6, 5) turns up toward (6, 6). The last has no successor and keeps the direction of
    // the final move.
    session->Drag({{5, 5}, {6, 5}, {6, 6}});
    const int up = 0, right = 1;
    for (const Vector2Int c : {Vector2Int{5, 5}, Vector2Int{6, 5}, Vector2Int{6, 6}}) EXPECT_EQ(Layer(c, 0), kPowerArrow);
    EXPECT_EQ(Layer({5, 5}, 1), right) << "turned toward the next arrow";
    EXPECT_EQ(Layer({6, 5}, 1), up);
    EXPECT_EQ(Layer({6, 6}, 1), up) << "the last keeps the way the path went";
}

} // namespace

/*
 * Checks a tile layer that is split into a 10 by 10 grid of chunk maps of 25 by 25 cells, from
 * cell arithmetic up to collider rebuilds. Most tests use a bare layer in an engine without a
 * session. There, tile data is stored first, its chunk is marked active, and a block write then
 * carries the data of active chunks into their maps. The last test opens a real level instead,
 * because collider chunks are rebuilt only as frames run.
 */
#include "_Scripts/play/ChunkMap.h"

#include <gtest/gtest.h>

#include <vector>

#include "PlayTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/TilemapCollider.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/tilemap/Tile.h"
#include "engine/tilemap/Tilemap.h"

namespace {

using namespace kvx;

// Makes a tile that fills its cell for collisions, as the Grid collider type asks. Each call
// returns a separate tile with its own texture and sprite.
std::shared_ptr<Tile> PlainTile(Color c = Color::white()) {
    auto tex = Texture::Create(2, 2);
    tex->Apply();
    auto t = Tile::Create(Sprite::Create(tex, {0.5f, 0.5f}, 2), c, TileColliderType::Grid);
    return t;
}

class ChunkMapTest : public ::testing::Test {
protected:
    // Builds the smallest setup the tests need: a grid, a layer under it and a template map for
    // the layer to refer to. The template is set here, before a test writes any cell.
    ChunkMapTest() {
        GameObject* templ = GameObject::CreateTemplate("Chunk");
        templ->AddComponent<Tilemap>();
        GameObject* grid = GameObject::Create("Grid");
        layer = GameObject::Create("Layer", &grid->transform())->AddComponent<ChunkMap>();
        layer->refMap = templ->GetComponent<Tilemap>();
    }
    // Members are constructed before the constructor's body runs, so the engine exists by the time
    // the first game object is created.
    Engine engine;
    ChunkMap* layer;
};

TEST_F(ChunkMapTest, CellsFallIntoTheirChunkAndEntry) {
    struct Case {
        int x, y, cx, cy, entry;
    };
    // An entry is the row within the chunk times 25 plus the column within it: (24, 24) gives 24 *
    // 25 + 24 = 624, and (0, 26) is row 1 of chunk (0, 1), so 25. Column 260 would be chunk 10 and
    // is clamped to 9.
    const Case cases[] = {
        {24, 24, 0, 0, 624}, {25, 0, 1, 0, 0}, {249, 249, 9, 9, 624}, {0, 26, 0, 1, 25},
        {-3, 260, 0, 9, -1},  // off the area: clamped into the edge chunk
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layer->ChunkIndex(c.x), c.cx) << c.x;
        EXPECT_EQ(layer->ChunkIndex(c.y), c.cy) << c.y;
        if (c.entry >= 0) {
            EXPECT_EQ(layer->EntryOf(c.x, c.y), c.entry) << c.x << "," << c.y;
        }
    }
    EXPECT_EQ(layer->ChunkKey(30, 260), PlatformData::GetIndex(1, 9));
    EXPECT_EQ(layer->mapCount(), 100);
}

// The collider reads windows of cells at once: across the seams of the chunk maps and
// past the area's edges the answers are the cell-by-cell ones.
TEST_F(ChunkMapTest, WindowOfColliderTypesMatchesCellByCell) {
    auto solid = PlainTile();
    auto open = Tile::Create(PlainTile()->sprite, Color::white(), TileColliderType::None);
    unsigned seed = 99;
    // A fixed seed makes the pattern the same on each run, so a failing cell can be found again.
    // The unsigned arithmetic wraps by definition, and a remainder of 2 leaves the cell empty
    // beside the solid and open ones.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            if (const unsigned r = next() % 3; r < 2) layer->SetTile(x, y, r == 0 ? solid : open);
    for (int y = 230; y < 250; ++y) layer->SetTile(249, y, solid);
    struct Window {
        int x, y, w, h;
    };
    // The first window starts outside the lower left corner and crosses several chunks, the second
    // straddles the seam at 25 both ways, and the third runs past the far edge at 249.
    for (const Window& win : {Window{-3, -2, 60, 57}, Window{20, 24, 11, 3}, Window{230, 228, 30, 30}}) {
        std::vector<TileColliderType> got(static_cast<std::size_t>(win.w) * win.h);
        // The last argument is the distance between rows in the output. It equals the window's
        // width here, matching the index used in the comparison below.
        layer->GetColliderTypes(win.x, win.y, win.w, win.h, got.data(), win.w);
        for (int y = 0; y < win.h; ++y)
            for (int x = 0; x < win.w; ++x)
                ASSERT_EQ(got[static_cast<std::size_t>(y * win.w + x)], layer->GetColliderType(win.x + x, win.y + y))
                    << win.x + x << "," << win.y + y;
    }
}

TEST_F(ChunkMapTest, BlockWriteTouchesOnlyActiveChunksAndOnlyOnce) {
    auto tile = PlainTile();
    layer->SetTileData(30, 5, tile.get());  // chunk (1, 0)
    layer->AddActiveChunk(30, 5);
    layer->SetTileData(3, 3, tile.get());   // chunk (0, 0): data, but never made active
    const BoundsInt all{{0, 0, 0}, {250, 250, 1}};
    // The tile list is empty on purpose: the tiles written come from the data stored beforehand,
    // and only for the chunk marked active.
    layer->SetTilesBlock(all, {});
    EXPECT_EQ(layer->PeekTile(30, 5), tile.get());
    EXPECT_EQ(layer->PeekTile(3, 3), nullptr);
    EXPECT_EQ(layer->ChunkMapAt(1, 0)->cellCount(), 1);
    EXPECT_EQ(layer->ChunkMapAt(0, 0)->cellCount(), 0);
    EXPECT_TRUE(layer->activeChunks.empty());

    // Without new active chunks a second block write writes nothing.
    layer->SetTile(30, 5, nullptr);
    layer->SetTilesBlock(all, {});
    EXPECT_EQ(layer->PeekTile(30, 5), nullptr);
}

// Index 0 sets the first colour and locks the cell against direct changes, yet ColorTile itself
// can still recolour it. An index outside the two-entry table returns false and leaves the colour
// alone.
TEST_F(ChunkMapTest, ColourZeroLocksTheCellAgain) {
    const std::vector<Color> colors = {Color(0.5f, 0.5f, 0.5f, 1), Color(1, 0, 0, 1)};
    layer->SetTile(10, 10, PlainTile());
    Tilemap* map = layer->MapOf(10, 10);
    ASSERT_TRUE(layer->ColorTile(10, 10, 0, colors));
    EXPECT_EQ(map->GetColor({10, 10, 0}), colors[0]);
    map->SetColor({10, 10, 0}, Color(0, 1, 0, 1));  // locked: ignored
    EXPECT_EQ(map->GetColor({10, 10, 0}), colors[0]);
    ASSERT_TRUE(layer->ColorTile(10, 10, 1, colors));
    EXPECT_EQ(map->GetColor({10, 10, 0}), colors[1]);
    EXPECT_FALSE(layer->ColorTile(10, 10, 7, colors));  // a colour no table holds
    EXPECT_EQ(map->GetColor({10, 10, 0}), colors[1]);
}

class ChunkColliderTest : public playtest::PlayTest {};

TEST_F(ChunkColliderTest, OneCellChangeRebuildsOnlyItsColliderChunkOncePerStep) {
    ASSERT_TRUE(Open("map 0 0\n"
                     "@.........................................\n"
                     "##########################################\n"
                     "end\n"));
    ChunkMap& front = *pm().frontMap;
    TilemapCollider& collider = *front.collider();
    play->RunFrames(3);
    EXPECT_EQ(collider.chunkSize(), front.chunkWidth) << "the collider's chunks are the layer's";
    // The build count is a running total, so each step below compares it with the value taken just
    // before.
    const auto before = collider.chunkBuildCount();
    // Two writes inside one chunk within one frame: one rebuild before the next step, not a
    // rebuild of the layer.
    front.SetTile(30, 0, nullptr);
    // Columns 29 and 30 both lie in the chunk covering 25 to 49, so the two writes leave a single
    // dirty chunk.
    front.SetTile(29, 0, nullptr);
    EXPECT_EQ(collider.dirtyChunkCount(), 1);
    play->RunFrames(2);
    auto changed = collider.chunkBuildCount();
    EXPECT_EQ(changed - before, 1u);
    EXPECT_FALSE(collider.IsFilledAt({30.5f, 0.5f}));
    EXPECT_TRUE(collider.IsFilledAt({28.5f, 0.5f}));
    // A cell on a chunk's edge shapes the neighbour's outline too.
    front.SetTile(24, 0, nullptr);
    // Column 24 is the last of chunk 0 and touches column 25 in chunk 1, so both are marked and
    // both are rebuilt.
    EXPECT_EQ(collider.dirtyChunkCount(), 2);
    play->RunFrames(2);
    EXPECT_EQ(collider.chunkBuildCount() - changed, 2u);
    changed = collider.chunkBuildCount();
    // Writing the tile a cell already holds changes no geometry.
    front.SetTile(28, 0, front.GetTile(28, 0));
    play->RunFrames(3);
    EXPECT_EQ(collider.chunkBuildCount(), changed);
}

} // namespace

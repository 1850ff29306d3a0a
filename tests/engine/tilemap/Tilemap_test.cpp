/*
 * Pins down what a tilemap stores for each cell and what it tells the code that reads it. One
 * group of tests writes cells singly, in blocks or as painted blocks and reads back tiles,
 * colours, transforms, flags and bounds. Another watches the chunk and geometry versions, and the
 * outlines and physics colliders derived from the cells. Several tests compare two routes to the
 * same result, such as a block write against single-cell calls or a refilled map against a new
 * one. Physics tests must run an engine frame between a write and the raycast that looks for it.
 */
#include "engine/tilemap/Tilemap.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TilemapCollider.h"
#include "engine/physics/detail/TileGeometry.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/tilemap/AnimatedTile.h"
#include "engine/tilemap/Grid.h"
#include "engine/tilemap/Tile.h"

namespace kvx {
namespace {

// 8 pixels at 8 pixels per unit make a one-unit square around its centre, so it covers exactly one
// default cell. Each call makes its own texture, so tiles built from two calls share an outline
// but not a texture.
std::shared_ptr<Sprite> UnitSprite() {
    auto tex = Texture::Create(8, 8);
    tex->Fill({255, 255, 255, 255});
    return Sprite::Create(tex, {0.5f, 0.5f}, 8);
}

// Positive angles turn anticlockwise. Tests compare a stored matrix with a fresh Turn of the same
// angle, so both sides come from the same arithmetic.
Matrix4x4 Turn(float degrees) { return Matrix4x4::TRS({}, Quaternion::Euler(0, 0, degrees), Vector3::one()); }

// Gives each test a map under a grid that is moved off the origin, so mixing up cell and world
// coordinates changes the results. The two tiles differ in their flags: cells holding a refuse
// colour writes, cells holding b accept them.
class TilemapTest : public ::testing::Test {
protected:
    TilemapTest() {
        gridObject = GameObject::Create("Grid");
        gridObject->transform().SetPosition({-3, 2, 0});
        grid = gridObject->AddComponent<Grid>();
        map = GameObject::Create("Map", &gridObject->transform())->AddComponent<Tilemap>();
        a = Tile::Create(UnitSprite(), Color{1, 0.5f, 0.25f, 1});
        b = Tile::Create(UnitSprite());
        // Without this, b would carry the default colour lock that a keeps, and every SetColor on
        // its cells would be ignored.
        b->flags = TileFlags::None;
    }
    // Declared first, so the engine exists before the constructor body creates objects and is
    // destroyed after the tiles below. The plain pointers are not freed by the fixture.
    Engine engine;
    GameObject* gridObject;
    Grid* grid;
    Tilemap* map;
    std::shared_ptr<Tile> a, b;
};

// Tiles are compared by pointer, not by content. The typed read gives null when the cell holds a
// tile of another class, just as it does for an empty cell.
TEST_F(TilemapTest, TilesAreKeptByIdentity) {
    map->SetTile({4, 5, 0}, a);
    map->SetTile({-20, -1, 0}, b); // negative cells live in their own chunks
    EXPECT_EQ(map->GetTile({4, 5, 0}), a);
    EXPECT_EQ(map->GetTile({-20, -1, 0}), b);
    EXPECT_EQ(map->GetTile<Tile>({4, 5, 0}), a);
    EXPECT_EQ(map->GetTile<AnimatedTile>({4, 5, 0}), nullptr);
    EXPECT_EQ(map->GetTile({5, 5, 0}), nullptr);
    EXPECT_EQ(map->GetTile({4, 5, 1}), nullptr); // slot 1 of the cell was not written
    EXPECT_EQ(map->cellCount(), 2);
    // Counts distinct tiles, not cells. Here both happen to be 2, because the two cells hold
    // different tiles.
    EXPECT_EQ(map->GetUsedTilesCount(), 2);
    map->SetTile({4, 5, 0}, nullptr);
    EXPECT_FALSE(map->HasTile({4, 5, 0}));
    EXPECT_EQ(map->GetUsedTilesCount(), 1);
    // A tile no cell holds is let go.
    std::weak_ptr<Tile> gone = b;
    // Drops the fixture's own reference, leaving the map as the last holder. The weak pointer then
    // shows whether clearing the map releases the tile.
    b.reset();
    map->ClearAllTiles();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(map->cellCount(), 0);
}

TEST_F(TilemapTest, BlockWritesFillTheBoxXFastest) {
    // 3 x 2 block at (14, 30) straddling a chunk edge; the null entry clears its cell.
    map->SetTile({15, 30, 0}, b);
    // Entry x + 3 * y belongs to cell (14 + x, 30 + y), so entry 2 lands at (16, 30) and entry 3
    // starts the next row at (14, 31). Columns 14 and 15 are in chunk 0, column 16 in chunk 1.
    const std::vector<std::shared_ptr<TileBase>> tiles = {a, nullptr, b, b, a, a};
    const BoundsInt box{{14, 30, 0}, {3, 2, 1}};
    map->SetTilesBlock(box, tiles);
    EXPECT_EQ(map->GetTile({14, 30, 0}), a);
    EXPECT_EQ(map->GetTile({15, 30, 0}), nullptr);
    EXPECT_EQ(map->GetTile({16, 30, 0}), b);
    EXPECT_EQ(map->GetTile({14, 31, 0}), b);
    EXPECT_EQ(map->GetTile({16, 31, 0}), a);
    EXPECT_EQ(map->GetTilesBlock(box), tiles);
    // Cell (15, 30) is empty, yet the bounds keep the full 3 x 2 box because the row above still
    // fills all three columns.
    EXPECT_EQ(map->cellBounds(), (BoundsInt{{14, 30, 0}, {3, 2, 1}}));
    // Too few tiles: nothing is written.
    Log::Clear();
    // The box asks for 10 x 10 = 100 tiles and the array has 6. The write is refused as a whole,
    // so even cell (0, 0), for which there is an entry, stays empty.
    map->SetTilesBlock({{0, 0, 0}, {10, 10, 1}}, tiles);
    EXPECT_FALSE(map->HasTile({0, 0, 0}));
    EXPECT_TRUE(Log::Contains("write refused"));
}

// Every cell of a block write holds its tile, runs of one tile and cells written over
// with the tile they had included: a tile goes only with its last cell.
TEST_F(TilemapTest, BlockWrittenTilesStayUntilTheirLastCellGoes) {
    {
        // The inner scope matters: the vector holds references to b, and these must be gone before
        // the weak pointer can say anything about the map's own hold.
        const std::vector<std::shared_ptr<TileBase>> row = {a, a, a, b, b, a};
        const BoundsInt box{{0, 0, 0}, {6, 1, 1}};
        map->SetTilesBlock(box, row);
        // Writing the same tile over itself must leave the count of its cells unchanged. A count
        // that drifted up would keep b alive for good, and one that drifted down would let it go
        // while a cell still showed it.
        map->SetTilesBlock(box, row);  // each cell written over with its own tile
    }
    std::weak_ptr<Tile> gone = b;
    b.reset();
    // Cell 3 is cleared before cell 2, so both runs are broken up from different ends. Afterwards
    // a is left only in cell 5 and b only in cell 4.
    for (int x : {0, 1, 3, 2}) {
        map->SetTile({x, 0, 0}, nullptr);
        // Looks at the cells to the right that should still be filled. Cell 3 is skipped because
        // it is already empty when x is 2.
        for (int k = x + 1; k < 6; ++k)
            if (k != 3) EXPECT_NE(map->PeekTile({k, 0, 0}), nullptr) << "cell " << k << " after clearing " << x;
    }
    EXPECT_EQ(map->GetUsedTilesCount(), 2);
    EXPECT_FALSE(gone.expired());
    // Cell 4 is the last one with b, so this write is the one that must release it.
    map->SetTile({4, 0, 0}, nullptr);
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(map->GetTile({5, 0, 0}), a);
    EXPECT_EQ(map->GetUsedTilesCount(), 1);
}

// Uses b because its flags lock nothing; with a, the colour write would be dropped.
TEST_F(TilemapTest, CellColourRotationAndFlags) {
    map->SetTile({1, 1, 0}, b);
    map->SetColor({1, 1, 0}, Color::green());
    map->SetTransformMatrix({1, 1, 0}, Turn(-90));
    EXPECT_EQ(map->GetColor({1, 1, 0}), Color::green());
    EXPECT_EQ(map->GetTransformMatrix({1, 1, 0}), Turn(-90));
    EXPECT_EQ(map->GetTileFlags({1, 1, 0}), TileFlags::None);
    // Writing a tile again gives the cell the tile's own colour, transform and flags.
    map->SetTile({1, 1, 0}, b);
    EXPECT_EQ(map->GetColor({1, 1, 0}), Color::white());
    EXPECT_EQ(map->GetTransformMatrix({1, 1, 0}), Matrix4x4::identity());
    // Empty cells ignore writes.
    map->SetColor({2, 2, 0}, Color::red());
    // An empty cell reads as white, so this shows that the red was not kept for a tile written
    // there later.
    EXPECT_EQ(map->GetColor({2, 2, 0}), Color::white());
}

// SetTile resets a cell to its tile's own look, while SwapTile changes the tile alone. The cell
// keeps its flags too: a would lock the colour, yet the cell still reads None after the swap.
TEST_F(TilemapTest, SwapTileKeepsTheCellsColourTurnAndFlags) {
    map->SetTile({1, 1, 0}, b);
    map->SetColor({1, 1, 0}, Color::green());
    map->SetTransformMatrix({1, 1, 0}, Turn(-90));
    // Starts as true so that the false expected below can only come from SwapTile writing it.
    bool shape = true;
    EXPECT_TRUE(map->SwapTile({1, 1, 0}, a, &shape));
    EXPECT_EQ(map->PeekTile({1, 1, 0}), a.get());
    EXPECT_EQ(map->GetColor({1, 1, 0}), Color::green());
    EXPECT_EQ(map->GetTransformMatrix({1, 1, 0}), Turn(-90));
    EXPECT_EQ(map->GetTileFlags({1, 1, 0}), TileFlags::None);
    EXPECT_FALSE(shape) << "both tiles collide by their sprite";
    // Going from a sprite collider to none changes what the cell collides with, so this swap must
    // report a change of shape.
    auto none = Tile::Create(UnitSprite(), Color::white(), TileColliderType::None);
    EXPECT_TRUE(map->SwapTile({1, 1, 0}, none, &shape));
    EXPECT_TRUE(shape);
    // An empty cell and a null tile refuse the swap.
    EXPECT_FALSE(map->SwapTile({5, 5, 0}, a));
    EXPECT_EQ(map->PeekTile({5, 5, 0}), nullptr);
    EXPECT_FALSE(map->SwapTile({1, 1, 0}, nullptr));
    EXPECT_EQ(map->PeekTile({1, 1, 0}), none.get());
    EXPECT_EQ(map->cellCount(), 1);
    EXPECT_EQ(map->GetUsedTilesCount(), 1) << "the tiles swapped out are let go";
}

// Locks are checked against the cell's flags, not the tile's. They are copied from the tile when
// it is written and can be changed on the cell afterwards without touching a.
TEST_F(TilemapTest, LockColourKeepsTheTilesColour) {
    map->SetTile({0, 0, 0}, a); // a's flags lock the colour
    EXPECT_EQ(map->GetTileFlags({0, 0, 0}), TileFlags::LockColor);
    map->SetColor({0, 0, 0}, Color::blue());
    EXPECT_EQ(map->GetColor({0, 0, 0}), a->color);
    // Unlock, colour, lock again: the colour stays and further writes are ignored.
    map->SetTileFlags({0, 0, 0}, TileFlags::None);
    map->SetColor({0, 0, 0}, Color::blue());
    // The lock keeps whatever colour the cell has at this moment, here blue, and does not bring
    // back the colour of a.
    map->AddTileFlags({0, 0, 0}, TileFlags::LockColor);
    map->SetColor({0, 0, 0}, Color::red());
    EXPECT_EQ(map->GetColor({0, 0, 0}), Color::blue());
    // LockTransform guards the matrix the same way.
    map->AddTileFlags({0, 0, 0}, TileFlags::LockTransform);
    map->SetTransformMatrix({0, 0, 0}, Turn(90));
    EXPECT_EQ(map->GetTransformMatrix({0, 0, 0}), Matrix4x4::identity());
    // LockAll covers both the colour and the transform lock, so one call frees the cell for both
    // kinds of write.
    map->RemoveTileFlags({0, 0, 0}, TileFlags::LockAll);
    map->SetTransformMatrix({0, 0, 0}, Turn(90));
    EXPECT_EQ(map->GetTransformMatrix({0, 0, 0}), Turn(90));
}

// Colours and transforms are kept in tables of distinct values; values no cell uses any
// more make room when a table fills, so a cell recoloured endlessly keeps working.
TEST_F(TilemapTest, EndlessDistinctColoursAndTurnsStayExact) {
    map->SetTile({0, 0, 0}, b);
    map->SetTile({1, 0, 0}, b);
    // This cell is never written again. Its colour must survive while thousands of unused values
    // are dropped around it, which would fail if making room moved or reused an entry still in
    // use.
    map->SetColor({1, 0, 0}, Color{0.1f, 0.2f, 0.3f, 0.4f});
    Log::Clear();
    // 70,000 different colours is more than the 65,536 values a 16-bit index can tell apart, so a
    // table that only grew would run out of such indices. The last pass has i = 69999, which is
    // where the expected values below come from.
    for (int i = 0; i < 70000; ++i) {
        map->SetColor({0, 0, 0}, Color{i / 70000.0f, 0.5f, 1, 1});
        map->SetTransformMatrix({0, 0, 0}, Turn(i * 0.001f));
    }
    EXPECT_EQ(map->GetColor({0, 0, 0}), (Color{69999 / 70000.0f, 0.5f, 1, 1}));
    EXPECT_EQ(map->GetTransformMatrix({0, 0, 0}), Turn(69999 * 0.001f));
    EXPECT_EQ(map->GetColor({1, 0, 0}), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_FALSE(Log::Contains("tilemap"));
}

// Each chunk carries two counters: one moves with any visible change, the other only when a
// collider could have changed. Renderers and colliders can then skip chunks whose counter stands
// still.
TEST_F(TilemapTest, ChunkVersionsTellWhatChanged) {
    map->SetTile({0, 0, 0}, b);
    map->SetTile({40, 0, 0}, b);
    // Chunks are 16 cells wide, so cell 40 is in column 40 / 16 = 2.
    const Vector2Int c0{0, 0}, c2 = Tilemap::ChunkOf({40, 0, 0});
    EXPECT_EQ(c2, (Vector2Int{2, 0}));
    // Division rounds down, not toward zero: -1 and -16 both belong to chunk -1. Rounding toward
    // zero would put cell -1 in chunk 0 along with cell 0.
    EXPECT_EQ(Tilemap::ChunkOf({-1, -16, 0}), (Vector2Int{-1, -1}));
    const auto v0 = map->ChunkVersion(c0), g0 = map->ChunkGeometryVersion(c0), v2 = map->ChunkVersion(c2);
    map->SetColor({1, 0, 0}, Color::red()); // empty cell: no change
    EXPECT_EQ(map->ChunkVersion(c0), v0);
    map->SetColor({0, 0, 0}, Color::red());
    EXPECT_GT(map->ChunkVersion(c0), v0);
    EXPECT_EQ(map->ChunkGeometryVersion(c0), g0); // a colour does not move a collider
    map->SetTransformMatrix({0, 0, 0}, Turn(180));
    EXPECT_GT(map->ChunkGeometryVersion(c0), g0);
    // Nothing done to the first chunk may touch the counter of another, or one edit would make
    // every chunk be rebuilt.
    EXPECT_EQ(map->ChunkVersion(c2), v2);
    const auto chunks = map->ChunkCoords();
    EXPECT_EQ(chunks.size(), 2u);
}

TEST_F(TilemapTest, CellsAndWorldConvertThroughTheGrid) {
    EXPECT_EQ(map->CellToWorld({0, 0, 0}), (Vector3{-3, 2, 0}));
    // The grid sits at (-3, 2) with unit cells, so the centre of cell (1, 1) is -3 + 1.5 = -1.5
    // across and 2 + 1.5 = 3.5 up.
    EXPECT_EQ(map->GetCellCenterWorld({1, 1, 0}), (Vector3{-1.5f, 3.5f, 0}));
    // Relative to the grid this point is (-0.5, -0.01), and both round down to -1. A hair below
    // the origin is already the previous cell.
    EXPECT_EQ(map->WorldToCell({-3.5f, 1.99f, 0}), (Vector3Int{-1, -1, 0}));
    EXPECT_EQ(map->WorldToCell({-2.01f, 2, 0}), (Vector3Int{0, 0, 0}));
    // Changed after the map was used, so the map must read the grid's size on each conversion.
    // Cell (1, 1) moves to (-3 + 2, 2 + 2).
    grid->SetCellSize({2, 2, 0});
    EXPECT_EQ(map->CellToWorld({1, 1, 0}), (Vector3{-1, 4, 0}));
    // (-1.1 + 3) / 2 = 0.95 falls in column 0, and (4 - 2) / 2 = 1 is exactly the lower edge of
    // row 1.
    EXPECT_EQ(grid->WorldToCell({-1.1f, 4, 0}), (Vector3Int{0, 1, 0}));
}

TEST_F(TilemapTest, AnimatedTilesFollowTheMapsAnimationTime) {
    auto f0 = UnitSprite(), f1 = UnitSprite(), f2 = UnitSprite();
    auto anim = AnimatedTile::Create({f0, f1, f2}, 4); // 4 frames a second
    map->SetTile({0, 0, 0}, anim);
    EXPECT_EQ(map->GetSprite({0, 0, 0}), f0);
    // 16 / 60 s at 4 frames a second is about 1.07 frames.
    engine.RunFrames(16, 1.0f / 60); // 0.27 s: frame 1
    EXPECT_EQ(map->GetSprite({0, 0, 0}), f1);
    // A rate of 0 stops the map's animation time without resetting it, so the half second that
    // follows leaves frame 1 in place.
    map->SetAnimationFrameRate(0); // held
    engine.RunFrames(30, 1.0f / 60);
    EXPECT_EQ(map->GetSprite({0, 0, 0}), f1);
    // 8 / 60 s at double rate adds about 1.07 frames to the 1.07 already reached, giving 2.13 and
    // so frame 2. Time passed while held must not be caught up.
    map->SetAnimationFrameRate(2); // twice as fast
    engine.RunFrames(8, 1.0f / 60);
    EXPECT_EQ(map->GetSprite({0, 0, 0}), f2);
}

// The copy shares the tile object but has its own cells, so clearing a cell in one map leaves the
// other filled.
TEST_F(TilemapTest, CopiesOfAMapHoldTheSameCells) {
    map->SetTile({3, 3, 0}, b);
    map->SetColor({3, 3, 0}, Color::red());
    GameObject* copy = Instantiate(map->gameObject(), &gridObject->transform());
    Tilemap* other = copy->GetComponent<Tilemap>();
    ASSERT_NE(other, map);
    EXPECT_EQ(other->GetTile({3, 3, 0}), b);
    EXPECT_EQ(other->GetColor({3, 3, 0}), Color::red());
    other->SetTile({3, 3, 0}, nullptr);
    EXPECT_TRUE(map->HasTile({3, 3, 0}));
}

// A source that answers cell by cell only, so the collider builder reads it the slow way.
class CellByCell final : public TileColliderSource {
public:
    // The window reads are left out on purpose: calls to them fall back to what the base class
    // does, not to the map's own versions.
    explicit CellByCell(const TileColliderSource& s) : s_(s) {}
    Vector2Int colliderCellMin() const override { return s_.colliderCellMin(); }
    Vector2Int colliderCellCount() const override { return s_.colliderCellCount(); }
    TileColliderType GetColliderType(int x, int y) const override { return s_.GetColliderType(x, y); }
    int GetSpriteShapeCount(int x, int y) const override { return s_.GetSpriteShapeCount(x, y); }
    std::span<const Vector2> GetSpriteShape(int x, int y, int i) const override { return s_.GetSpriteShape(x, y, i); }
    Matrix4x4 GetCellTransform(int x, int y) const override { return s_.GetCellTransform(x, y); }

private:
    // Held by reference, so the wrapped map has to outlive this object.
    const TileColliderSource& s_;
};

// Random grids of full cells, turned slopes, square block sprites (turned, mirrored or
// shifted) and holes over several chunks (negative cells too): the window reads answer
// as the cell reads do (for outlining, a square sprite left in place reads as a full
// cell), and the outlines built from them, for the whole map and chunk by chunk, are the
// ones built cell by cell.
TEST_F(TilemapTest, WindowReadsAndOutlinesMatchCellByCell) {
    auto sprite = UnitSprite();
    // A triangle with its right angle at the lower left, so each quarter turn gives a different
    // outline and a wrong turn cannot go unnoticed.
    sprite->SetPhysicsShape({{{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}}});
    auto slope = Tile::Create(sprite, Color::white(), TileColliderType::Sprite);
    auto block = Tile::Create(UnitSprite(), Color::white(), TileColliderType::Grid);
    auto blockSprite = Tile::Create(UnitSprite(), Color::white(), TileColliderType::Sprite);
    auto deco = Tile::Create(UnitSprite(), Color::white(), TileColliderType::None);
    unsigned seed = 12345;
    // The seed is fixed, so a failing round can be repeated. Unsigned overflow wraps by
    // definition, and the shift drops the low bits, which repeat quickly in a generator of this
    // kind.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 3; ++round) {
        map->ClearAllTiles();
        std::set<std::pair<int, int>> wholeCells;  // square sprites left in place
        for (int y = -20; y < 40; ++y)
            for (int x = -20; x < 40; ++x) {
                // Of ten values, 0 to 3 give a full cell, 4 and 5 a turned slope, 6 a tile without
                // a collider and 7 a square sprite; 8 and 9 leave a hole.
                const unsigned r = next() % 10;
                if (r < 4) map->SetTile({x, y, 0}, block);
                else if (r < 6) {
                    map->SetTile({x, y, 0}, slope);
                    map->SetTransformMatrix({x, y, 0}, Turn(90.0f * static_cast<float>(next() % 4)));
                } else if (r == 6) {
                    map->SetTile({x, y, 0}, deco);
                } else if (r == 7) {
                    map->SetTile({x, y, 0}, blockSprite);
                    // 0 leaves the square as it is, 1 turns it by 90 degrees, 2 mirrors it and
                    // turns it by 180, 3 turns it by 270 and shifts it a quarter cell. Only the
                    // last stops covering its own cell.
                    const unsigned how = next() % 4;
                    const Vector3 shift = how == 3 ? Vector3{0.25f, 0, 0} : Vector3{};
                    const Vector3 scale = how == 2 ? Vector3{-1, 1, 1} : Vector3::one();
                    map->SetTransformMatrix({x, y, 0}, Matrix4x4::TRS(shift, Quaternion::Euler(0, 0, 90.0f * how), scale));
                    // Remembers the squares that still fill their cell. Their collider type is
                    // Sprite, but the outline read is expected to answer Grid for them.
                    if (how != 3) wholeCells.insert({x, y});
                }
            }
        const TileColliderSource& fast = *map;
        const CellByCell slow(fast);
        const Vector2Int mn = fast.colliderCellMin(), n = fast.colliderCellCount();
        std::vector<TileColliderType> window(static_cast<std::size_t>(n.x + 6) * (n.y + 4));
        // The window reaches 3 columns and 2 rows past the map on every side, so reads outside the
        // map are compared as well. The last argument is the length of one row in the buffer.
        fast.GetColliderTypes(mn.x - 3, mn.y - 2, n.x + 6, n.y + 4, window.data(), n.x + 6);
        for (int y = 0; y < n.y + 4; ++y)
            for (int x = 0; x < n.x + 6; ++x)
                ASSERT_EQ(window[static_cast<std::size_t>(y * (n.x + 6) + x)],
                          fast.GetColliderType(mn.x - 3 + x, mn.y - 2 + y))
                    << x << "," << y;
        // Fills the same buffer again, so every entry from the previous read has to be
        // overwritten.
        fast.GetOutlineTypes(mn.x - 3, mn.y - 2, n.x + 6, n.y + 4, window.data(), n.x + 6);
        for (int y = 0; y < n.y + 4; ++y)
            for (int x = 0; x < n.x + 6; ++x) {
                const int cx = mn.x - 3 + x, cy = mn.y - 2 + y;
                ASSERT_EQ(window[static_cast<std::size_t>(y * (n.x + 6) + x)],
                          wholeCells.count({cx, cy}) ? TileColliderType::Grid : fast.GetColliderType(cx, cy))
                    << cx << "," << cy;
            }

        // Chunk counts are rounded up so that a partial last chunk is included: 60 cells would
        // give (60 + 15) / 16 = 4.
        detail::ChunkLayout layout{mn, n, 16, (n.x + 15) / 16};
        const int chunks = layout.chunksX * ((n.y + 15) / 16);
        // Chains must match in order as well as in content. The prev and next points are compared
        // only for open chains; a closed loop has no loose ends to join.
        auto same = [](const std::vector<detail::TileChain>& a, const std::vector<detail::TileChain>& b) {
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (a[i].chunk != b[i].chunk || a[i].loop != b[i].loop || a[i].points != b[i].points ||
                    (!a[i].loop && (!(a[i].prev == b[i].prev) || !(a[i].next == b[i].next))))
                    return false;
            return true;
        };
        std::vector<detail::TileChain> quick, careful;
        // An empty chunk list stands for the whole map, while the loop below passes one chunk
        // index at a time.
        detail::Outline(fast, layout, {}, quick);
        detail::Outline(slow, layout, {}, careful);
        // Two empty results would compare equal, so this makes sure there was something to
        // compare.
        EXPECT_FALSE(quick.empty());
        EXPECT_TRUE(same(quick, careful)) << "round " << round;
        for (int c = 0; c < chunks; ++c) {
            std::vector<detail::TileChain> one, oneSlow;
            detail::Outline(fast, layout, {c}, one);
            detail::Outline(slow, layout, {c}, oneSlow);
            EXPECT_TRUE(same(one, oneSlow)) << "chunk " << c;
        }
    }
}

// Shape and transform are handed out separately: the points come back unturned and the reader has
// to apply the cell's transform.
TEST_F(TilemapTest, ColliderSourceDescribesCellsInCellUnits) {
    auto sprite = UnitSprite();
    sprite->SetPhysicsShape({{{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}}}); // a slope
    auto slope = Tile::Create(sprite, Color::white(), TileColliderType::Sprite);
    auto block = Tile::Create(UnitSprite(), Color::white(), TileColliderType::Grid);
    map->SetTile({2, 3, 0}, slope);
    map->SetTile({20, 3, 0}, block);
    map->SetTransformMatrix({2, 3, 0}, Turn(-90));
    const TileColliderSource& src = *map;
    const Vector2Int mn = src.colliderCellMin(), n = src.colliderCellCount();
    // Only requires the reported area to cover columns 2 to 20; it may be larger, for instance
    // rounded out to whole chunks.
    EXPECT_LE(mn.x, 2);
    EXPECT_GE(mn.x + n.x, 21);
    EXPECT_EQ(src.GetColliderType(2, 3), TileColliderType::Sprite);
    EXPECT_EQ(src.GetColliderType(20, 3), TileColliderType::Grid);
    EXPECT_EQ(src.GetColliderType(5, 5), TileColliderType::None);
    ASSERT_EQ(src.GetSpriteShapeCount(2, 3), 1);
    const auto shape = src.GetSpriteShape(2, 3, 0);
    ASSERT_EQ(shape.size(), 3u);
    // Still the point as it was set, although the cell is turned by -90 degrees.
    EXPECT_EQ(shape[2], (Vector2{-0.5f, 0.5f}));
    EXPECT_EQ(src.GetCellTransform(2, 3), Turn(-90));
    // A sprite without its own shape is its rectangle.
    EXPECT_EQ(src.GetSpriteShape(20, 3, 0).size(), 4u);
}

// The map tells the physics collider on its object about every change, including writes
// that widen the map's area after the collider was laid out on an empty map.
TEST(TilemapColliderTest, CollidersFollowTheCells) {
    Engine engine;
    engine.AddSystem<PhysicsWorld>();
    GameObject* o = GameObject::Create("Ground");
    auto* map = o->AddComponent<Tilemap>();
    o->AddComponent<TilemapCollider>();
    auto solid = Tile::Create(UnitSprite(), Color::white(), TileColliderType::Grid);
    // Runs a frame while the map is still empty, so the collider is laid out before the first
    // write and that write must widen it.
    engine.RunFrames(1, 0.02f);
    map->SetTile({2, 0, 0}, solid);
    engine.RunFrames(1, 0.02f);
    const RaycastHit hit = Physics::Raycast({2.5f, 5}, {0, -1});
    ASSERT_TRUE(hit);
    // The ray falls from y = 5 onto cell (2, 0), which spans y 0 to 1, so it meets the top edge at
    // 1. This map has no grid and sits at the origin, so cells and world units agree.
    EXPECT_NEAR(hit.point.y, 1, 1e-3f);
    // A block far from the first cell grows the map; both cells collide.
    std::vector<std::shared_ptr<TileBase>> row(3, solid);
    map->SetTilesBlock({{100, -40, 0}, {3, 1, 1}}, row);
    engine.RunFrames(1, 0.02f);
    // The middle cell of the row is (101, -40), with its top at y = -39. The ray has no length
    // given and must reach 39 units down.
    EXPECT_TRUE(Physics::Raycast({101.5f, 0}, {0, -1}));
    EXPECT_TRUE(Physics::Raycast({2.5f, 5}, {0, -1}));
    map->SetTile({2, 0, 0}, nullptr);
    engine.RunFrames(1, 0.02f);
    EXPECT_FALSE(Physics::Raycast({2.5f, 5}, {0, -1}, 10));
}

// Each cell holds a few stacked slots, each with its own tile, colour, transform and flags;
// the forms without a z are slot 0.
// A cleared map takes its old chunks for new writes: refilled, it must read as a map
// that never held anything, cell for cell (colour, turn, flags and upper slots included),
// and the chunks it writes again must carry versions a renderer has not seen.
TEST_F(TilemapTest, AClearedMapRefilledReadsAsANewOne) {
    // The same generator as in the outline test, with a fixed seed so that the old content is the
    // same on each run.
    unsigned seed = 99;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int y = -20; y < 40; ++y)
        for (int x = -20; x < 40; ++x) {
            const Vector3Int cell{x, y, static_cast<int>(next() % 3)};
            map->SetTile(cell, next() % 2 ? a : b);
            map->SetColor(cell, Color{0.1f * static_cast<float>(next() % 10), 0.5f, 0.5f, 1});
            map->SetTransformMatrix(cell, Turn(90.0f * static_cast<float>(next() % 4)));
            // Added after the colour is set, since the lock would block it. A lock surviving the
            // clear would later keep red out of the refilled cells.
            map->AddTileFlags(cell, TileFlags::LockColor);
        }
    // Chunk (1, 1) spans cells 16 to 31 both ways. It is filled here and written again below at
    // (20, 20) and (21, 20), so its counter can be compared across the clear.
    const std::uint64_t before = map->ChunkVersion({1, 1});
    map->ClearAllTiles();

    Tilemap* fresh = GameObject::Create("Fresh", &gridObject->transform())->AddComponent<Tilemap>();
    // Mixes cells inside the old area with two outside it: -35 lies in chunk column -3 and 60 in
    // column 3, while the old cells used columns -2 to 2.
    const Vector3Int writes[] = {{3, 4, 0}, {20, 20, 0}, {-35, 7, 0}, {21, 20, 2}, {60, -30, 0}};
    for (Tilemap* m : {map, fresh})
        for (const Vector3Int& w : writes) {
            m->SetTile(w, b);
            m->SetColor(w, Color::red());
        }
    EXPECT_EQ(map->cellCount(), fresh->cellCount());
    EXPECT_EQ(map->cellBounds(), fresh->cellBounds());
    EXPECT_EQ(map->colliderCellMin(), fresh->colliderCellMin());
    EXPECT_EQ(map->colliderCellCount(), fresh->colliderCellCount());
    EXPECT_EQ(map->ChunkCoords(), fresh->ChunkCoords());
    // Walks all slots over an area holding both the old and the new cells, so a remnant in a cell
    // that was not refilled is found too.
    for (int z = 0; z < Tilemap::kZSlots; ++z)
        for (int y = -40; y < 70; ++y)
            for (int x = -40; x < 70; ++x) {
                const Vector3Int cell{x, y, z};
                ASSERT_EQ(map->GetTile(cell), fresh->GetTile(cell)) << x << "," << y << "," << z;
                ASSERT_EQ(map->GetColor(cell), fresh->GetColor(cell)) << x << "," << y << "," << z;
                ASSERT_EQ(map->GetTransformMatrix(cell), fresh->GetTransformMatrix(cell)) << x << "," << y << "," << z;
                ASSERT_EQ(map->GetTileFlags(cell), fresh->GetTileFlags(cell)) << x << "," << y << "," << z;
            }
    // Restarting the counter could repeat a number already seen, and whoever cached the old chunk
    // by it would go on showing the old cells.
    EXPECT_GT(map->ChunkVersion({1, 1}), before);
}

TEST_F(TilemapTest, StackedSlotsAreKeptApart) {
    const Vector3Int cell{7, 9, 0};
    auto c = Tile::Create(UnitSprite());
    auto d = Tile::Create(UnitSprite());
    d->flags = TileFlags::None;
    const std::shared_ptr<Tile> inSlot[Tilemap::kZSlots] = {a, b, c, d};
    // Written from the top slot down, so a lower slot arriving later must not push out or reorder
    // those above it.
    for (int z = Tilemap::kZSlots - 1; z >= 0; --z) map->SetTile({cell.x, cell.y, z}, inSlot[z]);
    for (int z = 0; z < Tilemap::kZSlots; ++z) EXPECT_EQ(map->GetTile({cell.x, cell.y, z}), inSlot[z]) << "z " << z;
    EXPECT_EQ(map->cellCount(), Tilemap::kZSlots);
    EXPECT_EQ(map->cellBounds(), (BoundsInt{cell, {1, 1, Tilemap::kZSlots}}));
    // Outside the slots: reads are empty, writes are ignored.
    for (int z : {-1, Tilemap::kZSlots}) {
        map->SetTile({cell.x, cell.y, z}, a);
        EXPECT_EQ(map->GetTile({cell.x, cell.y, z}), nullptr) << "z " << z;
    }
    EXPECT_EQ(map->cellCount(), Tilemap::kZSlots);

    map->SetColor({cell.x, cell.y, 3}, Color::red());
    map->SetTransformMatrix({cell.x, cell.y, 3}, Turn(90));
    EXPECT_EQ(map->GetColor({cell.x, cell.y, 3}), Color::red());
    EXPECT_EQ(map->GetTransformMatrix({cell.x, cell.y, 3}), Turn(90));
    EXPECT_EQ(map->GetTransformMatrix({cell.x, cell.y, 1}), Matrix4x4::identity());
    // Slot 0 holds a, whose colour is not white, so this also shows that the red given to slot 3
    // did not reach it.
    EXPECT_EQ(map->GetColor({cell.x, cell.y, 0}), a->color);

    // Clearing one slot leaves the others; so does clearing slot 0.
    map->SetTile({cell.x, cell.y, 2}, nullptr);
    EXPECT_EQ(map->GetTile({cell.x, cell.y, 2}), nullptr);
    EXPECT_EQ(map->GetTile({cell.x, cell.y, 3}), d);
    map->SetTile(cell, nullptr);
    EXPECT_EQ(map->GetTile({cell.x, cell.y, 1}), b);
    EXPECT_EQ(map->cellCount(), 2);
    // Slots 1 and 3 are left. The bounds start at z 1 with depth 3, so they include the empty slot
    // 2 between them.
    EXPECT_EQ(map->cellBounds(), (BoundsInt{{cell.x, cell.y, 1}, {1, 1, 3}}));

    // Block writes run over slots as their third axis.
    const std::vector<std::shared_ptr<TileBase>> column = {a, nullptr, c};
    // The three entries go to slots 1, 2 and 3, replacing b and d; the null in the middle leaves
    // slot 2 empty.
    map->SetTilesBlock({{cell.x, cell.y, 1}, {1, 1, 3}}, column);
    EXPECT_EQ(map->GetTilesBlock({{cell.x, cell.y, 1}, {1, 1, 3}}), column);

    // A copy holds its own slots.
    Tilemap* other = Instantiate(map->gameObject(), &gridObject->transform())->GetComponent<Tilemap>();
    // Slot 3 was last filled with c by the block write, so the copy must show that and not the
    // earlier d.
    EXPECT_EQ(other->GetTile({cell.x, cell.y, 3}), c);
    other->SetTile({cell.x, cell.y, 3}, nullptr);
    EXPECT_EQ(map->GetTile({cell.x, cell.y, 3}), c);

    map->ClearAllTiles();
    EXPECT_EQ(map->GetTile({cell.x, cell.y, 1}), nullptr);
    EXPECT_EQ(map->cellCount(), 0);
}

// Writes that keep a cell's collider (art toggled between powered and unpowered) must not
// rebuild the collider's chunk; writes that change the collider must.
TEST(TilemapColliderTest, OnlyWritesThatChangeTheColliderRebuildIt) {
    auto atlas = Texture::Create(4, 1);
    atlas->Fill({255, 255, 255, 255});
    // At 1 pixel per unit each piece is a one-unit square, the same outline as UnitSprite but cut
    // from a shared texture.
    const auto piece = [&](int i) { return Sprite::Create(atlas, Rect{static_cast<float>(i), 0, 1, 1}, {0.5f, 0.5f}, 1); };
    auto slopeSprite = piece(2);
    slopeSprite->SetPhysicsShape({{{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}}});
    const auto off = Tile::Create(piece(0), Color::white(), TileColliderType::Sprite);
    const auto on = Tile::Create(piece(1), Color::white(), TileColliderType::Sprite);
    const auto onElsewhere = Tile::Create(UnitSprite(), Color::white(), TileColliderType::Sprite); // other texture, same outline
    const auto slope = Tile::Create(slopeSprite, Color::white(), TileColliderType::Sprite);
    const auto block = Tile::Create(piece(3), Color::white(), TileColliderType::Grid);
    const auto blockLit = Tile::Create(piece(0), Color::white(), TileColliderType::Grid);
    const auto art = Tile::Create(piece(0), Color::white(), TileColliderType::None);
    const auto artLit = Tile::Create(piece(1), Color::white(), TileColliderType::None);
    // Lifts the default colour lock, so the colour case really changes the cell and does not pass
    // merely because the write was ignored.
    for (const auto& t : {off, on, onElsewhere, slope, block, blockLit, art, artLit}) t->flags = TileFlags::None;

    const Vector3Int cell{5, 5, 0}; // inside one collider chunk
    // One write and whether it may rebuild the collider. The starting tile and turn are set up
    // first, so only the write itself is measured.
    struct Case {
        const char* what;
        std::shared_ptr<Tile> before;
        bool turned; // the cell was turned before the write
        std::function<void(Tilemap&)> write;
        bool rebuilds;
    };
    // The inner function copies the tile and does not refer to it, because it runs long after the
    // parameter t is gone.
    const auto set = [&](std::shared_ptr<Tile> t) { return [=](Tilemap& m) { m.SetTile(cell, t); }; };
    const auto turn = [&](Tilemap& m) { m.SetTransformMatrix(cell, Turn(90)); };
    // Writes both (4, 5) and the tested cell in one call, so the block route must also notice
    // which of its cells changed their collider.
    const auto pair = [&](std::shared_ptr<Tile> left, std::shared_ptr<Tile> right) {
        return [=](Tilemap& m) {
            m.SetTilesBlock({{4, 5, 0}, {2, 1, 1}}, std::vector<std::shared_ptr<TileBase>>{left, right});
        };
    };
    // A painted write of {4, 5} (coloured only) and the cell (coloured, turned by `turns`).
    const auto painted = [&](std::shared_ptr<Tile> t, std::uint16_t turns) {
        return [=](Tilemap& m) {
            const std::vector<const TileBase*> tiles = {on.get(), t.get()};
            // Plain pointers are enough here, because the copies captured by the function keep
            // both tiles alive during the call.
            const std::vector<Tilemap::CellPaint> paints = {{0, 1}, {turns, 1}};
            // Table positions count from 1 and 0 means none: with turns at 1 the second cell gets
            // matrices[0], and both cells get colors[0].
            const std::vector<Matrix4x4> matrices = {Turn(90)};
            const std::vector<Color> colors = {Color::red()};
            m.SetTilesBlock({{4, 5, 0}, {2, 1, 1}}, tiles, paints, matrices, colors);
        };
    };
    // The last value says whether a rebuild is expected. A whole-cell collider ignores the cell's
    // turn, so turning it is free, while turning a sprite outline is not. Rewriting a turned slope
    // with its own tile counts as a change because SetTile puts the unturned transform back.
    const Case cases[] = {
        {"same outline, same texture", off, false, set(on), false},
        {"same outline, other texture", off, false, set(onElsewhere), false},
        {"same tile again", off, false, set(off), false},
        {"block write of same outlines", off, false, pair(on, on), false},
        {"whole-cell collider swapped", block, false, set(blockLit), false},
        {"whole-cell collider swapped on a turned cell", block, true, set(blockLit), false},
        {"no collider swapped", art, false, set(artLit), false},
        {"colour", off, false, [&](Tilemap& m) { m.SetColor(cell, Color::red()); }, false},
        {"turning a whole cell", block, false, turn, false},
        {"a tile in slot 1", off, false, [&](Tilemap& m) { m.SetTile({cell.x, cell.y, 1}, block); }, false},
        {"other outline", off, false, set(slope), true},
        {"sprite to whole cell", off, false, set(block), true},
        {"collider removed", off, false, set(art), true},
        {"cell emptied", off, false, set(nullptr), true},
        {"turning a sprite outline", slope, false, turn, true},
        {"turned sprite cell rewritten (the tile's own transform comes back)", slope, true, set(slope), true},
        {"block write changing one collider", off, false, pair(on, slope), true},
        {"painted block write of same outlines", off, false, painted(on, 0), false},
        {"painted block write turning a whole cell", block, false, painted(blockLit, 1), false},
        {"painted block write turning a sprite outline", slope, false, painted(slope, 1), true},
        {"painted block write changing one collider", off, false, painted(slope, 0), true},
    };
    for (const Case& c : cases) {
        // A new engine for each case, so no collider or counter carries over from the one before.
        Engine engine;
        engine.AddSystem<PhysicsWorld>();
        GameObject* o = GameObject::Create("Ground");
        auto* map = o->AddComponent<Tilemap>();
        auto* collider = o->AddComponent<TilemapCollider>();
        map->SetTile({4, 5, 0}, off);
        map->SetTile(cell, c.before);
        if (c.turned) turn(*map);
        // The first build has to happen before the counters are read, or it would be taken for a
        // rebuild caused by the write.
        engine.RunFrames(1, 0.02f);
        const std::uint64_t built = collider->chunkBuildCount();
        const std::uint64_t geometry = map->geometryVersion();
        c.write(*map);
        engine.RunFrames(1, 0.02f);
        // Checked both ways: a needless rebuild fails the test just as a missing one does.
        EXPECT_EQ(collider->chunkBuildCount() > built, c.rebuilds) << c.what;
        EXPECT_EQ(map->geometryVersion() > geometry, c.rebuilds) << c.what;
        // Kept or rebuilt, the collider matches the cell.
        const bool solid = map->GetColliderType(cell) != TileColliderType::None;
        // x = 5.25 stays off the cell's edges and centre line, and the slope covers it at whatever
        // quarter turn it has. From y = 9 a length of 10 reaches well past the cell at y 5 to 6.
        EXPECT_EQ(Physics::Raycast({5.25f, 9}, {0, -1}, 10).collider != nullptr, solid) << c.what;
    }
}

TEST_F(TilemapTest, CellsTooFarApartAreRefused) {
    Log::Clear();
    map->SetTile({0, 0, 0}, b);
    // This cell lies in chunk column kMaxChunkSpan, so together with column 0 the map would span
    // one column more than that. The write is dropped and the first cell stays.
    map->SetTile({Tilemap::kChunkSize * Tilemap::kMaxChunkSpan + 5, 0, 0}, b);
    EXPECT_EQ(map->cellCount(), 1);
    EXPECT_TRUE(Log::Contains("too far apart"));
}

} // namespace
} // namespace kvx

namespace kvx {
namespace {

// A painted block write leaves each cell as its tile followed by the single-cell turn,
// unlock, colour and lock calls would.
TEST_F(TilemapTest, PaintedBlockWriteMatchesTheSingleCellCalls) {
    auto locked = Tile::Create(UnitSprite());
    locked->flags = TileFlags::LockAll;
    const std::vector<Matrix4x4> turns = {Turn(-90), Turn(180)};
    const std::vector<Color> colors = {Color::white(), {0.2f, 0.4f, 0.6f, 1}, {1, 0, 0, 0.5f}};
    using P = Tilemap::CellPaint;
    struct Case {
        std::shared_ptr<Tile> tile;
        P paint;
    };
    const TileFlags lockColor = TileFlags::LockColor, none = TileFlags::None;
    // Paints list matrix, colour, flags to clear and flags to set. Matrix and colour are positions
    // counted from 1, so {1, 2} takes turns[0] and colors[1], and 0 keeps what the tile brings.
    // With 2 turns and 3 colours, {3, 4} points past both tables.
    const std::vector<Case> cases = {
        {a, {}},
        {a, {1, 2, lockColor, none}},      // turned, unlocked, coloured
        {a, {2, 1, lockColor, lockColor}}, // colour 0 locks again
        {a, {0, 2, none, none}},           // the tile's colour lock holds
        {b, {1, 3, none, none}},
        {b, {3, 4, none, none}},           // past both tables: nothing
        {locked, {1, 2, lockColor, none}}, // the transform lock holds, the colour one was lifted
        {nullptr, {1, 2, lockColor, lockColor}},
    };
    const int n = static_cast<int>(cases.size());
    // The cases own the tiles, so these plain pointers stay valid for the whole test.
    std::vector<const TileBase*> tiles;
    std::vector<P> paints;
    for (const Case& c : cases) {
        tiles.push_back(c.tile.get());
        paints.push_back(c.paint);
    }
    Tilemap* byCell = GameObject::Create("By cell", &gridObject->transform())->AddComponent<Tilemap>();
    // Every other cell is filled and turned first, so the write also lands on held cells.
    for (Tilemap* m : {map, byCell})
        for (int i = 1; i < n; i += 2) {
            // Cells 1, 3, 5 and 7 start with b turned by 45 degrees. That turn must vanish under
            // the new tiles, and the null entry at 7 must empty its cell.
            m->SetTile({i, 3, 0}, b);
            m->SetTransformMatrix({i, 3, 0}, Turn(45));
        }
    for (int i = 0; i < n; ++i) {
        const Vector3Int cell{i, 3, 0};
        const Case& c = cases[static_cast<std::size_t>(i)];
        byCell->SetTile(cell, c.tile);
        // The order of these calls is what the block write has to match. The matrix comes before
        // any lock is lifted, the colour after the clear and before the set, so a paint can
        // unlock, colour and lock again in one go.
        if (c.paint.matrix > 0 && c.paint.matrix <= turns.size()) byCell->SetTransformMatrix(cell, turns[c.paint.matrix - 1u]);
        byCell->RemoveTileFlags(cell, c.paint.clear);
        if (c.paint.color > 0 && c.paint.color <= colors.size()) byCell->SetColor(cell, colors[c.paint.color - 1u]);
        byCell->AddTileFlags(cell, c.paint.set);
    }
    map->SetTilesBlock(BoundsInt{{0, 3, 0}, {n, 1, 1}}, tiles, paints, turns, colors);
    for (int i = 0; i < n; ++i) {
        const Vector3Int cell{i, 3, 0};
        EXPECT_EQ(map->PeekTile(cell), byCell->PeekTile(cell)) << i;
        EXPECT_EQ(map->GetColor(cell), byCell->GetColor(cell)) << i;
        EXPECT_EQ(map->GetTransformMatrix(cell), byCell->GetTransformMatrix(cell)) << i;
        EXPECT_EQ(map->GetTileFlags(cell), byCell->GetTileFlags(cell)) << i;
    }
    EXPECT_EQ(map->cellCount(), byCell->cellCount());
    // Both maps could agree by painting nothing, so one cell is also compared with the values it
    // should have.
    EXPECT_EQ(map->GetColor({1, 3, 0}), colors[1]) << "the case table paints";
    EXPECT_EQ(map->GetTransformMatrix({1, 3, 0}), turns[0]);
    // 2 paints for 8 cells is too few, and the write has to be refused even though there are
    // enough tiles.
    map->SetTilesBlock(BoundsInt{{0, 3, 0}, {n, 1, 1}}, tiles, std::span<const P>(paints).first(2), turns, colors);
    EXPECT_TRUE(Log::Contains("write refused"));
}

// A window of a larger array, written in place with the array's row stride, lands as the
// same window copied out and written whole; arrays that end before the window's last row
// are refused.
TEST_F(TilemapTest, PaintedBlockWriteTakesAWindowOfALargerArray) {
    using P = Tilemap::CellPaint;
    constexpr int kW = 9, kH = 7;  // the larger array
    const BoundsInt window{{2, 1, 0}, {5, 4, 1}};
    const std::vector<Matrix4x4> turns = {Turn(-90)};
    const std::vector<Color> colors = {Color::white(), {0.2f, 0.4f, 0.6f, 1}};
    std::vector<const TileBase*> tiles(kW * kH);
    std::vector<P> paints(kW * kH);
    for (int i = 0; i < kW * kH; ++i) {
        // Cycles through empty, a and b, while the turn below alternates. Entry 11, for example,
        // is b with the turn and the second colour.
        tiles[static_cast<std::size_t>(i)] = i % 3 == 0 ? nullptr : i % 3 == 1 ? a.get() : b.get();
        paints[static_cast<std::size_t>(i)] = {static_cast<std::uint16_t>(i % 2), static_cast<std::uint16_t>(i % 3),
                                               TileFlags::LockColor, TileFlags::None};
    }
    std::vector<const TileBase*> partTiles;
    std::vector<P> partPaints;
    for (int y = 0; y < window.size.y; ++y)
        for (int x = 0; x < window.size.x; ++x) {
            // Maps a window cell to its place in the larger array: the window's first cell (2, 1)
            // is entry 2 + 9 * 1 = 11.
            const std::size_t k = static_cast<std::size_t>(window.position.x + x + kW * (window.position.y + y));
            partTiles.push_back(tiles[k]);
            partPaints.push_back(paints[k]);
        }
    Tilemap* whole = GameObject::Create("Whole", &gridObject->transform())->AddComponent<Tilemap>();
    whole->SetTilesBlock(window, partTiles, partPaints, turns, colors);
    const std::size_t from = static_cast<std::size_t>(window.position.x + kW * window.position.y);
    // Both spans start at the window's first cell, entry 11, and the closing kW tells the write to
    // step 9 entries from row to row. The packed write above leaves the stride out because its
    // rows follow one another directly.
    map->SetTilesBlock(window, std::span<const TileBase* const>(tiles).subspan(from), std::span<const P>(paints).subspan(from),
                       turns, colors, kW);
    EXPECT_EQ(map->cellCount(), whole->cellCount());
    EXPECT_GT(map->cellCount(), 0);
    // Covers the whole 9 x 7 array, not only the window, so a cell written outside the window is
    // caught.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Vector3Int cell{x, y, 0};
            EXPECT_EQ(map->PeekTile(cell), whole->PeekTile(cell)) << x << "," << y;
            EXPECT_EQ(map->GetColor(cell), whole->GetColor(cell)) << x << "," << y;
            EXPECT_EQ(map->GetTransformMatrix(cell), whole->GetTransformMatrix(cell)) << x << "," << y;
        }
    // The window's last row needs stride * 3 + 5 entries.
    map->ClearAllTiles();
    // 9 * 3 + 5 = 32: three full steps to the last row, then only the 5 entries the window uses
    // there, not a whole row of 9.
    const std::size_t need = kW * 3 + 5;
    // One tile too few, 31, with just enough paints, so the tile array alone must cause the
    // refusal.
    map->SetTilesBlock(window, std::span<const TileBase* const>(tiles).first(need - 1), std::span<const P>(paints).first(need),
                       turns, colors, kW);
    EXPECT_TRUE(Log::Contains("write refused"));
    // The rows that did fit must not have been written either: the lengths have to be checked
    // before the first cell changes.
    EXPECT_EQ(map->cellCount(), 0);
}

} // namespace
} // namespace kvx

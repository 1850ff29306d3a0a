/*
 * Tests how a tile set picks a tile for a cell from its four neighbours. Each GetEdge method
 * answers its side's bit (up 8, down 4, left 2, right 1) or 0, GetEdges joins them into a mask
 * from 0 to 15, and GetTileFull or GetTileSlope maps that mask to a tile index.
 */
#include "_Scripts/data/TileSet.h"

#include <gtest/gtest.h>

namespace {

constexpr int kItem = 3;

// useTileSet has to be on before Initialize, because an unused set is left without tiles.
TileSet MakeSet() {
    TileSet set;
    set.useTileSet = true;
    set.extraConnections = {44};
    set.Initialize(kItem);
    return set;
}

// Neighbours (above, below, left, right) present as full cells of the set's item where
// the mask has a bit.
int MaskFromNeighbours(const TileSet& set, int mask) {
    // Type -1 means no neighbour; shape 0 and colour 0 match the cell, so the type alone decides
    // each bit.
    std::array<int, 4> type{-1, -1, -1, -1}, shape{0, 0, 0, 0}, color{0, 0, 0, 0};
    const int bits[4] = {8, 4, 2, 1};
    for (int i = 0; i < 4; ++i)
        if (mask & bits[i]) type[i] = kItem;
    return set.GetEdges(type, shape, color, 0);
}

} // namespace

TEST(TileSet, PieceFromNeighbourMask) {
    const TileSet set = MakeSet();
    //                      mask: 0   1   2   3  4  5  6  7   8  9 10 11  12 13 14 15
    const int full[16] = {15, 11, 12, 14, 9, 0, 2, 1, 10, 6, 8, 7, 13, 3, 5, 4};
    // Differs from the full table only where two sides meeting at a corner join: masks 5, 6, 9 and
    // 10 give 16 to 19. Those four are all that edgeTilesSlope holds, and with the 16 full pieces
    // they make 20 tiles.
    const int slope[16] = {15, 11, 12, 14, 9, 16, 17, 1, 10, 18, 19, 7, 13, 3, 5, 4};
    for (int mask = 0; mask < 16; ++mask) {
        const int edges = MaskFromNeighbours(set, mask);
        EXPECT_EQ(edges, mask);
        EXPECT_EQ(set.GetTileFull(edges), full[mask]) << mask;
        EXPECT_EQ(set.GetTileSlope(edges), slope[mask]) << mask;
    }
    ASSERT_EQ(set.tiles.size(), 20u);
    EXPECT_EQ(set.edgeTilesFull, std::vector<int>(std::begin(full), std::end(full)));
    EXPECT_EQ(*set.edgeTilesSlope.Find(9), 18);
    EXPECT_EQ(set.edgeTilesSlope.Count(), 4u);
}

TEST(TileSet, WhichNeighboursJoin) {
    TileSet set = MakeSet();
    EXPECT_EQ(set.GetEdgeUp(kItem, 0, 2, 2), 8);
    EXPECT_EQ(set.GetEdgeUp(kItem, 0, 1, 2), 0);   // other colour
    EXPECT_EQ(set.GetEdgeUp(-1, 0, 2, 2), 0);      // none
    EXPECT_EQ(set.GetEdgeUp(5, 0, 2, 2), 0);       // other item
    EXPECT_EQ(set.GetEdgeLeft(44, 0, 2, 2), 2);    // listed in extraConnections
    EXPECT_EQ(set.GetEdgeRight(44, 0, 1, 2), 0);   // ... but still of the cell's colour
    set.tileOtherColors = true;
    EXPECT_EQ(set.GetEdgeUp(kItem, 0, 1, 2), 8);

    // Paths join only with tilePaths and only when the world catalogue says so.
    TileSet::isPathItem = [](int n) { return n == 60; };
    EXPECT_EQ(set.GetEdgeDown(60, 0, 0, 0), 0);
    set.tilePaths = true;
    EXPECT_EQ(set.GetEdgeDown(60, 0, 0, 0), 4);
    EXPECT_EQ(set.GetEdgeDown(61, 0, 0, 0), 0);
    // The hook is static, so it is cleared for later tests; a null hook means no item is a path,
    // even with tilePaths on.
    TileSet::isPathItem = nullptr;
    EXPECT_EQ(set.GetEdgeDown(60, 0, 0, 0), 0);
}

TEST(TileSet, SlopedNeighboursJoinOnlyWithTheirFullSides) {
    const TileSet set = MakeSet();
    // The last four numbers are the answers for a neighbour lying above, below, left and right.
    // Layer 16 is shape 1: it joins from above (8) and from the left (2), but not from below or
    // the right.
    const struct {
        int shapeLayer, up, down, left, right;
    } cases[] = {
        {4, 8, 4, 2, 1}, {16, 8, 0, 2, 0}, {17, 8, 0, 0, 1}, {18, 0, 4, 2, 0}, {19, 0, 4, 0, 1},
    };
    for (const auto& c : cases) {
        const int s = TileSet::GetShape(c.shapeLayer);
        EXPECT_EQ(set.GetEdgeUp(kItem, s, 0, 0), c.up) << c.shapeLayer;
        EXPECT_EQ(set.GetEdgeDown(kItem, s, 0, 0), c.down) << c.shapeLayer;
        EXPECT_EQ(set.GetEdgeLeft(kItem, s, 0, 0), c.left) << c.shapeLayer;
        EXPECT_EQ(set.GetEdgeRight(kItem, s, 0, 0), c.right) << c.shapeLayer;
    }
    EXPECT_EQ(TileSet::GetShape(15), 0);
    EXPECT_EQ(TileSet::GetShape(16), 1);
    EXPECT_EQ(TileSet::GetShape(19), 4);
    EXPECT_EQ(TileSet::GetShape(-1), 0);
    EXPECT_EQ(TileSet::GetShape(25), 0);          // a broken shape value counts as full
    EXPECT_EQ(set.GetEdgeUp(kItem, 9, 0, 0), 0);  // never read past the tables
}

TEST(TileSet, UnusedSetIsNotInitialized) {
    TileSet set;
    set.Initialize(kItem);
    EXPECT_TRUE(set.tiles.empty());
    // The mask table answers even without Initialize: 15 still gives 4.
    EXPECT_EQ(set.GetTileFull(15), 4);
}

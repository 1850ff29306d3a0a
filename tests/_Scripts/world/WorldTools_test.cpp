// The tools on small maps, driven by scripted strokes of finger 0: path chains, crossings
// and tap joins, ground columns and bridges, topper checks, objects and the eraser's order.
#include "tests/_Scripts/world/WorldTestSupport.h"

#include "_Scripts/_World/LevelPicker.h"
#include "engine/core/GameObject.h"

using namespace worldtest;
using kvx::Vector2Int;

namespace {

class WorldToolTest : public WorldTest {
protected:
    // A grass island over the cells the strokes use, the start cell out of the way.
    WorldEditor& OpenIsland() {
        WorldEditor& e = Open();
        Fill(2, 2, 12, 9, 0);
        map().startX = 12;
        map().startY = 9;
        Redraw();
        return e;
    }
    int Links(int x, int y) { return map().connections[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]; }
    int Topper(int x, int y, int s) { return map().toppers[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)][static_cast<std::size_t>(s)]; }
};

} // namespace

TEST_F(WorldToolTest, PathChainCrossingAndTapJoin) {
    WorldEditor& e = OpenIsland();
    e.SetItem(kDirtPath);
    session->Drag({{3, 3}, {4, 3}, {5, 3}, {6, 3}});
    for (int x = 3; x <= 6; ++x) EXPECT_EQ(G(x, 3, 1), kDirtPath);
    EXPECT_EQ(Links(3, 3), 1);
    EXPECT_EQ(Links(4, 3), 3);
    EXPECT_EQ(Links(6, 3), 2);

    // Dragging off an existing path cell: the first new cell is not linked to it.
    session->Drag({{6, 3}, {7, 3}, {8, 3}});
    EXPECT_EQ(Links(6, 3), 2);
    EXPECT_EQ(Links(7, 3), 1);
    EXPECT_EQ(Links(8, 3), 2);

    // Crossing: a vertical chain, then a stroke across it links the crossed cell to the last
    // new cell; the next new cell links to neither.
    session->Drag({{10, 4}, {10, 5}, {10, 6}});
    session->Drag({{9, 5}, {10, 5}, {11, 5}});
    EXPECT_EQ(Links(9, 5), 1);
    EXPECT_EQ(Links(10, 5), 8 | 4 | 2);
    EXPECT_EQ(Links(11, 5), 0);

    // A tap on a new cell between two path cells joins it to both on release.
    session->Tap({3, 7});
    session->Tap({5, 7});
    session->Tap({4, 7});
    EXPECT_EQ(Links(4, 7), 3);
    EXPECT_EQ(Links(3, 7), 1);
    EXPECT_EQ(Links(5, 7), 2);
    EXPECT_EQ(session->TakeSounds().back(), 31);

    // A path needs ground under it: nothing on water.
    session->Tap({20, 5});
    EXPECT_EQ(G(20, 5, 1), -1);
}

TEST_F(WorldToolTest, GroundColumnsBridgesAndRefusedCells) {
    WorldEditor& e = OpenIsland();
    Fill(14, 3, 14, 3, 1, kStone);  // a stone cell reaching layer 1, in the water
    e.SetItem(kGrass);
    // From the stone cell the stroke works on layer 2; dragging over water fills the column.
    session->Drag({{14, 3}, {15, 3}, {16, 3}});
    EXPECT_EQ(G(14, 3, 2), kGrass);
    for (int x = 15; x <= 16; ++x)
        for (int z = 0; z <= 2; ++z) EXPECT_EQ(G(x, 3, z), kGrass) << x << " layer " << z;

    // A bridge: the deck on the stroke's layer, supports below it; a lower deck of the same
    // bridge gives way to a support, other ground does not.
    Fill(14, 6, 14, 6, 1, kStone);
    G(16, 6, 0) = kBridge;
    Redraw();
    e.SetItem(kBridge);
    session->Drag({{14, 6}, {15, 6}, {16, 6}});
    EXPECT_EQ(G(14, 6, 2), kBridge);
    EXPECT_EQ(G(14, 6, 1), kStone);
    for (int x = 15; x <= 16; ++x) {
        EXPECT_EQ(G(x, 6, 2), kBridge);
        EXPECT_EQ(G(x, 6, 1), kSupport);
        EXPECT_EQ(G(x, 6, 0), kSupport) << x;
    }

    // Ground on a map object or on the start cell places nothing and ignores the drag.
    map().placements[4][5] = std::make_unique<WorldPlacement>(kGate, 1);
    Redraw();
    e.SetItem(kStone);
    session->Drag({{4, 5}, {5, 5}});
    EXPECT_EQ(G(4, 5, 1), -1);
    EXPECT_EQ(G(5, 5, 1), -1);
    session->Drag({{12, 9}, {11, 9}});
    EXPECT_EQ(G(11, 9, 1), -1);

    // Placing ground clears the cell's toppers and every link into it.
    G(7, 7, 1) = kDirtPath;
    G(8, 7, 1) = kDirtPath;
    map().connections[7][7] = 1;
    map().connections[8][7] = 2;
    map().toppers[8][7][0] = kFence;
    Redraw();
    session->Tap({8, 6});
    session->Drag({{8, 6}, {8, 7}});
    EXPECT_EQ(G(8, 7, 1), kStone);
    EXPECT_EQ(Links(7, 7), 0);
    EXPECT_EQ(Topper(8, 7, 0), -1);
}

TEST_F(WorldToolTest, ToppersNeedTheGroundTheyLeanOn) {
    WorldEditor& e = OpenIsland();
    G(4, 5, 1) = kStone;
    G(6, 4, 1) = kStone;
    Fill(9, 4, 9, 4, 3, kStone);
    Redraw();
    struct Case {
        int item, slot;
        Vector2Int cell;
        bool placed;
    };
    for (const Case& c : {Case{kLadderUp, 1, {4, 4}, true}, Case{kLadderUp, 1, {5, 4}, false},
                          Case{kWallLeft, 2, {7, 4}, true}, Case{kWallRight, 3, {7, 4}, false},
                          Case{kWallRight, 3, {5, 4}, true}, Case{kFence, 0, {3, 3}, true},
                          Case{kFence, 0, {9, 4}, false}}) {
        e.SetItem(c.item);
        session->Tap(c.cell);
        EXPECT_EQ(Topper(c.cell.x, c.cell.y, c.slot) == c.item, c.placed) << c.item << " at " << c.cell.x << "," << c.cell.y;
    }
}

TEST_F(WorldToolTest, ObjectsAndDecorationsFollowTheirCellRules) {
    WorldEditor& e = OpenIsland();
    G(5, 5, 1) = kDirtPath;
    G(9, 5, 1) = kFlowers;
    Redraw();
    e.SetItem(kLevelDot);  // path only
    session->Tap({4, 5});
    session->Tap({5, 5});
    EXPECT_EQ(map().Placement(4, 5), nullptr);
    ASSERT_NE(map().Placement(5, 5), nullptr);
    EXPECT_EQ(map().Placement(5, 5)->posZ, 1);
    EXPECT_NE(session->hub()->GetWorldObject(5, 5), nullptr);
    // The new dot asks for its level; the picker is closed before drawing on.
    ASSERT_TRUE(e.levelPicker && e.levelPicker->activeSelf());
    e.picker->Close(true);
    session->RunFrames(6);
    e.SetItem(kEnemy);  // needs its layer empty, never the start cell
    session->Tap({9, 5});
    session->Tap({12, 9});
    session->Tap({7, 7});
    EXPECT_EQ(map().Placement(9, 5), nullptr);
    EXPECT_EQ(map().Placement(12, 9), nullptr);
    EXPECT_NE(map().Placement(7, 7), nullptr);
    // Decorations may stand on the start cell and beside objects; one per layer. A quick
    // drag off the start cell carries the start marker instead of drawing on.
    e.SetItem(kTree);
    session->Drag({{12, 9}, {12, 8}});
    EXPECT_EQ(G(12, 9, 1), kTree);
    EXPECT_EQ(G(12, 8, 1), -1);
    EXPECT_EQ(map().startY, 8);
    session->Tap({9, 5});
    EXPECT_EQ(G(9, 5, 1), kFlowers);
}

TEST_F(WorldToolTest, EraserTakesTheTopmostThingFirst) {
    WorldEditor& e = OpenIsland();
    map().toppers[5][5][0] = kFence;
    map().placements[5][5] = std::make_unique<WorldPlacement>(kGate, 1);
    G(7, 5, 1) = kStone;
    Redraw();
    e.SetToolErase();
    session->Tap({5, 5});
    EXPECT_EQ(Topper(5, 5, 0), -1);
    EXPECT_NE(map().Placement(5, 5), nullptr);
    session->Tap({5, 5});
    EXPECT_EQ(map().Placement(5, 5), nullptr);
    session->RunFrames(1);
    EXPECT_EQ(session->hub()->GetWorldObject(5, 5), nullptr);
    session->Tap({5, 5});
    EXPECT_EQ(G(5, 5, 0), -1);

    // Ground under ground stays; the top one goes first, and a drag keeps the layer.
    session->Tap({7, 5});
    EXPECT_EQ(G(7, 5, 1), -1);
    EXPECT_EQ(G(7, 5, 0), kGrass);
    G(3, 3, 1) = kStone;
    G(4, 3, 1) = kStone;
    Redraw();
    session->Drag({{3, 3}, {4, 3}, {4, 4}}, 1);
    EXPECT_EQ(G(3, 3, 1), -1);
    EXPECT_EQ(G(4, 3, 1), -1);
    EXPECT_EQ(G(4, 4, 0), kGrass);  // the drag stays on layer 1
    EXPECT_EQ(G(3, 3, 0), kGrass);
    std::vector<int> sounds = session->TakeSounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 19), sounds.end());
}

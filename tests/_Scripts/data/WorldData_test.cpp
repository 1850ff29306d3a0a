/*
 * Tests the world map, a 32 by 32 grid whose cells hold five ground layers, four topper slots, a
 * link mask and an optional placed object. Link masks use up 8, down 4, left 2 and right 1;
 * ladders in the topper slots are merged in when ConnectionsFull reads a cell and never stored.
 * Ground and Path look up item kinds in the installed catalogue, and the level counts depend on a
 * separate WorldProgress. Reads outside the grid answer -1 or false, and clears there change
 * nothing.
 */
#include "_Scripts/data/WorldData.h"

#include <gtest/gtest.h>

#include <utility>

#include "_Scripts/data/WorldProgress.h"
#include "tests/_Scripts/data/WorldTestItems.h"

namespace {

using namespace worldtest;

class WorldDataTest : public WorldItemsTest {};

TEST_F(WorldDataTest, NewMapHasTheDefaults) {
    const WorldData map;
    EXPECT_FALSE(map.worldName);
    EXPECT_EQ(map.startX, 1);
    EXPECT_EQ(map.startY, 1);
    EXPECT_EQ(map.fluidType, 1);
    EXPECT_TRUE(map.isUsed);
    EXPECT_EQ(map.music, 0);
    // ASSERT stops at the first wrong cell, where EXPECT could report a broken default for all
    // 1024.
    for (int x = 0; x < WorldData::kSize; ++x) {
        for (int y = 0; y < WorldData::kSize; ++y) {
            for (int v : map.ground[x][y])
                ASSERT_EQ(v, -1);
            ASSERT_EQ(map.Toppers(x, y), (std::array<int, 4>{-1, -1, -1, -1}));
            ASSERT_EQ(map.Connections(x, y), 0);
            ASSERT_EQ(map.Placement(x, y), nullptr);
        }
    }
}

TEST_F(WorldDataTest, GroundAndPathAnswerOnlyTheirLayersAndKinds) {
    WorldData map;
    map.ground[5][5] = {kGrass, kGrass, kDirt, -1, -1};
    map.ground[6][6] = {kGrass, kStone, kGrass, kGrass, kDirt};
    map.ground[7][7] = {kGrass, kDirt, kFlower, kDirt, -1};
    map.ground[8][8] = {kDirt, 999, -7, kGrass, kGrass}; // a path in layer 0, unknown numbers, ground in 4

    struct Case {
        int x, y, z, ground, path;
    };
    // Columns are x, y, layer, then the expected Ground and Path answers. At (5,5) layer 2 holds
    // dirt, so Path returns it and Ground gives -1; the last four rows leave the grid or the layer
    // range.
    const Case cases[] = {
        {5, 5, 0, kGrass, -1}, {5, 5, 1, kGrass, -1}, {5, 5, 2, -1, kDirt}, {5, 5, 3, -1, -1},
        {6, 6, 1, kStone, -1}, {6, 6, 3, kGrass, -1}, {6, 6, 4, -1, kDirt}, // Ground never reports layer 4
        {7, 7, 2, -1, -1},                                                  // a decoration is neither
        {8, 8, 0, -1, -1},                                                  // Path never reports layer 0
        {8, 8, 1, -1, -1},     {8, 8, 2, -1, -1},     {8, 8, 4, -1, -1},    {-1, 5, 0, -1, -1},
        {5, 32, 2, -1, -1},    {5, 5, -1, -1, -1},    {5, 5, 5, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " z" << c.z);
        EXPECT_EQ(map.Ground(c.x, c.y, c.z), c.ground);
        EXPECT_EQ(map.Path(c.x, c.y, c.z), c.path);
    }
    // Layer 4 is empty here, so the search going down stops at the dirt in layer 3. At (8,8) the
    // only dirt lies in layer 0, which the search leaves out.
    EXPECT_EQ(map.Path(7, 7), kDirt); // topmost of layers 4 to 1
    EXPECT_EQ(map.Path(8, 8), -1);
    EXPECT_EQ(map.Path(40, 0), -1);

    // Without a catalogue nothing has a kind.
    auto* const loader = std::exchange(WorldItem::catalogueLoader, nullptr);
    // The loader is taken out first, since a lookup that finds no catalogue could otherwise load
    // one on demand.
    WorldItem::InstallCatalogue(nullptr);
    EXPECT_EQ(map.Ground(5, 5, 0), -1);
    WorldItem::catalogueLoader = loader;
}

TEST_F(WorldDataTest, LaddersAddLinks) {
    WorldData map;
    // Slot 1 is the one read for an up ladder, slot 2 for left and slot 3 for right. y grows
    // upward, so (3,4) is the cell above.
    map.toppers[3][3][1] = WorldItem::kLadderUp;
    EXPECT_EQ(map.ConnectionsFull(3, 3), 8);
    EXPECT_EQ(map.ConnectionsFull(3, 4), 4); // the cell above gets down from the same ladder
    EXPECT_EQ(map.Connections(3, 3), 0);     // stored bits unchanged
    EXPECT_TRUE(map.ConnectUp(3, 3));
    EXPECT_TRUE(map.ConnectDown(3, 4));
    EXPECT_FALSE(map.ConnectDown(3, 3));

    map.toppers[10][10][3] = WorldItem::kLadderRight; // the left neighbour's ladder lets (11,10) go left
    map.toppers[12][10][2] = WorldItem::kLadderLeft;  // the right neighbour's ladder lets (11,10) go right
    map.connections[11][10] = 8;
    // The stored 8, the 2 from the ladder at (10,10) and the 1 from the ladder at (12,10) add up
    // to 11.
    EXPECT_EQ(map.ConnectionsFull(11, 10), 8 | 2 | 1);
    EXPECT_TRUE(map.ConnectLeft(11, 10));
    EXPECT_TRUE(map.ConnectRight(11, 10));
    // The wrong item in a slot adds nothing.
    map.toppers[20][20][1] = WorldItem::kLadderLeft;
    EXPECT_EQ(map.ConnectionsFull(20, 20), 0);

    // Cells on the border: neighbours outside add nothing; outside is -1 and false.
    map.toppers[0][31][1] = WorldItem::kLadderUp;
    // The cell's own ladder still gives its up bit in the top row, though no cell lies above it.
    EXPECT_EQ(map.ConnectionsFull(0, 31), 8);
    EXPECT_EQ(map.ConnectionsFull(0, 0), 0);
    EXPECT_EQ(map.ConnectionsFull(31, 0), 0);
    EXPECT_EQ(map.ConnectionsFull(0, 32), -1);
    EXPECT_EQ(map.Connections(-1, 0), -1);
    // The range must be checked before the bit: the outside answer -1 has all bits set, so a plain
    // test against 8 would say true.
    EXPECT_FALSE(map.ConnectUp(0, 32));
}

TEST_F(WorldDataTest, ClearConnectionsClearsTheLinksPointingAtTheCell) {
    WorldData map;
    // Every link starts set, so any bit missing afterwards was removed by ClearConnections.
    for (auto& column : map.connections)
        column.fill(15);
    // This corner has no left or lower neighbour, and (31,31) below has no right or upper one, so
    // each side falls off the grid once. The cell above loses only its down bit: 15 becomes 11.
    map.ClearConnections(0, 0);
    EXPECT_EQ(map.Connections(0, 0), 0);
    EXPECT_EQ(map.Connections(0, 1), 15 & ~4);
    EXPECT_EQ(map.Connections(1, 0), 15 & ~2);
    EXPECT_EQ(map.Connections(1, 1), 15);

    map.ClearConnections(10, 10);
    EXPECT_EQ(map.Connections(10, 11), 15 & ~4);
    EXPECT_EQ(map.Connections(10, 9), 15 & ~8);
    EXPECT_EQ(map.Connections(9, 10), 15 & ~1);
    EXPECT_EQ(map.Connections(11, 10), 15 & ~2);

    map.ClearConnections(31, 31);
    EXPECT_EQ(map.Connections(31, 30), 15 & ~8);
    EXPECT_EQ(map.Connections(30, 31), 15 & ~1);

    // The copy serves as a snapshot to show that calls outside the grid leave the links alone.
    const WorldData before = map;
    map.ClearConnections(32, 0);
    map.ClearToppers(-1, 3);
    EXPECT_EQ(map.connections, before.connections);
}

TEST_F(WorldDataTest, TopperSlotsOfACell) {
    WorldData map;
    map.toppers[4][4] = {1, 2, 3, 4};
    EXPECT_EQ(map.Toppers(4, 4), (std::array<int, 4>{1, 2, 3, 4}));
    // An outside cell reads the same as an empty one, so callers can't tell them apart by this
    // answer.
    EXPECT_EQ(map.Toppers(32, 4), (std::array<int, 4>{-1, -1, -1, -1}));
    map.ClearToppers(4, 4);
    EXPECT_EQ(map.Toppers(4, 4), (std::array<int, 4>{-1, -1, -1, -1}));
}

TEST_F(WorldDataTest, EmptyMeansNoLayerNoTopperAndNothingButTheStart) {
    WorldData map;
    EXPECT_TRUE(map.CheckIfEmpty());
    // An object at (startX, startY), here (1,1), doesn't count as content.
    map.placements[map.startX][map.startY] = std::make_unique<WorldPlacement>(kSign, 0);
    EXPECT_TRUE(map.CheckIfEmpty()); // the start object alone

    // Each copy starts from the map that still counts as empty and gets one addition, so that
    // addition alone must turn the answer.
    WorldData ground = map;
    ground.ground[20][20][0] = kGrass;
    EXPECT_FALSE(ground.CheckIfEmpty());

    WorldData topper = map;
    topper.toppers[0][0][3] = WorldItem::kLadderRight;
    EXPECT_FALSE(topper.CheckIfEmpty());

    WorldData object = map;
    // The cell right next to the start, to show that only the exact start cell is exempt.
    object.placements[2][1] = std::make_unique<WorldPlacement>(kSign, 0);
    EXPECT_FALSE(object.CheckIfEmpty());
}

TEST_F(WorldDataTest, CopyOwnsItsObjects) {
    WorldData map;
    map.worldName = "Isle";
    map.ground[1][2][3] = kGrass;
    map.toppers[2][2][1] = WorldItem::kLadderUp;
    map.connections[3][3] = 5;
    map.startX = 7;
    map.fluidType = kGhostFluid;
    map.isUsed = false;
    map.music = 4;
    auto dot = std::make_unique<WorldPlacement>(WorldItem::kLevelDot, 2);
    dot->levelNumber = 12;
    dot->otherX = 3;
    dot->texts = std::vector<Json::Text>{"Level", std::nullopt};
    map.placements[9][9] = std::move(dot);

    WorldData copy = map;
    // Equal content but different pointers: placements are held by unique_ptr, so copying a map
    // has to clone each object.
    EXPECT_TRUE(Json::Equal(copy, map));
    ASSERT_NE(copy.Placement(9, 9), map.Placement(9, 9));

    // Changes the text list inside the cloned object, because a copy that shared it would show
    // them in the original.
    copy.Placement(9, 9)->texts->at(0) = "Changed";
    copy.Placement(9, 9)->texts->push_back("more");
    copy.ground[1][2][3] = -1;
    EXPECT_EQ(map.Placement(9, 9)->texts->size(), 2u);
    EXPECT_EQ(map.Placement(9, 9)->texts->at(0), "Level");
    EXPECT_FALSE(map.Placement(9, 9)->texts->at(1));
    EXPECT_EQ(map.ground[1][2][3], kGrass);
}

TEST_F(WorldDataTest, LevelAndCastleCountsFollowTheClearedLists) {
    WorldData map;
    auto put = [&](int x, int y, int type, int level) {
        map.placements[x][y] = std::make_unique<WorldPlacement>(type, 1);
        map.placements[x][y]->levelNumber = level;
    };
    put(1, 1, WorldItem::kLevelDot, 0);
    put(2, 1, WorldItem::kLevelDot, 5);
    put(3, 1, WorldItem::kLevelDot, -1); // no level: never counts
    put(4, 1, 19, 6);
    put(5, 1, 25, 7);
    put(6, 1, 26, 8);    // past the castles: not a level dot
    put(7, 1, kSign, 9); // not a level dot

    WorldProgress progress;
    // Counts what is still uncleared: the dots at (1,1) and (2,1) and the castles of types 19 and
    // 25. Level number 0 is a real level; only the -1 dot drops out.
    EXPECT_EQ(map.GetLevelCount(2, progress), 4);
    EXPECT_EQ(map.GetCastleCount(2, progress), 2);

    progress.ClearNormal(2, 1, 1);
    progress.ClearSecret(2, 4, 1);
    progress.ClearNormal(3, 5, 1); // another map's key
    // Map 2 has lost (1,1) by its normal exit and the castle at (4,1) by its secret one, so either
    // kind of clear is enough. Asked as map 3, the same grid misses only (5,1) and gives 3.
    EXPECT_EQ(map.GetLevelCount(2, progress), 2);
    EXPECT_EQ(map.GetCastleCount(2, progress), 1);
    EXPECT_EQ(map.GetLevelCount(3, progress), 3);

    // CheckIfCastle goes by the object's type alone, so the castle at (4,1) still counts after
    // being cleared. Empty and outside cells give false.
    EXPECT_TRUE(map.CheckIfCastle(4, 1));
    EXPECT_TRUE(map.CheckIfCastle(5, 1));
    EXPECT_FALSE(map.CheckIfCastle(1, 1));
    EXPECT_FALSE(map.CheckIfCastle(6, 1));
    EXPECT_FALSE(map.CheckIfCastle(0, 0));
    EXPECT_FALSE(map.CheckIfCastle(32, 1));
}

} // namespace

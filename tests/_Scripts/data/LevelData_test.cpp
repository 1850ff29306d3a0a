/*
 * Checks the level grid: reading cells and placements at and beyond its edges, copying a whole
 * area, copying the status records, and printing a cell. Coordinates run from 0 to 249, and a
 * block query outside them answers -1 instead of failing. A copy must share no placement with its
 * source, and it also repairs status values that are out of range. Printing and item lookup depend
 * on the global catalogue in GameVar::items, which that test swaps and restores.
 */
#include "_Scripts/data/LevelData.h"

#include "_Scripts/data/GameVar.h"

#include <gtest/gtest.h>

TEST(LevelData, QueriesOffTheGridAnswerNone) {
    LevelData area;
    area.FillEmptyMarks();
    area.Cell(249, 249)[0] = 12;
    auto p = std::make_unique<Placement>();
    p->type = 40;
    // The placement is handed to itself as its content, so SetInner has to cope with an argument
    // that is the object being changed. The type is set first because 40 is read back through
    // Inner below.
    p->SetInner(p.get());
    area.SetPlacement(249, 249, std::move(p));

    const struct {
        int x, y, layer, expected;
    } blocks[] = {
        {-1, 0, 0, -1}, {250, 10, 3, -1}, {10, 250, 0, -1}, {0, -1, 8, -1}, {249, 249, 0, 12},
        {249, 249, 1, 0}, {0, 0, 3, -1},  {0, 0, 4, 0},     {5, 5, 12, -1}, {5, 5, -1, -1},
    };
    for (const auto& b : blocks) EXPECT_EQ(area.Block(b.x, b.y, b.layer), b.expected) << b.x << "," << b.y;

    ASSERT_TRUE(area.Placement(249, 249));
    EXPECT_EQ(area.Placement(249, 249)->type, 40);
    EXPECT_EQ(area.Inner(249, 249)->type, 40);
    EXPECT_FALSE(area.Placement(250, 249));
    EXPECT_FALSE(area.Inner(-1, 0));
    // This cell is on the grid but holds no placement, so it has no inner one either.
    EXPECT_FALSE(area.Inner(0, 0));
    area.SetPlacement(-1, 300, std::make_unique<Placement>());  // ignored
}

TEST(LevelData, CopyOwnsItsObjectsAndFixesItsStatuses) {
    LevelData src;
    src.Cell(3, 4)[5] = 7;
    auto p = std::make_unique<Placement>();
    p->type = 9;
    p->linked = true;
    p->optionData = {1};
    src.SetPlacement(3, 4, std::move(p));
    src.platforms.Add("1,1,5,1", Placement());
    src.platforms.Add("2,2,2,8", Placement());
    src.platforms.Add("0,0,1,1", Placement());
    src.platforms.Remove("1,1,5,1");
    src.platforms.Add("4,4,6,4", Placement());  // takes the freed first slot
    src.waterLevel = 12.5f;
    src.startPos = {3, 3};
    src.defaultStatus = EnvironmentStatus();
    src.defaultStatus->music = -5;
    src.defaultStatus->weather = -3;
    src.defaultStatus->gravity = 0;

    LevelData copy(src);
    EXPECT_EQ(copy.blocks, src.blocks);
    ASSERT_TRUE(copy.Placement(3, 4));
    EXPECT_NE(copy.Placement(3, 4), src.Placement(3, 4));
    // The link flag is not carried into the copy, although the source placement had it set.
    EXPECT_FALSE(copy.Placement(3, 4)->linked);
    copy.Placement(3, 4)->optionData[0] = 2;
    EXPECT_EQ(src.Placement(3, 4)->optionData[0], 1);

    std::vector<std::string> keys;
    for (const auto& [k, v] : copy.platforms) keys.push_back(k);
    // Iteration follows slots, not the order of adding: the fourth key sits where the removed
    // first one was, and the copy keeps that order.
    EXPECT_EQ(keys, (std::vector<std::string>{"4,4,6,4", "2,2,2,8", "0,0,1,1"}));
    EXPECT_EQ(copy.waterLevel, 12.5f);
    EXPECT_EQ(copy.startPos, (kvx::Vector2Int{3, 3}));
    // Values too low are replaced by defaults: music -5 becomes -2, weather -3 becomes -1 and
    // gravity 0 becomes 1.
    EXPECT_EQ(copy.defaultStatus->music, -2);
    EXPECT_EQ(copy.defaultStatus->weather, -1);
    EXPECT_EQ(copy.defaultStatus->gravity, 1);
    ASSERT_TRUE(copy.playerStatus);  // missing status: defaults
    EXPECT_EQ(copy.playerStatus->maxHealth, 3);
    EXPECT_EQ(copy.playerStatus->wheelUpgrade, -1);
}

TEST(LevelData, StatusCopies) {
    EnvironmentStatus env;
    env.gravity = 0.5f;
    env.music = 14;
    EXPECT_EQ(EnvironmentStatus::CopyOf(&env).gravity, 0.5f);
    EXPECT_EQ(EnvironmentStatus::CopyOf(&env).music, 14);
    env.gravity = -1;
    EXPECT_EQ(EnvironmentStatus::CopyOf(&env).gravity, 1);
    EXPECT_EQ(EnvironmentStatus::CopyOf(nullptr).music, -2);

    PlayerStatus player;
    player.storedHands = {1, 2};
    PlayerStatus copy = PlayerStatus::CopyOf(&player);
    copy.storedHands.push_back(3);
    EXPECT_EQ(player.storedHands.size(), 2u);
    EXPECT_TRUE(PlayerStatus::CopyOf(nullptr).storedHands.empty());
}

TEST(LevelData, PrintNamesTheItemsOfACell) {
    // The catalogue is global, so it is copied here and put back at the end for the tests that
    // follow.
    const auto saved = GameVar::items;
    GameVar::items.assign(3, Item());
    GameVar::items[1].type = "Ground";
    GameVar::items[2].type = "Coin";
    LevelData area;
    area.FillEmptyMarks();
    area.Cell(4, 4)[0] = 1;
    area.Cell(4, 4)[3] = 777;  // unknown to the catalogue
    auto p = std::make_unique<Placement>();
    p->type = 2;
    area.SetPlacement(4, 4, std::move(p));
    // FRONT is read from layer 0, BACK from layer 3 and PLACE from the placement's type. Both -1
    // and a number without an item print as blank.
    EXPECT_EQ(area.Print(4, 4), "FRONT: Ground\nBACK: blank\nPLACE: Coin");
    EXPECT_EQ(area.Print(5, 5), "FRONT: blank\nBACK: blank\nPLACE: blank");
    EXPECT_EQ(area.Placement(4, 4)->GetItem(), &GameVar::items[2]);
    area.Placement(4, 4)->type = 3;
    // The catalogue has entries 0 to 2, so 3 is the first number past its end. The item is looked
    // up at each call, which is why changing the type is enough.
    EXPECT_EQ(area.Placement(4, 4)->GetItem(), nullptr);
    GameVar::items = saved;
}

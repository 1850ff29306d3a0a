// The rat: digging through ground, turning at metal, eating cheese.
#include <gtest/gtest.h>

#include <cmath>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/ERat.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;

constexpr int kRat = 68;

// One lane: `row` is the air row above a two-row floor, with two empty rows over it.
std::string Lane(const std::string& row) {
    const std::string air = "#" + std::string(row.size(), '.') + "#\n";
    const std::string floor(row.size() + 2, '#');
    return "key C 0 313\nmap 0 0\n" + air + air + air + "#" + row + "#\n" + floor + "\n" + floor + "\nend\n";
}

ERat* MakeRat(PlayRenderer& pr, int x) {
    PlayObject* po = pr.GenerateObject(kRat, x, 2, 0);
    return po ? po->GetComponent<ERat>() : nullptr;
}

// Into a ground wall it burrows, hidden, at 2 units a second with a puff every .3 s, and
// comes out .3 past the far side.
TEST_F(EnemyTest, ARatDigsThroughAGroundWall) {
    ASSERT_TRUE(OpenWithEnemies(Lane(".......####..............")));
    Handle<ERat> rat = MakeRat(pr(), 3);
    ASSERT_TRUE(rat);
    play->RunFrames(2);
    rat->direction = 1;  // its start faced the hero, on the left
    float enteredX = 0, leftX = 0, enteredAt = 0, leftAt = 0;
    int puffs = 0;
    bool alwaysHidden = true;
    float lastEffect = 0;
    bool wasDigging = false;
    play->RunSeconds(6, [&] {
        if (!rat) return;
        const float x = At(*rat).x, now = Time::fixedTime();
        if (rat->digging && !wasDigging) enteredX = x, enteredAt = now;
        if (!rat->digging && wasDigging && leftX == 0) leftX = x, leftAt = now;
        if (rat->digging && leftX == 0) {
            if (rat->effectTime > lastEffect) ++puffs;
            alwaysHidden = alwaysHidden && !rat->sr->enabled() && !rat->colliders[0]->enabled();
        }
        lastEffect = rat->effectTime;
        wasDigging = rat->digging;
    });
    ASSERT_TRUE(rat);
    const float wallLeft = Cell(8, 2).x - 0.5f, wallRight = Cell(11, 2).x + 0.5f;
    EXPECT_NEAR(enteredX, wallLeft + 0.1f, 0.3f) << "burrowed at the wall's face";
    EXPECT_GT(leftX, wallRight + 0.3f) << "came out beyond the wall";
    EXPECT_LT(leftX, wallRight + 1.0f);
    // Entering moves it .5 and leaving .3; in between it travels at 2 units a second.
    const float dug = leftAt - enteredAt;
    EXPECT_NEAR((leftX - enteredX - 0.3f) / dug, 2, 0.1f);
    EXPECT_NEAR(static_cast<float>(puffs), std::ceil(dug / 0.3f), 1.0f) << "a puff every .3 s";
    EXPECT_TRUE(alwaysHidden);
    EXPECT_TRUE(rat->sr->enabled());
    EXPECT_TRUE(rat->colliders[0]->enabled());
    EXPECT_EQ(rat->rb->bodyType(), RigidBodyType::Dynamic);
}

// Metal turns it back, walking or digging; cheese is eaten, the tile and the block gone, and
// turns a walking rat but not a digging one.
TEST_F(EnemyTest, ARatTurnsAtMetalAndEatsCheese) {
    struct Case {
        const char* lane;
        int cheeseCell;  // -1: none
        bool digs;       // it goes into the ground
        bool turned;     // it ends up heading left
    } cases[] = {
        {"........M..............", -1, false, true},
        {"........C..............", 9, false, true},
        {"........##M##..........", -1, true, true},
        {"........##C##..........", 11, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lane);
        ASSERT_TRUE(OpenWithEnemies(Lane(c.lane)));
        Handle<ERat> rat = MakeRat(pr(), 4);
        ASSERT_TRUE(rat);
        play->RunFrames(2);
        rat->direction = 1;
        bool dug = false;
        play->RunSeconds(3.5f, [&] { dug = dug || (rat && rat->digging); });
        ASSERT_TRUE(rat);
        EXPECT_EQ(dug, c.digs);
        EXPECT_EQ(rat->direction, c.turned ? -1 : 1);
        if (c.cheeseCell >= 0) {
            EXPECT_EQ(pm().levelData->Block(c.cheeseCell, 2, 0), -1);
            EXPECT_FALSE(pm().groundMap->PeekTile(c.cheeseCell, 2));
        }
    }
}

} // namespace

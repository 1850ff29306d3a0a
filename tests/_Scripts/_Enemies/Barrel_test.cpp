// The barrel creature: its hiding spell's fish, and its jumps and drops.
#include <gtest/gtest.h>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/EBarrel.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/core/Random.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;

constexpr int kBarrel = 172;

// A platform of cells 5..8 at row 6 over open space; the floor is three rows deep.
constexpr const char* kStage =
    "map 0 0\n"
    "#..................#\n"
    "#..................#\n"
    "#..................#\n"
    "#..................#\n"
    "#....####..........#\n"
    "#..................#\n"
    "#..................#\n"
    "#.@................#\n"
    "####################\n"
    "####################\n"
    "####################\n"
    "end\n";

EBarrel* MakeBarrel(PlayRenderer& pr, int x, int y) {
    PlayObject* po = pr.GenerateObject(kBarrel, x, y, 0);
    return po ? po->GetComponent<EBarrel>() : nullptr;
}

int LiveFish(const EBarrel& b) {
    int n = 0;
    for (const auto& h : b.objects) n += h && !h->destroyed();
    return n;
}

// The first fish of a hiding spell flies in the step the spell starts, then one every .75 s,
// towards the hero's side.
TEST_F(EnemyTest, AHidingBarrelThrowsItsFirstFishAtOnceThenEveryThreeQuarterSeconds) {
    Random::InitState(11);
    ASSERT_TRUE(OpenWithEnemies(kStage, false));
    Handle<EBarrel> b = MakeBarrel(pr(), 12, 3);
    ASSERT_TRUE(b);
    std::vector<float> throws;
    float hidAt = -1, lastShoot = 0;
    bool wasHiding = false;
    play->RunSeconds(4, [&] {
        if (!b) return;
        const float now = Time::fixedTime();
        if (b->hiding && !wasHiding && hidAt < 0) hidAt = now;
        if (b->shootTime > lastShoot && hidAt >= 0) throws.push_back(now);
        lastShoot = b->shootTime;
        wasHiding = b->hiding;
    });
    ASSERT_GE(hidAt, 0) << "it hid within its first walk";
    ASSERT_GE(throws.size(), 2u);
    EXPECT_NEAR(throws[0], hidAt, 0.021f);
    EXPECT_NEAR(throws[1] - throws[0], 0.75f, 0.03f);
    ASSERT_GE(LiveFish(*b), 1);
    // The hero stands to the left: the fish flew left and up.
    const RigidBody* fish = b->objects.front()->GetComponent<RigidBody>();
    ASSERT_TRUE(fish);
    EXPECT_TRUE(b->objects.front()->transform().position().x < At(*b).x || fish->velocity().x < 0);
}

// Coming out of hiding: drops when two jumps came before and there is room 2 below; jumps
// when there is none; never either while a balloon carries it. Rising, its body passes
// through everything until it falls again.
TEST_F(EnemyTest, ABarrelJumpsOrDropsByTheRoomBelowAndNeverOnABalloon) {
    struct Case {
        int x, y, jumpCount;
        bool balloon;
        bool drops, jumps;
    } cases[] = {
        {6, 7, 2, false, true, false},
        {14, 3, 2, false, false, true},
        {6, 7, 2, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x * 100 + c.balloon);
        Random::InitState(3);
        ASSERT_TRUE(OpenWithEnemies(kStage));
        Handle<EBarrel> b = MakeBarrel(pr(), c.x, c.y);
        ASSERT_TRUE(b);
        play->RunSeconds(0.3f);
        b->flipTime = 100;  // no spell ends by itself here
        b->jumpCount = c.jumpCount;
        if (c.balloon) b->po->balloon = hero();
        const float startY = At(*b).y;
        b->Jump();
        EXPECT_EQ(b->dropping, c.drops);
        EXPECT_EQ(b->jumping, c.jumps);
        if (c.drops) {
            EXPECT_EQ(b->jumpCount, 0);
            play->RunSeconds(1.5f);
            EXPECT_LT(At(*b).y, startY - 2) << "fell through its platform";
            EXPECT_FALSE(b->dropping);
            EXPECT_TRUE(b->cols[0]->enabled());
        }
        if (c.jumps) {
            EXPECT_EQ(b->jumpCount, 3);
            bool offWhileRising = true;
            float highest = startY;
            play->RunSeconds(2, [&] {
                if (b->jumping && b->rb->velocity().y > 0.5f) offWhileRising = offWhileRising && !b->cols[0]->enabled();
                highest = std::max(highest, At(*b).y);
            });
            EXPECT_TRUE(offWhileRising);
            EXPECT_GT(highest, startY + 3);
            EXPECT_FALSE(b->jumping) << "landed";
            EXPECT_TRUE(b->cols[0]->enabled());
        }
        if (!c.drops && !c.jumps) {
            play->RunSeconds(0.5f);
            EXPECT_NEAR(At(*b).y, startY, 0.3f);
        }
        if (c.balloon) b->po->balloon = nullptr;
    }
}

} // namespace

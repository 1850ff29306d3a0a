// The generic boss: its move draws, the walking-only and carried limits, freezing, the
// conveyor and turn countdowns of its own frame handler, the spike ball and the jump
// destination rules.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/Boss.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/core/Random.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;
using M = Boss::BossPhase;

constexpr int kSpikeKing = 188;  // Idle, Walking, Attacking
constexpr int kRockGolem = 189;  // Idle, Walking, JumpingUp, JumpingDown

// A screen-wide room with a floor, two ledges higher up and the hero on the left.
constexpr const char* kArena =
    "map 0 0\n"
    "#......................#\n"
    "#......................#\n"
    "#......................#\n"
    "#......................#\n"
    "#......................#\n"
    "#......................#\n"
    "#....#####....#####....#\n"
    "#......................#\n"
    "#......................#\n"
    "#......................#\n"
    "#.@....................#\n"
    "########################\n"
    "########################\n"
    "########################\n"
    "end\n";

// The same room with nothing to land on but the floor the boss stands on.
constexpr const char* kFlatArena =
    "map 0 0\n"
    "#......................#\n"
    "#......................#\n"
    "#......................#\n"
    "#......................#\n"
    "#......................#\n"
    "#......................#\n"
    "#......................#\n"
    "#......................#\n"
    "#......................#\n"
    "#......................#\n"
    "#.@....................#\n"
    "########################\n"
    "########################\n"
    "########################\n"
    "end\n";

class BossTest : public EnemyTest {
protected:
    // The real boss items: opened without the test boss hook.
    Boss* Open(const char* fixture, int item, int x = 14) {
        if (!OpenArena(fixture)) return nullptr;
        PlayObject* p = pr().GenerateObject(item, x, 3, 0);
        Boss* b = p ? p->GetComponent<Boss>() : nullptr;
        if (b) play->RunFrames(2);
        return b;
    }
};

// Each draw keeps only the offered moves the boss has and may use; durations are [.5, 5]
// s, cut to 1 s for standing; with nothing allowed the move goes on unchanged.
TEST_F(BossTest, MoveDrawsKeepToTheAllowedMoves) {
    Handle<Boss> boss = Open(kFlatArena, kRockGolem);
    ASSERT_TRUE(boss);
    struct Case {
        std::vector<M> moves;
        bool carried;
        std::initializer_list<M> offered;
        std::set<M> expected;  // empty: nothing allowed
    } cases[] = {
        {{M::Idle, M::Walking, M::Attacking, M::JumpingUp, M::JumpingDown}, false,
         {M::Walking, M::Attacking, M::JumpingUp, M::JumpingDown}, {M::Walking, M::Attacking, M::JumpingUp, M::JumpingDown}},
        {{M::Idle, M::Walking, M::Attacking, M::JumpingUp, M::JumpingDown}, true,
         {M::Walking, M::Attacking, M::JumpingUp, M::JumpingDown}, {M::Walking}},
        {{M::Walking}, false, {M::Idle, M::Attacking, M::JumpingUp, M::JumpingDown}, {}},
        {{M::Walking}, false, {M::Walking, M::Attacking, M::JumpingUp, M::JumpingDown}, {M::Walking}},
        {{M::Idle, M::JumpingUp}, false, {M::Idle, M::Walking}, {M::Idle}},
    };
    Random::InitState(5);
    for (const Case& c : cases) {
        boss->moves = c.moves;
        std::map<M, int> seen;
        for (int i = 0; i < 400; ++i) {
            boss->phase = M::JumpingDown;
            boss->phaseTime = -7;
            boss->limitMoves = c.carried;
            boss->RandomizeMove(c.offered);
            if (c.expected.empty()) {
                EXPECT_EQ(boss->phase, M::JumpingDown);
                EXPECT_EQ(boss->phaseTime, -7);
                continue;
            }
            ++seen[boss->phase];
            EXPECT_GE(boss->phaseTime, 0.5f);
            EXPECT_LE(boss->phaseTime, boss->phase == M::Idle ? 1.0f : 5.0f);
        }
        std::set<M> kinds;
        for (const auto& [m, n] : seen) {
            kinds.insert(m);
            EXPECT_NEAR(n, 400.0 / static_cast<double>(c.expected.size()), 60) << static_cast<int>(m);
        }
        EXPECT_EQ(kinds, c.expected);
    }
}

// Standing 2 s first, then a boss that can only walk keeps walking: nothing else is ever
// allowed after it, so the choice fails and is tried again each frame. A boss on a pin
// never attacks or jumps.
TEST_F(BossTest, WalkingOnlyAndCarriedBossesKeepToTheirLimits) {
    Random::InitState(8);
    Handle<Boss> walker = Open(kArena, kRockGolem);
    ASSERT_TRUE(walker);
    walker->moves = {M::Walking};
    EXPECT_EQ(walker->phase, M::Idle);
    play->RunSeconds(1.8f);
    EXPECT_EQ(walker->phase, M::Idle) << "the first move lasts 2 s";
    int idleFrames = 0;
    play->RunSeconds(20, [&] {
        if (walker) idleFrames += walker->phase == M::Idle;
    });
    ASSERT_TRUE(walker);
    EXPECT_LE(idleFrames, 15) << "only the end of the first stand";
    EXPECT_EQ(walker->phase, M::Walking);
    EXPECT_LT(walker->phaseTime, 0);

    Random::InitState(9);
    Handle<Boss> pinned = Open(kArena, kRockGolem);
    ASSERT_TRUE(pinned);
    pinned->moves = {M::Idle, M::Walking, M::Attacking, M::JumpingUp, M::JumpingDown};
    pinned->po->pin = pinned->sr.get();  // anything on the pin slot holds it
    bool bold = false;
    play->RunSeconds(20, [&] {
        if (pinned) bold = bold || pinned->phase == M::Attacking || pinned->phase == M::JumpingUp || pinned->spiking;
    });
    ASSERT_TRUE(pinned);
    pinned->po->pin = nullptr;
    EXPECT_FALSE(bold);
    EXPECT_TRUE(pinned->limitMoves || !bold);
}

// Its own frame handler counts down the conveyor and caution-block turn timers; a freeze
// lasts 2 s and thaws into a dynamic body that moves again.
TEST_F(BossTest, CountdownsRunAndAFreezeThawsAfterTwoSeconds) {
    Random::InitState(2);
    Handle<Boss> boss = Open(kArena, kRockGolem);
    ASSERT_TRUE(boss);
    boss->onConvey = 10;
    boss->flipTime2 = 0.1f;
    play->RunFrames(12);
    EXPECT_EQ(boss->onConvey, 0);
    EXPECT_LT(boss->flipTime2, 0);

    boss->Freeze();
    ASSERT_TRUE(boss->frozen);
    const M held = boss->phase;
    const float time = boss->phaseTime;
    play->RunSeconds(1.9f);
    EXPECT_TRUE(boss->frozen);
    EXPECT_EQ(boss->phase, held);
    EXPECT_EQ(boss->phaseTime, time) << "no move runs while frozen";
    play->RunSeconds(0.2f);
    EXPECT_FALSE(boss->frozen);
    EXPECT_EQ(boss->remainingFreeze, 2);
    EXPECT_EQ(boss->rb->bodyType(), RigidBodyType::Dynamic);
    play->RunFrames(2);
    EXPECT_LT(boss->phaseTime, time) << "its move goes on";
}

// Attacking puts the boss small inside a rolling spike ball; it comes out at its own size;
// a ball that leaves play takes the boss with it.
TEST_F(BossTest, TheSpikeBallCarriesTheBossAndTakesItAlong) {
    Random::InitState(4);
    Handle<Boss> boss = Open(kArena, kSpikeKing);
    ASSERT_TRUE(boss);
    boss->RandomizeMove({M::Attacking});
    ASSERT_EQ(boss->phase, M::Attacking);
    Handle<GameObject> ball = boss->currentSpike;
    ASSERT_TRUE(ball);
    EXPECT_TRUE(boss->spiking);
    EXPECT_NEAR(boss->transform().localScale().x, 0.25f, 1e-5f);
    play->RunSeconds(0.5f);
    ASSERT_TRUE(ball);
    const Vector3 b = ball->transform().position(), at = boss->transform().position();
    EXPECT_NEAR(at.x, b.x, 1e-3f);
    EXPECT_NEAR(at.y, b.y + 0.25f, 1e-3f);
    boss->phaseTime = 0.01f;
    play->RunFrames(2);
    EXPECT_FALSE(boss->spiking);
    EXPECT_FALSE(ball) << "the ball is gone when the boss comes out";
    EXPECT_NEAR(boss->transform().localScale().x, 1, 1e-5f);
    EXPECT_EQ(boss->phase, M::Idle);
    EXPECT_EQ(boss->rb->bodyType(), RigidBodyType::Dynamic);

    boss->RandomizeMove({M::Attacking});
    ASSERT_TRUE(boss->currentSpike);
    Destroy(boss->currentSpike.get());
    play->RunFrames(3);
    EXPECT_FALSE(boss) << "gone with its ball";
}

// Jump destinations are empty cells with ground beneath, on screen and never within two
// rows of the boss's own; with none to find the jump ends on its own cell and it chooses
// again.
TEST_F(BossTest, JumpDestinationsFollowTheRules) {
    Random::InitState(21);
    Handle<Boss> boss = Open(kArena, kRockGolem);
    ASSERT_TRUE(boss);
    const Vector2Int own = boss->OwnCell();
    std::set<int> rows;
    for (int i = 0; i < 200; ++i) {
        const Vector2Int d = boss->ChooseJumpDestination();
        ASSERT_NE(d, own);
        EXPECT_GE(std::abs(d.y - own.y), 2);
        EXPECT_TRUE(boss->EmptyCell(d.x, d.y));
        EXPECT_TRUE(boss->SolidCell(d.x, d.y - 1));
        EXPECT_GE(d.x, static_cast<int>(game().bottomLeft.x) + 2);
        EXPECT_LT(d.x, static_cast<int>(game().topRight.x) - 2);
        rows.insert(d.y);
    }
    EXPECT_EQ(rows, std::set<int>{8}) << "only the tops of the ledges qualify";

    // A jump in progress lands on the ledge at 16 units a second at most.
    boss->phase = M::JumpingUp;
    boss->phaseTime = 3;
    boss->choseJump = false;
    int tries = 0;
    while (!boss->choseJump && tries++ < 50) {
        boss->phase = M::JumpingUp;
        play->RunFrames(1);
    }
    ASSERT_TRUE(boss->choseJump);
    EXPECT_EQ(boss->rb->bodyType(), RigidBodyType::Static);
    const Vector3 goal = pm().GetWorldPos(boss->jumpDestination);
    Vector3 last = boss->transform().position();
    float fastest = 0;
    play->RunSeconds(1.5f, [&] {
        const Vector3 p = boss->transform().position();
        fastest = std::max(fastest, Vector3::Distance(p, last));
        last = p;
    });
    EXPECT_LE(fastest, 16 * 0.02f + 1e-3f);
    EXPECT_NE(boss->phase, M::JumpingUp);
    EXPECT_EQ(boss->rb->bodyType(), RigidBodyType::Dynamic);
    EXPECT_NEAR(last.y, goal.y, 0.6f);

    Random::InitState(22);
    Handle<Boss> stuck = Open(kFlatArena, kRockGolem);
    ASSERT_TRUE(stuck);
    EXPECT_EQ(stuck->ChooseJumpDestination(), stuck->OwnCell());
}

} // namespace

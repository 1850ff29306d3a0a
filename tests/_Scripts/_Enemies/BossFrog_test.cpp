// The frog boss: its draws (never the same move twice, again at once in the air, no leap
// when pinned), the tongue against near, far and missing walls, the stomp and the hero hit
// that pull the tongue in, and the bubble it spits.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/EBossFrog.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/objects/carriers/Bubble.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/core/Random.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;
using enemytest::kBossRoom;
using P = EBossFrog::BossFrogPhase;

constexpr int kFrogBoss = 183;

// A floor thirty cells long with no wall at its right end.
constexpr const char* kShore =
    "map 0 0\n"
    "#.............................\n"
    "#.............................\n"
    "#.............................\n"
    "#.............................\n"
    "#.@...........................\n"
    "##############################\n"
    "##############################\n"
    "end\n";

class BossFrogTest : public EnemyTest {
protected:
    EBossFrog* Frog(int x, const std::string& fixture = kBossRoom) {
        if (!OpenArena(fixture)) return nullptr;
        PlayObject* p = pr().GenerateObject(kFrogBoss, x, 2, 0);
        return p ? p->GetComponent<EBossFrog>() : nullptr;
    }
    // Back on the spot where it was placed, sitting in a long rest it leaves only when a
    // test draws for it.
    void Settle(EBossFrog& frog) {
        const Vector3 placed = frog.transform().position();
        play->RunFrames(1);
        frog.phase = P::Idle;
        frog.phaseTime = 100;
        frog.transform().SetPosition(placed);
        frog.rb->SetPosition({placed.x, placed.y});
        frog.rb->SetVelocity({0, 0});
        play->RunSeconds(0.6f);
        ASSERT_TRUE(frog.grounded);
    }
    // Draws the frog's next move after `current`, from where it sits now, standing still
    // on the ground; whatever the draw before put out or set going is undone first.
    static P DrawFrom(EBossFrog& frog, P current, Vector3 at, int facing = 0) {
        frog.TongueInStart();
        if (frog.tongueMid) frog.tongueMid->transform().SetLocalScale({1, 0, 1});
        frog.transform().SetPosition(at);
        frog.rb->SetPosition({at.x, at.y});
        frog.rb->SetVelocity({0, 0});
        frog.grounded = true;
        if (facing) frog.direction = facing;
        frog.phase = current;
        frog.phaseTime = 0;
        frog.SwitchPhase();
        return frog.phase;
    }
    // Draws until the tongue goes out (or 200 draws pass).
    static void DrawTongue(EBossFrog& frog, Vector3 at, int facing) {
        for (int i = 0; i < 200 && DrawFrom(frog, P::Bubble, at, facing) != P::TongueOut; ++i) {
        }
    }
};

// The first physics step starts a drawn move; a draw never repeats the move just ended and
// picks the others evenly; in the air a leap or the tongue draws again at once; a pinned
// frog puts out its tongue where it would leap.
TEST_F(BossFrogTest, DrawsNeverRepeatAndKeepToTheGround) {
    Random::InitState(5);
    Handle<EBossFrog> frog = Frog(12);
    ASSERT_TRUE(frog);
    play->RunFrames(1);
    EXPECT_NE(frog->phase, P::Idle) << "the first step already switches";

    Settle(*frog);
    const Vector3 rest = frog->transform().position();
    struct Case {
        const char* name;
        bool airborne, pinned;
        P current;
        std::set<P> allowed;
    } cases[] = {
        {"on the ground", false, false, P::Walking, {P::Bubble, P::Jumping, P::Spawning, P::TongueOut}},
        {"in the air", true, false, P::Bubble, {P::Walking, P::Spawning}},
        {"pinned", false, true, P::Bubble, {P::Walking, P::Spawning, P::TongueOut}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<P, int> seen;
        constexpr int kDraws = 400;
        for (int i = 0; i < kDraws; ++i) {
            frog->po->pin = c.pinned ? frog->sr.get() : nullptr;
            if (c.airborne) {
                frog->phase = c.current;
                frog->phaseTime = 0;
                frog->grounded = false;
                frog->SwitchPhase();
                ++seen[frog->phase];
                continue;
            }
            ++seen[DrawFrom(*frog, c.current, rest)];
        }
        frog->po->pin = nullptr;
        for (const auto& [move, n] : seen) EXPECT_TRUE(c.allowed.count(move)) << static_cast<int>(move);
        EXPECT_EQ(seen.size(), c.allowed.size());
        if (!c.airborne && !c.pinned)
            for (const auto& [move, n] : seen) EXPECT_NEAR(n / double(kDraws), 0.25, 0.07) << static_cast<int>(move);
    }
}

// The tongue reaches for the wall ahead: with a wall closer than 2 it does not go out and
// the next step draws again; with no wall within 15 another move starts at once; otherwise
// it stretches to just short of the wall, sticks 1.5 s and comes back.
TEST_F(BossFrogTest, TheTongueReachesTheWallAhead) {
    struct Case {
        const char* name;
        std::string fixture;
        int x, direction;
        bool goesOut;
    } cases[] = {
        {"wall far ahead", kBossRoom, 12, -1, true},
        {"wall close ahead", kBossRoom, 21, 1, false},
        {"no wall within reach", kShore, 8, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Random::InitState(11);
        Handle<EBossFrog> frog = Frog(c.x, c.fixture);
        ASSERT_TRUE(frog);
        Settle(*frog);
        frog->direction = c.direction;
        const float wall = frog->CastRay();
        DrawTongue(*frog, frog->transform().position(), c.direction);
        if (!c.goesOut) {
            if (wall >= 0) {
                ASSERT_EQ(frog->phase, P::TongueOut) << "the move is taken, without time";
                EXPECT_LT(wall, 2);
                EXPECT_LE(frog->phaseTime, 0);
                EXPECT_FALSE(frog->tongueMid->activeSelf());
                play->RunFrames(1);
                EXPECT_NE(frog->phase, P::TongueOut) << "the next step draws again";
            } else {
                EXPECT_NE(frog->phase, P::TongueOut) << "nothing to reach: another move at once";
            }
            continue;
        }
        ASSERT_EQ(frog->phase, P::TongueOut);
        EXPECT_GT(wall, 2);
        EXPECT_NEAR(frog->tongueDist, wall + frog->transform().localScale().x * 1.1f - 0.2f, 0.05f);
        EXPECT_EQ(frog->damageType, "Top");
        EXPECT_TRUE(frog->weakToFire[0]->enabled()) << "the left side, facing left";
        // Out to the wall, stuck there 1.5 s, then back in: the frog is whole again.
        float stuckFor = 0, stuckFrom = 0;
        bool stuck = false, back = false;
        play->RunSeconds(4, [&] {
            if (back) return;
            if (frog->phase == P::TongueStuck) {
                if (!stuck) {
                    EXPECT_NEAR(frog->tongueMid->transform().localScale().y * frog->transform().localScale().x, frog->tongueDist, 1e-3f);
                    EXPECT_NEAR(frog->tongueEnd->transform().localPosition().x, -frog->tongueMid->transform().localScale().y, 1e-4f);
                }
                if (!stuck) stuckFrom = Time::fixedTime();
                stuck = true;
                stuckFor = Time::fixedTime() - stuckFrom;
            }
            if (stuck && frog->phase == P::Idle) {
                back = true;
                EXPECT_FALSE(frog->tongueMid->activeSelf());
                EXPECT_EQ(frog->damageType, "None");
                EXPECT_FALSE(frog->weakToFire[0]->enabled());
            }
        });
        EXPECT_TRUE(back);
        EXPECT_NEAR(stuckFor, 1.5f, 0.05f);
    }
}

// A stomp while the tongue is out or stuck pulls it in, croaking twice; a stomp while it
// comes in hurts but does not restart it. The tip hurting the hero shakes the screen,
// slaps and pulls the tongue in.
TEST_F(BossFrogTest, AStompOrAHitOnTheHeroPullsTheTongueIn) {
    struct Case {
        const char* name;
        P during;
        bool stomp;
        int croaks;
    } cases[] = {
        {"stomp while out", P::TongueOut, true, 2},
        {"stomp while stuck", P::TongueStuck, true, 2},
        {"stomp while coming in", P::TongueIn, true, 0},
        {"tip hits the hero", P::TongueOut, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Random::InitState(2);
        Handle<EBossFrog> frog = Frog(12);
        ASSERT_TRUE(frog);
        Settle(*frog);
        DrawTongue(*frog, frog->transform().position(), -1);
        ASSERT_EQ(frog->phase, P::TongueOut);
        play->RunSeconds(0.2f);
        // Forced into the phase as the tongue's own steps leave it: open to stomps (its
        // spat bubbles may have cut the tongue short meanwhile).
        frog->phase = c.during;
        frog->phaseTime = 1;
        frog->damageType = "Top";
        play->TakeSounds();
        const int health = frog->health;
        frog->damageDelay = 0;
        if (c.stomp) Touch(*frog, 90);
        else frog->PlayerDamaged();
        const std::vector<int> sounds = play->TakeSounds();
        EXPECT_EQ(CountSound(sounds, EBossFrog::kCroakSound), c.croaks);
        EXPECT_EQ(frog->phase, P::TongueIn);
        if (c.stomp) EXPECT_EQ(frog->health, health - 1);
        if (!c.stomp) {
            EXPECT_EQ(CountSound(sounds, EBossFrog::kSlapSound), 1);
            EXPECT_NEAR(game().shakeValue, 0.8f, 0.05f);
        }
        HoldHeroAway();
    }
}

// Each spat bubble leaves the mouth floating forwards and holds a coin or, one time in
// three, a heart; it is the session's object and pops like any bubble.
TEST_F(BossFrogTest, SpatBubblesFloatForwardsWithAnItem) {
    Random::InitState(9);
    Handle<EBossFrog> frog = Frog(12);
    ASSERT_TRUE(frog);
    Settle(*frog);
    std::map<int, int> items;
    constexpr int kSpits = 90;
    for (int i = 0; i < kSpits; ++i) {
        frog->direction = i % 2 ? 1 : -1;
        PlayObject* bubble = frog->SpawnBubble();
        ASSERT_NE(bubble, nullptr);
        EXPECT_TRUE(bubble->spawned);
        EXPECT_GT(bubble->moveVelocity.x * static_cast<float>(frog->direction), 0) << "forwards";
        EXPECT_NEAR(bubble->moveVelocity.y, 0, 1e-4f);
        ASSERT_NE(bubble->inner, nullptr);
        // A real bubble: it pops and lets its item out, though not at once.
        const Bubble* b = bubble->GetComponent<Bubble>();
        ASSERT_NE(b, nullptr);
        EXPECT_GT(b->popDelay, 0);
        ++items[bubble->inner->type];
        const float side = bubble->transform().position().x - frog->transform().position().x;
        EXPECT_GT(side * static_cast<float>(frog->direction), 1) << "in front of the mouth";
        if (i == 0) {
            const float x0 = bubble->transform().position().x;
            play->RunSeconds(0.5f);
            EXPECT_LT(bubble->transform().position().x, x0 - 0.5f) << "floats forwards at once";
        }
        Destroy(&bubble->gameObject());
    }
    EXPECT_EQ(items.size(), 2u);
    EXPECT_NEAR(items[EBossFrog::kCoinItem] / double(kSpits), 2 / 3.0, 0.12);
    EXPECT_EQ(items[EBossFrog::kCoinItem] + items[EBossFrog::kHeartItem], kSpits);
}

// The tongue passes through the frog's own bubbles to the wall, whether a bubble has just
// left the mouth (the ray starts inside it) or floats further ahead.
TEST_F(BossFrogTest, TheTongueReachesPastItsOwnBubbles) {
    Random::InitState(4);
    Handle<EBossFrog> frog = Frog(12);
    ASSERT_TRUE(frog);
    Settle(*frog);
    for (int facing : {-1, 1}) {
        SCOPED_TRACE(facing);
        frog->direction = facing;
        const float wall = frog->CastRay(), x0 = frog->transform().position().x;
        ASSERT_GT(wall, 2);
        PlayObject* bubble = frog->SpawnBubble();
        ASSERT_NE(bubble, nullptr);
        Physics::SyncTransforms();
        EXPECT_NEAR(frog->CastRay(), wall, 0.05f) << "just spat";
        play->RunSeconds(0.6f);
        frog->direction = facing;
        ASSERT_TRUE(bubble->GetComponent<Bubble>() && !bubble->GetComponent<Bubble>()->popped);
        const float moved = (frog->transform().position().x - x0) * static_cast<float>(facing);
        EXPECT_NEAR(frog->CastRay(), wall - moved, 0.05f) << "floating ahead";
        Destroy(&bubble->gameObject());
    }
}

// A spat bubble floats forwards at 3 units a second.
TEST_F(BossFrogTest, ASpatBubbleDriftsAtThreeUnitsASecond) {
    Random::InitState(6);
    Handle<EBossFrog> frog = Frog(12);
    ASSERT_TRUE(frog);
    Settle(*frog);
    for (int facing : {-1, 1}) {
        SCOPED_TRACE(facing);
        frog->direction = facing;
        PlayObject* bubble = frog->SpawnBubble();
        ASSERT_NE(bubble, nullptr);
        play->RunSeconds(0.2f);
        const float x0 = bubble->transform().position().x;
        play->RunSeconds(1);
        EXPECT_NEAR((bubble->transform().position().x - x0) * static_cast<float>(facing), 3.0f, 0.1f);
        EXPECT_NEAR(bubble->transform().position().y, frog->transform().position().y + 0.15f, 0.1f) << "level";
        Destroy(&bubble->gameObject());
    }
}

// Spitting leaves the frog where it sits, though the bubble starts inside its body; once the
// bubble has left the mouth the frog touches it like any other body again, and pops it.
TEST_F(BossFrogTest, SpittingLeavesTheFrogWhereItSits) {
    Random::InitState(5);
    Handle<EBossFrog> frog = Frog(12);
    ASSERT_TRUE(frog);
    Settle(*frog);
    const Vector3 sat = frog->transform().position();
    std::vector<Handle<GameObject>> spat;
    for (int i = 0; i < 6; ++i) {
        frog->direction = i % 2 ? 1 : -1;
        PlayObject* bubble = frog->SpawnBubble();
        ASSERT_NE(bubble, nullptr);
        spat.emplace_back(&bubble->gameObject());
        play->RunSeconds(0.4f);
        EXPECT_NEAR(frog->transform().position().x, sat.x, 0.02f) << "after spit " << i;
    }
    // The last bubble, clear of the mouth by now, brought back against the frog's side.
    GameObject* last = spat.back().get();
    ASSERT_NE(last, nullptr);
    const Bubble* b = last->GetComponent<Bubble>();
    ASSERT_TRUE(b && !b->popped);
    play->RunSeconds(0.6f);
    const Vector3 side = frog->transform().position() + Vector3(1.6f, 0.15f, 0);
    last->transform().SetPosition(side);
    last->GetComponent<RigidBody>()->SetPosition({side.x, side.y});
    play->RunFrames(3);
    EXPECT_TRUE(!spat.back() || b->popped) << "the frog pops its own bubble";
}

} // namespace

// The king crab: its enrage threshold, its draw weights, the move chains, the toss after
// 12 s, what a pin does to its moves, the charge to a wall, the vulnerable window and the
// claw frames.
#include <gtest/gtest.h>

#include <map>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/EKingCrab.h"
#include "_Scripts/objects/hazards/RollingObject.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayRenderer.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "engine/core/Random.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;
using P = EKingCrab::KingCrabPhase;
using Rec = EKingCrab::BossPhase;

constexpr int kKingCrab = 182;

class KingCrabTest : public EnemyTest {
protected:
    EKingCrab* Crab(int x = 14) {
        if (!OpenArena()) return nullptr;
        PlayObject* p = pr().GenerateObject(kKingCrab, x, 2, 0);
        return p ? p->GetComponent<EKingCrab>() : nullptr;
    }
    // Makes `phase` the current move with nothing after it and starts what follows.
    void After(EKingCrab& crab, std::shared_ptr<Rec> current) {
        crab.phase = std::move(current);
        crab.NextPhase();
    }
};

// It enrages once at a third of its health (rounded down): purple, bigger, faster, the
// enraged draw list and faster music; below 3 hit points it never does.
TEST_F(KingCrabTest, EnragesAtAThirdOfItsHealth) {
    struct Case {
        int health, thresh;
    } cases[] = {{1, 0}, {2, 0}, {3, 1}, {9, 3}, {10, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        Handle<EKingCrab> crab = Crab();
        ASSERT_TRUE(crab);
        play->RunFrames(1);
        crab->health = c.health;
        crab->EnemyStart();
        EXPECT_EQ(crab->thresh, c.thresh);
        const float walk = crab->walkSpeed, scale = crab->transform().localScale().x;
        crab->health = c.thresh + 1;
        play->RunFrames(2);
        EXPECT_FALSE(crab->changed);
        crab->health = std::max(1, c.thresh);
        play->RunFrames(2);
        EXPECT_EQ(crab->changed, c.thresh > 0);
        if (!crab->changed) continue;
        EXPECT_EQ(crab->solidColor, (Color{0.57f, 0.29f, 1, 1}));
        EXPECT_FLOAT_EQ(crab->statMult, 1.3f);
        EXPECT_FLOAT_EQ(crab->walkSpeed, walk * 1.5f);
        EXPECT_NEAR(crab->transform().localScale().x, scale * 1.2f, 1e-4f);
        EXPECT_EQ(crab->randomPhases, crab->changedPhases);
        play->RunFrames(2);
        EXPECT_FLOAT_EQ(crab->walkSpeed, walk * 1.5f) << "only once";
    }
}

// A draw never repeats the move just ended; enraged, hunching weighs three times walking,
// jumping or tossing, and hiding in the shell twice.
TEST_F(KingCrabTest, DrawsSkipTheCurrentMoveByTheirWeights) {
    Handle<EKingCrab> crab = Crab();
    ASSERT_TRUE(crab);
    struct Case {
        bool enraged;
        P current;
        std::map<P, double> share;
    } cases[] = {
        {false, P::Walking, {{P::Jumping, 0.25}, {P::Hunching, 0.25}, {P::ShellDown, 0.25}, {P::TossUp, 0.25}}},
        {false, P::Idle, {{P::Walking, 0.2}, {P::Jumping, 0.2}, {P::Hunching, 0.2}, {P::ShellDown, 0.2}, {P::TossUp, 0.2}}},
        {true, P::Walking, {{P::Jumping, 1 / 7.0}, {P::Hunching, 3 / 7.0}, {P::ShellDown, 2 / 7.0}, {P::TossUp, 1 / 7.0}}},
        {true, P::Hunching, {{P::Walking, 0.2}, {P::Jumping, 0.2}, {P::ShellDown, 0.4}, {P::TossUp, 0.2}}},
    };
    Random::InitState(17);
    constexpr int kDraws = 7000;
    for (const Case& c : cases) {
        crab->randomPhases = c.enraged ? crab->changedPhases
                                       : std::vector<P>{P::Walking, P::Jumping, P::Hunching, P::ShellDown, P::TossUp};
        crab->phase = std::make_shared<Rec>(c.current);
        std::map<P, int> seen;
        for (int i = 0; i < kDraws; ++i) ++seen[crab->DrawPhase()];
        EXPECT_EQ(seen.count(c.current), 0u);
        for (const auto& [p, share] : c.share) EXPECT_NEAR(seen[p] / double(kDraws), share, 0.02) << static_cast<int>(p);
    }
}

// The fixed chains: a hunch leads to a charge, a .35 s rest and hops; the shell goes down and
// comes up with two coconuts; a toss is followed by the hat coming down. After 12 s without
// a toss the next draw is a toss; a pinned crab walks instead of hopping and tosses instead
// of charging.
TEST_F(KingCrabTest, ChainsTossesAndPinnedSubstitutions) {
    Random::InitState(3);
    Handle<EKingCrab> crab = Crab();
    ASSERT_TRUE(crab);
    play->RunFrames(1);
    crab->tossTime = 0;

    auto hunch = std::make_shared<Rec>(P::Idle);
    hunch->nextPhase = std::make_shared<Rec>(P::Hunching);
    After(*crab, hunch);
    ASSERT_EQ(crab->Current(), P::Hunching);
    EXPECT_FLOAT_EQ(crab->phaseTime, 0.75f);
    EXPECT_FALSE(crab->wallBounce);
    const std::vector<P> chain = {P::Charging, P::Idle, P::Jumping};
    for (P expected : chain) {
        crab->NextPhase();
        EXPECT_EQ(crab->Current(), expected);
    }

    // Shell down, then up with two rolling coconuts.
    auto shell = std::make_shared<Rec>(P::Idle);
    shell->nextPhase = std::make_shared<Rec>(P::ShellDown);
    After(*crab, shell);
    EXPECT_FLOAT_EQ(crab->phaseTime, 0.5f);
    const std::size_t before = game().objects.size();
    crab->NextPhase();
    EXPECT_EQ(crab->Current(), P::ShellUp);
    EXPECT_EQ(game().objects.size(), before + 2);

    // A toss, then the hat comes down and the toss clock starts again.
    crab->tossTime = 12.5f;
    After(*crab, std::make_shared<Rec>(P::Walking));
    EXPECT_EQ(crab->Current(), P::TossUp);
    EXPECT_FLOAT_EQ(crab->phaseTime, 3);
    crab->NextPhase();
    EXPECT_EQ(crab->Current(), P::TossDown);
    EXPECT_EQ(crab->tossTime, 0);

    // Pinned.
    crab->po->pin = crab->sr.get();
    auto hop = std::make_shared<Rec>(P::Idle);
    hop->nextPhase = std::make_shared<Rec>(P::Jumping);
    After(*crab, hop);
    EXPECT_EQ(crab->Current(), P::Walking);
    auto charge = std::make_shared<Rec>(P::Hunching);
    charge->nextPhase = std::make_shared<Rec>(P::Charging);
    charge->nextPhase->nextPhase = std::make_shared<Rec>(P::Idle, 0.35f);
    After(*crab, charge);
    EXPECT_EQ(crab->Current(), P::TossUp);
    crab->NextPhase();
    EXPECT_EQ(crab->Current(), P::TossDown) << "the rest of the charge chain is dropped";
    crab->po->pin = nullptr;
}

// The first physics step already starts a drawn move; a charge runs into the wall ahead
// with a strong shake and rests .35 s.
TEST_F(KingCrabTest, FirstStepDrawsAndAChargeEndsAtTheWall) {
    Random::InitState(6);
    Handle<EKingCrab> crab = Crab(12);
    ASSERT_TRUE(crab);
    play->RunFrames(1);
    EXPECT_NE(crab->Current(), P::Idle);
    play->RunSeconds(1);
    crab->direction = 1;
    auto go = std::make_shared<Rec>(P::Idle);
    go->nextPhase = std::make_shared<Rec>(P::Charging);
    go->nextPhase->nextPhase = std::make_shared<Rec>(P::Idle, 0.35f);
    After(*crab, go);
    ASSERT_EQ(crab->Current(), P::Charging);
    float charged = 0, fastest = 0, shake = 0;
    play->RunSeconds(2, [&] {
        shake = std::max(shake, game().shakeValue);
        if (crab->Current() == P::Charging) {
            charged += 0.02f;
            fastest = std::max(fastest, std::abs(crab->rb->velocity().x));
        }
    });
    EXPECT_LT(charged, 1.5f) << "stopped by the wall, not by its 5 s";
    EXPECT_NEAR(fastest, 20, 0.5f);
    EXPECT_NEAR(shake, 1.2f, 0.05f);
    EXPECT_NE(crab->Current(), P::Charging);
}

// Touching it hurts and a stomp does nothing, except from the shell's throw to the start
// of the hat coming down, when a stomp hurts it and fire burns it.
TEST_F(KingCrabTest, OnlyTheShellOffWindowLetsStompsThrough) {
    Random::InitState(12);
    Handle<EKingCrab> crab = Crab(10);
    ASSERT_TRUE(crab);
    play->RunFrames(1);
    EXPECT_EQ(crab->damageType, "None");
    EXPECT_EQ(crab->fireDamage, 0);
    const int health = crab->health;
    Touch(*crab, 90);
    EXPECT_EQ(crab->health, health) << "no stomp with the shell on";
    HoldHeroAway();  // off the crab, so that the next touch is a touch of its own

    crab->tossTime = 13;
    After(*crab, std::make_shared<Rec>(P::Walking));
    ASSERT_EQ(crab->Current(), P::TossUp);
    bool thrown = false;
    play->RunSeconds(1.2f, [&] { thrown = thrown || crab->currentShell; });
    ASSERT_TRUE(thrown);
    EXPECT_EQ(crab->damageType, "Top");
    EXPECT_EQ(crab->fireDamage, 1);
    crab->damageDelay = 0;
    Touch(*crab, 90);
    EXPECT_EQ(crab->health, health - 1);
    EXPECT_NEAR(crab->damageDelay, 2, 0.05f) << "a boss flashes for 2 s after a stomp";
    HoldHeroAway();  // the stomp's bounce would carry the held hero off for ever
    if (auto* body = hero()->gameObject().GetComponent<RigidBody>()) body->SetVelocity({0, 0});
    bool down = false;
    play->RunSeconds(3.5f, [&] {
        if (down || crab->Current() != P::TossDown) return;
        down = true;
        EXPECT_EQ(crab->damageType, "None") << "the hat came down";
        EXPECT_EQ(crab->fireDamage, 0);
    });
    EXPECT_TRUE(down);
}

// While walking on the ground the left claw hurts on walk frame 0 only and the right one
// on frame 7 only.
TEST_F(KingCrabTest, ClawsSnapOnTheirWalkFrames) {
    Random::InitState(1);
    Handle<EKingCrab> crab = Crab(10);
    ASSERT_TRUE(crab);
    play->RunSeconds(0.5f);
    auto walk = std::make_shared<Rec>(P::Idle);
    walk->nextPhase = std::make_shared<Rec>(P::Walking);
    After(*crab, walk);
    int wrong = 0, left = 0, right = 0;
    play->RunSeconds(0.9f, [&] {
        if (crab->Current() != P::Walking) return;
        // A claw may lag its frame by one step; never more.
        const int frame = crab->sa->currentFrame;
        const bool l = crab->leftClawDamage->activeSelf(), r = crab->rightClawDamage->activeSelf();
        wrong += (l && frame > 1 && frame < 7) || (r && frame > 0 && frame < 6) || ((l || r) && !crab->grounded);
        left += l;
        right += r;
    });
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

// The two coconuts thrown as the crab comes out of its shell roll away from it at once, one
// to each side; neither first pushes back against the crab.
TEST_F(KingCrabTest, CoconutsRollAwayFromTheCrab) {
    Random::InitState(8);
    Handle<EKingCrab> crab = Crab(12);
    ASSERT_TRUE(crab);
    play->RunSeconds(0.5f);
    auto shell = std::make_shared<Rec>(P::Idle);
    shell->nextPhase = std::make_shared<Rec>(P::ShellDown);
    After(*crab, shell);
    const std::size_t before = game().objects.size();
    crab->NextPhase();
    ASSERT_EQ(crab->Current(), P::ShellUp);
    ASSERT_EQ(game().objects.size(), before + 2);
    const float crabX = crab->transform().position().x;
    struct Nut {
        Handle<RollingObject> roll;
        float side, from;
        bool turnedBack = false;
    };
    std::vector<Nut> nuts;
    for (std::size_t i = before; i < before + 2; ++i) {
        GameObject* o = game().objects[i].get();
        ASSERT_TRUE(o && o->GetComponent<RollingObject>());
        const float x = o->transform().position().x;
        nuts.push_back({o->GetComponent<RollingObject>(), x > crabX ? 1.0f : -1.0f, x});
    }
    ASSERT_NE(nuts[0].side, nuts[1].side) << "one to each side";
    play->RunSeconds(0.6f, [&] {
        for (Nut& n : nuts)
            if (const RollingObject* r = n.roll.get())
                if (static_cast<float>(r->direction) != n.side || r->rb->velocity().x * n.side < -0.01f) n.turnedBack = true;
    });
    for (const Nut& n : nuts) {
        SCOPED_TRACE(n.side);
        ASSERT_TRUE(n.roll);
        EXPECT_FALSE(n.turnedBack) << "never back towards the crab";
        EXPECT_GT((n.roll->transform().position().x - n.from) * n.side, 0.5f) << "rolling away";
    }
}

} // namespace

// Springs hold what lands on them while the box squashes, then throw it at 10 units per
// second; bouncers give what hits them a new velocity at once.
#include <gtest/gtest.h>

#include <cmath>

#include "MechanismTestSupport.h"
#include "_Scripts/objects/mechanisms/Bouncer.h"
#include "_Scripts/objects/mechanisms/Spring.h"
#include "_Scripts/play/PlayModifier.h"

namespace {

using namespace kvx;
using mechtest::MechanismTest;

// The vertical speed with the largest size seen at the end of any frame.
struct Peak {
    float v = 0;
    // Compares sizes but stores the signed value, so the direction of a throw is kept: after 3 and
    // then -10 the peak is -10, and a later 5 leaves it there. Of two equal sizes the first one
    // stays.
    void See(float vy) {
        if (std::fabs(vy) > std::fabs(v)) v = vy;
    }
};

TEST_F(MechanismTest, SpringsThrowBodiesFromTheirFaceOrBackAndIgnoreWhatTheyMustNot) {
    enum class Where { OnTop, Below };
    struct Case {
        const char* name;
        int rotation;
        Where where;
        bool solid;
        RigidBodyType type;
        float rise;     // the crate's own upward speed when set down
        float thrown;   // the vertical speed it is thrown at (0: not thrown)
    } cases[] = {
        {"upright, on its face", 0, Where::OnTop, false, RigidBodyType::Dynamic, 0, 10},
        {"upside down, on its back", 2, Where::OnTop, false, RigidBodyType::Dynamic, 0, 10},
        {"below an upright spring", 0, Where::Below, false, RigidBodyType::Dynamic, 0, 0},
        {"below an upright solid spring", 0, Where::Below, true, RigidBodyType::Dynamic, 0, -10},
        {"kinematic", 0, Where::OnTop, false, RigidBodyType::Kinematic, 0, 0},
        {"moving away fast", 0, Where::OnTop, false, RigidBodyType::Dynamic, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The spring is on row 2, not directly on the ground, so that row 1 is free for the crate
        // of the cases below it.
        ASSERT_TRUE(OpenField("place 8 2 14 " + std::to_string(c.rotation) + "\nstart 1 1\n"));
        play->RunSeconds(0.2f);
        Spring* spring = One<Spring>();
        ASSERT_NE(spring, nullptr);
        // Set on the placed spring before the crate exists, so the two cases below it differ only
        // in this flag: a solid spring throws down from its underside, the other leaves the crate
        // alone.
        spring->solid = c.solid;
        const Vector3 sp = spring->transform().position();
        GameObject* crate = c.where == Where::OnTop ? Crate({sp.x, sp.y + 0.95f}, 0.8f) : Crate({sp.x, 1.5f}, 1.0f);
        RigidBody* body = Body(crate);
        body->SetBodyType(c.type);
        if (c.rise > 0) {
            // Without gravity the crate keeps rising at its own 3 units a second. That passes the
            // limit of 3.5 used for crates that are not thrown, while a throw at 10 would not.
            body->SetGravityScale(0);
            body->SetVelocity({0, c.rise});
        }
        play->TakeSounds();
        Peak peak;
        bool held = false;
        // Looked at throughout the run and not just at its end: the hold lasts only a few frames,
        // and gravity changes the speed as soon as the crate has been thrown.
        play->RunSeconds(0.4f, [&] {
            peak.See(body->velocity().y);
            held = held || spring->Holds(*crate);
        });
        if (c.thrown == 0) {
            EXPECT_FALSE(held);
            EXPECT_LT(std::fabs(peak.v), 3.5f);
            EXPECT_EQ(CountSound(play->TakeSounds(), Spring::kSound), 0);
        } else {
            EXPECT_TRUE(held);
            EXPECT_NEAR(peak.v, c.thrown, 1e-3f);
            EXPECT_GE(CountSound(play->TakeSounds(), Spring::kSound), 1);
        }
    }
}

TEST_F(MechanismTest, ASpringThrowsAboutAFiftiethOfASecondAfterTakingABodyThenRecovers) {
    ASSERT_TRUE(OpenField("place 8 1 14\n"));
    play->RunSeconds(0.2f);
    Spring* spring = One<Spring>();
    ASSERT_NE(spring, nullptr);
    const Vector3 sp = spring->transform().position();
    GameObject* crate = Crate({sp.x, sp.y + 0.95f});
    // Frames are counted from 1, so -1 can stand for an event not yet seen, and each event is
    // recorded the first time only.
    int frame = 0, heldAt = -1, thrownAt = -1, recoverAt = -1;
    play->RunSeconds(0.6f, [&] {
        ++frame;
        if (heldAt < 0 && spring->Holds(*crate)) heldAt = frame;
        if (thrownAt < 0 && Body(crate)->velocity().y > 9) thrownAt = frame;
        // Looked for only once the throw has been seen. The check below asks for a later frame, so
        // a delay that is already running in the frame of the throw would fail it.
        if (thrownAt > 0 && recoverAt < 0 && spring->springDelay > 0) recoverAt = frame;
    });
    ASSERT_GT(heldAt, 0);
    ASSERT_GT(thrownAt, 0);
    const float squash = (thrownAt - heldAt) * scenes::PlayScenario::kFrame;
    // Allows 0.03 to 0.07 s between taking the crate and throwing it.
    EXPECT_NEAR(squash, 0.05f, 0.02f);
    EXPECT_GT(recoverAt, thrownAt) << "the launched state ends in recovery";
    EXPECT_TRUE(spring->objects.empty());
}

TEST_F(MechanismTest, ABodyDestroyedWhileHeldIsDroppedFromTheSpring) {
    ASSERT_TRUE(OpenField("place 8 1 14\n"));
    play->RunSeconds(0.2f);
    Spring* spring = One<Spring>();
    const Vector3 sp = spring->transform().position();
    GameObject* crate = Crate({sp.x, sp.y + 0.95f});
    // Goes one frame at a time and stops as soon as the crate is held. A longer step could pass
    // over the whole squash, and the crate would be thrown before it is destroyed. Thirty frames
    // bound the wait if it is never taken.
    for (int i = 0; i < 30 && !spring->Holds(*crate); ++i) play->RunFrames(1);
    ASSERT_TRUE(spring->Holds(*crate));
    // Destroyed in the middle of the squash. The spring must drop the dead entry and also leave
    // its springing state, although nothing remains to be thrown.
    Destroy(crate);
    play->RunSeconds(0.4f);
    EXPECT_TRUE(spring->objects.empty());
    EXPECT_FALSE(spring->springing);
}

TEST_F(MechanismTest, APartWithoutABodyOfItsOwnMakesTheSpringKickItsCarrierOncePerQuarterSecond) {
    ASSERT_TRUE(OpenField("place 8 1 14\n"));
    play->RunSeconds(0.2f);
    Spring* spring = One<Spring>();
    ASSERT_NE(spring, nullptr);
    const Vector3 sp = spring->transform().position();
    // A carrier whose only collider is a part stuck on it through a modifier.
    GameObject* carrier = GameObject::Create("Carrier");
    carrier->transform().SetPosition({sp.x, sp.y + 0.95f, 0});
    auto* body = carrier->AddComponent<RigidBody>();
    body->SetFreezeRotation(true);
    auto* carrierPO = carrier->AddComponent<PlayObject>();
    carrierPO->spawned = true;
    GameObject* modifier = GameObject::Create("Modifier");
    auto* modifierPO = modifier->AddComponent<PlayObject>();
    modifierPO->spawned = true;
    auto* pm = modifier->AddComponent<PlayModifier>();
    // The links lead from the touched part to the carrier: the part's topParent is the modifier's
    // object, whose modif is this modifier, whose attached is the carrier. Leaving one of them out
    // would break the way from the collider to the body that is to be kicked.
    pm->attached = carrierPO;
    modifierPO->modif = pm;
    // Made as a child of the carrier and given no body, so its collider belongs to the carrier's
    // body while its PlayObject is a different one from the carrier's.
    GameObject* part = GameObject::Create("Part", &carrier->transform());
    part->AddComponent<BoxCollider>()->SetSize({0.8f, 0.8f});
    auto* partPO = part->AddComponent<PlayObject>();
    partPO->spawned = true;
    partPO->topParent = modifierPO;
    float rise = 0;
    play->RunSeconds(0.2f, [&] { rise = std::max(rise, body->velocity().y); });
    // An impulse of 8 on mass 1 adds 8 units a second. The margin of 2.5 allows for the carrier
    // falling when it is kicked, so anything above 5.5 will do.
    EXPECT_GT(rise, Spring::kKick - 2.5f) << "an impulse of 8 on a body of mass 1";
    // The delay sits on the carrier, not on the part or the spring. The run of 0.2 s ends before a
    // quarter of a second is over, so it must still be counting.
    EXPECT_GT(carrierPO->selfSpringDelay, 0);
    EXPECT_TRUE(spring->objects.empty()) << "a kicked carrier is not held";
}

TEST_F(MechanismTest, TheHeroIsThrownByASpringUnlessItHoldsJump) {
    for (const bool jump : {false, true}) {
        SCOPED_TRACE(jump ? "holding jump" : "not jumping");
        ASSERT_TRUE(OpenField("place 8 1 14\nstart 8 4\n"));
        // Held from the first moment to the end of the run, so the key is already down when the
        // hero lands on the spring.
        if (jump) Hold(KeyCode::Space, 0.0f, 1.0f);
        Spring* spring = nullptr;
        float rise = 0;
        bool caught = false;
        float delayAfterCancel = 0;
        play->RunSeconds(1.0f, [&] {
            // The spring and the hero may not be there in the first frames, so the lookup is
            // repeated until it succeeds and nothing is sampled before both exist.
            if (!spring) spring = One<Spring>();
            if (!spring || !hero()) return;
            rise = std::max(rise, vel().y);
            caught = caught || spring->springing;
            // Keeps the largest value seen, so the delay is not missed if it has run out by the
            // end.
            if (spring->playerDelay > delayAfterCancel) delayAfterCancel = spring->playerDelay;
        });
        ASSERT_NE(spring, nullptr);
        EXPECT_TRUE(caught);
        if (!jump) {
            EXPECT_NEAR(rise, Spring::kLaunchSpeed, 0.25f);
        } else {
            EXPECT_GT(delayAfterCancel, 0.15f) << "let go, and not taken again at once";
            // The hero's jump has an upward speed of its own, so the test cannot ask for no rise
            // at all, only for a peak that is not the spring's 10.
            EXPECT_GT(std::fabs(rise - Spring::kLaunchSpeed), 0.25f) << "the spring's throw never came";
        }
    }
}

TEST_F(MechanismTest, RoundBouncersThrowAwayFromTheCentreSquareOnesOnTheHitAxis) {
    // No level objects are needed: the bouncer is made by hand and its two direction functions are
    // called without running a frame, so no contact can change the body's velocity between cases.
    ASSERT_TRUE(OpenField(""));
    GameObject* o = GameObject::Create("Bouncer");
    auto* body = o->AddComponent<RigidBody>();
    // Uneven on purpose, so that a kept component can be recognised. A square bouncer replaces the
    // speed on the hit axis with 12 and keeps the other: a hit from above gives 3,12 and one from
    // the right 12,-4. A round one ignores the old velocity.
    body->SetVelocity({3, -4});
    auto* b = o->AddComponent<Bouncer>();
    struct Case {
        bool circle;
        // Points from the bouncer's centre to the body. A round bouncer uses its direction only:
        // 0,2 gives 0,15, not 0,30, and 0.6,0.8 times 15 gives 9,12.
        Vector3 from;
        // In these cases the boost is zero when the vertical part of the hit is the larger, so
        // 0.6,0.8 gives none while 0.8,0.6 gives 0.8,1. Its x is the sideways share without a
        // sign; its y holds the side, 1 for the right and -1 for the left.
        Vector2 velocity, boost;
    } cases[] = {
        {true, {0, 2, 0}, {0, 15}, {0, 0}},
        {true, {-1, 0, 0}, {-15, 0}, {1, -1}},
        {true, {0.6f, 0.8f, 0}, {9, 12}, {0, 0}},
        {true, {0.8f, 0.6f, 0}, {12, 9}, {0.8f, 1}},
        {false, {0.2f, 1, 0}, {3, 12}, {0, 0}},
        {false, {0, -1, 0}, {3, -12}, {0, 0}},
        {false, {1, 0.2f, 0}, {12, -4}, {1, 1}},
        {false, {-1, 0.5f, 0}, {-12, -4}, {1, -1}},
    };
    for (const Case& c : cases) {
        b->circle = c.circle;
        const Vector2 v = b->GetDirection(c.from, *body);
        const Vector2 boost = b->GetBoostDirection(c.from);
        EXPECT_NEAR(v.x, c.velocity.x, 1e-4f) << c.circle << " " << c.from.x << "," << c.from.y;
        EXPECT_NEAR(v.y, c.velocity.y, 1e-4f) << c.circle << " " << c.from.x << "," << c.from.y;
        EXPECT_NEAR(boost.x, c.boost.x, 1e-4f) << c.circle << " " << c.from.x << "," << c.from.y;
        EXPECT_NEAR(boost.y, c.boost.y, 1e-4f) << c.circle << " " << c.from.x << "," << c.from.y;
    }
}

TEST_F(MechanismTest, ABouncerThrowsDynamicBodiesAndTheHeroButNotKinematicOnes) {
    ASSERT_TRUE(OpenField("place 8 3 15\nplace 14 3 15\nstart 14 6\n"));
    play->RunSeconds(0.1f);
    auto bouncers = All<Bouncer>();
    ASSERT_EQ(bouncers.size(), 2u);
    // The two are told apart by position, because the order of the list is not relied on: the one
    // for the crates is at column 8, the hero's at 14.
    Bouncer* forCrates = bouncers[0]->transform().position().x < 10 ? bouncers[0] : bouncers[1];
    Bouncer* forHero = forCrates == bouncers[0] ? bouncers[1] : bouncers[0];
    const Vector3 bp = forCrates->transform().position();
    GameObject* kinematic = Crate({bp.x, bp.y + 0.85f}, 0.5f);
    Body(kinematic)->SetBodyType(RigidBodyType::Kinematic);
    play->RunSeconds(0.1f);
    // Taking the sounds here also clears them, so the count of two at the end can only come from
    // the crate and the hero. The hero, who starts three rows above his bouncer, must not have
    // landed yet.
    EXPECT_EQ(CountSound(play->TakeSounds(), Bouncer::kSound), 0) << "a kinematic body is not moved";
    GameObject* crate = Crate({bp.x, bp.y + 1.6f}, 0.5f);
    // The kinematic crate lies in the path of the new one, which is dropped from higher up, so it
    // has to go first.
    Destroy(kinematic);
    Peak crateV, heroV;
    float swell = 1;
    play->RunSeconds(0.6f, [&] {
        crateV.See(Body(crate)->velocity().y);
        heroV.See(vel().y);
        // The largest scale of either bouncer, since the crate and the hero may land in different
        // frames. It starts from the resting scale of 1.
        swell = std::max({swell, forCrates->transform().localScale().x, forHero->transform().localScale().x});
    });
    EXPECT_NEAR(crateV.v, Bouncer::kRoundSpeed, 0.5f) << "away from the centre at 15";
    EXPECT_NEAR(heroV.v, Bouncer::kRoundSpeed, 0.5f);
    EXPECT_GT(swell, 1.2f) << "the bouncer swells";
    EXPECT_GE(CountSound(play->TakeSounds(), Bouncer::kSound), 2);
    play->RunSeconds(0.5f);
    EXPECT_NEAR(forCrates->transform().localScale().x, 1, 1e-3f) << "and shrinks back";
}

} // namespace

// Boosters push the top body of their tree (a steady force on a dynamic body, summed
// movement on an arrow-driven one); fans blow through area effectors whose strength for
// the hero follows where the fan points.
#include <gtest/gtest.h>

#include <cmath>

#include "MechanismTestSupport.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/mechanisms/Booster.h"
#include "_Scripts/objects/mechanisms/Fan.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/play/PlayModifier.h"
#include "engine/physics/AreaEffector.h"
#include "scenes/MechanismTemplates.h"

namespace {

using namespace kvx;
using mechtest::MechanismTest;

// The tests here build tiny levels from text lines, let the simulation run for set spans, and
// compare what boosters and fans do to bodies with expected numbers. The booster tests hook a
// crate up as the top of the tree through MakeTop, then read its velocity, its moveVelocity or the
// sounds played. The fan tests read the effector strength, the hero's fan flags and the enabled
// state of the colliders. TakeSounds hands over what has gathered so far, so a test that counts
// sounds calls it once just before the span it measures.
constexpr int kBooster = 16, kFan = 17;

// Tells boosters apart by the grid column in their play object, so the tests do not depend on the
// order of the list. The result is null when no booster stands in that column, and callers check
// it before use.
Booster* BoosterAt(std::vector<Booster*> all, int x) {
    for (Booster* b : all)
        if (b->po && b->po->xPos == x) return b;
    return nullptr;
}

// A free crate without gravity as the top of the boosters' tree.
PlayObject* MakeTop(GameObject* crate, const std::vector<Booster*>& boosters) {
    // With gravity off, a change in the crate's velocity can be read directly as the boosters'
    // push.
    crate->GetComponent<RigidBody>()->SetGravityScale(0);
    auto* top = crate->GetComponent<PlayObject>();
    // Several boosters may share one top, which is how the two-booster test gets a sum.
    for (Booster* b : boosters) b->po->topParent = top;
    return top;
}

TEST_F(MechanismTest, BoostersPushADynamicTopWithThrustTimesFivePlusSeven) {
    // The force follows the booster's turn: rotation 0 pushes up, 1 right, 2 down. Thrust 2 gives
    // 2 * 5 + 7 = 17, thrust 3 turned down gives -22, and thrust 0 still pushes with 7.
    struct Case {
        int rotation;
        float thrust;
        Vector2 force;
    } cases[] = {{0, 2, {0, 17}}, {0, 0, {0, 7}}, {1, 1, {12, 0}}, {2, 3, {0, -22}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " thrust " << c.thrust);
        char line[64];
        std::snprintf(line, sizeof line, "place 10 6 %d %d 0 %g\n", kBooster, c.rotation, c.thrust);
        ASSERT_TRUE(OpenField(line));
        play->RunSeconds(0.1f);
        Booster* booster = One<Booster>();
        ASSERT_NE(booster, nullptr);
        GameObject* crate = Crate({10.5f, 6.5f}, 0.5f);
        Body(crate)->SetMass(2);
        MakeTop(crate, {booster});
        play->RunSeconds(0.1f);
        // Sampling starts 0.1 s after the crate is attached, so the moment of pickup stays out of
        // the measurement.
        const Vector2 v0 = Body(crate)->velocity();
        const auto s0 = play->engine().fixedStepCount();
        play->TakeSounds();
        play->RunSeconds(0.5f);
        // Time is counted in physics steps of 0.02 s rather than taken from the requested span,
        // because the force acts per step. 25 steps make 0.5 s.
        const float t = static_cast<float>(play->engine().fixedStepCount() - s0) * 0.02f;
        const Vector2 dv = Body(crate)->velocity() - v0;
        // Force is mass times velocity change over time, and the 2 is the mass set above. A force
        // of 17 over 0.5 s changes the velocity by 4.25, and 4.25 * 2 / 0.5 gives 17 again.
        EXPECT_NEAR(dv.x * 2 / t, c.force.x, 0.3f);
        EXPECT_NEAR(dv.y * 2 / t, c.force.y, 0.3f);
        EXPECT_NEAR(CountSound(play->TakeSounds(), Booster::kSound), 5, 1) << "every 0.1 s of physics time";
    }
}

TEST_F(MechanismTest, BoostersOnAnArrowDrivenAssemblyAddUpTheirThrust) {
    ASSERT_TRUE(OpenField("place 10 6 16 0 0 1\nplace 12 6 16 1 0 2\n"));
    play->RunSeconds(0.1f);
    auto boosters = All<Booster>();
    ASSERT_EQ(boosters.size(), 2u);
    GameObject* crate = Crate({14.5f, 6.5f}, 0.5f);
    // A kinematic body does not react to forces, so the push has to arrive through moveVelocity
    // instead.
    Body(crate)->SetBodyType(RigidBodyType::Kinematic);
    PlayObject* top = MakeTop(crate, boosters);
    top->canMove = true;
    play->RunSeconds(0.2f);
    // Here the plain thrust counts, without the factor five and the seven: 2 from the booster
    // turned right and 1 from the one turned up. Reading it after 0.2 s also shows that the sum
    // does not grow from frame to frame.
    EXPECT_NEAR(top->moveVelocity.x, 2, 1e-4f);
    EXPECT_NEAR(top->moveVelocity.y, 1, 1e-4f);
    top->canMove = false;
    // Cleared by hand, so that a value left from the moving phase cannot pass for a new push.
    top->moveVelocity = {};
    play->RunSeconds(0.1f);
    EXPECT_LT(top->moveVelocity.sqrMagnitude(), 1e-10f) << "an assembly that cannot move is not moved";
}

TEST_F(MechanismTest, ABoosterWithoutATreeOrHaltedOnAStopperIsSilentAndPowerFreesIt) {
    ASSERT_TRUE(OpenField("place 10 6 16 0 0 1\nplace 14 6 16 0 0 1\n"));
    play->RunSeconds(0.1f);
    Booster* alone = BoosterAt(All<Booster>(), 10);
    Booster* powered = BoosterAt(All<Booster>(), 14);
    ASSERT_TRUE(alone && powered);
    GameObject* crate = Crate({14.5f, 7.5f}, 0.5f);
    PlayObject* top = MakeTop(crate, {powered});
    // A real cell in stopperPos marks the assembly as halted; (-1, -1) is the value for a free
    // one, as checked after the power comes.
    top->stopperPos = {3, 3, 0};
    powered->needPower = true;
    PowerInput* in = powered->input.get();
    ASSERT_NE(in, nullptr);
    in->SetEnabled(false);  // the test drives the input
    in->powered = false;
    play->TakeSounds();
    const float y0 = crate->transform().position().y;
    play->RunSeconds(0.5f);
    // This count covers both boosters, the one without a top and the one that is halted.
    EXPECT_EQ(CountSound(play->TakeSounds(), Booster::kSound), 0);
    EXPECT_NEAR(crate->transform().position().y, y0, 1e-3f) << "held by the stopper, no power";
    in->powered = true;
    play->RunSeconds(0.5f);
    EXPECT_EQ(top->stopperPos, Vector3Int(-1, -1, 0)) << "power frees the assembly";
    EXPECT_GT(crate->transform().position().y, y0 + 0.2f);
    EXPECT_GT(CountSound(play->TakeSounds(), Booster::kSound), 0);
    // This booster was never given a topParent, so it must not have picked up the nearby crate's
    // body either.
    EXPECT_FALSE(alone->topRB);
}

TEST_F(MechanismTest, ABoosterForgetsATopBodyThatIsGone) {
    ASSERT_TRUE(OpenField("place 10 6 16 0 0 1\n"));
    play->RunSeconds(0.1f);
    Booster* booster = One<Booster>();
    GameObject* crate = Crate({10.5f, 7.5f}, 0.5f);
    MakeTop(crate, {booster});
    play->RunSeconds(0.1f);
    ASSERT_TRUE(booster->topRB);
    // The crate goes while the booster still refers to it. Both references must read as empty
    // afterwards, or the booster would go on pushing a destroyed body.
    Destroy(crate);
    play->RunSeconds(0.2f);
    EXPECT_FALSE(booster->topRB);
    EXPECT_FALSE(booster->topPO);
}

TEST(FanOrientation, UpDownOrSidewaysWithAMarginOfAFifth) {
    struct Case {
        float x, y;
        int rotation;
        float strength;
    } cases[] = {
        {0, 1, 0, 40}, {0.3f, 0.9f, 0, 40}, {0.4f, 0.55f, 1, 15}, {1, 0, 1, 15},
        {-1, 0, 1, 15}, {0.3f, -0.45f, 1, 15}, {0, -1, 2, 10}, {-0.2f, -0.9f, 2, 10},
    };
    for (const Case& c : cases) {
        // A direction counts as up or down when its vertical part clearly outweighs the sideways
        // part. (0.3, 0.9) differs by 0.6 and is up, while (0.4, 0.55) differs by only 0.15 and is
        // sideways. Left and right share the code 1.
        const int r = Fan::OrientationOf(c.x, c.y);
        EXPECT_EQ(r, c.rotation) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(Fan::StrengthFor(r), c.strength);
    }
}

TEST_F(MechanismTest, FansBlowBodiesAndTheHeroTheWayTheyPoint) {
    ASSERT_TRUE(OpenField("place 3 6 17 1\nplace 10 1 17 0\nplace 16 8 17 2\nplace 24 6 17 3\nstart 10 3\n"));
    play->RunSeconds(0.2f);
    auto fans = All<Fan>();
    ASSERT_EQ(fans.size(), 4u);
    for (Fan* f : fans) {
        const int x = f->po->xPos;
        // The column tells which way each fan was placed: 10 points up, 16 down, and the fans at 3
        // and 24 sideways.
        const float want = x == 10 ? 40.0f : x == 16 ? 10.0f : 15.0f;
        EXPECT_FLOAT_EQ(f->playerEffect->forceMagnitude(), want) << "fan at " << x;
    }
    // The hero stands in the upward stream.
    EXPECT_TRUE(hero()->inFan);
    EXPECT_TRUE(hero()->inFanUp);
    // A crate in front of the right-pointing fan is blown right.
    GameObject* crate = Crate({5.0f, 6.5f}, 0.5f);
    play->RunSeconds(0.5f);
    EXPECT_GT(Body(crate)->velocity().x, 1.0f);
    // Out of the stream the flags clear.
    ParkHero({20.5f, 1.5f, 0});
    play->RunSeconds(0.4f);
    EXPECT_FALSE(hero()->inFan);
    EXPECT_FALSE(hero()->inFanUp);
}

TEST_F(MechanismTest, APoweredFanBlowsFromAnyInputOfThreeAndAOneInputFanOnlyFromItsOwn) {
    ASSERT_TRUE(OpenField(""));
    const Item* item = GameVar::GetItem(kFan);
    ASSERT_NE(item, nullptr);
    struct Case {
        bool three;
        int poweredInput;  // 0 centre, 1 left, 2 right, -1 none
        bool blows;
    } cases[] = {{true, -1, false}, {true, 0, true}, {true, 1, true}, {true, 2, true}, {false, -1, false}, {false, 0, true}};
    float x = 3;
    for (const Case& c : cases) {
        // x grows before it is used, so the six fans stand at 6, 9 and so on up to 21, and their
        // streams and inputs stay apart.
        GameObject* fanObject = Instantiate(*scenes::FanTemplate(*item, true, c.three), {x += 3, 6.5f, 0}, Quaternion::identity());
        Fan* fan = fanObject->GetComponent<Fan>();
        // A one-input fan may lack the side inputs, which is why the loop below skips null
        // entries.
        PowerInput* inputs[3] = {fan->centerIn.get(), fan->leftIn.get(), fan->rightIn.get()};
        for (int i = 0; i < 3; ++i)
            if (inputs[i]) {
                inputs[i]->SetEnabled(false);
                // With -1 no index matches, so every input present stays without power.
                inputs[i]->powered = i == c.poweredInput;
            }
        play->RunFrames(2);
        EXPECT_EQ(fan->playerCol->enabled(), c.blows) << c.three << " input " << c.poweredInput;
        EXPECT_EQ(fan->mainCol->enabled(), c.blows);
        EXPECT_EQ(fan->windSprite->activeSelf(), c.blows);
    }
}

} // namespace

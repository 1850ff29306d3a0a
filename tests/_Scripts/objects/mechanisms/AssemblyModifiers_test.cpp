// Weights, bolts, pins and motors on their carriers: sway limits and power modes of the
// motor, the weight held up by a balloon, the bolt's pivot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AssemblyTestSupport.h"
#include "_Scripts/objects/mechanisms/Attacher.h"
#include "_Scripts/objects/mechanisms/Bolt.h"
#include "_Scripts/objects/mechanisms/Motor.h"
#include "_Scripts/objects/mechanisms/ObjectPin.h"
#include "_Scripts/objects/mechanisms/StickyBlock.h"
#include "_Scripts/objects/mechanisms/Vine.h"
#include "_Scripts/objects/mechanisms/Weight.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "scenes/AssemblyTemplates.h"

namespace {

using namespace kvx;
using asmtest::AssemblyTest;

// Attaches modifiers to carriers in a running session and reads the effect from the carrier. Most
// tests make a box, give it a copy of a modifier template with option values, let play run, and
// then look at the turn, position or body type. The vine test instead takes its modifier from the
// level text. Tests that loop over cases take the carrier out of play after each one, because the
// next box goes to the same point.
constexpr int kMotor = 95, kWeight = 156, kBolt = 157, kPin = 195;

class ModifierTest : public AssemblyTest {
protected:
    // The lookup is dereferenced unchecked, so the item must have a play template.
    const GameObject& Template(int item) { return *pr().templates->PlayTemplate(item); }
    // Degrees of the carrier's turn, in (-180, 180].
    static float Turn(const RigidBody& b) {
        // The remainder keeps the sign of the rotation and lies within a full turn of zero, so one
        // correction is enough: 270 becomes -90, -200 becomes 160, and -180 becomes 180.
        float a = std::fmod(b.rotation(), 360.0f);
        if (a > 180) a -= 360;
        if (a <= -180) a += 360;
        return a;
    }
};

TEST_F(ModifierTest, ASwayingMotorTurnsBetweenItsLimits) {
    ASSERT_TRUE(OpenField(""));
    struct Case {
        MotorType type;
        float low, high;
    };
    // The same angle of 90 is laid out three ways: split evenly about zero, wholly positive, or
    // wholly negative.
    const Case cases[] = {{MotorType::Sway, -45, 45}, {MotorType::SwayPos, 0, 90}, {MotorType::SwayNeg, -90, 0}};
    for (const Case& c : cases) {
        PlayObject* carrier = Box({20.5f, 8.5f});
        GameObject* templ = scenes::MotorTemplate(ItemOf(kMotor), c.type, 1);
        // Always on, 4 x 45 degrees a second, an angle of 90.
        GiveModifier(*templ, *carrier, {0, 4, 90});
        float low = 0, high = 0;
        // At 180 degrees a second, 2.5 s cover 450 degrees, more than two full swings of 180 there
        // and back, so both limits are reached.
        play->RunSeconds(2.5f, [&] {
            low = std::min(low, Turn(*carrier->rb));
            high = std::max(high, Turn(*carrier->rb));
        });
        EXPECT_NEAR(low, c.low, 1.0f) << static_cast<int>(c.type);
        EXPECT_NEAR(high, c.high, 1.0f) << static_cast<int>(c.type);
        // Two frames let the old carrier go before the next case puts a box in the same place.
        carrier->ForcedUnRender();
        play->RunFrames(2);
    }
}

TEST_F(ModifierTest, PowerModesHoldOrReverseTheMotor) {
    ASSERT_TRUE(OpenField(""));
    struct Case {
        const char* what;
        float mode;
        bool powered;
        int sense;  // sign of the turn after a second: 0 stood still
    };
    const Case cases[] = {
        {"always on", 0, false, 1},
        {"only while powered, unpowered", 2, false, 0},
        {"only while powered, powered", 2, true, 1},
        {"reversed while powered, unpowered", 1, false, 1},
        {"reversed while powered, powered", 1, true, -1},
    };
    for (const Case& c : cases) {
        PlayObject* carrier = Box({20.5f, 8.5f});
        GameObject* templ = scenes::MotorTemplate(ItemOf(kMotor), MotorType::Spin, 1);
        GameObject* motor = GiveModifier(*templ, *carrier, {c.mode, 1, 0});
        auto* input = motor->GetComponent<Motor>()->input.get();
        // Written in the callback, so that the input has the wanted value throughout the second
        // and not just at its start.
        play->RunSeconds(1.0f, [&] { input->persistance = c.powered ? 1.0f : 0.0f; });
        const float turn = Turn(*carrier->rb);
        // A speed of 1 is 45 degrees a second, so after one second the turn is far from the wrap
        // at 180 and its sign can be relied on. Less than a degree counts as standing still.
        const int sense = std::fabs(turn) < 1 ? 0 : turn > 0 ? 1 : -1;
        EXPECT_EQ(sense, c.sense) << c.what << " (turned " << turn << ")";
        carrier->ForcedUnRender();
        play->RunFrames(2);
    }
}

TEST_F(ModifierTest, ASecondMotorTakesThePlaceOfTheFirst) {
    ASSERT_TRUE(OpenField(""));
    PlayObject* carrier = Box({20.5f, 8.5f});
    GameObject* first = GiveModifier(Template(kMotor), *carrier, {0, 1, 90});
    play->RunFrames(2);
    GameObject* second = GiveModifier(Template(kMotor), *carrier, {0, 1, 90});
    // Taken before the frames in which the first motor goes; afterwards the raw pointer could not
    // be asked whether its object still exists.
    Handle<GameObject> firstHandle = first;
    play->RunFrames(2);
    EXPECT_FALSE(firstHandle.get());
    EXPECT_EQ(carrier->motor.get(), second->GetComponent<Motor>());
}

// The caught carrier's body is gone for the motor too: it turns the carrier in the
// assembly's frame instead, from where it had turned to.
TEST_F(ModifierTest, AMotorKeepsTurningItsCarrierAfterAStickyBlockTookIt) {
    ASSERT_TRUE(OpenField("place 10 5 97\n"));
    play->RunFrames(2);
    StickyBlock* block = One<StickyBlock>();
    PlayObject* carrier = Box({20.5f, 8.5f});
    GameObject* templ = scenes::MotorTemplate(ItemOf(kMotor), MotorType::Spin, 1);
    Motor* motor = GiveModifier(*templ, *carrier, {0, 1, 0})->GetComponent<Motor>();
    play->RunSeconds(0.5f);
    // Read before the catch, because the carrier's body handle is empty afterwards; from then on
    // the angle comes from the transform.
    const float before = Turn(*carrier->rb);
    ASSERT_GT(before, 5);
    // This flag lets a block at rest catch, so the test needs no motion of the block that would
    // blur the angles.
    block->po->specialAttach = true;
    block->AttachObject(carrier->gameObject(), 3);
    play->RunFrames(1);
    EXPECT_FALSE(motor->attachedBody.get()) << "the motor reads the taken body as gone";
    const float start = carrier->transform().eulerAngles().z;
    // The remainder brings the difference into -180 to 180, so a carrier angle given as 0 to 360
    // compares correctly. The tolerance of 3 leaves room for the frame that ran since, about 0.9
    // degrees at 0.02 s.
    EXPECT_NEAR(std::remainder(start - before, 360.0f), 0, 3) << "no jump when it is taken";
    play->RunSeconds(0.5f);
    const float turned = std::remainder(carrier->transform().eulerAngles().z - start, 360.0f);
    EXPECT_NEAR(turned, 22.5f, 3) << "45 degrees a second, now in the assembly";
}

TEST_F(ModifierTest, AWeightFallsOnlyOnceNoBalloonHoldsIt) {
    ASSERT_TRUE(OpenField(""));
    PlayObject* carrier = Box({20.5f, 8.5f});
    // The carrier's balloon slot takes any component, and a plain modifier in it is enough to hold
    // the weight up.
    Component* balloon = GameObject::Create("Balloon Stand-In")->AddComponent<PlayModifier>();
    carrier->balloon = balloon;
    GiveModifier(Template(kWeight), *carrier);
    play->RunSeconds(0.6f);
    EXPECT_TRUE(carrier->rb->isKinematic()) << "held up by the balloon";
    EXPECT_NEAR(carrier->transform().position().y, 8.5f, 1e-3f);
    EXPECT_TRUE(assembly::Moving(*carrier)) << "a weighted object counts as moving, so nothing catches it";
    carrier->balloon.reset();
    // The weight looks at the slot while play runs: one frame after it is emptied the body is
    // dynamic, with no new attachment needed.
    play->RunFrames(1);
    EXPECT_EQ(carrier->rb->bodyType(), RigidBodyType::Dynamic);
    play->RunSeconds(0.5f);
    EXPECT_LT(carrier->transform().position().y, 7.8f) << "it falls";
}

TEST_F(ModifierTest, ABoltedCarrierTurnsAboutTheBoltPulledAtItsCentreOfMass) {
    ASSERT_TRUE(OpenField(""));
    // A plank reaching two cells to the right of its origin, bolted at the origin.
    PlayObject* plank = Box({15.5f, 8.5f}, RigidBodyType::Dynamic, 0.2f);
    auto* box = plank->GetComponent<BoxCollider>();
    box->SetSize({2, 0.3f});
    box->SetOffset({1, 0});
    // The collider was resized and shifted after the body was made, so the mass is brought up to
    // date. The test needs the centre of mass one unit right of the bolt, at x 16.5, or nothing
    // would pull the plank round.
    plank->rb->UpdateMass();
    GameObject* bolt = GiveModifier(Template(kBolt), *plank);
    play->RunSeconds(1.0f);
    EXPECT_NEAR(plank->transform().position().x, 15.5f, 0.05f) << "the origin stays at the bolt";
    EXPECT_NEAR(plank->transform().position().y, 8.5f, 0.05f);
    // Negative is clockwise, which is the way a plank reaching to the right swings down.
    EXPECT_LT(Turn(*plank->rb), -30) << "the long side swung down";
    const Vector3 pull = bolt->GetComponent<Bolt>()->gravityPoint->transform().position();
    EXPECT_LT(pull.y, 8.5f) << "the pull acts at the centre of mass, below the bolt now";
    EXPECT_TRUE(plank->noPiston && plank->noGrab);
}

// A vine has no body of its own: the bolt pins its top hinge, and once the bolt is taken
// into a moving assembly the whole vine hangs from that assembly.
TEST_F(ModifierTest, ABoltOnAVineHangsTheVineFromItsTopHinge) {
    // Vine and bolt share cell (10, 9), so the level itself attaches the one to the other.
    ASSERT_TRUE(OpenField("place 10 9 163\nmodifier 10 9 157\n"));
    play->RunSeconds(0.5f);
    Vine* vine = One<Vine>();
    Bolt* bolt = One<Bolt>();
    ASSERT_TRUE(vine && bolt);
    ASSERT_TRUE(vine->topHinge.get());
    RigidBody* top = vine->topHinge->GetComponent<RigidBody>();
    EXPECT_EQ(bolt->attachedBody.get(), top) << "the bolt holds the vine by its top hinge";
    const Vector3 start = top->transform().position();
    EXPECT_NEAR(bolt->transform().position().x, start.x, 1e-3f);
    EXPECT_NEAR(bolt->transform().position().y, start.y, 1e-3f);
    // Kept from before the move, as the reference for how far the lower end comes along.
    const Vector3 bottom0 = vine->chunks.back()->transform().position();
    EXPECT_NEAR(bottom0.x, start.x, 0.05f) << "hanging still below its top";

    // The assembly that takes the bolt carries it two units to the right in a second.
    PlayObject* carrier = Box({start.x, start.y + 0.5f});
    // The box sits just above the hinge. With its collider off it cannot push the chain, so the
    // bolt is what moves the vine.
    carrier->gameObject().GetComponent<BoxCollider>()->SetEnabled(false);
    bolt->ExtraStick(carrier);
    carrier->rb->SetVelocity({2, 0});
    play->RunSeconds(1.0f);
    carrier->rb->SetVelocity({0, 0});
    // After 2 units at 2 a second the carrier stands still, and this pause lets the chain catch
    // up. The lower end still swings, hence its wide tolerance of 1.0 against 0.05 for the top.
    play->RunSeconds(1.5f);
    const float moved = carrier->transform().position().x - start.x;
    ASSERT_NEAR(moved, 2, 0.1f);
    EXPECT_NEAR(top->transform().position().x, start.x + moved, 0.05f) << "the top hangs from the assembly";
    EXPECT_NEAR(vine->transform().position().x, start.x + moved, 0.05f) << "the vine's object goes along";
    EXPECT_NEAR(bolt->transform().position().x, start.x + moved, 0.05f) << "the bolt follows the top";
    EXPECT_NEAR(vine->chunks.back()->transform().position().x, bottom0.x + moved, 1.0f) << "the chain came along, swinging";
    EXPECT_LT(vine->chunks.back()->transform().position().y, start.y - 1) << "and still hangs below";
}

TEST_F(ModifierTest, APinHoldsItsCarrierWhereItWasPlaced) {
    ASSERT_TRUE(OpenField(""));
    // The body starts dynamic and would fall without the pin, so the kinematic body found below is
    // the pin's work.
    PlayObject* carrier = Box({20.5f, 8.5f}, RigidBodyType::Dynamic);
    GiveModifier(Template(kPin), *carrier);
    play->RunSeconds(0.5f);
    EXPECT_NEAR(carrier->transform().position().y, 8.5f, 1e-3f);
    EXPECT_TRUE(carrier->rb->isKinematic());
    // Counting as moving keeps a pinned object from being caught by a sticky block.
    EXPECT_TRUE(assembly::Moving(*carrier));
}

} // namespace

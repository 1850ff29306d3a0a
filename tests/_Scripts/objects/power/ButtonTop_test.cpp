// Floor buttons and sensors: what presses a button and how its release counts physics
// steps; a sensor's range and whom it senses.
#include <gtest/gtest.h>

#include "PowerTestSupport.h"
#include "_Scripts/objects/power/ButtonTop.h"
#include "_Scripts/objects/power/LightBulb.h"
#include "_Scripts/objects/power/PowerSource.h"
#include "_Scripts/objects/power/Sensor.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"

namespace {

using namespace kvx;
using powertest::PowerTest;

// Cell row 0, as the last row of the map; the row above it is y = 1, which puts the w at index 4
// right beside the button at (3, 1).
constexpr const char* kGround = "########################################\n";

class ButtonTest : public PowerTest {
protected:
    // A free body with a placed object's runtime, resting where it is put.
    GameObject* Crate(Vector3 p, bool trigger) {
        GameObject* o = GameObject::Create(trigger ? "Coin" : "Crate");
        o->transform().SetPosition(p);
        // Without gravity the body stays where the test puts it, so contact begins and ends only
        // when the test moves or removes it.
        o->AddComponent<RigidBody>()->SetGravityScale(0);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize({0.8f, 0.8f});
        box->SetIsTrigger(trigger);
        o->AddComponent<PlayObject>()->spawned = true;
        return o;
    }
};

TEST_F(ButtonTest, ABodyOnTheButtonPressesItAndTheReleaseComesOnTheThirdStep) {
    ASSERT_TRUE(OpenLevel(std::string("map 0 0\n....w...............\n") + kGround + "end\nplace 3 1 85\nstart 12 1\n"));
    ButtonTop* button = Device<ButtonTop>(3, 1);
    ASSERT_NE(button, nullptr);
    // With its 0.8 box the body spans y from 0.95 to 1.75 and x from 3.1 to 3.9, so it reaches
    // down to the bottom of the button's cell.
    const Vector3 onTop = pm().GridOrigin() + Vector3(3.5f, 1.35f, 0);
    GameObject* coin = Crate(onTop, true);
    Frames(5);
    EXPECT_FALSE(button->pressed) << "a trigger area does not press it";
    // The coin goes before the crate comes, so that the press can only be the crate's doing.
    Destroy(coin);
    GameObject* crate = Crate(onTop, false);
    Frames(5);
    EXPECT_TRUE(button->pressed);
    EXPECT_TRUE(button->trigger->activeSelf());
    EXPECT_TRUE(Lit(4, 1)) << "its output powers the wire beside it";

    // Lifted away: released on the third physics step after the last contact.
    crate->transform().SetPosition(onTop + Vector3(0, 5, 0));
    // The body is moved together with the transform, so that physics also sees the crate gone from
    // the button.
    crate->GetComponent<RigidBody>()->SetPosition({onTop.x, onTop.y + 5});
    // The release is measured in physics steps, not frames, since that is what the button counts.
    const std::int64_t before = play->engine().fixedStepCount();
    // Stays at -1 if the button is not released within 20 frames, which then fails the lower bound
    // of 3.
    std::int64_t released = -1;
    for (int i = 0; i < 20 && released < 0; ++i) {
        Frames(1);
        if (!button->pressed) released = play->engine().fixedStepCount() - before;
    }
    EXPECT_GE(released, 3);
    EXPECT_LE(released, 5) << "three steps after the last contact, counted from the step that saw it";
    Frames(2);
    EXPECT_FALSE(Lit(4, 1));
    // Gives the top time to rise; a y scale of 1 is its full height.
    Frames(30);
    EXPECT_FLOAT_EQ(button->buttonTop->transform().localScale().y, 1) << "the top is back up";
}

TEST_F(ButtonTest, SensorsSenseTheirOwnKindWithinTheirRange) {
    // The sensor's centre is at x = 5.5 and an option radius of 2 gives a circle of 2.5, half a
    // cell more. The hero at 2.2 is inside and at 3.5 outside; at 1.2 he is well within reach, so
    // only his kind can keep the enemy sensor from reacting.
    const struct {
        const char* name;
        const char* option;  // who, radius
        float heroX;
        bool senses;
    } cases[] = {
        {"player sensor, hero within 2.5 cells", "0 2", 5.5f + 2.2f, true},
        {"player sensor, hero beyond its range", "0 2", 5.5f + 3.5f, false},
        {"enemy sensor ignores the hero", "1 2", 5.5f + 1.2f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenLevel(std::string("map 0 0\n....................\n") + kGround + "end\nplace 5 1 86 0 0 " + c.option + "\nplace 3 1 80\n"));
        ParkHero(pm().GridOrigin() + Vector3(c.heroX, 1.5f, 0));
        Sensor* s = Device<Sensor>(5, 1);
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->area->radius(), 2.5f);
        Frames(12);
        EXPECT_EQ(s->pressed, c.senses);
        // The rest tests output and release, which need a sensor that has been pressed.
        if (!c.senses) continue;
        EXPECT_TRUE(s->ps->canPower);
        // The bulb at (3, 1) is two cells from the sensor, within 2.5, so this shows that the
        // circle senses but does not pass on power.
        EXPECT_FALSE(Device<LightBulb>(3, 1)->powered) << "inside the sensing circle but not beside the sensor";
        ParkHero(pm().GridOrigin() + Vector3(10.5f, 1.5f, 0));  // out of range, still in view
        // The count-down the last accepted contact left, then exactly that many steps.
        const int left = s->senseTime;
        EXPECT_GT(left, 0);
        EXPECT_LE(left, Sensor::kStaySteps);
        const std::int64_t before = play->engine().fixedStepCount();
        ASSERT_GT(FramesUntil([&] { return !s->pressed; }, 30), 0);
        const std::int64_t steps = play->engine().fixedStepCount() - before;
        EXPECT_GE(steps, left);
        EXPECT_LE(steps, left + 1) << "seen at the end of the frame of that step";
    }
}

} // namespace

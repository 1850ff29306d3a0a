// Power by touch from end to end: a crate resting on a floor button powers a conductor
// chain into a NOT gate, whose wire keeps a laser gate shining across the floor. The
// crate opens the gate; taking it off closes it again after the button's three-step
// release, also when the crate is taken off while the game is paused.
#include <gtest/gtest.h>

#include "PowerTestSupport.h"
#include "_Scripts/objects/power/ButtonTop.h"
#include "_Scripts/objects/power/Conductor.h"
#include "_Scripts/objects/power/LaserBlock.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"

namespace {

using namespace kvx;
using powertest::PowerTest;

// Button (2, 1), conductors (3, 1) and (4, 1), NOT gate (5, 1) lighting the wire (6, 1)
// behind the laser (7, 1), which shines to the right along the floor up to the wall.
constexpr const char* kChain = "map 0 0\n"
                               "....................\n"
                               "....................\n"
                               "....................\n"
                               "......w.....#.......\n"
                               "####################\n"
                               "end\n"
                               "place 2 1 85\n"
                               "place 3 1 91\n"
                               "place 4 1 91\n"
                               "place 5 1 152\n"
                               "place 7 1 77 1\n"
                               "start 16 1\n";

class ButtonChainTest : public PowerTest {
protected:
    // A crate: a free falling body with a placed object's runtime, dropped above (2, 1).
    RigidBody* DropCrate() {
        GameObject* o = GameObject::Create("Crate");
        o->transform().SetPosition(pm().GridOrigin() + Vector3(2.5f, 3.5f, 0));
        auto* body = o->AddComponent<RigidBody>();
        o->AddComponent<BoxCollider>()->SetSize({0.8f, 0.8f});
        o->AddComponent<PlayObject>()->spawned = true;
        return body;
    }
    // Lifts the crate off the button onto the floor beyond the wall.
    void TakeCrateOff(RigidBody& crate) {
        const Vector3 away = pm().GridOrigin() + Vector3(15.5f, 1.5f, 0);
        crate.SetVelocity({0, 0});
        crate.SetPosition({away.x, away.y});
        crate.transform().SetPosition(away);
    }
};

TEST_F(ButtonChainTest, ACrateOnTheButtonOpensTheLaserGateAndLiftingItClosesIt) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "crate taken off during a pause" : "crate taken off in play");
        ASSERT_TRUE(OpenLevel(kChain));
        ButtonTop* button = Device<ButtonTop>(2, 1);
        LaserBlock* gate = Device<LaserBlock>(7, 1);
        ASSERT_TRUE(button && gate);
        ASSERT_GT(FramesUntil([&] { return gate->powered; }, 30), 0) << "the gate shines while the button is up";
        RigidBody* crateBody = DropCrate();

        // The crate falls, comes to rest on the button, and the chain switches the gate off.
        ASSERT_GT(FramesUntil([&] { return button->pressed; }, 120), 0) << "the falling crate lands on the button";
        ASSERT_GT(FramesUntil([&] { return !gate->powered; }, 30), 0);
        Frames(120);
        EXPECT_TRUE(button->pressed) << "a resting crate keeps it pressed";
        EXPECT_TRUE(Device<Conductor>(4, 1)->powered);
        EXPECT_FALSE(gate->powered) << "the gate stays open under the resting crate";

        if (paused) {
            GameVar::Pause();
            ASSERT_TRUE(GameVar::paused);
        }
        TakeCrateOff(*crateBody);
        if (paused) {
            // Time stands still: no physics step counts the release down yet.
            Frames(30);
            EXPECT_TRUE(button->pressed);
            GameVar::UnPause();
            ASSERT_FALSE(GameVar::paused);
        }
        const std::int64_t before = play->engine().fixedStepCount();
        ASSERT_GT(FramesUntil([&] { return !button->pressed; }, 20), 0) << "the contact's end arrives, paused or not";
        const std::int64_t steps = play->engine().fixedStepCount() - before;
        EXPECT_GE(steps, 3) << "three steps without contact";
        EXPECT_LE(steps, 5);
        EXPECT_GT(FramesUntil([&] { return gate->powered; }, 30), 0) << "the gate closes again";
        EXPECT_FALSE(Device<Conductor>(4, 1)->powered);
    }
}

} // namespace

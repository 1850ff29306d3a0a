// The diagnostic controller view and the platform filter.
#include "_Scripts/play/Controller.h"

#include <gtest/gtest.h>

#include "_Scripts/play/SinglePlatform.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace {

using namespace kvx;

// Starts the input's new frame from the engine's own loop, which is what turns a change made
// between frames into a press seen in one frame. It refers to the Input without owning it.
class InputPump final : public EngineSystem {
public:
    explicit InputPump(Input& input) : input_(input) {}
    void PollInput() override { input_.BeginFrame(); }

private:
    Input& input_;
};

TEST(ControllerTest, LogsTheControllersThenButtonsDownAndAxesAwayFromRest) {
    Engine engine;
    Input input;
    engine.AddSystem<InputPump>(input);
    Log::Clear();
    Log::SetEcho(false);
    input.ConnectController(7, "Test Pad");
    // The pad is connected and polled before the Controller exists, so its name is there to be
    // logged.
    engine.RunFrames(1);
    GameObject::Create("Controller")->AddComponent<Controller>();
    // Buttons are numbered from zero, so the second is B01; lefty is logged as A02.
    input.SetControllerButton(7, "b", true);  // the second button
    input.SetControllerAxis(7, "lefty", -0.5f);
    engine.RunFrames(1);
    EXPECT_TRUE(Log::Contains("Test Pad"));
    EXPECT_TRUE(Log::Contains("B01"));
    EXPECT_TRUE(Log::Contains("A02"));
    EXPECT_FALSE(Log::Contains("B00"));
    EXPECT_EQ(Controller::Axis("A09"), 0) << "axes the engine does not have read 0";
    // Emptied so that the check below sees only the second frame, with the button still down.
    Log::Clear();
    engine.RunFrames(1);
    EXPECT_FALSE(Log::Contains("B01")) << "a held button is logged on the frame it went down only";
    Log::SetEcho(true);
}

TEST(SinglePlatformTest, OnlyTouchBuildObjectsStay) {
    Engine engine;
    struct Case {
        bool pc, android, ios, active;
    };
    for (const Case c : {Case{false, true, false, true}, Case{true, false, false, false}, Case{false, false, true, false},
                         Case{true, true, true, true}}) {
        GameObject* o = GameObject::Create("Marked");
        // Inactive until the flags are set, because the filter acts on activation, within
        // SetActive(true) and without a frame. In these rows android alone decides.
        o->SetActive(false);
        auto* p = o->AddComponent<SinglePlatform>();
        p->pc = c.pc;
        p->android = c.android;
        p->ios = c.ios;
        o->SetActive(true);
        EXPECT_EQ(o->activeSelf(), c.active) << c.pc << c.android << c.ios;
    }
}

} // namespace

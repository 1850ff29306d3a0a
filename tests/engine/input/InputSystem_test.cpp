// Scripted input reaches components through the frame loop on the frame it was filed under.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"

using namespace kvx;

namespace {
// Notes the engine frame number on which Update sees each edge. A phase is added on each frame
// that has a touch, so the length of phases also counts those frames.
class KeyWatcher : public Component {
    KVX_COMPONENT(KeyWatcher)
public:
    std::vector<std::int64_t> downFrames, upFrames;
    std::vector<TouchPhase> phases;
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Space)) downFrames.push_back(Time::frameCount());
        if (Input::GetKeyUp(KeyCode::Space)) upFrames.push_back(Time::frameCount());
        if (Input::touchCount() > 0) phases.push_back(Input::GetTouch(0).phase);
    }
};
} // namespace

TEST(InputSystem, ScriptedStepsArriveOnTheirFrameBeforeUpdate) {
    Engine engine;
    auto& sys = engine.AddSystem<InputSystem>(false);
    auto script = std::make_shared<ScriptedInput>();
    // The later step is written first on purpose: steps are filed by frame, not by call order.
    // Holding from script frame 2 for 3 frames gives a press on engine frame 3 and a release on 6;
    // the tap gives Began on one frame and Ended on the next.
    script->At(2).Hold(KeyCode::Space, 3).At(1).Tap({10, 10});
    sys.SetScript(script);
    auto* w = GameObject::Create("w")->AddComponent<KeyWatcher>();
    engine.RunFrames(8);
    // Script frame 0 is engine frame 1.
    EXPECT_EQ(w->downFrames, (std::vector<std::int64_t>{3}));
    EXPECT_EQ(w->upFrames, (std::vector<std::int64_t>{6}));
    EXPECT_EQ(w->phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
}

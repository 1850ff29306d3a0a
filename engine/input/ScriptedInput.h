#pragma once
// A timeline of input for tests and the headless runner: steps are filed under frame
// numbers, and Apply, called once per frame before Input::BeginFrame, queues that frame's
// steps in the order they were written. Frames count from 0, one per Apply.
//
//   ScriptedInput script;
//   script.At(0).Hold(KeyCode::D, 30).At(10).Press(KeyCode::Space).At(12).Release(KeyCode::Space);
//   script.At(40).Tap({960, 540});
#include <functional>
#include <map>
#include <string>

#include "engine/core/Vector.h"
#include "engine/input/KeyCode.h"

namespace kvx {

class Input;

class ScriptedInput {
public:
    // Following steps go to this frame.
    ScriptedInput& At(int frame);

    ScriptedInput& Press(KeyCode key);
    ScriptedInput& Release(KeyCode key);
    // Pressed at the current frame, released frames later.
    ScriptedInput& Hold(KeyCode key, int frames);
    ScriptedInput& Type(std::string utf8);

    // The mouse (button 0 is also touch finger 0).
    ScriptedInput& MouseMove(Vector2 position);
    ScriptedInput& MouseDown(int button, Vector2 position);
    ScriptedInput& MouseUp(int button, Vector2 position);
    ScriptedInput& Scroll(Vector2 delta);
    // Left button down at the current frame and up at the next, in place.
    ScriptedInput& Tap(Vector2 position);

    ScriptedInput& TouchDown(int fingerId, Vector2 position);
    ScriptedInput& TouchMove(int fingerId, Vector2 position);
    ScriptedInput& TouchUp(int fingerId, Vector2 position);

    // A scripted game controller (id kScriptedController unless given), by SDL's button
    // and axis names; its first step connects it.
    static constexpr int kScriptedController = -1;
    ScriptedInput& ControllerConnect(std::string name, int id = kScriptedController);
    ScriptedInput& ControllerDisconnect(int id = kScriptedController);
    ScriptedInput& ControllerButton(std::string button, bool down, int id = kScriptedController);
    ScriptedInput& ControllerAxis(std::string axis, float value, int id = kScriptedController);

    // Queues this frame's steps into input and moves to the next frame.
    void Apply(Input& input);
    int frame() const { return frame_; }
    bool finished() const { return steps_.empty() || steps_.rbegin()->first < frame_; }

private:
    ScriptedInput& Add(int frame, std::function<void(Input&)> step);

    std::multimap<int, std::function<void(Input&)>> steps_; // equal frames keep insertion order
    int cursor_ = 0;
    int frame_ = 0;
};

} // namespace kvx

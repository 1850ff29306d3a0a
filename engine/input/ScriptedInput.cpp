/*
 * Builds a schedule of deferred input calls and replays it one frame at a time. Each builder
 * method wraps an Input call in a closure that holds copies of its arguments and files it in
 * steps_, so an Input sees nothing until Apply runs. The writing position (cursor_) and the
 * playing position (frame_) move independently, and every builder returns the same object for
 * chaining.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace kvx {

ScriptedInput& ScriptedInput::At(int frame) {
    // A negative frame becomes 0: playback starts at 0 and only counts up, so a step filed below
    // that would not run.
    cursor_ = std::max(0, frame);
    return *this;
}

ScriptedInput& ScriptedInput::Add(int frame, std::function<void(Input&)> step) {
    steps_.emplace(frame, std::move(step));
    return *this;
}

ScriptedInput& ScriptedInput::Press(KeyCode key) {
    return Add(cursor_, [key](Input& in) { in.PressKey(key); });
}

ScriptedInput& ScriptedInput::Release(KeyCode key) {
    return Add(cursor_, [key](Input& in) { in.ReleaseKey(key); });
}

// The release is filed ahead without moving cursor_, so the next chained call still lands on the
// press frame. At(10).Hold(key, 5) presses at 10 and releases at 15; a count below 1 is taken as
// 1, which keeps the two on separate frames.
ScriptedInput& ScriptedInput::Hold(KeyCode key, int frames) {
    Press(key);
    return Add(cursor_ + std::max(1, frames), [key](Input& in) { in.ReleaseKey(key); });
}

ScriptedInput& ScriptedInput::Type(std::string utf8) {
    return Add(cursor_, [text = std::move(utf8)](Input& in) { in.TypeText(text); });
}

ScriptedInput& ScriptedInput::MouseMove(Vector2 position) {
    return Add(cursor_, [position](Input& in) { in.MoveMouse(position); });
}

ScriptedInput& ScriptedInput::MouseDown(int button, Vector2 position) {
    return Add(cursor_, [button, position](Input& in) { in.PressMouseButton(button, position); });
}

ScriptedInput& ScriptedInput::MouseUp(int button, Vector2 position) {
    return Add(cursor_, [button, position](Input& in) { in.ReleaseMouseButton(button, position); });
}

ScriptedInput& ScriptedInput::Scroll(Vector2 delta) {
    return Add(cursor_, [delta](Input& in) { in.ScrollMouse(delta); });
}

ScriptedInput& ScriptedInput::Tap(Vector2 position) {
    MouseDown(0, position);
    return Add(cursor_ + 1, [position](Input& in) { in.ReleaseMouseButton(0, position); });
}

ScriptedInput& ScriptedInput::ControllerConnect(std::string name, int id) {
    return Add(cursor_, [name = std::move(name), id](Input& in) { in.ConnectController(id, name); });
}

ScriptedInput& ScriptedInput::ControllerDisconnect(int id) {
    return Add(cursor_, [id](Input& in) { in.DisconnectController(id); });
}

ScriptedInput& ScriptedInput::ControllerButton(std::string button, bool down, int id) {
    return Add(cursor_, [button = std::move(button), down, id](Input& in) { in.SetControllerButton(id, button, down); });
}

ScriptedInput& ScriptedInput::ControllerAxis(std::string axis, float value, int id) {
    return Add(cursor_, [axis = std::move(axis), value, id](Input& in) { in.SetControllerAxis(id, axis, value); });
}

ScriptedInput& ScriptedInput::TouchDown(int fingerId, Vector2 position) {
    return Add(cursor_, [fingerId, position](Input& in) { in.TouchDown(fingerId, position); });
}

ScriptedInput& ScriptedInput::TouchMove(int fingerId, Vector2 position) {
    return Add(cursor_, [fingerId, position](Input& in) { in.TouchMove(fingerId, position); });
}

ScriptedInput& ScriptedInput::TouchUp(int fingerId, Vector2 position) {
    return Add(cursor_, [fingerId, position](Input& in) { in.TouchUp(fingerId, position); });
}

void ScriptedInput::Apply(Input& input) {
    // A frame without steps gives an empty range, yet frame_ still advances, so later steps keep
    // their timing.
    auto [first, last] = steps_.equal_range(frame_);
    for (auto it = first; it != last; ++it) it->second(input);
    ++frame_;
}

} // namespace kvx

// Game-controller state of Input: connection, buttons and axes by SDL's names.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace kvx {

// Buttons and axes are indexed by SDL's own enum values, while Input.h states the counts as plain
// numbers. An SDL with more or fewer entries stops the build here instead of leaving indices out
// of step with the arrays.
static_assert(Input::kControllerButtonCount == SDL_CONTROLLER_BUTTON_MAX);
static_assert(Input::kControllerAxisCount == SDL_CONTROLLER_AXIS_MAX);

namespace {

// Copies the name because a string_view need not end in a zero byte, which SDL's lookup relies on.
// An unknown name gives -1.
int ButtonIndex(std::string_view name) {
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(std::string(name).c_str());
    return b == SDL_CONTROLLER_BUTTON_INVALID ? -1 : static_cast<int>(b);
}

int AxisIndex(std::string_view name) {
    const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(std::string(name).c_str());
    return a == SDL_CONTROLLER_AXIS_INVALID ? -1 : static_cast<int>(a);
}

} // namespace

const std::vector<std::string>& Input::ControllerButtonNames() {
    // Built on the first call and kept, so the returned reference stays good. An entry without a
    // name is skipped, so a position equals SDL's index only while none before it is missing.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (int b = 0; b < kControllerButtonCount; ++b)
            if (const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b)))
                out.emplace_back(n);
        return out;
    }();
    return names;
}

const std::vector<std::string>& Input::ControllerAxisNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (int a = 0; a < kControllerAxisCount; ++a)
            if (const char* n = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(a)))
                out.emplace_back(n);
        return out;
    }();
    return names;
}

// ---- feeding ------------------------------------------------------------------------

void Input::ConnectController(int id, std::string name) {
    Event e(EventType::PadAdded, id);
    e.text = std::move(name);
    queue_.push_back(std::move(e));
}

void Input::DisconnectController(int id) { queue_.emplace_back(EventType::PadRemoved, id); }

void Input::SetControllerButton(int id, std::string_view button, bool down) {
    // Names are resolved at the call, not in BeginFrame, so an unknown one is logged at once and
    // queues nothing.
    const int index = ButtonIndex(button);
    if (index < 0) {
        Log::Warning("input: no controller button is called \"" + std::string(button) + "\"");
        return;
    }
    Event e(EventType::PadButton, id);
    e.control = index;
    e.value = down ? 1.0f : 0.0f;
    queue_.push_back(e);
}

void Input::SetControllerAxis(int id, std::string_view axis, float value) {
    const int index = AxisIndex(axis);
    if (index < 0) {
        Log::Warning("input: no controller axis is called \"" + std::string(axis) + "\"");
        return;
    }
    Event e(EventType::PadAxis, id);
    e.control = index;
    // NaN would not be caught by a clamp, so a value that is not finite becomes 0, infinity
    // included; 2.5 becomes 1.
    e.value = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    queue_.push_back(e);
}

// Finds the controller or connects it under a default name. The reference points into pads_, so do
// not keep it past a later connect or disconnect.
Input::Pad& Input::PadFor(int id) {
    for (Pad& p : pads_)
        if (p.id == id) return p;
    Pad& p = pads_.emplace_back();
    p.id = id;
    p.name = "Controller " + std::to_string(id);
    return p;
}

// Edges are those of the merged state: pressing a button another controller already
// holds is no new press.
void Input::SetPadButton(Pad& pad, int button, bool down) {
    const auto i = static_cast<std::size_t>(button);
    if (pad.held[i] == down) return;
    // Scans before and after the change, so pad must be an element of pads_. If one controller
    // holds a button and a second presses it, both scans are true and no edge is set. When the
    // first lets go, the second still holds it: no edge again. Only the second's release turns
    // true into false and sets padUp_.
    const auto anyHeld = [&] { return std::any_of(pads_.begin(), pads_.end(), [i](const Pad& p) { return p.held[i]; }); };
    const bool before = anyHeld();
    pad.held[i] = down;
    const bool after = anyHeld();
    if (!before && after) padDown_[i] = true;
    if (before && !after) padUp_[i] = true;
}

void Input::ApplyPad(const Event& e) {
    switch (e.type) {
    case EventType::PadAdded: {
        Pad& pad = PadFor(e.id);
        // Adding an id that is already connected keeps its buttons and axes and can only rename
        // it. An empty name leaves the one it has.
        if (!e.text.empty()) pad.name = e.text;
        break;
    }
    case EventType::PadRemoved: {
        auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == e.id; });
        if (it == pads_.end()) break;
        // Buttons are let go while the pad is still in pads_, so SetPadButton sees the change and
        // sets the up edge. Erasing first would make held buttons vanish without one.
        for (int b = 0; b < kControllerButtonCount; ++b) SetPadButton(*it, b, false);
        pads_.erase(it);
        break;
    }
    case EventType::PadButton:
        // The index is tested before PadFor, so a bad one connects nothing. Events from SDL are
        // queued without this test.
        if (e.control >= 0 && e.control < kControllerButtonCount) SetPadButton(PadFor(e.id), e.control, e.value != 0);
        break;
    case EventType::PadAxis:
        if (e.control >= 0 && e.control < kControllerAxisCount)
            PadFor(e.id).axes[static_cast<std::size_t>(e.control)] = e.value;
        break;
    default: break;
    }
}

// ---- queries ------------------------------------------------------------------------

std::vector<std::string> Input::controllerNames() {
    std::vector<std::string> names;
    if (const Input* in = Current())
        for (const Pad& p : in->pads_) names.push_back(p.name);
    return names;
}

bool Input::GetControllerButton(std::string_view button) {
    const Input* in = Current();
    const int i = ButtonIndex(button);
    if (!in || i < 0) return false;
    return std::any_of(in->pads_.begin(), in->pads_.end(),
                       [i](const Pad& p) { return p.held[static_cast<std::size_t>(i)]; });
}

bool Input::GetControllerButtonDown(std::string_view button) {
    const Input* in = Current();
    // padDown_ already covers all controllers. A tap within one frame sets both down and up,
    // though GetControllerButton then says false.
    const int i = ButtonIndex(button);
    return in && i >= 0 && in->padDown_[static_cast<std::size_t>(i)];
}

bool Input::GetControllerButtonUp(std::string_view button) {
    const Input* in = Current();
    const int i = ButtonIndex(button);
    return in && i >= 0 && in->padUp_[static_cast<std::size_t>(i)];
}

float Input::GetControllerAxis(std::string_view axis) {
    const Input* in = Current();
    const int i = AxisIndex(axis);
    if (!in || i < 0) return 0;
    // The sign is kept, so -0.8 beats 0.5. The comparison is strict: between 0.5 and -0.5 the
    // controller that connected first wins.
    float best = 0;
    for (const Pad& p : in->pads_) {
        const float v = p.axes[static_cast<std::size_t>(i)];
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

} // namespace kvx

/*
 * Polls the controller through short names such as "B03" and "A01" and logs what it finds. The
 * constructor builds the name lists once, and Update walks them each frame through the static
 * ButtonDown and Axis, which turn a name back into an index into the engine's own name tables. A
 * malformed name or an index beyond those tables reads as not pressed or 0.
 */
#include "_Scripts/play/Controller.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

using kvx::Input;

namespace {

// The number after the name's letter, or -1.
int Number(const std::string& name) {
    // A bare letter, an empty name or a non-digit gives -1, which both callers treat as no such
    // input.
    if (name.size() < 2) return -1;
    int n = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

std::string Name(char letter, int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%02d", letter, n);
    return buf;
}

} // namespace

Controller::Controller() {
    for (int i = 0; i <= 20; ++i) button.push_back(Name('B', i));
    for (int i = 1; i <= 10; ++i) axis.push_back(Name('A', i));
}

bool Controller::ButtonDown(const std::string& name) {
    const int n = name.starts_with('B') ? Number(name) : -1;
    const auto& names = Input::ControllerButtonNames();
    return n >= 0 && n < static_cast<int>(names.size()) && Input::GetControllerButtonDown(names[static_cast<std::size_t>(n)]);
}

float Controller::Axis(const std::string& name) {
    // Axis names count from 1 but the table from 0, so "A01" reads entry 0, while "A00" gives -1
    // and reads 0.
    const int n = name.starts_with('A') ? Number(name) - 1 : -1;
    const auto& names = Input::ControllerAxisNames();
    return n >= 0 && n < static_cast<int>(names.size()) ? Input::GetControllerAxis(names[static_cast<std::size_t>(n)]) : 0.0f;
}

void Controller::Start() {
    for (const std::string& name : Input::controllerNames()) kvx::Log::Info(name);
}

void Controller::Update() {
    kvx::Log::Info(std::to_string(Axis("A01")));
    for (const std::string& b : button)
        if (ButtonDown(b)) kvx::Log::Info(b);
    for (const std::string& a : axis)
        if (Axis(a) != 0) kvx::Log::Info(a);
}

/*
 * Reads two inputs each frame once the start delay has run out, puts them through a truth table
 * and switches the output object with the result.
 */
#include "_Scripts/objects/power/LogicGate.h"

#include "_Scripts/objects/power/PowerDevice.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/objects/power/PowerSource.h"
#include "engine/core/GameObject.h"

// Xor of two powered inputs gives false, as left and right are equal. Not ignores the right input.
bool LogicGate::Evaluate(LogicType type, bool left, bool right, bool& known) {
    known = true;
    switch (type) {
    case LogicType::And: return left && right;
    case LogicType::Or: return left || right;
    case LogicType::Not: return !left;
    case LogicType::Xor: return left != right;
    }
    known = false;
    return false;
}

void LogicGate::Update() {
    if (startDelay > 0) {
        --startDelay;
        return;
    }
    PowerSource* out = output.get();
    if (!out) return;
    const PowerInput* l = leftInput.get();
    const PowerInput* r = rightInput.get();
    const bool was = out->canPower;
    bool known = false;
    // A missing input counts as unpowered, so a Not gate without a left input gives power.
    const bool now = Evaluate(type, l && l->powered, r && r->powered, known);
    if (known) out->canPower = now;
    // The cells are darkened on the change from on to off, before SetOutput switches the object
    // off.
    if (was && !out->canPower) out->UnPowerAllBlocks();
    power::SetOutput(*out, out->canPower);
}

void LogicGate::UnRender() { power::Withdraw(gameObject(), {output.get()}); }

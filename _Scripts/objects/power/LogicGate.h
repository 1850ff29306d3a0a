#pragma once
// A gate over two inputs that drives its output: And, Or, Not (of the left input) and Xor.
// It waits startDelay frames before it first works, so its inputs have looked once.
#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class PowerInput;
class PowerSource;

enum class LogicType { And = 0, Or = 1, Not = 2, Xor = 3 };

class LogicGate final : public kvx::Component, public IExtraUnRender {
    KVX_COMPONENT(LogicGate)
public:
    LogicType type = LogicType::And;
    kvx::Handle<PowerInput> leftInput, rightInput;
    kvx::Handle<PowerSource> output;
    int startDelay = 0;  // frames

    // No pause test: inputs hold still while paused.
    void Update() override;
    void UnRender() override;

    // The gate's truth table; false for an unknown type (which leaves the output alone).
    static bool Evaluate(LogicType type, bool left, bool right, bool& known);
};

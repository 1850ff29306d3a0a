#pragma once
// A diagnostic view of game-controller input: at start the names of the connected
// controllers, then every frame the first axis, the buttons that went down and the axes
// away from rest, all written to the debug log.
//
// "Bnn" is the controller's button n and "Ann" its axis n (from 1), in the engine's order
// of controller buttons and axes; axis numbers the engine does not have read 0.
#include <string>
#include <vector>

#include "engine/core/Component.h"

class Controller final : public kvx::Component {
    KVX_COMPONENT(Controller)
public:
    std::vector<std::string> button;  // "B00" to "B20"
    std::vector<std::string> axis;    // "A01" to "A10"

    Controller();
    void Start() override;
    void Update() override;

    static bool ButtonDown(const std::string& name);
    static float Axis(const std::string& name);
};

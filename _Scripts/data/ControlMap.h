#pragma once
// The button map of one game controller, stored in the player profile under the
// controller's name. The system gives the names and multipliers no meaning; they are
// loaded back as they were stored.
#include "_Scripts/data/JsonBinding.h"

class ControlMap {
public:
    Json::Text controllerName;
    Json::Text jump;
    Json::Text action;
    Json::Text bomb;
    Json::Text swap;
    Json::Text pause;
    Json::Text up;
    Json::Text down;
    Json::Text left;
    Json::Text right;
    Json::Text leftStickX;
    Json::Text leftStickY;
    Json::Text padX;
    Json::Text padY;
    int leftMultX = 0;
    int leftMultY = 0;
    int padMultX = 0;
    int padMultY = 0;

    static auto Members() {
        return std::make_tuple(
            Json::Field("controllerName", &ControlMap::controllerName), Json::Field("jump", &ControlMap::jump),
            Json::Field("action", &ControlMap::action), Json::Field("bomb", &ControlMap::bomb),
            Json::Field("swap", &ControlMap::swap), Json::Field("pause", &ControlMap::pause),
            Json::Field("up", &ControlMap::up), Json::Field("down", &ControlMap::down),
            Json::Field("left", &ControlMap::left), Json::Field("right", &ControlMap::right),
            Json::Field("leftStickX", &ControlMap::leftStickX), Json::Field("leftStickY", &ControlMap::leftStickY),
            Json::Field("padX", &ControlMap::padX), Json::Field("padY", &ControlMap::padY),
            Json::Field("leftMultX", &ControlMap::leftMultX), Json::Field("leftMultY", &ControlMap::leftMultY),
            Json::Field("padMultX", &ControlMap::padMultX), Json::Field("padMultY", &ControlMap::padMultY));
    }
};

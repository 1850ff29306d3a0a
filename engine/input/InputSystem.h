#pragma once
// Drives the input service from the frame loop: pumps the SDL event queue (the only
// place that does), hands each event to Input and to the listeners (the window layer
// takes quit, resize and focus events), then starts the input frame. A script, when
// set, feeds input for tests and the headless runner.
//
// While it pumps SDL it also opens every game controller SDL reports (starting SDL's
// game-controller subsystem on the first frame) and tells Input of connections.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

union SDL_Event;
struct _SDL_GameController;

namespace kvx {

class InputSystem final : public EngineSystem {
public:
    // pumpSdl: read SDL's event queue (needs SDL's video or events subsystem).
    explicit InputSystem(bool pumpSdl = true) : pumpSdl_(pumpSdl) {}
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    Input& input() { return input_; }
    void SetScript(std::shared_ptr<ScriptedInput> script) { script_ = std::move(script); }
    ScriptedInput* script() const { return script_.get(); }
    // Called for every SDL event before Input sees it.
    void AddEventListener(std::function<void(const SDL_Event&)> listener) { listeners_.push_back(std::move(listener)); }

    void PollInput() override;

private:
    void ControllerEvent(const SDL_Event& e);

    bool pumpSdl_;
    bool controllersTried_ = false;
    bool controllersStarted_ = false;
    std::vector<std::pair<int, _SDL_GameController*>> controllers_; // by SDL instance id
    Input input_;
    std::shared_ptr<ScriptedInput> script_;
    std::vector<std::function<void(const SDL_Event&)>> listeners_;
};

} // namespace kvx

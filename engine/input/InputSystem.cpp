/*
 * Feeds Input once per frame from SDL's queue, a script or both, and keeps the open controller
 * handles. PollInput passes each SDL event to the listeners, to ControllerEvent and to Input, then
 * runs the script, and starts the input frame last so that events queued by either count in it.
 */
#include "engine/input/InputSystem.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace kvx {

// Handles are closed before the subsystem they belong to is shut down, which happens only if
// PollInput started it.
InputSystem::~InputSystem() {
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
    controllers_.clear();
    if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void InputSystem::ControllerEvent(const SDL_Event& e) {
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        // Here which is a device index, but in the removal event below it is an instance id. The
        // instance id stays the same while connected, so controllers_ is keyed by it.
        SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
        if (!controller) {
            Log::Warning(std::string("input: cannot open a game controller: ") + SDL_GetError());
            return;
        }
        const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        for (const auto& entry : controllers_)
            if (entry.first == id) {
                SDL_GameControllerClose(controller); // already open: SDL counts opens
                return;
            }
        controllers_.emplace_back(id, controller);
        const char* name = SDL_GameControllerName(controller);
        // SDL may have no name for the device; the empty string lets Input use its default.
        input_.ConnectController(id, name ? name : "");
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        const int id = e.cdevice.which;
        std::erase_if(controllers_, [id](const auto& entry) {
            if (entry.first != id) return false;
            SDL_GameControllerClose(entry.second);
            return true;
        });
        input_.DisconnectController(id);
    }
}

void InputSystem::PollInput() {
    if (pumpSdl_ && SDL_WasInit(SDL_INIT_EVENTS)) {
        if (!controllersTried_) {
            // Tried once; without controller support the rest of input works as before.
            controllersTried_ = true;
            controllersStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
            if (!controllersStarted_) Log::Info(std::string("input: no game-controller support: ") + SDL_GetError());
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            for (auto& l : listeners_) l(e);
            ControllerEvent(e);
            input_.HandleSdlEvent(e);
        }
    }
    if (script_) script_->Apply(input_);
    input_.BeginFrame();
}

} // namespace kvx

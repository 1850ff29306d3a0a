#include "engine/input/InputSystem.h"

#include <SDL.h>

namespace kvx {

void InputSystem::PollInput() {
    if (pumpSdl_ && SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            for (auto& l : listeners_) l(e);
            input_.HandleSdlEvent(e);
        }
    }
    if (script_) script_->Apply(input_);
    input_.BeginFrame();
}

} // namespace kvx

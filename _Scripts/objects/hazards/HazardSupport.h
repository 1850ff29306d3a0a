#pragma once
// What the hazards and ice objects share: the scene's hub and play session, and a sound.
#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"

namespace hazards {
inline Game* Hub() { return GameVar::g.get(); }
inline PlayMode* Session() {
    Game* g = Hub();
    return g ? g->playMode.get() : nullptr;
}
inline void Sound(int number) {
    if (Game* g = Hub()) g->Sound(number);
}
} // namespace hazards

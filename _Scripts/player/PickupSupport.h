#pragma once
// Small helpers the pickups share: the play session, the hero behind a collider, and the
// front layer of a cell in the play copy of the level.
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace pickup {

inline PlayMode* Session() {
    Game* g = GameVar::g.get();
    return g ? g->playMode.get() : nullptr;
}

inline void Sound(int n) {
    if (Game* g = GameVar::g.get()) g->Sound(n);
}

// The hero whose collider this is (on the hero's object or a child of its body).
inline PlayerController* HeroOf(const kvx::Collider& c) {
    if (auto* hero = c.gameObject().GetComponent<PlayerController>()) return hero;
    const kvx::RigidBody* body = c.attachedRigidbody();
    return body ? body->gameObject().GetComponent<PlayerController>() : nullptr;
}

template <class T>
T* OnObjectOrBody(const kvx::Collider& c) {
    if (T* t = c.gameObject().GetComponent<T>()) return t;
    if (const kvx::RigidBody* b = c.attachedRigidbody())
        if (T* t = b->gameObject().GetComponent<T>()) return t;
    return nullptr;
}

// Layer 0 of the cell in the play copy becomes empty, so the cell makes no object again.
inline void ClearFront(int x, int y) {
    PlayMode* pm = Session();
    if (pm && pm->levelData && LevelData::OnGrid(x, y)) pm->levelData->Cell(x, y)[0] = -1;
}

inline void CollidersOff(kvx::GameObject& o) {
    for (kvx::Collider* c : o.GetComponentsInChildren<kvx::Collider>()) c->SetEnabled(false);
}

} // namespace pickup

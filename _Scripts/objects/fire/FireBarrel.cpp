/*
 * Spits flames at short intervals while `flaming` is set. Each Update first fires from the state
 * left by the previous frame and then settles the state for the next one, from the power input if
 * there is one and otherwise from a timer.
 */
#include "_Scripts/objects/fire/FireBarrel.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/play/Game.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

void FireBarrel::Start() {
    currentTiming = 0;
    flaming = false;
}

void FireBarrel::Update() {
    if (GameVar::paused) return;
    const float dt = Time::deltaTime();
    if (flaming) {
        flameTiming += dt;
        // The overshoot is dropped on reset: with frames of 0.03 s and an interval of 0.1, a flame
        // comes every 0.12 s.
        if (flameTiming > flameInterval) {
            GenerateFlame();
            flameTiming = 0;
        }
    }
    if (const PowerInput* in = pi.get()) {
        // Compared before `flaming` is updated, so the sound marks the moment power arrives and
        // does not repeat while it stays on.
        if (!flaming && in->powered)
            if (Game* g = GameVar::g.get()) g->Sound(kSound);
        flaming = in->powered;
        if (SpriteRenderer* r = sr.get()) r->SetSprite(sprites[in->powered ? 1 : 0]);
        return;
    }
    currentTiming += dt;
    if (currentTiming > interval) {
        flaming = !flaming;
        if (flaming)
            if (Game* g = GameVar::g.get()) g->Sound(kSound);
        currentTiming = 0;
    }
}

void FireBarrel::GenerateFlame() {
    const GameObject* templ = barrelFire.get();
    if (!templ) return;
    const Vector3 at = transform().position() + transform().up() * kMouth;
    GameObject* flame = Instantiate(*templ, at, Quaternion::identity());
    flame->SetActive(true);
    flame->transform().SetEulerAngles(transform().eulerAngles());
}

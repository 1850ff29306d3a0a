/*
 * Takes a thorn patch through a harmless blinking warning, a time in which it hurts, and removal.
 * Update first checks that the game, the boss and the parent moss are still there, then runs
 * safeTime down before lifeSpan begins. Start adds the patch to the shared thorn count, and Remove
 * or OnDestroy takes it off once.
 */
#include "_Scripts/_Enemies/PlantThorns.h"

#include <algorithm>

#include "_Scripts/_Enemies/Moss.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/DamageDealer.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

const Color PlantThorns::darkCol{1, 1, 1, 0.15f};
const Color PlantThorns::lightCol{1, 1, 1, 1};

void PlantThorns::Start() {
    ++Game::thornCount;
    counted_ = true;
}

void PlantThorns::Update() {
    if (destroyed) return;
    const Game* g = GameVar::g.get();
    const PlayMode* pm = g ? g->playMode.get() : nullptr;
    const Moss* m = moss.get();
    // Checked before the pause, so a patch without its moss or boss goes even while the game is
    // paused.
    if (!g || !g->playing || !pm || !pm->boss.get() || !m || m->gameObject().destroyed()) {
        Remove();
        return;
    }
    if (GameVar::paused) return;
    const float dt = Time::deltaTime();
    DamageDealer* d = dd.get();
    SpriteRenderer* r = sr.get();
    if (safeTime > 0) {
        if (d) d->disabled = true;
        blinkTime += dt;
        if (blinkTime >= kBlink) {
            blinkTime = 0;
            const bool wasDark = dark;
            dark = !dark;
            if (r) r->SetColor(wasDark ? lightCol : darkCol);
        }
        safeTime -= dt;
        return;
    }
    lifeSpan -= dt;
    if (lifeSpan > 0) {
        // The blinking may have ended on the dark colour, so full brightness is set again as the
        // damage comes on.
        if (r) r->SetColor(lightCol);
        if (d) d->disabled = false;
        return;
    }
    Remove();
}

void PlantThorns::OnDestroy() {
    // Removed some other way (the area was built again): still give its place back.
    if (counted_) Game::thornCount = std::max(0, Game::thornCount - 1);
    counted_ = false;
}

void PlantThorns::Remove() {
    // Stops any further Update from acting on a patch that is already on its way out.
    destroyed = true;
    if (counted_) Game::thornCount = std::max(0, Game::thornCount - 1);
    counted_ = false;
    Destroy(&gameObject());
}

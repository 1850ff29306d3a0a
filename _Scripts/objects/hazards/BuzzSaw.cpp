/*
 * Spins the blade while the game runs and damages the hero on entering the trigger, passing the
 * saw's position along with the hit.
 */
#include "_Scripts/objects/hazards/BuzzSaw.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/player/Grounder.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

using namespace kvx;

void BuzzSaw::Update() {
    if (GameVar::paused) return;
    if (GameObject* blade = sawBlade.get()) blade->transform().Rotate({0, 0, kSpin * Time::deltaTime()});
}

void BuzzSaw::OnTriggerEnter(Collider& other) {
    if (GameVar::paused || other.isTrigger()) return;
    GameObject& o = other.gameObject();
    // The hero's own colliders, or its ground sensor below it.
    PlayerController* hero = o.GetComponentInParent<PlayerController>();
    // The ground sensor is not required to sit under the hero in the hierarchy; its player handle
    // leads there instead.
    if (!hero)
        if (auto* g = o.GetComponent<Grounder>()) hero = g->player.get();
    if (!hero) return;
    const Vector3 p = transform().position();
    hero->TakeDamage(Vector2(p.x, p.y));
}

/*
 * Switches the two end pieces off for a moment and back on by a timed routine, and tells the hero
 * which ladders he is standing in.
 */
#include "_Scripts/player/Ladder.h"

#include "_Scripts/player/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

namespace {
// The tag is tested first; a tagged child collider leads to the hero through its rigid body.
PlayerController* HeroOf(Collider& other) {
    if (!other.CompareTag("Player")) return nullptr;
    if (auto* hero = other.gameObject().GetComponent<PlayerController>()) return hero;
    RigidBody* body = other.attachedRigidbody();
    return body ? body->gameObject().GetComponent<PlayerController>() : nullptr;
}
} // namespace

void Ladder::Open() {
    if (open) return;
    open = true;
    for (const auto* chunk : {&topChunk, &bottomChunk})
        if (GameObject* o = chunk->get()) o->SetActive(false);
    StartRoutine(CloseLater());
}

Routine Ladder::CloseLater() {
    co_await WaitSeconds(kOpenTime);
    for (const auto* chunk : {&topChunk, &bottomChunk})
        if (GameObject* o = chunk->get()) o->SetActive(true);
    // Cleared only once the pieces are back, so two timers never run at once.
    open = false;
}

void Ladder::OnTriggerStay(Collider& other) {
    if (PlayerController* hero = HeroOf(other)) hero->AddLadder(*this);
}

void Ladder::OnTriggerExit(Collider& other) {
    if (PlayerController* hero = HeroOf(other)) hero->RemoveLadder(*this);
}

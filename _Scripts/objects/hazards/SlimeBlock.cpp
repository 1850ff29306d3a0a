/*
 * Renews a flag on the hero at every trigger-stay call and clears it on exit, so nothing is
 * counted.
 */
#include "_Scripts/objects/hazards/SlimeBlock.h"

#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

using namespace kvx;

namespace {

// The Player tag must be on the collider's own object; the controller may sit there or on a
// parent. Null for anything else.
PlayerController* HeroOf(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return nullptr;
    auto* hero = other.gameObject().GetComponent<PlayerController>();
    return hero ? hero : other.gameObject().GetComponentInParent<PlayerController>();
}

} // namespace

void SlimeBlock::Start() {
    if (!sa.get()) sa = GetComponent<SpriteAnimation>();
    if (SpriteAnimation* a = sa.get()) a->Animate("01234567", kFrameSeconds, -1);
}

void SlimeBlock::OnTriggerStay(Collider& other) {
    if (PlayerController* hero = HeroOf(other)) hero->inSlime = true;
}

void SlimeBlock::OnTriggerExit(Collider& other) {
    if (PlayerController* hero = HeroOf(other)) hero->inSlime = false;
}

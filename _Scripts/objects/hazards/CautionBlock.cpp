/*
 * Acts at the moment a solid collider enters, sorting it into enemy, ground sensor of a hero, or
 * neither; `flipTime2` on the enemy carries the state between entries.
 */
#include "_Scripts/objects/hazards/CautionBlock.h"

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/player/Grounder.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

void CautionBlock::OnTriggerEnter(Collider& other) {
    if (other.isTrigger()) return;
    if (auto* enemy = other.gameObject().GetComponent<Enemy>()) {
        // Without the wait, a second collider entering at once would turn the enemy round again.
        if (enemy->flipTime2 <= 0) {
            enemy->direction = -enemy->direction;
            enemy->flipTime2 = kTurnWait;
        }
        return;
    }
    auto* grounder = other.gameObject().GetComponent<Grounder>();
    PlayerController* hero = grounder ? grounder->player.get() : nullptr;
    if (!hero || hero->boost <= kStopBoost) return;
    hero->boost = 0;
    // Vertical speed is kept, so a falling hero goes on falling.
    if (RigidBody* body = hero->Body()) body->SetVelocity({0, body->velocity().y});
}

#include "_Scripts/play/DamageDealer.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectHooks.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

using namespace kvx;

void DamageDealer::OnCollisionEnter(const Collision& c) {
    if (c.collider) CollisionEvent(*c.collider);
}
void DamageDealer::OnCollisionStay(const Collision& c) {
    if (c.collider) CollisionEvent(*c.collider);
}
void DamageDealer::OnTriggerEnter(Collider& other) {
    if (triggerDamage) CollisionEvent(other);
}
void DamageDealer::OnTriggerStay(Collider& other) {
    if (triggerDamage) CollisionEvent(other);
}

void DamageDealer::CollisionEvent(Collider& col) {
    Game* g = GameVar::g.get();
    PlayHero* hero = g ? g->player.get() : nullptr;
    if (!hero) return;
    // The hero's own collider, or one of its parts (the ground sensor sits beneath it).
    for (const Transform* t = &col.transform(); t; t = t->parent())
        if (t == &hero->transform()) {
            PlayerDamage(*hero);
            return;
        }
}

void DamageDealer::PlayerDamage(PlayHero& player) {
    if (disabled) return;
    auto* target = dynamic_cast<IHeroDamage*>(&player);
    const bool hurt = target && target->TakeDamage(transform().position());
    if (hurt)
        if (auto* l = dynamic_cast<IDamageListener*>(listener.get())) l->PlayerDamaged();
    if (playerHitDestroy) {
        // A placed dealer leaves through its runtime, so it streams back and its hooks run.
        if (auto* po = GetComponent<PlayObject>()) po->ForcedUnRender();
        else Destroy(&gameObject());
    }
}

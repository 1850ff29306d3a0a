/*
 * Sorts what touches the trigger into enemy, hero or other freezable object, in that order, and
 * hands it to that object's own Freeze.
 */
#include "_Scripts/player/Freeze.h"

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectHooks.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

using namespace kvx;

void Freeze::Start() {
    if (startSound)
        if (Game* g = GameVar::g.get()) g->Sound(10);
}

// Entry takes the same path as staying, so a touch begun while paused still takes effect at a
// later stay call.
void Freeze::OnTriggerEnter(Collider& other) { OnTriggerStay(other); }

void Freeze::OnTriggerStay(Collider& other) {
    if (GameVar::paused) return;
    GameObject& o = other.gameObject();
    if (Enemy* e = o.GetComponent<Enemy>()) {
        FreezeEnemy(*e);
    } else if (PlayerController* hero = o.GetComponent<PlayerController>()) {
        if (!freezePlayer) return;
        hero->Freeze();
        if (Game* g = GameVar::g.get()) g->Effect(13, hero->transform().position());
    } else if (IFreezable* cloud = o.GetComponent<IFreezable>()) {
        cloud->Freeze();
    }
}

void Freeze::FreezeEnemy(Enemy& enemy) {
    // Stay calls repeat while the touch lasts; this check limits sound 37 and effect 13 to one per
    // freeze.
    if (enemy.frozen) return;
    if (Game* g = GameVar::g.get()) {
        g->Sound(37);
        g->Effect(13, enemy.transform().position());
    }
    enemy.Freeze();
}

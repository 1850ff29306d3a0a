/*
 * Turns a player's touch into the death of the registered boss: the trigger starts the flight, and
 * Update spins the axe towards the boss until it is in reach. The boss is looked up afresh each
 * frame, so if it vanishes midway the axe simply leaves.
 */
#include "_Scripts/_Enemies/BossAxe.h"

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/player/SpeedEffect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

using namespace kvx;

namespace {
Enemy* RegisteredBoss() {
    Game* g = GameVar::g.get();
    PlayMode* pm = g ? g->playMode.get() : nullptr;
    return pm ? dynamic_cast<Enemy*>(pm->boss.get()) : nullptr;
}
} // namespace

void BossAxe::OnTriggerStay(Collider& other) {
    // Without a boss the axe stays ready. Testing axing first makes the sound and speed effect
    // start once, although the trigger keeps firing.
    if (axing || !RegisteredBoss() || !other.CompareTag("Player")) return;
    axing = true;
    if (SpeedEffect* fx = speed.get()) fx->speeding = true;
    if (Game* g = GameVar::g.get()) g->Sound(kSound);
}

void BossAxe::Update() {
    if (!axing || GameVar::paused) return;
    Enemy* boss = RegisteredBoss();
    if (!boss) {
        Leave();
        return;
    }
    const float dt = Time::deltaTime();
    transform().Rotate({0, 0, kSpin * dt}, true);
    const Vector3 target = boss->transform().position();
    Vector3 at = Vector3::MoveTowards(transform().position(), target, kSpeed * dt);
    // Keeps the axe's own depth, and the reach test below ignores z too.
    at.z = transform().position().z;
    transform().SetPosition(at);
    const Vector3 d = target - at;
    if (Vector2{d.x, d.y}.sqrMagnitude() > kReach * kReach) return;
    if (Game* g = GameVar::g.get()) g->Sound(kSound);
    boss->InstaKill();
    Leave();
}

void BossAxe::Leave() {
    axing = false;
    if (PlayObject* p = po.get()) p->ForcedUnRender();
    else Destroy(&gameObject());
}

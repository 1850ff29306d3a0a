/*
 * Flies out, hovers and homes in on the hero, as told by `phase`: 0 out, 1 hovering, 2 returning.
 * Throw starts phase 0, Update runs the timers and the movement, and Recall starts the return. The
 * `player` handle has to be set before the first unpaused Update, which otherwise destroys the
 * object. The jump collider is switched on for the hover and off again for the flights.
 */
#include "_Scripts/player/Boomerang.h"

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectHooks.h"
#include "_Scripts/player/PlayerController.h"
#include "_Scripts/player/SpeedEffect.h"
#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

using namespace kvx;

void Boomerang::SetAfterImages(bool on) {
    if (SpeedEffect* s = speed.get()) s->speeding = on;
}

void Boomerang::Throw(Vector3 newDirection, int newPlayerDir) {
    phase = 0;
    direction = newDirection;
    playerDir = newPlayerDir;
    moveTime = kOutTime;
    if (Collider* c = jumpCol.get()) c->SetEnabled(false);
    SetAfterImages(true);
}

void Boomerang::Recall() {
    // Once it has been stood on, the boomerang vanishes on the spot instead of flying home.
    if (instantRecall) {
        Destroy(&gameObject());
        return;
    }
    moveTime = 0;
    waitTime = 0;
    if (Collider* c = jumpCol.get()) c->SetEnabled(false);
    phase = 2;
    SetAfterImages(true);
}

void Boomerang::Update() {
    if (GameVar::paused) return;
    const Game* g = GameVar::g.get();
    PlayerController* hero = player.get();
    // A hero that is gone (a death, a restart) takes its boomerang with it.
    if (!g || !g->playing || !hero || hero->dead) {
        Destroy(&gameObject());
        return;
    }
    const Vector3 home = hero->transform().position();
    Vector3 p = transform().position();
    // Checked in every phase before moving, so a hero who gets too far away also ends a hover or a
    // return.
    if (Vector3::Distance(p, home) > kLeash) {
        Destroy(&gameObject());
        return;
    }
    const float dt = Time::deltaTime();
    soundTime -= dt;
    if (soundTime <= 0) {
        if (Game* hub = GameVar::g.get()) hub->Sound(56);
        soundTime = 0.17f;
    }
    // A negative playerDir reverses the spin.
    if (GameObject* pv = pivot.get()) pv->transform().Rotate(spin * static_cast<float>(playerDir) * dt);
    switch (phase) {
    case 0:
        // The direction is used as given, so its length scales the speed.
        transform().SetPosition(p + direction * kSpeed * dt);
        moveTime -= dt;
        if (moveTime <= 0) {
            waitTime = kHoverTime;
            phase = 1;
            if (Collider* c = jumpCol.get()) c->SetEnabled(true);
            SetAfterImages(false);
        }
        break;
    case 1:
        waitTime -= dt;
        if (waitTime <= 0) Recall();
        break;
    default:
        // The hero's position is read anew each frame, so the return follows a moving hero;
        // MoveTowards stops at the target, so a long frame cannot carry it past the catch
        // distance.
        p = Vector3::MoveTowards(p, home, kSpeed * dt);
        transform().SetPosition(p);
        if (Vector3::Distance(p, home) < kCatch) Destroy(&gameObject());
        break;
    }
}

void Boomerang::StoodOn(const Collision& c) {
    // Only the first contact during a hover counts. Without the instantRecall test, each further
    // stay contact would refill waitTime, and the hover would last as long as someone stood there.
    if (phase != 1 || instantRecall || c.otherCollider != jumpCol.get()) return;
    instantRecall = true;
    // Replaces whatever hover time was left; when it runs out, Recall finds the flag set and
    // destroys the object.
    waitTime = kStoodOnTime;
}

void Boomerang::OnCollisionEnter(const Collision& c) { StoodOn(c); }
void Boomerang::OnCollisionStay(const Collision& c) { StoodOn(c); }

void Boomerang::OnTriggerEnter(Collider& other) {
    if (GameVar::paused) return;
    if (other.CompareTag("Enemy")) {
        Enemy* e = other.gameObject().GetComponent<Enemy>();
        if (e && !e->helmet && !e->blockBoomerang) e->TakeDamage(1, 2, 0.25f, false);
        // Anything tagged as an enemy ends here, even when a helmet or blockBoomerang kept it from
        // harm, so it is never tried as a switch block.
        return;
    }
    if (ISwitchBlock* block = other.gameObject().GetComponent<ISwitchBlock>()) block->HitFromBelow();
}

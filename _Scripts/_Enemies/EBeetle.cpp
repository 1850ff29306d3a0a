/*
 * Holds the beetle still for a short start delay, then moves it every step by walking on the
 * ground and by the air step off it.
 */
#include "_Scripts/_Enemies/EBeetle.h"

#include "_Scripts/play/Game.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

using namespace kvx;

void EBeetle::EnemyStart() {
    transform().SetEulerAngles({0, 0, 0});
    if (RigidBody* body = rb.get()) body->SetRotation(0);
    delay = kStartDelay;
}

void EBeetle::EnemyUpdate() {
    const Game* g = Hub();
    if (!g || !g->playing || minecart) return;
    if (delay > 0) {
        delay -= Time::fixedDeltaTime();
        // The constraints come off once, on the step that takes the delay to zero; that step still
        // returns, so moving begins on the next one.
        if (delay <= 0)
            if (RigidBody* body = rb.get()) body->SetConstraints(RigidBodyConstraints::None);
        return;
    }
    CheckStuck();
    FixWalkAngle();
    if (SpriteAnimation* anim = sa.get()) anim->Animate(direction == 1 ? "56789" : "01234", 0.1f, -1);
    if (grounded) Walk();
    else AirStep();
}

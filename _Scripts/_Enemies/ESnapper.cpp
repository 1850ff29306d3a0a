/*
 * Swims at a constant horizontal speed under water and hops in place of swimming on land. Every
 * active physics step sets the constraints and gravity for the medium it is in, so entering or
 * leaving water needs no separate transition. The shot timer runs only in water, and only when
 * shooting is set, so it pauses on land.
 */
#include "_Scripts/_Enemies/ESnapper.h"

#include "_Scripts/play/Game.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

using namespace kvx;

void ESnapper::EnemyStart() {
    shootDelay = kShootInterval;
    transform().SetEulerAngles({0, 0, 0});
    if (RigidBody* body = rb.get()) body->SetRotation(0);
}

void ESnapper::EnemyUpdate() {
    const Game* g = Hub();
    if (!g || !g->playing || minecart) return;
    RigidBody* body = rb.get();
    SpriteAnimation* anim = sa.get();
    const char* swim = direction == -1 ? "0123" : "4567";
    if (underWater) {
        if (shooting) {
            shootDelay -= Time::fixedDeltaTime();
            if (shootDelay <= 0) {
                Shoot();
                shootDelay = kShootInterval;
            }
        }
        if (body) {
            // Locking the height and removing gravity keep the path level; the land branch below
            // has to undo both.
            body->SetConstraints(RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotation);
            body->SetGravityScale(0);
        }
        CheckStuck();
        if (anim) anim->Animate(swim, 0.1f, -1);
        if (body) body->SetVelocity({walkSpeed * static_cast<float>(direction), 0});
        return;
    }
    if (body) {
        body->SetConstraints(RigidBodyConstraints::FreezeRotation);
        body->SetGravityScale(kLandGravity);
    }
    if (anim) anim->Animate(swim, 0.05f, -1);
    // Only the vertical speed is replaced, so sideways motion carries on through each hop.
    if (grounded && body) body->SetVelocity({body->velocity().x, kFlopSpeed});
}

void ESnapper::Shoot() {
    const GameObject* templ = ammo.get();
    if (!templ) return;
    Game* g = Hub();
    const Vector3 p = transform().position(), s = transform().localScale();
    // At scale 0.5 the shots start 0.35 above and below the centre, the lower one turned by 180
    // degrees.
    const struct { float dy, angle; } shots[2] = {{s.y * kShotOffset, 0}, {-s.y * kShotOffset, 180}};
    for (const auto& shot : shots) {
        GameObject* o = Instantiate(*templ, {p.x, p.y + shot.dy, p.z}, Quaternion::Euler(0, 0, shot.angle));
        o->transform().SetLocalScale(s);
        o->SetActive(true);
        if (g) g->AddToObjects(o);
    }
}

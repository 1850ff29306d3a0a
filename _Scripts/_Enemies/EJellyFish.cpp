/*
 * Steers straight at a hero closer than kReach and otherwise leaves the body to its own drift,
 * with a slower animation. The speed limits come last in both cases, so they also catch a push
 * from outside.
 */
#include "_Scripts/_Enemies/EJellyFish.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/play/Game.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Transform.h"

using namespace kvx;

void EJellyFish::EnemyStart() { direction = -1; }

void EJellyFish::EnemyUpdate() {
    const Game* g = Hub();
    if (!g || !g->playing || minecart) return;
    SpriteAnimation* anim = sa.get();
    RigidBody* body = rb.get();
    const PlayerController* hero = Hero();
    const Vector3 p = transform().position();
    const Vector3 h = hero ? hero->transform().position() : p;
    const Vector2 to{h.x - p.x, h.y - p.y};
    if (hero && to.magnitude() < kReach) {
        if (anim) anim->Animate("0123", 0.05f, -1);
        // With the hero exactly on its centre there is no direction to turn to, so the old angle
        // stays.
        if (to.sqrMagnitude() > 0) {
            // The up axis (0, 1) turned by a about z is (-sin a, cos a).
            const float angle = std::atan2(-to.x, to.y) * 180.0f / 3.14159265f;
            transform().SetEulerAngles({0, 0, angle});
            if (body) body->SetRotation(angle);
        }
        if (body) body->SetVelocity(Up() * kSwimSpeed);
    } else if (anim) {
        anim->Animate("0123", 0.25f, -1);
    }
    if (body) {
        const Vector2 v = body->velocity();
        // Each axis is cut by itself: a push of (5, 1) becomes (2, 1), and a diagonal drift can
        // still reach about 2.8.
        body->SetVelocity({std::clamp(v.x, -kMaxSpeed, kMaxSpeed), std::clamp(v.y, -kMaxSpeed, kMaxSpeed)});
        body->SetAngularVelocity(std::clamp(body->angularVelocity(), -kMaxSpin, kMaxSpin));
    }
}

/*
 * Crawls along surfaces in either direction while grounded. When contact is lost, a ray towards
 * the feet decides between pressing back onto a nearby surface and falling with Drop. In bone mode
 * each step also checks whether the hero is underneath a ceiling position. Drop then raises the
 * dropping flag, and the next contact that reaches ExtraCollisionEnter clears it and runs Explode.
 */
#include "_Scripts/_Enemies/ERoomba.h"

#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using namespace kvx;

namespace {
constexpr int kAirWaitFrames = 10;
constexpr float kAirRay = 0.8f;
constexpr float kShotOffset = 0.45f;
} // namespace

void ERoomba::UpdateMass() {
    // A shrunk robot, which Start scales to 0.5, gets a fixed centre of mass instead of the scaled
    // one from the base class.
    if (transform().localScale().x < 0.8f) {
        if (RigidBody* body = rb.get()) body->SetCenterOfMass({0, -0.24f});
        return;
    }
    Enemy::UpdateMass();
}

void ERoomba::EnemyStart() { direction = -1; }

void ERoomba::Walk() { CrawlWalk(CrawlTuning{0.1f, 0.3f, 0.06f, true}); }

void ERoomba::EnemyUpdate() {
    const Game* g = Hub();
    if (!g || !g->playing || minecart) return;
    CheckStuck();
    if (SpriteAnimation* anim = sa.get()) anim->Animate(direction == 1 ? "1032" : "0123", 0.1f, -1);
    if (grounded) {
        Walk();
    } else if (spawnTime > kAirWaitFrames) {
        const Vector3 scale = transform().localScale();
        const Vector2 up = Up();
        // At height 1 and scale 1 the ray starts 0.48 below the centre along the robot's own axis
        // and ends 1.28 below it. The enemy layer is masked out, so another enemy does not count
        // as a surface to cling to.
        const Vector2 feet = Position2() - up * (height * 0.48f * scale.y);
        const std::uint32_t mask = static_cast<std::uint32_t>(GameVar::uiMask) & ~enemyMask;
        const RaycastHit hit = Physics::Raycast(feet, -up, kAirRay, mask, QueryTriggers::Ignore);
        if (!hit) Drop(0);
        else if (RigidBody* body = rb.get()) body->SetVelocity(up * (scale.x < 0.8f ? -2.0f : -5.0f));
    }
    if (boneMode) CheckForDrop();
}

void ERoomba::Drop(float extraVel) {
    if (RigidBody* body = rb.get()) {
        // Sideways speed is dropped and vertical speed kept, less extraVel. Body and transform are
        // both turned upright so that they agree.
        body->SetVelocity({0, body->velocity().y - extraVel});
        body->SetAngularVelocity(0);
        body->SetGravityScale(kDropGravity);
        body->SetRotation(0);
    }
    transform().SetEulerAngles({0, 0, 0});
    dropping = true;
}

void ERoomba::CheckForDrop() {
    if (dropping) return;
    const PlayerController* hero = Hero();
    if (!hero) return;
    const Vector3 h = hero->transform().position(), p = transform().position();
    const Vector2 up = Up();
    const bool below = h.y <= p.y - 1;
    const bool under = std::abs(h.x - p.x) <= 1;
    // Straight down, up = (0, -1), passes because -1 < -0.1. A 45-degree slope with up = (0.7,
    // -0.7) fails, as -0.7 is not below -0.8.
    const bool hanging = up.y < 0 && up.y < -0.1f - std::abs(up.x);
    if (below && under && hanging) Drop(0);
}

void ERoomba::ExtraCollisionEnter(const Collision& /*contact*/, bool /*wasPlayer*/) {
    if (!boneMode || !dropping || dead) return;
    // Cleared before the burst, so a further contact in the same landing cannot start a second
    // one.
    dropping = false;
    Explode();
}

void ERoomba::Explode() {
    TakeDamage(1, 0.1f, false);
    BoneBreak();
    const GameObject* templ = ammoTemplate.get();
    Game* g = Hub();
    if (!templ) return;
    const Vector3 p = transform().position(), s = transform().localScale();
    for (const float angle : kBurstAngles) {
        // An angle of -90 turns up into (1, 0), so at scale 1 that shot starts 0.45 to the right;
        // 30 leans to the left. Offset and shot size both follow the robot's scale.
        const Quaternion turn = Quaternion::Euler(0, 0, angle);
        const Vector3 up = turn * Vector3(0, 1, 0);
        GameObject* shot = Instantiate(*templ, p + up * (kShotOffset * s.x), turn);
        shot->transform().SetLocalScale(s);
        shot->SetActive(true);
        if (g) g->AddToObjects(shot);
    }
}

void ERoomba::EnemyBounce(const Collision& contact) {
    if (!contact.collider) return;
    const Vector3 other = contact.collider->transform().position(), p = transform().position();
    const Vector2 right = Right();
    // Measures how far the other object lies along the robot's own right axis, so the test also
    // holds on walls. Only an obstacle on the side it is heading for turns it; a touch from behind
    // changes nothing.
    const float along = (other.x - p.x) * right.x + (other.y - p.y) * right.y;
    if (along < 0 && direction == -1) direction = 1;
    else if (along > 0 && direction == 1) direction = -1;
}

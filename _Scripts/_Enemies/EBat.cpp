/*
 * A three-phase machine stepped by physics: Patrol steers with velocity, while Diving and Rising
 * place the bat by hand through Move. Body type and constraints are switched as a dive begins and
 * switched back when the bat is home again. height, stored at the start of the dive, is where
 * Rising ends, and delay then holds back the next dive.
 */
#include "_Scripts/_Enemies/EBat.h"

#include <array>

#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using namespace kvx;

namespace {
// Patrol locks the height and a dive locks the column, so in each phase the bat can drift along
// one axis at most.
constexpr auto kHoverConstraints = RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotation;
constexpr auto kDiveConstraints = RigidBodyConstraints::FreezePositionX | RigidBodyConstraints::FreezeRotation;

// Something other than the bat itself overlaps `sensor`.
bool Touches(const Collider& sensor, const Transform& bat) {
    std::array<Collider*, 10> found{};
    ContactFilter filter;
    filter.SetTriggers(QueryTriggers::Ignore);
    const int n = Physics::OverlapCollider(sensor, filter, found);
    // The bat's own colliders overlap its sensors as well, so anything under its transform is
    // passed over.
    for (int i = 0; i < n; ++i)
        if (const Collider* c = found[static_cast<std::size_t>(i)]; c && !c->transform().IsChildOf(&bat)) return true;
    return false;
}
} // namespace

void EBat::EnemyStart() {
    phase = Patrol;
    delay = 0;
    transform().SetEulerAngles({0, 0, 0});
    range = boneMode ? kBoneRange : kRange;
}

void EBat::EnemyUpdate() {
    const Game* g = Hub();
    if (!g || !g->playing || minecart) return;
    const float dt = Time::fixedDeltaTime();
    SpriteAnimation* anim = sa.get();
    RigidBody* body = rb.get();
    const PlayerController* hero = Hero();
    const Vector3 p = transform().position();
    switch (phase) {
    case Patrol:
        if (hero && delay <= 0) {
            const Vector3 h = hero->transform().position();
            // The window is open downwards without a limit: a bat at x 5 with range 1 reacts to a
            // hero between 4 and 6 at any depth below it.
            if (h.x > p.x - range && h.x < p.x + range && h.y < p.y) {
                if (anim) anim->StopAnimation();
                height = p.y;
                phase = Diving;
                if (body) {
                    // Kinematic, so gravity and contacts do not disturb a path set position by
                    // position.
                    body->SetBodyType(RigidBodyType::Kinematic);
                    body->SetConstraints(kDiveConstraints);
                }
                if (Game* hub = Hub()) hub->Sound(kDiveSound);
                return;
            }
        }
        PatrolStep(dt);
        break;
    case Diving:
        if (anim) anim->Animate("0121", 0.025f, -1);
        Move(-kDiveSpeed * dt);
        // Compared with the hero's present height, so a hero who falls or climbs during the dive
        // moves the turning point.
        if (hero && transform().position().y < hero->transform().position().y) {
            phase = Rising;
            if (boneMode) Explode();
        }
        break;
    case Rising:
        if (anim) anim->Animate("0121", 0.025f, -1);
        Move(kDiveSpeed * dt);
        if (transform().position().y > height) {
            const Vector3 now = transform().position();
            // The last step can overshoot, by up to 0.16 units at a 0.02 second step, so the bat
            // is put back exactly. Otherwise its patrol would creep upwards with each dive.
            transform().SetPosition({now.x, height, 0});
            if (body) body->SetPosition({now.x, height});
            phase = Patrol;
            if (anim) anim->StopAnimation();
            if (body) {
                body->SetBodyType(RigidBodyType::Dynamic);
                body->SetConstraints(kHoverConstraints);
            }
            delay = kCooldown;
        }
        break;
    default: phase = Patrol; break;
    }
}

void EBat::PatrolStep(float dt) {
    // The wait is counted in patrol steps, so it starts when the bat is back up.
    if (delay > 0) delay -= dt;
    if (SpriteAnimation* anim = sa.get()) anim->Animate("0121", 0.1f, -1);
    if (const PlayObject* p = po.get()) {
        // The first sensor sits on its left, the others on its right; a later one wins.
        for (std::size_t i = 0; i < p->extraColliders.size(); ++i)
            if (const Collider* sensor = p->extraColliders[i].get(); sensor && Touches(*sensor, transform())) direction = i == 0 ? 1 : -1;
    }
    if (RigidBody* body = rb.get()) body->SetVelocity({walkSpeed * static_cast<float>(direction), 0});
}

void EBat::Move(float dy) {
    RigidBody* body = rb.get();
    // Leftover patrol speed would add to the positions set here.
    if (body) body->SetVelocity({0, 0});
    const Vector3 p = transform().position();
    transform().SetPosition({p.x, p.y + dy, p.z});
    if (body) body->SetPosition({p.x, p.y + dy});
}

void EBat::Explode() {
    // The smash happens even when there is no shot template.
    BoneSmash();
    const GameObject* templ = ammo.get();
    if (!templ) return;
    Game* g = Hub();
    const Vector3 p = transform().position(), s = transform().localScale();
    for (const float angle : kShotAngles) {
        const Quaternion turn = Quaternion::Euler(0, 0, angle);
        // Turning the up direction by -90, 0 and 90 degrees sends the shots right, up and left,
        // each starting 0.45 units out, times the bat's scale.
        const Vector3 up = turn * Vector3(0, 1, 0);
        GameObject* shot = Instantiate(*templ, p + up * (kShotOffset * s.x), turn);
        shot->transform().SetLocalScale(s);
        shot->SetActive(true);
        if (g) g->AddToObjects(shot);
    }
}

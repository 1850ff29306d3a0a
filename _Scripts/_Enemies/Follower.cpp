/*
 * Moves one tail segment by blending from startPos to its own entry in the head's posList, using
 * the head's lerp as progress. PlaceAt resets both the position and the start of the blend. Once
 * the head is frozen, the segment freezes itself and stops following.
 */
#include "_Scripts/_Enemies/Follower.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/_Enemies/ERiko.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/DamageDealer.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

void Follower::FixedUpdate() {
    if (GameVar::paused || frozen) return;
    const ERiko* head = riko.get();
    if (!head) return;
    if (head->frozen) {
        FreezeSegment();
        return;
    }
    // The trail may still be too short: index 3 needs four entries, and until then the segment
    // stays where it is.
    if (index < 0 || static_cast<std::size_t>(index) >= head->posList.size()) return;
    const Vector3 target = head->posList[static_cast<std::size_t>(index)];
    const float t = std::clamp(head->lerp, 0.0f, 1.0f);
    // From x 0 to 2 with a lerp of 0.25 this gives 0.5. The clamp stops the segment at its target.
    const Vector3 to = startPos + (target - startPos) * t;
    RigidBody* body = rb.get();
    const Vector3 now = transform().position();
    if (body) body->MovePosition({to.x, to.y});
    else transform().SetPosition({to.x, to.y, now.z});
    const float dx = target.x - now.x, dy = target.y - now.y;
    if (dx * dx + dy * dy > 1e-8f) {
        // Zero degrees points up and a target to the right gives -90. A segment practically at its
        // target keeps its last angle.
        const float angle = std::atan2(-dx, dy) * 180.0f / 3.14159265f;
        if (body) body->MoveRotation(angle);
        else transform().SetEulerAngles({0, 0, angle});
    }
    transform().SetLocalScale(head->transform().localScale());
}

void Follower::FreezeSegment() {
    if (auto* anim = GetComponent<SpriteAnimation>()) anim->StopAnimation();
    if (auto* r = GetComponent<SpriteRenderer>(); r && frozenSprite) r->SetSprite(frozenSprite);
    if (auto* d = GetComponent<DamageDealer>()) d->disabled = true;
    if (Collider* c = activeCol.get()) {
        c->SetIsTrigger(false);
        c->SetEnabled(false);
    }
    if (Collider* c = frozenCol.get()) c->SetEnabled(true);
    if (RigidBody* body = rb.get()) {
        body->SetVelocity({0, 0});
        body->SetBodyType(RigidBodyType::Kinematic);
    }
    frozen = true;
}

void Follower::PlaceAt(Vector3 at) {
    // Without this the next step would glide from the old start again.
    startPos = at;
    transform().SetPosition(at);
    if (RigidBody* body = rb.get()) {
        body->SetPosition({at.x, at.y});
        body->SetVelocity({0, 0});
    }
}

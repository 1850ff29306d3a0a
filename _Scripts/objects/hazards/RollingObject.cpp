#include "_Scripts/objects/hazards/RollingObject.h"

#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

namespace {
constexpr float kSpinPerSpeed = 120;  // degrees a second per unit of speed
constexpr float kWallNormal = 0.7f;
} // namespace

void RollingObject::Start() {
    if (lifeTime > 0) Destroy(&gameObject(), lifeTime);
}

void RollingObject::FixedUpdate() {
    if (GameVar::paused) return;
    if (requiresObject && !requiredObject) {
        if (PlayObject* p = GetComponent<PlayObject>()) p->ForcedUnRender();
        else Destroy(&gameObject());
        return;
    }
    RigidBody* body = GetComponent<RigidBody>();
    if (!body || body->bodyType() != RigidBodyType::Dynamic) return;
    const float dir = direction == -1 ? -1.0f : 1.0f;
    body->SetVelocity({dir * moveSpeed, body->velocity().y});
    body->SetAngularVelocity(-dir * moveSpeed * kSpinPerSpeed);
}

void RollingObject::OnCollisionEnter(const Collision& contact) {
    const float x = transform().position().x;
    for (const ContactPoint& cp : contact.contacts) {
        const bool ahead = direction == 1 ? cp.point.x > x : cp.point.x < x;
        if (ahead && std::abs(cp.normal.x) > kWallNormal) {
            direction = -direction;
            return;
        }
    }
}

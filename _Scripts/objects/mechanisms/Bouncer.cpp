/*
 * Gives the hero or a dynamic body a new velocity when it hits. OnCollisionEnter takes the
 * direction from the two objects' positions, not from the contact point, then nudges the object,
 * sets its velocity and enlarges the bouncer. Update moves the scale back to the one Awake stored.
 */
#include "_Scripts/objects/mechanisms/Bouncer.h"

#include <cmath>

#include "_Scripts/objects/power/PowerDevice.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

namespace {
// Lengths up to 1e-5 give the zero vector, which avoids dividing by almost nothing.
Vector2 Unit(Vector2 v) {
    const float m = v.magnitude();
    return m <= 1e-5f ? Vector2{} : v * (1 / m);
}
} // namespace

void Bouncer::Awake() { defaultSize = transform().localScale(); }

Vector2 Bouncer::HitNormal(Vector3 otherPos) const {
    const Vector3 d = otherPos - transform().position();
    return Unit({d.x, d.y});
}

// A tie between the two axes counts as a vertical hit. An object offset by (3, 4) has the normal
// (0.6, 0.8): a round bouncer sends it off at (9, 12), a square one keeps its x velocity and sets
// y to 12.
Vector2 Bouncer::GetDirection(Vector3 otherPos, const RigidBody& rb) const {
    const Vector2 n = HitNormal(otherPos);
    if (circle) return n * kRoundSpeed;
    const Vector2 v = rb.velocity();
    if (std::fabs(n.x) <= std::fabs(n.y)) return {v.x, n.y > 0 ? kSquareSpeed : -kSquareSpeed};
    return {n.x > 0 ? kSquareSpeed : -kSquareSpeed, v.y};
}

// The result is a pair, not a direction: x is the strength, y the side (1 or -1). An offset of (4,
// 3) on a round bouncer gives (0.8, 1), which becomes a boost of 6.4; (3, 4) gives none.
Vector2 Bouncer::GetBoostDirection(Vector3 otherPos) const {
    const Vector2 n = HitNormal(otherPos);
    if (std::fabs(n.x) <= std::fabs(n.y)) return {};
    const float strength = circle ? std::fabs(n.x) : 1.0f;
    return {strength, n.x > 0 ? 1.0f : -1.0f};
}

void Bouncer::Update() {
    Vector3 s = transform().localScale();
    if (s.x > defaultSize.x) transform().SetLocalScale(Vector3::MoveTowards(s, defaultSize, kShrinkSpeed * Time::deltaTime()));
}

// Hits are judged on the world axes, so the bouncer is kept upright to match them.
void Bouncer::LateUpdate() { transform().SetEulerAngles({0, 0, 0}); }

void Bouncer::OnCollisionEnter(const Collision& contact) {
    const Collider* other = contact.collider;
    if (!other) return;
    GameObject& obj = other->gameObject();
    Game* g = power::Hub();
    auto* hero = g ? dynamic_cast<PlayerController*>(g->player.get()) : nullptr;
    const Transform* parent = obj.transform().parent();
    // The collider may sit on the hero's own object or on a direct child of it.
    const bool isHero = hero && (&obj == &hero->gameObject() || (parent && &parent->gameObject() == &hero->gameObject()));
    const Vector3 otherPos = obj.transform().position();
    if (isHero) {
        RigidBody* body = hero->Body();
        if (!body) return;
        const Vector2 v = GetDirection(otherPos, *body);
        const Vector2 nudge = Unit(v) * kNudge;
        Transform& ht = hero->transform();
        ht.SetPosition(ht.position() + Vector3(nudge.x, nudge.y, 0));
        hero->freeFall = kPlayerFreeFall;
        body->SetVelocity(v);
        transform().SetLocalScale({kSwell, kSwell, 1});
        const Vector2 b = GetBoostDirection(otherPos);
        hero->AddBoost(b.x * kBoost, static_cast<int>(b.y));
    } else {
        RigidBody* body = obj.GetComponent<RigidBody>();
        if (!body || body->bodyType() != RigidBodyType::Dynamic) return;
        const Vector2 v = GetDirection(otherPos, *body);
        const Vector2 nudge = Unit(v) * kNudge;
        obj.transform().SetPosition(otherPos + Vector3(nudge.x, nudge.y, 0));
        body->SetVelocity(v);
        transform().SetLocalScale({kSwell, kSwell, 1});
    }
    if (g) g->Sound(kSound);
}

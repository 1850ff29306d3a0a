/*
 * Grows a column upward from its origin, holds it, shrinks it and removes it. Start measures the
 * free height with two upward rays and sets targetLength; Update then moves length towards that
 * target and passes it to UpdateLength, which fits sprite and collider. Later changes are made
 * through targetLength: a boss contact lowers it and the end of lifeSpan sets it to 0.
 */
#include "_Scripts/_Enemies/Stalk.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/_Enemies/EPlantBoss.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {
constexpr float kRaySide = 0.45f, kRayLift = 0.2f;
constexpr float kBossStop = 1;

// A layer name that is not known gives a negative index and leaves the mask unchanged, which also
// avoids a negative shift.
std::uint32_t Without(std::uint32_t all, const char* layer) {
    const int n = Layers::NameToLayer(layer);
    return n >= 0 ? all & ~(1u << n) : all;
}

bool Counts(const RaycastHit& hit) {
    if (!hit) return false;
    const GameObject& o = hit.collider->gameObject();
    if (o.CompareTag("Ground") || o.CompareTag("Platform")) return true;
    const PlayObject* p = o.GetComponentInParent<PlayObject>();
    return p && p->solid;
}
} // namespace

float Stalk::RoundTenth(float value) { return std::nearbyint(value * 10.0f) / 10.0f; }

// Hits at distances 3.2 and 2.7 give 3.7 first, then 3.2; a hit at 0.3 would give 0.8 and is
// raised to 1. A hit that does not count is treated as no hit on that side.
float Stalk::GetShorterLength(const RaycastHit& hitL, const RaycastHit& hitR) {
    float result = kMaxLength;
    if (Counts(hitL) && hitL.distance < kMaxLength) result = hitL.distance + 0.5f;
    if (Counts(hitR) && hitR.distance + 0.5f < result) result = hitR.distance + 0.5f;
    return std::max(1.0f, result);
}

void Stalk::Start() {
    castMask = Without(Without(Without(0xFFFFFFFFu, "Dynamic"), "Water"), "UI");
    length = 0;
    UpdateLength();
    const Vector3 p = transform().position(), r3 = transform().right(), u3 = transform().up();
    const Vector2 r{r3.x, r3.y}, u{u3.x, u3.y}, at{p.x, p.y};
    // One ray near each edge, so a surface covering only half of the column's width still stops
    // it.
    const RaycastHit left = Physics::Raycast(at - r * kRaySide + u * kRayLift, u, kMaxLength, castMask, QueryTriggers::Ignore);
    const RaycastHit right = Physics::Raycast(at + r * kRaySide + u * kRayLift, u, kMaxLength, castMask, QueryTriggers::Ignore);
    targetLength = !left && !right ? kMaxLength : RoundTenth(GetShorterLength(left, right));
    if (BoxCollider* c = col.get()) c->SetEnabled(true);
}

void Stalk::UpdateLength() {
    if (SpriteRenderer* r = sr.get()) {
        // The centre sits at half the length, which keeps the foot at the origin: length 3 spans 0
        // to 3.
        r->SetSize({1, length});
        r->transform().SetLocalPosition({0, length * 0.5f, 0});
    }
    if (BoxCollider* c = col.get()) {
        // A box of no height would be refused; the stalk is switched on only once it grows.
        c->SetSize({1, std::max(length, 0.01f)});
        c->SetOffset({0, length * 0.5f});
    }
}

void Stalk::Update() {
    if (destroyed) return;
    const Game* g = GameVar::g.get();
    const PlayMode* pm = g ? g->playMode.get() : nullptr;
    // Tested before the pause check, so the stalk also goes while the game is paused.
    if (!g || !g->playing || !pm || !pm->boss.get()) {
        Remove();
        return;
    }
    if (GameVar::paused) return;
    const float dt = Time::deltaTime();
    const float step = kGrowSpeed * dt;
    // Within one step of the target the length snaps onto it, so it neither overshoots nor
    // jitters, and shrinking ends at exactly 0.
    length = std::abs(targetLength - length) <= step ? targetLength : length + (targetLength > length ? step : -step);
    UpdateLength();
    // Growing uses up life too: reaching 20 units at speed 5 takes four of the six seconds.
    lifeSpan -= dt;
    if (lifeSpan <= 0) {
        targetLength = 0;
        if (length <= 0) Remove();
    }
}

void Stalk::OnCollisionEnter(const Collision& contact) {
    const RigidBody* body = contact.collider ? contact.collider->attachedRigidbody() : nullptr;
    if (!body || !body->gameObject().GetComponent<EPlantBoss>()) return;
    // At length 4 with target 12 the target drops to 5. While shrinking the difference is
    // negative, so contact cannot make it grow again.
    if (targetLength - length > kBossStop) targetLength = length + kBossStop;
}

void Stalk::Remove() {
    destroyed = true;
    // Cleared only if it still refers to this object, so another stalk's registration survives.
    if (Game::stalk.get() == &gameObject()) Game::stalk = nullptr;
    Destroy(&gameObject());
}

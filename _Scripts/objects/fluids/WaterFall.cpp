/*
 * Stretches a falling column down to what two downward rays find and applies the fluid's effects
 * to bodies inside it. Each unpaused Update casts the rays, turns the hits into a length and
 * passes it to SetLength, which resizes the sprite and the trigger object. That trigger's contacts
 * come back through WaterFallColumn to the handlers here. The playerIn flag links the contact
 * handlers with UnRender, which must undo the hero's flags if the column goes while the hero is
 * inside.
 */
#include "_Scripts/objects/fluids/WaterFall.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/fluids/FluidMaps.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {
// Compares the squared length, so vectors shorter than about 0.00001 count as zero.
bool IsZero(Vector3 v) { return v.sqrMagnitude() < 1e-10f; }

// A hit stops the fluid only if its object has a solid PlayObject or carries one of the two tags;
// a hit on anything else is treated as no hit.
bool Counts(const RaycastHit& hit) {
    if (!hit.collider) return false;
    const GameObject& o = hit.collider->gameObject();
    if (const auto* po = o.GetComponent<PlayObject>(); po && po->solid) return true;
    return o.CompareTag("Ground") || o.CompareTag("Platform");
}
} // namespace

std::uint32_t WaterFall::CastMask() {
    std::uint32_t mask = 0xFFFFFFFFu;
    for (const char* name : {"Dynamic Enemy", "Dynamic", "Water", "UI"}) {
        const int layer = Layers::NameToLayer(name);
        // A name without a layer is skipped, since shifting by a negative count is undefined.
        if (layer >= 0) mask &= ~(1u << layer);
    }
    return mask;
}

float WaterFall::GetShorterLength(const RaycastHit& hitL, const RaycastHit& hitR) {
    float result = kReach;
    // The extra 0.5 is the part of the column above the ray's origin. A hit at 4 gives length 4.5;
    // SetLength centres that at -1.75, so a centred sprite runs from 0.5 above the origin to 4
    // below it.
    if (Counts(hitL) && hitL.distance < kReach) result = hitL.distance + 0.5f;
    if (Counts(hitR) && hitR.distance < result) result = hitR.distance + 0.5f;
    return result;
}

// For example 4.537 becomes 45.37, then 45, then 4.5. Tiny changes in hit distance thus give the
// same length, and SetLength returns early.
float WaterFall::RoundLength(float value) { return static_cast<float>(std::nearbyint(static_cast<double>(value) * 10) * 0.1); }

void WaterFall::SetLength(float newLength) {
    if (newLength == length) return;
    // The column never gets shorter than one unit, which keeps its centre at or below the object's
    // origin.
    length = std::max(1.0f, newLength);
    if (SpriteRenderer* r = sprite.get()) {
        r->SetSize({1, length});
        r->transform().SetLocalPosition({0, -(length - 1) * 0.5f, 0});
    }
    if (GameObject* c = colliderObject.get()) c->transform().SetLocalScale({1, length, 1});
}

void WaterFall::Start() {
    po = gameObject().GetComponent<PlayObject>();
    if (!sa) sa = gameObject().GetComponentInChildren<SpriteAnimation>(true);
    if (SpriteAnimation* a = sa.get()) a->Animate("0123", 0.1f, -1);
    castMask = CastMask();
    // The length field starts at 0, so this passes the equality check and really sizes the sprite
    // and trigger.
    SetLength(1);
}

void WaterFall::Update() {
    if (GameVar::paused) return;
    if (despDelay > 0) despDelay -= Time::deltaTime();
    const Vector3 up = transform().up();
    // Taken from the object's own up axis, so a rotated column casts and pours along its rotation.
    down = {-up.x, -up.y};
    Physics::SetQueriesHitTriggers(false);
    const Vector3 p = transform().position();
    const Vector3 r = transform().right();
    const Vector2 left{p.x - r.x * kRayOffset, p.y - r.y * kRayOffset};
    const Vector2 right{p.x + r.x * kRayOffset, p.y + r.y * kRayOffset};
    const RaycastHit hitL = Physics::Raycast(left, down, kReach, castMask);
    const RaycastHit hitR = Physics::Raycast(right, down, kReach, castMask);
    float newLength = kReach;
    if (hitL || hitR) newLength = RoundLength(GetShorterLength(hitL, hitR));
    // While pointer is set, the column reaches at most one unit past the hero's distance: with the
    // hero 3 units away the length is capped at 4. This cap is applied after rounding.
    if (const PlayObject* self = po.get(); self && self->pointer.get())
        if (const Game* g = GameVar::g.get(); g && g->player.get())
            newLength = std::min(newLength, (g->player->transform().position() - p).magnitude() + 1);
    SetLength(newLength);
}

bool WaterFall::AtRestAlone() const {
    const PlayObject* self = po.get();
    return self && IsZero(self->moveVelocity) && !self->pointer.get() && !self->motor.get();
}

// The other trigger must sit two levels below a WaterFall, as this column's own does. The strict
// height test lets only the upper of two columns remove the other, and the lower one must be
// unrotated.
void WaterFall::OnTriggerEnter(Collider& other) {
    if (GameVar::paused || despDelay <= 0 || !other.isTrigger() || !AtRestAlone()) return;
    const Transform* parent = other.transform().parent();
    const Transform* grand = parent ? parent->parent() : nullptr;
    WaterFall* below = grand ? grand->gameObject().GetComponent<WaterFall>() : nullptr;
    if (!below || below == this || !below->AtRestAlone()) return;
    if (!(below->transform().position().y < transform().position().y)) return;
    if (!IsZero(below->transform().eulerAngles())) return;
    // po is known to be set here, because AtRestAlone returns false without it.
    below->po->ForcedUnRender();
}

void WaterFall::OnTriggerStay(Collider& other) {
    if (GameVar::paused || other.isTrigger()) return;
    GameObject& o = other.gameObject();
    if (auto* hero = o.GetComponent<PlayerController>()) {
        playerIn = true;
        hero->underWater = true;
        if ((type == "Lava" || type == "Acid") && hero->cookieTime <= 0) hero->Die();
        if (type == "Poison") hero->poisoned = true;
    }
    if (type == "Acid") fluids::MeltIfBody(o);
    if (auto* enemy = o.GetComponent<Enemy>()) {
        enemy->underWater = true;
        if (type == "Poison") enemy->poisoned = true;
    }
}

void WaterFall::OnTriggerExit(Collider& other) {
    if (other.isTrigger()) return;
    GameObject& o = other.gameObject();
    if (auto* hero = o.GetComponent<PlayerController>()) {
        playerIn = false;
        hero->underWater = false;
        if (type == "Poison") hero->poisoned = false;
    } else if (auto* enemy = o.GetComponent<Enemy>()) {
        enemy->underWater = false;
        if (type == "Poison") enemy->poisoned = false;
    }
}

// Clears the hero's flags by hand instead of waiting for an exit call. The playerIn check keeps a
// column the hero is not in from clearing flags that another fluid set.
void WaterFall::UnRender() {
    if (!playerIn) return;
    if (Game* g = GameVar::g.get())
        if (auto* hero = dynamic_cast<PlayerController*>(g->player.get())) {
            hero->underWater = false;
            if (type == "Poison") hero->poisoned = false;
        }
    playerIn = false;
}

// Contacts are dropped once the owner is gone; pause and type checks are left to the owner's
// handlers.
void WaterFallColumn::OnTriggerEnter(Collider& other) {
    if (WaterFall* w = owner.get()) w->OnTriggerEnter(other);
}
void WaterFallColumn::OnTriggerStay(Collider& other) {
    if (WaterFall* w = owner.get()) w->OnTriggerStay(other);
}
void WaterFallColumn::OnTriggerExit(Collider& other) {
    if (WaterFall* w = owner.get()) w->OnTriggerExit(other);
}

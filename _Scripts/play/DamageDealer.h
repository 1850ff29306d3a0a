#pragma once
// Hurts the hero on contact (through its body or its ground sensor) and tells a listener
// when damage was taken. Also the marker Solid and the per-object ExtraStatus.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Collider;
struct Collision;
} // namespace kvx
class PlayHero;

// The hero as a damage dealer hurts it; the player character implements it.
class IHeroDamage {
public:
    virtual ~IHeroDamage() = default;
    // Hurts the hero from a source position; true when damage was taken.
    virtual bool TakeDamage(kvx::Vector3 source) = 0;
};

class DamageDealer final : public kvx::Component {
    KVX_COMPONENT(DamageDealer)
public:
    kvx::Handle<kvx::Component> listener;  // an IDamageListener; may be unset
    bool triggerDamage = false;
    bool disabled = false;
    bool playerHitDestroy = false;

    void OnCollisionEnter(const kvx::Collision& c) override;
    void OnCollisionStay(const kvx::Collision& c) override;
    void OnTriggerEnter(kvx::Collider& other) override;
    void OnTriggerStay(kvx::Collider& other) override;

    void CollisionEvent(kvx::Collider& col);
    void PlayerDamage(PlayHero& player);
};

// Marks a collider's object as ground for the hero's ground sensor.
class Solid final : public kvx::Component {
    KVX_COMPONENT(Solid)
};

class ExtraStatus final : public kvx::Component {
    KVX_COMPONENT(ExtraStatus)
public:
    bool underWater = false;
};

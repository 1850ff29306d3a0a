#pragma once
// A helmet sits on the head of the object that carries it, as a rule an enemy: it gives the
// enemy its contact rule and makes it immune to fire (the boomerang and sword test the
// enemy's helmet link). A loose helmet lies until the hero touches it and then rides on
// the hero's head; a worn helmet of the kind "None" (spikes) hurts the enemies it touches.
// A barnacle helmet is taken only from below and only while it is not turned.
#include <string>

#include "_Scripts/player/PlayerController.h"
#include "engine/core/Collision.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class Collider;
class RigidBody;
} // namespace kvx
class Enemy;
class PlayModifier;
class PlayObject;

class Helmet final : public HeroPickup {
    KVX_COMPONENT(Helmet)
public:
    static constexpr float kHeadHeight = 0.75f;     // above the hero's centre at scale 1
    static constexpr float kBarnacleReach = 0.6f;   // a barnacle must be this far above the hero
    static constexpr float kWornDamageDelay = 0.25f;

    // ---- template ----
    std::string enemyType = "Solid Top";  // the contact rule it gives an enemy carrier
    kvx::Handle<kvx::Collider> col;
    bool isBarnacle = false;

    // ---- state ----
    kvx::Handle<PlayObject> po;
    kvx::Handle<kvx::RigidBody> rb;
    kvx::Handle<PlayModifier> modif;
    kvx::Handle<Enemy> attachedEnemy;
    float attachWidth = 0;
    bool attachedTo = false;
    kvx::Handle<PlayerController> player;
    bool worn = false;  // a hero put it on (and may since be gone)

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const kvx::Collision& c) override { CollisionEvent(c.collider); }
    void OnCollisionStay(const kvx::Collision& c) override { CollisionEvent(c.collider); }
    void OnTriggerEnter(kvx::Collider& other) override { CollisionEvent(&other); }
    void OnTriggerStay(kvx::Collider& other) override { CollisionEvent(&other); }

    // HeroPickup: a hero without a helmet puts this one on.
    void CollectBy(PlayerController& hero) override;
    void AttachToPlayer(PlayerController& playerNew);
    // A spiked helmet on the hero hurts the enemy that `other` belongs to.
    void CollisionEvent(kvx::Collider* other);

    PlayObject* Carrier() const;
};

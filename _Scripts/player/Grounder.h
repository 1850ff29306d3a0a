#pragma once
// The ground sensor on a small child object below the hero or a walking enemy. For the
// hero it reads the contact points of the sensor's collider every frame and tests their
// normals, and keeps the ground colliders that stay in its trigger; it hands the result
// to the hero's grounded, coyote, conveyor and on-object flags. For an enemy it keeps
// the solid colliders that entered its trigger and sets the enemy's grounded flag.
#include <vector>

#include "_Scripts/objects/mechanisms/ConveyorTop.h"  // the belt top a "Platform" collider may carry
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class Collider;
}
class PlayerController;

// What the sensor needs of a walking enemy (the enemy framework implements it).
class GroundedOwner : public kvx::Component {
public:
    bool grounded = false;
};


class Grounder final : public kvx::Component {
    KVX_COMPONENT(Grounder)
public:
    static constexpr int kContactBuffer = 10;
    static constexpr int kPurgeFrames = 11;

    kvx::Handle<GroundedOwner> enemy;
    kvx::Handle<PlayerController> player;
    bool enemyTriggerStay = false;
    kvx::Handle<kvx::Collider> trigger;
    kvx::Handle<kvx::Collider> col;
    int ungroundDelay = 0;
    int timing = 0;
    bool extraGround = false;
    std::vector<kvx::Handle<kvx::Collider>> groundObj;
    std::vector<kvx::Handle<kvx::Collider>> ignore;

    void Ignore(kvx::Collider& collider);
    void RemoveGroundObj(const kvx::Collider* collider);
    void EnemyUpdate();
    void Reset() { groundObj.clear(); }

    void Start() override;
    void Update() override;
    void OnTriggerEnter(kvx::Collider& other) override;
    void OnTriggerStay(kvx::Collider& other) override;
    void OnTriggerExit(kvx::Collider& other) override;

private:
    bool HeroMode() const { return !enemy && player; }
    void HeroUpdate();
    void EnemyEntry(kvx::Collider& other);
    bool Ignored(const kvx::Collider& c) const;
    bool Listed(const kvx::Collider& c) const;
};

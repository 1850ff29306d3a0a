#pragma once
// A pogo stick: hops its carrier along, the carrier riding on the stick's own body. The
// stick's ground sensor keeps the grounded flag of a small foot record (not an enemy of
// its own, so the stick neither hurts nor is stomped). A carrier held by a balloon or a
// propeller is left to it; the stick then only follows. Without a carrier it leaves play.
#include "_Scripts/player/Grounder.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class RigidBody;
}
class Enemy;
class PlayModifier;
class PlayObject;

// The stick's foot: the ground sensor writes its grounded flag.
class PogoFoot final : public GroundedOwner {
    KVX_COMPONENT(PogoFoot)
};

class PogoStick final : public kvx::Component {
    KVX_COMPONENT(PogoStick)
public:
    static constexpr float kExtraGravity = -19.6f;
    static constexpr float kSnapDistance = 0.75f;
    static constexpr float kSnapDelay = 0.15f;

    kvx::Handle<PlayModifier> modif;
    kvx::Handle<PlayObject> po;
    kvx::Handle<kvx::RigidBody> rb;
    kvx::Handle<PogoFoot> en;
    kvx::Handle<Grounder> grounder;
    float jumpForce = 8;
    int direction = 1;  // +1 hops right, -1 left
    float jumpDelay = 0;
    kvx::Handle<kvx::RigidBody> attachedBody;
    kvx::Handle<Enemy> attachedEnemy;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void FlipVelocity(int jumpDir);
    void Jump(int jumpDir);

    PlayObject* Carrier() const;

private:
    bool CarrierHeld() const;  // a balloon or propeller has the carrier
};

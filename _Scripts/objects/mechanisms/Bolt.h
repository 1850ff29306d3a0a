#pragma once
// A bolt modifier: its carrier turns freely about the bolt, pulled down by a gravity of
// its own acting at the carrier's true centre of mass. Caught into an assembly, the
// carrier's hinge links to the assembly's carried body and the bolt follows the carrier.
// A vine is held by its top hinge, so the chain hangs from the bolt.
#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class Collider;
class GameObject;
class HingeJoint;
class RigidBody;
} // namespace kvx
class Enemy;
class PlayModifier;
class PlayObject;

class Bolt final : public kvx::Component, public IExtraStick {
    KVX_COMPONENT(Bolt)
public:
    static constexpr float kPull = 20;  // downward force at the gravity point
    static constexpr float kMass = 2;

    kvx::Handle<PlayModifier> modif;
    kvx::Handle<PlayObject> po;
    kvx::Handle<kvx::GameObject> gravityPoint;  // template
    kvx::Handle<kvx::Collider> col;             // template, enabled when the delay ran out
    kvx::Handle<kvx::RigidBody> attachedBody;
    kvx::Handle<Enemy> attachedEnemy;
    float delay = 0;
    bool linkedHinge = false;
    kvx::Handle<kvx::HingeJoint> otherHinge;
    // The object the bolt pins: the carrier, or the top hinge of a vine (it has no body).
    kvx::Handle<kvx::GameObject> held;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void ExtraStick(PlayObject* attacherPO) override;
};

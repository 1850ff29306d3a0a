#pragma once
// A thing that rolls left or right under its own push (a boss's spike ball, a coconut, a
// thrown barrel): it turns back at walls and when it slows to a stop, takes the direction
// of a conveyor belt that runs against it, can turn towards the hero, can hurt the hero on
// contact and, when it needs an owner, leaves play once that owner is gone.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class GameObject;
class RigidBody;
struct Collision;
} // namespace kvx

class RollingObject final : public kvx::Component {
    KVX_COMPONENT(RollingObject)
public:
    static constexpr float kPush = 10;          // the force it rolls by
    static constexpr float kStopped = 0.01f;    // below this it reverses at once
    static constexpr float kSlow = 0.05f;       // below this it turns after its wait
    static constexpr float kPushOff = 0.5f;     // the speed it turns back with
    static constexpr float kFlipWait = 0.1f, kFollowWait = 0.2f;

    // ---- template ----
    int direction = 1;       // 1 right, -1 left, 0 not pushing
    float spinSpeed = 360;   // degrees per second of its picture
    float moveSpeed = 3;     // the speed up to which it pushes itself
    bool damagePlayer = false;
    bool followPlayer = false;
    bool startByFollowing = false;
    bool requiresObject = false;
    kvx::Handle<kvx::GameObject> requiredObject;
    float lifeTime = 0;      // seconds in play before it leaves; 0 keeps it

    // ---- state ----
    float flipDelay = 0, followDelay = 0;
    kvx::Handle<kvx::RigidBody> rb;

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const kvx::Collision& contact) override;
    void OnCollisionStay(const kvx::Collision& contact) override;

private:
    void Contact(const kvx::Collision& contact);
    void Leave();
};

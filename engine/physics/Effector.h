#pragma once
// Base of the effectors: components that act on what touches the colliders of their own
// object that are marked `usedByEffector` (usually triggers). The physics world calls
// them once per step, before the Box2D step, for every dynamic body touching those
// colliders after the previous step; disabling the collider or the effector stops it.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace kvx {

class Collider;
class RigidBody;
class PhysicsWorld;

class Effector : public Component {
public:
    Effector() = default;
    Effector(const Effector& o)
        : Component(o), colliderMask_(o.colliderMask_), useColliderMask_(o.useColliderMask_) {}

    // Layers of the touching colliders that the effector acts on.
    std::uint32_t colliderMask() const { return colliderMask_; }
    void SetColliderMask(std::uint32_t mask) { colliderMask_ = mask; }
    bool useColliderMask() const { return useColliderMask_; }
    void SetUseColliderMask(bool use) { useColliderMask_ = use; }
    bool AcceptsLayer(int layer) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Once per step for each touching collider of a dynamic body. The default calls
    // ApplyToBody once per body and step.
    virtual void ApplyToCollider(RigidBody& body, Collider& other, float dt);
    virtual void ApplyToBody(RigidBody& /*body*/, float /*dt*/) {}
    // One-way platforms: whether a contact that starts with this normal (pointing from
    // the effector's collider toward the other) is solid for as long as it lasts.
    virtual bool oneWay() const { return false; }
    virtual bool AllowsContact(Vector2 /*normalFromEffector*/) const { return true; }

private:
    friend class PhysicsWorld;
    friend class Collider;
    void LinkColliders(bool link);

    std::uint32_t colliderMask_ = 0xFFFFFFFFu;
    bool useColliderMask_ = true;
    struct Runtime {
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(Runtime&&) = default;
        PhysicsWorld* world = nullptr;
        int index = -1;
        std::uint32_t step = 0;
        std::vector<RigidBody*> touched; // bodies already handled this step
    } rt_;
};

} // namespace kvx

#pragma once
// A hinge (revolute joint) between this object's body and a connected body, or a point
// in the world when there is none. The anchor is in this object's local space; the
// connected anchor in the connected object's local space (world space without one) and
// is computed from the anchor when the joint is made if `autoConfigureConnectedAnchor`.
// Angles are degrees, measured as this body's turn relative to the connected one since
// the joint was first made. The Box2D joint is made (again) before a step whenever it is
// missing: after a change of connected body or settings, or when a body re-entered the
// simulation. The two bodies do not collide with each other unless `enableCollision`.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

class b2Joint;

namespace kvx {

class RigidBody;
class PhysicsWorld;

struct JointAngleLimits {
    float min = 0; // degrees
    float max = 0;
};

struct JointMotor {
    float motorSpeed = 0;     // degrees per second
    float maxMotorTorque = 10000;
};

class HingeJoint final : public Component {
    KVX_COMPONENT(HingeJoint)
public:
    HingeJoint() = default;
    HingeJoint(const HingeJoint&) = default;

    RigidBody* connectedBody() const { return connectedBody_.get(); }
    void SetConnectedBody(RigidBody* body);
    Vector2 anchor() const { return anchor_; }
    void SetAnchor(Vector2 local);
    Vector2 connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(Vector2 p);
    bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
    void SetAutoConfigureConnectedAnchor(bool on);
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool on);

    bool useLimits() const { return useLimits_; }
    void SetUseLimits(bool on);
    JointAngleLimits limits() const { return limits_; }
    void SetLimits(JointAngleLimits l);
    bool useMotor() const { return useMotor_; }
    void SetUseMotor(bool on);
    JointMotor motor() const { return motor_; }
    void SetMotor(JointMotor m);

    bool isConnected() const { return rt_.joint != nullptr; }
    float jointAngle() const; // degrees
    float jointSpeed() const; // degrees per second

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    bool TryCreate();
    void DestroyJoint();
    void Recreate();

    Handle<RigidBody> connectedBody_;
    Vector2 anchor_;
    Vector2 connectedAnchor_;
    bool autoConfigure_ = true;
    bool enableCollision_ = false;
    bool useLimits_ = false;
    JointAngleLimits limits_;
    bool useMotor_ = false;
    JointMotor motor_;

    struct Runtime {
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(Runtime&&) = default;
        PhysicsWorld* world = nullptr;
        int index = -1;
        b2Joint* joint = nullptr;
        bool hasReference = false;
        float referenceAngle = 0; // radians, kept across re-creation with the same partner
        const void* referencePartner = nullptr;
    } rt_;
};

} // namespace kvx

/*
 * Builds a Box2D revolute joint from the component's settings and keeps the two in step. TryCreate
 * does the building and can be called repeatedly, since it leaves a live joint alone and returns
 * false while a needed body is absent. Setters for the body, anchors and collision flag go through
 * Recreate, while limits and motor are changed on the live joint. Settings are kept in degrees and
 * converted to radians at the Box2D calls.
 */
#include "engine/physics/HingeJoint.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/Box2DGlue.h"

namespace kvx {

using detail::FromB2;
using detail::ToB2;

namespace {

// The unchecked cast holds because TryCreate makes the joint from a b2RevoluteJointDef.
b2RevoluteJoint* Revolute(b2Joint* j) { return static_cast<b2RevoluteJoint*>(j); }

// A point in a body's frame, from the transform's pose (the body may not have been
// synchronised with a teleport yet).
b2Vec2 LocalIn(const detail::Pose2& pose, Vector2 world) {
    // b2MulT applies the inverse transform: for a pose at (2, 0) turned 90 degrees, world (2, 1)
    // becomes local (1, 0).
    b2Transform xf;
    xf.Set(ToB2(pose.position), pose.angle);
    return b2MulT(xf, ToB2(world));
}

Vector2 To2(Vector3 v) { return {v.x, v.y}; }

} // namespace

void HingeJoint::OnEnable() {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) {
        Log::Warning("HingeJoint enabled without a PhysicsWorld system");
        return;
    }
    world->Register(*this);
    TryCreate();
}

void HingeJoint::OnDisable() {
    if (!rt_.world) return;
    // DestroyJoint reaches Box2D through rt_.world, so it runs before the joint is unregistered.
    DestroyJoint();
    rt_.world->Unregister(*this);
}

void HingeJoint::DestroyJoint() {
    if (rt_.joint && rt_.world) rt_.world->b2world().DestroyJoint(rt_.joint);
    rt_.joint = nullptr;
}

void HingeJoint::Recreate() {
    DestroyJoint();
    // The index starts at -1, so a setter used before registration just stores its value.
    if (rt_.index >= 0) TryCreate();
}

bool HingeJoint::TryCreate() {
    if (!rt_.world || rt_.joint) return rt_.joint != nullptr;
    RigidBody* own = GetComponent<RigidBody>();
    if (!own || !own->rt_.b2body) return false;
    RigidBody* other = connectedBody_.get();
    if (other && !other->rt_.b2body) return false;
    if (other == own) {
        Log::Warning("HingeJoint connected to its own body");
        return false;
    }
    b2Body* bodyB = own->rt_.b2body;
    b2Body* bodyA = other ? other->rt_.b2body : rt_.world->ground();
    const detail::Pose2 poseB = detail::PoseOf(own->transform());
    const detail::Pose2 poseA = other ? detail::PoseOf(other->transform()) : detail::Pose2{};

    // Both anchors go through world space because Box2D wants them relative to a body's position
    // and angle, without the object's scale.
    const Vector2 anchorWorld = To2(transform().TransformPoint(anchor_));
    Vector2 connectedWorld;
    if (autoConfigure_) {
        connectedWorld = anchorWorld;
        connectedAnchor_ = other ? To2(other->transform().InverseTransformPoint(anchorWorld)) : anchorWorld;
    } else {
        connectedWorld = other ? To2(other->transform().TransformPoint(connectedAnchor_)) : connectedAnchor_;
    }

    b2RevoluteJointDef def;
    def.bodyA = bodyA;
    def.bodyB = bodyB;
    def.localAnchorA = LocalIn(poseA, connectedWorld);
    def.localAnchorB = LocalIn(poseB, anchorWorld);
    // The zero angle is the relative turn when the joint was first made with this partner.
    if (!rt_.hasReference || rt_.referencePartner != other) {
        // Keeping this value stops a rebuild from moving the zero. Made at 30 degrees against 10,
        // the reference is 20; rebuilt at 50 against 10, the angle reads 20, not 0.
        rt_.referenceAngle = poseB.angle - poseA.angle;
        rt_.referencePartner = other;
        rt_.hasReference = true;
    }
    def.referenceAngle = rt_.referenceAngle;
    def.enableLimit = useLimits_;
    // Box2D requires lower <= upper, so limits given as 45 and -10 are swapped to -10 and 45.
    def.lowerAngle = std::min(limits_.min, limits_.max) * Mathf::Deg2Rad;
    def.upperAngle = std::max(limits_.min, limits_.max) * Mathf::Deg2Rad;
    def.enableMotor = useMotor_;
    def.motorSpeed = motor_.motorSpeed * Mathf::Deg2Rad;
    def.maxMotorTorque = motor_.maxMotorTorque;
    def.collideConnected = enableCollision_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    rt_.joint = rt_.world->b2world().CreateJoint(&def);
    return true;
}

void HingeJoint::SetConnectedBody(RigidBody* body) {
    connectedBody_ = body;
    Recreate();
}

void HingeJoint::SetAnchor(Vector2 local) {
    anchor_ = local;
    Recreate();
}

void HingeJoint::SetConnectedAnchor(Vector2 p) {
    connectedAnchor_ = p;
    // Left on, the automatic mode would overwrite this point in the next TryCreate.
    autoConfigure_ = false;
    Recreate();
}

void HingeJoint::SetAutoConfigureConnectedAnchor(bool on) {
    autoConfigure_ = on;
    Recreate();
}

void HingeJoint::SetEnableCollision(bool on) {
    if (enableCollision_ == on) return;
    // Box2D takes collideConnected only at creation, so a change needs a new joint; an unchanged
    // value returns early to spare that.
    enableCollision_ = on;
    Recreate();
}

void HingeJoint::SetUseLimits(bool on) {
    useLimits_ = on;
    if (rt_.joint) Revolute(rt_.joint)->EnableLimit(on);
}

void HingeJoint::SetLimits(JointAngleLimits l) {
    limits_ = l;
    if (rt_.joint)
        Revolute(rt_.joint)->SetLimits(std::min(l.min, l.max) * Mathf::Deg2Rad, std::max(l.min, l.max) * Mathf::Deg2Rad);
}

void HingeJoint::SetUseMotor(bool on) {
    useMotor_ = on;
    if (rt_.joint) Revolute(rt_.joint)->EnableMotor(on);
}

void HingeJoint::SetMotor(JointMotor m) {
    motor_ = m;
    if (rt_.joint) {
        Revolute(rt_.joint)->SetMotorSpeed(m.motorSpeed * Mathf::Deg2Rad);
        Revolute(rt_.joint)->SetMaxMotorTorque(m.maxMotorTorque);
    }
}

float HingeJoint::jointAngle() const { return rt_.joint ? Revolute(rt_.joint)->GetJointAngle() * Mathf::Rad2Deg : 0; }

float HingeJoint::jointSpeed() const { return rt_.joint ? Revolute(rt_.joint)->GetJointSpeed() * Mathf::Rad2Deg : 0; }

} // namespace kvx

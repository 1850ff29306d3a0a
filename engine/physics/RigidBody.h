#pragma once
// A 2D rigid body on its scene object (Box2D underneath, out of sight).
//
// Pose: the body sits at the object's world position and turns about z. Writes to the
// transform between steps are teleports, pushed into the simulation before the next
// step; after each step the simulated pose is written back to the transform. With
// interpolation on, the transform shows a blend of the last two steps while rendering
// and the true pose again when the next frame starts.
//
// Units: positions in world units, angles in degrees (counter-clockwise), angular
// velocity in degrees per second, forces in mass x units / s^2.
//
// Mass: `mass` is used as set (default 1) unless `useAutoMass` derives it from the
// colliders' areas (density 1). The centre of mass follows the colliders unless it was
// set explicitly. Mass, centre and inertia are computed when colliders are added or
// removed and on UpdateMass(); rescaling colliders keeps them.
//
// Constraints: freezing rotation uses Box2D's fixed rotation; freezing one axis pins the
// body to a line through its position (a wheel joint to the ground, then a snap after
// each step); freezing both axes pins its centre of mass (a revolute joint); freezing
// everything holds the body still as an immovable body (it keeps reporting Dynamic).
// Constraints act on dynamic bodies only.
//
// MovePosition / MoveRotation move the body to the target within the next step: the
// body gets the velocity that reaches the target in one step (with gravity and drag
// off for that step), so it pushes what is in the way and can itself be blocked by
// static geometry. Afterwards a kinematic body gets its previous velocity back (it
// stops at the target); a dynamic body keeps the move velocity, as any body that just
// moved that fast would. A move longer than Box2D lets a body travel in one step
// (2 units, or a quarter turn) jumps to the target and holds still there for the step.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Collision.h"
#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/physics/PhysicsMaterial.h"

class b2Body;
class b2Joint;

namespace kvx {

class Collider;
class PhysicsWorld;

enum class RigidBodyType { Dynamic, Kinematic, Static };
enum class RigidBodyInterpolation { None, Interpolate };
enum class ForceMode { Force, Impulse };

enum class RigidBodyConstraints : std::uint8_t {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePosition = 3,
    FreezeRotation = 4,
    FreezeAll = 7,
};
constexpr RigidBodyConstraints operator|(RigidBodyConstraints a, RigidBodyConstraints b) {
    return static_cast<RigidBodyConstraints>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr RigidBodyConstraints operator&(RigidBodyConstraints a, RigidBodyConstraints b) {
    return static_cast<RigidBodyConstraints>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
constexpr RigidBodyConstraints operator~(RigidBodyConstraints a) {
    return static_cast<RigidBodyConstraints>(~static_cast<std::uint8_t>(a) & 7u);
}
constexpr bool HasFlag(RigidBodyConstraints set, RigidBodyConstraints flag) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flag)) == static_cast<std::uint8_t>(flag);
}

class RigidBody final : public Component {
    KVX_COMPONENT(RigidBody)
public:
    RigidBody() = default;
    RigidBody(const RigidBody&) = default; // settings only: the runtime part resets itself

    RigidBodyType bodyType() const { return type_; }
    void SetBodyType(RigidBodyType type);
    bool isKinematic() const { return type_ == RigidBodyType::Kinematic; }

    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    float angularVelocity() const;           // degrees per second
    void SetAngularVelocity(float degreesPerSecond);

    Vector2 position() const;
    void SetPosition(Vector2 p);             // teleport, applied at once
    float rotation() const;                  // degrees
    void SetRotation(float degrees);
    void MovePosition(Vector2 target);
    void MoveRotation(float degrees);

    void AddForce(Vector2 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(float torque, ForceMode mode = ForceMode::Force);
    Vector2 GetPointVelocity(Vector2 worldPoint) const;

    float mass() const;
    void SetMass(float mass);
    bool useAutoMass() const { return useAutoMass_; }
    void SetUseAutoMass(bool automatic);
    Vector2 centerOfMass() const;            // body-local
    void SetCenterOfMass(Vector2 local);
    void ResetCenterOfMass();
    Vector2 worldCenterOfMass() const;
    float inertia() const;
    // Recomputes mass, centre and inertia from the current colliders.
    void UpdateMass();

    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    RigidBodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidBodyConstraints c);
    bool freezeRotation() const { return HasFlag(constraints_, RigidBodyConstraints::FreezeRotation); }
    void SetFreezeRotation(bool freeze);

    bool IsSleeping() const;
    bool IsAwake() const { return !IsSleeping(); }
    void Sleep();
    void WakeUp();

    RigidBodyInterpolation interpolation() const { return interpolation_; }
    void SetInterpolation(RigidBodyInterpolation i) { interpolation_ = i; }

    // A kinematic body that also notices static and kinematic colliders (calls only,
    // no collision response). See PhysicsWorld.h for which pairs get calls.
    bool useFullKinematicContacts() const { return fullKinematicContacts_; }
    void SetUseFullKinematicContacts(bool on) { fullKinematicContacts_ = on; }

    // Layers none of the body's colliders collide with, whatever their own include
    // layers say; it covers colliders attached later too.
    std::uint32_t excludeLayers() const { return excludeLayers_; }
    void SetExcludeLayers(std::uint32_t mask);

    // Material of attached colliders that have none of their own.
    const PhysicsMaterialRef& sharedMaterial() const { return material_; }
    void SetSharedMaterial(PhysicsMaterialRef material);

    bool simulated() const { return rt_.b2body != nullptr; }
    // Colliders currently attached (on this object and its children without a body).
    const std::vector<Collider*>& attachedColliders() const { return rt_.colliders; }
    int GetContacts(std::span<ContactPoint> results) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    friend class HingeJoint;
    friend class Physics;
    friend class BuoyancyEffector;
    friend class TilemapCollider;

    struct Pose {
        float x = 0, y = 0, angle = 0; // angle in radians
    };
    struct Runtime {
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(Runtime&&) = default;
        PhysicsWorld* world = nullptr;
        int index = -1;
        b2Body* b2body = nullptr;
        b2Joint* axisJoint = nullptr;
        std::vector<Collider*> colliders;
        std::uint64_t syncedVersion = 0;
        Pose written;              // pose last written to the transform
        Pose previous;             // pose before the last step (interpolation)
        bool interpolatedShown = false;
        bool massDirty = true;
        float massData[4] = {1, 0, 0, 0}; // mass, centre x, centre y, inertia about the origin
        bool moving = false;       // MovePosition/MoveRotation pending
        bool movePos = false, moveRot = false;
        Vector2 moveTarget;
        float moveAngle = 0;       // radians
        bool moveApplied = false;
        float savedGravity = 1, savedDrag = 0, savedAngularDrag = 0;
        Vector2 savedVelocity;
        float savedAngular = 0;
        Vector2 frozenPoint;       // pinned coordinate(s) for axis constraints
    };

    void ApplySettings();
    void ApplyTypeAndConstraints();
    void RebuildAxisJoint();
    void ApplyMassData();
    void RecomputeMass();
    void EnsureMass() const;
    void AfterFixturesChanged(bool structural);
    // Kinematic bodies that asked for it, and fully frozen ones, get touches Box2D skips.
    bool wantsExtraTouches() const {
        return (type_ == RigidBodyType::Kinematic && fullKinematicContacts_) || frozenAll();
    }
    bool frozenAll() const { return type_ == RigidBodyType::Dynamic && constraints_ == RigidBodyConstraints::FreezeAll; }
    Vector2 ConstrainVelocity(Vector2 v) const;

    RigidBodyType type_ = RigidBodyType::Dynamic;
    float mass_ = 1;
    bool useAutoMass_ = false;
    bool explicitCenter_ = false;
    Vector2 centerOfMass_;
    float gravityScale_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    RigidBodyConstraints constraints_ = RigidBodyConstraints::None;
    RigidBodyInterpolation interpolation_ = RigidBodyInterpolation::None;
    bool fullKinematicContacts_ = false;
    std::uint32_t excludeLayers_ = 0;
    PhysicsMaterialRef material_;
    // Velocity set while not simulated, applied when the body enters the simulation.
    Vector2 velocity_;
    float angularVelocity_ = 0;
    bool startAwake_ = true;
    mutable Runtime rt_;
};

} // namespace kvx

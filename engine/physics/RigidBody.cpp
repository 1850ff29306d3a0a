/*
 * Mirrors the component's settings into a Box2D body that is created in OnEnable and destroyed in
 * OnDisable. Setters such as SetVelocity and SetDrag store the value and also pass it to the body
 * if there is one, so a value set while disabled is used when the next body is built. Angles are
 * degrees in the public calls and radians in Box2D and in rt_. Mass is computed lazily: changes
 * set massDirty, EnsureMass recomputes from the fixtures, and ApplyMassData hands the result to
 * Box2D. Frozen axes are enforced by body type, fixed rotation or a joint to the world's ground
 * body, chosen again whenever type or constraints change.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/Box2DGlue.h"

namespace kvx {

using detail::FromB2;
using detail::ToB2;

namespace {

// Box2D asserts (and aborts) on non-finite poses; a bad value from game code is dropped.
bool Finite(Vector2 v, const char* what) {
    if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
    Log::Warning(std::string("RigidBody: ignored a non-finite ") + what);
    return false;
}
bool Finite(float f, const char* what) {
    if (std::isfinite(f)) return true;
    Log::Warning(std::string("RigidBody: ignored a non-finite ") + what);
    return false;
}

b2BodyType ToB2Type(RigidBodyType t) {
    switch (t) {
    case RigidBodyType::Dynamic: return b2_dynamicBody;
    case RigidBodyType::Kinematic: return b2_kinematicBody;
    case RigidBodyType::Static: return b2_staticBody;
    }
    return b2_dynamicBody;
}

} // namespace

// ---- lifecycle ------------------------------------------------------------------------

void RigidBody::OnEnable() {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) {
        Log::Warning("RigidBody enabled without a PhysicsWorld system; it is not simulated");
        return;
    }
    world->Register(*this);
    const detail::Pose2 pose = detail::PoseOf(transform());
    b2BodyDef def;
    def.type = ToB2Type(type_);
    def.position = ToB2(pose.position);
    def.angle = pose.angle;
    def.linearVelocity = ToB2(velocity_);
    def.angularVelocity = angularVelocity_ * Mathf::Deg2Rad;
    def.gravityScale = gravityScale_;
    def.linearDamping = drag_;
    def.angularDamping = angularDrag_;
    def.awake = startAwake_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    rt_.b2body = world->b2world().CreateBody(&def);
    // The pose and transform version the body was built from are recorded, so the starting pose
    // counts as already in sync.
    rt_.written = {pose.position.x, pose.position.y, pose.angle};
    rt_.previous = rt_.written;
    rt_.syncedVersion = transform().version();
    // The new body has no fixtures to weigh yet. While this flag is set, the ApplyMassData call
    // inside ApplyTypeAndConstraints does nothing, and a later EnsureMass does the work.
    rt_.massDirty = true;
    ApplyTypeAndConstraints();
    // Colliders below this object now move with it (unless a nearer body holds them).
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>())
        if (c->rt_.index >= 0) c->Resolve();
}

void RigidBody::OnDisable() {
    PhysicsWorld* world = rt_.world;
    if (!world || !rt_.b2body) return;
    // The live motion state is saved in the fields OnEnable reads, so a body that is enabled again
    // resumes with the same velocity, spin and sleep state.
    velocity_ = FromB2(rt_.b2body->GetLinearVelocity());
    angularVelocity_ = rt_.b2body->GetAngularVelocity() * Mathf::Rad2Deg;
    startAwake_ = rt_.b2body->IsAwake();
    // The last loop still needs these colliders after rt_.colliders has been cleared, hence the
    // copy.
    std::vector<Collider*> cols = rt_.colliders;
    for (Collider* c : cols) c->Detach();
    // DestroyBody would destroy this joint along with the body and leave the pointer dangling, so
    // it goes first.
    if (rt_.axisJoint) {
        world->b2world().DestroyJoint(rt_.axisJoint);
        rt_.axisJoint = nullptr;
    }
    world->b2world().DestroyBody(rt_.b2body); // hinges hear about it and let go
    rt_.b2body = nullptr;
    rt_.colliders.clear();
    world->Unregister(*this);
    // A destroyed body hands its colliders to the next body up (or makes them static);
    // a disabled one keeps them out of the simulation.
    for (Collider* c : cols)
        if (c->rt_.index >= 0 && c->gameObject().activeInHierarchy() && !c->destroyed() &&
            !c->gameObject().destroyed())
            c->Resolve();
}

void RigidBody::SetExcludeLayers(std::uint32_t mask) {
    if (excludeLayers_ == mask) return;
    excludeLayers_ = mask;
    for (Collider* c : rt_.colliders) c->Refilter();
}

// ---- type and constraints ---------------------------------------------------------------

void RigidBody::SetBodyType(RigidBodyType type) {
    if (type_ == type) return;
    type_ = type;
    if (rt_.b2body) ApplyTypeAndConstraints();
}

void RigidBody::SetConstraints(RigidBodyConstraints c) {
    if (constraints_ == c) return;
    constraints_ = c;
    if (!rt_.b2body) return;
    ApplyTypeAndConstraints();
    // Removes motion along an axis that has just been frozen: with FreezePositionX, (3, 4) becomes
    // (0, 4).
    rt_.b2body->SetLinearVelocity(ToB2(ConstrainVelocity(FromB2(rt_.b2body->GetLinearVelocity()))));
}

void RigidBody::SetFreezeRotation(bool freeze) {
    SetConstraints(freeze ? (constraints_ | RigidBodyConstraints::FreezeRotation)
                          : (constraints_ & ~RigidBodyConstraints::FreezeRotation));
}

// Order matters here. SetType and SetFixedRotation both make Box2D recompute mass from the
// fixtures, which overwrites the values set by this class, so ApplyMassData comes last to put them
// back.
void RigidBody::ApplyTypeAndConstraints() {
    b2Body* b = rt_.b2body;
    if (!b) return;
    // A fully frozen dynamic body is held as an immovable (kinematic) body.
    const b2BodyType want = frozenAll() ? b2_kinematicBody : ToB2Type(type_);
    if (b->GetType() != want) {
        b->SetType(want);
        if (frozenAll()) {
            // A kinematic body keeps moving at whatever velocity it has, so a frozen one must be
            // stopped explicitly. SetVelocity and SetAngularVelocity leave a frozen body alone for
            // the same reason.
            b->SetLinearVelocity({0, 0});
            b->SetAngularVelocity(0);
        }
    }
    const bool fixed = type_ == RigidBodyType::Dynamic && freezeRotation();
    if (b->IsFixedRotation() != fixed) b->SetFixedRotation(fixed);
    RebuildAxisJoint();
    ApplyMassData();
}

// Holds one or both position axes with a joint to the ground body. The old joint is dropped first
// and the new one anchors at the present pose, so each call pins the body where it is now.
void RigidBody::RebuildAxisJoint() {
    b2Body* b = rt_.b2body;
    if (!b || !rt_.world) return;
    if (rt_.axisJoint) {
        rt_.world->b2world().DestroyJoint(rt_.axisJoint);
        rt_.axisJoint = nullptr;
    }
    if (type_ != RigidBodyType::Dynamic || frozenAll()) return;
    const bool fx = HasFlag(constraints_, RigidBodyConstraints::FreezePositionX);
    const bool fy = HasFlag(constraints_, RigidBodyConstraints::FreezePositionY);
    if (!fx && !fy) return;
    if (fx && fy) {
        // With both axes frozen, a revolute joint pins the centre of mass but leaves the body free
        // to turn.
        b2RevoluteJointDef def;
        def.Initialize(rt_.world->ground(), b, b->GetWorldCenter());
        rt_.frozenPoint = FromB2(b->GetWorldCenter());
        rt_.axisJoint = rt_.world->b2world().CreateJoint(&def);
    } else {
        b2WheelJointDef def;
        // The wheel joint's axis is the direction that stays free: freezing X passes (0, 1), so
        // the body slides along y only. Zero stiffness and damping switch off the spring that
        // would otherwise act along that axis. Rotation stays free.
        def.Initialize(rt_.world->ground(), b, b->GetPosition(), fx ? b2Vec2(0, 1) : b2Vec2(1, 0));
        def.stiffness = 0;
        def.damping = 0;
        rt_.frozenPoint = FromB2(b->GetPosition());
        rt_.axisJoint = rt_.world->b2world().CreateJoint(&def);
    }
}

Vector2 RigidBody::ConstrainVelocity(Vector2 v) const {
    // Freezes bind dynamic bodies only; a kinematic body keeps the velocity it is given.
    if (type_ != RigidBodyType::Dynamic) return v;
    if (HasFlag(constraints_, RigidBodyConstraints::FreezePositionX)) v.x = 0;
    if (HasFlag(constraints_, RigidBodyConstraints::FreezePositionY)) v.y = 0;
    return v;
}

// ---- motion -------------------------------------------------------------------------------

Vector2 RigidBody::velocity() const { return rt_.b2body ? FromB2(rt_.b2body->GetLinearVelocity()) : velocity_; }

void RigidBody::SetVelocity(Vector2 v) {
    if (!Finite(v, "velocity")) return;
    v = ConstrainVelocity(v);
    velocity_ = v;
    if (rt_.b2body && !frozenAll()) rt_.b2body->SetLinearVelocity(ToB2(v));
}

float RigidBody::angularVelocity() const {
    // The solver changes the spin of a live body, so the stored value answers only while there is
    // no body.
    return rt_.b2body ? rt_.b2body->GetAngularVelocity() * Mathf::Rad2Deg : angularVelocity_;
}

void RigidBody::SetAngularVelocity(float degreesPerSecond) {
    if (!Finite(degreesPerSecond, "angular velocity")) return;
    // Box2D keeps integrating a fixed-rotation body's spin, so a frozen rotation means no spin.
    if (type_ == RigidBodyType::Dynamic && freezeRotation()) degreesPerSecond = 0;
    angularVelocity_ = degreesPerSecond;
    if (rt_.b2body && !frozenAll()) rt_.b2body->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

Vector2 RigidBody::position() const {
    if (rt_.b2body) return FromB2(rt_.b2body->GetPosition());
    const Vector3 p = transform().position();
    return {p.x, p.y};
}

float RigidBody::rotation() const {
    // Box2D does not wrap the angle: after two full turns from zero this reads 720.
    if (rt_.b2body) return rt_.b2body->GetAngle() * Mathf::Rad2Deg;
    return detail::PoseOf(transform()).angle * Mathf::Rad2Deg;
}

namespace {
// Keeps the object's z position, but replaces the whole rotation with a turn about z, so any tilt
// about x or y is lost.
void WritePose(Transform& t, float x, float y, float angle) {
    const Vector3 p = t.position();
    t.SetPosition({x, y, p.z});
    t.SetRotation(Quaternion::Euler(0, 0, angle * Mathf::Rad2Deg));
}
} // namespace

// Teleports the body and its transform together. Without a body only the transform is written, and
// OnEnable picks the pose up from there.
void RigidBody::SetPosition(Vector2 p) {
    if (!Finite(p, "position")) return;
    if (!rt_.b2body) {
        const Vector3 cur = transform().position();
        transform().SetPosition({p.x, p.y, cur.z});
        return;
    }
    rt_.b2body->SetTransform(ToB2(p), rt_.b2body->GetAngle());
    rt_.b2body->SetAwake(true);
    rt_.written = {p.x, p.y, rt_.b2body->GetAngle()};
    // Both poses are made equal so that no motion remains between them after the jump.
    rt_.previous = rt_.written;
    WritePose(transform(), p.x, p.y, rt_.written.angle);
    // Read after WritePose, because that write would otherwise look like a transform change made
    // by someone else.
    rt_.syncedVersion = transform().version();
    // The old joint is anchored at the former place and would drag the body back.
    if (rt_.axisJoint) RebuildAxisJoint();
}

void RigidBody::SetRotation(float degrees) {
    if (!Finite(degrees, "rotation")) return;
    const float a = degrees * Mathf::Deg2Rad;
    if (!rt_.b2body) {
        transform().SetRotation(Quaternion::Euler(0, 0, degrees));
        return;
    }
    rt_.b2body->SetTransform(rt_.b2body->GetPosition(), a);
    rt_.b2body->SetAwake(true);
    rt_.written = {rt_.b2body->GetPosition().x, rt_.b2body->GetPosition().y, a};
    rt_.previous = rt_.written;
    WritePose(transform(), rt_.written.x, rt_.written.y, a);
    rt_.syncedVersion = transform().version();
    // The body turns about its origin, so an off-centre mass moves: a local centre of (1, 0)
    // turned from 0 to 90 degrees goes from origin + (1, 0) to origin + (0, 1). A pin at the old
    // centre would no longer match.
    if (rt_.axisJoint) RebuildAxisJoint();
}

void RigidBody::MovePosition(Vector2 target) {
    if (!Finite(target, "move target")) return;
    // Only the request is stored; the world's fixed step carries out moves. A second call before
    // then replaces the target.
    rt_.movePos = true;
    rt_.moveTarget = target;
}

void RigidBody::MoveRotation(float degrees) {
    if (!Finite(degrees, "move rotation")) return;
    rt_.moveRot = true;
    rt_.moveAngle = degrees * Mathf::Deg2Rad;
}

void RigidBody::AddForce(Vector2 force, ForceMode mode) {
    // Without a body the force is dropped, not kept for later. Box2D also ignores forces and
    // impulses on bodies that are not dynamic.
    if (!rt_.b2body || !Finite(force, "force")) return;
    // A force accumulates and acts over the step, while an impulse changes the velocity at once.
    // Both wake the body.
    if (mode == ForceMode::Force) rt_.b2body->ApplyForceToCenter(ToB2(force), true);
    else rt_.b2body->ApplyLinearImpulseToCenter(ToB2(force), true);
}

void RigidBody::AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode mode) {
    if (!rt_.b2body || !Finite(force, "force") || !Finite(worldPoint, "force point")) return;
    // A point away from the centre of mass also adds spin: force (0, 10) applied 2 units to its
    // right gives a torque of 20.
    if (mode == ForceMode::Force) rt_.b2body->ApplyForce(ToB2(force), ToB2(worldPoint), true);
    else rt_.b2body->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
}

Vector2 RigidBody::GetPointVelocity(Vector2 worldPoint) const {
    // Without a body the spin's share is left out and only the stored linear velocity is returned.
    if (!rt_.b2body) return velocity_;
    return FromB2(rt_.b2body->GetLinearVelocityFromWorldPoint(ToB2(worldPoint)));
}

// ---- mass ---------------------------------------------------------------------------------

void RigidBody::EnsureMass() const {
    // Called from const getters, hence the cast: it refreshes a cache. Without a body the flag
    // stays set until there are fixtures to measure.
    if (rt_.massDirty && rt_.b2body) const_cast<RigidBody*>(this)->RecomputeMass();
}

float RigidBody::mass() const {
    EnsureMass();
    // Without a body, automatic mass returns the last computed value.
    return rt_.b2body ? rt_.massData[0] : (useAutoMass_ ? rt_.massData[0] : mass_);
}

void RigidBody::SetMass(float mass) {
    // The negated test also catches NaN, which a plain mass <= 0 would let through.
    if (!(mass > 0)) {
        Log::Warning("RigidBody::SetMass: mass must be positive");
        mass = 1e-4f;
    }
    mass_ = mass;
    rt_.massDirty = true;
    EnsureMass();
}

void RigidBody::SetUseAutoMass(bool automatic) {
    useAutoMass_ = automatic;
    rt_.massDirty = true;
    EnsureMass();
}

Vector2 RigidBody::centerOfMass() const {
    EnsureMass();
    // Without a body only an explicitly set centre is known; otherwise the answer is the local
    // origin.
    if (!rt_.b2body) return explicitCenter_ ? centerOfMass_ : Vector2{};
    return {rt_.massData[1], rt_.massData[2]};
}

void RigidBody::SetCenterOfMass(Vector2 local) {
    if (!Finite(local, "centre of mass")) return;
    explicitCenter_ = true;
    centerOfMass_ = local;
    rt_.massDirty = true;
    EnsureMass();
}

void RigidBody::ResetCenterOfMass() {
    explicitCenter_ = false;
    rt_.massDirty = true;
    EnsureMass();
}

Vector2 RigidBody::worldCenterOfMass() const {
    EnsureMass();
    if (!rt_.b2body) return position();
    const b2Vec2 c{rt_.massData[1], rt_.massData[2]};
    return FromB2(b2Mul(rt_.b2body->GetTransform(), c));
}

float RigidBody::inertia() const {
    EnsureMass();
    const float m = rt_.massData[0];
    // massData[3] is the inertia about the body's origin, and subtracting m |c|^2 moves it to the
    // centre of mass. With mass 2, centre (3, 0) and a stored 20, the result is 20 - 18 = 2.
    return rt_.massData[3] - m * (rt_.massData[1] * rt_.massData[1] + rt_.massData[2] * rt_.massData[2]);
}

void RigidBody::UpdateMass() {
    rt_.massDirty = true;
    EnsureMass();
}

// Sums the fixtures, then rescales the result to the wanted mass and centre. Two 1x1 squares of
// density 1 at (0, 0) and (2, 0) give mass 2, centre (1, 0) and inertia 4.333 about the origin, so
// 4.333 - 2 = 2.333 about the centre. A set mass of 4 doubles that to 4.667.
void RigidBody::RecomputeMass() {
    b2Body* b = rt_.b2body;
    if (!b) return;
    // Area-based data of the solid colliders (density 1).
    float autoMass = 0, autoI = 0;
    b2Vec2 autoCenter{0, 0};
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        if (f->GetDensity() <= 0) continue;
        b2MassData md;
        f->GetMassData(&md);
        autoMass += md.mass;
        autoCenter += md.mass * md.center;
        autoI += md.I;
    }
    float autoICenter = 0;
    if (autoMass > 0) {
        autoCenter *= 1.0f / autoMass;
        autoICenter = autoI - autoMass * b2Dot(autoCenter, autoCenter);
    }
    float m = useAutoMass_ ? autoMass : mass_;
    // Automatic mass with nothing solid to weigh falls back to 1.
    if (!(m > 0)) m = useAutoMass_ ? 1.0f : mass_;
    const b2Vec2 center = explicitCenter_ ? ToB2(centerOfMass_) : autoCenter;
    float iCenter = 0;
    // Inertia scales with mass, and the second term accounts for a centre moved away from the
    // natural one. In the example above, an explicit centre at (0, 0) lies 1 unit off and adds 4 *
    // 1, giving 8.667.
    if (autoMass > 0) iCenter = autoICenter * (m / autoMass) + m * b2DistanceSquared(center, autoCenter);
    // Box2D asserts a positive inertia about the centre; keep one that survives its
    // subtraction of m |c|^2 (bodies with only triggers, far-off centres).
    iCenter = std::max(iCenter, 1e-4f * m * (1.0f + b2Dot(center, center)));
    rt_.massData[0] = m;
    rt_.massData[1] = center.x;
    rt_.massData[2] = center.y;
    // Box2D expects inertia about the body's origin, so m |c|^2 is added back.
    rt_.massData[3] = iCenter + m * b2Dot(center, center);
    // Must be cleared before ApplyMassData, which returns early while the flag is set.
    rt_.massDirty = false;
    ApplyMassData();
}

void RigidBody::ApplyMassData() {
    b2Body* b = rt_.b2body;
    if (!b || b->GetType() != b2_dynamicBody || rt_.massDirty) return;
    b2MassData md;
    md.mass = rt_.massData[0];
    md.center = {rt_.massData[1], rt_.massData[2]};
    md.I = rt_.massData[3];
    b->SetMassData(&md);
}

void RigidBody::AfterFixturesChanged(bool structural) {
    // Only marked here, so several collider changes in a row cost one recompute at the next
    // EnsureMass.
    if (structural) rt_.massDirty = true;
    else ApplyMassData(); // Box2D recomputed its own mass when the fixtures were replaced
}

// ---- settings -----------------------------------------------------------------------------

void RigidBody::SetGravityScale(float scale) {
    if (!Finite(scale, "gravity scale")) return;
    gravityScale_ = scale;
    if (rt_.b2body) {
        // While moveApplied is set, the new scale goes to savedGravity and the body's current
        // scale is left untouched.
        if (rt_.moveApplied) rt_.savedGravity = scale;
        else rt_.b2body->SetGravityScale(scale);
    }
}

void RigidBody::SetDrag(float drag) {
    if (!Finite(drag, "drag")) return;
    drag_ = drag;
    if (rt_.b2body) rt_.b2body->SetLinearDamping(drag);
}

void RigidBody::SetAngularDrag(float drag) {
    if (!Finite(drag, "angular drag")) return;
    angularDrag_ = drag;
    if (rt_.b2body) rt_.b2body->SetAngularDamping(drag);
}

bool RigidBody::IsSleeping() const { return rt_.b2body && !rt_.b2body->IsAwake(); }

void RigidBody::Sleep() {
    // Box2D zeroes velocities and pending forces when a body is put to sleep, so it is at rest
    // when it wakes.
    if (rt_.b2body) rt_.b2body->SetAwake(false);
    else startAwake_ = false;
}

void RigidBody::WakeUp() {
    if (rt_.b2body) rt_.b2body->SetAwake(true);
    else startAwake_ = true;
}

void RigidBody::SetSharedMaterial(PhysicsMaterialRef material) {
    material_ = std::move(material);
    // The body's material serves only colliders that have none of their own, so the others need no
    // update.
    for (Collider* c : rt_.colliders)
        if (!c->sharedMaterial()) c->ApplyMaterial();
}

int RigidBody::GetContacts(std::span<ContactPoint> results) const {
    int n = 0;
    for (Collider* c : rt_.colliders) {
        if (static_cast<std::size_t>(n) >= results.size()) break;
        // Each collider writes into what the earlier ones left free: with room for 10 and 4
        // already written, the next gets a span of 6. Contacts beyond the span are dropped.
        n += c->GetContacts(results.subspan(static_cast<std::size_t>(n)));
    }
    return n;
}

} // namespace kvx

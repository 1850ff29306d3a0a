#pragma once
// Base of every collider component.
//
// A collider belongs to the nearest RigidBody on its object or an ancestor; without one
// it is static (it gets a static body of its own at its transform). A RigidBody that is
// disabled takes its colliders out of the simulation; a destroyed one hands them on to
// the next body up the hierarchy. Geometry follows the object's world scale (negative
// scale mirrors) and is refreshed before each physics step when the transform changed.
//
// Contacts are reported per collider: a collider made of several shapes (a capsule, a
// split polygon, a tile map) enters and leaves once. Calls go to the components of the
// collider's object and of its body's object, after the physics step. Which pairs get
// calls at all, and the opt-ins for static and kinematic colliders, is set out at the top
// of PhysicsWorld.h.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Collision.h"
#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"
#include "engine/physics/PhysicsMaterial.h"

class b2Body;
class b2Fixture;

namespace kvx {

class PhysicsWorld;
class RigidBody;
class Effector;

namespace detail {
struct Affine2;
class ShapeBuilder;
struct QueryAccess;
} // namespace detail

class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider&) = default; // settings only: the runtime part resets itself
    ~Collider() override;

    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 offset);
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // Marks the collider as the area of an effector on the same object.
    bool usedByEffector() const { return usedByEffector_; }
    void SetUsedByEffector(bool used);

    // Own material, or none to use the body's (then the default friction 0.4, bounce 0).
    const PhysicsMaterialRef& sharedMaterial() const { return material_; }
    void SetSharedMaterial(PhysicsMaterialRef material);
    float friction() const;
    float bounciness() const;

    // Layer settings on top of the layer collision matrix: included layers collide even
    // when the matrix says no, excluded ones (here or on the body) never do. Callback
    // layers choose which contacts send calls to this collider's side; contact-capture
    // layers which contacts GetContacts reports.
    std::uint32_t includeLayers() const { return includeLayers_; }
    void SetIncludeLayers(std::uint32_t mask);
    std::uint32_t excludeLayers() const { return excludeLayers_; }
    void SetExcludeLayers(std::uint32_t mask);
    std::uint32_t callbackLayers() const { return callbackLayers_; }
    void SetCallbackLayers(std::uint32_t mask) { callbackLayers_ = mask; }
    std::uint32_t contactCaptureLayers() const { return contactCaptureLayers_; }
    void SetContactCaptureLayers(std::uint32_t mask) { contactCaptureLayers_ = mask; }

    // While the collider is static (no body, or a Static one), it also notices static and
    // kinematic colliders it touches: calls only, no collision response.
    bool useFullStaticContacts() const { return fullStaticContacts_; }
    void SetUseFullStaticContacts(bool on);

    // The body this collider moves with, or none for a static collider.
    RigidBody* attachedRigidbody() const;
    // Whether the collider currently takes part in the simulation.
    bool simulated() const;

    // World-space bounding box of the current geometry (empty when not simulated).
    Rect bounds() const;
    // Nearest point of the collider to `position` (the position itself when inside).
    Vector2 ClosestPoint(Vector2 position) const;
    bool OverlapPoint(Vector2 point) const;
    // Current contact points, normals pointing toward this collider. Triggers report one
    // point per overlapping collider. Returns how many were written.
    int GetContacts(std::span<ContactPoint> results) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Shapes in the body's frame: `toBody` maps the collider's local space there.
    virtual void BuildShapes(detail::ShapeBuilder& out, const detail::Affine2& toBody) const = 0;
    // Geometry settings changed: rebuild before the next step (or the next query).
    void GeometryChanged();

    // Tile maps keep their own fixtures on bodies of their own.
    virtual void CreateFixtures();
    virtual void DestroyFixtures();
    virtual void RefreshGeometry();
    // Point inside as a filled area (tile maps answer from their cells).
    virtual bool ContainsPoint(Vector2 worldPoint) const;
    virtual void CollectFixtures(std::vector<b2Fixture*>& out) const;
    virtual bool OwnsStaticBodies() const { return false; }
    virtual void MoveStaticBodies();

    struct Runtime {
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(Runtime&&) = default;
        PhysicsWorld* world = nullptr;
        std::uint32_t id = 0;
        int index = -1;                 // in the world's collider list
        RigidBody* body = nullptr;      // attached RigidBody, or none
        b2Body* b2body = nullptr;       // body the fixtures live on (own static one or the RigidBody's)
        bool ownBody = false;
        bool simulated = false;
        bool geometryDirty = true;
        bool resolveDirty = true;
        bool filterDirty = false;
        int layer = 0;                  // layer the fixtures were filtered with
        std::uint64_t syncedVersion = 0;
        float toBody[6] = {1, 0, 0, 1, 0, 0};
        std::vector<b2Fixture*> fixtures;
        std::vector<Collider*> partners; // colliders touching this one after the last step
        bool leftQueued = false;        // out of the simulation with exits still to send
        int watchIndex = -1;            // in the world's list of static colliders that look for touches
        Effector* effector = nullptr;
        std::uint32_t queryStamp = 0;   // last query that reported this collider
    };
    Runtime rt_;

private:
    friend class PhysicsWorld;
    friend class RigidBody;
    friend class Effector;
    friend class Physics;
    friend class TilemapCollider;
    friend class BuoyancyEffector;
    friend struct detail::QueryAccess;

    void Resolve();
    void Attach(RigidBody* body);
    void Detach();
    void ApplyMaterial();
    void Refilter();
    detail::Affine2 ComputeToBody() const;

    Vector2 offset_;
    bool isTrigger_ = false;
    bool usedByEffector_ = false;
    PhysicsMaterialRef material_;
    std::uint32_t includeLayers_ = 0;
    std::uint32_t excludeLayers_ = 0;
    std::uint32_t callbackLayers_ = 0xFFFFFFFFu;
    std::uint32_t contactCaptureLayers_ = 0xFFFFFFFFu;
    bool fullStaticContacts_ = false;
};

} // namespace kvx

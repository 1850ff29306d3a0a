#pragma once
// Scene queries and world settings of the current physics world.
//
// Every query says whether it hits trigger colliders: QueryTriggers::UseGlobal takes the
// world's `queriesHitTriggers` setting (on by default), Ignore and Collide override it.
// A ray or cast that starts inside a collider hits it at distance 0 (normal against the
// direction). Tile maps answer as filled areas. Ray results are sorted by distance; a
// collider made of several shapes appears once in any result. Queries see bodies and
// colliders as of the last step or SyncTransforms(); tile-map cells changed since are
// rebuilt first.
//
// Overlap results come in no stated order unless the filter asks for QueryOrder::ByDepth:
// then they are sorted by the world position z of the collider's object (smallest first),
// then by the order the objects were created in (colliders of one object in the order
// they entered the simulation), and a buffer that is too small keeps the first of them.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Vector.h"

namespace kvx {

class Collider;
class RigidBody;
class Transform;
class PhysicsWorld;

enum class QueryTriggers { UseGlobal, Ignore, Collide };
enum class QueryOrder { Any, ByDepth };

struct RaycastHit {
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;
    Transform* transform = nullptr;
    Vector2 point;
    Vector2 normal;
    Vector2 centroid; // where the cast shape's centre is at the hit (rays: the point)
    float distance = 0;
    float fraction = 0; // distance / query length
    explicit operator bool() const { return collider != nullptr; }
};

// Which colliders a query accepts.
struct ContactFilter {
    bool useLayerMask = false;
    std::uint32_t layerMask = 0xFFFFFFFFu;
    QueryTriggers triggers = QueryTriggers::UseGlobal;
    QueryOrder order = QueryOrder::Any; // for overlaps; see the top of this file

    static ContactFilter NoFilter() { return {false, 0xFFFFFFFFu, QueryTriggers::Collide}; }
    ContactFilter& SetLayerMask(std::uint32_t mask) {
        useLayerMask = true;
        layerMask = mask;
        return *this;
    }
    ContactFilter& SetTriggers(QueryTriggers t) {
        triggers = t;
        return *this;
    }
    ContactFilter& SetOrder(QueryOrder o) {
        order = o;
        return *this;
    }
    std::uint32_t mask() const { return useLayerMask ? layerMask : 0xFFFFFFFFu; }
};

class Physics {
public:
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr std::uint32_t IgnoreRaycastLayer = 1u << 2;
    static constexpr std::uint32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr float kMaxQueryDistance = 100000.0f; // stands for "unbounded"

    // ---- settings ----
    static Vector2 gravity();
    static void SetGravity(Vector2 g);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);
    static void SyncTransforms();

    // ---- rays and casts ----
    static RaycastHit Raycast(Vector2 origin, Vector2 direction, float distance = kMaxQueryDistance,
                              std::uint32_t layerMask = DefaultRaycastLayers,
                              QueryTriggers triggers = QueryTriggers::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(Vector2 origin, Vector2 direction, float distance = kMaxQueryDistance,
                                              std::uint32_t layerMask = DefaultRaycastLayers,
                                              QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Into a caller's buffer: the nearest results.size() hits; returns how many.
    static int Raycast(Vector2 origin, Vector2 direction, const ContactFilter& filter, std::span<RaycastHit> results,
                       float distance = kMaxQueryDistance);
    static RaycastHit CircleCast(Vector2 origin, float radius, Vector2 direction, float distance = kMaxQueryDistance,
                                 std::uint32_t layerMask = DefaultRaycastLayers,
                                 QueryTriggers triggers = QueryTriggers::UseGlobal);
    // `size` of the box, `angle` in degrees.
    static RaycastHit BoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                              float distance = kMaxQueryDistance, std::uint32_t layerMask = DefaultRaycastLayers,
                              QueryTriggers triggers = QueryTriggers::UseGlobal);

    // ---- overlaps ----
    static Collider* OverlapPoint(Vector2 point, std::uint32_t layerMask = DefaultRaycastLayers,
                                  QueryTriggers triggers = QueryTriggers::UseGlobal);
    static Collider* OverlapCircle(Vector2 point, float radius, std::uint32_t layerMask = DefaultRaycastLayers,
                                   QueryTriggers triggers = QueryTriggers::UseGlobal);
    static Collider* OverlapBox(Vector2 point, Vector2 size, float angle,
                                std::uint32_t layerMask = DefaultRaycastLayers,
                                QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Into a caller's buffer, in the filter's order; they return how many were written.
    static int OverlapPoint(Vector2 point, const ContactFilter& filter, std::span<Collider*> results);
    static int OverlapCircle(Vector2 point, float radius, const ContactFilter& filter, std::span<Collider*> results);
    static int OverlapBox(Vector2 point, Vector2 size, float angle, const ContactFilter& filter,
                          std::span<Collider*> results);
    static std::vector<Collider*> OverlapCircleAll(Vector2 point, float radius,
                                                   std::uint32_t layerMask = DefaultRaycastLayers,
                                                   QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Colliders overlapping `collider` (itself excluded).
    static int OverlapCollider(const Collider& collider, const ContactFilter& filter, std::span<Collider*> results);
    static Vector2 ClosestPoint(Vector2 position, const Collider& collider);
};

} // namespace kvx

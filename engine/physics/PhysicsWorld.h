#pragma once
// The physics facility: a Box2D world driven by the engine's fixed step.
//
// Add it to the engine (engine.AddSystem<PhysicsWorld>()); bodies, colliders, joints and
// effectors find it when they are enabled. Each fixed step:
//   1. scene to simulation: layer changes, teleports (transforms written since the last
//      step), geometry that follows changed scales, tile-map chunks marked dirty, joints
//      waiting for their bodies, moves, effector forces;
//   2. the Box2D step;
//   3. simulation to scene: poses written back to transforms, touches that Box2D does not
//      pair (the opt-ins below), contacts gathered per collider pair.
//
// Contact calls (OnCollision*/OnTrigger* on the components of the collider's object and
// of its body's object):
//   - Pairs with at least one dynamic body: always, as Box2D pairs them. A dynamic body
//     frozen in every axis is held still as a kinematic one and looks for touches like
//     an opted-in kinematic body.
//   - Kinematic against static or kinematic: only when the kinematic body opted in
//     (RigidBody::SetUseFullKinematicContacts).
//   - Static against static or kinematic: only when a static collider opted in
//     (Collider::SetUseFullStaticContacts; a collider is static without a body or on a
//     Static one).
//   One opted-in side is enough, and a pair is reported once however many sides look.
//   Touches found through an opt-in are calls only: nothing pushes anything.
//   - A pair with a trigger gets trigger calls, otherwise collision calls with contact
//     points. Every pair first passes the filters below; callback layers then choose
//     which sides hear it.
// The calls of a step are delivered in AfterPhysicsStep, never from inside Box2D: exits
// first, then enters, then stays. A collider that leaves the simulation (disabled,
// deactivated, its body switched off) sends its exits by the end of that frame: with the
// calls of a step that runs after it left, or in EndFrame when none does (time scale 0,
// or it left after the frame's steps). One that is back in the simulation by then keeps
// its contacts. A destroyed collider sends its exits at once,
// while it still exists. Receivers that are inactive or being destroyed are skipped.
//
// Filtering is done here rather than with Box2D's 16-bit groups: a 32x32 layer matrix
// (all layers collide by default), per-collider include/exclude layers, per-body exclude
// layers, and ignored collider pairs.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Collision.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Vector.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Contact;
class b2DynamicTree;

namespace kvx {

class Collider;
class RigidBody;
class HingeJoint;
class Effector;
class TilemapCollider;
namespace detail {
struct QueryAccess;
}

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the current engine, or none.
    static PhysicsWorld* Current();

    Vector2 gravity() const;
    void SetGravity(Vector2 g);
    // Default for queries that do not say whether they hit trigger colliders.
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }
    int velocityIterations = 8;
    int positionIterations = 3;

    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    std::uint32_t GetLayerCollisionMask(int layer) const;
    void SetLayerCollisionMask(int layer, std::uint32_t mask);
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
    // Whether two colliders pass the filters (matrix, include/exclude, ignored pairs).
    bool ShouldCollide(const Collider& a, const Collider& b) const;

    // Pushes transform changes into the simulation now (queries then see them).
    void SyncTransforms();

    // Counters for tests and benchmarks.
    int bodyCount() const;
    int fixtureCount() const;
    int touchingPairCount() const { return static_cast<int>(pairs_.size()); }

    void PollInput() override;
    void PhysicsStep(float dt) override;
    void AfterPhysicsStep() override;
    void PreRender(float alpha) override;
    void EndFrame() override;
    void SceneUnloading() override;

private:
    friend class Collider;
    friend class RigidBody;
    friend class HingeJoint;
    friend class Effector;
    friend class Physics;
    friend class TilemapCollider;
    friend struct detail::QueryAccess;
    struct Callbacks;

    // One touching collider pair (a has the lower id).
    struct PairRecord {
        Collider* a = nullptr;
        Collider* b = nullptr;
        std::uint32_t seenStep = 0;
        bool trigger = false;
    };
    enum class EventKind : std::uint8_t { Enter, Stay, Exit };
    struct Event {
        EventKind kind = EventKind::Stay;
        bool trigger = false;
        bool enabled = true;
        Collider* a = nullptr;
        Collider* b = nullptr;
        Vector2 relativeVelocity; // b's velocity minus a's
        int contactBegin = 0;     // points with normals pointing from b toward a
        int contactCount = 0;
    };
    struct Touch {
        std::uint64_t key = 0;
        b2Contact* contact = nullptr; // none for touches found outside Box2D
        b2Fixture* fa = nullptr;
        int ca_index = 0;
        b2Fixture* fb = nullptr;
        int cb_index = 0;
        Collider* ca = nullptr;
        Collider* cb = nullptr;
    };
    struct ContactExtra {
        Vector2 relativeVelocity; // at the first touch, before the solver (B minus A)
        std::int8_t oneWay = 0;   // 0 undecided/none, 1 enabled, -1 disabled for the contact's life
    };

    static std::uint64_t PairKey(const Collider& a, const Collider& b);
    void EnsureId(Collider& c);
    b2World& b2world() { return *world_; }
    b2Body* ground() const { return ground_; }

    void Register(Collider& c);
    void Unregister(Collider& c);
    void ColliderDestroyed(Collider& c);
    void Register(RigidBody& b);
    void Unregister(RigidBody& b);
    void Register(HingeJoint& j);
    void Unregister(HingeJoint& j);
    void Register(Effector& e);
    void Unregister(Effector& e);

    void ForgetExtraTouches(const Collider& c);
    // A collider left the simulation: its exits go out with the next step or at the end
    // of the frame, whichever comes first.
    void ColliderLeft(Collider& c);
    void DeliverLeftExits();
    // Keeps the list of simulated colliders that asked for static touches.
    void UpdateStaticWatch(Collider& c);
    bool LooksForTouches(const b2Fixture& f) const;
    // Box2D keeps proxies created since the last step in a list it scans linearly when a
    // proxy goes; pairing them first keeps mass removals linear.
    void FlushMovedProxies();
    // Rebuilds tile-map chunks marked dirty, so queries see the current cells.
    void PrepareQueries();
    int CollectContacts(const Collider& c, std::span<ContactPoint> out);
    void SyncToSimulation(bool forStep);
    void SyncFromSimulation();
    void FindExtraTouches();
    void GatherContacts();
    void AppendContactPoints(const Touch& t, Collider& a);
    void Deliver(const Event& e);
    void DeliverSide(const Event& e, bool sideA);
    void ApplyEffectors(float dt);
    void RefilterAll();

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Callbacks> callbacks_;
    std::unique_ptr<b2DynamicTree> areaTree_; // bounds of tile-map colliders, for filled-area queries
    std::vector<TilemapCollider*> dirtyTilemaps_;
    b2Body* ground_ = nullptr;
    float stepDt_ = 0.02f;

    std::vector<Collider*> colliders_;
    std::vector<RigidBody*> bodies_;
    std::vector<HingeJoint*> hinges_;
    std::vector<Effector*> effectors_;
    std::vector<Collider*> staticWatchers_;
    std::vector<Collider*> leftColliders_;
    std::uint32_t nextColliderId_ = 1;

    std::array<std::uint32_t, 32> layerMasks_{};
    bool matrixChanged_ = false;
    std::unordered_set<std::uint64_t> ignoredPairs_;
    bool queriesHitTriggers_ = true;

    std::unordered_map<std::uint64_t, PairRecord> pairs_;
    std::unordered_map<b2Contact*, ContactExtra> contactExtra_;
    std::vector<Touch> touches_;
    std::vector<Touch> extraTouches_;
    std::vector<Event> events_;
    std::vector<Event> enterEvents_, stayEvents_;
    std::vector<ContactPoint> eventPoints_;
    std::vector<std::unique_ptr<Collision>> collisionPool_; // one per nesting level of delivery
    int deliveryDepth_ = 0;
    std::uint32_t step_ = 0;
    bool delivering_ = false;
};

} // namespace kvx

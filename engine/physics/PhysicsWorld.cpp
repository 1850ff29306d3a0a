/*
 * Couples a Box2D world to the engine's components and turns its results into transforms and
 * callbacks. PhysicsStep first pushes transforms, layers and geometry into Box2D, then steps it,
 * writes moved bodies back, and compares the touching pairs with those already known to build
 * Enter, Stay and Exit events, which AfterPhysicsStep hands to the components. The pair table
 * pairs_ and the partners lists on the colliders mirror each other and have to change together.
 * Transform version numbers tell the world's own writes from those of game code, so each pose
 * written here must be followed by storing the new version. Interpolated bodies show a blended
 * pose from PreRender until PollInput restores the simulated one.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Effector.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/TilemapCollider.h"
#include "engine/physics/detail/Box2DGlue.h"

namespace kvx {

using detail::Affine2;
using detail::ColliderOf;
using detail::FromB2;
using detail::ToB2;

namespace {

// Remembers which world belongs to which engine, so that Current() needs no system lookup on later
// calls.
struct CurrentCache {
    const Engine* engine = nullptr;
    PhysicsWorld* world = nullptr;
};
CurrentCache& Cache() {
    static CurrentCache c;
    return c;
}

// Out-of-range layers fall back to layer 0 and not to the nearest valid one: 40 gives 0, not 31.
// This keeps indexes into layerMasks_ in range and the 32-bit shifts defined.
int ClampLayer(int l) { return l < 0 || l >= 32 ? 0 : l; }

// indexOf(T*) gives the item's stored index in the list.
template <class T, class IndexOf>
void SwapRemove(std::vector<T*>& list, T& item, IndexOf indexOf) {
    // A reference into the item itself, so the assignments to index below also update the item's
    // own record.
    int& index = indexOf(&item);
    // An index that doesn't lead back to this very item means it isn't in the list. The list is
    // then left alone, which makes a second removal harmless.
    if (index < 0 || index >= static_cast<int>(list.size()) || list[static_cast<std::size_t>(index)] != &item) {
        index = -1;
        return;
    }
    T* last = list.back();
    list[static_cast<std::size_t>(index)] = last;
    // Removing A from [A, B, C] puts C in slot 0 and gives [C, B]. When the item is itself the
    // last one, this line rewrites its own index, so the -1 below has to come afterwards.
    indexOf(last) = index;
    list.pop_back();
    index = -1;
}

// The tolerance is absolute up to magnitude 1 and relative above it: 0.00001 for a value of 0.5,
// but 0.002 for an offset of 200. Rounding in a recomputed matrix therefore doesn't count as a
// change of shape.
bool NearlyEqual(const float* a, const Affine2& b) {
    const float v[6] = {b.a, b.b, b.c, b.d, b.tx, b.ty};
    for (int i = 0; i < 6; ++i)
        if (std::fabs(a[i] - v[i]) > 1e-5f * std::max(1.0f, std::fabs(v[i]))) return false;
    return true;
}

// Keeps the object's z, which physics doesn't use, but replaces the whole rotation, so a tilt
// about x or y is lost. Callers store transform().version() right afterwards to mark the write as
// the world's own.
void WritePose(Transform& t, float x, float y, float angle) {
    const Vector3 p = t.position();
    t.SetPosition({x, y, p.z});
    t.SetRotation(Quaternion::Euler(0, 0, angle * Mathf::Rad2Deg));
}

} // namespace

namespace detail {
// Hands out a writable stamp through a const collider, so a query can mark colliders it may
// otherwise only read.
std::uint32_t& QueryAccess::Stamp(const Collider& c) { return const_cast<Collider&>(c).rt_.queryStamp; }
std::uint32_t QueryAccess::Id(const Collider& c) { return c.rt_.id; }
b2World& QueryAccess::World(PhysicsWorld& w) { return *w.world_; }
b2DynamicTree& QueryAccess::AreaTree(PhysicsWorld& w) { return *w.areaTree_; }
void QueryAccess::Prepare(PhysicsWorld& w) { w.PrepareQueries(); }
void QueryAccess::CollectFixtures(const Collider& c, std::vector<b2Fixture*>& out) { c.CollectFixtures(out); }
bool QueryAccess::TileOverlaps(const TilemapCollider& t, const b2Shape& shape, const b2Transform& xf) {
    return t.OverlapsShape(shape, xf);
}
} // namespace detail

// ---- Box2D callbacks ------------------------------------------------------------------------

struct PhysicsWorld::Callbacks final : b2ContactListener, b2ContactFilter, b2DestructionListener {
    explicit Callbacks(PhysicsWorld& w) : world(w) {}
    PhysicsWorld& world;

    // Box2D asks this when it creates a contact or rechecks a flagged one, not on every step. A
    // change of masks or ignored pairs thus reaches existing contacts only through Refilter.
    // Fixtures without a collider are let through.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const Collider* ca = ColliderOf(a);
        const Collider* cb = ColliderOf(b);
        if (!ca || !cb) return true;
        return world.ShouldCollide(*ca, *cb);
    }

    // Yields the effector only if the collider opted in, has one, and that one is one-way;
    // otherwise null, which callers use as the test for "no one-way rule here".
    static Effector* OneWay(const Collider* c) {
        return c && c->usedByEffector() && c->rt_.effector && c->rt_.effector->oneWay() ? c->rt_.effector : nullptr;
    }

    // Runs inside Step, before the solver has resolved this contact, so the velocity stored here
    // is still that of the approach. GatherContacts later uses it for the Enter event.
    void BeginContact(b2Contact* c) override {
        ContactExtra x;
        b2Body* ba = c->GetFixtureA()->GetBody();
        b2Body* bb = c->GetFixtureB()->GetBody();
        b2WorldManifold wm;
        const int n = c->GetManifold()->pointCount;
        if (n > 0) {
            c->GetWorldManifold(&wm);
            // Taken at the first contact point so that spin counts too. Sensors have no manifold
            // points and use the plain body velocities below.
            x.relativeVelocity = FromB2(bb->GetLinearVelocityFromWorldPoint(wm.points[0]) -
                                        ba->GetLinearVelocityFromWorldPoint(wm.points[0]));
        } else {
            x.relativeVelocity = FromB2(bb->GetLinearVelocity() - ba->GetLinearVelocity());
        }
        const Collider* ca = ColliderOf(c->GetFixtureA());
        const Collider* cb = ColliderOf(c->GetFixtureB());
        Effector* ea = OneWay(ca);
        Effector* eb = OneWay(cb);
        if ((ea || eb) && n > 0 && !c->GetFixtureA()->IsSensor() && !c->GetFixtureB()->IsSensor()) {
            // Decided once, at the first touch, for as long as the contact lasts.
            bool allowed = true;
            if (ea && ea->AcceptsLayer(cb->gameObject().layer())) allowed = ea->AllowsContact(FromB2(wm.normal));
            // Box2D's normal runs from A to B. Flipping it for B's effector gives each effector a
            // normal that points away from its own collider. If both sides are one-way, both must
            // agree.
            if (eb && eb->AcceptsLayer(ca->gameObject().layer())) allowed = allowed && eb->AllowsContact(FromB2(-wm.normal));
            // PreSolve reads only the sign: a negative value switches the contact off.
            x.oneWay = allowed ? 1 : -1;
        }
        world.contactExtra_[c] = x;
    }

    void EndContact(b2Contact* c) override { world.contactExtra_.erase(c); }

    // Box2D enables a touching contact again at each update, so a refused one-way contact has to
    // be disabled anew in every step and not just once.
    void PreSolve(b2Contact* c, const b2Manifold*) override {
        const Collider* ca = ColliderOf(c->GetFixtureA());
        const Collider* cb = ColliderOf(c->GetFixtureB());
        if (!OneWay(ca) && !OneWay(cb)) return;
        auto it = world.contactExtra_.find(c);
        if (it != world.contactExtra_.end() && it->second.oneWay < 0) c->SetEnabled(false);
    }

    // Called when Box2D destroys a joint along with one of its bodies. Clearing the pointer avoids
    // a dangling joint and lets the next step's hinge loop try to create it again.
    void SayGoodbye(b2Joint* joint) override {
        if (auto* h = reinterpret_cast<HingeJoint*>(joint->GetUserData().pointer)) h->rt_.joint = nullptr;
    }
    void SayGoodbye(b2Fixture*) override {}
};

// ---- construction -----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld()
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))), callbacks_(std::make_unique<Callbacks>(*this)),
      areaTree_(std::make_unique<b2DynamicTree>()) {
    world_->SetContactListener(callbacks_.get());
    world_->SetContactFilter(callbacks_.get());
    world_->SetDestructionListener(callbacks_.get());
    b2BodyDef def;
    // A default b2BodyDef is static, so this body stays at the origin unaffected by forces. It is
    // included in bodyCount().
    ground_ = world_->CreateBody(&def);
    // At the start every layer collides with every other.
    layerMasks_.fill(0xFFFFFFFFu);
    // Forces the next Current() to look the world up again instead of returning one cached
    // earlier.
    Cache() = {};
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the world; anything still registered forgets it.
    for (Collider* c : colliders_) c->rt_ = Collider::Runtime();
    for (RigidBody* b : bodies_) b->rt_ = RigidBody::Runtime();
    for (HingeJoint* h : hinges_) h->rt_ = HingeJoint::Runtime();
    for (Effector* e : effectors_) e->rt_ = Effector::Runtime();
    // The runtime records above were reset first because they point at Box2D objects that die
    // here. The world also goes before callbacks_, to which it holds raw pointers.
    world_.reset();
    if (Cache().world == this) Cache() = {};
}

// Returns null without an engine. A failed lookup isn't kept as an answer: while the cached world
// is null each call asks again, so a world added later is found.
PhysicsWorld* PhysicsWorld::Current() {
    Engine* e = Engine::TryCurrent();
    if (!e) return nullptr;
    CurrentCache& c = Cache();
    if (c.engine != e || !c.world) {
        c.engine = e;
        c.world = e->GetSystem<PhysicsWorld>();
    }
    return c.world;
}

Vector2 PhysicsWorld::gravity() const { return FromB2(world_->GetGravity()); }

void PhysicsWorld::SetGravity(Vector2 g) {
    if (!std::isfinite(g.x) || !std::isfinite(g.y)) {
        Log::Warning("physics: ignored a non-finite gravity");
        return;
    }
    world_->SetGravity(ToB2(g));
    // Sleeping bodies aren't integrated, so without waking them a body at rest would ignore the
    // new gravity until something touched it.
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

int PhysicsWorld::bodyCount() const { return world_->GetBodyCount(); }

// Box2D keeps a total for bodies but not for fixtures, so this walks every list and costs time in
// proportion to their number.
int PhysicsWorld::fixtureCount() const {
    int n = 0;
    for (const b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
    return n;
}

// ---- filtering --------------------------------------------------------------------------------

std::uint64_t PhysicsWorld::PairKey(const Collider& a, const Collider& b) {
    // The smaller id goes into the upper half, so the order of the arguments doesn't matter: ids 7
    // and 3 give (3 << 32) | 7 either way. Both colliders need an id first, since 0 would make
    // different pairs share a key.
    const std::uint64_t x = a.rt_.id, y = b.rt_.id;
    return x < y ? (x << 32) | y : (y << 32) | x;
}

// Zero stands for "no id yet". Unregister leaves the id in place, so keys built from it still
// match when the collider registers again.
void PhysicsWorld::EnsureId(Collider& c) {
    if (c.rt_.id == 0) c.rt_.id = nextColliderId_++;
}

// Writes both halves of the matrix to keep it symmetric, because ShouldCollide reads only one of
// them. Existing contacts aren't touched here: matrixChanged_ makes the next sync refilter once,
// however many layer pairs were changed before it.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    a = ClampLayer(a);
    b = ClampLayer(b);
    const std::uint32_t before = layerMasks_[static_cast<std::size_t>(a)];
    if (ignore) {
        layerMasks_[static_cast<std::size_t>(a)] &= ~(1u << b);
        layerMasks_[static_cast<std::size_t>(b)] &= ~(1u << a);
    } else {
        layerMasks_[static_cast<std::size_t>(a)] |= 1u << b;
        layerMasks_[static_cast<std::size_t>(b)] |= 1u << a;
    }
    // Checking row a is enough, as row b changes exactly when row a does.
    if (before != layerMasks_[static_cast<std::size_t>(a)]) matrixChanged_ = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    return ((layerMasks_[static_cast<std::size_t>(ClampLayer(a))] >> ClampLayer(b)) & 1u) == 0;
}

std::uint32_t PhysicsWorld::GetLayerCollisionMask(int layer) const {
    return layerMasks_[static_cast<std::size_t>(ClampLayer(layer))];
}

void PhysicsWorld::SetLayerCollisionMask(int layer, std::uint32_t mask) {
    layer = ClampLayer(layer);
    // Goes through IgnoreLayerCollision for each bit so that the rows of the other layers follow.
    // Mask 5 for layer 3 lets it meet layers 0 and 2 and blocks the rest, itself included.
    for (int other = 0; other < 32; ++other) IgnoreLayerCollision(layer, other, ((mask >> other) & 1u) == 0);
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    // Pairs may be ignored before either collider has registered, so the ids are handed out here
    // if needed.
    EnsureId(a);
    EnsureId(b);
    const std::uint64_t key = PairKey(a, b);
    if (ignore) ignoredPairs_.insert(key);
    else ignoredPairs_.erase(key);
    // The set is changed before this, so that any recheck of contacts already sees the new state.
    a.Refilter();
    b.Refilter();
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    // A collider without an id can't be part of any stored pair.
    if (a.rt_.id == 0 || b.rt_.id == 0) return false;
    return ignoredPairs_.count(PairKey(a, b)) != 0;
}

// Later rules beat earlier ones: the layer matrix, then include masks, then exclude masks, then
// ignored pairs. Say layers 5 and 6 are blocked in the matrix and a, on layer 5, includes 6: the
// pair may collide. If b excludes 5, it is refused again.
bool PhysicsWorld::ShouldCollide(const Collider& a, const Collider& b) const {
    if (&a == &b) return false;
    const int la = ClampLayer(a.gameObject().layer()), lb = ClampLayer(b.gameObject().layer());
    bool allowed = ((layerMasks_[static_cast<std::size_t>(la)] >> lb) & 1u) != 0;
    if (((a.includeLayers() >> lb) & 1u) || ((b.includeLayers() >> la) & 1u)) allowed = true;
    // A body's exclude mask is added to that of each collider attached to it. An exclusion on
    // either side is enough.
    const std::uint32_t exA = a.excludeLayers() | (a.rt_.body ? a.rt_.body->excludeLayers_ : 0u);
    const std::uint32_t exB = b.excludeLayers() | (b.rt_.body ? b.rt_.body->excludeLayers_ : 0u);
    if (((exA >> lb) & 1u) || ((exB >> la) & 1u)) allowed = false;
    if (!allowed) return false;
    // The hash of the pair is looked up last, after the cheap mask tests, and not at all while
    // nothing is ignored.
    if (!ignoredPairs_.empty() && a.rt_.id && b.rt_.id && ignoredPairs_.count(PairKey(a, b))) return false;
    return true;
}

void PhysicsWorld::RefilterAll() {
    for (Collider* c : colliders_) c->Refilter();
}

// ---- registration -------------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
    EnsureId(c);
    c.rt_.world = this;
    // A valid index means it is listed already. Adding it twice would leave one entry behind after
    // Unregister.
    if (c.rt_.index >= 0) return;
    c.rt_.index = static_cast<int>(colliders_.size());
    colliders_.push_back(&c);
}

void PhysicsWorld::Unregister(Collider& c) {
    // The last collider takes over the freed slot, so positions in colliders_ aren't stable and
    // nothing may rely on their order. The collider's world pointer and id stay set.
    SwapRemove(colliders_, c, [](Collider* x) -> int& { return x->rt_.index; });
}

void PhysicsWorld::Register(RigidBody& b) {
    b.rt_.world = this;
    if (b.rt_.index >= 0) return;
    b.rt_.index = static_cast<int>(bodies_.size());
    bodies_.push_back(&b);
}

void PhysicsWorld::Unregister(RigidBody& b) {
    SwapRemove(bodies_, b, [](RigidBody* x) -> int& { return x->rt_.index; });
}

void PhysicsWorld::Register(HingeJoint& j) {
    j.rt_.world = this;
    if (j.rt_.index >= 0) return;
    j.rt_.index = static_cast<int>(hinges_.size());
    hinges_.push_back(&j);
}

void PhysicsWorld::Unregister(HingeJoint& j) {
    SwapRemove(hinges_, j, [](HingeJoint* x) -> int& { return x->rt_.index; });
}

void PhysicsWorld::Register(Effector& e) {
    e.rt_.world = this;
    if (e.rt_.index >= 0) return;
    e.rt_.index = static_cast<int>(effectors_.size());
    effectors_.push_back(&e);
}

void PhysicsWorld::Unregister(Effector& e) {
    SwapRemove(effectors_, e, [](Effector* x) -> int& { return x->rt_.index; });
}

// Extra touches outlive the step that found them, and CollectContacts reads their raw pointers
// between steps. They must be dropped before the collider or its fixtures go.
void PhysicsWorld::ForgetExtraTouches(const Collider& c) {
    extraTouches_.erase(std::remove_if(extraTouches_.begin(), extraTouches_.end(),
                                       [&](const Touch& t) { return t.ca == &c || t.cb == &c; }),
                        extraTouches_.end());
}

// Queues a collider that left the simulation so its partners can hear an exit. Without partners no
// exit is owed, and leftQueued keeps it from being queued twice.
void PhysicsWorld::ColliderLeft(Collider& c) {
    if (c.rt_.leftQueued || c.rt_.partners.empty()) return;
    c.rt_.leftQueued = true;
    leftColliders_.push_back(&c);
}

// Sends exits for colliders that were switched off, without waiting for another step to notice the
// missing pairs.
void PhysicsWorld::DeliverLeftExits() {
    std::vector<Event> exits;
    // Exit calls may switch more colliders off; their exits go out in this same pass.
    while (!leftColliders_.empty()) {
        std::vector<Collider*> left;
        // The queue is taken over whole, so colliders switched off by the exit calls below land in
        // a fresh list and get the next round of the loop.
        left.swap(leftColliders_);
        exits.clear();
        for (Collider* c : left) {
            c->rt_.leftQueued = false;
            // Its pairs stay in the table. GatherContacts will then turn them into Stay if they
            // still touch or into Exit if not.
            if (c->rt_.simulated) continue; // back in play: the next step decides
            const std::vector<Collider*> partners = std::move(c->rt_.partners);
            c->rt_.partners.clear();
            for (Collider* p : partners) {
                auto it = pairs_.find(PairKey(*c, *p));
                if (it == pairs_.end()) continue;
                Event e;
                e.kind = EventKind::Exit;
                e.trigger = it->second.trigger;
                e.a = it->second.a;
                e.b = it->second.b;
                pairs_.erase(it);
                auto& list = p->rt_.partners;
                // If both sides of a pair have left, the first one handled removes it from the
                // table and from the other's list, so the pair produces one exit event and not
                // two.
                list.erase(std::remove(list.begin(), list.end(), c), list.end());
                exits.push_back(e);
            }
        }
        // Calls go out only after the whole batch is taken off the books, so game code sees pairs_
        // and the partners lists in agreement.
        for (const Event& e : exits) {
            DeliverSide(e, true);
            DeliverSide(e, false);
        }
    }
}

// Works out whether the collider should be watched and does nothing if it already is as wanted, so
// it can be called after any change of state.
void PhysicsWorld::UpdateStaticWatch(Collider& c) {
    const bool want = c.useFullStaticContacts() && c.rt_.simulated && c.rt_.index >= 0 && !c.destroyed();
    if (want == (c.rt_.watchIndex >= 0)) return;
    if (want) {
        c.rt_.watchIndex = static_cast<int>(staticWatchers_.size());
        staticWatchers_.push_back(&c);
    } else {
        SwapRemove(staticWatchers_, c, [](Collider* x) -> int& { return x->rt_.watchIndex; });
    }
}

// Tells whether FindExtraTouches also starts a search from this fixture. Its conditions must match
// the two loops there: otherwise a pair could be reported twice, or each side could leave it to
// the other.
bool PhysicsWorld::LooksForTouches(const b2Fixture& f) const {
    const b2Body* b = f.GetBody();
    if (const auto* rb = reinterpret_cast<const RigidBody*>(const_cast<b2Body*>(b)->GetUserData().pointer);
        rb && rb->rt_.b2body == b && rb->wantsExtraTouches())
        return true;
    const Collider* c = ColliderOf(&f);
    return c && c->rt_.watchIndex >= 0 && b->GetType() == b2_staticBody;
}

void PhysicsWorld::FlushMovedProxies() {
    // Runs Box2D's pair search for proxies moved or added since the last one. Its contact manager
    // is exposed only as const, hence the cast.
    const_cast<b2ContactManager&>(world_->GetContactManager()).FindNewContacts();
}

// Clears the world's records of a collider about to be deleted, and tells its partners that the
// touch is over.
void PhysicsWorld::ColliderDestroyed(Collider& c) {
    if (!ignoredPairs_.empty() && c.rt_.id) {
        const std::uint64_t id = c.rt_.id;
        for (auto it = ignoredPairs_.begin(); it != ignoredPairs_.end();)
            if ((*it >> 32) == id || (*it & 0xFFFFFFFFull) == id) it = ignoredPairs_.erase(it);
            else ++it;
    }
    ForgetExtraTouches(c);
    UpdateStaticWatch(c);
    if (c.rt_.leftQueued) {
        c.rt_.leftQueued = false;
        leftColliders_.erase(std::remove(leftColliders_.begin(), leftColliders_.end(), &c), leftColliders_.end());
    }
    // Queued events that name this collider are dropped, because they would point at a deleted
    // object when delivered. The exits below take their place for the partners.
    events_.erase(std::remove_if(events_.begin(), events_.end(), [&](const Event& e) { return e.a == &c || e.b == &c; }),
                  events_.end());
    // The collider is about to go: its partners hear the exit now, while it still exists.
    const std::vector<Collider*> partners = c.rt_.partners;
    c.rt_.partners.clear();
    for (Collider* p : partners) {
        auto it = pairs_.find(PairKey(c, *p));
        if (it == pairs_.end()) continue;
        Event e;
        e.kind = EventKind::Exit;
        e.trigger = it->second.trigger;
        e.a = it->second.a;
        e.b = it->second.b;
        pairs_.erase(it);
        auto& list = p->rt_.partners;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        // Only the partner is told, not the dying collider: the second argument is true exactly
        // when the partner is the pair's a.
        DeliverSide(e, e.a == p);
    }
    dirtyTilemaps_.erase(std::remove(dirtyTilemaps_.begin(), dirtyTilemaps_.end(), &c), dirtyTilemaps_.end());
}

// ---- the step ---------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() { SyncToSimulation(false); }

void PhysicsWorld::PrepareQueries() {
    if (dirtyTilemaps_.empty()) return;
    std::vector<TilemapCollider*> maps;
    // Taking the list first means that a map marked dirty during the rebuild is kept for the next
    // call and not lost.
    maps.swap(dirtyTilemaps_);
    for (TilemapCollider* t : maps) t->RebuildDirtyChunks();
}

// Brings Box2D up to date with the scene: bodies first, then colliders relative to them, then tile
// maps, then mass, since mass depends on the finished fixtures. Without forStep it ends there, so
// SyncTransforms neither consumes move requests nor applies effectors.
void PhysicsWorld::SyncToSimulation(bool forStep) {
    if (matrixChanged_) {
        RefilterAll();
        matrixChanged_ = false;
    }
    // Teleports: transforms written since the last sync.
    for (RigidBody* rb : bodies_) {
        b2Body* b = rb->rt_.b2body;
        if (!b) continue;
        const std::uint64_t v = rb->transform().version();
        // The world stores the version after its own writes, so only a transform changed by
        // someone else gets past this test.
        if (v == rb->rt_.syncedVersion) continue;
        // Stored even if the pose is rejected below, so a bad transform is reported once per write
        // and not in every sync.
        rb->rt_.syncedVersion = v;
        const detail::Pose2 p = detail::PoseOf(rb->transform());
        if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y) || !std::isfinite(p.angle)) {
            Log::Warning("physics: ignored a non-finite transform on " + rb->gameObject().name());
            continue;
        }
        const b2Vec2 cur = b->GetPosition();
        // A Box2D angle keeps counting full turns, while a transform's may not. A body at 6.383
        // rad with a transform at 0.1 differs by a full turn, which wraps to about 0 and is not
        // taken for a teleport.
        const float da = std::remainder(p.angle - b->GetAngle(), 2.0f * b2_pi);
        if (std::fabs(p.position.x - cur.x) > 1e-5f || std::fabs(p.position.y - cur.y) > 1e-5f ||
            std::fabs(da) > 1e-5f) {
            b->SetTransform(ToB2(p.position), p.angle);
            b->SetAwake(true);
            // Starting the blend at the new place keeps interpolation from sweeping the object
            // across the jump.
            rb->rt_.previous = {p.position.x, p.position.y, p.angle};
            if (rb->rt_.axisJoint) rb->RebuildAxisJoint();
        }
        // The pose the transform shows now. SyncFromSimulation compares the body with it to see
        // whether anything needs writing back.
        rb->rt_.written = {p.position.x, p.position.y, p.angle};
    }
    // Colliders: new parents or bodies, layers, geometry that follows the transform.
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i];
        const std::uint64_t v = c->transform().version();
        const bool moved = v != c->rt_.syncedVersion;
        if (moved || c->rt_.resolveDirty) c->Resolve();
        if (!c->rt_.simulated) {
            c->rt_.syncedVersion = v;
            continue;
        }
        if (c->gameObject().layer() != c->rt_.layer) c->Refilter();
        if (moved || c->rt_.geometryDirty) {
            const Affine2 a = c->ComputeToBody();
            // One test covers six numbers: a NaN or an infinity in any of them makes the sum
            // non-finite.
            if (!std::isfinite(a.a + a.b + a.c + a.d + a.tx + a.ty)) {
                Log::Warning("physics: ignored a non-finite transform on " + c->gameObject().name());
                c->rt_.syncedVersion = v;
                continue;
            }
            // A collider without a rigid body sits on static bodies that must follow its
            // transform. With one, the body has already carried it along.
            if (moved && !c->rt_.body) c->MoveStaticBodies();
            // A collider that moves together with its body keeps the same matrix relative to it,
            // so ordinary motion doesn't rebuild fixtures. Scaling it or shifting it within the
            // body does.
            if (c->rt_.geometryDirty || !NearlyEqual(c->rt_.toBody, a)) c->RefreshGeometry();
            c->rt_.geometryDirty = false;
            c->rt_.syncedVersion = v;
        }
    }
    PrepareQueries();
    // Comes after the geometry work so that mass is based on the current shapes.
    for (RigidBody* rb : bodies_) rb->EnsureMass();
    if (!forStep) return;

    // A hinge that couldn't be created yet, or whose joint was destroyed with a body, gets another
    // try in each step.
    for (std::size_t i = 0; i < hinges_.size(); ++i)
        if (!hinges_[i]->rt_.joint) hinges_[i]->TryCreate();

    // Moves within this step.
    const float inv = stepDt_ > 0 ? 1.0f / stepDt_ : 0.0f;
    for (RigidBody* rb : bodies_) {
        auto& r = rb->rt_;
        b2Body* b = r.b2body;
        if (!b || (!r.movePos && !r.moveRot)) continue;
        // Box2D caps the travel of one step; longer moves jump to the target first and
        // then hold still there for the step.
        if (r.movePos && (ToB2(r.moveTarget) - b->GetPosition()).Length() > 0.95f * b2_maxTranslation)
            b->SetTransform(ToB2(r.moveTarget), b->GetAngle());
        // The same rule for turning. The factor 0.95 keeps moves done by velocity clear of Box2D's
        // cap, where they would fall short of the target.
        if (r.moveRot && std::fabs(std::remainder(r.moveAngle - b->GetAngle(), 2.0f * b2_pi)) > 0.95f * b2_maxRotation)
            b->SetTransform(b->GetPosition(), r.moveAngle);
        r.moveApplied = true;
        // The state is saved before the lines below overwrite it; SyncFromSimulation puts it back
        // after the step.
        r.savedVelocity = FromB2(b->GetLinearVelocity());
        r.savedAngular = b->GetAngularVelocity();
        r.savedGravity = b->GetGravityScale();
        r.savedDrag = b->GetLinearDamping();
        r.savedAngularDrag = b->GetAngularDamping();
        if (r.movePos) {
            b->SetGravityScale(0);
            b->SetLinearDamping(0);
            // The velocity that covers the rest of the way in exactly one step: 0.5 units at a dt
            // of 0.02 gives 25 per second. Gravity and damping are zeroed first because either
            // would make the body miss. After a jump the distance is 0, so the body holds still.
            b->SetLinearVelocity(inv * (ToB2(r.moveTarget) - b->GetPosition()));
        }
        if (r.moveRot) {
            b->SetAngularDamping(0);
            b->SetAngularVelocity(inv * std::remainder(r.moveAngle - b->GetAngle(), 2.0f * b2_pi));
        }
        b->SetAwake(true);
    }

    // Must run before Step, so that what effectors do to bodies counts in this step.
    ApplyEffectors(stepDt_);

    for (RigidBody* rb : bodies_)
        if (rb->rt_.b2body && rb->interpolation_ == RigidBodyInterpolation::Interpolate) {
            const b2Body* b = rb->rt_.b2body;
            // The pose just before the step is where PreRender starts its blend; the pose after
            // it, kept in written, is where the blend ends.
            rb->rt_.previous = {b->GetPosition().x, b->GetPosition().y, b->GetAngle()};
        }
}

void PhysicsWorld::PhysicsStep(float dt) {
    stepDt_ = dt;
    // The full sync includes moves and effectors. It reads stepDt_, which therefore has to be set
    // first.
    SyncToSimulation(true);
    // Teleports and new fixtures get their contacts in this step, whichever Box2D 2.4
    // release is installed (not all of them flag SetTransform for a new pair search).
    FlushMovedProxies();
    world_->Step(dt, velocityIterations, positionIterations);
    // Raised before GatherContacts, which marks live pairs with this number and treats those with
    // an older one as separated.
    ++step_;
    SyncFromSimulation();
    // Runs after the write-back, because that can still shift bodies with frozen axes, and before
    // GatherContacts, which merges its results.
    FindExtraTouches();
    GatherContacts();
}

// Ends the move requests, corrects frozen axes and copies changed body poses to the transforms.
void PhysicsWorld::SyncFromSimulation() {
    for (RigidBody* rb : bodies_) {
        auto& r = rb->rt_;
        b2Body* b = r.b2body;
        if (!b) continue;
        if (r.moveApplied) {
            b->SetGravityScale(r.savedGravity);
            b->SetLinearDamping(r.savedDrag);
            b->SetAngularDamping(r.savedAngularDrag);
            // A dynamic body keeps the velocity the step left it with, so it carries on after a
            // move. Other bodies get back what they had before.
            if (b->GetType() != b2_dynamicBody) {
                // A kinematic mover stops at its target.
                if (r.movePos) b->SetLinearVelocity(ToB2(r.savedVelocity));
                if (r.moveRot) b->SetAngularVelocity(r.savedAngular);
            }
            // A move request lasts for one step only.
            r.moveApplied = r.movePos = r.moveRot = false;
        }
        if (r.axisJoint) {
            // The joint keeps the solver honest; this removes its drift.
            const bool fx = HasFlag(rb->constraints_, RigidBodyConstraints::FreezePositionX);
            const bool fy = HasFlag(rb->constraints_, RigidBodyConstraints::FreezePositionY);
            b2Vec2 v = b->GetLinearVelocity();
            // With both axes frozen, frozenPoint is compared with the centre of mass, since a body
            // that may still turn swings its origin around that centre. With a single axis frozen
            // it is compared with the body's origin.
            if (fx && fy) {
                const b2Vec2 shift = ToB2(r.frozenPoint) - b->GetWorldCenter();
                if (shift.LengthSquared() > 0) b->SetTransform(b->GetPosition() + shift, b->GetAngle());
                v.SetZero();
            } else {
                b2Vec2 p = b->GetPosition();
                if (fx) p.x = r.frozenPoint.x, v.x = 0;
                if (fy) p.y = r.frozenPoint.y, v.y = 0;
                if (p.x != b->GetPosition().x || p.y != b->GetPosition().y) b->SetTransform(p, b->GetAngle());
            }
            b->SetLinearVelocity(v);
        }
        const b2Vec2 p = b->GetPosition();
        const float a = b->GetAngle();
        // The comparison is exact on purpose. A body that didn't move writes nothing, so its
        // transform keeps its version and nothing attached to it needs a new sync.
        if (p.x == r.written.x && p.y == r.written.y && a == r.written.angle) continue;
        WritePose(rb->transform(), p.x, p.y, a);
        r.written = {p.x, p.y, a};
        r.syncedVersion = rb->transform().version();
        // The attached colliders moved along with the body, so their versions are marked as seen
        // too. Otherwise each would look moved by hand in the next sync.
        for (Collider* c : r.colliders) c->rt_.syncedVersion = c->transform().version();
    }
}

// Box2D creates no contacts between two bodies of which neither is dynamic, such as a kinematic
// body on a static floor. This finds those touches with box queries and exact shape tests.
void PhysicsWorld::FindExtraTouches() {
    extraTouches_.clear();
    struct Query final : b2QueryCallback {
        PhysicsWorld* w = nullptr;
        b2Fixture* f = nullptr;
        int child = 0;
        b2AABB box;
        std::vector<b2Fixture*> seen;
        bool ReportFixture(b2Fixture* g) override {
            b2Body* gb = g->GetBody();
            b2Body* fb = f->GetBody();
            if (gb == fb || gb->GetType() == b2_dynamicBody) return true; // Box2D pairs those itself
            // A query reports a fixture once per child box it hits. As the loop below tests all
            // its children at once, later reports of the same fixture are skipped.
            if (std::find(seen.begin(), seen.end(), g) != seen.end()) return true;
            seen.push_back(g);
            // Both sides look for touches: only the one on the lower body reports.
            if (gb < fb && w->LooksForTouches(*g)) return true;
            Collider* ca = ColliderOf(f);
            Collider* cb = ColliderOf(g);
            // An area query doesn't consult the contact filter, so the layer rules are applied by
            // hand.
            if (!ca || !cb || !w->ShouldCollide(*ca, *cb)) return true;
            const b2Shape* sg = g->GetShape();
            for (int i = 0; i < sg->GetChildCount(); ++i) {
                // The cheap box test comes first and spares most children the exact test below.
                if (!b2TestOverlap(box, g->GetAABB(i))) continue;
                if (!b2TestOverlap(f->GetShape(), child, sg, i, fb->GetTransform(), gb->GetTransform())) continue;
                // No Box2D contact is attached. GatherContacts and AppendContactPoints take that
                // as the sign to work out points and velocity themselves.
                Touch t;
                t.key = PairKey(*ca, *cb);
                t.fa = f;
                t.ca_index = child;
                t.fb = g;
                t.cb_index = i;
                t.ca = ca;
                t.cb = cb;
                w->extraTouches_.push_back(t);
            }
            return true;
        }
    } q;
    q.w = this;
    auto look = [&](b2Fixture* f) {
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            q.f = f;
            q.child = i;
            q.box = f->GetAABB(i);
            q.seen.clear();
            world_->QueryAABB(&q, q.box);
        }
    };
    for (RigidBody* rb : bodies_) {
        b2Body* b = rb->rt_.b2body;
        if (!b || !rb->wantsExtraTouches()) continue;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) look(f);
    }
    std::vector<b2Fixture*> fixtures;
    for (Collider* c : staticWatchers_) {
        fixtures.clear();
        c->CollectFixtures(fixtures);
        // The static test is the same as in LooksForTouches, so both agree on which side reports a
        // pair.
        for (b2Fixture* f : fixtures)
            if (f->GetBody()->GetType() == b2_staticBody) look(f);
    }
}

// Turns single fixture touches into one event per collider pair. A pair new to pairs_ becomes an
// Enter, a known one a Stay, and one that is no longer found an Exit.
void PhysicsWorld::GatherContacts() {
    touches_.clear();
    for (b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching()) continue;
        Collider* ca = ColliderOf(c->GetFixtureA());
        Collider* cb = ColliderOf(c->GetFixtureB());
        if (!ca || !cb || ca == cb) continue;
        Touch t;
        t.key = PairKey(*ca, *cb);
        t.contact = c;
        t.fa = c->GetFixtureA();
        t.ca_index = c->GetChildIndexA();
        t.fb = c->GetFixtureB();
        t.cb_index = c->GetChildIndexB();
        t.ca = ca;
        t.cb = cb;
        touches_.push_back(t);
    }
    touches_.insert(touches_.end(), extraTouches_.begin(), extraTouches_.end());
    // Sorting puts all touches of a pair next to each other, and makes the order of events depend
    // on collider ids instead of Box2D's contact list.
    std::sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });

    // Events refer to eventPoints_ by index, so both are emptied together.
    events_.clear();
    eventPoints_.clear();
    enterEvents_.clear();
    stayEvents_.clear();
    for (std::size_t i = 0; i < touches_.size();) {
        // Finds the end of the run with equal keys: for keys 3, 3, 8 the runs are [0, 2) and [2,
        // 3).
        std::size_t j = i;
        while (j < touches_.size() && touches_[j].key == touches_[i].key) ++j;
        const Touch& first = touches_[i];
        auto [it, inserted] = pairs_.try_emplace(first.key);
        PairRecord& rec = it->second;
        if (inserted) {
            // The collider with the lower id is a for as long as the pair lives, whichever fixture
            // Box2D calls A.
            rec.a = first.ca->rt_.id < first.cb->rt_.id ? first.ca : first.cb;
            rec.b = rec.a == first.ca ? first.cb : first.ca;
            // Fixed at the first touch, so a pair that entered as a trigger also stays and exits
            // as one, even if isTrigger changes meanwhile.
            rec.trigger = rec.a->isTrigger() || rec.b->isTrigger();
            rec.a->rt_.partners.push_back(rec.b);
            rec.b->rt_.partners.push_back(rec.a);
        }
        rec.seenStep = step_;
        Event e;
        e.kind = inserted ? EventKind::Enter : EventKind::Stay;
        e.trigger = rec.trigger;
        e.a = rec.a;
        e.b = rec.b;
        if (!e.trigger) {
            // One enabled touch is enough to count the pair as enabled. It stays false if every
            // touch was switched off, as when passing through a one-way effector.
            e.enabled = false;
            e.contactBegin = static_cast<int>(eventPoints_.size());
            bool haveVelocity = false;
            for (std::size_t k = i; k < j; ++k) {
                const Touch& t = touches_[k];
                if (!t.contact || t.contact->IsEnabled()) e.enabled = true;
                // An Enter reports the speed stored at the first touch, because by now the solver
                // has changed the bodies' velocities.
                if (inserted && !haveVelocity && t.contact) {
                    auto x = contactExtra_.find(t.contact);
                    if (x != contactExtra_.end()) {
                        // Stored as fixture B minus fixture A; events use b minus a.
                        e.relativeVelocity = t.ca == rec.a ? x->second.relativeVelocity : -x->second.relativeVelocity;
                        haveVelocity = true;
                    }
                }
                AppendContactPoints(t, *rec.a);
            }
            e.contactCount = static_cast<int>(eventPoints_.size()) - e.contactBegin;
            // Stays and touches without a Box2D contact use current velocities: that of the first
            // contact point, or the difference of the body velocities if there are no points.
            if (!haveVelocity) {
                if (e.contactCount > 0) e.relativeVelocity = eventPoints_[static_cast<std::size_t>(e.contactBegin)].relativeVelocity;
                else {
                    const b2Vec2 va = first.ca == rec.a ? first.fa->GetBody()->GetLinearVelocity() : first.fb->GetBody()->GetLinearVelocity();
                    const b2Vec2 vb = first.ca == rec.a ? first.fb->GetBody()->GetLinearVelocity() : first.fa->GetBody()->GetLinearVelocity();
                    e.relativeVelocity = FromB2(vb - va);
                }
            }
        }
        (inserted ? enterEvents_ : stayEvents_).push_back(e);
        i = j;
    }
    // Pairs not seen this step have separated (or a side left the simulation).
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.seenStep == step_) {
            ++it;
            continue;
        }
        Event e;
        e.kind = EventKind::Exit;
        e.trigger = it->second.trigger;
        e.a = it->second.a;
        e.b = it->second.b;
        // The partners lists are updated together with pairs_, or a collider leaving later would
        // still hold a pointer to this one.
        auto& la = e.a->rt_.partners;
        la.erase(std::remove(la.begin(), la.end(), e.b), la.end());
        auto& lb = e.b->rt_.partners;
        lb.erase(std::remove(lb.begin(), lb.end(), e.a), lb.end());
        events_.push_back(e);
        it = pairs_.erase(it);
    }
    // Exits were collected in the table's order, so they are sorted by key to match the other two
    // lists.
    std::sort(events_.begin(), events_.end(), [](const Event& x, const Event& y) {
        return PairKey(*x.a, *x.b) < PairKey(*y.a, *y.b);
    });
    // Exits go first, then enters, then stays. A component that swaps one ground for another thus
    // hears that the old one ended before the new one begins.
    events_.insert(events_.end(), enterEvents_.begin(), enterEvents_.end());
    events_.insert(events_.end(), stayEvents_.begin(), stayEvents_.end());
}

// Stores the points as seen from a, the pair's lower id; DeliverSide flips them for b. Touches
// without a Box2D contact get their manifold from the current transforms.
void PhysicsWorld::AppendContactPoints(const Touch& t, Collider& a) {
    const bool aIsFixtureA = t.ca == &a;
    b2Body* bodyA = t.fa->GetBody();
    b2Body* bodyB = t.fb->GetBody();
    b2WorldManifold wm;
    int n = 0;
    const b2Manifold* m = nullptr;
    if (t.contact) {
        m = t.contact->GetManifold();
        n = m->pointCount;
        if (n > 0) t.contact->GetWorldManifold(&wm);
    } else if (!detail::EvaluateManifold(t.fa, t.ca_index, bodyA->GetTransform(), t.fb, t.cb_index,
                                         bodyB->GetTransform(), wm, n)) {
        n = 0;
    }
    Collider* b = aIsFixtureA ? t.cb : t.ca;
    for (int i = 0; i < n; ++i) {
        ContactPoint cp;
        cp.point = FromB2(wm.points[i]);
        // Box2D's normal points from fixture A to fixture B; ours from b toward a.
        cp.normal = FromB2(aIsFixtureA ? -wm.normal : wm.normal);
        cp.separation = wm.separations[i];
        // Only real Box2D contacts went through the solver, so extra touches keep the default
        // impulses.
        if (m) {
            cp.normalImpulse = m->points[i].normalImpulse;
            cp.tangentImpulse = m->points[i].tangentImpulse;
        }
        const b2Vec2 vA = bodyA->GetLinearVelocityFromWorldPoint(wm.points[i]);
        const b2Vec2 vB = bodyB->GetLinearVelocityFromWorldPoint(wm.points[i]);
        // The velocity of b minus that of a, the same convention as in the event itself.
        cp.relativeVelocity = FromB2(aIsFixtureA ? vB - vA : vA - vB);
        cp.enabled = !t.contact || t.contact->IsEnabled();
        cp.collider = b;
        cp.otherCollider = &a;
        cp.rigidbody = b->attachedRigidbody();
        cp.otherRigidbody = a.attachedRigidbody();
        eventPoints_.push_back(cp);
    }
}

// ---- delivery ---------------------------------------------------------------------------------

void PhysicsWorld::AfterPhysicsStep() {
    // Callbacks run here and not inside Step because Box2D locks its world while stepping, when
    // bodies and fixtures can't be created or destroyed.
    delivering_ = true;
    std::vector<Event> events;
    events.swap(events_);
    for (const Event& e : events) {
        DeliverSide(e, true);
        DeliverSide(e, false);
    }
    events.clear();
    // The emptied buffer goes back only if no new events were put into events_ during the calls.
    if (events_.empty()) events_.swap(events); // keep the capacity
    delivering_ = false;
}

// Tells one side of a pair about the other. Components on the collider's object hear it first,
// then those on its rigid body's object if that is a different one.
void PhysicsWorld::DeliverSide(const Event& e, bool sideA) {
    Collider* me = sideA ? e.a : e.b;
    Collider* other = sideA ? e.b : e.a;
    // The mask belongs to the receiver and is tested with the other side's layer, so one side can
    // be told while the other isn't.
    if (((me->callbackLayers() >> ClampLayer(other->gameObject().layer())) & 1u) == 0) return;
    GameObject* targets[2] = {&me->gameObject(), nullptr};
    if (RigidBody* body = me->attachedRigidbody(); body && &body->gameObject() != targets[0])
        targets[1] = &body->gameObject();
    // A callback may destroy a collider, which calls DeliverSide again from within. Each depth has
    // its own Collision so the inner call doesn't overwrite what the outer one is still passing
    // around. The pool holds pointers, so growing it doesn't move those in use.
    if (deliveryDepth_ >= static_cast<int>(collisionPool_.size())) collisionPool_.push_back(std::make_unique<Collision>());
    Collision& c = *collisionPool_[static_cast<std::size_t>(deliveryDepth_)];
    struct Depth {
        int& d;
        explicit Depth(int& x) : d(x) { ++d; }
        // Being in a destructor, this lowers the depth on every way out, exceptions included.
        ~Depth() { --d; }
    } depth(deliveryDepth_);
    if (!e.trigger) {
        c.collider = other;
        c.otherCollider = me;
        c.rigidbody = other->attachedRigidbody();
        c.otherRigidbody = me->attachedRigidbody();
        c.gameObject = &other->gameObject();
        c.transform = &other->transform();
        c.relativeVelocity = sideA ? e.relativeVelocity : -e.relativeVelocity;
        c.enabled = e.enabled;
        c.contacts.clear();
        for (int i = 0; i < e.contactCount; ++i) {
            ContactPoint cp = eventPoints_[static_cast<std::size_t>(e.contactBegin + i)];
            // Points are stored from a's view; for b the normal and velocity change sign and the
            // two colliders and bodies trade places.
            if (!sideA) {
                cp.normal = -cp.normal;
                cp.relativeVelocity = -cp.relativeVelocity;
                std::swap(cp.collider, cp.otherCollider);
                std::swap(cp.rigidbody, cp.otherRigidbody);
            }
            c.contacts.push_back(cp);
        }
    }
    for (GameObject* obj : targets) {
        if (!obj || !obj->activeInHierarchy() || obj->destroyed()) continue;
        const auto& comps = obj->components();
        // Indexed, with the size read anew each time, because a callback may add components and so
        // invalidate iterators.
        for (std::size_t i = 0; i < comps.size(); ++i) {
            Component* comp = comps[i].get();
            // A component called earlier in this loop may have destroyed this one.
            if (comp->destroyed()) continue;
            if (e.trigger) {
                switch (e.kind) {
                case EventKind::Enter: comp->OnTriggerEnter(*other); break;
                case EventKind::Stay: comp->OnTriggerStay(*other); break;
                case EventKind::Exit: comp->OnTriggerExit(*other); break;
                }
            } else {
                switch (e.kind) {
                case EventKind::Enter: comp->OnCollisionEnter(c); break;
                case EventKind::Stay: comp->OnCollisionStay(c); break;
                case EventKind::Exit: comp->OnCollisionExit(c); break;
                }
            }
        }
    }
}

// ---- contact queries ----------------------------------------------------------------------------

int PhysicsWorld::CollectContacts(const Collider& me, std::span<ContactPoint> out) {
    // Counts the points written and never exceeds out.size(); further points are dropped. Box2D
    // contacts come first, then extra touches, so a small buffer favours the former.
    std::size_t n = 0;
    std::vector<b2Fixture*> mine;
    me.CollectFixtures(mine);
    auto emit = [&](const ContactPoint& cp) {
        if (n < out.size()) out[n++] = cp;
    };
    auto capture = [&](const Collider* other) {
        return ((me.contactCaptureLayers() >> ClampLayer(other->gameObject().layer())) & 1u) != 0;
    };
    // Writes the points of one touch from the view of me, whichever fixture Box2D listed first:
    // normals point toward me, and velocities are the other side's minus mine.
    auto add = [&](b2Fixture* own, int ownChild, b2Fixture* oth, int othChild, b2Contact* contact) {
        Collider* other = ColliderOf(oth);
        if (!other || other == &me || !capture(other)) return;
        b2Body* ob = own->GetBody();
        b2Body* tb = oth->GetBody();
        ContactPoint cp;
        cp.collider = other;
        cp.otherCollider = const_cast<Collider*>(&me);
        cp.rigidbody = other->attachedRigidbody();
        cp.otherRigidbody = me.attachedRigidbody();
        cp.enabled = !contact || contact->IsEnabled();
        // Sensors have no manifold, so a single point is made from the two closest points of the
        // shapes.
        if (own->IsSensor() || oth->IsSensor()) {
            b2Vec2 pa, pb;
            const float d = detail::ShapeDistance(own->GetShape(), ownChild, ob->GetTransform(), oth->GetShape(),
                                                  othChild, tb->GetTransform(), pa, pb);
            b2Vec2 nrm = pa - pb;
            // Overlapping shapes can have coinciding closest points and so no direction between
            // them. The line between the body centres stands in, and straight up if those coincide
            // as well.
            if (nrm.Normalize() == 0) {
                nrm = ob->GetWorldCenter() - tb->GetWorldCenter();
                if (nrm.Normalize() == 0) nrm = {0, 1};
            }
            cp.point = FromB2(0.5f * (pa + pb));
            cp.normal = FromB2(nrm);
            cp.separation = d;
            cp.relativeVelocity = FromB2(tb->GetLinearVelocityFromWorldPoint(pb) - ob->GetLinearVelocityFromWorldPoint(pa));
            emit(cp);
            return;
        }
        b2WorldManifold wm;
        int count = 0;
        const b2Manifold* m = nullptr;
        bool ownIsA = true;
        if (contact) {
            m = contact->GetManifold();
            count = m->pointCount;
            if (count > 0) contact->GetWorldManifold(&wm);
            // Box2D decides by its own rules which fixture is A, so the normal's direction has to
            // be checked for each contact.
            ownIsA = contact->GetFixtureA() == own;
        } else if (!detail::EvaluateManifold(own, ownChild, ob->GetTransform(), oth, othChild, tb->GetTransform(), wm,
                                             count)) {
            count = 0;
        }
        for (int i = 0; i < count; ++i) {
            cp.point = FromB2(wm.points[i]);
            cp.normal = FromB2(ownIsA ? -wm.normal : wm.normal);
            cp.separation = wm.separations[i];
            if (m) {
                cp.normalImpulse = m->points[i].normalImpulse;
                cp.tangentImpulse = m->points[i].tangentImpulse;
            }
            cp.relativeVelocity = FromB2(tb->GetLinearVelocityFromWorldPoint(wm.points[i]) -
                                         ob->GetLinearVelocityFromWorldPoint(wm.points[i]));
            emit(cp);
        }
    };
    std::vector<b2Body*> bodies;
    // Fixtures on one body share its contact list. Walking that list once per fixture would report
    // the same contacts several times.
    for (b2Fixture* f : mine)
        if (std::find(bodies.begin(), bodies.end(), f->GetBody()) == bodies.end()) bodies.push_back(f->GetBody());
    for (b2Body* b : bodies)
        for (b2ContactEdge* ce = b->GetContactList(); ce; ce = ce->next) {
            b2Contact* c = ce->contact;
            if (!c->IsTouching()) continue;
            b2Fixture* fa = c->GetFixtureA();
            b2Fixture* fb = c->GetFixtureB();
            // A contact is listed on both of its bodies. Asking for the fixture that belongs to me
            // and lies on this body keeps out contacts of other colliders on the same body.
            if (ColliderOf(fa) == &me && fa->GetBody() == b) add(fa, c->GetChildIndexA(), fb, c->GetChildIndexB(), c);
            else if (ColliderOf(fb) == &me && fb->GetBody() == b) add(fb, c->GetChildIndexB(), fa, c->GetChildIndexA(), c);
        }
    // These date from the last step, but their points are worked out from where the bodies are
    // now.
    for (const Touch& t : extraTouches_) {
        if (t.ca == &me) add(t.fa, t.ca_index, t.fb, t.cb_index, nullptr);
        else if (t.cb == &me) add(t.fb, t.cb_index, t.fa, t.ca_index, nullptr);
    }
    return static_cast<int>(n);
}

// ---- effectors and interpolation ----------------------------------------------------------------

void PhysicsWorld::ApplyEffectors(float dt) {
    for (std::size_t i = 0; i < effectors_.size(); ++i) {
        Effector* e = effectors_[i];
        e->rt_.touched.clear();
        for (Collider* c : e->gameObject().GetComponents<Collider>()) {
            if (!c->usedByEffector() || !c->rt_.simulated) continue;
            // The partners come from the previous step's GatherContacts, so an effector starts to
            // act one step after the first touch.
            for (Collider* p : c->rt_.partners) {
                RigidBody* rb = p->attachedRigidbody();
                // Static and kinematic bodies don't respond to forces, and a fully frozen one
                // couldn't move anyway.
                if (!rb || rb->bodyType() != RigidBodyType::Dynamic || rb->frozenAll() || !rb->rt_.b2body) continue;
                if (!e->AcceptsLayer(p->gameObject().layer())) continue;
                e->ApplyToCollider(*rb, *p, dt);
            }
        }
    }
}

// Shows interpolated bodies between their last two simulated poses: alpha 0 is the pose before the
// step, 1 the one after it. Only the transform changes, not the Box2D body.
void PhysicsWorld::PreRender(float alpha) {
    for (RigidBody* rb : bodies_) {
        auto& r = rb->rt_;
        if (!r.b2body || rb->interpolation_ != RigidBodyInterpolation::Interpolate || rb->type_ == RigidBodyType::Static)
            continue;
        if (rb->transform().version() != r.syncedVersion) continue; // moved by code since the step
        const auto& a = r.previous;
        const auto& b = r.written;
        if (a.x == b.x && a.y == b.y && a.angle == b.angle) continue;
        const float t = Mathf::Clamp01(alpha);
        // Turns the short way round. From 3.1 to -3.1 the raw difference of -6.2 wraps to about
        // 0.083, so halfway is about 3.142 and not 0.
        const float angle = a.angle + std::remainder(b.angle - a.angle, 2.0f * b2_pi) * t;
        WritePose(rb->transform(), a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, angle);
        // Without this the blended pose would pass for a teleport in the next sync and be pushed
        // into the simulation.
        r.syncedVersion = rb->transform().version();
        for (Collider* c : r.colliders) c->rt_.syncedVersion = c->transform().version();
        r.interpolatedShown = true;
    }
}

void PhysicsWorld::PollInput() {
    // The frame starts: interpolated bodies show their true pose to game code again.
    for (RigidBody* rb : bodies_) {
        auto& r = rb->rt_;
        if (!r.interpolatedShown) continue;
        r.interpolatedShown = false;
        // If game code has moved the object since PreRender, its pose is kept and the next sync
        // treats it as a teleport.
        if (rb->transform().version() != r.syncedVersion) continue;
        WritePose(rb->transform(), r.written.x, r.written.y, r.written.angle);
        r.syncedVersion = rb->transform().version();
        for (Collider* c : r.colliders) c->rt_.syncedVersion = c->transform().version();
    }
}

// Runs once a frame even if no step took place, so exits of colliders switched off don't have to
// wait for physics.
void PhysicsWorld::EndFrame() { DeliverLeftExits(); }

// Drops events still waiting for delivery, which point at colliders of the scene; the pair table
// is left as it is.
void PhysicsWorld::SceneUnloading() { events_.clear(); }

} // namespace kvx

/*
 * Answers ray, shape-cast and overlap queries against the current PhysicsWorld and forwards its
 * global settings. A query turns its layer mask and trigger choice into an Accept test and calls
 * QueryAccess::Prepare before it looks at fixtures. Point and overlap walks search two places: the
 * Box2D fixtures, then a separate tree of tile maps that answer from their cells. Rays and shape
 * casts use those walks to find what they start in, and sweep afterwards. A walk marks reported
 * colliders with a stamp, so it writes to them even though it leaves the geometry alone.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/TilemapCollider.h"
#include "engine/physics/detail/Box2DGlue.h"

namespace kvx {

using detail::ColliderOf;
using detail::QueryAccess;
using detail::FromB2;
using detail::ToB2;

namespace {

PhysicsWorld* World() {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) {
        // The flag lasts for the whole program, so a query repeated every frame logs one warning
        // instead of flooding the log.
        static bool warned = false;
        if (!warned) {
            warned = true;
            Log::Warning("physics query without a PhysicsWorld system: no results");
        }
    }
    return w;
}

// Shared test for whether a collider may be reported. It is run before the exact geometry tests
// because it is much cheaper than they are.
struct Accept {
    std::uint32_t mask = 0xFFFFFFFFu;
    bool triggers = true;
    const Collider* except = nullptr;
    bool operator()(const Collider* c) const {
        // Null covers a fixture that yields no collider, and except lets OverlapCollider leave out
        // the collider it is asking about.
        if (!c || c == except || !c->simulated()) return false;
        const int l = c->gameObject().layer();
        // The range check comes first because shifting a 32-bit mask by a negative amount or by 32
        // or more is undefined. With mask 5, layers 0 and 2 pass and layer 1 does not.
        if (l < 0 || l >= 32 || ((mask >> l) & 1u) == 0) return false;
        return triggers || !c->isTrigger();
    }
};

Accept MakeAccept(const PhysicsWorld& w, std::uint32_t mask, QueryTriggers t) {
    Accept a;
    a.mask = mask;
    // Only UseGlobal consults the world's setting; Collide lets triggers in whatever that setting
    // says, and the remaining choice leaves them out.
    a.triggers = t == QueryTriggers::UseGlobal ? w.queriesHitTriggers() : t == QueryTriggers::Collide;
    return a;
}

RaycastHit MakeHit(Collider* c, b2Vec2 point, b2Vec2 normal, float distance, float length) {
    RaycastHit h;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.transform = &c->transform();
    h.point = FromB2(point);
    h.normal = FromB2(normal);
    // For a ray the centroid is the hit point itself. ShapeCast replaces it after a sweep, where
    // the centre of the moving shape and the contact point differ.
    h.centroid = h.point;
    h.distance = distance;
    // A start hit can come with length 0, and the test avoids 0 / 0 there.
    h.fraction = length > 0 ? distance / length : 0;
    return h;
}

// Unique stamp per query, for "each collider once".
std::uint32_t NextStamp() {
    // The first stamp is 1, so a collider whose queryStamp is still its initial 0 does not look
    // already reported.
    static std::uint32_t s = 0;
    return ++s;
}

} // namespace

// Walks the colliders overlapping a world-space shape: Box2D fixtures (chains excluded:
// tile maps answer from their cells instead) and filled tile maps. onHit returns false to stop.
template <class F>
static void ForOverlaps(PhysicsWorld& w, const b2Shape& shape, const b2Transform& xf, const Accept& accept, F&& onHit) {
    const std::uint32_t stamp = NextStamp();
    b2AABB box;
    // This box only gathers candidates from the two trees; whether something really overlaps is
    // decided by the exact tests below.
    shape.ComputeAABB(&box, xf, 0);
    struct Cb final : b2QueryCallback {
        const b2Shape* shape;
        const b2Transform* xf;
        const b2AABB* box;
        const Accept* accept;
        std::uint32_t stamp;
        F* onHit;
        bool stop = false;
        bool ReportFixture(b2Fixture* f) override {
            Collider* c = ColliderOf(f);
            // Returning true here means carry on with the next fixture, not that something was
            // hit. A collider made of several fixtures is skipped once one of them has been
            // reported.
            if (!(*accept)(c) || QueryAccess::Stamp(*c) == stamp) return true;
            const b2Shape* s = f->GetShape();
            if (s->GetType() == b2Shape::e_chain) return true;
            for (int i = 0; i < s->GetChildCount(); ++i) {
                // The box test is the cheap one and spares most far-off children the exact test,
                // which runs a distance computation between the two shapes.
                if (!b2TestOverlap(f->GetAABB(i), *box)) continue;
                if (!b2TestOverlap(s, i, shape, 0, f->GetBody()->GetTransform(), *xf)) continue;
                // The stamp is set only after a confirmed overlap. Set earlier, a miss on one
                // fixture would hide a hit on another fixture of the same collider.
                QueryAccess::Stamp(*c) = stamp;
                if (!(*onHit)(c)) {
                    stop = true;
                    return false;
                }
                break;
            }
            return true;
        }
    } cb;
    cb.shape = &shape;
    cb.xf = &xf;
    cb.box = &box;
    cb.accept = &accept;
    cb.stamp = stamp;
    cb.onHit = &onHit;
    QueryAccess::World(w).QueryAABB(&cb, box);
    // The tile maps live in a second tree with its own query, so a stop requested during the first
    // walk has to be carried over by hand.
    if (cb.stop) return;
    // b2DynamicTree::Query is a template that calls QueryCallback with a proxy id, so no base
    // class is needed, but the callback must hold the tree to turn the id into its tile map.
    struct AreaCb {
        const b2Shape* shape;
        const b2Transform* xf;
        const Accept* accept;
        std::uint32_t stamp;
        F* onHit;
        b2DynamicTree* tree;
        bool QueryCallback(int32 id) {
            auto* t = static_cast<TilemapCollider*>(tree->GetUserData(id));
            if (!(*accept)(t) || t->isTrigger() || QueryAccess::Stamp(*t) == stamp) return true;
            if (!QueryAccess::TileOverlaps(*t, *shape, *xf)) return true;
            QueryAccess::Stamp(*t) = stamp;
            // The visitor's answer goes straight back to the tree, where false ends the query.
            return (*onHit)(t);
        }
    } area{&shape, &xf, &accept, stamp, &onHit, &QueryAccess::AreaTree(w)};
    QueryAccess::AreaTree(w).Query(&area, box);
}

// The same two-stage walk as ForOverlaps, for a single point. It does not call Prepare itself, so
// callers must do that first.
template <class F>
static void ForPoint(PhysicsWorld& w, Vector2 point, const Accept& accept, F&& onHit) {
    const std::uint32_t stamp = NextStamp();
    const b2Vec2 p = ToB2(point);
    b2AABB box;
    // A small margin gives the tree query a box with some size. It does not widen the result,
    // since TestPoint and IsFilledAt still check the exact point.
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    struct Cb final : b2QueryCallback {
        b2Vec2 p;
        const Accept* accept;
        std::uint32_t stamp;
        F* onHit;
        bool stop = false;
        bool ReportFixture(b2Fixture* f) override {
            Collider* c = ColliderOf(f);
            // TestPoint comes last as the costliest check. Box2D answers false for edges and
            // chains, which enclose no area, so an outline alone is not found by a point.
            if (!(*accept)(c) || QueryAccess::Stamp(*c) == stamp || !f->TestPoint(p)) return true;
            QueryAccess::Stamp(*c) = stamp;
            if (!(*onHit)(c)) {
                stop = true;
                return false;
            }
            return true;
        }
    } cb;
    cb.p = p;
    cb.accept = &accept;
    cb.stamp = stamp;
    cb.onHit = &onHit;
    QueryAccess::World(w).QueryAABB(&cb, box);
    if (cb.stop) return;
    struct AreaCb {
        Vector2 p;
        const Accept* accept;
        std::uint32_t stamp;
        F* onHit;
        b2DynamicTree* tree;
        bool QueryCallback(int32 id) {
            auto* t = static_cast<TilemapCollider*>(tree->GetUserData(id));
            if (!(*accept)(t) || QueryAccess::Stamp(*t) == stamp || !t->IsFilledAt(p)) return true;
            QueryAccess::Stamp(*t) = stamp;
            return (*onHit)(t);
        }
    } area{point, &accept, stamp, &onHit, &QueryAccess::AreaTree(w)};
    QueryAccess::AreaTree(w).Query(&area, box);
}

// ---- settings ---------------------------------------------------------------------------------

Vector2 Physics::gravity() {
    PhysicsWorld* w = World();
    // Without a world, callers still get a usable downward gravity; SetGravity in that state has
    // no effect.
    return w ? w->gravity() : Vector2{0, -9.81f};
}
void Physics::SetGravity(Vector2 g) {
    if (PhysicsWorld* w = World()) w->SetGravity(g);
}
bool Physics::queriesHitTriggers() {
    PhysicsWorld* w = World();
    return w ? w->queriesHitTriggers() : true;
}
void Physics::SetQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* w = World()) w->SetQueriesHitTriggers(hit);
}
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsWorld* w = World()) w->IgnoreLayerCollision(a, b, ignore);
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    PhysicsWorld* w = World();
    // Without a world no pair counts as ignored, so the answer is false.
    return w && w->GetIgnoreLayerCollision(a, b);
}
void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (PhysicsWorld* w = World()) w->IgnoreCollision(a, b, ignore);
}
bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    PhysicsWorld* w = World();
    return w && w->GetIgnoreCollision(a, b);
}
void Physics::SyncTransforms() {
    if (PhysicsWorld* w = World()) w->SyncTransforms();
}

// ---- rays ---------------------------------------------------------------------------------------

namespace {

struct RayHitRaw {
    Collider* c;
    b2Vec2 point, normal;
    float fraction;
};

// All accepted hits along the ray, one per collider (the nearest), starts inside at 0.
void CollectRay(PhysicsWorld& w, Vector2 origin, Vector2 direction, float distance, const Accept& accept,
                std::vector<RaycastHit>& out, bool closestOnly) {
    out.clear();
    QueryAccess::Prepare(w);
    const Vector2 dir = direction.normalized();
    // A zero direction gives no hits at all, not even for colliders around the origin. This
    // differs from ShapeCast, which still reports what it starts in.
    if (dir == Vector2{}) return;
    // Clamping turns an infinite distance into a finite end point and a negative one into 0.
    distance = std::clamp(distance, 0.0f, Physics::kMaxQueryDistance);
    const b2Vec2 back = ToB2(-dir);
    // Box2D ray tests do not report a solid shape that the ray starts inside, so those colliders
    // are found here, at distance 0 and with a normal facing back along the ray.
    ForPoint(w, origin, accept, [&](Collider* c) {
        out.push_back(MakeHit(c, ToB2(origin), back, 0, distance));
        return !closestOnly;
    });
    // Nothing can be nearer than distance 0, so the sweep is not needed.
    if (closestOnly && !out.empty()) return;
    // Box2D asserts that a ray has some length. Written as a negated comparison, the test also
    // catches a NaN distance; any start hits already in out are kept.
    if (!(distance > 1e-6f) || !std::isfinite(origin.x) || !std::isfinite(origin.y)) return;
    struct Cb final : b2RayCastCallback {
        const Accept* accept;
        bool closest;
        std::vector<RayHitRaw> hits;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
            Collider* c = ColliderOf(f);
            // The return value steers Box2D: -1 ignores this fixture and goes on as if it had not
            // been met.
            if (!(*accept)(c)) return -1;
            if (closest) {
                // Returning the fraction cuts the ray at this hit, so a later report is no farther
                // away and can replace the stored one.
                hits.assign(1, {c, p, n, fraction});
                return fraction;
            }
            hits.push_back({c, p, n, fraction});
            // Returning 1 keeps the full ray length, so fixtures behind this one are reported too.
            return 1;
        }
    } cb;
    cb.accept = &accept;
    cb.closest = closestOnly;
    const b2Vec2 p1 = ToB2(origin), p2 = ToB2(origin + dir * distance);
    QueryAccess::World(w).RayCast(&cb, p1, p2);
    // Box2D reports fixtures in tree order, not by distance. Sorting first means that the entry
    // kept for each collider below is its nearest.
    std::sort(cb.hits.begin(), cb.hits.end(), [](const RayHitRaw& a, const RayHitRaw& b) { return a.fraction < b.fraction; });
    for (const RayHitRaw& h : cb.hits) {
        bool seen = false;
        // The search also covers the start hits already in out, so a collider around the origin is
        // not listed again when the ray meets another of its fixtures.
        for (const RaycastHit& o : out) seen = seen || o.collider == h.c;
        // Fractions are relative to the clamped length: 0.25 on a ray of 10 gives distance 2.5.
        if (!seen) out.push_back(MakeHit(h.c, h.point, h.normal, h.fraction * distance, distance));
    }
}

} // namespace

RaycastHit Physics::Raycast(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask,
                            QueryTriggers triggers) {
    PhysicsWorld* w = World();
    if (!w) return {};
    std::vector<RaycastHit> hits;
    CollectRay(*w, origin, direction, distance, MakeAccept(*w, layerMask, triggers), hits, true);
    return hits.empty() ? RaycastHit{} : hits.front();
}

std::vector<RaycastHit> Physics::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                            std::uint32_t layerMask, QueryTriggers triggers) {
    std::vector<RaycastHit> hits;
    if (PhysicsWorld* w = World()) CollectRay(*w, origin, direction, distance, MakeAccept(*w, layerMask, triggers), hits, false);
    return hits;
}

int Physics::Raycast(Vector2 origin, Vector2 direction, const ContactFilter& filter, std::span<RaycastHit> results,
                     float distance) {
    PhysicsWorld* w = World();
    if (!w || results.empty()) return 0;
    std::vector<RaycastHit> hits;
    CollectRay(*w, origin, direction, distance, MakeAccept(*w, filter.mask(), filter.triggers), hits, false);
    // Hits are in order of distance, so when the buffer is too small the farthest ones are
    // dropped.
    const std::size_t n = std::min(hits.size(), results.size());
    std::copy(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(n), results.begin());
    return static_cast<int>(n);
}

// ---- shape casts --------------------------------------------------------------------------------

namespace {

RaycastHit ShapeCast(PhysicsWorld& w, const b2Shape& shape, const b2Transform& xf, Vector2 direction, float distance,
                     const Accept& accept) {
    QueryAccess::Prepare(w);
    const Vector2 dir = direction.normalized();
    distance = std::clamp(distance, 0.0f, Physics::kMaxQueryDistance);
    RaycastHit best;
    // Starting inside (or touching) something: distance 0.
    ForOverlaps(w, shape, xf, accept, [&](Collider* c) {
        best = MakeHit(c, xf.p, ToB2(-dir), 0, distance);
        // One starting overlap is enough, and which one is found first depends on the walk. The
        // shape's origin stands in for a contact point.
        return false;
    });
    // With no direction or length there is nothing to sweep, so best is returned, empty if the
    // start was free.
    if (best || dir == Vector2{} || !(distance > 1e-6f)) return best;
    const b2Vec2 translation = ToB2(dir * distance);
    // The box around the start and end placements covers the whole straight path. A circle of
    // radius 0.5 moved 4 to the right from x = 0 gives a box from -0.5 to 4.5.
    b2AABB a0, a1;
    shape.ComputeAABB(&a0, xf, 0);
    b2Transform end = xf;
    end.p += translation;
    shape.ComputeAABB(&a1, end, 0);
    a0.Combine(a1);
    struct Cb final : b2QueryCallback {
        const b2Shape* shape;
        b2Transform xf;
        b2Vec2 translation;
        b2AABB box;
        const Accept* accept;
        // Lambda runs from 0 to 1 along the translation, so 2 is beyond any real hit and the first
        // one found is accepted.
        float bestLambda = 2;
        Collider* best = nullptr;
        b2Vec2 point, normal;
        bool ReportFixture(b2Fixture* f) override {
            Collider* c = ColliderOf(f);
            // Unlike the overlap walk, this one keeps chains, so a sweep can hit the outline of a
            // chain.
            if (!(*accept)(c)) return true;
            const b2Shape* s = f->GetShape();
            for (int i = 0; i < s->GetChildCount(); ++i) {
                if (!b2TestOverlap(f->GetAABB(i), box)) continue;
                b2ShapeCastInput in;
                // The fixture's child is the resting shape A and the query shape is B, the only
                // one given a translation.
                in.proxyA.Set(s, i);
                in.proxyB.Set(shape, 0);
                in.transformA = f->GetBody()->GetTransform();
                in.transformB = xf;
                in.translationB = translation;
                b2ShapeCastOutput out;
                // Candidates arrive in no useful order, so the whole swept box is searched and the
                // smallest lambda wins.
                if (b2ShapeCast(&out, &in) && out.lambda < bestLambda) {
                    bestLambda = out.lambda;
                    best = c;
                    point = out.point;
                    normal = out.normal;
                }
            }
            return true;
        }
    } cb;
    cb.shape = &shape;
    cb.xf = xf;
    cb.translation = translation;
    cb.box = a0;
    cb.accept = &accept;
    QueryAccess::World(w).QueryAABB(&cb, a0);
    if (!cb.best) return {};
    best = MakeHit(cb.best, cb.point, cb.normal, cb.bestLambda * distance, distance);
    // The centroid is where the shape's origin stands at the moment of contact: start 0, direction
    // right and distance 3 put it at x = 3, while point lies on the surface.
    best.centroid = FromB2(xf.p) + dir * best.distance;
    return best;
}

} // namespace

RaycastHit Physics::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance,
                               std::uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = World();
    if (!w) return {};
    b2CircleShape circle;
    // A negative radius is treated as 0, which makes the cast behave like a moving point.
    circle.m_radius = std::max(radius, 0.0f);
    b2Transform xf(ToB2(origin), b2Rot(0));
    return ShapeCast(*w, circle, xf, direction, distance, MakeAccept(*w, layerMask, triggers));
}

RaycastHit Physics::BoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance,
                            std::uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = World();
    if (!w) return {};
    b2PolygonShape box;
    // SetAsBox takes half sizes. The lower bound of b2_linearSlop keeps a box with a zero side
    // from collapsing into a degenerate polygon, and fabs lets a negative size work like a
    // positive one.
    box.SetAsBox(std::max(0.5f * std::fabs(size.x), b2_linearSlop), std::max(0.5f * std::fabs(size.y), b2_linearSlop));
    // Polygons carry a small skin radius by default; clearing it makes the query match the size
    // asked for.
    box.m_radius = 0;
    b2Transform xf(ToB2(origin), b2Rot(angle * Mathf::Deg2Rad));
    return ShapeCast(*w, box, xf, direction, distance, MakeAccept(*w, layerMask, triggers));
}

// ---- overlaps -----------------------------------------------------------------------------------

namespace {

// Sorts by the object's world z, then by creation order (objects, then colliders).
void SortByDepth(std::vector<Collider*>& list) {
    struct Keyed {
        float z;
        std::uint64_t serial;
        std::uint32_t id;
        Collider* c;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(list.size());
    // The sort keys are read once per collider here, so the comparison does not have to fetch
    // transforms again and again.
    for (Collider* c : list) keyed.push_back({c->transform().position().z, c->gameObject().serial(), QueryAccess::Id(*c), c});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        // Lower z comes first. The serial and id settle ties, so the order does not depend on how
        // the tree happened to be walked.
        if (a.z != b.z) return a.z < b.z;
        if (a.serial != b.serial) return a.serial < b.serial;
        return a.id < b.id;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) list[i] = keyed[i].c;
}

// Overlap results into the caller's buffer: as found (stopping when it is full), or all
// of them sorted and the first that fit.
class Results {
public:
    // Holds a view of the caller's buffer, which must outlive this object.
    Results(std::span<Collider*> out, QueryOrder order) : out_(out), ordered_(order == QueryOrder::ByDepth) {}
    // False once no more are wanted.
    bool Add(Collider* c) {
        if (ordered_) {
            all_.push_back(c);
            return true;
        }
        // With room for two, the first Add returns true and the second returns false, which ends
        // the walk before a needless third test.
        if (n_ < out_.size()) out_[n_++] = c;
        return n_ < out_.size();
    }
    int Finish() {
        if (ordered_) {
            // In depth order the walk had to run to its end, because the last collider found may
            // belong first.
            SortByDepth(all_);
            n_ = std::min(all_.size(), out_.size());
            std::copy(all_.begin(), all_.begin() + static_cast<std::ptrdiff_t>(n_), out_.begin());
        }
        return static_cast<int>(n_);
    }

private:
    std::span<Collider*> out_;
    bool ordered_;
    std::size_t n_ = 0;
    std::vector<Collider*> all_;
};

} // namespace

Collider* Physics::OverlapPoint(Vector2 point, std::uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = World();
    if (!w) return nullptr;
    QueryAccess::Prepare(*w);
    Collider* found = nullptr;
    ForPoint(*w, point, MakeAccept(*w, layerMask, triggers), [&](Collider* c) {
        found = c;
        return false;
    });
    return found;
}

int Physics::OverlapPoint(Vector2 point, const ContactFilter& filter, std::span<Collider*> results) {
    PhysicsWorld* w = World();
    if (!w || results.empty()) return 0;
    QueryAccess::Prepare(*w);
    // The same object serves both orders: Add is the visitor for the walk, and Finish must follow
    // it to fill the buffer in depth order and give the count.
    Results out(results, filter.order);
    ForPoint(*w, point, MakeAccept(*w, filter.mask(), filter.triggers), [&](Collider* c) { return out.Add(c); });
    return out.Finish();
}

namespace {

template <class F>
void OverlapShapeImpl(PhysicsWorld& w, const b2Shape& s, const b2Transform& xf, const Accept& a, F&& f) {
    QueryAccess::Prepare(w);
    ForOverlaps(w, s, xf, a, std::forward<F>(f));
}

// Builds the box in its own frame, centred on 0; position and angle come from the transform passed
// beside it. The size limits and cleared skin match BoxCast.
b2PolygonShape QueryBox(Vector2 size) {
    b2PolygonShape box;
    box.SetAsBox(std::max(0.5f * std::fabs(size.x), b2_linearSlop), std::max(0.5f * std::fabs(size.y), b2_linearSlop));
    box.m_radius = 0;
    return box;
}

} // namespace

Collider* Physics::OverlapCircle(Vector2 point, float radius, std::uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = World();
    if (!w) return nullptr;
    b2CircleShape circle;
    circle.m_radius = std::max(radius, 0.0f);
    Collider* found = nullptr;
    OverlapShapeImpl(*w, circle, b2Transform(ToB2(point), b2Rot(0)), MakeAccept(*w, layerMask, triggers), [&](Collider* c) {
        found = c;
        return false;
    });
    return found;
}

int Physics::OverlapCircle(Vector2 point, float radius, const ContactFilter& filter, std::span<Collider*> results) {
    PhysicsWorld* w = World();
    if (!w || results.empty()) return 0;
    b2CircleShape circle;
    circle.m_radius = std::max(radius, 0.0f);
    Results out(results, filter.order);
    OverlapShapeImpl(*w, circle, b2Transform(ToB2(point), b2Rot(0)), MakeAccept(*w, filter.mask(), filter.triggers),
                     [&](Collider* c) { return out.Add(c); });
    return out.Finish();
}

std::vector<Collider*> Physics::OverlapCircleAll(Vector2 point, float radius, std::uint32_t layerMask,
                                                 QueryTriggers triggers) {
    std::vector<Collider*> out;
    PhysicsWorld* w = World();
    if (!w) return out;
    b2CircleShape circle;
    circle.m_radius = std::max(radius, 0.0f);
    OverlapShapeImpl(*w, circle, b2Transform(ToB2(point), b2Rot(0)), MakeAccept(*w, layerMask, triggers), [&](Collider* c) {
        out.push_back(c);
        // Always true, so the walk runs to its end and the result is unsorted, in the order found.
        return true;
    });
    return out;
}

Collider* Physics::OverlapBox(Vector2 point, Vector2 size, float angle, std::uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = World();
    if (!w) return nullptr;
    const b2PolygonShape box = QueryBox(size);
    Collider* found = nullptr;
    OverlapShapeImpl(*w, box, b2Transform(ToB2(point), b2Rot(angle * Mathf::Deg2Rad)), MakeAccept(*w, layerMask, triggers),
                     [&](Collider* c) {
                         found = c;
                         return false;
                     });
    return found;
}

int Physics::OverlapBox(Vector2 point, Vector2 size, float angle, const ContactFilter& filter,
                        std::span<Collider*> results) {
    PhysicsWorld* w = World();
    if (!w || results.empty()) return 0;
    const b2PolygonShape box = QueryBox(size);
    Results out(results, filter.order);
    OverlapShapeImpl(*w, box, b2Transform(ToB2(point), b2Rot(angle * Mathf::Deg2Rad)),
                     MakeAccept(*w, filter.mask(), filter.triggers), [&](Collider* c) { return out.Add(c); });
    return out.Finish();
}

int Physics::OverlapCollider(const Collider& collider, const ContactFilter& filter, std::span<Collider*> results) {
    PhysicsWorld* w = World();
    if (!w || results.empty() || !collider.simulated()) return 0;
    QueryAccess::Prepare(*w);
    Accept accept = MakeAccept(*w, filter.mask(), filter.triggers);
    // The collider's own fixtures overlap themselves, so without this it would be its own first
    // result.
    accept.except = &collider;
    std::vector<b2Fixture*> fixtures;
    QueryAccess::CollectFixtures(collider, fixtures);
    std::vector<Collider*> found;
    // Ordered results need all of them before the first few can be picked.
    const std::size_t enough = filter.order == QueryOrder::ByDepth ? SIZE_MAX : results.size();
    for (b2Fixture* f : fixtures) {
        const b2Shape* s = f->GetShape();
        for (int i = 0; i < s->GetChildCount(); ++i) {
            // ForOverlaps tests only child 0 of the shape it is given, so each chain segment is
            // copied out as an edge and queried separately.
            b2EdgeShape edge;
            const b2Shape* child = s;
            if (s->GetType() == b2Shape::e_chain) {
                static_cast<const b2ChainShape*>(s)->GetChildEdge(&edge, i);
                child = &edge;
            }
            ForOverlaps(*w, *child, f->GetBody()->GetTransform(), accept, [&](Collider* c) {
                // Each ForOverlaps call takes a new stamp, so a collider touching two pieces is
                // reported twice; the search keeps it to one entry.
                if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
                return found.size() < enough;
            });
            if (found.size() >= enough) break;
        }
    }
    if (filter.order == QueryOrder::ByDepth) SortByDepth(found);
    // More colliders may be found than fit, above all in depth order, so only the first n are
    // copied.
    const std::size_t n = std::min(found.size(), results.size());
    std::copy(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(n), results.begin());
    return static_cast<int>(n);
}

Vector2 Physics::ClosestPoint(Vector2 position, const Collider& collider) { return collider.ClosestPoint(position); }

} // namespace kvx

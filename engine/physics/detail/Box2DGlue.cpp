/*
 * Turns collider geometry into Box2D shapes, and computes contacts and distances between shapes on
 * request. ShapeBuilder filters its input and appends ShapeSpec entries to the caller's list; an
 * entry then goes through ShapeStorage::Make for a new fixture, or through UpdateShapeInPlace for
 * a fixture that already holds the same kind. Polygon input ends in ConvexPolygon, which produces
 * a hull within Box2D's vertex limit or, failing that, a thin box. EvaluateManifold and
 * ShapeDistance keep no state and run Box2D's collision routines on one child of each shape.
 */
#include "engine/physics/detail/Box2DGlue.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/detail/ConvexDecomposition.h"

namespace kvx::detail {

namespace {

constexpr float kWeld = b2_linearSlop;     // Box2D drops points closer than half of this
// Smallest half extent or radius used here, so a collider scaled to nothing still has a thickness
// of b2_linearSlop.
constexpr float kMinHalf = 0.5f * b2_linearSlop;
constexpr float kMinArea = 1e-5f;

// Positive when o, a, b turn left, zero when they lie in line.
float Cross3(b2Vec2 o, b2Vec2 a, b2Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Andrew's monotone chain; strictly convex, counter-clockwise.
int Hull(const b2Vec2* in, int n, b2Vec2* out) {
    // Room for twice the polygon limit; the bound on m keeps writes inside it, and input after
    // that many distinct points is not read.
    b2Vec2 p[b2_maxPolygonVertices * 2];
    int m = 0;
    for (int i = 0; i < n && m < b2_maxPolygonVertices * 2; ++i) {
        bool dup = false;
        for (int j = 0; j < m && !dup; ++j) dup = b2DistanceSquared(in[i], p[j]) < kWeld * kWeld;
        if (!dup) p[m++] = in[i];
    }
    if (m < 3) return 0;
    // The chain walk needs points from left to right; y settles ties so that points above each
    // other also have a fixed order.
    std::sort(p, p + m, [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    b2Vec2 h[b2_maxPolygonVertices * 4];
    int k = 0;
    // Lower side, left to right. Popping on zero as well as on right turns is what removes points
    // lying in line.
    for (int i = 0; i < m; ++i) {
        while (k >= 2 && Cross3(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // Upper side, right to left. The limit t keeps the pops from eating into the finished lower
    // side.
    for (int i = m - 2, t = k + 1; i >= 0; --i) {
        while (k >= t && Cross3(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    --k; // last point repeats the first
    // Points all in line leave k at 2 here. A result of 0 tells ConvexPolygon to use MinimalBox.
    if (k < 3 || k > b2_maxPolygonVertices) return 0;
    std::copy(h, h + k, out);
    return k;
}

// A thin box along the longest extent of degenerate input.
int MinimalBox(const b2Vec2* pts, int n, b2Vec2* out) {
    // Finds the farthest pair by testing every pair. For (0,0) and (2,0) the centre is (1,0), half
    // is 1 and the corners are (0,-kMinHalf), (2,-kMinHalf), (2,kMinHalf), (0,kMinHalf),
    // counter-clockwise.
    b2Vec2 p = pts[0], q = pts[0];
    float best = -1;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const float d = b2DistanceSquared(pts[i], pts[j]);
            if (d > best) {
                best = d;
                p = pts[i];
                q = pts[j];
            }
        }
    b2Vec2 c = 0.5f * (p + q);
    b2Vec2 u = q - p;
    float half = 0.5f * u.Normalize();
    // Normalize returns 0 for coincident points, so an arbitrary axis is used and the box becomes
    // a square of side b2_linearSlop.
    if (half <= 0) u = {1, 0};
    half = std::max(half, kMinHalf);
    const b2Vec2 w{-u.y * kMinHalf, u.x * kMinHalf};
    const b2Vec2 l = half * u;
    out[0] = c - l - w;
    out[1] = c + l - w;
    out[2] = c + l + w;
    out[3] = c - l + w;
    return 4;
}

bool AllFinite(const b2Vec2* p, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return false;
    return true;
}

void WarnNonFinite() { Log::Warning("physics: a collider with a non-finite size or offset has no shape"); }

} // namespace

// Drops z and takes the angle from the rotated right axis projected onto the xy plane; a
// projection of (0, 1) gives atan2(1, 0), a quarter turn.
Pose2 PoseOf(const Transform& t) {
    const Vector3 p = t.position();
    const Vector3 r = t.rotation() * Vector3::right();
    return {{p.x, p.y}, std::atan2(r.y, r.x)};
}

void ShapeBuilder::Circle(b2Vec2 center, float radius) {
    if (!AllFinite(&center, 1) || !std::isfinite(radius)) {
        WarnNonFinite();
        return;
    }
    ShapeSpec s;
    s.kind = ShapeSpec::Circle;
    s.center = center;
    // Zero and negative radii are raised to the minimum too.
    s.radius = std::max(radius, kMinHalf);
    out_.push_back(std::move(s));
}

void ShapeBuilder::ConvexPolygon(const b2Vec2* pts, int n) {
    if (n <= 0) return;
    if (!AllFinite(pts, n)) {
        WarnNonFinite();
        return;
    }
    ShapeSpec s;
    s.kind = ShapeSpec::Polygon;
    int k = n >= 3 ? Hull(pts, n, s.v) : 0;
    // Written as a negated >= so that a NaN area, possible when huge coordinates overflow, also
    // ends in the box. A triangle with base 0.01 and height 0.001 has area 5e-6 and falls below
    // kMinArea.
    if (k >= 3 && !(SignedArea2(s.v, k) * 0.5f >= kMinArea)) k = 0;
    if (k < 3) k = MinimalBox(pts, n, s.v);
    s.count = k;
    out_.push_back(std::move(s));
}

// hx and hy are half-axis vectors, so the box may be rotated or sheared. A mirrored pair reverses
// the corner order, which the hull puts right.
void ShapeBuilder::Box(b2Vec2 center, b2Vec2 hx, b2Vec2 hy) {
    const b2Vec2 p[4] = {center - hx - hy, center + hx - hy, center + hx + hy, center - hx + hy};
    ConvexPolygon(p, 4);
}

void ShapeBuilder::SimplePolygon(const b2Vec2* pts, int n) {
    if (!AllFinite(pts, n)) {
        WarnNonFinite();
        return;
    }
    if (n < 3) {
        ConvexPolygon(pts, n);
        return;
    }
    std::vector<std::vector<b2Vec2>> pieces;
    // On failure no pieces exist, so the leading points, at most the polygon limit, go to the
    // hull, which can still fall back to the thin box.
    if (!DecomposeConvex(pts, n, b2_maxPolygonVertices, pieces)) {
        ConvexPolygon(pts, std::min(n, b2_maxPolygonVertices));
        return;
    }
    // Pieces respect the vertex limit, and the second pass through the hull turns slivers into
    // thin boxes.
    for (const auto& piece : pieces) ConvexPolygon(piece.data(), static_cast<int>(piece.size()));
}

void ShapeBuilder::TwoSidedEdge(b2Vec2 a, b2Vec2 b) {
    if (!(b2DistanceSquared(a, b) > kWeld * kWeld)) return; // also drops non-finite ends
    ShapeSpec s;
    s.kind = ShapeSpec::Edge;
    s.v[0] = a;
    s.v[1] = b;
    out_.push_back(std::move(s));
}

namespace {
// Compares each point with the last one kept, not with its input neighbour: at 0, 0.6 and 1.2 weld
// lengths the middle point goes and the third stays. Box2D asserts that neighbouring chain
// vertices are farther apart than b2_linearSlop.
std::vector<b2Vec2> Welded(const std::vector<b2Vec2>& pts, bool loop) {
    std::vector<b2Vec2> w;
    w.reserve(pts.size());
    for (const b2Vec2& p : pts)
        if (std::isfinite(p.x) && std::isfinite(p.y) && (w.empty() || b2DistanceSquared(w.back(), p) > kWeld * kWeld))
            w.push_back(p);
    // A loop also has an edge from back to front, so the same spacing must hold there.
    if (loop)
        while (w.size() > 1 && b2DistanceSquared(w.front(), w.back()) <= kWeld * kWeld) w.pop_back();
    return w;
}
} // namespace

// Keeps the caller's point order, which matters: Box2D chains collide on one side only, and a
// counter-clockwise loop faces outwards. Fewer than three points left after welding add no shape.
void ShapeBuilder::Loop(const std::vector<b2Vec2>& pts) {
    auto w = Welded(pts, true);
    if (w.size() < 3) return;
    ShapeSpec s;
    s.kind = ShapeSpec::Chain;
    s.loop = true;
    s.chain = std::move(w);
    out_.push_back(std::move(s));
}

// prev and next are passed on unchanged as ghost vertices; Box2D uses them to smooth collisions at
// the two ends.
void ShapeBuilder::OpenChain(const std::vector<b2Vec2>& pts, b2Vec2 prev, b2Vec2 next) {
    auto w = Welded(pts, false);
    if (w.size() < 2) return;
    ShapeSpec s;
    s.kind = ShapeSpec::Chain;
    s.chain = std::move(w);
    s.prev = prev;
    s.next = next;
    out_.push_back(std::move(s));
}

// The result points into this storage, so it must be used before the next Make of the same kind
// overwrites it. CreateFixture clones the shape, which lets one storage serve many fixtures.
const b2Shape* ShapeStorage::Make(const ShapeSpec& s) {
    switch (s.kind) {
    case ShapeSpec::Circle:
        circle.m_p = s.center;
        circle.m_radius = s.radius;
        return &circle;
    case ShapeSpec::Polygon:
        polygon.Set(s.v, s.count);
        return &polygon;
    case ShapeSpec::Edge:
        edge.SetTwoSided(s.v[0], s.v[1]);
        return &edge;
    case ShapeSpec::Chain:
        // CreateLoop and CreateChain assert that the chain is empty, so vertices from an earlier
        // call must go first.
        chain.Clear();
        if (s.loop) chain.CreateLoop(s.chain.data(), static_cast<int32>(s.chain.size()));
        else chain.CreateChain(s.chain.data(), static_cast<int32>(s.chain.size()), s.prev, s.next);
        return &chain;
    }
    return nullptr;
}

// Checks the type before writing, so a false return leaves the fixture untouched and the caller
// has to recreate it. Only geometry changes here: the body's mass and the fixture's broad-phase
// box keep their old values until they are refreshed.
bool UpdateShapeInPlace(b2Fixture* f, const ShapeSpec& s) {
    b2Shape* shape = f->GetShape();
    switch (s.kind) {
    case ShapeSpec::Circle:
        if (shape->GetType() != b2Shape::e_circle) return false;
        static_cast<b2CircleShape*>(shape)->m_p = s.center;
        shape->m_radius = s.radius;
        return true;
    case ShapeSpec::Polygon:
        if (shape->GetType() != b2Shape::e_polygon) return false;
        static_cast<b2PolygonShape*>(shape)->Set(s.v, s.count);
        return true;
    case ShapeSpec::Edge:
        if (shape->GetType() != b2Shape::e_edge) return false;
        static_cast<b2EdgeShape*>(shape)->SetTwoSided(s.v[0], s.v[1]);
        return true;
    case ShapeSpec::Chain:
        return false;
    }
    return false;
}

namespace {

// For a chain the result points to edgeScratch, which must outlive its use; other kinds ignore
// child.
const b2Shape* ChildShape(const b2Shape* s, int child, b2EdgeShape& edgeScratch) {
    if (s->GetType() == b2Shape::e_chain) {
        static_cast<const b2ChainShape*>(s)->GetChildEdge(&edgeScratch, child);
        return &edgeScratch;
    }
    return s;
}

// Box2D's collide functions want the "larger" shape first; rank decides the order.
int Rank(b2Shape::Type t) {
    switch (t) {
    case b2Shape::e_edge: return 2;
    case b2Shape::e_polygon: return 1;
    default: return 0;
    }
}

} // namespace

bool EvaluateManifold(const b2Fixture* fa, int ia, const b2Transform& xa, const b2Fixture* fb, int ib,
                      const b2Transform& xb, b2WorldManifold& out, int& pointCount) {
    // One scratch edge per side, since both fixtures may hold chains.
    b2EdgeShape ea, eb;
    const b2Shape* sa = ChildShape(fa->GetShape(), ia, ea);
    const b2Shape* sb = ChildShape(fb->GetShape(), ib, eb);
    const b2Transform* ta = &xa;
    const b2Transform* tb = &xb;
    bool flipped = false;
    // Shape and transform must swap together, or each outline would be placed with the other's
    // pose.
    if (Rank(sa->GetType()) < Rank(sb->GetType())) {
        std::swap(sa, sb);
        std::swap(ta, tb);
        flipped = true;
    }
    b2Manifold m;
    m.pointCount = 0;
    const auto typeA = sa->GetType(), typeB = sb->GetType();
    // Leaves out and pointCount unwritten, so callers must test the result before reading either.
    if (typeA == b2Shape::e_edge && typeB == b2Shape::e_edge) return false;
    if (typeA == b2Shape::e_edge && typeB == b2Shape::e_polygon)
        b2CollideEdgeAndPolygon(&m, static_cast<const b2EdgeShape*>(sa), *ta, static_cast<const b2PolygonShape*>(sb), *tb);
    else if (typeA == b2Shape::e_edge)
        b2CollideEdgeAndCircle(&m, static_cast<const b2EdgeShape*>(sa), *ta, static_cast<const b2CircleShape*>(sb), *tb);
    else if (typeA == b2Shape::e_polygon && typeB == b2Shape::e_polygon)
        b2CollidePolygons(&m, static_cast<const b2PolygonShape*>(sa), *ta, static_cast<const b2PolygonShape*>(sb), *tb);
    else if (typeA == b2Shape::e_polygon)
        b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(sa), *ta, static_cast<const b2CircleShape*>(sb), *tb);
    else
        b2CollideCircles(&m, static_cast<const b2CircleShape*>(sa), *ta, static_cast<const b2CircleShape*>(sb), *tb);
    pointCount = m.pointCount;
    // True with pointCount 0 means the pair was tested but does not touch; out is not filled in.
    if (m.pointCount == 0) return true;
    out.Initialize(&m, *ta, sa->m_radius, *tb, sb->m_radius);
    // Initialize gives a normal from the first shape to the second. With a circle as fa and an
    // edge as fb the two were swapped, so negating makes it point from fa to fb again.
    if (flipped) out.normal = -out.normal;
    return true;
}

float ShapeDistance(const b2Shape* sa, int ia, const b2Transform& xa, const b2Shape* sb, int ib,
                    const b2Transform& xb, b2Vec2& pa, b2Vec2& pb) {
    b2DistanceInput in;
    // The proxy picks the chain's child edge by index itself, so ChildShape is not needed here.
    in.proxyA.Set(sa, ia);
    in.proxyB.Set(sb, ib);
    in.transformA = xa;
    in.transformB = xb;
    in.useRadii = true;
    b2SimplexCache cache;
    // b2Distance reads the cache as a warm start; a count of 0 makes it begin afresh instead of
    // using uninitialised data.
    cache.count = 0;
    b2DistanceOutput outp;
    b2Distance(&outp, &cache, &in);
    pa = outp.pointA;
    pb = outp.pointB;
    return outp.distance;
}

} // namespace kvx::detail

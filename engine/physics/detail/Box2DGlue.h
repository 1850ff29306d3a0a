#pragma once
// Internal helpers shared by the physics units: conversions to and from Box2D, the 2D
// affine map from a collider's local space into its body's frame, and the list of
// shapes a collider wants (built fresh, then turned into fixtures or copied into the
// existing ones). Only .cpp files of engine/physics include this.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector.h"

namespace kvx {
class Collider;
class Transform;
class PhysicsWorld;
class TilemapCollider;
}

namespace kvx::detail {

inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

// p' = M p + t with M = [a c; b d] (columns (a, b) and (c, d)).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2 FromMatrix(const Matrix4x4& m) {
        return {m.m(0, 0), m.m(1, 0), m.m(0, 1), m.m(1, 1), m.m(0, 3), m.m(1, 3)};
    }
    // Rotation by `radians` then translation.
    static Affine2 Pose(Vector2 p, float radians) {
        const float c = std::cos(radians), s = std::sin(radians);
        return {c, s, -s, c, p.x, p.y};
    }
    b2Vec2 Apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    b2Vec2 Apply(Vector2 p) const { return Apply(p.x, p.y); }
    b2Vec2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float det() const { return a * d - b * c; }
    // Lengths of the mapped unit axes.
    float scaleX() const { return std::sqrt(a * a + b * b); }
    float scaleY() const { return std::sqrt(c * c + d * d); }
    Affine2 inverse() const {
        const float k = det();
        if (k == 0) return {};
        const float ia = d / k, ib = -b / k, ic = -c / k, id = a / k;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    friend Affine2 operator*(const Affine2& l, const Affine2& r) {
        return {l.a * r.a + l.c * r.b, l.b * r.a + l.d * r.b, l.a * r.c + l.c * r.d,
                l.b * r.c + l.d * r.d, l.a * r.tx + l.c * r.ty + l.tx, l.b * r.tx + l.d * r.ty + l.ty};
    }
    friend bool operator==(const Affine2& l, const Affine2& r) {
        return l.a == r.a && l.b == r.b && l.c == r.c && l.d == r.d && l.tx == r.tx && l.ty == r.ty;
    }
};

// World pose of a transform as a Box2D body sees it: position (x, y) and the angle about z.
struct Pose2 {
    Vector2 position;
    float angle = 0; // radians
};
Pose2 PoseOf(const Transform& t);

// One shape of a collider, in its body's frame.
struct ShapeSpec {
    enum Kind : std::uint8_t { Circle, Polygon, Edge, Chain };
    Kind kind = Polygon;
    bool loop = false;       // chains only
    int count = 0;           // polygon vertex count
    float radius = 0;        // circles
    b2Vec2 center{0, 0};     // circles
    b2Vec2 v[b2_maxPolygonVertices];
    std::vector<b2Vec2> chain;  // chains: the vertices; edges: v[0], v[1]
    b2Vec2 prev{0, 0}, next{0, 0}; // ghost vertices of open chains
};

class ShapeBuilder {
public:
    explicit ShapeBuilder(std::vector<ShapeSpec>& out) : out_(out) {}
    void Circle(b2Vec2 center, float radius);
    // A convex polygon (any winding); degenerate input becomes a minimal box so a
    // squashed collider keeps touching things instead of vanishing.
    void ConvexPolygon(const b2Vec2* pts, int n);
    void Box(b2Vec2 center, b2Vec2 halfAxisX, b2Vec2 halfAxisY);
    // Any simple polygon (concave allowed): split into convex pieces.
    void SimplePolygon(const b2Vec2* pts, int n);
    void TwoSidedEdge(b2Vec2 a, b2Vec2 b);
    void Loop(const std::vector<b2Vec2>& pts);
    void OpenChain(const std::vector<b2Vec2>& pts, b2Vec2 prev, b2Vec2 next);

private:
    std::vector<ShapeSpec>& out_;
};

// Fills a Box2D shape from a shape description; returns the shape to hand to CreateFixture.
struct ShapeStorage {
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2EdgeShape edge;
    b2ChainShape chain;
    const b2Shape* Make(const ShapeSpec& s);
};

// Copies a shape description into an existing fixture's shape when the kinds match (keeps the
// fixture and its contacts). Chains are never updated in place.
bool UpdateShapeInPlace(b2Fixture* f, const ShapeSpec& s);

// Internals the query functions need (they are free functions, not members).
struct QueryAccess {
    static std::uint32_t& Stamp(const Collider& c);
    static std::uint32_t Id(const Collider& c);
    static b2World& World(PhysicsWorld& w);
    static b2DynamicTree& AreaTree(PhysicsWorld& w);
    static void Prepare(PhysicsWorld& w);
    static void CollectFixtures(const Collider& c, std::vector<b2Fixture*>& out);
    static bool TileOverlaps(const TilemapCollider& t, const b2Shape& shape, const b2Transform& xf);
};

inline Collider* ColliderOf(const b2Fixture* f) { return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(f)->GetUserData().pointer); }

// Contact manifold between two child shapes outside a Box2D contact (for touches that
// Box2D never pairs). Returns false when the pair has no manifold (edge against edge).
bool EvaluateManifold(const b2Fixture* fa, int ia, const b2Transform& xa, const b2Fixture* fb, int ib,
                      const b2Transform& xb, b2WorldManifold& out, int& pointCount);

// Closest points between two child shapes (radii included); distance 0 when overlapping.
float ShapeDistance(const b2Shape* sa, int ia, const b2Transform& xa, const b2Shape* sb, int ib,
                    const b2Transform& xb, b2Vec2& pa, b2Vec2& pb);

} // namespace kvx::detail

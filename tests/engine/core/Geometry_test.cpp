/*
 * Checks rays, planes and rectangles against values worked out by hand. Plane results depend on
 * the sign of the normal: distances are positive on the side it points to. Rectangles are
 * half-open, which decides the results on their edges.
 */
#include "engine/core/Geometry.h"
#include "engine/core/Rect.h"

#include <gtest/gtest.h>

using kvx::Plane;
using kvx::Ray;
using kvx::Ray2D;
using kvx::Rect;
using kvx::Vector2;
using kvx::Vector3;

TEST(Ray, DirectionIsNormalised) {
    // The length 10 is dropped, so GetPoint(3) moves 3 units and not 30.
    const Ray r({1, 0, 0}, {0, 0, 10});
    EXPECT_EQ(r.GetPoint(3), (Vector3{1, 0, 3}));
    EXPECT_EQ(Ray2D({0, 1}, {-4, 0}).GetPoint(2), (Vector2{-2, 1}));
}

TEST(Plane, Raycast) {
    const Plane ground(Vector3::up(), Vector3{0, 2, 0}); // y = 2
    struct Case { Ray ray; bool hit; float enter; };
    // The slanted ray falls 1 / sqrt(2) per unit, so a drop of 3 takes 3 * sqrt(2) = 4.2426.
    const Case cases[] = {
        {Ray({0, 5, 0}, Vector3::down()), true, 3},
        {Ray({0, 5, 0}, {0, -1, 1}), true, 4.2426407f},
        {Ray({0, 5, 0}, Vector3::up()), false, -3},  // plane behind
        {Ray({0, 5, 0}, Vector3::right()), false, 0}, // parallel
        {Ray({0, -1, 0}, Vector3::up()), true, 3},    // from below
    };
    for (const Case& c : cases) {
        // Starting at 99 proves that Raycast writes the distance on a miss too: negative for a
        // plane behind, 0 for a parallel one.
        float enter = 99;
        EXPECT_EQ(ground.Raycast(c.ray, enter), c.hit) << c.ray;
        EXPECT_NEAR(enter, c.enter, 1e-5f) << c.ray;
    }
}

TEST(Plane, DistanceSideAndClosestPoint) {
    // With n = (0, 0, -1), n.p + distance = 0 at z = 4 gives distance 4. A point at z = 6 then
    // reads -6 + 4 = -2.
    const Plane p(Vector3{0, 0, -3}, Vector3{0, 0, 4}); // z = 4, normal -z
    EXPECT_EQ(p.normal, Vector3::back());
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint({1, 1, 0}), 4);
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint({1, 1, 6}), -2);
    EXPECT_TRUE(p.GetSide({0, 0, 0}));
    EXPECT_FALSE(p.GetSide({0, 0, 5}));
    EXPECT_EQ(p.ClosestPointOnPlane({7, -2, 10}), (Vector3{7, -2, 4}));
    const Plane same(Vector3::back(), 4.0f);
    EXPECT_EQ(same.distance, p.distance);
}

TEST(Rect, ContainsIncludesMinEdgesOnly) {
    const Rect r{1, 2, 3, 4}; // x in [1, 4), y in [2, 6)
    struct Case { Vector2 p; bool inside; };
    // A point on a max edge is outside even if its other coordinate is well inside.
    const Case cases[] = {{{1, 2}, true},   {{2.5f, 4}, true},   {{4, 3}, false},  {{2, 6}, false},
                          {{0.99f, 3}, false}, {{3.99f, 5.99f}, true}, {{4, 6}, false}};
    for (const Case& c : cases) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p;
    EXPECT_EQ(r.center(), (Vector2{2.5f, 4}));
    EXPECT_EQ(r.max(), (Vector2{4, 6}));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), r);
}

TEST(Rect, OverlapsExcludesTouchingEdges) {
    const Rect a{0, 0, 2, 2};
    EXPECT_TRUE(a.Overlaps({1, 1, 2, 2}));
    EXPECT_TRUE(a.Overlaps({0.5f, 0.5f, 0.5f, 0.5f})); // inside
    EXPECT_FALSE(a.Overlaps({2, 0, 2, 2}));             // shares an edge
    EXPECT_FALSE(a.Overlaps({0, 3, 2, 2}));
}

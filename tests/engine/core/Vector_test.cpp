/*
 * Checks the float and integer vector types against worked values, calling their operations
 * directly with no engine running. Most cases sit where a plain formula would go wrong: zero
 * length, overshoot, opposite directions, rounding ties and division by zero. Values that come out
 * exact are compared with equality, while those that pass through roots or trigonometry get a
 * tolerance.
 */
#include "engine/core/Vector.h"

#include <gtest/gtest.h>

#include <unordered_set>

using kvx::Vector2;
using kvx::Vector2Int;
using kvx::Vector3;
using kvx::Vector3Int;

TEST(Vector, NormalizedKeepsZeroAndShortensOthers) {
    EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
    // A length of 1e-7 counts as zero, so tiny noise isn't blown up into a unit direction.
    EXPECT_EQ((Vector2{1e-7f, 0}.normalized()), Vector2::zero());
    EXPECT_NEAR((Vector3{3, 4, 12}.normalized().magnitude()), 1.0f, 1e-6f);
    Vector2 v{0, -5};
    v.Normalize();
    EXPECT_EQ(v, Vector2::down());
}

// A signed angle is positive counterclockwise, so right to up is 90 and up to right is -90.
// Exactly opposite vectors give +180, and a zero vector gives 0 rather than NaN.
TEST(Vector, AnglesInDegrees) {
    struct Case { Vector2 from, to; float angle, signedAngle; };
    const Case cases[] = {
        {Vector2::right(), Vector2::up(), 90, 90},     {Vector2::up(), Vector2::right(), 90, -90},
        {Vector2::right(), Vector2::left(), 180, 180}, {Vector2{2, 0}, Vector2{1, 1}, 45, 45},
        {Vector2::zero(), Vector2::up(), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector2::Angle(c.from, c.to), c.angle, 1e-4f) << c.from << " " << c.to;
        EXPECT_NEAR(Vector2::SignedAngle(c.from, c.to), c.signedAngle, 1e-4f) << c.from << " " << c.to;
    }
    // Nearly parallel vectors still give a precise small angle.
    EXPECT_NEAR(Vector3::Angle(Vector3::right(), Vector3{1, 1e-4f, 0}), 0.0057296f, 1e-6f);
    EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::back()), 180, 1e-4f);
}

// Each product of two neighbours in the cycle right, up, forward gives the third; swapping the
// operands would flip the sign. Perpendicular turns a vector 90 degrees counterclockwise.
TEST(Vector, CrossFollowsRightUpForward) {
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_EQ(Vector2::Perpendicular(Vector2::right()), Vector2::up());
}

TEST(Vector, SteppingAndClamping) {
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {10, 0}, 3), (Vector2{3, 0}));
    // A step longer than the remaining distance lands on the target instead of passing it.
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {10, 0}, 30), (Vector2{10, 0}));
    // Start and target coincide, so the distance is 0 and must not be divided by.
    EXPECT_EQ(Vector3::MoveTowards({1, 1, 1}, {1, 1, 1}, 0), (Vector3{1, 1, 1}));
    // The length is 50, so each part is scaled by 5/50; the scaling may round, hence the
    // approximate comparison. The next vector is already shorter than 5 and stays exactly as it
    // was.
    EXPECT_TRUE(Approximately(Vector3::ClampMagnitude({0, 30, 40}, 5), {0, 3, 4}));
    EXPECT_EQ(Vector3::ClampMagnitude({0, 3, 0}, 5), (Vector3{0, 3, 0}));
    // Lerp limits t to 1 and stops at the end point; the unclamped form carries on to twice the
    // distance.
    EXPECT_EQ(Vector2::Lerp({0, 0}, {10, 20}, 2), (Vector2{10, 20}));
    EXPECT_EQ(Vector2::LerpUnclamped({0, 0}, {10, 20}, 2), (Vector2{20, 40}));
    // The dot product with the normal is -1, so subtracting twice that along the normal turns y
    // from -1 to 1.
    EXPECT_EQ(Vector2::Reflect({1, -1}, Vector2::up()), (Vector2{1, 1}));
    EXPECT_EQ(Vector3::Scale({1, 2, 3}, {2, 3, 4}), (Vector3{2, 6, 12}));
    EXPECT_EQ(Vector3::Min({1, 5, 3}, {2, 3, 4}), (Vector3{1, 3, 3}));
    EXPECT_EQ(Vector3::Max({1, 5, 3}, {2, 3, 4}), (Vector3{2, 5, 4}));
}

// The copy initializations compile only while the conversions stay implicit. Going to three
// dimensions sets z to 0, and going to two drops it.
TEST(Vector, ConversionsBetweenKinds) {
    const Vector3 v3 = Vector2{1, 2};
    EXPECT_EQ(v3, (Vector3{1, 2, 0}));
    const Vector2 v2 = Vector3{1, 2, 3};
    EXPECT_EQ(v2, (Vector2{1, 2}));
    const Vector2 fromInt = Vector2Int{-3, 4};
    EXPECT_EQ(fromInt, (Vector2{-3, 4}));
    const Vector3 fromInt3 = Vector3Int{1, -2, 3};
    EXPECT_EQ(fromInt3, (Vector3{1, -2, 3}));
    // Flooring goes towards negative infinity, so -0.5 becomes -1 where a cast would give 0.
    EXPECT_EQ(Vector2Int::FloorToInt({-0.5f, 1.9f}), (Vector2Int{-1, 1}));
    // Ties go to the even neighbour: 2.5 to 2 and -1.5 to -2.
    EXPECT_EQ(Vector2Int::RoundToInt({2.5f, -1.5f}), (Vector2Int{2, -2}));
    EXPECT_EQ(Vector3Int::FloorToInt({-0.1f, 0.1f, 7}), (Vector3Int{-1, 0, 7}));
}

TEST(Vector, IntegerVectors) {
    EXPECT_EQ((Vector2Int{1, 2} + Vector2Int{3, 4}) * 2, (Vector2Int{8, 12}));
    EXPECT_EQ((-Vector3Int{1, -2, 3}), (Vector3Int{-1, 2, -3}));
    // Integer division truncates towards zero, so -7 / 2 is -3, unlike the flooring conversion
    // above.
    EXPECT_EQ((Vector2Int{7, -7} / 2), (Vector2Int{3, -3}));
    EXPECT_EQ((Vector2Int{7, 7} / 0), Vector2Int::zero()); // no crash
    EXPECT_FLOAT_EQ(Vector2Int::Distance({0, 0}, {3, 4}), 5);
}

// Both coordinates run from -5 to 249, which makes 255 values each. The sets hold hashes rather
// than vectors, so a single collision would bring the size below 255 * 255.
TEST(Vector, IntHashesSpreadOverALevelGrid) {
    std::unordered_set<std::size_t> seen2, seen3;
    for (int x = -5; x < 250; ++x)
        for (int y = -5; y < 250; ++y) {
            seen2.insert(std::hash<Vector2Int>{}({x, y}));
            seen3.insert(std::hash<Vector3Int>{}({x, y, (x + y) % 12}));
        }
    EXPECT_EQ(seen2.size(), 255u * 255u);
    EXPECT_EQ(seen3.size(), 255u * 255u);
    EXPECT_NE(std::hash<Vector3Int>{}({1, 2, 3}), std::hash<Vector3Int>{}({1, 2, 4}));
}

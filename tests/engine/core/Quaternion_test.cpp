/*
 * Checks rotations mainly by where they send vectors, or by the angle between two of them, since q
 * and -q turn things the same way yet differ in every component. Angles are in degrees. Input that
 * fixes no direction, such as a zero axis, is expected to give the identity rotation instead of
 * NaN.
 */
#include "engine/core/Quaternion.h"

#include <gtest/gtest.h>

using kvx::Mathf;
using kvx::Quaternion;
using kvx::Vector3;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float eps = 1e-5f) {
    EXPECT_TRUE(Approximately(actual, expected, eps)) << actual << " vs " << expected;
}

// Relies on Quaternion::Angle, which has its own test below. If that one fails, look there first.
void ExpectSameRotation(Quaternion a, Quaternion b, float maxDegrees = 1e-2f) {
    EXPECT_LT(Quaternion::Angle(a, b), maxDegrees) << a << " vs " << b;
}

} // namespace

TEST(Quaternion, EulerTurnsAxesTheLeftHandedWay) {
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    EXPECT_EQ(Quaternion{}, Quaternion::identity());
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    // z first takes right to up, then x takes up to forward. (x first would give up.)
    ExpectNear(Quaternion::Euler(90, 0, 90) * Vector3::right(), Vector3::forward());
    const Quaternion q = Quaternion::Euler(30, 50, 70);
    // The rightmost factor acts first, so reading from the right gives z, x, y.
    const Quaternion composed = Quaternion::AngleAxis(50, Vector3::up()) * Quaternion::AngleAxis(30, Vector3::right()) *
                                Quaternion::AngleAxis(70, Vector3::forward());
    ExpectSameRotation(q, composed, 1e-3f);
    // a * b turns by b first.
    const Quaternion a = Quaternion::Euler(0, 90, 0), b = Quaternion::Euler(0, 0, 90);
    ExpectNear((a * b) * Vector3::right(), a * (b * Vector3::right()));
    // b takes right to up, and a turns about up and leaves it alone.
    ExpectNear((a * b) * Vector3::right(), Vector3::up());
    // The other way round, a takes right to back, and b turns about the z axis and leaves that
    // alone. The two products therefore differ.
    ExpectNear((b * a) * Vector3::right(), Vector3::back());
}

TEST(Quaternion, EulerRoundTrip) {
    struct Case { Vector3 in, out; };
    // Angles come back wrapped into one turn, so -30 reads 330 and 725 reads 5. The rows near 90
    // sit close to gimbal lock, where y and z must still come apart correctly.
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{370, 400, 725}, {10, 40, 5}},
        {{0, 0, 0}, {0, 0, 0}},
        {{0, -0.0001f, 0}, {0, 359.9999f, 0}},
        {{89.5f, 30, 45}, {89.5f, 30, 45}},
        {{-89.5f, 200, 10}, {270.5f, 200, 10}},
        {{89.99f, 10, 20}, {89.99f, 10, 20}},
        {{100, 0, 0}, {80, 180, 180}}, // same rotation, canonical x within [-90, 90]
        {{180, 0, 0}, {0, 180, 180}},
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::Euler(c.in);
        const Vector3 e = q.eulerAngles();
        for (float angle : {e.x, e.y, e.z}) {
            EXPECT_GE(angle, 0.0f) << c.in;
            // The tiny negative angle in the table must not be rounded up to 360.
            EXPECT_LT(angle, 360.0f) << c.in;
        }
        // A plain difference would call 359.99 and 0 far apart. DeltaAngle sees them as 0.01
        // apart.
        EXPECT_NEAR(Mathf::DeltaAngle(e.x, c.out.x), 0, 0.02f) << c.in << " -> " << e;
        EXPECT_NEAR(Mathf::DeltaAngle(e.y, c.out.y), 0, 0.02f) << c.in << " -> " << e;
        EXPECT_NEAR(Mathf::DeltaAngle(e.z, c.out.z), 0, 0.02f) << c.in << " -> " << e;
        ExpectSameRotation(Quaternion::Euler(e), q);
    }
}

TEST(Quaternion, EulerAtGimbalLockKeepsTheRotation) {
    // At x = 90 or -90 the y and z turns share one axis, so only their combination is fixed. The
    // test compares x and the whole rotation, and leaves y and z free.
    for (Vector3 in : {Vector3{90, 30, 45}, Vector3{-90, 30, 45}, Vector3{90, 0, 0}, Vector3{270, 123, -77}}) {
        const Quaternion q = Quaternion::Euler(in);
        const Vector3 e = q.eulerAngles();
        EXPECT_NEAR(Mathf::DeltaAngle(e.x, in.x), 0, 1e-2f) << in << " -> " << e;
        ExpectSameRotation(Quaternion::Euler(e), q);
    }
}

TEST(Quaternion, AngleAxisRoundTripAndInverse) {
    // The axis is not of unit length. It has to be normalised inside, and comes back from
    // ToAngleAxis with length 1.
    const Quaternion q = Quaternion::AngleAxis(75, Vector3{1, 2, 3});
    float angle;
    Vector3 axis;
    q.ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 75, 1e-3f);
    ExpectNear(axis, Vector3{1, 2, 3}.normalized());
    ExpectSameRotation(Quaternion::Inverse(q) * q, Quaternion::identity(), 1e-3f);
    ExpectNear(Quaternion::Inverse(q) * (q * Vector3{4, -5, 6}), Vector3{4, -5, 6}, 1e-4f);
    // A zero axis gives no direction to turn about.
    EXPECT_EQ(Quaternion::AngleAxis(30, Vector3::zero()), Quaternion::identity());
    EXPECT_EQ((Quaternion{0, 0, 0, 0}.normalized()), Quaternion::identity());
}

TEST(Quaternion, AngleIsPreciseForSmallAndOppositeSignedRotations) {
    // The cosine of half this angle differs from 1 by about 4e-9, which a float cannot hold. An
    // arccosine of the dot product would read 0 here.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::AngleAxis(0.01f, Vector3::up())), 0.01f, 1e-4f);
    const Quaternion q = Quaternion::AngleAxis(40, Vector3::right());
    const Quaternion negated{-q.x, -q.y, -q.z, -q.w}; // same rotation
    // The dot product of these two is -1, so its sign has to be ignored.
    EXPECT_NEAR(Quaternion::Angle(q, negated), 0, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), 40, 1e-3f);
}

TEST(Quaternion, InterpolationTakesTheShortArc) {
    const Quaternion target = Quaternion::AngleAxis(90, Vector3::up());
    const Quaternion negated{-target.x, -target.y, -target.z, -target.w};
    const Quaternion half = Quaternion::AngleAxis(45, Vector3::up());
    ExpectSameRotation(Quaternion::Slerp(Quaternion::identity(), target, 0.5f), half, 1e-3f);
    // The negated target lies on the far side of the sphere. One end must have its sign flipped,
    // or the blend would take the long way round.
    ExpectSameRotation(Quaternion::Slerp(Quaternion::identity(), negated, 0.5f), half, 1e-3f);
    ExpectSameRotation(Quaternion::Lerp(Quaternion::identity(), negated, 0.5f), half, 1e-3f);
    // t is clamped to 1, so the result stops at the target and does not run on to 180 degrees.
    ExpectSameRotation(Quaternion::Slerp(Quaternion::identity(), target, 2.0f), target, 1e-3f);
    // Over so small an arc the sine that Slerp usually divides by is close to zero, and the
    // halfway point must still come out right.
    ExpectSameRotation(Quaternion::Slerp(Quaternion::identity(), Quaternion::AngleAxis(0.001f, Vector3::up()), 0.5f),
                       Quaternion::AngleAxis(0.0005f, Vector3::up()), 1e-4f);
}

TEST(Quaternion, RotateTowardsStepsWithoutOvershoot) {
    const Quaternion to = Quaternion::AngleAxis(90, Vector3::forward());
    const Quaternion step = Quaternion::RotateTowards(Quaternion::identity(), to, 30);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), step), 30, 1e-2f);
    // The step leaves 90 - 30 = 60 degrees, which shows that it went towards the target and about
    // the right axis.
    EXPECT_NEAR(Quaternion::Angle(step, to), 60, 1e-2f);
    ExpectSameRotation(Quaternion::RotateTowards(Quaternion::identity(), to, 500), to, 1e-3f);
}

TEST(Quaternion, FromToRotation) {
    // Opposite vectors have a zero cross product and so no axis of their own, and some
    // perpendicular one must be picked. The last pair differs in length only and needs no turn.
    const std::pair<Vector3, Vector3> cases[] = {
        {Vector3::right(), Vector3::up()},    {Vector3::forward(), Vector3::back()}, {Vector3::up(), Vector3::down()},
        {Vector3::right(), Vector3::left()},  {Vector3{1, 2, 3}, Vector3{-2, 0.5f, 1}},
        {Vector3{0, 0, 5}, Vector3{0, 0, 2}},
    };
    for (const auto& [from, to] : cases) {
        const Quaternion q = Quaternion::FromToRotation(from, to);
        ExpectNear(q * from.normalized(), to.normalized(), 1e-4f);
        // The turn must be no larger than the angle between the vectors, which rules out an added
        // twist about the target direction.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), Vector3::Angle(from, to), 1e-2f) << from << to;
    }
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity());
}

TEST(Quaternion, LookRotation) {
    ExpectSameRotation(Quaternion::LookRotation(Vector3::forward()), Quaternion::identity(), 1e-3f);
    const Quaternion q = Quaternion::LookRotation(Vector3::right());
    ExpectNear(q * Vector3::forward(), Vector3::right());
    ExpectNear(q * Vector3::up(), Vector3::up());
    // Forward and up alone settle the rest: facing right, the object's own right side points back.
    ExpectNear(q * Vector3::right(), Vector3::back());
    // Up is made perpendicular to forward.
    const Quaternion tilted = Quaternion::LookRotation(Vector3{0, 0, 2}, Vector3{0, 1, 1});
    // The hint (0, 1, 1) loses its part along forward and leaves (0, 1, 0).
    ExpectNear(tilted * Vector3::up(), Vector3::up());
    // Degenerate inputs still give a rotation that faces forward.
    ExpectNear(Quaternion::LookRotation(Vector3::up(), Vector3::up()) * Vector3::forward(), Vector3::up());
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
}

/*
 * Holds the scalar maths helpers to tables of hand-worked results, chiefly at the edges: rounding
 * ties, floats that fit no int, angles that wrap and steps that would pass their target. Signed
 * angles share one rule, that a half turn is reported as +180 and not -180.
 */
#include "engine/core/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

using kvx::Mathf;

TEST(Mathf, RoundsHalfToEven) {
    struct Case { float in; int out; };
    // Ties go to the even neighbour, so 0.5 gives 0 and 2.5 gives 2, where std::round would give 1
    // and 3.
    const Case cases[] = {{0.5f, 0},  {1.5f, 2},   {2.5f, 2},   {3.5f, 4},  {-0.5f, 0}, {-1.5f, -2},
                          {-2.5f, -2}, {0.49f, 0}, {2.51f, 3}, {-0.51f, -1}, {7.0f, 7}, {-7.0f, -7}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
        EXPECT_EQ(Mathf::Round(c.in), static_cast<float>(c.out)) << c.in;
    }
}

TEST(Mathf, FloatToIntConversionsSaturateInsteadOfOverflowing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int maxI = std::numeric_limits<int>::max(), minI = std::numeric_limits<int>::min();
    struct Case { float in; int trunc, floor, ceil; };
    // Casting NaN or an out-of-range float to int is undefined in C++, so such input must be
    // caught before the cast. NaN gives 0 and the rest the nearer limit. -2147483648 is exactly
    // the lowest int and still fits.
    const Case cases[] = {
        {2.7f, 2, 2, 3},          {-2.7f, -2, -3, -2},       {-0.5f, 0, -1, 0},
        {nan, 0, 0, 0},           {Mathf::Infinity, maxI, maxI, maxI},
        {-Mathf::Infinity, minI, minI, minI},                {3e9f, maxI, maxI, maxI},
        {-3e9f, minI, minI, minI}, {-2147483648.0f, minI, minI, minI},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::TruncToInt(c.in), c.trunc) << c.in;
        EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor) << c.in;
        EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil) << c.in;
    }
    EXPECT_EQ(Mathf::RoundToInt(nan), 0);
    EXPECT_EQ(Mathf::RoundToInt(1e10f), maxI);
}

TEST(Mathf, DeltaAngleIsShortestSignedDifference) {
    struct Case { float current, target, delta; };
    // From -45 to 405 is 450 degrees, one full turn plus 90. From 0 to -180 the answer is +180,
    // which keeps results above -180.
    const Case cases[] = {{0, 90, 90},   {0, 270, -90},  {350, 10, 20},  {10, 350, -20},
                          {0, 180, 180}, {0, -180, 180}, {720, 45, 45}, {-45, 405, 90}};
    for (const Case& c : cases) EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f) << c.current << " -> " << c.target;
}

TEST(Mathf, NormalizeAngleRanges) {
    struct Case { float in, to360, to180; };
    // The first range includes 0 but not 360, the second includes 180 but not -180. So 190 stays
    // as it is in one and becomes 190 - 360 = -170 in the other.
    const Case cases[] = {{0, 0, 0},     {360, 0, 0},       {-90, 270, -90}, {725, 5, 5},
                          {180, 180, 180}, {-180, 180, 180}, {190, 190, -170}, {-1080, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Mathf::NormalizeAngle(c.in), c.to360, 1e-4f) << c.in;
        EXPECT_NEAR(Mathf::NormalizeAngle180(c.in), c.to180, 1e-4f) << c.in;
    }
    // A tiny negative angle must not come back as 360.
    const float a = Mathf::NormalizeAngle(-1e-6f);
    // Near 360 neighbouring floats are about 3e-5 apart, so -1e-6 + 360 rounds to exactly 360 and
    // needs a further correction.
    EXPECT_GE(a, 0.0f);
    EXPECT_LT(a, 360.0f);
}

TEST(Mathf, RepeatAndPingPong) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(7, 3), 1);
    // The result takes the range [0, 3) even for negative input, unlike std::fmod, which would
    // give -1.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 3), 2);
    EXPECT_FLOAT_EQ(Mathf::PingPong(1, 2), 1);
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(Mathf::PingPong(4, 2), 0);
    // A full there-and-back takes 4, so 5.5 is 1.5 into the second round.
    EXPECT_FLOAT_EQ(Mathf::PingPong(5.5f, 2), 1.5f);
}

TEST(Mathf, InterpolationAndStepping) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(10, 20, 1.5f), 20);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(10, 20, 1.5f), 25);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 12.5f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 30), 1);
    // Equal ends would divide zero by zero. The answer is 0 instead.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(5, 5, 5), 0);
    // The result is not wrapped: it may come out as 360 rather than 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360); // through 0, not back through 180
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 20), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    // When the step reaches the target, the target is returned as given, 10 and not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10);
}

TEST(Mathf, SmoothDampReachesTargetWithoutOvershoot) {
    float x = 0, v = 0, prev = 0;
    for (int i = 0; i < 300; ++i) {
        // v carries the speed from one call to the next, so each moving value needs its own and
        // must keep it between frames.
        x = Mathf::SmoothDamp(x, 10, v, 0.3f, Mathf::Infinity, 1.0f / 60);
        ASSERT_LE(x, 10.0f);
        // Together with the limit above, this shows a steady approach that neither passes the
        // target nor turns back.
        ASSERT_GE(x, prev);
        prev = x;
    }
    EXPECT_NEAR(x, 10, 1e-3f);

    // maxSpeed caps the pace.
    x = 0;
    // The speed left over from the first run would otherwise leak into this one.
    v = 0;
    for (int i = 0; i < 60; ++i) x = Mathf::SmoothDamp(x, 100, v, 0.1f, 5, 1.0f / 60);
    // 60 steps of 1/60 s at no more than 5 units per second cover at most 5, though the target is
    // 100.
    EXPECT_LE(x, 5.0f + 1e-3f);

    // A zero step at the target keeps the velocity finite.
    v = 3;
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(4, 4, v, 0.2f, Mathf::Infinity, 0), 4);
    EXPECT_TRUE(std::isfinite(v));

    // Angles take the short way round.
    float a = 350;
    v = 0;
    a = Mathf::SmoothDampAngle(a, 10, v, 0.2f, Mathf::Infinity, 1.0f / 60);
    // The short way from 350 to 10 climbs through 360, and the long way would fall below 350.
    EXPECT_GT(a, 350.0f);
}

TEST(Mathf, MixedArgumentTypesPickIntOrFloat) {
    // Ints alone stay int, and one float makes the result a float. A wrong type stops the build
    // instead of failing at run time.
    static_assert(std::is_same_v<decltype(Mathf::Clamp(5, 0, 3)), int>);
    static_assert(std::is_same_v<decltype(Mathf::Clamp(0.5f, 0, 1)), float>);
    static_assert(std::is_same_v<decltype(Mathf::Max(2, 0.5f)), float>);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::Clamp(0.25f, 0, 1), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::Max(2, 2.5f), 2.5f);
    EXPECT_EQ(Mathf::Abs(-4), 4);
    EXPECT_FLOAT_EQ(Mathf::Abs(-0.5f), 0.5f);
}

TEST(Mathf, SignTreatsZeroAsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
}

TEST(Mathf, ApproximatelyScalesWithMagnitude) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    // The tolerance grows with the values: 0.5 at a million is a tiny fraction, while 1e-5 against
    // zero is not close.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-5f));
}

TEST(Mathf, PowersOfTwo) {
    struct Case { int in, next; bool isPow; };
    // Zero and negatives give 1. Above 1 << 30 the next power does not fit an int, so the result
    // stays there and is smaller than the input.
    const Case cases[] = {{-5, 1, false}, {0, 1, false}, {1, 1, true},    {2, 2, true},
                          {3, 4, false},  {64, 64, true}, {65, 128, false}, {(1 << 30) + 1, 1 << 30, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.in), c.next) << c.in;
        EXPECT_EQ(Mathf::IsPowerOfTwo(c.in), c.isPow) << c.in;
    }
}

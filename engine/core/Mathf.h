#pragma once
// Scalar maths in the conventions gameplay code expects: degrees for angles, clamped
// interpolation, round-half-to-even, and float-to-int conversions that never hit UB.
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace kvx {

struct Mathf {
    Mathf() = delete;

    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // Smallest positive float (denormal), as gameplay thresholds expect.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    // Clamp/Min/Max/Abs take mixed argument types: all integral gives int, anything
    // else gives float. Plain float/int overloads would make Clamp(f, 0, 1) ambiguous.
    template <class V, class L, class H>
    static constexpr auto Clamp(V value, L min, H max) {
        using T = std::conditional_t<AllIntegral<V, L, H>, int, float>;
        const T v = static_cast<T>(value), lo = static_cast<T>(min), hi = static_cast<T>(max);
        return v < lo ? lo : (v > hi ? hi : v);
    }
    static constexpr float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

    template <class A, class B>
    static constexpr auto Min(A a, B b) {
        using T = std::conditional_t<AllIntegral<A, B>, int, float>;
        return static_cast<T>(a) < static_cast<T>(b) ? static_cast<T>(a) : static_cast<T>(b);
    }
    template <class A, class B>
    static constexpr auto Max(A a, B b) {
        using T = std::conditional_t<AllIntegral<A, B>, int, float>;
        return static_cast<T>(a) > static_cast<T>(b) ? static_cast<T>(a) : static_cast<T>(b);
    }
    template <class A>
    static constexpr auto Abs(A a) {
        using T = std::conditional_t<AllIntegral<A>, int, float>;
        const T v = static_cast<T>(a);
        return v < 0 ? -v : v;
    }

    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    // Interpolates along the shorter way round the circle.
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

    static float MoveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        const float delta = DeltaAngle(current, target);
        if (-maxDelta < delta && delta < maxDelta) return target;
        return MoveTowards(current, current + delta, maxDelta);
    }
    // Shortest signed difference from current to target, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        return delta;
    }

    // t wrapped into [0, length].
    static float Repeat(float t, float length) {
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    // t bouncing between 0 and length.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - std::fabs(t - length);
    }

    // Critically damped spring towards target; velocity is carried between calls.
    // Never overshoots the target.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                                 float maxSpeed, float deltaTime);

    // Equal up to float noise, scaled to the magnitude of the operands.
    static bool Approximately(float a, float b) {
        return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
    }
    // 1 for zero and positive values, -1 for negative.
    static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    static float Sqrt(float f) { return std::sqrt(f); }
    static float Sin(float radians) { return std::sin(radians); }
    static float Cos(float radians) { return std::cos(radians); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    // Half-way cases go to the even neighbour (0.5 -> 0, 1.5 -> 2, -2.5 -> -2).
    static float Round(float f) { return std::nearbyint(f); }

    // Toward zero like a cast, but out-of-range values saturate and NaN gives 0.
    static constexpr int TruncToInt(float f) {
        if (!(f == f)) return 0;
        if (f >= 2147483648.0f) return std::numeric_limits<int>::max();
        if (f < -2147483648.0f) return std::numeric_limits<int>::min();
        return static_cast<int>(f);
    }
    static int FloorToInt(float f) { return TruncToInt(std::floor(f)); }
    static int CeilToInt(float f) { return TruncToInt(std::ceil(f)); }
    static int RoundToInt(float f) { return TruncToInt(std::nearbyint(f)); }

    // Into [0, 360).
    static float NormalizeAngle(float degrees) {
        float a = std::fmod(degrees, 360.0f);
        if (a < 0.0f) a += 360.0f;
        return a >= 360.0f ? 0.0f : a; // -tiny + 360 rounds up to 360
    }
    // Into (-180, 180].
    static float NormalizeAngle180(float degrees) {
        const float a = NormalizeAngle(degrees);
        return a > 180.0f ? a - 360.0f : a;
    }

    // Smallest power of two >= value (1 for value <= 1). Values above 2^30 have no int
    // answer and give 2^30.
    static constexpr int NextPowerOfTwo(int value) {
        if (value <= 1) return 1;
        if (value > (1 << 30)) return 1 << 30;
        unsigned v = static_cast<unsigned>(value) - 1u;
        v |= v >> 1;
        v |= v >> 2;
        v |= v >> 4;
        v |= v >> 8;
        v |= v >> 16;
        return static_cast<int>(v + 1u);
    }
    static constexpr bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

private:
    template <class... T>
    static constexpr bool AllIntegral = (std::is_integral_v<T> && ...);
};

} // namespace kvx

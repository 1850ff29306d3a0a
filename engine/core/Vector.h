/*
 * Supplies the value types used for positions, directions, scales and grid cells, with their
 * arithmetic. Structs come first, then the operators, then the bodies of those static functions
 * that are built on the operators. Integer vectors turn into float ones implicitly, while the way
 * back goes through an explicit floor, ceil or round. Float equality is exact, with Approximately
 * as the tolerant alternative. The hash specialisations at the end let integer vectors serve as
 * keys in unordered containers.
 */
#pragma once
// 2D/3D float and integer vectors. Plain aggregates (zero by default) with inline ops;
// Vector2 and Vector3 convert into each other implicitly (z dropped / set to 0).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>

#include "engine/core/Mathf.h"

namespace kvx {

// Needed because Vector2 names Vector3 as a conversion target before that type is defined.
struct Vector3;

// Passed and returned by value throughout; functions such as normalized and Lerp return a new
// vector and leave their inputs alone.
struct Vector2 {
    float x = 0, y = 0;

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 left() { return {-1, 0}; }
    static constexpr Vector2 right() { return {1, 0}; }

    // Only declared here: the body has to build a Vector3, which is still an incomplete type at
    // this point.
    constexpr operator Vector3() const;

    // Comparing squared lengths gives the same order as comparing lengths and saves the square
    // root; MoveTowards and ClampMagnitude rely on this.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Vectors too short to have a direction give zero.
    Vector2 normalized() const;
    // Changes the vector in place; one that is too short becomes zero rather than keeping its old
    // value.
    void Normalize() { *this = normalized(); }

    // Zero for perpendicular vectors, positive when they point to the same side and negative when
    // they oppose each other.
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static float Distance(Vector2 a, Vector2 b);
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    // Being constexpr, it can be used in constant expressions only after its definition further
    // down.
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
    static Vector2 ClampMagnitude(Vector2 v, float maxLength);
    // Unsigned angle in degrees, [0, 180].
    static float Angle(Vector2 from, Vector2 to);
    // Counter-clockwise positive, in (-180, 180].
    static float SignedAngle(Vector2 from, Vector2 to);
    // Turns the vector 90 degrees counter-clockwise and keeps its length: (1, 0) becomes (0, 1).
    static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
    static constexpr Vector2 Reflect(Vector2 direction, Vector2 normal);
    // Works per component, so the result may equal neither input: Min of (1, 5) and (3, 2) is (1,
    // 2).
    static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y}; }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y}; }
};

// The named directions fix the axes as x right, y up and z forward.
struct Vector3 {
    float x = 0, y = 0, z = 0;

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    // Drops z silently. Since conversions run both ways, a mixed expression such as Vector2 +
    // Vector3 is ambiguous and does not compile; convert one side explicitly.
    constexpr operator Vector2() const { return {x, y}; }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3 normalized() const;
    void Normalize() { *this = normalized(); }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Perpendicular to both inputs, with a sign that depends on their order: Cross(right(), up())
    // is forward(), and swapping the arguments gives back(). Parallel inputs give zero, which
    // Angle makes use of.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b);
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);
    static float Angle(Vector3 from, Vector3 to);
    static constexpr Vector3 Reflect(Vector3 direction, Vector3 normal);
    // Applied to two opposite corners of a box, Min and Max give its lowest and highest corner.
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
};

// Placed after Vector3 so that the type is complete.
constexpr Vector2::operator Vector3() const { return {x, y, 0}; }

// Integer counterpart of Vector2 with exact equality, which makes it suitable as a grid coordinate
// or lookup key.
struct Vector2Int {
    int x = 0, y = 0;

    static constexpr Vector2Int zero() { return {0, 0}; }
    static constexpr Vector2Int one() { return {1, 1}; }
    static constexpr Vector2Int up() { return {0, 1}; }
    static constexpr Vector2Int down() { return {0, -1}; }
    static constexpr Vector2Int left() { return {-1, 0}; }
    static constexpr Vector2Int right() { return {1, 0}; }

    // Exact for components up to 16777216 in size; beyond that, a float cannot hold every integer.
    constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    // Computed in int, so the sum has to fit: components up to 32767 in size are fine together,
    // while 32768 in both already exceeds the range.
    constexpr int sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(static_cast<float>(sqrMagnitude())); }

    static constexpr Vector2Int Scale(Vector2Int a, Vector2Int b) { return {a.x * b.x, a.y * b.y}; }
    static float Distance(Vector2Int a, Vector2Int b);
    static constexpr Vector2Int Min(Vector2Int a, Vector2Int b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
    }
    static constexpr Vector2Int Max(Vector2Int a, Vector2Int b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
    }
    // No implicit conversion leads from float to integer vectors, so the caller chooses the
    // rounding by picking one of these three.
    static Vector2Int FloorToInt(Vector2 v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
    static Vector2Int CeilToInt(Vector2 v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
    static Vector2Int RoundToInt(Vector2 v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }
};

// Three-component version of Vector2Int. It converts implicitly to Vector3 but not to Vector2,
// because C++ does not chain two user-defined conversions.
struct Vector3Int {
    int x = 0, y = 0, z = 0;

    static constexpr Vector3Int zero() { return {0, 0, 0}; }
    static constexpr Vector3Int one() { return {1, 1, 1}; }
    static constexpr Vector3Int up() { return {0, 1, 0}; }
    static constexpr Vector3Int down() { return {0, -1, 0}; }
    static constexpr Vector3Int left() { return {-1, 0, 0}; }
    static constexpr Vector3Int right() { return {1, 0, 0}; }
    static constexpr Vector3Int forward() { return {0, 0, 1}; }
    static constexpr Vector3Int back() { return {0, 0, -1}; }

    constexpr operator Vector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }

    // With three squares to add, the int range allows components up to 26754 in size when all are
    // equally large.
    constexpr int sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(static_cast<float>(sqrMagnitude())); }

    static constexpr Vector3Int Scale(Vector3Int a, Vector3Int b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3Int a, Vector3Int b);
    static constexpr Vector3Int Min(Vector3Int a, Vector3Int b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vector3Int Max(Vector3Int a, Vector3Int b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
    // Each axis is rounded on its own, so the result is the cell corner on the low side of v.
    static Vector3Int FloorToInt(Vector3 v) {
        return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
    }
    static Vector3Int CeilToInt(Vector3 v) {
        return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
    }
    static Vector3Int RoundToInt(Vector3 v) {
        return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
    }
};

// ---- operators -------------------------------------------------------------------

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
constexpr Vector2 operator+(Vector2 a) { return a; }
constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
// No check for zero here: float division then gives infinity or NaN, unlike the integer versions
// below. Callers that may hold a zero length, such as normalized, test first.
constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
// The compound forms are built on the binary ones, so a change to the binary operator carries over
// to both.
constexpr Vector2& operator+=(Vector2& a, Vector2 b) { return a = a + b; }
constexpr Vector2& operator-=(Vector2& a, Vector2 b) { return a = a - b; }
constexpr Vector2& operator*=(Vector2& a, float s) { return a = a * s; }
constexpr Vector2& operator/=(Vector2& a, float s) { return a = a / s; }
// Exact comparison: rounding differences make vectors unequal, and a NaN component makes a vector
// unequal even to itself.
constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
constexpr bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator+(Vector3 a) { return a; }
constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
// As with Vector2, a zero divisor is not caught.
constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
constexpr Vector3& operator+=(Vector3& a, Vector3 b) { return a = a + b; }
constexpr Vector3& operator-=(Vector3& a, Vector3 b) { return a = a - b; }
constexpr Vector3& operator*=(Vector3& a, float s) { return a = a * s; }
constexpr Vector3& operator/=(Vector3& a, float s) { return a = a / s; }
constexpr bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
constexpr bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2Int operator-(Vector2Int a) { return {-a.x, -a.y}; }
constexpr Vector2Int operator+(Vector2Int a) { return a; }
// The factor must be an int. A float factor is ambiguous between this overload and the Vector2
// one, so convert the vector to Vector2 first.
constexpr Vector2Int operator*(Vector2Int a, int s) { return {a.x * s, a.y * s}; }
constexpr Vector2Int operator*(int s, Vector2Int a) { return {a.x * s, a.y * s}; }
// Integer division by zero gives zero rather than a crash.
constexpr Vector2Int operator/(Vector2Int a, int s) { return s == 0 ? Vector2Int{} : Vector2Int{a.x / s, a.y / s}; }
constexpr Vector2Int& operator+=(Vector2Int& a, Vector2Int b) { return a = a + b; }
constexpr Vector2Int& operator-=(Vector2Int& a, Vector2Int b) { return a = a - b; }
constexpr Vector2Int& operator*=(Vector2Int& a, int s) { return a = a * s; }
// Inherits the zero rule of operator/, so dividing by zero clears the vector.
constexpr Vector2Int& operator/=(Vector2Int& a, int s) { return a = a / s; }
// Compares the same components that std::hash mixes, so equal vectors have equal hashes, as
// unordered containers require.
constexpr bool operator==(Vector2Int a, Vector2Int b) { return a.x == b.x && a.y == b.y; }
constexpr bool operator!=(Vector2Int a, Vector2Int b) { return !(a == b); }

constexpr Vector3Int operator+(Vector3Int a, Vector3Int b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3Int operator-(Vector3Int a, Vector3Int b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3Int operator-(Vector3Int a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3Int operator+(Vector3Int a) { return a; }
constexpr Vector3Int operator*(Vector3Int a, int s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3Int operator*(int s, Vector3Int a) { return {a.x * s, a.y * s, a.z * s}; }
// Same zero rule as for Vector2Int. Otherwise the quotient truncates toward zero, so both -1 / 2
// and 1 / 2 give 0; mapping negative cells to larger blocks needs a floor instead.
constexpr Vector3Int operator/(Vector3Int a, int s) {
    return s == 0 ? Vector3Int{} : Vector3Int{a.x / s, a.y / s, a.z / s};
}
constexpr Vector3Int& operator+=(Vector3Int& a, Vector3Int b) { return a = a + b; }
constexpr Vector3Int& operator-=(Vector3Int& a, Vector3Int b) { return a = a - b; }
constexpr Vector3Int& operator*=(Vector3Int& a, int s) { return a = a * s; }
constexpr Vector3Int& operator/=(Vector3Int& a, int s) { return a = a / s; }
constexpr bool operator==(Vector3Int a, Vector3Int b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
constexpr bool operator!=(Vector3Int a, Vector3Int b) { return !(a == b); }

// Component-wise comparison within eps.
inline bool Approximately(Vector2 a, Vector2 b, float eps = 1e-5f) {
    // The tolerance is absolute and inclusive. Above 128, neighbouring floats are further apart
    // than the default eps, so there it accepts only equal values; pass a larger eps for large
    // coordinates. NaN compares as not close.
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps;
}
inline bool Approximately(Vector3 a, Vector3 b, float eps = 1e-5f) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

// Defined in Vector.cpp, so this header needs only <iosfwd> and not the full stream headers.
std::ostream& operator<<(std::ostream& os, Vector2 v);
std::ostream& operator<<(std::ostream& os, Vector3 v);
std::ostream& operator<<(std::ostream& os, Vector2Int v);
std::ostream& operator<<(std::ostream& os, Vector3Int v);

// ---- inline statics ------------------------------------------------------------------

// Below this length a vector has no usable direction.
inline constexpr float kNormalizeEpsilon = 1e-5f;

inline Vector2 Vector2::normalized() const {
    const float m = magnitude();
    // (3, 4) has length 5 and gives (0.6, 0.8). The length test also keeps the zero vector from
    // being divided by zero.
    return m > kNormalizeEpsilon ? *this / m : Vector2{};
}
inline float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
// Clamping t keeps the result between a and b; use LerpUnclamped to go past the ends.
inline Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
// From 0 to 10, t = 1.5 gives 15 and t = -0.5 gives -5. At t = 1, float rounding may leave the
// result slightly off b.
constexpr Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
inline Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    const Vector2 d = target - current;
    const float sq = d.sqrMagnitude();
    // Returning target itself makes arrival exact, so callers can test for it with ==. The sign
    // check is needed because squaring would hide a negative step, which moves away from target
    // instead. The zero test comes first so that the division below never sees a zero length.
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    // From (0, 0) to (3, 4) with step 2: the distance is 5, the direction (0.6, 0.8) and the
    // result (1.2, 1.6).
    return current + d / std::sqrt(sq) * maxDistanceDelta;
}
inline Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    const float sq = v.sqrMagnitude();
    // Vectors within the limit come back untouched, which also covers the zero vector before the
    // division. With limit 5, (6, 8) has squared length 100 against 25 and is cut to (3, 4).
    if (sq <= maxLength * maxLength) return v;
    return v / std::sqrt(sq) * maxLength;
}
// atan2 of |cross| and dot stays accurate for nearly parallel vectors, unlike acos.
inline float Vector2::Angle(Vector2 from, Vector2 to) {
    const float cross = from.x * to.y - from.y * to.x;
    // fabs drops the turning direction, leaving 0 to 180. A zero vector gives atan2(0, 0), which
    // is 0, so no NaN arises.
    return std::atan2(std::fabs(cross), Dot(from, to)) * Mathf::Rad2Deg;
}
inline float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    const float cross = from.x * to.y - from.y * to.x;
    const float a = std::atan2(std::fabs(cross), Dot(from, to)) * Mathf::Rad2Deg;
    // The sign of the cross product tells the turning direction: (1, 0) to (0, 1) has cross 1 and
    // gives 90, the reverse gives -90. Opposite vectors have cross 0 and so give +180.
    return cross < 0.0f ? -a : a;
}
constexpr Vector2 Vector2::Reflect(Vector2 direction, Vector2 normal) {
    // Removes the part along normal twice, which flips it. (1, -1) on normal (0, 1) has dot -1, so
    // (0, -2) is subtracted and (1, 1) results. The normal must have unit length; its sign does
    // not matter.
    return direction - 2.0f * Dot(normal, direction) * normal;
}

inline Vector3 Vector3::normalized() const {
    const float m = magnitude();
    // Shares the threshold with Vector2, so both types agree on which vectors count as having no
    // direction.
    return m > kNormalizeEpsilon ? *this / m : Vector3{};
}
inline float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
inline Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
constexpr Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
inline Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    const Vector3 d = target - current;
    const float sq = d.sqrMagnitude();
    // Same arrival and sign rules as the Vector2 version.
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / std::sqrt(sq) * maxDistanceDelta;
}
inline Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    const float sq = v.sqrMagnitude();
    // Compares squares, so the root is taken only when the vector really has to be shortened.
    if (sq <= maxLength * maxLength) return v;
    return v / std::sqrt(sq) * maxLength;
}
inline float Vector3::Angle(Vector3 from, Vector3 to) {
    // The cross product's length takes the place of the 2D |cross|. It has no sign, so the result
    // is unsigned: right() to forward() gives 90 in either order.
    return std::atan2(Cross(from, to).magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
}
constexpr Vector3 Vector3::Reflect(Vector3 direction, Vector3 normal) {
    // As in 2D, normal must have unit length, or the flipped part is scaled by its squared length.
    return direction - 2.0f * Dot(normal, direction) * normal;
}

// The subtraction and squares are done in int before the root, so the limits of sqrMagnitude apply
// to the difference, not to the positions.
inline float Vector2Int::Distance(Vector2Int a, Vector2Int b) { return (a - b).magnitude(); }
inline float Vector3Int::Distance(Vector3Int a, Vector3Int b) { return (a - b).magnitude(); }

} // namespace kvx

template <>
struct std::hash<kvx::Vector2Int> {
    std::size_t operator()(kvx::Vector2Int v) const noexcept {
        // Packs x into the upper 32 bits and y into the lower. Going through uint32_t first stops
        // a negative y from sign-extending over x: (1, -1) packs to 0x00000001ffffffff.
        std::uint64_t h = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(v.x)) << 32) |
                          static_cast<std::uint32_t>(v.y);
        h ^= h >> 33; // splitmix finaliser: neighbouring cells land far apart
        // Multiplying by an odd constant and xoring with a right shift are both reversible on 64
        // bits, so distinct vectors keep distinct values of h. The product carries low bits
        // upward, and the shift after it brings high bits back down, where bucket selection often
        // looks.
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return static_cast<std::size_t>(h);
    }
};

template <>
struct std::hash<kvx::Vector3Int> {
    std::size_t operator()(kvx::Vector3Int v) const noexcept {
        std::uint64_t h = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(v.x)) << 32) |
                          static_cast<std::uint32_t>(v.y);
        // Three 32-bit components do not fit into 64 bits, so z is folded in and collisions are
        // possible. The multiplication spreads z over the word first; with a plain xor, (0, 1, 0)
        // and (0, 0, 1) would both start from 1.
        h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(v.z)) * 0x9e3779b97f4a7c15ULL;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        // A second multiply and shift round mixes the folded bits further than the single round
        // used for Vector2Int.
        h *= 0xc4ceb9fe1a85ec53ULL;
        h ^= h >> 33;
        return static_cast<std::size_t>(h);
    }
};

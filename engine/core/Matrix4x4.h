#pragma once
// 4x4 float matrix, column-major (m[col * 4 + row]), acting on column vectors.
// Projections use OpenGL clip space: x, y and z all in [-1, 1], camera looking down -z.
#include <iosfwd>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace kvx {

struct Matrix4x4 {
    // The 16 values; m[i] reads the flat column-major array and m(row, col) an element.
    struct Elements {
        float v[16] = {};
        constexpr float& operator[](int i) { return v[i]; }
        constexpr float operator[](int i) const { return v[i]; }
        constexpr float& operator()(int row, int col) { return v[col * 4 + row]; }
        constexpr float operator()(int row, int col) const { return v[col * 4 + row]; }
    };
    // All zeros by default, as gameplay code expects; use identity() for a neutral transform.
    Elements m;

    const float* data() const { return m.v; }

    static constexpr Matrix4x4 identity() {
        Matrix4x4 r;
        r.m(0, 0) = r.m(1, 1) = r.m(2, 2) = r.m(3, 3) = 1.0f;
        return r;
    }
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    static constexpr Matrix4x4 Translate(Vector3 v) {
        Matrix4x4 r = identity();
        r.m(0, 3) = v.x;
        r.m(1, 3) = v.y;
        r.m(2, 3) = v.z;
        return r;
    }
    static Matrix4x4 Rotate(Quaternion q) { return TRS(Vector3::zero(), q, Vector3::one()); }
    static constexpr Matrix4x4 Scale(Vector3 s) {
        Matrix4x4 r;
        r.m(0, 0) = s.x;
        r.m(1, 1) = s.y;
        r.m(2, 2) = s.z;
        r.m(3, 3) = 1.0f;
        return r;
    }
    // fovY in degrees; maps z = -near to -1 and z = -far to +1.
    static Matrix4x4 Perspective(float fovY, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    // Full transform with the divide by w (for projections).
    Vector3 MultiplyPoint(Vector3 p) const;
    // Affine transform: ignores the bottom row.
    constexpr Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3),
                m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3),
                m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3)};
    }
    // Direction: no translation.
    constexpr Vector3 MultiplyVector(Vector3 v) const {
        return {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z, m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
                m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z};
    }

    // All zeros when the matrix is singular.
    Matrix4x4 inverse() const;
    constexpr Matrix4x4 transpose() const {
        Matrix4x4 r;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) r.m(row, col) = m(col, row);
        return r;
    }
    constexpr Vector3 GetPosition() const { return {m(0, 3), m(1, 3), m(2, 3)}; }
    // Rotation of the upper 3x3 with scale removed (exact for TRS matrices).
    Quaternion rotation() const;
    // Column lengths; x is negative when the 3x3 part mirrors.
    Vector3 lossyScale() const;
};

constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            r.m(row, col) = a.m(row, 0) * b.m(0, col) + a.m(row, 1) * b.m(1, col) + a.m(row, 2) * b.m(2, col) +
                            a.m(row, 3) * b.m(3, col);
    return r;
}

constexpr bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i]) return false;
    return true;
}
constexpr bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, const Matrix4x4& mat);

} // namespace kvx

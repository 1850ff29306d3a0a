/*
 * Builds, inverts and takes apart 4x4 transforms that act on column vectors. The builders start
 * from an all-zero or identity matrix and write only the elements that differ, so the starting
 * value matters as much as the assignments. In the other direction, rotation() depends on
 * lossyScale(), because both must agree on which axis carries a mirror. Nothing is cached; results
 * are worked out afresh from the 16 values.
 */
#include "engine/core/Matrix4x4.h"

#include <cmath>
#include <ostream>

namespace kvx {

// Normalises the rotation first, since the 1 - 2(...) terms give a pure rotation only for a unit
// quaternion. Each column is then a rotated axis times its scale, so scale acts before rotation
// and translation last. A 90 degree turn about y has wy = 0.5 and yy = 0.5, so column 2 becomes
// (1, 0, 0) * scale.z.
Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    const Quaternion q = rotation.normalized();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    r.m(0, 0) = (1.0f - 2.0f * (yy + zz)) * scale.x;
    r.m(1, 0) = 2.0f * (xy + wz) * scale.x;
    r.m(2, 0) = 2.0f * (xz - wy) * scale.x;
    r.m(0, 1) = 2.0f * (xy - wz) * scale.y;
    r.m(1, 1) = (1.0f - 2.0f * (xx + zz)) * scale.y;
    r.m(2, 1) = 2.0f * (yz + wx) * scale.y;
    r.m(0, 2) = 2.0f * (xz + wy) * scale.z;
    r.m(1, 2) = 2.0f * (yz - wx) * scale.z;
    r.m(2, 2) = (1.0f - 2.0f * (xx + yy)) * scale.z;
    r.m(0, 3) = position.x;
    r.m(1, 3) = position.y;
    r.m(2, 3) = position.z;
    r.m(3, 3) = 1.0f;
    return r;
}

// Starts from zeros, not identity, because m(3, 3) must stay 0: with m(3, 2) = -1, w becomes -z
// and the later divide shrinks distant points. For near 1 and far 3, m(2, 2) = -2 and m(2, 3) =
// -3, so z = -3 gives 3 / 3 = 1.
Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(fovY * Mathf::Deg2Rad * 0.5f);
    const float depth = zNear - zFar;
    Matrix4x4 r;
    r.m(0, 0) = f / aspect;
    r.m(1, 1) = f;
    r.m(2, 2) = (zFar + zNear) / depth;
    r.m(2, 3) = 2.0f * zFar * zNear / depth;
    r.m(3, 2) = -1.0f;
    return r;
}

// Scales and shifts each range onto [-1, 1] and keeps w at 1. With left 0 and right 800, x is
// scaled by 0.0025 and moved by -1, so 800 lands on 1. The z scale is negative because the camera
// looks down -z.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r = identity();
    r.m(0, 0) = 2.0f / (right - left);
    r.m(1, 1) = 2.0f / (top - bottom);
    r.m(2, 2) = -2.0f / (zFar - zNear);
    r.m(0, 3) = -(right + left) / (right - left);
    r.m(1, 3) = -(top + bottom) / (top - bottom);
    r.m(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

// For an affine matrix the bottom row gives w = 1 and the result equals MultiplyPoint3x4.
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const Vector3 v = MultiplyPoint3x4(p);
    const float w = m(3, 0) * p.x + m(3, 1) * p.y + m(3, 2) * p.z + m(3, 3);
    return v / w;
}

Matrix4x4 Matrix4x4::inverse() const {
    // Cofactors from 2x2 sub-determinants of the top and bottom row pairs, in double so
    // world-to-local round trips stay tight.
    auto a = [this](int r, int c) { return static_cast<double>(m(r, c)); };
    // s0 to s5 come from rows 0 and 1, c0 to c5 from rows 2 and 3, over the column pairs 01, 02,
    // 03, 12, 13, 23. The determinant multiplies each pair by its complement, such as s0 (01) by
    // c5 (23).
    const double s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    const double s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    const double s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
    const double s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    const double s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
    const double s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
    const double c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
    const double c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
    const double c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    const double c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
    const double c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    const double c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // The zero test is exact, with no tolerance: a uniform scale of 0.01 has a determinant near
    // 1e-6 and must still invert. The finite test also catches NaN.
    if (det == 0.0 || !std::isfinite(det)) return Matrix4x4{};
    const double k = 1.0 / det;
    double inv[4][4];
    // Transposed cofactors, built from the same twelve sub-determinants; dividing by det happens
    // in the final loop.
    inv[0][0] = a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3;
    inv[0][1] = -a(0, 1) * c5 + a(0, 2) * c4 - a(0, 3) * c3;
    inv[0][2] = a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3;
    inv[0][3] = -a(2, 1) * s5 + a(2, 2) * s4 - a(2, 3) * s3;
    inv[1][0] = -a(1, 0) * c5 + a(1, 2) * c2 - a(1, 3) * c1;
    inv[1][1] = a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1;
    inv[1][2] = -a(3, 0) * s5 + a(3, 2) * s2 - a(3, 3) * s1;
    inv[1][3] = a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1;
    inv[2][0] = a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0;
    inv[2][1] = -a(0, 0) * c4 + a(0, 1) * c2 - a(0, 3) * c0;
    inv[2][2] = a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0;
    inv[2][3] = -a(2, 0) * s4 + a(2, 1) * s2 - a(2, 3) * s0;
    inv[3][0] = -a(1, 0) * c3 + a(1, 1) * c1 - a(1, 2) * c0;
    inv[3][1] = a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0;
    inv[3][2] = -a(3, 0) * s3 + a(3, 1) * s1 - a(3, 2) * s0;
    inv[3][3] = a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0;
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r.m(row, col) = static_cast<float>(inv[row][col] * k);
    return r;
}

Vector3 Matrix4x4::lossyScale() const {
    const Vector3 c0{m(0, 0), m(1, 0), m(2, 0)};
    const Vector3 c1{m(0, 1), m(1, 1), m(2, 1)};
    const Vector3 c2{m(0, 2), m(1, 2), m(2, 2)};
    // A negative determinant means an odd number of flipped axes. The columns can't tell which, so
    // the sign goes on x: Scale(1, -1, 1) reports (-1, 1, 1).
    const float det = Vector3::Dot(Vector3::Cross(c0, c1), c2);
    return {det < 0.0f ? -c0.magnitude() : c0.magnitude(), c1.magnitude(), c2.magnitude()};
}

Quaternion Matrix4x4::rotation() const {
    const Vector3 s = lossyScale();
    // Dividing by the signed x length turns a mirrored column round, which leaves a proper
    // rotation. For Scale(1, -1, 1) that is half a turn about z.
    auto column = [this](int c, float len) {
        const Vector3 v{m(0, c), m(1, c), m(2, c)};
        return len != 0.0f ? v / len : Vector3{};
    };
    Vector3 r = column(0, s.x), u = column(1, s.y), f = column(2, s.z);
    // A zero scale loses one axis; rebuild it from the other two.
    if (r == Vector3::zero()) r = Vector3::Cross(u, f);
    if (u == Vector3::zero()) u = Vector3::Cross(f, r);
    if (f == Vector3::zero()) f = Vector3::Cross(r, u);
    // With two or more axes lost, the cross products above stay zero and no rotation can be
    // recovered.
    if (r == Vector3::zero() || u == Vector3::zero() || f == Vector3::zero()) return Quaternion::identity();
    return detail::QuaternionFromBasis(r, u, f);
}

// Prints row by row, although storage runs by column.
std::ostream& operator<<(std::ostream& os, const Matrix4x4& mat) {
    os << '[';
    for (int row = 0; row < 4; ++row) {
        os << (row ? "; " : "");
        for (int col = 0; col < 4; ++col) os << (col ? " " : "") << mat.m(row, col);
    }
    return os << ']';
}

} // namespace kvx

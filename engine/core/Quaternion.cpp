/*
 * Converts between quaternions, Euler angles, angle and axis, and direction vectors, and
 * interpolates between rotations. Slerp and RotateTowards differ only in how they choose t before
 * sharing one spherical blend, while LookRotation ends in the same basis conversion that matrices
 * use. Degenerate input, such as a zero axis or direction, is caught before any division and
 * mostly gives identity. Trigonometry on angles given in degrees runs in double and is narrowed to
 * float at the end.
 */
#include "engine/core/Quaternion.h"

#include <ostream>

namespace kvx {

namespace {

// Double precision, because Mathf::PI is a float and would lose the digits the conversions below
// rely on.
constexpr double kPi = 3.14159265358979323846;

// Leaves t unclamped, so callers must limit it, and expects unit quaternions, since the dot
// product is used as a cosine.
Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float cosTheta = Quaternion::Dot(a, b);
    if (cosTheta < 0.0f) { // q and -q are the same rotation: take the shorter arc
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    float wa, wb;
    // The limit is about 1.8 degrees between the quaternions, or 3.6 degrees of rotation. Plain
    // linear weights are close enough there, and the final normalisation restores unit length.
    if (cosTheta > 0.9995f) { // nearly equal: sin(theta) is too small to divide by
        wa = 1.0f - t;
        wb = t;
    } else {
        const float theta = std::acos(cosTheta);
        const float s = std::sin(theta);
        // For rotations 90 degrees apart theta is 45 degrees, so t = 0.5 gives both weights
        // sin(22.5) / sin(45), about 0.541.
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quaternion{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w}.normalized();
}

} // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
    // Half angles in double so large inputs (e.g. 720 + a) keep their precision.
    const double hx = static_cast<double>(x) * kPi / 360.0;
    const double hy = static_cast<double>(y) * kPi / 360.0;
    const double hz = static_cast<double>(z) * kPi / 360.0;
    const double sx = std::sin(hx), cx = std::cos(hx);
    const double sy = std::sin(hy), cy = std::cos(hy);
    const double sz = std::sin(hz), cz = std::cos(hz);
    // qy * qx * qz expanded.
    return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
            static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

// Reads the angles back from matrix entries. Many triples describe one rotation, so the input
// triple may not return: Euler(120, 0, 0) comes back as (60, 180, 180).
Vector3 Quaternion::eulerAngles() const {
    const double qx = x, qy = y, qz = z, qw = w;
    const double n = qx * qx + qy * qy + qz * qz + qw * qw;
    if (n == 0.0) return {};
    // Dividing by the squared norm makes the entries right for quaternions that are not unit
    // length.
    const double s = 2.0 / n;
    // Rotation matrix entries; R = Ry * Rx * Rz.
    const double m00 = 1.0 - s * (qy * qy + qz * qz);
    const double m02 = s * (qx * qz + qw * qy);
    const double m10 = s * (qx * qy + qw * qz);
    const double m11 = 1.0 - s * (qx * qx + qz * qz);
    const double m12 = s * (qy * qz - qw * qx);
    const double m20 = s * (qx * qz - qw * qy);
    const double m22 = 1.0 - s * (qx * qx + qy * qy);

    // m10 and m11 are cos(x) times sin(z) and cos(z), so this root is |cos(x)|. Being
    // non-negative, it holds ex within -90 to 90 degrees.
    const double cosX = std::sqrt(m10 * m10 + m11 * m11);
    double ex, ey, ez;
    if (cosX > 1e-4) {
        ex = std::atan2(-m12, cosX); // better conditioned than asin near +-90
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: y and z turn about the same axis; put it all in y.
        ex = m12 < 0.0 ? kPi / 2 : -kPi / 2;
        // With z taken as 0, m20 is -sin(y) and m00 is cos(y), which still determine y when cos(x)
        // vanishes.
        ey = std::atan2(-m20, m00);
        ez = 0.0;
    }
    const double toDeg = 180.0 / kPi;
    return {Mathf::NormalizeAngle(static_cast<float>(ex * toDeg)), Mathf::NormalizeAngle(static_cast<float>(ey * toDeg)),
            Mathf::NormalizeAngle(static_cast<float>(ez * toDeg))};
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
    const Vector3 a = axis.normalized();
    if (a == Vector3::zero()) return identity();
    const double half = static_cast<double>(angle) * kPi / 360.0;
    const float s = static_cast<float>(std::sin(half));
    return {a.x * s, a.y * s, a.z * s, static_cast<float>(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    const Quaternion q = normalized();
    const float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    // The sign of w is kept, so turns beyond 180 degrees survive: 270 about up has w = -0.707 and
    // reports 270, not 90.
    angle = 2.0f * std::atan2(s, q.w) * Mathf::Rad2Deg;
    axis = s < 1e-6f ? Vector3::right() : Vector3{q.x / s, q.y / s, q.z / s};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // atan2 of the relative rotation stays accurate for tiny angles, where acos(dot) does not.
    const Quaternion r = Inverse(a) * b;
    const float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // Taking |w| treats q and -q as one rotation, so the result stays within 0 to 180 degrees; a
    // relative turn of 270 counts as 90.
    return 2.0f * std::atan2(s, std::fabs(r.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    // Flipping b's weight when the dot product is negative has the same effect as negating b, and
    // keeps the blend on the shorter arc.
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float wa = 1.0f - t, wb = t * sign;
    return Quaternion{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w}.normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Guards the division below. Otherwise t is the allowed share of the angle: 30 of 90 degrees
    // gives 1/3, and Min stops a large step from passing the target.
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 f = from.normalized(), t = to.normalized();
    if (f == Vector3::zero() || t == Vector3::zero()) return identity();
    const float d = Vector3::Dot(f, t);
    // Near opposite directions both the cross product and 1 + d shrink towards zero, so the
    // general formula below has no usable axis.
    if (d < -0.999999f) {
        // Opposite directions: half a turn about any axis perpendicular to from.
        Vector3 axis = Vector3::Cross(Vector3::right(), f);
        // right() is parallel to f here, so up() serves instead.
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), f);
        axis.Normalize();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const Vector3 c = Vector3::Cross(f, t);
    // The cross product has length sin(angle) and w is 1 + cos(angle); normalising turns these
    // into the sine and cosine of half the angle without trigonometry.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero()) return identity();
    // The order up x forward gives right in this left-handed world: y x z = x. The up axis is then
    // rebuilt as f x r, because the given up need not be perpendicular to forward.
    Vector3 r = Vector3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward(), f); // up is along forward
    r.Normalize();
    return detail::QuaternionFromBasis(r, Vector3::Cross(f, r), f);
}

namespace detail {

Quaternion QuaternionFromBasis(Vector3 r, Vector3 u, Vector3 f) {
    // Columns r, u, f; m(row, col). Branch on the largest diagonal term for stability.
    const float m00 = r.x, m10 = r.y, m20 = r.z;
    const float m01 = u.x, m11 = u.y, m21 = u.z;
    const float m02 = f.x, m12 = f.y, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        // In each branch s is four times the component being solved, and the others come from
        // off-diagonal sums or differences divided by s. Identity has trace 3, so s = 4 and w = 1.
        // A half turn about z has trace -1 and takes the last branch, giving z = 1.
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

} // namespace detail

std::ostream& operator<<(std::ostream& os, Quaternion q) {
    return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

} // namespace kvx

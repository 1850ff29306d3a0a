/*
 * Checks how matrices are laid out, combined, inverted, taken apart and used for projection.
 * Vectors stand on the right of a matrix, so the rightmost factor of a product acts first. The
 * projection tests look along -z and expect clip depth from -1 at the near plane to 1 at the far
 * plane.
 */
#include "engine/core/Matrix4x4.h"

#include <gtest/gtest.h>

using kvx::Matrix4x4;
using kvx::Quaternion;
using kvx::Vector3;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float eps = 1e-4f) {
    EXPECT_TRUE(Approximately(actual, expected, eps)) << actual << " vs " << expected;
}

// Compares all 16 elements, so a failure names the index at fault as well as printing the matrix.
void ExpectNear(const Matrix4x4& actual, const Matrix4x4& expected, float eps = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], eps) << "element " << i << "\n" << actual;
}

} // namespace

TEST(Matrix4x4, ColumnMajorLayout) {
    const Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
    // Translation sits in column 3. In a column-major array, row 0 of that column is element 3 * 4
    // + 0 = 12, the same one that m(0, 3) reads.
    EXPECT_EQ(t.m[12], 1);
    EXPECT_EQ(t.m[13], 2);
    EXPECT_EQ(t.m[14], 3);
    EXPECT_EQ(t.m(0, 3), 1);
    EXPECT_EQ(t.transpose().m(3, 0), 1);
    EXPECT_EQ(t.GetPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(Matrix4x4{}.m(3, 3), 0); // default is all zeros
}

TEST(Matrix4x4, TRSComposesScaleThenRotateThenTranslate) {
    const Vector3 pos{3, -2, 5}, scale{2, 0.5f, 3};
    const Quaternion rot = Quaternion::Euler(20, 130, -40);
    const Matrix4x4 trs = Matrix4x4::TRS(pos, rot, scale);
    // Swapping these factors would scale or turn the position as well.
    ExpectNear(trs, Matrix4x4::Translate(pos) * Matrix4x4::Rotate(rot) * Matrix4x4::Scale(scale));
    const Vector3 p{1, 2, 3};
    ExpectNear(trs.MultiplyPoint3x4(p), pos + rot * Vector3::Scale(scale, p));
    // The bottom row of a TRS matrix leaves w at 1, so the version that divides by w must agree
    // with the one that does not.
    ExpectNear(trs.MultiplyPoint(p), trs.MultiplyPoint3x4(p));
    // Directions ignore the translation, so pos is absent here.
    ExpectNear(trs.MultiplyVector(p), rot * Vector3::Scale(scale, p));
}

TEST(Matrix4x4, InverseOfTRSUndoesIt) {
    // Uneven scale makes the transpose of the rotation part useless as an inverse, so a shortcut
    // for pure rotations would fail here.
    const Matrix4x4 trs = Matrix4x4::TRS({10, -4, 2}, Quaternion::Euler(33, -71, 190), {2, 3, 0.25f});
    const Matrix4x4 inv = trs.inverse();
    ExpectNear(trs * inv, Matrix4x4::identity());
    ExpectNear(inv * trs, Matrix4x4::identity());
    const Vector3 p{7, 8, -9};
    ExpectNear(inv.MultiplyPoint3x4(trs.MultiplyPoint3x4(p)), p);
    // Singular matrices give zeros rather than infinities.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4{});
}

TEST(Matrix4x4, DecomposesTRS) {
    struct Case { Vector3 pos; Vector3 euler; Vector3 scale; };
    // A mirrored matrix can be split in several ways, since a flip on another axis with a
    // different rotation gives the same matrix. The expected split puts the minus sign on x.
    const Case cases[] = {
        {{1, 2, 3}, {10, 20, 30}, {1, 1, 1}},
        {{-5, 0, 9}, {0, 0, 135}, {2, 3, 4}},
        {{0, 0, 0}, {-60, 200, 15}, {-1, 1, 1}}, // mirrored sprite
        {{4, 4, 4}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        const Quaternion rot = Quaternion::Euler(c.euler);
        const Matrix4x4 trs = Matrix4x4::TRS(c.pos, rot, c.scale);
        EXPECT_EQ(trs.GetPosition(), c.pos);
        ExpectNear(trs.lossyScale(), c.scale);
        // Compared by angle, because a quaternion and its negation are the same rotation.
        EXPECT_LT(Quaternion::Angle(trs.rotation(), rot), 1e-2f) << c.euler;
    }
}

TEST(Matrix4x4, PerspectiveMapsTheFrustumToClipSpace) {
    // The round numbers keep the sums easy: at depth 10 the right edge lies at x = 2 * 10 = 20 and
    // the top at y = 10.
    const float fovY = 90, aspect = 2, zNear = 1, zFar = 101;
    const Matrix4x4 p = Matrix4x4::Perspective(fovY, aspect, zNear, zFar);
    struct Case { Vector3 view, clip; };
    // tan(45 deg) = 1: the frustum edge at depth d is at y = d and x = aspect * d.
    const Case cases[] = {
        {{0, 0, -zNear}, {0, 0, -1}},
        {{0, 0, -zFar}, {0, 0, 1}},
        {{0, 10, -10}, {0, 1, std::nanf("")}},
        {{-20, 0, -10}, {-1, 0, std::nanf("")}},
        {{1, 0.5f, -1}, {0.5f, 0.5f, -1}},
    };
    for (const Case& c : cases) {
        // This needs the call that divides by w. Without the divide, points at depth 10 would not
        // land on the edges at 1.
        const Vector3 clip = p.MultiplyPoint(c.view);
        EXPECT_NEAR(clip.x, c.clip.x, 1e-5f) << c.view;
        EXPECT_NEAR(clip.y, c.clip.y, 1e-5f) << c.view;
        if (std::isnan(c.clip.z)) { // depth not checked: only that it is inside the frustum
            EXPECT_TRUE(clip.z > -1 && clip.z < 1) << c.view;
        } else {
            EXPECT_NEAR(clip.z, c.clip.z, 1e-4f) << c.view;
        }
    }
}

TEST(Matrix4x4, OrthoMapsTheBoxToClipSpace) {
    const Matrix4x4 o = Matrix4x4::Ortho(-8, 8, -4.5f, 4.5f, 0.3f, 1000);
    ExpectNear(o.MultiplyPoint({-8, -4.5f, -0.3f}), {-1, -1, -1});
    ExpectNear(o.MultiplyPoint({8, 4.5f, -1000}), {1, 1, 1});
    // The middle of the depth range, (0.3 + 1000) / 2 = 500.15, maps to 0, as orthographic depth
    // is linear.
    ExpectNear(o.MultiplyPoint({0, 0, -500.15f}), {0, 0, 0});
    // x = 160 is half of 320 and gives 0, while y = 45 is a quarter of 180 and gives -1 + 2 * 0.25
    // = -0.5.
    ExpectNear(Matrix4x4::Ortho(0, 320, 0, 180, -1, 1).MultiplyPoint({160, 45, 0}), {0, -0.5f, 0});
    // Inverse takes clip space back to the world (screen-to-world picking).
    ExpectNear(o.inverse().MultiplyPoint({0.5f, -0.5f, 0}), {4, -2.25f, -500.15f}, 1e-2f);
}

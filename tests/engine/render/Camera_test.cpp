/*
 * Places cameras at known positions with a 1920 by 1080 target and compares their projections with
 * values worked out by hand. Points are taken from world to screen or viewport and back, in
 * perspective and orthographic mode, and rays must agree with them. The z of a screen or viewport
 * point is its depth in front of the camera, so a camera at z = -10 reaches the plane z = 0 with a
 * depth of 10.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace kvx {
namespace {

class CameraTest : public ::testing::Test {
protected:
    Engine engine;
    // The fixed target size keeps the results independent of a real window: the centre is at pixel
    // (960, 540).
    Camera* MakeCamera(Vector3 position, bool ortho, Quaternion rotation = Quaternion::identity()) {
        GameObject* o = GameObject::Create("Camera");
        o->transform().SetPosition(position);
        o->transform().SetRotation(rotation);
        auto* cam = o->AddComponent<Camera>();
        cam->SetOrthographic(ortho);
        cam->SetTargetSize(1920, 1080);
        return cam;
    }
};

struct RoundTripCase {
    bool ortho;
    Vector3 position;
    float shakeDegrees; // rotation about x
};

class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(CameraRoundTrip, ScreenToWorldToScreen) {
    const RoundTripCase c = GetParam();
    Camera* cam = MakeCamera(c.position, c.ortho, Quaternion::Euler(c.shakeDegrees, 0, 0));
    // Two opposite corners, a point near a third, the centre and a fractional position, so that
    // errors in offset and in scale both show up.
    for (Vector2 s : {Vector2{0, 0}, Vector2{1920, 1080}, Vector2{5, 1075}, Vector2{960, 540}, Vector2{123.5f, 777}}) {
        const Vector3 world = cam->ScreenToWorldPoint({s.x, s.y, 10});
        const Vector3 back = cam->WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, s.x, 1e-2f) << s;
        EXPECT_NEAR(back.y, s.y, 1e-2f) << s;
        EXPECT_NEAR(back.z, 10, 1e-3f);
        // The ray through the point passes through the same world point.
        const Ray ray = cam->ScreenPointToRay({s.x, s.y, 0});
        const Vector3 toWorld = world - ray.origin;
        // The cross product is zero for parallel vectors, but for opposite ones as well, so the
        // dot product below checks that the point lies ahead.
        EXPECT_NEAR(Vector3::Cross(ray.direction, toWorld.normalized()).magnitude(), 0, 1e-4f) << s;
        EXPECT_GT(Vector3::Dot(ray.direction, toWorld), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cameras, CameraRoundTrip,
                         ::testing::Values(RoundTripCase{false, {0, 0, -10}, 0}, RoundTripCase{false, {37, 12, -9.5f}, 0},
                                           RoundTripCase{false, {3, -4, -20}, 1.2f},
                                           RoundTripCase{true, {0, 0, -10}, 0}, RoundTripCase{true, {-8, 5, -1}, -1}));

TEST_F(CameraTest, OriginIsBottomLeftWithYUp) {
    Camera* cam = MakeCamera({5, 5, -10}, false);
    // The camera's own x, y is the centre; lower world points are lower on screen.
    const Vector3 centre = cam->WorldToScreenPoint({5, 5, 0});
    EXPECT_NEAR(centre.x, 960, 1e-3f);
    EXPECT_NEAR(centre.y, 540, 1e-3f);
    const Vector3 below = cam->WorldToScreenPoint({5, 4, 0});
    const Vector3 left = cam->WorldToScreenPoint({4, 5, 0});
    EXPECT_LT(below.y, 540);
    EXPECT_LT(left.x, 960);
    const Vector3 lowerLeft = cam->ScreenToWorldPoint({0, 0, 10});
    EXPECT_LT(lowerLeft.x, 5);
    EXPECT_LT(lowerLeft.y, 5);
}

TEST_F(CameraTest, PerspectiveViewHeightFollowsFieldOfViewAndDistance) {
    Camera* cam = MakeCamera({0, 0, -10}, false);
    const Vector3 bottom = cam->ViewportToWorldPoint({0.5f, 0, 10});
    const Vector3 top = cam->ViewportToWorldPoint({0.5f, 1, 10});
    // The default field of view is 60 degrees. Half of it above and half below the axis give 2 *
    // 10 * tan(30), about 11.55 units.
    EXPECT_NEAR(top.y - bottom.y, 2 * 10 * std::tan(30 * Mathf::Deg2Rad), 1e-4f);
    EXPECT_NEAR(top.z, 0, 1e-5f);
    // Nearer the plane the view narrows: z is the zoom.
    cam->transform().SetPosition({0, 0, -5});
    // At half the distance the upper half of the view is 5 * tan(30), about 2.89 units instead of
    // 5.77.
    EXPECT_NEAR(cam->ViewportToWorldPoint({0.5f, 1, 5}).y, 5 * std::tan(30 * Mathf::Deg2Rad), 1e-4f);
    // A point farther away projects nearer the centre (depth scales).
    EXPECT_LT(cam->WorldToViewportPoint({1, 0, 10}).x - 0.5f, cam->WorldToViewportPoint({1, 0, 0}).x - 0.5f);
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeight) {
    Camera* cam = MakeCamera({2, 3, -10}, true);
    cam->SetOrthographicSize(4);
    EXPECT_NEAR(cam->ViewportToWorldPoint({0.5f, 1, 10}).y, 3 + 4, 1e-4f);
    // The half width is the half height times the aspect ratio: 4 * 1920 / 1080 is about 7.11, so
    // the right edge is at about 9.11.
    EXPECT_NEAR(cam->ViewportToWorldPoint({1, 0.5f, 10}).x, 2 + 4 * 1920.0f / 1080.0f, 1e-4f);
    // Depth does not scale.
    EXPECT_NEAR(cam->WorldToViewportPoint({3, 3, 50}).x, cam->WorldToViewportPoint({3, 3, 0}).x, 1e-6f);
}

TEST_F(CameraTest, FieldOfViewConversions) {
    const float h = Camera::VerticalToHorizontalFieldOfView(60, 16.0f / 9.0f);
    // Angles do not scale with the aspect ratio, but their half tangents do: tan(30) * 16 / 9 is
    // about 1.026, the tangent of 45.75 degrees, and twice that is 91.49.
    EXPECT_NEAR(h, 91.4928f, 1e-3f);
    EXPECT_NEAR(Camera::HorizontalToVerticalFieldOfView(h, 16.0f / 9.0f), 60, 1e-4f);
    EXPECT_NEAR(Camera::VerticalToHorizontalFieldOfView(60, 1), 60, 1e-4f);
}

TEST_F(CameraTest, ShakeTiltsTheViewVertically) {
    Camera* cam = MakeCamera({0, 0, -10}, false);
    const float level = cam->WorldToScreenPoint({0, 0, 0}).y;
    cam->transform().SetRotation(Quaternion::Euler(1, 0, 0));
    const Vector3 tilted = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(tilted.x, 960, 1e-2f);
    // One degree moves the centre by about 540 / tan(30) * tan(1), or 16 pixels, well above the
    // limit. The absolute value leaves the direction open.
    EXPECT_GT(std::fabs(tilted.y - level), 5);
}

TEST_F(CameraTest, MainIsTheFirstLiveTaggedCamera) {
    Camera* untagged = MakeCamera({}, false);
    // A camera without the tag is not used as a fallback.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* tagged = MakeCamera({}, false);
    tagged->gameObject().SetTag("MainCamera");
    Camera* second = MakeCamera({}, false);
    second->gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    // Deactivating the object is enough to pass the role on; the first camera keeps its tag and is
    // not destroyed.
    tagged->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), second);
    (void)untagged;
}

} // namespace
} // namespace kvx

/*
 * Converts points between world, camera, viewport and screen space, and keeps a list of living
 * cameras from which the main one and the drawing order are chosen. World points go through the
 * inverse of the camera's pose, then the projection, then the pixel rectangle; the reverse path
 * undoes these steps. The z value carries the depth along the camera's forward axis at every
 * stage, so a round trip needs it intact. Sizes come from an explicit target, else the open render
 * system, else fixed fallbacks.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

namespace kvx {

namespace {
std::uint64_t g_cameraCreation = 0;
constexpr int kFallbackWidth = 1280;
constexpr int kFallbackHeight = 720;

// A render system that exists but is not open counts as absent, so its size is not used.
const RenderSystem* CurrentRenderSystem() {
    const RenderSystem* rs = RenderSystem::Current();
    return rs && rs->isOpen() ? rs : nullptr;
}
} // namespace

// The list holds plain pointers and owns nothing: constructors add the camera and the destructor
// removes it. Being local to the function, it exists before the first camera uses it.
std::vector<Camera*>& Camera::Registry() {
    static std::vector<Camera*> all;
    return all;
}

Camera::Camera() : creationOrder_(++g_cameraCreation) { Registry().push_back(this); }

// A copy registers itself and takes a new creation number, so it ranks behind its original in
// main(). New fields must be added to this list by hand.
Camera::Camera(const Camera& o)
    : Component(o), orthographic_(o.orthographic_), orthographicSize_(o.orthographicSize_),
      fieldOfView_(o.fieldOfView_), near_(o.near_), far_(o.far_), background_(o.background_),
      clearFlags_(o.clearFlags_), depth_(o.depth_), cullingMask_(o.cullingMask_), rect_(o.rect_),
      targetWidth_(o.targetWidth_), targetHeight_(o.targetHeight_), creationOrder_(++g_cameraCreation) {
    Registry().push_back(this);
}

Camera::~Camera() { std::erase(Registry(), this); }

// The limits keep the tangent of the half angle above zero and finite; the projections divide by
// it.
void Camera::SetFieldOfView(float degrees) { fieldOfView_ = std::clamp(degrees, 0.01f, 179.0f); }

void Camera::SetTargetSize(int width, int height) {
    // Zero, or a negative value turned into zero, means the dimension follows the render system.
    targetWidth_ = std::max(0, width);
    targetHeight_ = std::max(0, height);
}

int Camera::targetWidth() const {
    if (targetWidth_ > 0) return targetWidth_;
    if (const RenderSystem* rs = CurrentRenderSystem()) return rs->width();
    return kFallbackWidth;
}

int Camera::targetHeight() const {
    if (targetHeight_ > 0) return targetHeight_;
    if (const RenderSystem* rs = CurrentRenderSystem()) return rs->height();
    return kFallbackHeight;
}

Rect Camera::pixelRect() const {
    // The camera's rectangle is in fractions of the target: x 0.5 and width 0.5 on a 1280-wide
    // target give 640 and 640.
    const float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
    return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

int Camera::pixelWidth() const { return std::max(1, static_cast<int>(std::lround(pixelRect().width))); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(std::lround(pixelRect().height))); }

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // The object's scale is replaced by one, so scaling a camera does not distort its view.
    // ViewportToWorldPoint ignores scale too, which keeps the two directions matched.
    return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one()).inverse();
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 c = worldToCameraMatrix().MultiplyPoint3x4(world);
    float x, y;
    if (orthographic_) {
        // The orthographic size is half the visible height: with size 5, a point 5 units up lands
        // at viewport y 1.
        x = c.x / (orthographicSize_ * aspect());
        y = c.y / orthographicSize_;
    } else {
        const float t = std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
        // A point in the camera's plane has no projection; report it far off to the side.
        const float z = std::fabs(c.z) < 1e-7f ? (c.z < 0 ? -1e-7f : 1e-7f) : c.z;
        x = c.x / (z * t * aspect());
        // With a 90 degree field t is 1, so height 2 at depth 4 gives 0.5, which is viewport y
        // 0.75. Points behind the camera also get coordinates, mirrored; callers must check that z
        // is positive.
        y = c.y / (z * t);
    }
    return {0.5f + 0.5f * x, 0.5f + 0.5f * y, c.z};
}

Vector3 Camera::ViewportToCamera(Vector3 v) const {
    const float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
    if (orthographic_) return {nx * orthographicSize_ * aspect(), ny * orthographicSize_, v.z};
    const float t = std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
    // Undoes the projection: viewport y 0.75 at depth 4 with t = 1 gives 0.5 * 4 = 2. At depth 0
    // every perspective point falls on the camera itself.
    return {nx * t * aspect() * v.z, ny * t * v.z, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    const Transform& t = transform();
    return t.position() + t.rotation() * ViewportToCamera(v);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    const Rect r = pixelRect();
    // The lower limit on the size avoids dividing by zero when the rectangle is empty.
    return {(s.x - r.x) / std::max(r.width, 1e-6f), (s.y - r.y) / std::max(r.height, 1e-6f), s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    const Transform& t = transform();
    const Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, near_});
    // Orthographic rays are parallel; only their origin depends on the viewport point.
    if (orthographic_) return Ray(origin, t.forward());
    // A second point one unit deeper gives the direction, and still does when the near distance is
    // 0.
    const Vector3 far = ViewportToWorldPoint({viewport.x, viewport.y, near_ + 1.0f});
    return Ray(origin, far - origin);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

float Camera::VerticalToHorizontalFieldOfView(float verticalDegrees, float aspect) {
    // The aspect scales the tangent of the half angle, not the angle: 90 degrees at aspect 2 gives
    // about 126.9, not 180.
    return 2.0f * std::atan(std::tan(verticalDegrees * Mathf::Deg2Rad * 0.5f) * aspect) * Mathf::Rad2Deg;
}

float Camera::HorizontalToVerticalFieldOfView(float horizontalDegrees, float aspect) {
    return 2.0f * std::atan(std::tan(horizontalDegrees * Mathf::Deg2Rad * 0.5f) / aspect) * Mathf::Rad2Deg;
}

// Picks the oldest active camera with the tag, or null when there is none.
Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : Registry())
        if (c->isActiveAndEnabled() && c->CompareTag("MainCamera") &&
            (!best || c->creationOrder_ < best->creationOrder_))
            best = c;
    return best;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (c->isActiveAndEnabled()) out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        // Lower depth comes first. std::sort does not keep the order of equal elements, so the
        // creation number settles ties.
        if (a->depth_ != b->depth_) return a->depth_ < b->depth_;
        return a->creationOrder_ < b->creationOrder_;
    });
    return out;
}

} // namespace kvx

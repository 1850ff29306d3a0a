#pragma once
// A camera looking along its transform's forward (+z unrotated), with y up.
//
// Perspective: a vertical field of view; how much of a plane it shows depends on the
// distance, so a camera at z = -10 over the plane z = 0 zooms by moving in z, and everything
// in the world faces the camera, so depth scales it. Orthographic: orthographicSize is half
// the view's height in world units.
//
// Coordinates: viewport (0, 0) is the lower left and (1, 1) the upper right of the camera's
// rectangle; screen points are pixels of the render target with the origin at the lower
// left, y up. The z of a viewport or screen point is the distance along the camera's forward.
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"

namespace kvx {

enum class CameraClearFlags { SolidColor, Nothing };

class Camera final : public Component {
    KVX_COMPONENT(Camera)
public:
    Camera();
    Camera(const Camera& other);
    ~Camera() override;

    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool o) { orthographic_ = o; }
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float s) { orthographicSize_ = s; }
    // Vertical, in degrees; kept within (0, 180).
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees);
    float nearClipPlane() const { return near_; }
    void SetNearClipPlane(float d) { near_ = d; }
    float farClipPlane() const { return far_; }
    void SetFarClipPlane(float d) { far_ = d; }
    Color backgroundColor() const { return background_; }
    void SetBackgroundColor(Color c) { background_ = c; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags f) { clearFlags_ = f; }
    // Cameras draw in increasing depth.
    float depth() const { return depth_; }
    void SetDepth(float d) { depth_ = d; }
    // Object layers drawn (bit n for layer n).
    std::uint32_t cullingMask() const { return cullingMask_; }
    void SetCullingMask(std::uint32_t m) { cullingMask_ = m; }
    // Part of the render target, as fractions of it.
    Rect rect() const { return rect_; }
    void SetRect(Rect r) { rect_ = r; }

    // The render target's size: the render system's output, or the size given here (for
    // code that runs without one), or 1280x720.
    void SetTargetSize(int width, int height);
    int targetWidth() const;
    int targetHeight() const;
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the point.
    Ray ViewportPointToRay(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;

    // World to camera space: x right, y up, z forward (distance in front of the camera).
    Matrix4x4 worldToCameraMatrix() const;

    static float VerticalToHorizontalFieldOfView(float verticalDegrees, float aspect);
    static float HorizontalToVerticalFieldOfView(float horizontalDegrees, float aspect);

    // The first live camera tagged "MainCamera", or null.
    static Camera* main();
    // Live cameras in drawing order (depth, then creation).
    static std::vector<Camera*> allCameras();

private:
    // Camera-space point at a viewport position and distance.
    Vector3 ViewportToCamera(Vector3 viewport) const;
    static std::vector<Camera*>& Registry();

    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    Color background_{0.19f, 0.3f, 0.47f, 1.0f};
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    float depth_ = 0;
    std::uint32_t cullingMask_ = 0xffffffffu;
    Rect rect_{0, 0, 1, 1};
    int targetWidth_ = 0, targetHeight_ = 0;
    std::uint64_t creationOrder_ = 0;
};

} // namespace kvx

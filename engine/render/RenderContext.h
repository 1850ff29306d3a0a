#pragma once
// Drawing one camera's view: projects world-space geometry to the render target and batches
// consecutive triangles that share a texture into one SDL_RenderGeometry call.
//
// Texture coordinates run from the texture's lower left (v up), as the texture's pixels do.
// Quads and other triangles go in separate batches, so the software renderer can draw the
// quads exactly (see RenderSystem::SubmitGeometry).
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"
#include "engine/render/Bounds.h"

namespace kvx {

class Camera;
class RenderSystem;
class Texture;

struct RenderStats {
    int drawCalls = 0;       // batches of triangles submitted (one texture each)
    int quadCopies = 0;      // software renderer only: quads in view drawn as exact rectangle copies
    int triangles = 0;
    int renderersDrawn = 0;
    int renderersCulled = 0;
    int chunksDrawn = 0;     // tile-map chunks drawn
    int chunksBuilt = 0;     // tile-map chunks whose draw data were rebuilt
    int maskPasses = 0;
};

// A vertex in a renderer's local space, for cached geometry.
struct LocalVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    Color32 color;
};

// The camera's projection for one frame.
class CameraView {
public:
    CameraView(const Camera& camera, int targetWidth, int targetHeight);

    // Camera space: x right, y up, z forward.
    Vector3 ToCamera(Vector3 world) const { return worldToCamera_.MultiplyPoint3x4(world); }
    // Camera-space point to SDL pixel coordinates (y down); false behind the near plane.
    bool Project(Vector3 cameraSpace, SDL_FPoint& out) const;
    // Any part of the box may be seen.
    bool IsVisible(const Bounds& world) const;
    // The part of a plane that the camera shows: the rectangle, in the plane's local x and y,
    // around where the corner rays meet the local z = 0 plane of localToWorld. False when a
    // corner ray misses it (the camera looks along the plane or away from it).
    bool VisibleRectOnPlane(const Matrix4x4& localToWorld, Rect& out) const;
    float Depth(Vector3 world) const { return ToCamera(world).z; }

    const Matrix4x4& worldToCamera() const { return worldToCamera_; }
    const Camera& camera() const { return camera_; }
    SDL_Rect pixelClip() const { return clip_; }

private:
    const Camera& camera_;
    Matrix4x4 worldToCamera_;
    bool ortho_;
    float near_, far_;
    float kx_, ky_;      // pixels per unit of x/z (or x when orthographic)
    float cx_, cy_;      // centre of the camera rectangle in SDL pixels
    SDL_Rect clip_;
};

class RenderContext {
public:
    // How vertex colours are written: as given, or with the colour replaced by black or white
    // keeping the alpha (the passes that build a mask's light map).
    enum class ColorMode { Normal, Black, White };

    RenderContext(RenderSystem& system, const CameraView& view, std::uint64_t frame);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    const CameraView& view() const { return view_; }
    std::uint64_t frame() const { return frame_; }
    RenderStats& stats();

    // A quad in world space, corners in order lower left, lower right, upper right, upper
    // left, with matching texture coordinates. A null texture draws the plain colour.
    void DrawQuad(const Texture* texture, const Vector3 (&corners)[4], const Vector2 (&uvs)[4], Color32 color);
    // quadCount quads of four local vertices each (same corner order) through localToWorld.
    void DrawQuads(const Texture* texture, const Matrix4x4& localToWorld, const LocalVertex* vertices,
                   int quadCount, Color tint = Color::white());
    // Triangles in world space.
    struct WorldVertex {
        Vector3 position;
        Vector2 uv;
        Color32 color;
    };
    void DrawTriangles(const Texture* texture, const WorldVertex* vertices, int vertexCount, const int* indices,
                       int indexCount);
    void Flush();

    void SetColorMode(ColorMode mode);

private:
    void Bind(const Texture* texture, bool quads);
    SDL_Color Shade(Color32 c) const;

    RenderSystem& system_;
    const CameraView& view_;
    std::uint64_t frame_;
    SDL_Texture* bound_ = nullptr;
    bool boundSet_ = false;
    bool boundMissing_ = false;
    bool quads_ = true; // the pending batch holds only quads
    ColorMode colorMode_ = ColorMode::Normal;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

} // namespace kvx

#pragma once
// Where graphics put their quads. Positions are world positions: screen pixels (origin
// bottom left, y up) under a screen-space canvas, world units under a world-space one.
// Texture coordinates run from the texture's lower left (v up).
//
// ScreenPainter draws into the render system's target over the scene, batching quads that
// share a texture; WorldPainter draws through a camera's render context.
#include <SDL.h>

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"

namespace kvx {

class RenderContext;
class RenderSystem;
class Texture;

class UiPainter {
public:
    virtual ~UiPainter() = default;
    // Corners in order lower left, lower right, upper right, upper left.
    virtual void Quad(const Texture* texture, const Vector3 (&corners)[4], const Vector2 (&uvs)[4], Color32 color) = 0;
    // Screen pixels per unit of local y under the matrix (text rasterises at that size).
    virtual float PixelScale(const Matrix4x4& localToWorld) const = 0;
    // Clips the following quads to a world rectangle, or stops clipping.
    virtual void SetClip(bool clipped, Rect worldClip) = 0;
    // Text sizes change continuously here (a zooming camera), so text rasterises at a few
    // stepped sizes rather than at every size it passes through.
    virtual bool steppedTextSizes() const { return false; }

    // A rectangle of local space with a box of texture coordinates.
    void LocalQuad(const Matrix4x4& localToWorld, Rect local, Vector2 uvMin, Vector2 uvMax, const Texture* texture,
                   Color32 color);

    int quadCount() const { return quads_; }

protected:
    int quads_ = 0;
};

class ScreenPainter final : public UiPainter {
public:
    explicit ScreenPainter(RenderSystem& system);
    ~ScreenPainter() override;
    void Quad(const Texture* texture, const Vector3 (&corners)[4], const Vector2 (&uvs)[4], Color32 color) override;
    float PixelScale(const Matrix4x4& m) const override;
    void SetClip(bool clipped, Rect worldClip) override;
    void Flush();

private:
    RenderSystem& system_;
    float height_;
    const Texture* bound_ = nullptr;
    SDL_Texture* sdl_ = nullptr;
    bool missing_ = false;
    bool clipped_ = false;
    SDL_Rect clip_{};
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

class WorldPainter final : public UiPainter {
public:
    explicit WorldPainter(RenderContext& context) : context_(context) {}
    void Quad(const Texture* texture, const Vector3 (&corners)[4], const Vector2 (&uvs)[4], Color32 color) override;
    float PixelScale(const Matrix4x4& m) const override;
    // World-space canvases are not clipped.
    void SetClip(bool, Rect) override {}
    bool steppedTextSizes() const override { return true; }

private:
    RenderContext& context_;
};

} // namespace kvx

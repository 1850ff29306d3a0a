/*
 * Turns quads given in world positions into draw calls. On screen, quads gather in one vertex and
 * index list until the texture or the clip changes, which keeps the drawing order and lets a run
 * with one texture go out together; the destructor submits what is left. In the world, each quad
 * goes straight to the render context. Both painters skip fully transparent quads and count those
 * they pass on.
 */
#include "engine/ui/UiPainter.h"

#include <cmath>

#include "engine/render/RenderContext.h"
#include "engine/render/RenderSystem.h"

namespace kvx {

void UiPainter::LocalQuad(const Matrix4x4& m, Rect r, Vector2 uvMin, Vector2 uvMax, const Texture* texture,
                          Color32 color) {
    const Vector3 corners[4] = {m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0}), m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0}),
                                m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0}), m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0})};
    const Vector2 uvs[4] = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
    Quad(texture, corners, uvs, color);
}

// ---- ScreenPainter ----------------------------------------------------------------------

ScreenPainter::ScreenPainter(RenderSystem& system)
    : system_(system), height_(static_cast<float>(system.height())) {
    // Room for 256 quads, at four vertices and six indices each.
    vertices_.reserve(1024);
    indices_.reserve(1536);
}

ScreenPainter::~ScreenPainter() {
    // The last batch must go out before the clip is lifted, or it would be drawn unclipped.
    Flush();
    if (clipped_ && system_.sdlRenderer()) SDL_RenderSetClipRect(system_.sdlRenderer(), nullptr);
}

void ScreenPainter::Flush() {
    if (!indices_.empty()) system_.SubmitGeometry(sdl_, vertices_, indices_, true);
    vertices_.clear();
    indices_.clear();
}

void ScreenPainter::Quad(const Texture* texture, const Vector3 (&c)[4], const Vector2 (&uv)[4], Color32 color) {
    if (color.a == 0) return;
    if (texture != bound_) {
        // Flush submits with the old sdl_, so it must run before the new texture is bound.
        Flush();
        bound_ = texture;
        sdl_ = texture ? system_.GpuTexture(*texture) : nullptr;
        // A texture without a GPU copy has its quads skipped, while a null texture is let through.
        missing_ = texture && !sdl_;
    }
    if (missing_) return;
    const int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) {
        SDL_Vertex v;
        v.position = {c[i].x, height_ - c[i].y};
        v.color = {color.r, color.g, color.b, color.a};
        v.tex_coord = {uv[i].x, 1.0f - uv[i].y}; // the uploaded rows run from the top
        vertices_.push_back(v);
    }
    const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices_.insert(indices_.end(), idx, idx + 6);
    ++quads_;
}

float ScreenPainter::PixelScale(const Matrix4x4& m) const { return m.MultiplyVector({0, 1, 0}).magnitude(); }

void ScreenPainter::SetClip(bool clipped, Rect r) {
    SDL_Rect next{};
    if (clipped) {
        // Rounds outward to keep partly covered pixels and flips y to SDL's top-left origin: with
        // height 100, y from 10.5 to 50.2 becomes top 49 and bottom 90.
        const int x0 = static_cast<int>(std::floor(r.xMin())), x1 = static_cast<int>(std::ceil(r.xMax()));
        const int top = static_cast<int>(std::floor(height_ - r.yMax()));
        const int bottom = static_cast<int>(std::ceil(height_ - r.yMin()));
        next = {x0, top, std::max(0, x1 - x0), std::max(0, bottom - top)};
    }
    if (clipped == clipped_ && (!clipped || (next.x == clip_.x && next.y == clip_.y && next.w == clip_.w && next.h == clip_.h)))
        return;
    // Quads still waiting belong to the old clip.
    Flush();
    clipped_ = clipped;
    clip_ = next;
    if (SDL_Renderer* r2 = system_.sdlRenderer()) SDL_RenderSetClipRect(r2, clipped ? &clip_ : nullptr);
}

// ---- WorldPainter -----------------------------------------------------------------------

void WorldPainter::Quad(const Texture* texture, const Vector3 (&c)[4], const Vector2 (&uv)[4], Color32 color) {
    if (color.a == 0) return;
    context_.DrawQuad(texture, c, uv, color);
    ++quads_;
}

float WorldPainter::PixelScale(const Matrix4x4& m) const {
    const CameraView& view = context_.view();
    SDL_FPoint a{}, b{};
    // A scale of 0 means that one of the two points could not be projected.
    if (!view.Project(view.ToCamera(m.MultiplyPoint3x4({0, 0, 0})), a)) return 0;
    if (!view.Project(view.ToCamera(m.MultiplyPoint3x4({0, 1, 0})), b)) return 0;
    return std::hypot(b.x - a.x, b.y - a.y);
}

} // namespace kvx

/*
 * Projects world geometry into SDL pixels for one camera and gathers it into batches. The view
 * fixes the camera's matrix, scale and pixel rectangle when it is built, and answers what is
 * visible. Each draw call first binds its texture and batch kind, which submits the pending batch
 * if either changes, and then appends projected vertices and indices. The remaining geometry goes
 * to the render system on a flush, at the latest when the context is destroyed, so the system must
 * outlive it.
 */
#include "engine/render/RenderContext.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

namespace kvx {

// ---- CameraView ---------------------------------------------------------------------

CameraView::CameraView(const Camera& camera, int targetWidth, int targetHeight)
    : camera_(camera), worldToCamera_(camera.worldToCameraMatrix()), ortho_(camera.orthographic()),
      near_(camera.nearClipPlane()), far_(camera.farClipPlane()) {
    const Rect r = camera.rect();
    const float px = r.x * static_cast<float>(targetWidth), py = r.y * static_cast<float>(targetHeight);
    const float pw = std::max(1.0f, r.width * static_cast<float>(targetWidth));
    const float ph = std::max(1.0f, r.height * static_cast<float>(targetHeight));
    const float halfHeight =
        ortho_ ? camera.orthographicSize() : std::tan(camera.fieldOfView() * Mathf::Deg2Rad * 0.5f);
    // For a view 720 pixels high, orthographic size 5 gives 360 / 5 = 72 pixels per unit, and a 60
    // degree field of view gives 360 / 0.577, about 624 pixels at distance 1. Both axes share the
    // scale, so a wider rectangle shows more instead of stretching. The lower bound prevents
    // division by zero.
    kx_ = ky_ = ph * 0.5f / std::max(halfHeight, 1e-6f);
    cx_ = px + pw * 0.5f;
    // The camera's rect counts y upwards and SDL downwards. On a 720 pixel target, the upper half
    // (y 0.5, height 0.5) has its centre at 720 - (360 + 180) = 180 and its clip starts at 0.
    cy_ = static_cast<float>(targetHeight) - (py + ph * 0.5f);
    clip_ = {static_cast<int>(std::lround(px)), static_cast<int>(std::lround(static_cast<float>(targetHeight) - py - ph)),
             static_cast<int>(std::lround(pw)), static_cast<int>(std::lround(ph))};
}

bool CameraView::Project(Vector3 c, SDL_FPoint& out) const {
    if (ortho_) {
        out.x = cx_ + kx_ * c.x;
        out.y = cy_ - ky_ * c.y;
        return c.z >= near_ && c.z <= far_;
    }
    // With a near plane above zero, this also keeps z = 0 away from the division. On this return
    // out is left unwritten, so callers must not use it after false.
    if (c.z < near_ || c.z > far_) return false;
    const float inv = 1.0f / c.z;
    out.x = cx_ + kx_ * c.x * inv;
    out.y = cy_ - ky_ * c.y * inv;
    return true;
}

bool CameraView::IsVisible(const Bounds& b) const {
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    int behind = 0, beyond = 0;
    for (int i = 0; i < 8; ++i) {
        const Vector3 w{(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z};
        const Vector3 c = ToCamera(w);
        if (c.z < near_) {
            ++behind;
            continue;
        }
        if (c.z > far_) ++beyond;
        const float inv = ortho_ ? 1.0f : 1.0f / c.z;
        const float x = cx_ + kx_ * c.x * inv, y = cy_ - ky_ * c.y * inv;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // Rejects only a box wholly on one side of the depth range. One that spans the range, with
    // four corners in front of the near plane and four past the far plane, passes this test.
    if (behind == 8 || beyond == 8) return false;
    if (behind > 0 && !ortho_) return true; // crosses the camera plane: keep it
    return maxX >= static_cast<float>(clip_.x) && minX <= static_cast<float>(clip_.x + clip_.w) &&
           maxY >= static_cast<float>(clip_.y) && minY <= static_cast<float>(clip_.y + clip_.h);
}

bool CameraView::VisibleRectOnPlane(const Matrix4x4& localToWorld, Rect& out) const {
    // Takes camera-space rays into the plane's own space, where the plane is simply z = 0.
    const Matrix4x4 cameraToLocal = localToWorld.inverse() * worldToCamera_.inverse();
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (int i = 0; i < 4; ++i) {
        // Corner of the camera rectangle in SDL pixels, back to camera space at z = 1.
        const float sx = (i & 1) ? static_cast<float>(clip_.x + clip_.w) : static_cast<float>(clip_.x);
        const float sy = (i & 2) ? static_cast<float>(clip_.y + clip_.h) : static_cast<float>(clip_.y);
        // Undoes Project's scaling, giving x and y at distance 1, or plain units when
        // orthographic.
        const float x = (sx - cx_) / kx_, y = (cy_ - sy) / ky_;
        Vector3 origin, dir;
        if (ortho_) {
            origin = {x, y, 0};
            dir = {0, 0, 1};
        } else {
            origin = {0, 0, 0};
            dir = {x, y, 1};
        }
        const Vector3 o = cameraToLocal.MultiplyPoint3x4(origin);
        const Vector3 d = cameraToLocal.MultiplyVector(dir);
        if (std::fabs(d.z) < 1e-9f) return false;
        // Solves o.z + t * d.z = 0. From z = -10 facing an untransformed plane, o.z is -10 and d.z
        // is 1, so t = 10 and a ray with y = 0.577 lands 5.77 above the centre. The near and far
        // planes play no part here.
        const float t = -o.z / d.z;
        if (t <= 0) return false;
        const Vector3 p = o + d * t;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    out = Rect::MinMaxRect(minX, minY, maxX, maxY);
    return true;
}

// ---- RenderContext ------------------------------------------------------------------

RenderContext::RenderContext(RenderSystem& system, const CameraView& view, std::uint64_t frame)
    : system_(system), view_(view), frame_(frame) {
    // Room for 1024 quads, at four vertices and six indices each.
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

RenderContext::~RenderContext() { Flush(); }

RenderStats& RenderContext::stats() { return system_.mutableStats(); }

void RenderContext::SetColorMode(ColorMode mode) {
    if (mode == colorMode_) return;
    // Colours are shaded when vertices are added, so the pending ones carry the old mode and are
    // submitted before the switch.
    Flush();
    colorMode_ = mode;
}

void RenderContext::Bind(const Texture* texture, bool quads) {
    SDL_Texture* sdl = nullptr;
    bool missing = false;
    if (texture) {
        sdl = system_.GpuTexture(*texture);
        // Tells a texture that has no SDL texture from a null one, as sdl is null in both cases:
        // the draw methods skip the first and draw the second in plain colour.
        missing = sdl == nullptr;
    }
    if (boundSet_ && sdl == bound_ && missing == boundMissing_ && quads == quads_) return;
    // Flush submits with bound_ and quads_, so it has to run before they change. It also empties
    // vertices_, which is why the draw methods bind before they take their base index.
    Flush();
    bound_ = sdl;
    boundMissing_ = missing;
    boundSet_ = true;
    quads_ = quads;
}

SDL_Color RenderContext::Shade(Color32 c) const {
    switch (colorMode_) {
    case ColorMode::Black: return {0, 0, 0, c.a};
    case ColorMode::White: return {255, 255, 255, c.a};
    case ColorMode::Normal: break;
    }
    return {c.r, c.g, c.b, c.a};
}

void RenderContext::DrawQuad(const Texture* texture, const Vector3 (&corners)[4], const Vector2 (&uvs)[4],
                             Color32 color) {
    Bind(texture, true);
    if (boundMissing_) return;
    SDL_Vertex v[4];
    const SDL_Color shade = Shade(color);
    for (int i = 0; i < 4; ++i) {
        // The corners are collected in a local array, so a quad with any corner outside the depth
        // range is dropped whole and leaves nothing in the batch.
        if (!view_.Project(view_.ToCamera(corners[i]), v[i].position)) return;
        v[i].color = shade;
        v[i].tex_coord = {uvs[i].x, 1.0f - uvs[i].y}; // SDL rows run from the top
    }
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), v, v + 4);
    // Two triangles sharing the diagonal from corner 0 to corner 2; with base 8 they are 8, 9, 10
    // and 8, 10, 11.
    const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices_.insert(indices_.end(), idx, idx + 6);
}

void RenderContext::DrawQuads(const Texture* texture, const Matrix4x4& localToWorld, const LocalVertex* vertices,
                              int quadCount, Color tint) {
    Bind(texture, true);
    if (boundMissing_ || quadCount <= 0) return;
    // Combined once, so each vertex needs a single transform from local to camera space.
    const Matrix4x4 m = view_.worldToCamera() * localToWorld;
    const bool tinted = tint != Color::white();
    vertices_.reserve(vertices_.size() + static_cast<std::size_t>(quadCount) * 4);
    indices_.reserve(indices_.size() + static_cast<std::size_t>(quadCount) * 6);
    for (int q = 0; q < quadCount; ++q) {
        SDL_Vertex v[4];
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i) {
            const LocalVertex& lv = vertices[q * 4 + i];
            // Local vertices have z = 0, so the matrix's third column drops out.
            const Vector3 c{m.m(0, 0) * lv.x + m.m(0, 1) * lv.y + m.m(0, 3), m.m(1, 0) * lv.x + m.m(1, 1) * lv.y + m.m(1, 3),
                            m.m(2, 0) * lv.x + m.m(2, 1) * lv.y + m.m(2, 3)};
            ok = view_.Project(c, v[i].position);
            Color32 col = lv.color;
            if (tinted) col = Color(col) * tint;
            v[i].color = Shade(col);
            v[i].tex_coord = {lv.u, 1.0f - lv.v};
        }
        if (!ok) continue;
        const int base = static_cast<int>(vertices_.size());
        vertices_.insert(vertices_.end(), v, v + 4);
        const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        indices_.insert(indices_.end(), idx, idx + 6);
    }
}

void RenderContext::DrawTriangles(const Texture* texture, const WorldVertex* vertices, int vertexCount,
                                  const int* indices, int indexCount) {
    Bind(texture, false);
    if (boundMissing_) return;
    const int base = static_cast<int>(vertices_.size());
    // Vertices that fail to project are still appended, so that base + index stays correct for the
    // others. Their flag here keeps triangles from referring to them.
    std::vector<unsigned char> ok(static_cast<std::size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        SDL_Vertex v;
        ok[static_cast<std::size_t>(i)] = view_.Project(view_.ToCamera(vertices[i].position), v.position);
        v.color = Shade(vertices[i].color);
        v.tex_coord = {vertices[i].uv.x, 1.0f - vertices[i].uv.y};
        vertices_.push_back(v);
    }
    for (int t = 0; t + 2 < indexCount; t += 3) {
        const int a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // Must come before the lookups in ok, which are not bounds checked.
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        if (!ok[static_cast<std::size_t>(a)] || !ok[static_cast<std::size_t>(b)] || !ok[static_cast<std::size_t>(c)])
            continue;
        indices_.push_back(base + a);
        indices_.push_back(base + b);
        indices_.push_back(base + c);
    }
}

void RenderContext::Flush() {
    if (indices_.empty()) {
        // DrawTriangles can leave vertices behind when it skipped all of their triangles; they are
        // dropped here.
        vertices_.clear();
        return;
    }
    system_.SubmitGeometry(bound_, vertices_, indices_, quads_);
    // Clearing keeps the allocated capacity for the next batch. The binding also stays, so drawing
    // can go on with the same texture.
    vertices_.clear();
    indices_.clear();
}

} // namespace kvx

/*
 * Turns a sprite, a draw mode and a size into textured quads in world space. Draw picks the local
 * rectangle by mode and passes one or more pieces of it to QuadEmitter, which applies flips and
 * the object's matrix. LocalRect works out the same outer rectangle for GetWorldBounds, so a
 * change to the size or pivot rules in one has to be made in the other.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace kvx {

namespace {

// Draws the local rectangle [x0, x1] x [y0, y1] with the texture rectangle [u0, u1] x [v0, v1].
struct QuadEmitter {
    RenderContext& ctx;
    const Texture* texture;
    Matrix4x4 m;
    float sx, sy; // flips: -1 mirrors
    Color32 color;

    void operator()(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) const {
        // Drops empty pieces, such as the side column of a sliced sprite whose border is 0.
        if (x1 <= x0 || y1 <= y0) return;
        // Only the positions are mirrored; the texture coordinates stay with their corners, which
        // is what turns the picture around the pivot at the local origin.
        const Vector3 corners[4] = {m.MultiplyPoint3x4({x0 * sx, y0 * sy, 0}), m.MultiplyPoint3x4({x1 * sx, y0 * sy, 0}),
                                    m.MultiplyPoint3x4({x1 * sx, y1 * sy, 0}), m.MultiplyPoint3x4({x0 * sx, y1 * sy, 0})};
        const Vector2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        ctx.DrawQuad(texture, corners, uvs, color);
    }
};

} // namespace

bool SpriteRenderer::LocalRect(Vector2& mn, Vector2& mx) const {
    if (!sprite_) return false;
    if (drawMode_ == SpriteDrawMode::Simple) {
        const Bounds b = sprite_->bounds();
        mn = b.min;
        mx = b.max;
    } else {
        const Vector2 s{std::fabs(size_.x), std::fabs(size_.y)};
        mn = {-sprite_->pivot().x * s.x, -sprite_->pivot().y * s.y};
        mx = mn + s;
    }
    // Mirroring swaps the ends as well as their signs, keeping min below max: -0.25 to 0.75
    // becomes -0.75 to 0.25.
    if (flipX_) std::swap(mn.x, mx.x), mn.x = -mn.x, mx.x = -mx.x;
    if (flipY_) std::swap(mn.y, mx.y), mn.y = -mn.y, mx.y = -mx.y;
    return mx.x > mn.x && mx.y > mn.y;
}

bool SpriteRenderer::GetWorldBounds(Bounds& out) const {
    Vector2 mn, mx;
    if (!LocalRect(mn, mx)) return false;
    const Matrix4x4 m = transform().localToWorldMatrix();
    out = {m.MultiplyPoint3x4(mn), m.MultiplyPoint3x4(mn)};
    out.Encapsulate(m.MultiplyPoint3x4({mx.x, mn.y, 0}));
    out.Encapsulate(m.MultiplyPoint3x4({mx.x, mx.y, 0}));
    out.Encapsulate(m.MultiplyPoint3x4({mn.x, mx.y, 0}));
    return true;
}

void SpriteRenderer::Draw(RenderContext& ctx) {
    if (!sprite_ || !sprite_->texture()) return;
    const Sprite& sp = *sprite_;
    const Texture* tex = sp.texture().get();
    QuadEmitter emit{ctx, tex, transform().localToWorldMatrix(), flipX_ ? -1.0f : 1.0f, flipY_ ? -1.0f : 1.0f, color_};
    const Vector2 uv0 = sp.uvMin(), uv1 = sp.uvMax();

    if (drawMode_ == SpriteDrawMode::Simple) {
        const Bounds b = sp.bounds();
        emit(b.min.x, b.min.y, b.max.x, b.max.y, uv0.x, uv0.y, uv1.x, uv1.y);
        return;
    }

    const Vector2 s{std::fabs(size_.x), std::fabs(size_.y)};
    const Vector2 mn{-sp.pivot().x * s.x, -sp.pivot().y * s.y};
    const Vector2 mx = mn + s;

    if (drawMode_ == SpriteDrawMode::Sliced) {
        const SpriteBorder& br = sp.border();
        const float ppu = sp.pixelsPerUnit();
        float l = br.left / ppu, r = br.right / ppu, b = br.bottom / ppu, t = br.top / ppu;
        // Borders larger than the drawn size shrink together.
        if (l + r > s.x && l + r > 0) {
            // With borders of 0.3 and 0.3 and a width of 0.3, k is 0.5: each side becomes 0.15
            // wide and the middle shrinks to nothing.
            const float k = s.x / (l + r);
            l *= k;
            r *= k;
        }
        if (b + t > s.y && b + t > 0) {
            const float k = s.y / (b + t);
            b *= k;
            t *= k;
        }
        const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
        const Rect rc = sp.rect();
        const float xs[4] = {mn.x, mn.x + l, mx.x - r, mx.x};
        const float ys[4] = {mn.y, mn.y + b, mx.y - t, mx.y};
        // Taken from the unshrunk borders in pixels, so a border that had to shrink still shows
        // its whole strip of the picture, squeezed.
        const float us[4] = {uv0.x, (rc.x + br.left) / tw, (rc.xMax() - br.right) / tw, uv1.x};
        const float vs[4] = {uv0.y, (rc.y + br.bottom) / th, (rc.yMax() - br.top) / th, uv1.y};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) emit(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]);
        return;
    }

    // Tiled.
    const Vector2 tile = sp.size();
    if (tile.x <= 0 || tile.y <= 0) return;
    // Rounds up so that a part tile counts: 2.5 tiles give 3. The small tolerance keeps a rounding
    // error such as 3.00001 from adding a fourth, hair-thin column.
    const int nx = static_cast<int>(std::ceil(s.x / tile.x - 1e-4f));
    const int ny = static_cast<int>(std::ceil(s.y / tile.y - 1e-4f));
    int drawn = 0;
    for (int j = 0; j < ny; ++j) {
        const float y0 = mn.y + j * tile.y, y1 = std::min(mx.y, y0 + tile.y);
        // A cut row shows only the lower part of the picture instead of squeezing it: with tiles 1
        // high and a size of 2.5, the third row is 0.5 high and v1 lies halfway up the region.
        const float v1 = uv0.y + (uv1.y - uv0.y) * ((y1 - y0) / tile.y);
        for (int i = 0; i < nx; ++i) {
            // Tiles go row by row from the bottom left, so what is left out at the limit is the
            // upper part.
            if (++drawn > kMaxTiles) return;
            const float x0 = mn.x + i * tile.x, x1 = std::min(mx.x, x0 + tile.x);
            const float u1 = uv0.x + (uv1.x - uv0.x) * ((x1 - x0) / tile.x);
            emit(x0, y0, x1, y1, uv0.x, uv0.y, u1, v1);
        }
    }
}

} // namespace kvx

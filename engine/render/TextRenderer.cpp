/*
 * Rasterises text into a texture when needed and draws it as one quad. Setters that affect the
 * raster only mark it stale; Refresh does the work at the next measuring or drawing, so several
 * changes in a row cost one rasterisation. Each method that uses texture_ has to call Refresh
 * first.
 */
#include "engine/render/TextRenderer.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Font.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"

namespace kvx {

// Leaves texture_ empty and dirty_ true through their initialisers, so the copy rasterises for
// itself at first use.
TextRenderer::TextRenderer(const TextRenderer& o)
    : Renderer(o), text_(o.text_), font_(o.font_), color_(o.color_), pixelsPerUnit_(o.pixelsPerUnit_),
      pivot_(o.pivot_), wrapWidth_(o.wrapWidth_) {}

void TextRenderer::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    dirty_ = true;
}

void TextRenderer::SetFont(std::shared_ptr<Font> font) {
    font_ = std::move(font);
    dirty_ = true;
}

void TextRenderer::SetPixelsPerUnit(float ppu) {
    if (!(ppu > 0)) return;
    pixelsPerUnit_ = ppu;
    // The wrap width in pixels depends on this scale, so the lines may break elsewhere.
    dirty_ = true;
}

void TextRenderer::SetWrapWidth(float w) {
    // Negative values and NaN both end up as 0, meaning no wrapping.
    wrapWidth_ = w > 0 ? w : 0;
    dirty_ = true;
}

void TextRenderer::Refresh() const {
    if (!dirty_) return;
    // Cleared before the work, so text that gives no texture is not tried again on every frame,
    // only after the next change.
    dirty_ = false;
    texture_.reset();
    if (font_ && !text_.empty())
        texture_ = font_->Rasterize(text_, static_cast<int>(std::lround(wrapWidth_ * pixelsPerUnit_)));
}

Vector2 TextRenderer::preferredSize() {
    Refresh();
    if (!texture_) return {0, 0};
    return {texture_->width() / pixelsPerUnit_, texture_->height() / pixelsPerUnit_};
}

bool TextRenderer::GetWorldBounds(Bounds& out) const {
    Refresh();
    if (!texture_) return false;
    const Vector2 s{texture_->width() / pixelsPerUnit_, texture_->height() / pixelsPerUnit_};
    const Vector2 mn{-pivot_.x * s.x, -pivot_.y * s.y};
    const Matrix4x4 m = transform().localToWorldMatrix();
    out = {m.MultiplyPoint3x4(mn), m.MultiplyPoint3x4(mn)};
    out.Encapsulate(m.MultiplyPoint3x4({mn.x + s.x, mn.y, 0}));
    out.Encapsulate(m.MultiplyPoint3x4({mn.x + s.x, mn.y + s.y, 0}));
    out.Encapsulate(m.MultiplyPoint3x4({mn.x, mn.y + s.y, 0}));
    return true;
}

void TextRenderer::Draw(RenderContext& ctx) {
    Refresh();
    if (!texture_) return;
    const Vector2 s{texture_->width() / pixelsPerUnit_, texture_->height() / pixelsPerUnit_};
    const Vector2 mn{-pivot_.x * s.x, -pivot_.y * s.y};
    const Matrix4x4 m = transform().localToWorldMatrix();
    const Vector3 corners[4] = {m.MultiplyPoint3x4(mn), m.MultiplyPoint3x4({mn.x + s.x, mn.y, 0}),
                                m.MultiplyPoint3x4({mn.x + s.x, mn.y + s.y, 0}),
                                m.MultiplyPoint3x4({mn.x, mn.y + s.y, 0})};
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The colour is applied here and not in the raster, which is why changing it does not mark the
    // text stale.
    ctx.DrawQuad(texture_.get(), corners, uvs, color_);
}

} // namespace kvx

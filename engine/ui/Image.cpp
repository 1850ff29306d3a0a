/*
 * Draws a rectangle as one quad or, for a sliced sprite with a border, as a grid of up to nine.
 * The grid is cut in the rectangle's local space with matching texture coordinates, and the
 * object's matrix places it, so scale and rotation apply to the whole grid.
 */
#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPainter.h"

namespace kvx {

void Image::SetNativeSize() {
    if (!sprite_) return;
    // At 200 pixels per unit the scale is 2, so a 64 by 32 pixel sprite gives a size delta of 32
    // by 16.
    const float scale = sprite_->pixelsPerUnit() / 100.0f;
    rectTransform().SetSizeDelta({sprite_->rect().width / scale, sprite_->rect().height / scale});
}

void Image::Draw(UiPainter& painter) {
    const Color32 color = drawColor();
    const Rect r = rectTransform().rect();
    const Matrix4x4 m = transform().localToWorldMatrix();
    const Texture* tex = sprite_ ? sprite_->texture().get() : nullptr;
    const Vector2 uv0 = sprite_ ? sprite_->uvMin() : Vector2{0, 0};
    const Vector2 uv1 = sprite_ ? sprite_->uvMax() : Vector2{1, 1};
    const SpriteBorder b = sprite_ ? sprite_->border() : SpriteBorder{};
    const bool hasBorder = b.left > 0 || b.right > 0 || b.top > 0 || b.bottom > 0;
    if (type_ == Type::Simple || !sprite_ || !hasBorder || !tex) {
        painter.LocalQuad(m, r, uv0, uv1, tex, color);
        return;
    }
    // Border sizes in canvas units, shrunk together when the rectangle is too small for them.
    const float unitsPerPixel = 100.0f / (sprite_->pixelsPerUnit() * ppuMultiplier_);
    // At 200 pixels per unit and a multiplier of 1, a 12-pixel border becomes 6 units.
    float left = b.left * unitsPerPixel, right = b.right * unitsPerPixel;
    float bottom = b.bottom * unitsPerPixel, top = b.top * unitsPerPixel;
    // Borders of 30 and 10 in a width of 20 give k = 0.5 and become 15 and 5, with no middle
    // column. The texture cuts below keep the full border pixels, so the border picture is
    // squeezed, not cropped.
    if (left + right > r.width && left + right > 0) {
        const float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0) {
        const float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    const float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
    const float us[4] = {uv0.x, uv0.x + b.left / tw, uv1.x - b.right / tw, uv1.x};
    const float vs[4] = {uv0.y, uv0.y + b.bottom / th, uv1.y - b.top / th, uv1.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Rect cell = Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]);
            // Drops empty cells, such as the column of a side without a border.
            if (cell.width <= 0 || cell.height <= 0) continue;
            painter.LocalQuad(m, cell, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, tex, color);
        }
}

} // namespace kvx

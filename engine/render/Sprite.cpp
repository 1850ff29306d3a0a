/*
 * Builds sprites from a checked texture region and derives their geometry from it. The short
 * Create measures the whole texture and hands over to the long one, which does the checks. A
 * sprite leaves there only with a texture and a positive scale, the values that size() and the
 * texture coordinates divide by.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace kvx {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                                       SpriteBorder border) {
    if (!texture) {
        Log::Warning("sprite: no texture");
        return nullptr;
    }
    if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.xMax() > texture->width() ||
        rect.yMax() > texture->height()) {
        Log::Warning("sprite: region outside the texture " + texture->name);
        return nullptr;
    }
    // Written as a negated test so that NaN is refused along with zero and negative values.
    if (!(pixelsPerUnit > 0)) {
        Log::Warning("sprite: pixels per unit must be positive");
        return nullptr;
    }
    std::shared_ptr<Sprite> s(new Sprite());
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    s->pixelsPerUnit_ = pixelsPerUnit;
    s->border_ = border;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Vector2 pivot, float pixelsPerUnit) {
    if (!texture) {
        Log::Warning("sprite: no texture");
        return nullptr;
    }
    // Measured before the move below empties the pointer.
    const Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return Create(std::move(texture), whole, pivot, pixelsPerUnit);
}

Bounds Sprite::bounds() const {
    const Vector2 s = size();
    // A 200 x 100 region at 100 pixels per unit with a centred pivot is 2 x 1 units, so the box
    // runs from (-1, -0.5) to (1, 0.5).
    const Vector2 mn{-pivot_.x * s.x, -pivot_.y * s.y};
    return Bounds::FromMinMax(mn, mn + s);
}

Vector2 Sprite::uvMin() const {
    return {rect_.x / static_cast<float>(texture_->width()), rect_.y / static_cast<float>(texture_->height())};
}

Vector2 Sprite::uvMax() const {
    return {rect_.xMax() / static_cast<float>(texture_->width()), rect_.yMax() / static_cast<float>(texture_->height())};
}

std::vector<std::vector<Vector2>> Sprite::PhysicsOutline() const {
    if (!physicsShape_.empty()) return physicsShape_;
    const Bounds b = bounds();
    return {{{b.min.x, b.min.y}, {b.max.x, b.min.y}, {b.max.x, b.max.y}, {b.min.x, b.max.y}}};
}

} // namespace kvx

/*
 * Builds a capsule from two circles and a box in body space, or from a single circle when it has
 * no straight part. Scale is applied to the size first, so the ends stay round under unequal
 * scale.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/Box2DGlue.h"

namespace kvx {

void CapsuleCollider::SetSize(Vector2 size) {
    if (size_ == size) return;
    size_ = size;
    GeometryChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection d) {
    if (direction_ == d) return;
    direction_ = d;
    GeometryChanged();
}

void CapsuleCollider::BuildShapes(detail::ShapeBuilder& out, const detail::Affine2& toBody) const {
    const float sx = toBody.scaleX(), sy = toBody.scaleY();
    const float w = std::fabs(size_.x) * sx, h = std::fabs(size_.y) * sy;
    b2Vec2 colX{toBody.a, toBody.b}, colY{toBody.c, toBody.d};
    // Normalize returns 0 for an axis scaled to nothing; a substitute direction keeps the box axes
    // at unit length.
    if (colX.Normalize() == 0) colX = {1, 0};
    if (colY.Normalize() == 0) colY = {-colX.y, colX.x};
    const bool vertical = direction_ == CapsuleDirection::Vertical;
    const float across = vertical ? w : h, along = vertical ? h : w;
    const b2Vec2 axis = vertical ? colY : colX, side = vertical ? colX : colY;
    const float r = 0.5f * across;
    // A vertical size of 1 by 3 gives r = 0.5 and half = 1.5 - 0.5 = 1. A capsule wider than it is
    // long clamps to 0.
    const float half = std::max(0.5f * along - r, 0.0f);
    const b2Vec2 c = toBody.Apply(offset());
    // Below a slop the straight part vanishes and the capsule is a circle.
    if (half <= b2_linearSlop) {
        out.Circle(c, std::max(r, 0.5f * along));
        return;
    }
    out.Circle(c + half * axis, r);
    out.Circle(c - half * axis, r);
    out.Box(c, r * side, half * axis);
}

} // namespace kvx

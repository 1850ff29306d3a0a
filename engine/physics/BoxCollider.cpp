/*
 * Describes a rectangle as one four-cornered polygon in body space and reports size changes
 * through GeometryChanged.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/detail/Box2DGlue.h"

namespace kvx {

void BoxCollider::SetSize(Vector2 size) {
    if (size_ == size) return;
    size_ = size;
    GeometryChanged();
}

void BoxCollider::BuildShapes(detail::ShapeBuilder& out, const detail::Affine2& toBody) const {
    const Vector2 h = size_ * 0.5f;
    const Vector2 o = offset();
    // Mapping each corner separately keeps rotation, skew and unequal scale.
    const b2Vec2 p[4] = {toBody.Apply(o.x - h.x, o.y - h.y), toBody.Apply(o.x + h.x, o.y - h.y),
                         toBody.Apply(o.x + h.x, o.y + h.y), toBody.Apply(o.x - h.x, o.y + h.y)};
    out.ConvexPolygon(p, 4);
}

} // namespace kvx

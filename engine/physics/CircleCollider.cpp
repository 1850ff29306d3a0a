/*
 * Supplies a circle in body space and reports radius changes through GeometryChanged.
 */
#include "engine/physics/CircleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/Box2DGlue.h"

namespace kvx {

void CircleCollider::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    GeometryChanged();
}

void CircleCollider::BuildShapes(detail::ShapeBuilder& out, const detail::Affine2& toBody) const {
    // A circle cannot become an ellipse: radius 0.5 under scale (2, 3) gives 1.5.
    const float s = std::max(toBody.scaleX(), toBody.scaleY());
    out.Circle(toBody.Apply(offset()), std::fabs(radius_) * s);
}

} // namespace kvx

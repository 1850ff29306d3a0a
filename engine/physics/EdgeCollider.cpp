/*
 * Turns a list of local points into two-sided segments in the body's frame.
 */
#include "engine/physics/EdgeCollider.h"

#include "engine/physics/detail/Box2DGlue.h"

namespace kvx {

void EdgeCollider::SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    GeometryChanged();
}

void EdgeCollider::BuildShapes(detail::ShapeBuilder& out, const detail::Affine2& toBody) const {
    // Writing i + 1 < size keeps an empty list from underflowing; three points give two segments,
    // one gives none.
    for (std::size_t i = 0; i + 1 < points_.size(); ++i)
        out.TwoSidedEdge(toBody.Apply(points_[i] + offset()), toBody.Apply(points_[i + 1] + offset()));
}

} // namespace kvx

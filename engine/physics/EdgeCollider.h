#pragma once
// A polyline of two-sided segments through `points` (local space, shifted by `offset`).
#include <vector>

#include "engine/physics/Collider.h"

namespace kvx {

class EdgeCollider final : public Collider {
    KVX_COMPONENT(EdgeCollider)
public:
    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);

protected:
    void BuildShapes(detail::ShapeBuilder& out, const detail::Affine2& toBody) const override;

private:
    std::vector<Vector2> points_{{-0.5f, 0}, {0.5f, 0}};
};

} // namespace kvx

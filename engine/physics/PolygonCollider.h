#pragma once
// One or more closed outlines (paths) in local space, shifted by `offset`. Concave
// outlines and outlines with more vertices than Box2D allows are split into convex
// pieces; the pieces act as one collider.
#include <vector>

#include "engine/physics/Collider.h"

namespace kvx {

class PolygonCollider final : public Collider {
    KVX_COMPONENT(PolygonCollider)
public:
    int pathCount() const { return static_cast<int>(paths_.size()); }
    const std::vector<Vector2>& GetPath(int index) const;
    void SetPath(int index, std::vector<Vector2> points); // grows the path list as needed
    void SetPathCount(int count);
    // Replaces all paths by one.
    void SetPoints(std::vector<Vector2> points);

protected:
    void BuildShapes(detail::ShapeBuilder& out, const detail::Affine2& toBody) const override;

private:
    std::vector<std::vector<Vector2>> paths_{{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}};
};

} // namespace kvx

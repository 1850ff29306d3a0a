#pragma once
// A circle of `radius` at `offset`. Under non-uniform scale the larger axis scale wins.
#include "engine/physics/Collider.h"

namespace kvx {

class CircleCollider final : public Collider {
    KVX_COMPONENT(CircleCollider)
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    void BuildShapes(detail::ShapeBuilder& out, const detail::Affine2& toBody) const override;

private:
    float radius_ = 0.5f;
};

} // namespace kvx

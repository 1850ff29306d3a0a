#pragma once
// A capsule fitting a `size` box at `offset`: two end circles and the box between them,
// reported as one collider. Vertical capsules round their top and bottom (radius half
// the width), horizontal ones their left and right ends.
#include "engine/physics/Collider.h"

namespace kvx {

enum class CapsuleDirection { Vertical, Horizontal };

class CapsuleCollider final : public Collider {
    KVX_COMPONENT(CapsuleCollider)
public:
    Vector2 size() const { return size_; }
    void SetSize(Vector2 size);
    CapsuleDirection direction() const { return direction_; }
    void SetDirection(CapsuleDirection d);

protected:
    void BuildShapes(detail::ShapeBuilder& out, const detail::Affine2& toBody) const override;

private:
    Vector2 size_{0.5f, 1.0f};
    CapsuleDirection direction_ = CapsuleDirection::Vertical;
};

} // namespace kvx

#pragma once
// A box of `size` centred at `offset`, in the object's local space.
#include "engine/physics/Collider.h"

namespace kvx {

class BoxCollider final : public Collider {
    KVX_COMPONENT(BoxCollider)
public:
    Vector2 size() const { return size_; }
    void SetSize(Vector2 size);

protected:
    void BuildShapes(detail::ShapeBuilder& out, const detail::Affine2& toBody) const override;

private:
    Vector2 size_{1, 1};
};

} // namespace kvx

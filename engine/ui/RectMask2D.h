#pragma once
// Clips the drawing and the pointer hits of everything below its object to its rectangle
// (the axis-aligned bounds of the rectangle on screen), as a scroll area's viewport needs.
#include "engine/core/Component.h"

namespace kvx {

class GameObject;

class RectMask2D final : public Component {
    KVX_COMPONENT(RectMask2D)
public:
    RectMask2D() = default;
    RectMask2D(const RectMask2D& o) : Component(o) {}
    ~RectMask2D() override;

    // The live mask of an object, or null.
    static RectMask2D* On(const GameObject& object);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    const GameObject* registeredOn_ = nullptr;
};

} // namespace kvx

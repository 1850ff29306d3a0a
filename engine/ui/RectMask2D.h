#pragma once
// Clips the drawing and the pointer hits of everything below its object to its rectangle
// (the axis-aligned bounds of the rectangle on screen), as a scroll area's viewport needs.
#include "engine/core/Component.h"

namespace kvx {

class RectMask2D final : public Component {
    KVX_COMPONENT(RectMask2D)
public:
    void Awake() override;
};

} // namespace kvx

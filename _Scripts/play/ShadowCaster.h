#pragma once
// Gives each part of a decoration a black drop shadow, offset down and to the right.
#include "engine/core/Component.h"

class ShadowCaster final : public kvx::Component {
    KVX_COMPONENT(ShadowCaster)
public:
    static constexpr int kShadowOrder = -10;
    float offset = 0.1f;

    void Start() override;
};

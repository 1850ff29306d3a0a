#pragma once
// The pulsing glow of a light: its scale swings between `small` and `large` at one unit
// per second.
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

class LightSource final : public kvx::Component {
    KVX_COMPONENT(LightSource)
public:
    bool pulse = true;
    kvx::Vector3 targetScale;
    kvx::Vector3 small{1, 1, 1};
    kvx::Vector3 large{1.1f, 1.1f, 1.1f};

    void Start() override { targetScale = large; }
    void Update() override;
};

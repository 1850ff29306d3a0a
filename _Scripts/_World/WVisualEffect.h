#pragma once
// A short-lived effect of world play (smoke puffs): an optional animation, a spin, a
// growth and a life span; it goes as soon as world play ends.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class SpriteAnimator;

class WVisualEffect final : public kvx::Component {
    KVX_COMPONENT(WVisualEffect)
public:
    static constexpr float kComputed = -1;  // life span from the animation
    static constexpr float kEndless = -10;

    std::vector<int> animationSeq;
    float animationSpeed = 0.1f;
    int animationLoop = 1;
    float spinSpeed = 0;  // degrees per second about the view axis
    float growth = 0;     // added to the x and y scale per second
    float lifeSpan = kComputed;
    kvx::Handle<SpriteAnimator> sa;

    void Start() override;
    void Update() override;
};

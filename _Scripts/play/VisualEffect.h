#pragma once
// A short-lived visual: every effect template carries one. It may play a frame string,
// spin, grow and travel, and it goes when its life span runs out, when it drifts more
// than 4 cells outside the view (after a short protection, never inside a load zone) or
// when play stops.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"

class VisualEffect final : public kvx::Component {
    KVX_COMPONENT(VisualEffect)
public:
    static constexpr float kForever = -10;         // a life span that never runs out
    static constexpr float kAnimationLength = -1;  // in a template: as long as the animation
    static constexpr float kStartProtect = 0.2f;
    static constexpr int kViewMargin = 4;           // cells outside the view it may drift

    std::string animationString = "None";
    float animationSpeed = 0.1f;  // seconds per frame
    int animationLoop = 1;        // passes; -1 endless
    float spinSpeed = 0;          // degrees per second about z
    float growth = 0;             // x and y scale per second
    float lifeSpan = kAnimationLength;
    float despawnProtect = 0;
    bool move = false;
    kvx::Vector3 moveTo;
    float moveSpeed = 0;
    kvx::Vector3 destination;

    void Start() override;
    void Update() override;
    // Removes the effect: through its placed-object runtime when it has one.
    void Despawn();

private:
    bool OutsideView() const;
    bool despawned_ = false;
};

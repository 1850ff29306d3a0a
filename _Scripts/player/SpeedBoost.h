#pragma once
// A speed pad: a hero running over it gets a speed boost in its heading, then the pad
// rests for a quarter of a second. A pad with a direction boosts only a hero heading that
// way relative to the pad.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class Collider;
class SpriteRenderer;
} // namespace kvx

class SpeedBoost final : public kvx::Component {
    KVX_COMPONENT(SpeedBoost)
public:
    static constexpr float kRest = 0.25f;

    int direction = 0;  // 0 both ways; 1 or -1 along the pad's right vector
    kvx::Handle<kvx::SpriteRenderer> sr;
    float delay = 0;

    void Start() override;
    void Update() override;
    void OnTriggerStay(kvx::Collider& other) override;
};

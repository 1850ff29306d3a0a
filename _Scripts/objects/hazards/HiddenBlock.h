#pragma once
// Invisible until the hero comes near: opaque within 2 units, fading over the next unit,
// looked at every fifth frame at a random phase per block.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class SpriteRenderer;
}

class HiddenBlock final : public kvx::Component {
    KVX_COMPONENT(HiddenBlock)
public:
    static constexpr int kPeriod = 5;

    kvx::Handle<kvx::SpriteRenderer> sr;
    int count = 0;
    int updateNumber = 0;

    // The block's alpha at distance d from the hero.
    static float Alpha(float d);

    void Awake() override;
    void Update() override;
};

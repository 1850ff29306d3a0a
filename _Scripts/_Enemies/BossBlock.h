#pragma once
// A block that closes the arena while the boss bar is shown and opens it again when the
// bar goes (flipped: one that is there only while no fight is on). It grows in and
// shrinks away over about half a second, fading as it shrinks.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class SpriteRenderer;
}

class BossBlock final : public kvx::Component {
    KVX_COMPONENT(BossBlock)
public:
    static constexpr float kGrowSpeed = 1.5f;  // scale units per second
    static constexpr float kAtScale = 1e-10f;  // squared distance counted as there

    kvx::Handle<kvx::SpriteRenderer> block;  // its object carries the collider too
    bool flip = false;
    kvx::Vector3 smolScale{0.5f, 0.5f, 1}, bigScale{1, 1, 1};

    // Whether the play session shows the boss bar now.
    static bool BossBarShown();

    void Start() override;
    void Update() override;

private:
    void Show(bool shown);
    void SetAlpha(float alpha);
};

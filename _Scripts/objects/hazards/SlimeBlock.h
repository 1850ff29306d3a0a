#pragma once
// Marks the hero as in slime while it stays inside the block; leaving clears the mark,
// and another block it is still in sets it again on the next physics step.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class SpriteAnimation;

class SlimeBlock final : public kvx::Component {
    KVX_COMPONENT(SlimeBlock)
public:
    static constexpr float kFrameSeconds = 0.25f;

    kvx::Handle<SpriteAnimation> sa;

    void Start() override;
    void OnTriggerStay(kvx::Collider& other) override;
    void OnTriggerExit(kvx::Collider& other) override;
};

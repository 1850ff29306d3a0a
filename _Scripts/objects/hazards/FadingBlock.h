#pragma once
// Stays 2 s, fades out in 0.5 s and leaves play; a placed one comes back when its cell is
// streamed into view again.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class SpriteRenderer;
}
class PlayObject;

class FadingBlock final : public kvx::Component {
    KVX_COMPONENT(FadingBlock)
public:
    static constexpr float kStay = 2, kFadeRate = 2, kGoneDelay = 5;

    float delay = kStay;
    kvx::Handle<kvx::SpriteRenderer> sr;
    kvx::Handle<PlayObject> po;

    void Awake() override;
    void Update() override;
};

#pragma once
// Passes power on after its input has been on for maxTime seconds of frame time; the
// output goes off in the first frame the input is off. Six looks: 0 idle, 1 to 5 the
// progress at 0, 0, 1/4, 1/2, 3/4 and all of the delay.
#include <memory>
#include <vector>

#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class Sprite;
class SpriteRenderer;
} // namespace kvx
class PowerInput;
class PowerSource;

class PowerDelay final : public kvx::Component, public IExtraUnRender {
    KVX_COMPONENT(PowerDelay)
public:
    // ---- template ----
    kvx::Handle<PowerInput> input;
    kvx::Handle<PowerSource> output;
    kvx::Handle<kvx::SpriteRenderer> sr;
    std::vector<std::shared_ptr<kvx::Sprite>> sprites;

    // ---- state ----
    float maxTime = 0;
    float times[6] = {};
    float currentTime = 0;
    bool lastPowered = false;

    void Start() override;
    // No pause test: the frame time is 0 while paused, so nothing advances.
    void Update() override;
    void UnRender() override;

    // The progress look for `seconds` powered so far (1 to 5).
    int ProgressSprite(float seconds) const;

private:
    void Show(int index);
};

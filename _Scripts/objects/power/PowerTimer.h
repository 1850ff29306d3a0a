#pragma once
// A timer that switches its output on and off by the clock: off for offTime, on for
// onTime, `mode` switches in all (0 without end). Deadlines are on the engine's steady
// clock, not frame time; each phase starts at the previous deadline so late frames do not
// add up, a pause shifts the running deadline by its length, and a timer that fell behind
// catches up one switch per frame. With needPower it runs only while its input is on.
#include <cstdint>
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

class PowerTimer final : public kvx::Component, public IExtraUnRender {
    KVX_COMPONENT(PowerTimer)
public:
    static constexpr int kSound = 55;
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;  // 100 ns ticks
    static constexpr int kFaceSteps = 8;

    // ---- template ----
    kvx::Handle<kvx::SpriteRenderer> sprite, faceSprite;
    kvx::Handle<PowerSource> output;
    kvx::Handle<PowerInput> input;
    bool needPower = false;
    bool startingPower = false;
    std::shared_ptr<kvx::Sprite> onSprite, offSprite;
    std::vector<std::shared_ptr<kvx::Sprite>> faceSprites;

    // ---- state ----
    bool currentPowered = false;
    float offTime = 0, onTime = 0;  // milliseconds
    int mode = 0;
    int remaining = -1, maxRemaining = -1;  // -1 without end
    bool powering = false;
    std::int64_t startTime = 0, endTime = 0, span = 0;  // ticks
    bool stored = false;
    std::int64_t rem = 0;

    void Start() override;
    void Update() override;
    void UnRender() override;

    void StartPower();
    void EndPower();
    void StartOnTime() { StartPhase(onTime); }
    void StartOffTime() { StartPhase(offTime); }
    void StartPowered();
    void EndPowered();

    // The face frame for `elapsed` ticks of a phase of `span` ticks among `count` frames:
    // 0 for an empty or negative span, -1 (nothing shown) without frames.
    static int FaceIndex(std::int64_t elapsed, std::int64_t span, int count);
    // Now on the engine's clock, in ticks.
    static std::int64_t Now();

private:
    void StartPhase(float milliseconds);
};

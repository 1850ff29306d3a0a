#pragma once
// A music block: one note of an instrument sample, sounded on power (once per powered
// period of its two inputs), when it appears, or when something bumps it (at most every
// 0.1 s). It pulses and shows waves in its instrument's colour as it sounds. A sample or
// note outside the catalogue makes it silent and untinted.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class SpriteRenderer;
}
class PlayObject;
class PowerInput;

class Speaker final : public kvx::Component {
    KVX_COMPONENT(Speaker)
public:
    enum Trigger { Power = 0, Appear = 1, Bump = 2 };
    static constexpr float kShrink = 8;  // scale units per second back to rest
    static constexpr float kBumpDelay = 0.1f;

    // ---- template ----
    kvx::Handle<PowerInput> vertIn, horiIn;
    kvx::Handle<kvx::SpriteRenderer> sprite, waves;

    // ---- state ----
    kvx::Handle<PlayObject> po;
    int sample = 0, note = 0, octave = 0;
    double length = 0.5;
    int type = Power;
    bool played = false;
    float delay = 0;
    bool valid = true;  // sample and note are in the catalogue
    kvx::Vector3 bigScale{1.3f, 1.3f, 1}, smolScale{1, 1, 1};

    void Start() override;
    void Update() override;
    // Bumps are collisions: the speaker's own input areas touch its block all along.
    void OnCollisionEnter(const kvx::Collision& collision) override;

    void PlaySound();
};

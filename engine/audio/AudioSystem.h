#pragma once
// Drives the mixer from the frame loop. With an audio device the device's thread mixes;
// without one the mixer is advanced by the unscaled frame time, so clips end and the
// audio clock moves in headless runs too.
#include "engine/audio/AudioMixer.h"
#include "engine/core/EngineSystem.h"

namespace kvx {

class AudioSystem final : public EngineSystem {
public:
    // openDevice: try SDL's audio device; on failure the mixer runs by hand.
    explicit AudioSystem(bool openDevice = true) {
        if (openDevice) mixer_.OpenDevice();
    }
    AudioMixer& mixer() { return mixer_; }
    void EndFrame() override;

private:
    AudioMixer mixer_;
};

} // namespace kvx

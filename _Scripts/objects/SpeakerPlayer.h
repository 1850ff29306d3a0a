#pragma once
// The scene's pool of audio sources for speaker notes. Notes take the sources strictly in
// turn, so with n sources the (n+1)-th note cuts off the first if it still sounds. A note
// is the sample pitched by 2^((note + 12 * octave) / 12); it sounds at full level until its
// length has passed on the audio clock, then fades out in 0.1 s of frame time.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class AudioSourceComponent;
}

class SpeakerPlayer final : public kvx::Component {
    KVX_COMPONENT(SpeakerPlayer)
public:
    static constexpr float kFadeOut = 10, kFadeIn = 20;  // level per second

    // ---- template ----
    std::vector<kvx::Handle<kvx::AudioSourceComponent>> sources;

    // ---- state ----
    int index = 0;
    std::vector<double> endTimes;  // audio-clock seconds at which each source's note ends
    std::vector<float> levels;     // each source's level before the sound setting

    static float Pitch(int note, int octave);
    // The audio clock: seconds of audio mixed so far, or 0 without a mixer.
    static double AudioTime();

    void Awake() override;
    // Plays one note; a sample or note outside the catalogue plays nothing.
    void PlaySample(int sample, int note, int octave, double time);
    void Update() override;

private:
    void Apply(std::size_t i);
};

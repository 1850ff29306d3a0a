/*
 * Plays notes by handing each one to the next audio source in a ring and timing its end on the
 * audio clock. PlaySample picks the source, restarts it with the pitched clip and stores the end
 * time; Update watches that time and fades the source out. The two vectors run parallel to the
 * sources, so both methods rebuild them when the counts differ.
 */
#include "_Scripts/objects/SpeakerPlayer.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Engine.h"

using namespace kvx;

// Twelve semitones double the speed: note 7 in octave 1 is 19 semitones, 2^(19/12), about 3 times;
// octave -1 with note 0 halves it.
float SpeakerPlayer::Pitch(int note, int octave) {
    const int semitones = note + 12 * octave;
    return std::pow(2.0f, static_cast<float>(semitones) / 12.0f);
}

double SpeakerPlayer::AudioTime() {
    const AudioMixer* mixer = AudioMixer::Current();
    return mixer ? mixer->dspTime() : 0.0;
}

void SpeakerPlayer::Awake() {
    endTimes.assign(sources.size(), 0.0);
    levels.assign(sources.size(), 1.0f);
}

void SpeakerPlayer::Apply(std::size_t i) {
    AudioSourceComponent* s = sources[i].get();
    if (!s) return;
    // The note's level under the player's sound setting.
    const float setting = GameVar::muted ? 0.0f : static_cast<float>(GameVar::soundVolume) / 10.0f;
    s->source().SetVolume(levels[i] * setting);
}

void SpeakerPlayer::PlaySample(int sample, int note, int octave, double time) {
    if (sources.empty()) return;
    if (endTimes.size() != sources.size()) Awake();
    GameVar::LoadSamples();
    if (sample < 0 || sample >= static_cast<int>(GameVar::samples.size())) return;
    const auto& clip = GameVar::samples[static_cast<std::size_t>(sample)].clip;
    if (!clip) return;
    index = std::clamp(index, 0, static_cast<int>(sources.size()) - 1);
    const auto i = static_cast<std::size_t>(index);
    // The turn moves on before the handle is checked, so an empty slot swallows one note instead
    // of blocking the ring.
    index = (index + 1) % static_cast<int>(sources.size());
    AudioSourceComponent* s = sources[i].get();
    if (!s) return;
    AudioSource& src = s->source();
    if (src.isPlaying()) src.Stop();
    src.SetClip(clip);
    src.SetPitch(Pitch(note, octave));
    levels[i] = 1;
    Apply(i);
    // A note that comes while muted is never started, so unmuting does not bring it in halfway.
    if (!GameVar::muted) src.Play();
    endTimes[i] = AudioTime() + time;
}

void SpeakerPlayer::Update() {
    // Rebuilding sets the end times to 0, so notes still sounding begin to fade at once.
    if (endTimes.size() != sources.size()) Awake();
    const float dt = Time::deltaTime();
    const double now = AudioTime();
    for (std::size_t i = 0; i < sources.size(); ++i) {
        AudioSourceComponent* s = sources[i].get();
        if (!s || !s->source().isPlaying()) continue;
        if (now >= endTimes[i]) {
            levels[i] -= kFadeOut * dt;
            if (levels[i] <= 0) {
                levels[i] = 0;
                s->source().Stop();
                continue;
            }
        } else if (levels[i] < 1) {
            levels[i] = std::min(1.0f, levels[i] + kFadeIn * dt);
        }
        // Applied again on each frame a note sounds, so a changed volume or mute reaches it
        // midway.
        Apply(i);
    }
}

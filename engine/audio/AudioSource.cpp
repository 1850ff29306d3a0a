/*
 * Holds the play, pause and stop states of a source and its settings, and hands voice changes to
 * the mixer. Each method that touches this state first takes the mixer's mutex through Lock, then
 * works on the fields directly. That mutex is not recursive, so a method holding it must not call
 * another that locks. Only a playing source is in the mixer's voice list; pausing or stopping
 * takes it out.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace kvx {
namespace {
constexpr float kMaxPitch = 16;
}

std::unique_lock<std::mutex> AudioSource::Lock() const {
    // Without a mixer the returned lock owns nothing, and no audio thread can reach the source.
    return mixer_ ? std::unique_lock<std::mutex>(mixer_->mutex_) : std::unique_lock<std::mutex>();
}


AudioSource::AudioSource(AudioMixer* mixer) : mixer_(mixer) {
    if (!mixer_) return;
    auto lock = Lock();
    mixer_->sources_.push_back(this);
}

AudioSource::AudioSource() : AudioSource(AudioMixer::Current()) {}

AudioSource::~AudioSource() {
    if (!mixer_) return;
    // Held until both lists have let go of this source, so Mix cannot meet a destroyed one.
    auto lock = Lock();
    mixer_->RemoveVoice(*this);
    std::erase(mixer_->sources_, this);
}

std::shared_ptr<const AudioClip> AudioSource::clip() const {
    auto lock = Lock();
    return clip_;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    auto lock = Lock();
    // Setting the same clip again leaves playback undisturbed.
    if (clip == clip_) return;
    if (mixer_) mixer_->RemoveVoice(*this);
    state_ = State::Stopped;
    position_ = 0;
    clip_ = std::move(clip);
}

float AudioSource::volume() const {
    auto lock = Lock();
    return volume_;
}

void AudioSource::SetVolume(float volume) {
    auto lock = Lock();
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

float AudioSource::pitch() const {
    auto lock = Lock();
    return pitch_;
}

void AudioSource::SetPitch(float pitch) {
    auto lock = Lock();
    // A non-finite pitch becomes normal speed, because 0 would freeze the source in place.
    pitch_ = std::isfinite(pitch) ? std::clamp(pitch, 0.0f, kMaxPitch) : 1.0f;
}

bool AudioSource::loop() const {
    auto lock = Lock();
    return loop_;
}

void AudioSource::SetLoop(bool loop) {
    auto lock = Lock();
    loop_ = loop;
}

void AudioSource::Play() {
    auto lock = Lock();
    if (!mixer_ || !clip_ || clip_->samples() == 0) return;
    // Play rewinds, so a SetTime made before it is lost; seek afterwards.
    position_ = 0;
    mixer_->StartVoice(*this);
}

void AudioSource::Stop() {
    auto lock = Lock();
    if (mixer_) mixer_->RemoveVoice(*this);
    state_ = State::Stopped;
    position_ = 0;
}

void AudioSource::Pause() {
    auto lock = Lock();
    if (state_ != State::Playing) return;
    if (mixer_) mixer_->RemoveVoice(*this);
    state_ = State::Paused;
}

void AudioSource::UnPause() {
    auto lock = Lock();
    if (state_ != State::Paused || !mixer_) return;
    // A paused source gave up its voice, so resuming counts as a new start and may steal another
    // voice.
    mixer_->StartVoice(*this);
}

bool AudioSource::isPlaying() const {
    auto lock = Lock();
    return state_ == State::Playing;
}

bool AudioSource::isPaused() const {
    auto lock = Lock();
    return state_ == State::Paused;
}

float AudioSource::time() const {
    auto lock = Lock();
    // Measured in clip time, so at pitch 2 it runs twice as fast as real time.
    return clip_ ? static_cast<float>(position_ / clip_->frequency()) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    auto lock = Lock();
    if (!clip_ || clip_->samples() == 0) return;
    const double frames = std::isfinite(seconds) ? static_cast<double>(seconds) * clip_->frequency() : 0.0;
    // Stops at the last frame: 10 s into a 2 s clip at 44100 Hz gives frame 88199.
    position_ = std::clamp(frames, 0.0, static_cast<double>(clip_->samples() - 1));
}

} // namespace kvx

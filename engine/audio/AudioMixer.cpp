/*
 * Sums the sources in voices_ into interleaved stereo, resampling each by linear interpolation,
 * then applies the listener volume and limits the result to -1..1. Either the SDL callback or
 * Update leads to Mix, which holds mutex_ while it walks voices_ through MixVoice. StartVoice,
 * RemoveVoice and StealVoice do not lock; their callers already hold mutex_. New voices go to the
 * back of voices_, and stealing relies on that order to break ties.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace kvx {
namespace {
AudioMixer* g_current = nullptr;
}

AudioMixer::AudioMixer(AudioConfig config) : config_(config) {
    config_.sampleRate = std::clamp(config_.sampleRate, 8000, 192000);
    config_.bufferFrames = std::clamp(config_.bufferFrames, 64, 16384);
    // A limit of 0 would hang StartVoice: its loop would wait for an empty list to shrink, and
    // StealVoice does nothing on an empty list.
    config_.voiceLimit = std::max(1, config_.voiceLimit);
    // Two floats per frame; Update never asks Mix for more than bufferFrames at once, so a chunk
    // fits.
    scratch_.resize(static_cast<std::size_t>(config_.bufferFrames) * 2);
    previous_ = g_current;
    g_current = this;
}

AudioMixer::~AudioMixer() {
    // Must come before the lock is taken: closing waits for a running callback, and that callback
    // may itself be waiting for mutex_ in Mix.
    CloseDevice();
    {
        std::lock_guard lock(mutex_);
        for (AudioSource* s : sources_) {
            // With a null mixer_ a source that outlives the mixer takes no lock and does not try
            // to unregister itself.
            s->mixer_ = nullptr;
            if (s->state_ == AudioSource::State::Playing) s->state_ = AudioSource::State::Stopped;
        }
        sources_.clear();
        voices_.clear();
    }
    if (g_current == this) g_current = previous_;
}

AudioMixer* AudioMixer::Current() { return g_current; }

bool AudioMixer::OpenDevice() {
    if (device_ != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No audio output, mixing without a device: ") + SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = config_.sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // The constructor limits bufferFrames to 16384, so it fits in 16 bits.
    want.samples = static_cast<Uint16>(config_.bufferFrames);
    want.callback = &AudioMixer::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to the device's format behind the callback.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Log::Warning(std::string("Audio device could not be opened, mixing without a device: ") + SDL_GetError());
        // Balances the SDL_InitSubSystem above; on success CloseDevice does this instead.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens devices paused, so callbacks start only from here.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioMixer::CloseDevice() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_); // waits for a running callback
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioMixer::Callback(void* user, Uint8* stream, int bytes) {
    auto* mixer = static_cast<AudioMixer*>(user);
    // A stereo float frame is 8 bytes, so 8192 bytes are 1024 frames.
    mixer->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

void AudioMixer::Update(float unscaledDeltaTime) {
    if (device_ != 0) return;
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // times.
    if (!(unscaledDeltaTime > 0) || !std::isfinite(unscaledDeltaTime)) return;
    manualFrames_ += static_cast<double>(unscaledDeltaTime) * config_.sampleRate;
    auto frames = static_cast<std::int64_t>(manualFrames_);
    // Keeps the fraction so the clock does not drift. At 44100 Hz, 0.03125 s is 1378.125 frames:
    // 1378 are mixed now, and after eight such calls the carried 0.125s add up to one more frame.
    manualFrames_ -= static_cast<double>(frames);
    while (frames > 0) {
        const int chunk = static_cast<int>(std::min<std::int64_t>(frames, config_.bufferFrames));
        Mix(scratch_.data(), chunk);
        frames -= chunk;
    }
}

void AudioMixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    // MixVoice adds to the buffer, so it has to start as silence.
    std::fill(out, out + static_cast<std::size_t>(frames) * 2, 0.0f);
    {
        std::lock_guard lock(mutex_);
        for (AudioSource* s : voices_) MixVoice(*s, out, frames);
        // Sources that reached the end of their clip leave the voice list.
        std::erase_if(voices_, [](AudioSource* s) { return s->state_ != AudioSource::State::Playing; });
        const float master = listenerVolume_;
        // Limiting comes after the sum, since several voices together can exceed 1 even though
        // each volume is at most 1.
        for (std::size_t i = 0, n = static_cast<std::size_t>(frames) * 2; i < n; ++i)
            out[i] = std::clamp(out[i] * master, -1.0f, 1.0f);
    }
    // Counts silent frames too, so the audio clock moves on when nothing is playing.
    mixedFrames_.fetch_add(frames, std::memory_order_acq_rel);
}

void AudioMixer::MixVoice(AudioSource& s, float* out, int frames) {
    const AudioClip* clip = s.clip_.get();
    const std::int64_t length = clip ? clip->samples() : 0;
    if (length == 0) {
        s.state_ = AudioSource::State::Stopped;
        s.position_ = 0;
        return;
    }
    // Clip frames to advance per output frame: a 44100 Hz clip at pitch 2 on a 48000 Hz mixer
    // steps by 1.8375.
    const double step = static_cast<double>(s.pitch_) * clip->frequency() / config_.sampleRate;
    if (step <= 0) return; // pitch 0: held in place, silent
    const float* data = clip->data().data();
    const int channels = clip->channels();
    const float volume = s.volume_;
    const auto end = static_cast<double>(length);
    double pos = s.position_;
    for (int i = 0; i < frames; ++i) {
        if (pos >= end) {
            if (!s.loop_) break;
            // A step can be longer than a short clip, so one subtraction of the length might not
            // be enough: position 250 in a 100-frame clip wraps to 50.
            pos = std::fmod(pos, end);
        }
        const auto i0 = static_cast<std::int64_t>(pos);
        // At position 2.25 the output is three quarters of frame 2 and one quarter of frame 3.
        const auto frac = static_cast<float>(pos - static_cast<double>(i0));
        // Past the last frame a looped clip blends into its first, a one-shot holds its last.
        const std::int64_t i1 = i0 + 1 < length ? i0 + 1 : (s.loop_ ? 0 : i0);
        const float* a = data + i0 * channels;
        const float* b = data + i1 * channels;
        const float left = a[0] + (b[0] - a[0]) * frac;
        const float right = channels == 2 ? a[1] + (b[1] - a[1]) * frac : left;
        out[2 * i] += left * volume;
        out[2 * i + 1] += right * volume;
        pos += step;
    }
    // The last step may have passed the end, so the position is settled here and the stored value
    // stays below the clip's length.
    if (pos >= end) {
        if (s.loop_) {
            pos = std::fmod(pos, end);
        } else {
            // Only marks the source: Mix is iterating over voices_ and erases it after the loop.
            s.state_ = AudioSource::State::Stopped;
            pos = 0;
        }
    }
    s.position_ = pos;
}

void AudioMixer::StartVoice(AudioSource& source) {
    // Removing first prevents a duplicate entry, frees the source's own slot before the limit is
    // tested, and makes a restarted source the youngest.
    RemoveVoice(source);
    while (static_cast<int>(voices_.size()) >= config_.voiceLimit) StealVoice();
    source.state_ = AudioSource::State::Playing;
    voices_.push_back(&source);
}

// Does nothing for a source that is not a voice, so callers need not check; setting state_ is left
// to them.
void AudioMixer::RemoveVoice(AudioSource& source) { std::erase(voices_, &source); }

void AudioMixer::StealVoice() {
    // The quietest voice goes, the oldest among equals; looped voices (music, ambience) last.
    auto victim = voices_.end();
    for (auto it = voices_.begin(); it != voices_.end(); ++it) {
        if (victim == voices_.end()) {
            victim = it;
            continue;
        }
        const AudioSource& a = **it;
        const AudioSource& v = **victim;
        // With a loop at volume 0.1 and one-shots at 0.5 and 0.3, the 0.3 one-shot goes. Only the
        // volume setting counts, not how loud the samples are. The strict comparison below leaves
        // the older voice as victim on a tie.
        if (a.loop_ != v.loop_) {
            if (!a.loop_) victim = it;
        } else if (a.volume_ < v.volume_) {
            victim = it;
        }
    }
    if (victim == voices_.end()) return;
    (*victim)->state_ = AudioSource::State::Stopped;
    (*victim)->position_ = 0;
    voices_.erase(victim);
}

float AudioMixer::listenerVolume() const {
    std::lock_guard lock(mutex_);
    return listenerVolume_;
}

void AudioMixer::SetListenerVolume(float volume) {
    std::lock_guard lock(mutex_);
    // NaN would pass through std::clamp, so non-finite values are caught first; infinity therefore
    // gives silence, not full volume.
    listenerVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

int AudioMixer::voiceLimit() const {
    std::lock_guard lock(mutex_);
    return config_.voiceLimit;
}

void AudioMixer::SetVoiceLimit(int limit) {
    std::lock_guard lock(mutex_);
    config_.voiceLimit = std::max(1, limit);
    while (static_cast<int>(voices_.size()) > config_.voiceLimit) StealVoice();
}

int AudioMixer::playingVoiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

} // namespace kvx

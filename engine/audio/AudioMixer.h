#pragma once
// The software mixer on the SDL audio device: mixes the playing sources (voices) into float
// stereo, applies the listener volume, limits the number of voices and keeps the audio
// clock (dspTime: seconds of audio mixed so far).
//
// With a device the SDL audio thread calls Mix. Without one (headless runs, no sound
// hardware, or a failed open) the mixer is in manual mode: the engine calls Update with each
// frame's unscaled time, which mixes that much audio into a scratch buffer so sources
// advance, clips end and the clock moves exactly as simulated time does.
//
// One mixer is current at a time (the last one made that is still alive); sources made
// without a mixer join it.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace kvx {

class AudioSource;

struct AudioConfig {
    int sampleRate = 48000;
    int bufferFrames = 1024; // device buffer; also the chunk size of manual mixing
    int voiceLimit = 32;
};

class AudioMixer {
public:
    explicit AudioMixer(AudioConfig config = {});
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    static AudioMixer* Current();

    // Opens the default output device (float stereo at the configured rate) and starts the
    // audio thread. False, with a log line, when there is none; the mixer stays in manual mode.
    bool OpenDevice();
    void CloseDevice();
    bool hasDevice() const { return device_ != 0; }

    // Manual mode: mixes unscaledDeltaTime worth of audio (fractions carried to the next
    // call). Does nothing while a device is open.
    void Update(float unscaledDeltaTime);
    // Mixes frames of interleaved stereo into out (overwritten) and advances the clock.
    void Mix(float* out, int frames);

    int sampleRate() const { return config_.sampleRate; }
    double dspTime() const {
        return static_cast<double>(mixedFrames_.load(std::memory_order_acquire)) / config_.sampleRate;
    }

    float listenerVolume() const;
    void SetListenerVolume(float volume); // clamped to 0..1
    int voiceLimit() const;
    // At least 1. Lowering it below the playing count steals voices at once.
    void SetVoiceLimit(int limit);
    int playingVoiceCount() const;

private:
    friend class AudioSource;
    static void Callback(void* user, Uint8* stream, int bytes);

    // Called with mutex_ held.
    void StartVoice(AudioSource& source);
    void RemoveVoice(AudioSource& source);
    void StealVoice();
    void MixVoice(AudioSource& source, float* out, int frames);

    AudioConfig config_;
    AudioMixer* previous_ = nullptr;
    SDL_AudioDeviceID device_ = 0;

    mutable std::mutex mutex_;
    std::vector<AudioSource*> sources_; // every source on this mixer
    std::vector<AudioSource*> voices_;  // the playing ones, oldest start first
    float listenerVolume_ = 1;
    std::atomic<std::int64_t> mixedFrames_{0};

    double manualFrames_ = 0; // fraction of a frame carried between Update calls
    std::vector<float> scratch_;
};

} // namespace kvx

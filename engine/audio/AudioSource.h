#pragma once
// One playable sound: a clip with volume, pitch and loop, and its playback position.
// A playing source is a voice of its mixer; the mixer's audio thread advances it, so every
// member is read and written under the mixer's lock. Music is a long clip on a looped
// source. Without a mixer a source keeps its settings but never plays.
#include <memory>
#include <mutex>

namespace kvx {

class AudioClip;
class AudioMixer;

class AudioSource {
public:
    explicit AudioSource(AudioMixer* mixer);
    AudioSource(); // on the current mixer, if any
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    AudioMixer* mixer() const { return mixer_; }

    std::shared_ptr<const AudioClip> clip() const;
    // A different clip stops the source.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    float volume() const;
    void SetVolume(float volume); // clamped to 0..1
    float pitch() const;
    void SetPitch(float pitch);   // playback rate factor; 2 is an octave up; clamped to 0..16
    bool loop() const;
    void SetLoop(bool loop);

    // From the start of the clip, also when already playing. Nothing without a clip or mixer.
    void Play();
    // Back to the start, silent.
    void Stop();
    // Keeps the position; UnPause resumes from it.
    void Pause();
    void UnPause();
    bool isPlaying() const;
    bool isPaused() const;
    // Seconds into the clip.
    float time() const;
    void SetTime(float seconds);

private:
    friend class AudioMixer;
    enum class State { Stopped, Playing, Paused };
    std::unique_lock<std::mutex> Lock() const; // the mixer's lock; none without a mixer

    AudioMixer* mixer_ = nullptr;
    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    State state_ = State::Stopped;
    double position_ = 0; // frames into the clip, fractional while resampling
};

} // namespace kvx

#pragma once
// An audio source on a scene object. It owns an engine AudioSource on the current mixer;
// copying the component (a template's Instantiate) makes a new source on the same mixer
// with the template's settings (clip, volume, pitch, loop), silent and at the start of the
// clip, so pools of players and whole screens can carry their sources on templates.
//
// The source plays only while the component is active and enabled: deactivating the
// object, disabling or destroying the component stops it, and Play on an inactive one
// (a template, a hidden object) is refused with a log line.
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace kvx {

class AudioClip;

class AudioSourceComponent final : public Component {
    KVX_COMPONENT(AudioSourceComponent)
public:
    AudioSourceComponent();
    AudioSourceComponent(const AudioSourceComponent& other);

    AudioSource& source() const { return *source_; }

    std::shared_ptr<const AudioClip> clip() const { return source_->clip(); }
    void SetClip(std::shared_ptr<const AudioClip> clip) { source_->SetClip(std::move(clip)); }
    float volume() const { return source_->volume(); }
    void SetVolume(float volume) { source_->SetVolume(volume); }
    float pitch() const { return source_->pitch(); }
    void SetPitch(float pitch) { source_->SetPitch(pitch); }
    bool loop() const { return source_->loop(); }
    void SetLoop(bool loop) { source_->SetLoop(loop); }

    void Play();
    void Stop() { source_->Stop(); }
    void Pause() { source_->Pause(); }
    void UnPause();
    bool isPlaying() const { return source_->isPlaying(); }
    bool isPaused() const { return source_->isPaused(); }
    float time() const { return source_->time(); }
    void SetTime(float seconds) { source_->SetTime(seconds); }

    void OnDisable() override { source_->Stop(); }

private:
    // Owned by pointer: a source is registered with its mixer by address.
    std::unique_ptr<AudioSource> source_;
};

} // namespace kvx

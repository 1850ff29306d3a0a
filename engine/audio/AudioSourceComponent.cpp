/*
 * Lets a scene object start or resume its source only while it is audible, and builds the
 * independent source that a copied component needs. Settings and state live in the owned
 * AudioSource.
 */
#include "engine/audio/AudioSourceComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace kvx {

namespace {
// Also true during Awake and OnEnable of the object's components, before the engine
// counts this one as live.
bool Audible(const AudioSourceComponent& c) {
    return c.enabled() && !c.destroyed() && c.gameObject().activeInHierarchy() && !c.gameObject().isTemplate();
}
} // namespace

AudioSourceComponent::AudioSourceComponent() : source_(std::make_unique<AudioSource>()) {}

// AudioSource cannot be copied, so each setting is carried over by hand; a setting added there
// must be added here too. The mixer is the template's, not the current one.
AudioSourceComponent::AudioSourceComponent(const AudioSourceComponent& other)
    : Component(other), source_(std::make_unique<AudioSource>(other.source_->mixer())) {
    source_->SetClip(other.source_->clip());
    source_->SetVolume(other.source_->volume());
    source_->SetPitch(other.source_->pitch());
    source_->SetLoop(other.source_->loop());
}

void AudioSourceComponent::Play() {
    if (!Audible(*this)) {
        Log::Warning("audio: cannot play an audio source that is not active (" + name() + ")");
        return;
    }
    source_->Play();
}

void AudioSourceComponent::UnPause() {
    // Unlike Play, this refuses without a log line.
    if (!Audible(*this)) return;
    source_->UnPause();
}

} // namespace kvx

/*
 * Turns a sound number into a playing audio source. Awake publishes this object through GameVar
 * and loads the effect list; MakeOwnSources then walks that list once, so the list has to be
 * loaded first. Sound asks SourceFor for a source, sets it up from the effect's entry and plays
 * it.
 */
#include "_Scripts/play/SoundPlayer.h"

#include <string>

#include "_Scripts/play/Game.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

using namespace kvx;

void SoundPlayer::Awake() {
    GameVar::soundPlayer = static_cast<ISoundPlayer*>(this);
    GameVar::LoadSounds();
}

void SoundPlayer::MakeOwnSources() {
    if (ready_) return;
    // Set before the work, so a pass that stops for lack of a template is not tried again;
    // SourceFor then reports each affected number when it is asked for.
    ready_ = true;
    const AudioSourceComponent* templ = audioTemplate.get();
    for (std::size_t n = 0; n < GameVar::soundEffects.size(); ++n) {
        if (GameVar::soundEffects[n].multi) continue;
        if (!templ) {
            Log::Warning("Sound player: no template source for the effects with a source of their own");
            break;
        }
        specialPlayers[static_cast<int>(n)] =
            Instantiate(*templ, transform().position(), Quaternion::identity(), &transform());
    }
}

void SoundPlayer::ReportOnce(int number, const char* why) {
    // insert().second is true only for a number not yet in the set, so a number is logged once,
    // even if a later failure has another reason.
    if (reported_.insert(number).second) Log::Warning("Sound " + std::to_string(number) + " not played: " + why);
}

AudioSourceComponent* SoundPlayer::SourceFor(int number) {
    if (number < 0 || number >= static_cast<int>(GameVar::soundEffects.size())) {
        ReportOnce(number, "no such sound");
        return nullptr;
    }
    if (!GameVar::soundEffects[static_cast<std::size_t>(number)].multi) {
        auto it = specialPlayers.find(number);
        AudioSourceComponent* own = it != specialPlayers.end() ? it->second.get() : nullptr;
        if (!own) ReportOnce(number, "its source is missing");
        return own;
    }
    if (soundPlayers.empty()) {
        ReportOnce(number, "the pool is empty");
        return nullptr;
    }
    // The random pick is only the fallback: the loop below replaces it with the first idle source,
    // if there is one.
    AudioSourceComponent* chosen = soundPlayers[static_cast<std::size_t>(Random::Range(0, static_cast<int>(soundPlayers.size())))].get();
    for (const auto& h : soundPlayers)
        if (AudioSourceComponent* s = h.get(); s && !s->isPlaying()) {
            chosen = s;
            break;
        }
    if (!chosen) ReportOnce(number, "the pool's source is gone");
    return chosen;
}

void SoundPlayer::Sound(int number) {
    if (GameVar::muted) return;
    if (const Game* g = GameVar::g.get(); g && g->disableSound) return;
    MakeOwnSources();
    AudioSourceComponent* source = SourceFor(number);
    if (!source) return;
    const SoundEffect& e = GameVar::soundEffects[static_cast<std::size_t>(number)];
    // When the effect waits and its source is still playing, clip, volume and pitch stay as they
    // are and only Play runs.
    if (!(e.waitForPrev && source->isPlaying())) {
        source->Stop();
        source->SetClip(e.clip);
        // The setting counts in tenths: an effect volume of 0.8 at setting 5 gives 0.4.
        source->SetVolume(e.volume * static_cast<float>(GameVar::soundVolume) / 10.0f);
        source->SetPitch(e.pitch);
    }
    source->Play();
}

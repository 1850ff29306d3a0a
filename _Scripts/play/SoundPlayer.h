#pragma once
// The sound-effect player of a scene: sound n is entry n of GameVar::soundEffects. Effects
// that may overlap ("multi") play on a shared pool of sources, taking the first idle one
// (a random one is cut off when all are busy); every other effect has a source of its own,
// so a new play cuts its previous one, or, with "waitForPrev", restarts it as it was.
// Volume is the effect's volume times the sound setting; nothing plays while muted or
// while the hub has sound disabled.
#include <map>
#include <set>
#include <vector>

#include "_Scripts/data/GameVar.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class AudioSourceComponent;
}

class SoundPlayer final : public kvx::Component, public ISoundPlayer {
    KVX_COMPONENT(SoundPlayer)
public:
    // ---- scene data ----
    kvx::Handle<kvx::AudioSourceComponent> audioTemplate;  // copied for each own source
    std::vector<kvx::Handle<kvx::AudioSourceComponent>> soundPlayers;  // the shared pool

    // Sound number -> the own source of each effect that is not "multi".
    std::map<int, kvx::Handle<kvx::AudioSourceComponent>> specialPlayers;

    // Registers as the scene's player and loads the effect list.
    void Awake() override;
    // Ready before the other components start, so their first sounds are heard.
    int ExecutionOrder() const override { return -200; }
    void Start() override { MakeOwnSources(); }

    // The own sources from the template, once (Sound makes them when a sound comes
    // before the first frame).
    void MakeOwnSources();
    void Sound(int number) override;

    // The source a play of effect `number` uses, or null (nothing to play on).
    kvx::AudioSourceComponent* SourceFor(int number);

private:
    void ReportOnce(int number, const char* why);
    bool ready_ = false;
    std::set<int> reported_;
};

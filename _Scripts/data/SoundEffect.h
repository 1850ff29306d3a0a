#pragma once
// A numbered sound effect of the catalogue "SoundEffects" (sound n is entry n): its
// clip with the volume and pitch it plays at, and how repeated plays behave.
//
// The asset names its clip; GameVar::LoadSounds loads the clip from the asset folders.
#include <memory>
#include <string>

#include "_Scripts/data/JsonBinding.h"

namespace kvx {
class AudioClip;
}

class SoundEffect {
public:
    std::string clipName;  // asset name of the clip ("Sounds/sfx_20"); stored as "clip"
    float volume = 1;
    float pitch = 1;
    bool multi = false;        // copies may overlap on the shared pool; else it has its own source
    bool waitForPrev = false;  // while its source plays, a new play restarts it as it is

    std::shared_ptr<kvx::AudioClip> clip;  // loaded from clipName; null when missing

    static auto Members() {
        return std::make_tuple(Json::Field("clip", &SoundEffect::clipName), Json::Field("volume", &SoundEffect::volume),
                               Json::Field("pitch", &SoundEffect::pitch), Json::Field("multi", &SoundEffect::multi),
                               Json::Field("waitForPrev", &SoundEffect::waitForPrev));
    }
};

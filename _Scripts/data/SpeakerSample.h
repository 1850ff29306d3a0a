#pragma once
// A speaker instrument of the catalogue "SpeakerSamples" (sample n is entry n): the
// clip a speaker pitches to its note, the editor's icon and name, and the colour of the
// speaker's sound waves.
#include <memory>
#include <string>

#include "_Scripts/data/Item.h"
#include "_Scripts/data/JsonBinding.h"
#include "engine/core/Color.h"

namespace kvx {
class AudioClip;
}

class SpeakerSample {
public:
    std::string sampleName;
    int number = 0;
    std::string clipName;  // asset name of the clip; stored as "clip"
    std::string icon;      // asset name of the editor's picture
    kvx::Color color{1, 1, 1, 1};

    std::shared_ptr<kvx::AudioClip> clip;  // loaded from clipName; null when missing

    static auto Members() {
        return std::make_tuple(Json::Field("sampleName", &SpeakerSample::sampleName),
                               Json::Field("number", &SpeakerSample::number),
                               Json::Field("clip", &SpeakerSample::clipName), Json::Field("icon", &SpeakerSample::icon),
                               Json::Field("color", &SpeakerSample::color));
    }
};

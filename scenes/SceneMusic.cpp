/*
 * Turns a tune number into a short synthesised clip and keeps it for later calls. The number alone
 * settles the melody, key, pace and name, so a given number gives the same tune on every run.
 * Samples are written note by note into one mono buffer, which is handed to the clip and stored in
 * a table indexed by the number.
 */
#include "scenes/SceneMusic.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace scenes {

// A square-wave melody over a soft bass; the number picks the melody, the key and the pace.
std::shared_ptr<kvx::AudioClip> Tune(int n) {
    if (n < 0) return nullptr;
    static std::vector<std::shared_ptr<kvx::AudioClip>> made;
    const auto at = static_cast<std::size_t>(n);
    if (at < made.size() && made[at]) return made[at];
    constexpr int kRate = 22050, kNotes = 16;
    static const int kScales[][kNotes] = {{0, 4, 7, 12, 7, 4, 0, 4, 5, 9, 12, 9, 7, 4, 2, 4},
                                          {0, 3, 7, 10, 12, 10, 7, 3, 5, 8, 12, 8, 7, 3, 2, 0},
                                          {0, 2, 4, 7, 9, 7, 4, 2, 0, 2, 4, 9, 7, 4, 2, 0},
                                          {0, 7, 5, 7, 3, 7, 2, 7, 0, 7, 5, 7, 8, 7, 3, 2},
                                          {12, 11, 9, 7, 9, 11, 12, 14, 16, 14, 12, 11, 9, 7, 5, 4},
                                          {0, 4, 7, 12, 16, 12, 7, 4, 5, 9, 12, 17, 16, 12, 7, 0}};
    const int* scale = kScales[n % 6];
    // Boss tracks hurry; the others keep the pace of their melody.
    const float beat = n >= kBossTuneBase ? 0.17f : n % 6 == 3 ? 0.22f : 0.3f;
    // A3 raised by n % 5 semitones: tune 4 starts from about 277 Hz.
    const float root = 220.0f * std::pow(2.0f, static_cast<float>(n % 5) / 12.0f);
    const int perNote = static_cast<int>(beat * kRate);
    std::vector<float> samples(static_cast<std::size_t>(perNote * kNotes));
    float phase = 0, bass = 0;
    for (int i = 0; i < kNotes; ++i) {
        const float hz = root * std::pow(2.0f, static_cast<float>(scale[i]) / 12.0f);
        const float bassHz = root / 2 * (i / 4 % 2 == 0 ? 1.0f : 1.335f);
        for (int j = 0; j < perNote; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(perNote);
            // Both phases count cycles and run on across notes, so a new pitch continues the wave
            // instead of restarting it.
            phase += hz / kRate;
            bass += bassHz / kRate;
            // The lead fades from 0.12 to about 0.036 within each note, which separates repeated
            // pitches.
            const float lead = (std::fmod(phase, 1.0f) < 0.5f ? 0.12f : -0.12f) * (1 - 0.7f * t);
            samples[static_cast<std::size_t>(i * perNote + j)] = lead + 0.1f * std::sin(6.2831853f * bass);
        }
    }
    // Slots skipped by growing the table stay null, which the lookup above treats as not made yet.
    if (made.size() <= at) made.resize(at + 1);
    const std::string name = n < kLevelTuneBase  ? "World tune " + std::to_string(n - kWorldTuneBase)
                             : n < kBossTuneBase ? "Level tune " + std::to_string(n - kLevelTuneBase)
                                                 : "Boss tune " + std::to_string(n - kBossTuneBase);
    made[at] = kvx::AudioClip::Create(name, std::move(samples), 1, kRate);
    return made[at];
}

}  // namespace scenes

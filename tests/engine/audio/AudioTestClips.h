#pragma once
// Small clips shared by the audio tests.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace kvx::test {

// Mono ramp: frame i holds i / frames, so a mixed value tells which clip position was read.
inline std::shared_ptr<const AudioClip> RampClip(int frames, int frequency) {
    std::vector<float> data(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) data[static_cast<std::size_t>(i)] = static_cast<float>(i) / frames;
    return AudioClip::Create("ramp", std::move(data), 1, frequency);
}

inline std::shared_ptr<const AudioClip> ConstantClip(int frames, int frequency, float left, float right) {
    std::vector<float> data;
    for (int i = 0; i < frames; ++i) {
        data.push_back(left);
        data.push_back(right);
    }
    return AudioClip::Create("constant", std::move(data), 2, frequency);
}

} // namespace kvx::test

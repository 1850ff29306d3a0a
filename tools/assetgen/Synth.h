#pragma once
// Short synthesised sounds: square, triangle, saw and sine tones with pitch sweeps and
// arpeggios, filtered noise, and a few instrument voices, written as 16-bit mono WAV.
// The noise comes from a fixed-seed generator, so the same recipe always gives the
// same samples.
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace assetgen {

constexpr int kSampleRate = 22050;

// A numbered sound effect from its recipe (the "synth" member of its catalogue entry).
std::vector<float> SynthEffect(const nlohmann::json& recipe, std::uint32_t seed);
// A speaker instrument playing the note C4 from its recipe.
std::vector<float> SynthInstrument(const nlohmann::json& recipe, std::uint32_t seed);

std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int rate = kSampleRate);

} // namespace assetgen

/*
 * Draws integers, floats and GUID text from one shared generator. Since all draws advance the same
 * state, the order of calls decides which numbers each caller gets after InitState.
 */
#include "engine/core/Random.h"

#include <algorithm>

#include <cstdio>

namespace kvx {

// Created on first use with a seed from random_device, so InitState must run before the draws that
// need to be repeatable.
std::mt19937& Random::Engine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

void Random::InitState(std::uint32_t seed) { Engine().seed(seed); }

int Random::Range(int min, int maxExclusive) {
    // An empty range returns without a draw, leaving the sequence unmoved; Ranges does the same.
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(Engine());
}

void Random::Ranges(int min, int maxExclusive, std::span<int> out) {
    if (maxExclusive <= min) {
        std::fill(out.begin(), out.end(), min);
        return;
    }
    std::uniform_int_distribution<int> range(min, maxExclusive - 1);
    std::mt19937& engine = Engine();
    for (int& n : out) n = range(engine);
}

float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    // The distribution excludes its upper bound, so for Range(0, 1) the bound becomes the next
    // float above 1.
    return std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1.0f))(Engine());
}

float Random::value() { return Range(0.0f, 1.0f); }

std::string Random::NewGuid() {
    std::uint8_t b[16];
    for (auto& x : b) x = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(Engine()));
    // Sets the version digit to 4 and the top two bits of byte 8 to 10: 0xF3 becomes 0x43 here and
    // 0xB3 below.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2],
                  b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

} // namespace kvx

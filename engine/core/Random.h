#pragma once
// Random numbers for the game, seedable so tests are deterministic.
#include <cstdint>
#include <random>
#include <span>
#include <string>

namespace kvx {

class Random {
public:
    static void InitState(std::uint32_t seed);
    // Integer in [min, maxExclusive); returns min when the range is empty.
    static int Range(int min, int maxExclusive);
    // Fills `out` with the numbers that as many Range(min, maxExclusive) calls would give,
    // in the same order, at a fraction of the cost per number.
    static void Ranges(int min, int maxExclusive, std::span<int> out);
    // Float in [min, max].
    static float Range(float min, float max);
    static float value(); // [0, 1]
    // A random GUID in its 36-character text form (version 4).
    static std::string NewGuid();

private:
    static std::mt19937& Engine();
};

} // namespace kvx

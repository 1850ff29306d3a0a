#pragma once
// The game's music, synthesised (no recorded tracks ship): short looping tunes, each made
// once per run when first asked for.
#include <memory>

namespace kvx {
class AudioClip;
}

namespace scenes {

// The world maps' tunes: numbers 0 to 5 (the last the ending's).
inline constexpr int kWorldTuneBase = 0;
// The levels' music table (15 tracks) and the boss tracks (4) follow them.
inline constexpr int kLevelTuneBase = 6;
inline constexpr int kBossTuneBase = 21;

std::shared_ptr<kvx::AudioClip> Tune(int n);

}  // namespace scenes

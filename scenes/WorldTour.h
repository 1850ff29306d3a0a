#pragma once
// A small world of two maps, shared by the world play tests and the play tool: map 1
// ("Meadow") leads from its start past a level dot with a secret branch and a locked gate
// to a castle; map 2 ("Peaks") holds one more level. Its dots lead to local level slots
// 0, 1 and 2, made by two players.
#include "_Scripts/data/WorldFile.h"

namespace scenes {

struct WorldTourCells {
    static constexpr int kY = 2;
    static constexpr int kStartX = 1, kDotX = 3, kGateX = 5, kCastleX = 7;  // map 1
    static constexpr int kSecretX = 3, kSecretY = 3;                         // map 1's secret branch
    static constexpr int kPeakDotX = 3;                                      // map 2
};

WorldFile WorldTour();
// Saves the world in `slot` and its three levels in local slots 0-2.
bool SaveWorldTour(int slot);

} // namespace scenes

/*
 * Starts a run of a world and remembers which level dots were cleared. Both Clear methods and
 * IsCleared() build their text with ClearedKey(), so a change of its format would stop keys in
 * stored progress from matching.
 */
#include "_Scripts/data/WorldProgress.h"

#include <algorithm>

#include "_Scripts/data/WorldFile.h"

WorldProgress::WorldProgress(const WorldFile& file)
    : worldGuid(file.worldGuid), lives(file.lives), pathWalk(PathGrid{}), visitedWorld(std::array<bool, kMaps>{}) {
    // A world without a first map starts where a new map would.
    const WorldData* first = file.Map(0);
    playerPosX = first ? first->startX : WorldData::kDefaultStart;
    playerPosY = first ? first->startY : WorldData::kDefaultStart;
}

std::string WorldProgress::ClearedKey(int mapNumber, int x, int y) {
    // Map 2, x 5, y 11 gives "2,5,11". The commas keep cells such as 1,12 and 11,2 apart.
    return std::to_string(mapNumber) + "," + std::to_string(x) + "," + std::to_string(y);
}

namespace {

void AddOnce(std::vector<std::string>& list, std::string key) {
    // The search keeps the list free of duplicates, so clearing a dot twice stores it once.
    if (std::find(list.begin(), list.end(), key) == list.end()) list.push_back(std::move(key));
}

} // namespace

void WorldProgress::ClearNormal(int mapNumber, int x, int y) { AddOnce(clearedNormal, ClearedKey(mapNumber, x, y)); }

void WorldProgress::ClearSecret(int mapNumber, int x, int y) { AddOnce(clearedSecret, ClearedKey(mapNumber, x, y)); }

bool WorldProgress::IsCleared(int mapNumber, int x, int y) const {
    const std::string key = ClearedKey(mapNumber, x, y);
    return std::find(clearedNormal.begin(), clearedNormal.end(), key) != clearedNormal.end() ||
           std::find(clearedSecret.begin(), clearedSecret.end(), key) != clearedSecret.end();
}

/*
 * Walks the contents of decoded downloads and rejects a file at the first thing that breaks a
 * rule. Levels and challenges are judged by KnownItem and worlds by KnownWorldItem, both of which
 * accept every number while their catalogue is empty. The checks only read the file and answer yes
 * or no; what a rejection leads to is up to the caller.
 */
#include "_Scripts/frontend/DownloadCheck.h"

#include <optional>

#include "Challenge Generation/Challenge.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/LevelFile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/data/WorldData.h"
#include "_Scripts/data/WorldFile.h"

namespace {

bool KnownItem(int number) {
    const auto count = static_cast<int>(GameVar::items.size());
    return count == 0 || (number >= 0 && number < count);
}

bool KnownWorldItem(int number) {
    const auto count = static_cast<int>(GameVar::worldItems.size());
    // -1 passes here but not in KnownItem with a catalogue loaded, so KnownItems tests for it
    // separately.
    return number == -1 || count == 0 || (number >= 0 && number < count);
}

// Every item layer holds -1 or a catalogue number.
bool KnownItems(const LevelData& area) {
    if (GameVar::items.empty()) return true;
    for (std::size_t c = 0; c < LevelData::kCells; ++c) {
        // The layers of one cell lie side by side, so cell[3] is layer 3 of cell c; only the four
        // layers listed below are judged.
        const int* cell = &area.blocks[c * static_cast<std::size_t>(LevelData::kLayers)];
        for (const int layer : {0, 3, 6, 8})
            if (cell[layer] != -1 && !KnownItem(cell[layer])) return false;
    }
    return true;
}

bool UsableMap(const WorldData& map) {
    if (!WorldData::OnGrid(map.startX, map.startY)) return false;
    for (int x = 0; x < WorldData::kSize; ++x)
        for (int y = 0; y < WorldData::kSize; ++y) {
            const auto i = static_cast<std::size_t>(x), j = static_cast<std::size_t>(y);
            for (const int item : map.ground[i][j])
                if (!KnownWorldItem(item)) return false;
            for (const int item : map.toppers[i][j])
                if (!KnownWorldItem(item)) return false;
            // Rules out negatives itself, since KnownWorldItem would let -1 through, and an empty
            // catalogue any number.
            if (const WorldPlacement* p = map.placements[i][j].get(); p && (p->type < 0 || !KnownWorldItem(p->type)))
                return false;
        }
    return true;
}

} // namespace

bool DownloadCheck::UsableLevel(const LevelFile& file) {
    if (!file.mainData || !file.subData) return false;
    const std::optional<LevelData> main = SaveLoad::DecompressLevelData(*file.mainData);
    // Unpacked only if the main area was readable, as the file fails without it anyway.
    const std::optional<LevelData> sub = main ? SaveLoad::DecompressLevelData(*file.subData) : std::nullopt;
    return main && sub && KnownItems(*main) && KnownItems(*sub);
}

bool DownloadCheck::UsableWorld(const WorldFile& file) {
    if (!file.datas || file.datas->size() > WorldMaps::kMaxMaps) return false;
    bool anyMap = false;
    for (const auto& map : *file.datas) {
        if (!map) continue;
        anyMap = true;
        if (!UsableMap(*map)) return false;
    }
    // False for an empty list or one with only missing maps.
    return anyMap;
}

bool DownloadCheck::UsableChallenge(const Challenge& challenge) {
    // A missing list counts as empty, so two missing lists pass, while a missing one against two
    // entries fails as 0 and 2.
    const std::size_t before = challenge.beforeReplace ? challenge.beforeReplace->size() : 0;
    const std::size_t after = challenge.afterReplace ? challenge.afterReplace->size() : 0;
    if (before != after) return false;
    for (const auto* list : {&challenge.beforeReplace, &challenge.afterReplace})
        if (*list)
            for (const Placement& p : **list)
                if (!KnownItem(p.type)) return false;
    return true;
}

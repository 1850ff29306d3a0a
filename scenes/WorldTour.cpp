/*
 * Builds a small two-map world in memory and writes it to local storage with the levels it leads
 * to. Each map starts as plain ground with one straight path, then gets its dots, gate and castle
 * on that path row. The level numbers given to the dots are the slots the save loop fills, so the
 * two lists must stay in step: number 2, "Summit", is the third name saved.
 */
#include "scenes/WorldTour.h"

#include <memory>
#include <string>

#include "_Scripts/data/SaveLoad.h"
#include "scenes/LevelFixture.h"

namespace scenes {
namespace {

constexpr int kGrass = 0, kDirtPath = 2, kLevelDot = 7, kGate = 17, kCastle = 19, kSecretPath = 18;

// The ground reaches one column past the path on both sides: with lastX 7 it fills columns 0 to 8
// and the path runs from 1 to 7. The arrays must therefore have room for column lastX + 1.
std::unique_ptr<WorldData> Map(const char* name, int music, int lastX) {
    auto map = std::make_unique<WorldData>();
    map->worldName = name;
    map->music = music;
    for (int x = 0; x <= lastX + 1; ++x)
        for (int y = 0; y <= 5; ++y) map->ground[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)][0] = kGrass;
    // One row of path from the start to the last cell, each cell linked to the next.
    for (int x = WorldTourCells::kStartX; x <= lastX; ++x) {
        map->ground[static_cast<std::size_t>(x)][WorldTourCells::kY][1] = kDirtPath;
        // The last cell gets no link onwards, so the path ends there.
        if (x < lastX) map->connections[static_cast<std::size_t>(x)][WorldTourCells::kY] |= 1;
    }
    map->startX = WorldTourCells::kStartX;
    map->startY = WorldTourCells::kY;
    return map;
}

// Works on the path row only and replaces any placement already in that cell.
void Dot(WorldData& map, int x, int type, int level, const char* name, const char* maker) {
    auto dot = std::make_unique<WorldPlacement>(type, 1);
    dot->levelNumber = level;
    dot->texts = std::vector<std::optional<std::string>>{std::string(name), std::string(maker)};
    map.placements[static_cast<std::size_t>(x)][WorldTourCells::kY] = std::move(dot);
}

} // namespace

WorldFile WorldTour() {
    std::unique_ptr<WorldData> maps[2];
    maps[0] = Map("Meadow", 0, WorldTourCells::kCastleX);
    WorldData& meadow = *maps[0];
    Dot(meadow, WorldTourCells::kDotX, kLevelDot, 0, "Hill Run", "Ann");
    meadow.placements[WorldTourCells::kGateX][WorldTourCells::kY] = std::make_unique<WorldPlacement>(kGate, 1);
    Dot(meadow, WorldTourCells::kCastleX, kCastle, 1, "Keep", "Bo");
    // The secret exit of the first dot opens a short branch above it.
    meadow.connections[WorldTourCells::kDotX][WorldTourCells::kY] |= 8;
    // This cell lies one row above the path, which Map left as bare ground.
    meadow.ground[WorldTourCells::kSecretX][WorldTourCells::kSecretY][1] = kSecretPath;
    maps[1] = Map("Peaks", 1, WorldTourCells::kPeakDotX);
    Dot(*maps[1], WorldTourCells::kPeakDotX, kLevelDot, 2, "Summit", "Ann");
    WorldFile file("Tour", "Dee", "guid-dee", "Two maps to the end", maps);
    file.ending = "See you!";
    file.lives = 5;
    return file;
}

// Stops at the first level that fails to save: the world is then not written, but levels saved
// before it stay in their slots.
bool SaveWorldTour(int slot) {
    const char* names[] = {"Hill Run", "Keep", "Summit"};
    for (int i = 0; i < 3; ++i) {
        const FixtureAreas areas{EmptyArea(true), EmptyArea(false)};
        if (!SaveLoad::SaveLevel(i, ToLevelFile(areas, names[i]), true)) return false;
    }
    return SaveLoad::SaveWorld(WorldTour(), slot);
}

} // namespace scenes

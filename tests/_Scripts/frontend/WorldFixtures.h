#pragma once
// Small worlds for the world library and online world tests: maps of grass with level
// dots at given cells, saved into a slot with their name in the profile's list, and
// levels saved into slots with the marks an upload looks at.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/data/WorldFile.h"
#include "tests/_Scripts/frontend/FrontendTestSupport.h"

namespace frontendtest {

inline constexpr int kWorldGrass = 0, kWorldWater = 1, kWorldPath = 2, kWorldLevelDot = 7, kWorldStone = 9;

struct DotAt {
    int map = 0, x = 0, y = 0;
    int level = -1;  // a slot, or an online id when `online`
    std::string name, creator;
    bool online = false;
};

inline WorldFile MakeWorld(const std::string& name, const std::string& guid, int maps, const std::vector<DotAt>& dots) {
    std::vector<std::unique_ptr<WorldData>> data;
    for (int m = 0; m < maps; ++m) {
        auto map = std::make_unique<WorldData>();
        for (auto& column : map->ground)
            for (auto& cell : column) cell[0] = kWorldGrass;
        data.push_back(std::move(map));
    }
    for (const DotAt& d : dots) {
        auto dot = std::make_unique<WorldPlacement>(kWorldLevelDot, 1);
        dot->levelNumber = d.level;
        dot->online = d.online;
        dot->texts = std::vector<std::optional<std::string>>{d.name, d.creator};
        data[static_cast<std::size_t>(d.map)]->placements[static_cast<std::size_t>(d.x)][static_cast<std::size_t>(d.y)] =
            std::move(dot);
    }
    return WorldFile(name, "ROSA", guid, "TWO MAPS OF HILLS", data);
}

// Islands of grass in water with a stone hill and a path row, to look at in pictures.
inline void Landscape(WorldFile& world, int seed) {
    for (std::size_t m = 0; m < world.datas->size(); ++m) {
        WorldData& map = *(*world.datas)[m];
        const int s = seed + static_cast<int>(m);
        for (int x = 0; x < WorldData::kSize; ++x)
            for (int y = 0; y < WorldData::kSize; ++y) {
                auto& cell = map.ground[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
                const int dx = x - 16, dy = y - 16;
                const bool land = dx * dx + dy * dy < 150 + 40 * ((s + x / 5 + y / 7) % 3);
                cell[0] = land ? kWorldGrass : kWorldWater;
                if (land && (x + s) % 9 < 3 && (y + s) % 8 < 3) cell[1] = kWorldStone;
                if (land && y == 12 + s % 4 && x > 6 && x < 26) cell[1] = kWorldPath;
            }
    }
}

inline void SaveWorldSlot(int slot, const WorldFile& world) {
    ASSERT_TRUE(SaveLoad::SaveWorld(world, slot));
    PlayerProfile profile = SaveLoad::LoadProfile();
    profile.WorldList().Set(slot, world.worldName.value_or(""));
    ASSERT_TRUE(SaveLoad::SaveProfile(profile));
}

// A level in `slot`, listed in the profile, made by `guid`.
inline void SaveLevelSlot(int slot, const std::string& name, const std::string& guid, bool beaten, int onlineId = -1) {
    LevelFile level(name, "ROSA", guid, SmallArea(2), SmallArea(5));
    level.beaten = beaten;
    level.onlineId = onlineId;
    level.uploaded = onlineId > 0;
    ASSERT_TRUE(SaveLoad::SaveLevel(slot, level, true));
}

} // namespace frontendtest

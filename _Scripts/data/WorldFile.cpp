/*
 * Builds a world from copies of existing maps, stores its map list as a JSON array and prunes
 * level dots that no longer match their level files. The three Json functions handle the list as a
 * whole, while Map() is the range-checked way to one entry. CleanLevels() walks the placements of
 * each map and leaves loading to a function given by the caller.
 */
#include "_Scripts/data/WorldFile.h"

#include "engine/core/Random.h"

namespace Json {

template <>
void WriteValue<WorldMaps>(Writer& w, const WorldMaps& v) {
    WriteSequence(w, v);
}

template <>
void ReadValue<WorldMaps>(Reader& r, WorldMaps& v) {
    // Clearing before the null test means a stored null gives an empty list, not the old maps.
    v.clear();
    if (r.TryNull()) return;
    r.ReadArray([&] {
        // The count is tested before an entry is added, so a ninth map is reported before its
        // contents are read.
        if (v.size() == WorldMaps::kMaxMaps)
            r.Fail("a world holds at most " + std::to_string(WorldMaps::kMaxMaps) + " maps");
        ReadValue(r, v.emplace_back());
    });
}

template <>
bool EqualValue<WorldMaps>(const WorldMaps& a, const WorldMaps& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!EqualValue(a[i], b[i])) return false;
    return true;
}

} // namespace Json

WorldFile::WorldFile(Json::Text worldName, Json::Text creator, Json::Text creatorGuid, Json::Text description,
                     std::span<const std::unique_ptr<WorldData>> maps)
    : worldName(std::move(worldName)),
      creator(std::move(creator)),
      creatorGuid(std::move(creatorGuid)),
      description(std::move(description)),
      worldGuid(kvx::Random::NewGuid()),
      ending(std::string()),
      datas(WorldMaps()) {
    datas->reserve(maps.size());
    for (const auto& map : maps)
        datas->push_back(map ? std::make_unique<WorldData>(*map) : nullptr);
}

WorldData* WorldFile::Map(int number) {
    if (!datas || number < 0 || static_cast<std::size_t>(number) >= datas->size()) return nullptr;
    return (*datas)[static_cast<std::size_t>(number)].get();
}

const WorldData* WorldFile::Map(int number) const { return const_cast<WorldFile*>(this)->Map(number); }

namespace {

// Entry i of a dot's texts; a missing list or entry reads as no text.
Json::Text TextAt(const TextList& texts, std::size_t i) {
    if (!texts || i >= texts->size()) return std::nullopt;
    return (*texts)[i];
}

} // namespace

int WorldFile::CleanLevels(const LevelLoader& loadLevel) {
    if (!datas) return 0;
    int removed = 0;
    for (auto& map : *datas) {
        if (!map) continue;
        for (auto& column : map->placements) {
            for (auto& cell : column) {
                if (!cell || cell->levelNumber < 0 || cell->online) continue;
                // With no loader set, no level is found and every local dot is removed.
                const std::optional<LevelFile> level = loadLevel ? loadLevel(cell->levelNumber) : std::nullopt;
                if (level && level->levelName == TextAt(cell->texts, 0) && level->creator == TextAt(cell->texts, 1))
                    continue;
                cell.reset();
                ++removed;
            }
        }
    }
    return removed;
}

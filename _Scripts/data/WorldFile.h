#pragma once
// A world: its texts, lives, library flags, online id and up to eight maps.
// Move-only like its maps' objects; WorldData itself copies.
//
// The map list is stored as an array whose entries may be null. A stored world with
// more than eight maps is a read error, raised while reading so a hostile file
// cannot make the reader build thousands of maps first.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "_Scripts/data/JsonBinding.h"
#include "_Scripts/data/LevelFile.h"
#include "_Scripts/data/WorldData.h"

// The maps of a world, index = map number; an entry may be none.
struct WorldMaps : std::vector<std::unique_ptr<WorldData>> {
    static constexpr std::size_t kMaxMaps = 8;
    using std::vector<std::unique_ptr<WorldData>>::vector;
};

namespace Json {
template <>
void WriteValue<WorldMaps>(Writer& w, const WorldMaps& v);
template <>
void ReadValue<WorldMaps>(Reader& r, WorldMaps& v);
template <>
bool EqualValue<WorldMaps>(const WorldMaps& a, const WorldMaps& b);
} // namespace Json

class WorldFile {
public:
    Json::Text worldName;
    Json::Text creator;
    Json::Text creatorGuid;
    Json::Text description;
    Json::Text worldGuid; // progress files belong to the world with the same guid
    Json::Text ending;    // shown when the world is finished
    int lives = 0;
    std::optional<WorldMaps> datas;
    bool beaten = false;
    bool uploaded = false;
    bool saved = false;
    int onlineId = -1;

    WorldFile() = default;
    // A new world of copies of the given maps (none stays none), with a new guid and
    // an empty ending.
    WorldFile(Json::Text worldName, Json::Text creator, Json::Text creatorGuid, Json::Text description,
              std::span<const std::unique_ptr<WorldData>> maps);

    // Map `number`, or none (no list, outside it, or an empty entry).
    WorldData* Map(int number);
    const WorldData* Map(int number) const;

    // The local level behind a slot (SaveLoad::LoadLevel), or none when missing or damaged.
    using LevelLoader = std::function<std::optional<LevelFile>(int slot)>;
    // Removes every local level dot whose level file is gone or now carries another
    // name or creator than the dot recorded; returns how many were removed. Online
    // dots are kept.
    int CleanLevels(const LevelLoader& loadLevel);

    static auto Members() {
        return std::make_tuple(
            Json::Field("worldName", &WorldFile::worldName), Json::Field("creator", &WorldFile::creator),
            Json::Field("creatorGuid", &WorldFile::creatorGuid), Json::Field("description", &WorldFile::description),
            Json::Field("worldGuid", &WorldFile::worldGuid), Json::Field("ending", &WorldFile::ending),
            Json::Field("lives", &WorldFile::lives), Json::Field("datas", &WorldFile::datas),
            Json::Field("beaten", &WorldFile::beaten), Json::Field("uploaded", &WorldFile::uploaded),
            Json::Field("saved", &WorldFile::saved), Json::Field("onlineId", &WorldFile::onlineId));
    }
};

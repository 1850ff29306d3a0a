#pragma once
// The stored form of one area: one row of 14 integers per filled cell (the twelve
// layers, then x and y; ascending x, then y), the objects with their cells in the
// same order, the two-point objects by key, and the area's settings.
//
// It owns its objects; a conversion from or to the working form copies them, except
// DecompressLevelData of a stored form its caller gives up, which takes them.
// Move-only: a plain copy would silently drop the `linked` flags (see Placement).
#include <optional>
#include <string>
#include <vector>

#include "_Scripts/data/BufferPool.h"
#include "_Scripts/data/JsonBinding.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/OrderedDictionary.h"
#include "_Scripts/data/Placement.h"

class LocatedPlacement {
public:
    std::unique_ptr<Placement> placement;
    int x = 0;
    int y = 0;

    LocatedPlacement() = default;
    LocatedPlacement(std::unique_ptr<Placement> placement_, int x_, int y_)
        : placement(std::move(placement_)), x(x_), y(y_) {}

    static auto Members() {
        return std::make_tuple(Json::Field("placement", &LocatedPlacement::placement),
                               Json::Field("x", &LocatedPlacement::x), Json::Field("y", &LocatedPlacement::y));
    }
};

class CompressedLevelData {
public:
    static constexpr std::size_t kColumns = 14;

    std::optional<Json::Table<int>> blocks;
    std::optional<std::vector<std::optional<LocatedPlacement>>> placements;
    std::optional<OrderedDictionary<std::string, Placement>> platforms;
    float waterLevel = 0;
    int waterType = 0;
    int background = 0;
    int timer = 0;
    int startX = 0;
    int startY = 0;
    std::optional<PlayerStatus> playerStatus;
    std::optional<EnvironmentStatus> defaultStatus;

    CompressedLevelData() = default;
    CompressedLevelData(Json::Table<int> blocks_, std::vector<std::optional<LocatedPlacement>> placements_,
                        OrderedDictionary<std::string, Placement> platforms_)
        : blocks(std::move(blocks_)), placements(std::move(placements_)), platforms(std::move(platforms_)) {}
    CompressedLevelData(CompressedLevelData&&) = default;
    CompressedLevelData& operator=(CompressedLevelData&&) = default;
    // The table's memory goes back to the buffer pool for the next save or load.
    ~CompressedLevelData() {
        if (blocks) BufferPool<int>::Give(std::move(blocks->data));
    }

    static auto Members() {
        return std::make_tuple(
            Json::Field("blocks", &CompressedLevelData::blocks),
            Json::Field("placements", &CompressedLevelData::placements),
            Json::Field("platforms", &CompressedLevelData::platforms),
            Json::Field("waterLevel", &CompressedLevelData::waterLevel),
            Json::Field("waterType", &CompressedLevelData::waterType),
            Json::Field("background", &CompressedLevelData::background),
            Json::Field("timer", &CompressedLevelData::timer), Json::Field("startX", &CompressedLevelData::startX),
            Json::Field("startY", &CompressedLevelData::startY),
            Json::Field("playerStatus", &CompressedLevelData::playerStatus),
            Json::Field("defaultStatus", &CompressedLevelData::defaultStatus));
    }
};

#pragma once
// The working form of one area of a level: 250 x 250 cells of twelve integer layers,
// at most one placed object per cell, the two-point objects and the area's settings.
//
// The layers are one flat array, x outermost, then y, then the layer, so copying an
// area is one block copy; cells without an object cost one null pointer.
//
// Layers: 0 front item, 1 front shape, 2 front colour, 3 back item, 4 back shape,
// 5 back colour, 6 icon item, 7 icon turn, 8 fluid item, 9-11 carried only.
// An empty cell holds -1 in the item layers 0, 3, 6 and 8.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "_Scripts/data/JsonBinding.h"
#include "_Scripts/data/OrderedDictionary.h"
#include "_Scripts/data/Placement.h"
#include "engine/core/Vector.h"

class EnvironmentStatus {
public:
    int music = -2;  // -2 automatic, -1 none, 0-14 a track
    int weather = -1;
    int flooding = 0;
    float gravity = 1.0f;
    bool dark = false;

    EnvironmentStatus() = default;
    // A copy is always a fixed-up one.
    EnvironmentStatus(const EnvironmentStatus& other);
    EnvironmentStatus& operator=(const EnvironmentStatus& other);
    EnvironmentStatus(EnvironmentStatus&&) = default;
    EnvironmentStatus& operator=(EnvironmentStatus&&) = default;

    // A fixed-up copy, or the defaults for a missing source.
    static EnvironmentStatus CopyOf(const EnvironmentStatus* source);
    static EnvironmentStatus GetDefaultStatus() { return {}; }
    void FixValues();

    static auto Members() {
        return std::make_tuple(Json::Field("music", &EnvironmentStatus::music),
                               Json::Field("weather", &EnvironmentStatus::weather),
                               Json::Field("flooding", &EnvironmentStatus::flooding),
                               Json::Field("gravity", &EnvironmentStatus::gravity),
                               Json::Field("dark", &EnvironmentStatus::dark));
    }
};

class PlayerStatus {
public:
    int maxHealth = 3;
    // Catalogue numbers of the upgrade items of the five slots; 0 or less is none.
    int handUpgrade = -1;
    int bottomUpgrade = -1;
    int armorUpgrade = -1;
    int jumpUpgrade = -1;
    int wheelUpgrade = -1;
    bool storeHands = false;
    std::vector<int> storedHands;

    static PlayerStatus CopyOf(const PlayerStatus* source) { return source ? *source : PlayerStatus(); }
    static PlayerStatus GetDefaultStatus() { return {}; }

    static auto Members() {
        return std::make_tuple(Json::Field("maxHealth", &PlayerStatus::maxHealth),
                               Json::Field("handUpgrade", &PlayerStatus::handUpgrade),
                               Json::Field("bottomUpgrade", &PlayerStatus::bottomUpgrade),
                               Json::Field("armorUpgrade", &PlayerStatus::armorUpgrade),
                               Json::Field("jumpUpgrade", &PlayerStatus::jumpUpgrade),
                               Json::Field("wheelUpgrade", &PlayerStatus::wheelUpgrade),
                               Json::Field("storeHands", &PlayerStatus::storeHands),
                               Json::Field("storedHands", &PlayerStatus::storedHands));
    }
};

class LevelData {
public:
    static constexpr int kWidth = 250;
    static constexpr int kHeight = 250;
    static constexpr int kLayers = 12;
    static constexpr std::size_t kCells = static_cast<std::size_t>(kWidth) * kHeight;

    std::vector<int> blocks;                             // [x][y][layer]
    std::vector<std::unique_ptr<::Placement>> placements;  // [x][y]; null = no object
    // Two-point objects keyed "x1,y1,x2,y2".
    OrderedDictionary<std::string, ::Placement> platforms;
    float waterLevel = 0;
    int waterType = 0;
    int background = 0;
    int timer = 0;
    kvx::Vector2Int startPos;
    std::optional<EnvironmentStatus> defaultStatus;
    std::optional<PlayerStatus> playerStatus;

    // Every layer 0, no objects, no statuses.
    LevelData();
    // The given layers (kCells * kLayers values, [x][y][layer]), no objects, no statuses.
    explicit LevelData(std::vector<int> layers);
    // Owns copies of every object; the statuses are fixed-up copies (defaults when missing).
    LevelData(const LevelData& other);
    LevelData& operator=(const LevelData& other);
    LevelData(LevelData&&) noexcept = default;
    LevelData& operator=(LevelData&&) noexcept = default;
    // The layer and object arrays go back to the buffer pool for the next level.
    ~LevelData();

    static constexpr bool OnGrid(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }
    static constexpr std::size_t CellIndex(int x, int y) {
        return static_cast<std::size_t>(x) * kHeight + static_cast<std::size_t>(y);
    }

    // The twelve layers of a cell on the grid (no bounds check).
    int* Cell(int x, int y) { return &blocks[CellIndex(x, y) * kLayers]; }
    const int* Cell(int x, int y) const { return &blocks[CellIndex(x, y) * kLayers]; }

    // Layer `depth` of the cell; -1 off the grid (or for a layer outside 0-11).
    int Block(int xPos, int yPos, int depth) const;
    // The object on the cell; none off the grid.
    ::Placement* Placement(int xPos, int yPos);
    const ::Placement* Placement(int xPos, int yPos) const;
    // The inner object of the cell's object; none off the grid.
    ::Placement* Inner(int xPos, int yPos);
    // Puts an object on a cell of the grid (none clears it); off the grid nothing happens.
    void SetPlacement(int xPos, int yPos, std::unique_ptr<::Placement> placement);

    // Debugging aid: the English names of the front, back and placed items of a cell,
    // "blank" for each that is absent (or unknown to the catalogue).
    std::string Print(int xPos, int yPos) const;

    // Writes the empty marks: -1 in layers 0, 3, 6 and 8 of every cell.
    void FillEmptyMarks();
};

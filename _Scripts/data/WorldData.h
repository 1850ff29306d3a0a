#pragma once
// One 32 x 32 map of a world: five stacked ground layers, four topper slots (walls and
// ladders), at most one map object per cell (WorldPlacement), the path link bits and
// the map's settings. Cells are (x, y) with x to the right and y upwards; grids are
// indexed x first and stored as nested arrays in that order.
//
// Layers as the world editor fills them: ground items stack from layer 0 (0-3), a
// path or decoration lies just above the top ground item (1-4). Topper slot 1 leans
// against the cell above, slot 2 against the cell to the left, slot 3 against the
// cell to the right. Link bits: 8 up, 4 down, 2 left, 1 right.
//
// The grids have a fixed shape; a stored map of any other shape is a read error.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "_Scripts/data/JsonBinding.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/data/WorldItem.h"

class WorldProgress;

class WorldPlacement {
public:
    int type = 0;   // world-item number of the object
    int posZ = 0;   // the layer it stands on
    int otherX = 0; // carried with the object only
    int otherY = 0;
    bool online = false;  // levelNumber is an online id, not a local slot
    int levelNumber = -1; // the attached level; -1 none
    TextList texts;       // a level dot: [level name, creator]; a sign: [its text]

    WorldPlacement() = default;
    WorldPlacement(int type, int posZ) : type(type), posZ(posZ) {}

    // The catalogue entry of `type`; none below 0 or outside the catalogue.
    const WorldItem* GetItem() const { return WorldItem::Get(type); }

    static auto Members() {
        return std::make_tuple(
            Json::Field("type", &WorldPlacement::type), Json::Field("posZ", &WorldPlacement::posZ),
            Json::Field("otherX", &WorldPlacement::otherX), Json::Field("otherY", &WorldPlacement::otherY),
            Json::Field("online", &WorldPlacement::online), Json::Field("levelNumber", &WorldPlacement::levelNumber),
            Json::Field("texts", &WorldPlacement::texts));
    }
};

class WorldData {
public:
    static constexpr int kSize = 32;
    static constexpr int kGroundLayers = 5;
    static constexpr int kTopperSlots = 4;
    static constexpr int kDefaultStart = 1;

    template <class T>
    using Grid = std::array<std::array<T, kSize>, kSize>; // [x][y]

    Json::Text worldName;
    Grid<std::array<int, kGroundLayers>> ground; // world-item numbers; -1 empty
    Grid<std::array<int, kTopperSlots>> toppers; // world-item numbers; -1 empty
    Grid<std::unique_ptr<WorldPlacement>> placements;
    Grid<int> connections{};
    int startX = kDefaultStart;
    int startY = kDefaultStart;
    int fluidType = WorldItem::kDefaultFluid;
    bool isUsed = true;
    int music = 0;

    // A new map: every layer and slot empty, no objects, no links.
    WorldData();
    // A copy owns copies of the objects (the texts themselves are copied too).
    WorldData(const WorldData& other);
    WorldData& operator=(const WorldData& other);
    WorldData(WorldData&&) noexcept = default;
    WorldData& operator=(WorldData&&) noexcept = default;
    ~WorldData();

    static constexpr bool OnGrid(int x, int y) { return x >= 0 && x < kSize && y >= 0 && y < kSize; }

    // The ground item of layer z (0-3), or -1 (off the grid, empty, or not a ground item).
    int Ground(int x, int y, int z) const;
    // The path item of layer z (1-4), or -1.
    int Path(int x, int y, int z) const;
    // The topmost path of layers 4 down to 1, or -1.
    int Path(int x, int y) const;

    // The stored link bits; -1 off the grid.
    int Connections(int x, int y) const;
    // The stored bits with the links that ladders add; -1 off the grid.
    int ConnectionsFull(int x, int y) const;
    bool ConnectUp(int x, int y) const { return HasBit(x, y, 8); }
    bool ConnectDown(int x, int y) const { return HasBit(x, y, 4); }
    bool ConnectLeft(int x, int y) const { return HasBit(x, y, 2); }
    bool ConnectRight(int x, int y) const { return HasBit(x, y, 1); }
    // Clears the cell's bits and the neighbours' bits that point at it.
    void ClearConnections(int x, int y);

    // The four slots of a cell; all -1 off the grid.
    std::array<int, kTopperSlots> Toppers(int x, int y) const;
    void ClearToppers(int x, int y);

    // The object on a cell; none off the grid.
    WorldPlacement* Placement(int x, int y);
    const WorldPlacement* Placement(int x, int y) const;

    // Level dots (7, 19-25) with a level attached that neither cleared list of the
    // progress names for this map.
    int GetLevelCount(int mapNumber, const WorldProgress& progress) const;
    // The same for the castles (19-25).
    int GetCastleCount(int mapNumber, const WorldProgress& progress) const;
    // The cell holds a castle; false off the grid.
    bool CheckIfCastle(int x, int y) const;
    // No layer or topper slot is set and no cell but the start cell holds an object.
    bool CheckIfEmpty() const;

    static auto Members() {
        return std::make_tuple(
            Json::Field("worldName", &WorldData::worldName), Json::Field("ground", &WorldData::ground),
            Json::Field("toppers", &WorldData::toppers), Json::Field("placements", &WorldData::placements),
            Json::Field("connections", &WorldData::connections), Json::Field("startX", &WorldData::startX),
            Json::Field("startY", &WorldData::startY), Json::Field("fluidType", &WorldData::fluidType),
            Json::Field("isUsed", &WorldData::isUsed), Json::Field("music", &WorldData::music));
    }

private:
    bool HasBit(int x, int y, int bit) const { return OnGrid(x, y) && (ConnectionsFull(x, y) & bit) != 0; }
    int ItemOfType(int x, int y, int z, WorldItemType type) const;
    int CountDots(int mapNumber, const WorldProgress& progress, bool castlesOnly) const;
};

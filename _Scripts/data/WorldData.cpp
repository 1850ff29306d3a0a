/*
 * Keeps the grids of one map and answers questions about single cells and the whole map. The
 * public cell queries check the coordinates before they touch a grid, then filter the stored
 * numbers through the item catalogue or add ladder links to the stored bits. The counting methods
 * walk every cell and compare its object with the player's progress.
 */
#include "_Scripts/data/WorldData.h"

#include "_Scripts/data/WorldProgress.h"

// Item number 0 is valid, so an empty cell has to be filled with -1 rather than zero.
WorldData::WorldData() {
    for (auto& column : ground)
        for (auto& cell : column)
            cell.fill(-1);
    for (auto& column : toppers)
        for (auto& cell : column)
            cell.fill(-1);
}

// The objects are held by unique_ptr, which cannot be copied, so each one is cloned in the body. A
// new field must be added to this list too, or copies silently get its default.
WorldData::WorldData(const WorldData& other)
    : worldName(other.worldName),
      ground(other.ground),
      toppers(other.toppers),
      connections(other.connections),
      startX(other.startX),
      startY(other.startY),
      fluidType(other.fluidType),
      isUsed(other.isUsed),
      music(other.music) {
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y)
            if (const auto& p = other.placements[x][y]) placements[x][y] = std::make_unique<WorldPlacement>(*p);
}

WorldData& WorldData::operator=(const WorldData& other) {
    // The copy is completed before it is moved in, so a failed allocation leaves this map as it
    // was.
    if (this != &other) *this = WorldData(other);
    return *this;
}

WorldData::~WorldData() = default;

// Does no bounds check: callers must pass a valid cell and layer. A number without a catalogue
// entry gives -1, like an empty layer.
int WorldData::ItemOfType(int x, int y, int z, WorldItemType type) const {
    const int v = ground[x][y][z];
    if (v < 0) return -1;
    const WorldItem* item = WorldItem::Get(v);
    return item && item->itemType == type ? v : -1;
}

int WorldData::Ground(int x, int y, int z) const {
    if (!OnGrid(x, y) || z < 0 || z > 3) return -1;
    return ItemOfType(x, y, z, WorldItemType::Ground);
}

int WorldData::Path(int x, int y, int z) const {
    if (!OnGrid(x, y) || z < 1 || z > 4) return -1;
    return ItemOfType(x, y, z, WorldItemType::Path);
}

// Searches downwards, so with paths on layers 2 and 4 the one on 4 is returned.
int WorldData::Path(int x, int y) const {
    for (int z = 4; z >= 1; --z) {
        const int path = Path(x, y, z);
        if (path >= 0) return path;
    }
    return -1;
}

int WorldData::Connections(int x, int y) const { return OnGrid(x, y) ? connections[x][y] : -1; }

// Ladder links are worked out on each call and never stored. An upward ladder at (3, 4) gives that
// cell bit 8 and the cell (3, 5) bit 4.
int WorldData::ConnectionsFull(int x, int y) const {
    if (!OnGrid(x, y)) return -1;
    int bits = connections[x][y];
    if (toppers[x][y][1] == WorldItem::kLadderUp) bits |= 8;
    if (y > 0 && toppers[x][y - 1][1] == WorldItem::kLadderUp) bits |= 4;
    if (x > 0 && toppers[x - 1][y][3] == WorldItem::kLadderRight) bits |= 2;
    if (x < kSize - 1 && toppers[x + 1][y][2] == WorldItem::kLadderLeft) bits |= 1;
    return bits;
}

// Each neighbour loses the opposite bit: the cell above drops its down link, 4. Toppers stay, so
// ConnectionsFull can still report ladder links afterwards.
void WorldData::ClearConnections(int x, int y) {
    if (!OnGrid(x, y)) return;
    connections[x][y] = 0;
    if (y < kSize - 1) connections[x][y + 1] &= ~4;
    if (y > 0) connections[x][y - 1] &= ~8;
    if (x > 0) connections[x - 1][y] &= ~1;
    if (x < kSize - 1) connections[x + 1][y] &= ~2;
}

std::array<int, WorldData::kTopperSlots> WorldData::Toppers(int x, int y) const {
    if (!OnGrid(x, y)) return {-1, -1, -1, -1};
    return toppers[x][y];
}

void WorldData::ClearToppers(int x, int y) {
    if (OnGrid(x, y)) toppers[x][y].fill(-1);
}

// The map keeps ownership; the pointer is valid only while the object stays in place.
WorldPlacement* WorldData::Placement(int x, int y) { return OnGrid(x, y) ? placements[x][y].get() : nullptr; }

const WorldPlacement* WorldData::Placement(int x, int y) const {
    return OnGrid(x, y) ? placements[x][y].get() : nullptr;
}

// Counts what is still to be cleared, so the result drops as progress grows. An object without a
// level is skipped whatever its type.
int WorldData::CountDots(int mapNumber, const WorldProgress& progress, bool castlesOnly) const {
    int count = 0;
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            const WorldPlacement* p = placements[x][y].get();
            if (!p || p->levelNumber < 0) continue;
            if (castlesOnly ? !WorldItem::IsCastle(p->type) : !WorldItem::IsLevelDot(p->type)) continue;
            if (!progress.IsCleared(mapNumber, x, y)) ++count;
        }
    }
    return count;
}

int WorldData::GetLevelCount(int mapNumber, const WorldProgress& progress) const {
    return CountDots(mapNumber, progress, false);
}

int WorldData::GetCastleCount(int mapNumber, const WorldProgress& progress) const {
    return CountDots(mapNumber, progress, true);
}

// Unlike the castle count, this needs no attached level and ignores progress.
bool WorldData::CheckIfCastle(int x, int y) const {
    const WorldPlacement* p = Placement(x, y);
    return p && WorldItem::IsCastle(p->type);
}

bool WorldData::CheckIfEmpty() const {
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            for (int v : ground[x][y])
                if (v >= 0) return false;
            for (int v : toppers[x][y])
                if (v >= 0) return false;
            // Only the object on the start cell is excused; ground or toppers there still make the
            // map non-empty. Link bits and settings are not looked at.
            if (placements[x][y] && !(x == startX && y == startY)) return false;
        }
    }
    return true;
}

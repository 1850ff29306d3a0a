/*
 * Implements the working area of a level: pooled arrays for layers and objects, deep copying, and
 * bounds-checked access to cells. Constructors take their arrays from BufferPool, or accept the
 * layers from the caller, and the destructor hands both arrays back. Coordinates pass through
 * OnGrid before CellIndex turns them into an offset, because Cell itself checks nothing. Copied
 * environment settings are clamped on the way.
 */
#include "_Scripts/data/LevelData.h"

#include <algorithm>

#include "_Scripts/data/BufferPool.h"
#include "_Scripts/data/GameVar.h"

// ---- EnvironmentStatus --------------------------------------------------------------

EnvironmentStatus::EnvironmentStatus(const EnvironmentStatus& other)
    : music(other.music), weather(other.weather), flooding(other.flooding), gravity(other.gravity), dark(other.dark) {
    FixValues();
}

EnvironmentStatus& EnvironmentStatus::operator=(const EnvironmentStatus& other) {
    music = other.music;
    weather = other.weather;
    flooding = other.flooding;
    gravity = other.gravity;
    dark = other.dark;
    FixValues();
    return *this;
}

EnvironmentStatus EnvironmentStatus::CopyOf(const EnvironmentStatus* source) {
    return source ? EnvironmentStatus(*source) : EnvironmentStatus();
}

void EnvironmentStatus::FixValues() {
    if (music < -2) music = -2;
    if (weather < -1) weather = -1;
    // Written as a negated comparison because each comparison with NaN is false; gravity <= 0
    // would let it through. Both 0 and -2 become 1.
    if (!(gravity > 0)) gravity = 1;  // also a NaN from a broken file
}

// ---- LevelData ------------------------------------------------------------------------

namespace {
std::vector<std::unique_ptr<::Placement>> NoPlacements() {
    auto v = BufferPool<std::unique_ptr<::Placement>>::Take(LevelData::kCells);
    // The elements that resize adds are null pointers, which is the mark for a cell without an
    // object.
    v.resize(LevelData::kCells);
    return v;
}
} // namespace

LevelData::LevelData() : blocks(BufferPool<int>::Filled(kCells * kLayers, 0)), placements(NoPlacements()) {}

LevelData::LevelData(std::vector<int> layers) : blocks(std::move(layers)), placements(NoPlacements()) {
    // Forces the length to 250 * 250 * 12 = 750000, so Cell stays inside the array for any cell on
    // the grid: a shorter input is padded with 0, a longer one is cut.
    blocks.resize(kCells * kLayers);
}

LevelData::LevelData(const LevelData& other)
    : blocks(BufferPool<int>::Take(other.blocks.size())),
      placements(NoPlacements()),
      platforms(other.platforms),
      waterLevel(other.waterLevel),
      waterType(other.waterType),
      background(other.background),
      timer(other.timer),
      startPos(other.startPos),
      defaultStatus(EnvironmentStatus::CopyOf(other.defaultStatus ? &*other.defaultStatus : nullptr)),
      playerStatus(PlayerStatus::CopyOf(other.playerStatus ? &*other.playerStatus : nullptr)) {
    blocks.assign(other.blocks.begin(), other.blocks.end());
    // Objects are held by unique_ptr, so each is cloned; changing one in the copy leaves the
    // source level's object alone.
    for (std::size_t i = 0; i < kCells; ++i)
        if (other.placements[i]) placements[i] = std::make_unique<::Placement>(*other.placements[i]);
}

// Also runs for a level that was moved from, so Give must accept vectors that are already empty.
LevelData::~LevelData() {
    BufferPool<int>::Give(std::move(blocks));
    BufferPool<std::unique_ptr<::Placement>>::Give(std::move(placements));
}

LevelData& LevelData::operator=(const LevelData& other) {
    // The temporary selects the move assignment, so this does not call itself. The copy is
    // complete before the target changes, so an exception while copying leaves the target as it
    // was.
    if (this != &other) *this = LevelData(other);
    return *this;
}

int LevelData::Block(int xPos, int yPos, int depth) const {
    if (!OnGrid(xPos, yPos) || depth < 0 || depth >= kLayers) return -1;
    // For x 2, y 3 the cell index is 2 * 250 + 3 = 503, its layers start at 503 * 12 = 6036, and
    // depth 3 reads element 6039.
    return Cell(xPos, yPos)[depth];
}

::Placement* LevelData::Placement(int xPos, int yPos) {
    return OnGrid(xPos, yPos) ? placements[CellIndex(xPos, yPos)].get() : nullptr;
}

const ::Placement* LevelData::Placement(int xPos, int yPos) const {
    return OnGrid(xPos, yPos) ? placements[CellIndex(xPos, yPos)].get() : nullptr;
}

::Placement* LevelData::Inner(int xPos, int yPos) {
    ::Placement* p = Placement(xPos, yPos);
    return p ? p->inner.get() : nullptr;
}

void LevelData::SetPlacement(int xPos, int yPos, std::unique_ptr<::Placement> placement) {
    // The parameter already owns the object, so one meant for a cell off the grid is destroyed on
    // return, as is an object that gets replaced.
    if (OnGrid(xPos, yPos)) placements[CellIndex(xPos, yPos)] = std::move(placement);
}

void LevelData::FillEmptyMarks() {
    for (std::size_t c = 0; c < kCells; ++c) {
        int* cell = &blocks[c * kLayers];
        // A new level holds 0 in these layers, which counts as a catalogue number, not as empty.
        // The other eight layers keep their values.
        cell[0] = cell[3] = cell[6] = cell[8] = -1;
    }
}

std::string LevelData::Print(int xPos, int yPos) const {
    auto name = [](int number) -> std::string {
        const Item* item = number >= 0 ? GameVar::GetItem(number) : nullptr;
        return item ? item->type : "blank";
    };
    const ::Placement* p = Placement(xPos, yPos);
    return "FRONT: " + name(Block(xPos, yPos, 0)) + "\nBACK: " + name(Block(xPos, yPos, 3)) +
           "\nPLACE: " + name(p ? p->type : -1);
}

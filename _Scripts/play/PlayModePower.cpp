// PlayMode: the tile power flood. The lit state lives only in the two tile maps: a wire
// carries power to its four neighbours, an arrow to the cell it points at. There is no
// solver; every emitter floods again from its seeds each time it runs.
#include <algorithm>
#include <charconv>
#include <vector>

#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/PlatformData.h"
#include "_Scripts/objects/power/FloodScratch.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"

using namespace kvx;

namespace {

// Sides in visiting order (up, down, left, right), their level direction codes, and the
// visiting slot of each direction code.
constexpr int kDx[4] = {0, 0, -1, 1};
constexpr int kDy[4] = {1, -1, 0, 0};
constexpr int kSideCode[4] = {0, 2, 3, 1};
constexpr int kSlotOf[4] = {0, 3, 1, 2};

using power::FloodFrame;

// The marks of a walk: within one light walk tiles only go from unlit to lit, within one
// reverse walk only from lit to unlit, so a cell that was lit by the walk, or found
// without a tile it could change, never changes again in that walk: it is read once
// instead of once per neighbour. A lit wire that a lit arrow still feeds, and an arrow
// reached from the wrong side, may be entered again and are not marked.

// One walk over both maps with the hub's tiles; idle when the session lacks any of them.
class TileFlood {
public:
    TileFlood(const PlayMode& pm, PlayMode::CellKeys* list) : list_(list), done_(scratch_->done), stack_(scratch_->stack) {
        done_.Begin();
        const Game* g = pm.hub();
        maps_[0] = pm.groundMap.get();
        maps_[1] = pm.backMap.get();
        area_ = pm.levelData;
        if (!g || !area_ || g->powerableTiles.size() < 2 || g->poweredTiles.size() < 2) return;
        for (int i = 0; i < 2; ++i) {
            off_[i] = g->powerableTiles[static_cast<std::size_t>(i)];
            on_[i] = g->poweredTiles[static_cast<std::size_t>(i)];
            if (!off_[i] || !on_[i]) return;
        }
        ready_ = true;
    }

    // layer: 0 (ground map) or 1 (back map).
    void Light(Vector2Int pos, bool nested, int direction, int layer) { Walk(true, pos, nested, direction, layer); }
    void Darken(Vector2Int pos, int direction, int layer) { Walk(false, pos, true, direction, layer); }

private:
    const TileBase* Peek(int layer, int x, int y) const {
        const ChunkMap* m = maps_[layer];
        return m ? m->PeekTile(x, y) : nullptr;
    }
    int Rotation(int layer, int x, int y) const { return area_->Block(x, y, layer * 3 + 1); }
    static std::uint8_t SideOf(int rotation) {
        return rotation >= 0 && rotation <= 3 ? static_cast<std::uint8_t>(1u << kSlotOf[rotation]) : 0;
    }

    bool FedBy(int x, int y, int inverseDir) const {
        if (!LevelData::OnGrid(x, y)) return false;
        const TileBase* lit = on_[1].get();
        // The turn first: a plain array read that rules out most cells without a tile read.
        for (int layer = 0; layer < 2; ++layer)
            if (Rotation(layer, x, y) == inverseDir && !done_.Done(x, y, layer) && Peek(layer, x, y) == lit) return true;
        return false;
    }

    // One step's test and write; the sides it opens (0: the walk goes no further here).
    std::uint8_t Enter(bool light, int x, int y, bool nested, int direction, int layer, bool& arrow) {
        if (!LevelData::OnGrid(x, y) || !maps_[layer] || done_.Done(x, y, layer)) return 0;
        const TileBase* t = Peek(layer, x, y);
        const auto& wireFrom = light ? off_[0] : on_[0];
        const auto& arrowFrom = light ? off_[1] : on_[1];
        if (t == wireFrom.get()) {
            // A dark wire wave stops at a wire that a lit arrow still feeds, except from
            // the side the wave came in.
            if (!light && ((direction != 0 && FedBy(x, y - 1, 0)) || (direction != 2 && FedBy(x, y + 1, 2)) ||
                           (direction != 1 && FedBy(x - 1, y, 1)) || (direction != 3 && FedBy(x + 1, y, 3))))
                return 0;
            maps_[layer]->SwapTile(x, y, light ? on_[0] : off_[0]);
            done_.Mark(x, y, layer);
            if (light && !nested && list_) PlayMode::AddPoweredBlock({x, y}, *list_);
            arrow = false;
            return 0xF;
        }
        if (t == arrowFrom.get()) {
            const int rot = Rotation(layer, x, y);
            if (direction != -1 && direction != rot) return 0;
            maps_[layer]->SwapTile(x, y, light ? on_[1] : off_[1]);
            done_.Mark(x, y, layer);
            if (light && !nested && list_) PlayMode::AddPoweredBlock({x, y}, *list_);
            arrow = true;
            return SideOf(rot);
        }
        // Nothing this walk can change (a lit tile in a light walk, an unlit one in a reverse
        // walk, an empty cell or another tile), unless it is an arrow reached from its side.
        if (t != arrowFrom.get()) done_.Mark(x, y, layer);
        return 0;
    }

    void Walk(bool light, Vector2Int pos, bool nested, int direction, int layer) {
        if (!ready_) return;
        std::vector<FloodFrame>& stack = stack_;
        stack.clear();
        auto step = [&](int x, int y, bool isNested, int dir, int l) {
            bool arrow = false;
            if (const std::uint8_t open = Enter(light, x, y, isNested, dir, l, arrow)) stack.push_back({x, y, arrow, open, 0});
        };
        step(pos.x, pos.y, nested, direction, layer);
        while (!stack.empty()) {
            FloodFrame& f = stack.back();
            while (f.next < 8 && !(f.open & (1u << (f.next >> 1)))) f.next = static_cast<std::uint8_t>(f.next + 2);
            if (f.next >= 8) {
                stack.pop_back();
                continue;
            }
            const int slot = f.next++;
            const int side = slot >> 1;
            const int handed = f.arrow ? -1 : kSideCode[side];
            step(f.x + kDx[side], f.y + kDy[side], true, handed, slot & 1);  // may move the stack: f is done
        }
    }

    ChunkMap* maps_[2] = {nullptr, nullptr};
    const LevelData* area_ = nullptr;
    std::shared_ptr<TileBase> off_[2], on_[2];
    PlayMode::CellKeys* list_ = nullptr;
    power::FloodLease scratch_;  // this flood's own marks and stack, lent from a pool
    power::DoneCells& done_;
    std::vector<FloodFrame>& stack_;
    bool ready_ = false;
};

int LayerIndex(int layer) { return layer == 0 ? 0 : layer == 3 ? 1 : -1; }

} // namespace

void PlayMode::PowerBlock(Vector2Int pos, bool nested, int direction, CellKeys& poweredBlocks) {
    TileFlood flood(*this, &poweredBlocks);
    flood.Light(pos, nested, direction, 0);
    flood.Light(pos, nested, direction, 1);
}

void PlayMode::PowerBlock(Vector2Int pos, bool nested, int direction, CellKeys& poweredBlocks, int layer) {
    if (const int l = LayerIndex(layer); l >= 0) TileFlood(*this, &poweredBlocks).Light(pos, nested, direction, l);
}

void PlayMode::AddPoweredBlock(Vector2Int pos, CellKeys& poweredBlocks) {
    const std::uint32_t key = PlatformData::GetIndex(pos.x, pos.y);
    for (std::uint32_t k : poweredBlocks)
        if (k == key) return;
    poweredBlocks.push_back(key);
}

void PlayMode::UnPowerBlock(Vector2Int pos, int direction, CellKeys& poweredBlocks) {
    TileFlood flood(*this, &poweredBlocks);
    flood.Darken(pos, direction, 0);
    flood.Darken(pos, direction, 1);
}

void PlayMode::UnPowerBlock(Vector2Int pos, int direction, CellKeys& poweredBlocks, int layer) {
    if (const int l = LayerIndex(layer); l >= 0) TileFlood(*this, &poweredBlocks).Darken(pos, direction, l);
}

void PlayMode::PowerBlock(Vector2Int pos, int direction) {
    TileFlood flood(*this, nullptr);
    flood.Light(pos, true, direction, 0);
    flood.Light(pos, true, direction, 1);
}

void PlayMode::PowerBlock(Vector2Int pos, int direction, int layer) {
    if (const int l = LayerIndex(layer); l >= 0) TileFlood(*this, nullptr).Light(pos, true, direction, l);
}

bool PlayMode::PowerFromTile(int xPos, int yPos, int inverseDir) const {
    const Game* g = hub();
    if (!g || g->poweredTiles.size() < 2 || !levelData || !LevelData::OnGrid(xPos, yPos)) return false;
    const TileBase* lit = g->poweredTiles[1].get();
    const ChunkMap* ground = groundMap.get();
    const ChunkMap* back = backMap.get();
    return (ground && ground->PeekTile(xPos, yPos) == lit && levelData->Block(xPos, yPos, 1) == inverseDir) ||
           (back && back->PeekTile(xPos, yPos) == lit && levelData->Block(xPos, yPos, 4) == inverseDir);
}

bool PlayMode::PoweredTile(int xPos, int yPos) const {
    const Game* g = hub();
    if (!g || !LevelData::OnGrid(xPos, yPos)) return false;
    for (const ChunkMap* m : {groundMap.get(), backMap.get()}) {
        if (!m) continue;
        const TileBase* t = m->PeekTile(xPos, yPos);
        if (!t) continue;
        for (const auto& lit : g->poweredTiles)
            if (lit.get() == t) return true;
    }
    return false;
}

Vector2Int PlayMode::StringToPos(std::string_view str) {
    const std::size_t comma = str.find(',');
    if (comma == std::string_view::npos || str.find(',', comma + 1) != std::string_view::npos) return {-1, -1};
    auto parse = [](std::string_view part, int& out) {
        if (!part.empty() && part.front() == '+') part.remove_prefix(1);
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
        return ec == std::errc() && end == part.data() + part.size();
    };
    int x = 0, y = 0;
    // A part that is not a whole decimal number answers like any other bad text.
    if (!parse(str.substr(0, comma), x) || !parse(str.substr(comma + 1), y)) return {-1, -1};
    return {x, y};
}

/*
 * Condenses what a level's pictures are drawn from into one 64-bit key and keeps, in memory, the
 * last key remembered for each slot. Of computes the key, Drawn compares it with the remembered
 * one, and Remember replaces that. The table starts empty in each run, so a slot reads as not
 * drawn until Remember is called for it.
 */
#include "_Scripts/data/PreviewKeys.h"

#include <bit>
#include <cstring>
#include <unordered_map>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"

namespace PreviewKeys {
namespace {

std::unordered_map<int, std::uint64_t>& Keys() {
    static std::unordered_map<int, std::uint64_t> keys;
    return keys;
}

// Two independent multiply-rotate lanes, each taking its own values so that neither
// waits on the other, folded at the end: cheap, and a change of any value moves the key
// with near certainty.
struct Mix {
    std::uint64_t a = 0x9E3779B97F4A7C15u, b = 0xC2B2AE3D27D4EB4Fu;
    void AddA(std::uint64_t v) { a = std::rotl((a ^ v) * 0xFF51AFD7ED558CCDu, 29); }
    void AddB(std::uint64_t v) { b = std::rotl((b ^ v) * 0xC4CEB9FE1A85EC53u, 31); }
    void Add(std::uint64_t v) {
        AddA(v);
        AddB(v);
    }
    // Hashes the bit pattern, so 0.0 and -0.0 give different input although they compare equal.
    void AddFloat(float f) { Add(std::bit_cast<std::uint32_t>(f)); }
    std::uint64_t Key() const { return std::rotl(a * 0x94D049BB133111EBu, 23) ^ b; }
};

std::uint64_t Pair(int lo, int hi) {
    // The cast to 32 bits keeps a negative `lo` from spreading its sign over `hi`: Pair(-1, 2) is
    // 0x00000002FFFFFFFF.
    return static_cast<std::uint32_t>(lo) | static_cast<std::uint64_t>(static_cast<std::uint32_t>(hi)) << 32;
}

} // namespace

std::uint64_t Of(const LevelData& main) {
    Mix mix;
    for (std::size_t c = 0; c < LevelData::kCells; ++c) {
        const int* cell = &main.blocks[c * LevelData::kLayers];
        mix.AddA(Pair(cell[0], cell[2]));
        mix.AddB(Pair(cell[3], cell[5]));
        // The constant sets an object's pair apart from a cell's pair in the same lane; a cell
        // without an object adds nothing.
        if (const Placement* p = main.placements[c].get()) mix.AddA(Pair(p->type, p->color) ^ 0x5A5A5A5A5A5A5A5Au);
    }
    mix.Add(Pair(main.background, main.startPos.x));
    mix.Add(Pair(main.startPos.y, static_cast<int>(GameVar::items.size())));
    for (const Item& item : GameVar::items) {
        mix.AddFloat(item.thumbnailColor.r);
        mix.AddFloat(item.thumbnailColor.g);
        mix.AddFloat(item.thumbnailColor.b);
        mix.AddFloat(item.thumbnailColor.a);
        mix.Add(item.colorChange ? 1 : 0);
    }
    return mix.Key();
}

bool Drawn(int slot, std::uint64_t key) {
    const auto it = Keys().find(slot);
    return it != Keys().end() && it->second == key;
}

void Remember(int slot, std::uint64_t key) { Keys()[slot] = key; }

void Forget(int slot) { Keys().erase(slot); }

void ForgetAll() { Keys().clear(); }

} // namespace PreviewKeys

/*
 * Indexes two-point objects by the cells they touch, for lookup during play. Rebuild parses each
 * text key into two points, packs them into one number, files that number under the corner and
 * middle cells and maps it to its placement. The list of rendered platforms uses the same numbers
 * and can outlast a rebuild.
 */
#include "_Scripts/data/PlatformData.h"

#include <algorithm>
#include <charconv>

#include "_Scripts/data/LevelData.h"
#include "engine/core/Log.h"

namespace {
// sum / 2 with halves going to the even neighbour (12.5 gives 12, 13.5 gives 14); sum >= 0.
int HalfToEven(int sum) {
    int half = sum / 2;
    if ((sum & 1) && (half & 1)) ++half;
    return half;
}
} // namespace

// The inverse packing for one cell: 0x0305 gives x 3 and y 5. The last two entries are filler.
std::array<int, 4> PlatformData::GetCoords2(std::uint32_t index) {
    return {static_cast<int>((index >> 8) & 255), static_cast<int>(index & 255), 0, 0};
}

std::array<int, 4> PlatformData::GetCoords4(std::uint32_t index) {
    return {static_cast<int>(index >> 24), static_cast<int>((index >> 16) & 255), static_cast<int>((index >> 8) & 255),
            static_cast<int>(index & 255)};
}

// On failure the outputs may already be partly overwritten, so use them only after true.
bool PlatformData::ParseKey(const std::string& key, int& x1, int& y1, int& x2, int& y2) {
    int* out[4] = {&x1, &y1, &x2, &y2};
    const char* p = key.data();
    const char* end = p + key.size();
    for (int i = 0; i < 4; ++i) {
        const char* partEnd = std::find(p, end, ',');
        if (p == partEnd) return false;
        auto res = std::from_chars(p, partEnd, *out[i]);
        if (res.ec != std::errc() || res.ptr != partEnd) return false;
        if (*out[i] < 0 || *out[i] >= LevelData::kWidth) return false;
        if (i < 3) {
            // The first three numbers need a comma after them, so "3,5,10" fails at its third
            // part.
            if (partEnd == end) return false;
            p = partEnd + 1;
        }
    }
    return true;
}

void PlatformData::Rebuild(const OrderedDictionary<std::string, Placement>& newPlatforms, bool clearRendered) {
    endPoints.Clear();
    playPlats.Clear();
    if (clearRendered) platformRendered.clear();
    for (const auto& [key, placement] : newPlatforms) {
        int x1, y1, x2, y2;
        if (!ParseKey(key, x1, y1, x2, y2)) {
            kvx::Log::Warning("Two-point object with a bad key skipped: \"" + key + "\"");
            continue;
        }
        const int mx = HalfToEven(x1 + x2);
        const int my = HalfToEven(y1 + y2);
        const int yTop = std::max(y1, y2);
        const int yBottom = std::min(y1, y2);
        const std::uint32_t p = GetIndex(x1, y1, x2, y2);
        const int cells[5][2] = {{x1, yTop}, {x2, yTop}, {x1, yBottom}, {x2, yBottom}, {mx, my}};
        // Cells can coincide: "3,5,10,5" files its number twice under (3,5) and (10,5), and once
        // under the middle (6,5). Readers of these lists must expect repeats.
        for (const auto& c : cells) endPoints[GetIndex(c[0], c[1])].push_back(p);
        // Stores a pointer into newPlatforms, whose entries must outlive this index. If
        // "03,5,10,5" and "3,5,10,5" both occur, the first one met is kept.
        if (!playPlats.ContainsKey(p)) playPlats.Add(p, &placement);
    }
}

const std::vector<std::uint32_t>* PlatformData::GetPlatforms(int x, int y) const {
    return endPoints.Find(GetIndex(x, y));
}

void PlatformData::SetRendered(std::uint32_t platform, bool status) {
    auto it = std::find(platformRendered.begin(), platformRendered.end(), platform);
    if (status) {
        // Adding only when absent keeps each number single, so one erase is enough to unmark it.
        if (it == platformRendered.end()) platformRendered.push_back(platform);
    } else if (it != platformRendered.end()) {
        platformRendered.erase(it);
    }
}

bool PlatformData::IsPlatformRendered(std::uint32_t index) const {
    return std::find(platformRendered.begin(), platformRendered.end(), index) != platformRendered.end();
}

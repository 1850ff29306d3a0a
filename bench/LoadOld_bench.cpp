// Migration of the densest legacy level: every cell stored (62,500 rows of 22 floats):
// reading the stream and converting the oldest layout to a stored level. The migration
// does one such level per frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Level.h"
#include "_Scripts/data/LoadOld.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/core/Log.h"

namespace {

// A catalogue in which every conversion result is a known item.
void InstallCatalogue() {
    GameVar::items.assign(140, Item());
    for (int n = 0; n < 140; ++n) GameVar::items[n].number = n;
    for (int n : {2, 3, 4, 5}) GameVar::items[n].itemType = ItemType::Block;
    for (int n : {12, 19, 20, 21, 22, 23, 71, 77}) GameVar::items[n].itemType = ItemType::Object;
    GameVar::loadedItems = true;
}

std::vector<float> DenseCompData() {
    std::vector<float> comp;
    comp.reserve(250 * 250 * 22);
    for (int x = 0; x < 250; ++x)
        for (int y = 0; y < 250; ++y) {
            float row[22];
            for (int v = 0; v < 20; ++v) row[v] = OldLevelGrid::EmptyValue(v);
            row[0] = static_cast<float>((x * 7 + y) % 200);  // ground kind 0-9, every shape
            if ((x + y) % 5 == 0) row[1] = static_cast<float>((x * y) % 88);
            row[12] = static_cast<float>((x + y) % 3);
            row[20] = static_cast<float>(x);
            row[21] = static_cast<float>(y);
            comp.insert(comp.end(), row, row + 22);
        }
    return comp;
}

// The stream a legacy file holds: a Level whose grid is a rank-2 float array.
std::vector<std::uint8_t> DenseStream(const std::vector<float>& comp) {
    std::vector<std::uint8_t> b;
    auto u8 = [&](std::uint8_t v) { b.push_back(v); };
    auto i32 = [&](std::int32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    };
    auto str = [&](const std::string& s) {
        u8(static_cast<std::uint8_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
    };
    u8(0); i32(1); i32(-1); i32(1); i32(0);  // header
    u8(12); i32(2); str("Game");              // library
    u8(5); i32(1); str("Level"); i32(5);
    for (const char* m : {"levelName", "creator", "startX", "startY", "compData"}) str(m);
    for (std::uint8_t t : {1, 1, 0, 0, 7}) u8(t);
    u8(8); u8(8); u8(11);  // Int32, Int32, Single array
    i32(2);
    u8(6); i32(3); str("Dense");
    u8(6); i32(4); str("Bench");
    i32(3); i32(3);
    u8(9); i32(5);                                           // compData: a reference
    u8(7); i32(5); u8(2); i32(2); i32(static_cast<std::int32_t>(comp.size() / 22)); i32(22); u8(0); u8(11);
    const std::size_t at = b.size();
    b.resize(at + comp.size() * 4);
    std::memcpy(b.data() + at, comp.data(), comp.size() * 4);
    u8(11);
    return b;
}

void BM_ReadDenseLegacyLevel(benchmark::State& state) {
    kvx::Log::SetEcho(false);
    InstallCatalogue();
    const std::vector<std::uint8_t> stream = DenseStream(DenseCompData());
    for (auto _ : state) {
        std::optional<Level> level = LoadOld::DeserializeLevelRecord(stream);
        if (!level) state.SkipWithError("not read");
        benchmark::DoNotOptimize(level);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_ReadDenseLegacyLevel)->Unit(benchmark::kMillisecond);

void BM_ConvertDenseOldLevel(benchmark::State& state) {
    kvx::Log::SetEcho(false);
    InstallCatalogue();
    Level level;
    level.levelName = "Dense";
    level.compData = DenseCompData();
    for (auto _ : state) {
        LevelFile file = SaveLoad::ConvertLevel(level);
        benchmark::DoNotOptimize(file);
    }
}
BENCHMARK(BM_ConvertDenseOldLevel)->Unit(benchmark::kMillisecond);

} // namespace

// Saving and opening a dense level: both areas with every cell of layers 0-2 filled
// and 2,000 objects per area (some with modifiers, inner objects and texts).
#include <benchmark/benchmark.h>

#include "_Scripts/data/SaveLoad.h"

namespace {

LevelData DenseArea(int seed) {
    LevelData area;
    area.FillEmptyMarks();
    for (int x = 0; x < LevelData::kWidth; ++x) {
        for (int y = 0; y < LevelData::kHeight; ++y) {
            int* cell = area.Cell(x, y);
            cell[0] = 1 + (x * 7 + y * 3 + seed) % 300;
            cell[1] = (x + y) % 20;
            cell[2] = (x * y) % 12;
        }
    }
    int placed = 0;
    for (int i = 0; placed < 2000; ++i) {
        const int x = (i * 37) % LevelData::kWidth, y = (i * 53 + i / 250) % LevelData::kHeight;
        if (area.Placement(x, y)) continue;
        auto p = std::make_unique<Placement>();
        p->type = 100 + i % 200;
        p->rotation = i % 4;
        p->optionData = {0.5f, static_cast<float>(i), 1.25f};
        if (i % 5 == 0) {
            Placement pocket;
            pocket.type = 61;
            p->SetInner(&pocket);
            p->AddModifier(210, i % 4, 1, nullptr);
        }
        if (i % 9 == 0) p->texts = std::vector<std::optional<std::string>>{std::string("Sign text \xC3\xA9")};
        area.SetPlacement(x, y, std::move(p));
        ++placed;
    }
    for (int i = 0; i < 50; ++i)
        area.platforms.Add(std::to_string(i) + ",10," + std::to_string(i + 5) + ",12", Placement());
    area.defaultStatus = EnvironmentStatus();
    area.playerStatus = PlayerStatus();
    return area;
}

struct Dense {
    LevelData main = DenseArea(1);
    LevelData sub = DenseArea(2);
};

const Dense& Level() {
    static const Dense dense;
    return dense;
}

void BM_CompressAndSave(benchmark::State& state) {
    const Dense& level = Level();
    std::size_t bytes = 0;
    for (auto _ : state) {
        LevelFile file("Dense", "Bench", "guid", level.main, level.sub);
        std::string text = SaveLoad::ToText(file);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["container_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CompressAndSave)->Unit(benchmark::kMillisecond);

void BM_LoadAndDecompress(benchmark::State& state) {
    const Dense& level = Level();
    const std::string text = SaveLoad::ToText(LevelFile("Dense", "Bench", "guid", level.main, level.sub));
    for (auto _ : state) {
        auto file = SaveLoad::LoadFromText<LevelFile>(text);
        auto main = SaveLoad::DecompressLevelData(*file->mainData);
        auto sub = SaveLoad::DecompressLevelData(*file->subData);
        benchmark::DoNotOptimize(main->blocks.data());
        benchmark::DoNotOptimize(sub->blocks.data());
    }
}
BENCHMARK(BM_LoadAndDecompress)->Unit(benchmark::kMillisecond);

// The pristine and working copies the play session takes of each area.
void BM_CopyArea(benchmark::State& state) {
    const Dense& level = Level();
    for (auto _ : state) {
        LevelData copy(level.main);
        benchmark::DoNotOptimize(copy.blocks.data());
    }
}
BENCHMARK(BM_CopyArea)->Unit(benchmark::kMillisecond);

} // namespace

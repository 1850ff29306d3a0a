// Saving and opening a dense level: both areas with every cell of layers 0-2 filled
// and 2,000 objects per area (some with modifiers, inner objects and texts).
// The real file calls time SaveLevel over an existing slot and LoadLevel with both
// areas decompressed, in a temporary data folder; "Cold" runs return the freed memory
// to the system before each call, so fresh buffers page-fault as in a new process.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <memory>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/core/Log.h"
#include "engine/io/Storage.h"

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

// A data folder in the temporary directory holding a profile and the dense level in
// slot 7, with the item catalogue the previews look colours up in.
class DataFolder {
public:
    DataFolder() {
        kvx::Log::SetEcho(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "kvx-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        storage_ = std::make_unique<kvx::Storage>(root_);
        SaveLoad::SetFolder(storage_.get());
        GameVar::items.assign(300, Item());
        for (int n = 0; n < 300; ++n) {
            GameVar::items[n].number = n;
            GameVar::items[n].thumbnailColor = {n / 300.0f, 0.5f, 1 - n / 300.0f, 1};
            GameVar::items[n].colorChange = n % 7 == 0;
        }
        SaveLoad::SaveProfile(PlayerProfile("bench"));
        const Dense& level = Level();
        GameVar::levelNumber = -1;
        SaveLoad::SaveNewLevel("Dense", level.main, level.sub);
        slot = GameVar::levelNumber;
        SaveLoad::SetLevelBool(slot, "uploaded", true);
    }
    ~DataFolder() {
        SaveLoad::SetFolder(nullptr);
        storage_.reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    int slot = -1;

private:
    std::filesystem::path root_;
    std::unique_ptr<kvx::Storage> storage_;
};

void ColdAllocator(benchmark::State& state, bool cold) {
    if (!cold) return;
    state.PauseTiming();
    ::malloc_trim(0);
    state.ResumeTiming();
}

// "Edited" changes one front item between saves, so that the previews are drawn anew;
// the others save the same level again, whose previews on disk still show it.
void BM_SaveLevel(benchmark::State& state, bool cold, bool edited) {
    DataFolder folder;
    const Dense& level = Level();
    LevelData main(level.main);
    for (auto _ : state) {
        ColdAllocator(state, cold);
        if (edited) {
            state.PauseTiming();
            int* cell = main.Cell(10, 10);
            cell[0] = cell[0] == 5 ? 6 : 5;
            state.ResumeTiming();
        }
        GameVar::levelNumber = folder.slot;
        if (!SaveLoad::SaveLevel("Dense", false, main, level.sub)) state.SkipWithError("not saved");
    }
}
BENCHMARK_CAPTURE(BM_SaveLevel, Warm, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveLevel, Cold, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveLevel, WarmEdited, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveLevel, ColdEdited, true, true)->Unit(benchmark::kMillisecond);

// The editor opens a level and drops the file, so its areas take the stored objects;
// "Kept" is the play session's way, which keeps the file (GameVar::level) and copies them.
void BM_LoadLevel(benchmark::State& state, bool cold, bool kept) {
    DataFolder folder;
    for (auto _ : state) {
        ColdAllocator(state, cold);
        std::optional<LevelFile> file = SaveLoad::LoadLevel(folder.slot);
        if (!file) {
            state.SkipWithError("not loaded");
            break;
        }
        std::optional<LevelData> main, sub;
        if (kept) {
            main = SaveLoad::DecompressLevelData(*file->mainData);
            sub = SaveLoad::DecompressLevelData(*file->subData);
        } else {
            main = SaveLoad::DecompressLevelData(std::move(*file->mainData));
            sub = SaveLoad::DecompressLevelData(std::move(*file->subData));
        }
        benchmark::DoNotOptimize(main->blocks.data());
        benchmark::DoNotOptimize(sub->blocks.data());
    }
}
BENCHMARK_CAPTURE(BM_LoadLevel, Warm, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadLevel, Cold, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadLevel, WarmKept, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadLevel, ColdKept, true, true)->Unit(benchmark::kMillisecond);

} // namespace

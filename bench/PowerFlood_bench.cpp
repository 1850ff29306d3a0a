// The tile power flood: one emitter lights a connected wire network and a reverse flood
// darkens it again. Each iteration is one light and one darken of the whole network.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/Log.h"
#include "scenes/LevelFixture.h"
#include "scenes/PlayScenario.h"

namespace {

// width x height wires from (0, 0) on the front layer, and on the back layer too when
// `layers` is 2. part: 0 times the light and the darken, 1 the light only, 2 the darken only.
void BM_LightAndDarkenNetwork(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const int layers = static_cast<int>(state.range(2));
    const int part = static_cast<int>(state.range(3));
    kvx::Log::SetEcho(false);
    GameVar::playCount = 0;
    scenes::FixtureAreas areas{scenes::EmptyArea(true), scenes::EmptyArea(false)};
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            for (int l = 0; l < layers; ++l) areas.main.Cell(x, y)[l * 3] = 81;
    areas.main.startPos = {125, 125};
    scenes::PlayScenario play({1280, 720, false}, std::filesystem::temp_directory_path() / "kvx-power-bench");
    if (!play.Open(scenes::ToLevelFile(areas, "wires"))) std::abort();
    PlayMode& pm = *play.playMode();
    PlayMode::CellKeys list;
    const kvx::Vector2Int seed{width / 2, height / 2};
    for (auto _ : state) {
        if (part == 2) state.PauseTiming();
        pm.PowerBlock(seed, false, -1, list);
        if (part == 2) state.ResumeTiming();
        if (part == 1) state.PauseTiming();
        pm.UnPowerBlock(seed, -1, list);
        if (part == 1) state.ResumeTiming();
        list.clear();
    }
    if (!pm.PoweredTile(0, 0) && pm.groundMap->PeekTile(0, 0) != play.game()->powerableTiles[0].get()) std::abort();
    state.counters["cells"] = static_cast<double>(width) * height * layers;
}
BENCHMARK(BM_LightAndDarkenNetwork)
    ->ArgNames({"w", "h", "layers", "part"})
    ->Args({100, 100, 1, 0})
    ->Args({100, 100, 1, 1})
    ->Args({100, 100, 1, 2})
    ->Args({100, 50, 2, 0})
    ->Args({250, 250, 2, 0})
    ->Unit(benchmark::kMillisecond);

} // namespace

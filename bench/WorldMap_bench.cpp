// Drawing a world map: a full 32 x 32 map with every layer in use (stacked ground with its
// edges and shadows, paths with links and ladders, toppers, decorations, map objects and
// the fluid around it), and one edit of the ground tool, which redraws the edited cell and
// its neighbours only.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "_Scripts/_World/WorldEditor.h"
#include "_Scripts/_World/WorldGame.h"
#include "_Scripts/_World/WorldTool.h"
#include "_Scripts/data/GameVar.h"
#include "engine/tilemap/Tilemap.h"
#include "scenes/WorldEditScenario.h"

namespace {

struct Session {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kvx-world-bench-" + std::to_string(::getpid()));
    std::unique_ptr<scenes::WorldEditScenario> s;

    Session() {
        std::filesystem::remove_all(folder);
        GameVar::worldNumber = -1;
        s = std::make_unique<scenes::WorldEditScenario>(scenes::WorldEditOptions{1280, 720, false}, folder);
        s->Open(-1);
        WorldData& m = *s->editor()->worldData;
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 32; ++y) {
                auto& g = m.ground[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
                // Terraces up to layer 3, a path or a decoration on top of each column.
                const int top = (x / 4 + y / 6) % 4;
                for (int z = 0; z <= top; ++z) g[static_cast<std::size_t>(z)] = (x + y) % 7 == 0 ? 9 : 0;
                const bool path = y % 3 == 0;
                g[static_cast<std::size_t>(top + 1)] = path ? 2 : (x % 5 == 0 ? 11 : -1);
                if (path) m.connections[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = 3;
                if (path && x % 6 == 3) m.placements[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] =
                    std::make_unique<WorldPlacement>(7, top + 1);
                if (!path && y % 3 == 1 && x % 4 == 1) m.toppers[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)][0] = 31;
            }
        m.startX = 0;
        m.startY = 1;
        s->editor()->SetWorld(0);
    }
    ~Session() {
        s.reset();
        std::filesystem::remove_all(folder);
    }
};

Session& Shared() {
    static Session session;
    return session;
}

// The whole map drawn again, as showing a map does (the objects of the cells stay).
void BM_DrawFullMap(benchmark::State& state) {
    WorldEditor& e = *Shared().s->editor();
    for (auto _ : state) {
        e.ClearWorldTiles();
        e.LoadWorldTiles();
    }
    state.counters["cells"] = 32 * 32 * 5;
}
BENCHMARK(BM_DrawFullMap)->Unit(benchmark::kMillisecond);

// One ground block placed and erased again: the cell and its four neighbours are redrawn.
void BM_OneCellEdit(benchmark::State& state) {
    WorldEditor& e = *Shared().s->editor();
    auto* ground = dynamic_cast<WGroundTool*>(e.groundTool.get());
    auto* eraser = dynamic_cast<WEraseTool*>(e.eraserTool.get());
    e.SetItem(0);
    const kvx::Vector2Int cell{16, 17};  // a decoration-free cell with ground up to layer 1
    WorldData& m = *e.worldData;
    auto& g = m.ground[16][17];
    for (int z = 0; z < 5; ++z) g[static_cast<std::size_t>(z)] = z <= 1 ? 0 : -1;
    e.LoadWorldTiles();
    std::uint64_t before = 0, after = 0;
    for (const auto& map : e.groundMaps) before += map->version();
    for (auto _ : state) {
        ground->PlaceBlock(cell, 2);
        eraser->layer = 2;
        eraser->objectMode = eraser->topperMode = false;
        eraser->Erase(cell);
    }
    for (const auto& map : e.groundMaps) after += map->version();
    state.counters["ground tile writes per edit"] =
        static_cast<double>(after - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OneCellEdit)->Unit(benchmark::kMicrosecond);

} // namespace

// Opening a dense level for play, and one frame of play over it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TilemapCollider.h"
#include "engine/render/RenderSystem.h"
#include "engine/tilemap/Tilemap.h"
#include "scenes/LevelFixture.h"
#include "scenes/PlayScenario.h"

namespace {

using Clock = std::chrono::steady_clock;

// Fractional milliseconds, so a stage shorter than one millisecond still adds to its sum.
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Only forms the path. The open benchmark, the drawn sessions and the undrawn sessions pass
// different names, so they don't share a folder.
std::filesystem::path Scratch(const char* name) {
    return std::filesystem::temp_directory_path() / (std::string("kvx-play-bench-") + name);
}

// The block layers hand out their collider themselves, while the fluid and float maps are asked
// for the component. A map without a collider is skipped. The edge count at the end of
// BM_OpenDenseLevel walks the same maps, so a layer added here belongs there too.
void RebuildColliders(PlayMode& pm) {
    for (ChunkMap* layer : {pm.frontMap.get(), pm.iceMap.get(), pm.semiMap.get()})
        if (kvx::TilemapCollider* c = layer->collider()) c->RebuildDirtyChunks();
    for (auto& f : pm.fluidMaps)
        if (auto* c = f->GetComponent<kvx::TilemapCollider>()) c->RebuildDirtyChunks();
    if (auto* c = pm.floatMap->GetComponent<kvx::TilemapCollider>()) c->RebuildDirtyChunks();
}

// From the stored level to the first drawn frame: decompress both areas, keep pristine
// copies, build the whole tile field, build the colliders, draw.
void BM_OpenDenseLevel(benchmark::State& state) {
    kvx::Log::SetEcho(false);
    // Built once ahead of the loop, so making the level and packing it stay out of the timings.
    const LevelFile file = scenes::ToLevelFile(scenes::DenseLevel(2000), "dense");
    GameVar::playCount = 0;
    scenes::PlayScenario play({1280, 720, true}, Scratch("open"));
    // An empty level is opened first to get a live PlayMode. The loop then swaps the dense data
    // into that same object, which keeps the reference below valid and leaves scene loading out of
    // the figures.
    play.Open(scenes::ToLevelFile(scenes::FixtureAreas{scenes::EmptyArea(true), scenes::EmptyArea(false)}, "empty"));
    PlayMode& pm = *play.playMode();
    double decompress = 0, copies = 0, field = 0, colliders = 0, draw = 0;
    for (auto _ : state) {
        // Each time point ends one stage and starts the next, so the five sums together cover
        // nearly the whole iteration. Work put between two points is charged to the stage they
        // enclose.
        const auto t0 = Clock::now();
        auto m = SaveLoad::DecompressLevelData(*file.mainData);
        auto s = SaveLoad::DecompressLevelData(*file.subData);
        const auto t1 = Clock::now();
        // Moved, so this stage pays for one copy of each area, made below as a separate LevelData
        // object and not as a second pointer to the same one. From the second pass on, these
        // assignments also let go of the previous pass's data, and any freeing that causes counts
        // as copying.
        pm.mainData = std::make_shared<LevelData>(std::move(*m));
        pm.subData = std::make_shared<LevelData>(std::move(*s));
        pm.mainDataP = std::make_shared<LevelData>(*pm.mainData);
        pm.subDataP = std::make_shared<LevelData>(*pm.subData);
        const auto t2 = Clock::now();
        // Needs both areas and their copies in place, as the field is built from the data just
        // assigned.
        pm.SetMainEmpty(true);
        const auto t3 = Clock::now();
        // Called by hand because no physics step runs in this loop; the cost also gets a stage of
        // its own.
        RebuildColliders(pm);
        const auto t4 = Clock::now();
        // Without a renderer the draw stage is only the null check, and draw_ms comes out near
        // zero.
        if (play.render()) play.render()->DrawFrame();
        const auto t5 = Clock::now();
        decompress += Ms(t0, t1);
        copies += Ms(t1, t2);
        field += Ms(t2, t3);
        colliders += Ms(t3, t4);
        draw += Ms(t4, t5);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["decompress_ms"] = decompress / n;
    state.counters["copies_ms"] = copies / n;
    state.counters["field_ms"] = field / n;
    state.counters["colliders_ms"] = colliders / n;
    state.counters["draw_ms"] = draw / n;
    // Read from the colliders as the last pass left them, so these are the sizes of one level and
    // not sums over the passes.
    int edges = 0, shapes = 0;
    for (ChunkMap* layer : {pm.frontMap.get(), pm.iceMap.get(), pm.semiMap.get()})
        if (kvx::TilemapCollider* c = layer->collider()) edges += c->edgeCount(), shapes += c->shapeCount();
    for (auto& f : pm.fluidMaps)
        if (auto* c = f->GetComponent<kvx::TilemapCollider>()) edges += c->edgeCount(), shapes += c->shapeCount();
    if (auto* c = pm.floatMap->GetComponent<kvx::TilemapCollider>()) edges += c->edgeCount(), shapes += c->shapeCount();
    state.counters["edges"] = edges;
    state.counters["shapes"] = shapes;
}
// The fixed count keeps the library from choosing its own; each *_ms counter is a mean over these
// ten passes.
BENCHMARK(BM_OpenDenseLevel)->Unit(benchmark::kMillisecond)->Iterations(10);

// The hero crosses the dense area; the camera follows and streams its edges.
struct DenseSession {
    // The drawing flag also picks the scratch folder. A failed open ends the process, because the
    // benchmarks use playMode() and game() without checking them.
    DenseSession(bool render)
        : play({1280, 720, render}, Scratch(render ? "frame-r" : "frame")) {
        kvx::Log::SetEcho(false);
        GameVar::playCount = 0;  // no ad between the runs
        if (!play.Open(scenes::ToLevelFile(scenes::DenseLevel(2000), "dense"))) std::abort();
    }
    // Only places the hero; the caller must run the updates that make the camera follow. The place
    // depends on i alone, so equal step counts take the same path. x runs from 15 to just under
    // 235 and jumps back at step 4400, while y swings between 20 and 100: step 100 gives x = 20
    // and y = 60 + 40 * sin(1), about 93.7.
    void Step(int i) {
        PlayMode& pm = *play.playMode();
        const float x = 15 + static_cast<float>(i % 4400) * 0.05f;
        const float y = 60 + 40 * std::sin(static_cast<float>(i) * 0.01f);
        pm.player->transform().SetPosition({x, y, 0});
    }
    scenes::PlayScenario play;
};

void BM_SessionFrame(benchmark::State& state) {
    DenseSession s(false);
    PlayMode& pm = *s.play.playMode();
    Game& g = *s.play.game();
    int i = 0;
    for (auto _ : state) {
        s.Step(i++);
        // Called directly instead of through an engine frame, so physics and the other components
        // stay out of this figure. The hero is moved first, so these calls already see the new
        // position.
        pm.Update();
        pm.LateUpdate();
        g.LateUpdate();
    }
    // 1 if the session was still started, playing and unpaused after the last frame. With 0, the
    // time may be that of an idle session.
    state.counters["running"] = pm.reallyStarted && g.playing && !GameVar::paused;
    // Read once after the loop, so it is a total and not a figure per frame.
    state.counters["streamed"] = pm.pr->stream.right + pm.pr->stream.left;
}
BENCHMARK(BM_SessionFrame)->Unit(benchmark::kMicrosecond);

// A whole engine frame of the same crossing (physics of the field included), without drawing.
void BM_EngineFrameWithoutDrawing(benchmark::State& state) {
    DenseSession s(false);
    int i = 0;
    for (auto _ : state) {
        s.Step(i++);
        s.play.RunFrames(1);
    }
}
BENCHMARK(BM_EngineFrameWithoutDrawing)->Unit(benchmark::kMicrosecond);

// A block broken and put back in the dense area, then the colliders rebuilt as before the
// next step: the cost of one cell change (its chunk only) during play. The physics step
// between the changes (untimed) pairs the new edges, as in play.
void BM_BlockChangeColliders(benchmark::State& state) {
    DenseSession s(false);
    PlayMode& pm = *s.play.playMode();
    ChunkMap& front = *pm.frontMap;
    kvx::TilemapCollider* c = front.collider();
    // Parallel lists: tiles[k] is the tile found at cells[k], kept so that it can be put back
    // after the cell is cleared.
    std::vector<std::pair<int, int>> cells;
    std::vector<std::shared_ptr<kvx::TileBase>> tiles;
    // Samples the area in steps of 25 rows and 11 columns, 230 places at most, and keeps the first
    // 64 that hold a tile. Both loops test the size, or the outer one would go on adding a tile
    // per row.
    for (int y = 12; y < 250 && cells.size() < 64; y += 25)
        for (int x = 7; x < 250 && cells.size() < 64; x += 11)
            if (auto t = front.GetTile(x, y)) {
                cells.push_back({x, y});
                tiles.push_back(std::move(t));
            }
    kvx::PhysicsWorld* world = kvx::PhysicsWorld::Current();
    // An empty list would make the modulo in the loop divide by zero.
    if (cells.empty() || !c || !world) std::abort();
    // Clears the chunks still dirty from opening the level, so the first timed change doesn't pay
    // for them. The build count is taken after this for the same reason.
    RebuildColliders(pm);
    const std::uint64_t built = c->chunkBuildCount();
    std::size_t i = 0;
    for (auto _ : state) {
        // Two iterations share a cell: i = 0 clears cell 0, i = 1 puts its tile back, i = 2 clears
        // cell 1. With 64 cells, i = 128 starts over at cell 0.
        const std::size_t k = (i / 2) % cells.size();
        front.SetTile(cells[k].first, cells[k].second, i % 2 ? tiles[k] : nullptr);
        c->RebuildDirtyChunks();
        ++i;
        state.PauseTiming();
        world->PhysicsStep(0.02f);
        state.ResumeTiming();
    }
    state.counters["chunk_builds"] =
        benchmark::Counter(static_cast<double>(c->chunkBuildCount() - built), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BlockChangeColliders)->Unit(benchmark::kMicrosecond);

} // namespace

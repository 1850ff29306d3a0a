// The camera pans across a whole dense area; placed objects stream in at the leading edge
// and out behind. Each iteration is one pan; the counters are per engine frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "scenes/LevelFixture.h"
#include "scenes/PlayScenario.h"

namespace {

using Clock = std::chrono::steady_clock;

// cells per second of the hero: walking, and the fastest a ride or a fall reaches
void BM_PanAcrossDenseArea(benchmark::State& state) {
    const float speed = static_cast<float>(state.range(0));
    const int placements = static_cast<int>(state.range(1));
    kvx::Log::SetEcho(false);
    GameVar::playCount = 0;
    scenes::PlayScenario play({1280, 720, false}, std::filesystem::temp_directory_path() / "kvx-objects-bench");
    if (!play.Open(scenes::ToLevelFile(scenes::DenseLevel(placements), "dense"))) std::abort();
    PlayMode& pm = *play.playMode();
    Game& g = *play.game();
    double total = 0, worst = 0;
    std::size_t frames = 0, maxLive = 0;
    // Settle at the start of the pan, so the glide from the start cell is not counted.
    pm.player->transform().SetPosition({12, 125.5f, 0});
    play.RunSeconds(3);
    const int madeBefore = pm.pr->stream.created;
    for (auto _ : state) {
        for (float x = 12; x < 238; x += speed * scenes::PlayScenario::kFrame) {
            pm.player->transform().SetPosition({x, 125.5f, 0});
            const auto t0 = Clock::now();
            play.RunFrames(1);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            total += ms;
            worst = std::max(worst, ms);
            ++frames;
            maxLive = std::max(maxLive, g.objects.size());
        }
    }
    state.counters["frame_mean_ms"] = total / static_cast<double>(frames);
    state.counters["frame_worst_ms"] = worst;
    state.counters["live_max"] = static_cast<double>(maxLive);
    state.counters["live_end"] = static_cast<double>(g.objects.size());
    state.counters["made"] = pm.pr->stream.created - madeBefore;
}
BENCHMARK(BM_PanAcrossDenseArea)
    ->ArgNames({"cells_per_s", "placements"})
    ->Args({6, 2000})
    ->Args({30, 2000})
    ->Args({6, 20000})
    ->Args({30, 20000})
    ->Args({6, 0})
    ->Args({30, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace


// The showcase room with every level object that has its own play template, the hero in it
// and meteors falling: the mean and worst time of one physics step and the frame around it
// (frames of exactly one step), after the room has settled. The argument is the hero's
// column: the room is wider than the view, so each half is timed with the hero in it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayServices.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "scenes/LevelFixture.h"
#include "scenes/PlayScenario.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_AllObjectsStep(benchmark::State& state) {
    kvx::Log::SetEcho(false);
    GameVar::playCount = 0;
    std::string error;
    // The level the showcase test plays.
    auto level = scenes::LoadFixtureFile(std::string(KVX_BENCH_DATA_DIR) + "/play/allobjects.txt", &error);
    if (!level) std::abort();
    scenes::PlayScenario play({1280, 720, false}, std::filesystem::temp_directory_path() / "kvx-allobjects-bench");
    if (!play.Open(std::move(*level))) std::abort();
    if (PlayHero* h = play.playMode()->player.get()) {
        const kvx::Vector3 o = play.playMode()->GridOrigin();
        const kvx::Vector2 at{o.x + static_cast<float>(state.range(0)) + 0.5f, o.y + 1.5f};
        if (auto* body = h->gameObject().GetComponent<kvx::RigidBody>()) body->SetPosition(at);
        h->transform().SetPosition({at.x, at.y, 0});
    }
    play.RunSeconds(3);  // streamed in, fluids flowing, the first meteors down
    const float step = kvx::Engine::Current().config().fixedDeltaTime;
    double total = 0, worst = 0;
    std::size_t steps = 0, live = 0;
    bool died = false;
    for (auto _ : state) {
        for (int i = 0; i < 1500; ++i) {  // 30 s of play
            // The beetles and meteors of the right half would wear the hero down: its death
            // reopens the level (one long step) and the rest of the run would time the left
            // half from the start cell. Kept unhurt, the hero stays where it is timed.
            PlayHero* hero = play.playMode()->player.get();
            if (hero) hero->invinsible = 1;
            const auto t0 = Clock::now();
            play.engine().Frame(step);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            total += ms;
            worst = std::max(worst, ms);
            ++steps;
            live = std::max(live, play.game()->objects.size());
            if (hero && hero->dead) died = true;
        }
    }
    state.counters["step_mean_ms"] = total / static_cast<double>(steps);
    state.counters["step_worst_ms"] = worst;
    state.counters["objects_max"] = static_cast<double>(live);
    state.counters["hero_died"] = died ? 1 : 0;
}
BENCHMARK(BM_AllObjectsStep)->Arg(14)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

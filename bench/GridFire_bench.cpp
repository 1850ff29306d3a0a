// Grid fire across a dense area: every cell of the main area holds a burning wood block,
// and a fire line along the whole width is lit; each iteration is one whole frame of
// play while the fire spreads and burns the cells away. When the fire has burnt out a new
// line is lit (outside the timing) a few rows higher. Strength 0 times the same field
// without fire, for the share of the frame that is fire's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/objects/fire/Fire.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "scenes/LevelFixture.h"
#include "scenes/PlayScenario.h"

namespace {

constexpr int kWood = 7;

void BM_LevelWideFire(benchmark::State& state) {
    const int strength = static_cast<int>(state.range(0));
    kvx::Log::SetEcho(false);
    kvx::Random::InitState(5);
    GameVar::playCount = 0;
    scenes::FixtureAreas areas{scenes::EmptyArea(true), scenes::EmptyArea(false)};
    for (int x = 0; x < PlayMode::kSize; ++x)
        for (int y = 1; y < PlayMode::kSize; ++y) areas.main.Cell(x, y)[0] = kWood;
    for (int x = 0; x < PlayMode::kSize; ++x) areas.main.Cell(x, 0)[0] = 2;  // stone floor
    areas.main.startPos = {125, 1};
    scenes::PlayScenario play({1280, 720, false}, std::filesystem::temp_directory_path() / "kvx-fire-bench");
    if (!play.Open(scenes::ToLevelFile(areas, "fire"))) std::abort();
    play.RunFrames(60);
    PlayMode& pm = *play.playMode();
    kvx::GameObject* match = kvx::GameObject::Create("Match");
    Fire* lighter = match->AddComponent<Fire>();
    int row = 1;
    auto light = [&] {
        if (strength == 0) return;  // the frame of the same field without fire
        for (int x = 0; x < PlayMode::kSize; ++x) lighter->SetFire(x, row, strength);
        row = row + strength + 1 < PlayMode::kSize ? row + strength + 1 : 1;
    };
    light();
    std::int64_t fires = 0, frames = 0;
    for (auto _ : state) {
        play.RunFrames(1);
        state.PauseTiming();
        ++frames;
        const auto live = kvx::GameObject::FindObjectsOfType<Fire>().size();
        fires += static_cast<std::int64_t>(live);
        if (live <= 1) light();
        state.ResumeTiming();
    }
    if (!pm.levelData) std::abort();
    state.counters["fires"] = frames ? static_cast<double>(fires) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_LevelWideFire)->ArgNames({"strength"})->Arg(0)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond);

} // namespace

// The hero on a dense area with 300 dynamic objects around it: one frame of play that
// holds exactly one physics step (0.02 s), with the hero walking, its rays and overlap
// probes, the ground sensor, and every body of the pile simulated.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/BoxCollider.h"
#include "scenes/GameLayers.h"
#include "engine/physics/RigidBody.h"
#include "scenes/LevelFixture.h"
#include "scenes/PlayScenario.h"

using namespace kvx;

namespace {

// 80 x 30 cells of terraces, steps, pillars and slopes under open sky; the start on the
// left. Every third column pair holds a pillar or a step, so the hero's rays and the
// objects' contacts always find tiles.
std::string DenseArea() {
    std::string map = "area main\nmap 0 0\n";
    const int w = 80, h = 30;
    for (int y = h - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            const int ground = 3 + (x / 6) % 4;  // terraces 3 to 6 high
            char c = '.';
            if (y < ground) c = '#';
            else if (x % 9 == 4 && y < ground + 2) c = 'B';          // knee-high steps
            else if (x % 17 == 8 && y >= ground + 5 && y < ground + 6) c = '=';  // ledges
            if (x == 2 && y == 8) c = '@';
            row += c;
        }
        map += row + "\n";
    }
    return map + "end\n";
}

void AddPile(int count) {
    for (int i = 0; i < count; ++i) {
        GameObject* o = GameObject::Create("Crate");
        o->SetLayer(GameLayers::Dynamic);
        o->transform().SetPosition({6.5f + static_cast<float>(i % 60), 12.0f + static_cast<float>(i / 60) * 1.2f, 0});
        o->AddComponent<RigidBody>();
        o->AddComponent<BoxCollider>()->SetSize({0.8f, 0.8f});
    }
}

void BM_HeroStepWith300Objects(benchmark::State& state) {
    Log::SetEcho(false);
    const auto folder = std::filesystem::temp_directory_path() / ("kvx-hero-bench-" + std::to_string(::getpid()));
    GameVar::playCount = 3;  // no ad in the way of the next run's start
    GameVar::paused = false;
    {
        scenes::PlayScenario play({320, 180, false}, folder);
        std::string error;
        auto areas = scenes::ParseFixture(DenseArea(), &error);
        if (!areas || !play.Open(scenes::ToLevelFile(*areas, "dense"))) {
            state.SkipWithError(("the level did not open: " + error).c_str());
            return;
        }
        AddPile(300);
        // Walk right and jump now and then, for the whole run.
        const int now = play.script().frame();
        play.script().At(now).Hold(KeyCode::Right, 1 << 24);
        for (int f = now + 30; f < now + (1 << 20); f += 90) play.script().At(f).Hold(KeyCode::Space, 12);
        play.engine().RunFrames(100, 0.02f);  // the pile settles
        auto* hero = dynamic_cast<PlayerController*>(play.playMode()->player.get());
        // Without the hero: the same frame, to tell the hero's own share.
        if (state.range(0) == 0 && hero) hero->gameObject().SetActive(false);
        for (auto _ : state) play.engine().RunFrames(1, 0.02f);
        state.counters["heroX"] = hero ? hero->transform().position().x : -1;
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_HeroStepWith300Objects)->Arg(1)->Arg(0)->ArgName("hero")->Unit(benchmark::kMicrosecond);

} // namespace



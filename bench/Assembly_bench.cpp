// A 100-block sticky assembly (ten by ten, one body with a hundred colliders) glides
// along an arrow's pace through the densest area a player can make. Timed: the physics
// step alone, and the whole engine frame (the blocks' own updates included), also with
// the blocks taking the tiles they pass. The goal is a physics step under 1 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/mechanisms/StickyBlock.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "scenes/LevelFixture.h"
#include "scenes/PlayScenario.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSide = 10;
constexpr int kSticky = 97;

struct AssemblyScene {
    scenes::PlayScenario play{{1280, 720, false}, std::filesystem::temp_directory_path() / "kvx-assembly-bench"};
    kvx::Handle<PlayObject> root;
    std::size_t members = 0;
    float startX = 0;

    explicit AssemblyScene(bool takeTiles = false) {
        kvx::Log::SetEcho(false);
        GameVar::playCount = 0;
        if (!play.Open(scenes::ToLevelFile(scenes::DenseLevel(2000), "dense"))) std::abort();
        PlayMode& pm = *play.playMode();
        const kvx::GameObject* templ = pm.pr->templates->PlayTemplate(kSticky);
        if (!templ) std::abort();
        const kvx::Vector3 origin = pm.GridOrigin() + kvx::Vector3(100.5f, 120.5f, 0);
        // The view settles where the assembly is made, so nothing of it streams out.
        Follow(origin);
        play.RunSeconds(3);
        std::vector<StickyBlock*> grid;
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i) {
                kvx::GameObject* o = kvx::Instantiate(*templ, origin + kvx::Vector3(static_cast<float>(i), static_cast<float>(j), 0),
                                                      kvx::Quaternion::identity());
                auto* po = o->GetComponent<PlayObject>();
                po->spawned = true;
                po->xPos = po->yPos = -1;
                grid.push_back(o->GetComponent<StickyBlock>());
            }
        play.RunFrames(1);
        root = grid.front()->po.get();
        root->moveVelocity = {1, 0, 0};
        // Each block is caught by its left neighbour, or by the one below for the first column.
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i) {
                if (i == 0 && j == 0) continue;
                StickyBlock* catcher = i > 0 ? grid[j * kSide + i - 1] : grid[(j - 1) * kSide];
                catcher->AttachObject(grid[j * kSide + i]->gameObject(), i > 0 ? 3 : 0);
            }
        // Unless asked to, the assembly stays a hundred blocks: it takes no tiles on the way.
        if (!takeTiles)
            for (StickyBlock* s : grid) s->stickUp = s->stickDown = s->stickLeft = s->stickRight = false;
        members = root->childObjects.size();
        startX = root->transform().position().x;
        Follow(root->transform().position());
        play.RunFrames(5);
    }
    // The hero (and so the view) goes with the assembly, which never streams out.
    void Follow(kvx::Vector3 p) {
        PlayHero* hero = play.playMode()->player.get();
        hero->SetEnabled(false);
        if (auto* body = hero->Body()) body->SetVelocity({0, 0});
        hero->transform().SetPosition(p + kvx::Vector3(4, 4, 0));
    }
    void Follow() {
        if (PlayObject* r = root.get()) Follow(r->transform().position());
    }
};

void BM_AssemblyPhysicsStep(benchmark::State& state) {
    AssemblyScene scene;
    kvx::PhysicsWorld* world = kvx::PhysicsWorld::Current();
    double worst = 0, total = 0;
    std::size_t steps = 0;
    for (auto _ : state) {
        // Between steps: the objects' updates, untimed here.
        state.PauseTiming();
        scene.Follow();
        scene.play.RunFrames(1);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        world->PhysicsStep(kvx::Time::fixedDeltaTime());
        world->AfterPhysicsStep();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        total += ms;
        worst = std::max(worst, ms);
        ++steps;
    }
    state.counters["step_mean_ms"] = total / static_cast<double>(steps);
    state.counters["step_worst_ms"] = worst;
    state.counters["members"] = static_cast<double>(scene.members);
    const PlayObject* r = scene.root.get();
    const kvx::RigidBody* body = r ? r->rb.get() : nullptr;
    state.counters["colliders"] = body ? static_cast<double>(body->attachedColliders().size()) : 0.0;
    state.counters["live_blocks"] = static_cast<double>(kvx::GameObject::FindObjectsOfType<StickyBlock>().size());
    state.counters["moved_x"] = r ? r->transform().position().x - scene.startX : 0.0;
}
BENCHMARK(BM_AssemblyPhysicsStep)->Unit(benchmark::kMicrosecond)->Iterations(500);

// range 0: 1 when the blocks go on taking the tiles they pass (the assembly grows).
void BM_AssemblyFrame(benchmark::State& state) {
    AssemblyScene scene(state.range(0) != 0);
    double worst = 0, total = 0;
    std::size_t frames = 0;
    for (auto _ : state) {
        scene.Follow();
        const auto t0 = Clock::now();
        scene.play.RunFrames(1);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        total += ms;
        worst = std::max(worst, ms);
        ++frames;
    }
    state.counters["frame_mean_ms"] = total / static_cast<double>(frames);
    state.counters["frame_worst_ms"] = worst;
    const PlayObject* r = scene.root.get();
    state.counters["members_end"] = r ? static_cast<double>(r->childObjects.size()) : 0.0;
}
BENCHMARK(BM_AssemblyFrame)->ArgName("take_tiles")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(500);

} // namespace

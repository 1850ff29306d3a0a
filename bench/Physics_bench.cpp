// Physics figures on a full 250 x 250 area of dense terrain with slopes (the scenario of
// the physics tests): building the tile-map colliders, one step of a crowded level (also
// with static devices that look for touches among themselves), and rebuilding one chunk
// after a single-cell change.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "tests/engine/physics/PhysicsScenario.h"

using namespace kvx;
using namespace kvx::test;

namespace {

constexpr int kArea = 250;

// kind 0: level-like terrain; kind 1: noise, every cell a coin toss between empty and a
// random tile (full, slope or slab in any turn), the worst case for outlines.
GridSource* TerrainWithoutCollider(const char* name, int kind = 0) {
    GameObject* o = GameObject::Create(name);
    auto* g = o->AddComponent<GridSource>();
    g->Resize(kArea, kArea);
    if (kind == 0) {
        MakeTerrain(*g);
    } else {
        std::uint32_t s = 3;
        for (int y = 0; y < kArea; ++y)
            for (int x = 0; x < kArea; ++x) {
                s = s * 1664525u + 1013904223u;
                const unsigned r = (s >> 8) & 15u;
                if (r < 8) continue;
                g->Set(x, y, r < 12 ? GridSource::Full : (r < 14 ? GridSource::Slope : GridSource::Half),
                       static_cast<int>(r & 3u));
            }
    }
    return g;
}

int FilledCells(const GridSource& g) {
    int n = 0;
    for (auto t : g.tiles) n += t != GridSource::Empty;
    return n;
}

void BM_BuildAreaColliders(benchmark::State& state) {
    Log::SetEcho(false);
    int edges = 0, shapes = 0, cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<PhysicsScene>();
        GridSource* g = TerrainWithoutCollider("front", static_cast<int>(state.range(0)));
        cells = FilledCells(*g);
        state.ResumeTiming();
        auto* c = g->gameObject().AddComponent<TilemapCollider>();
        benchmark::DoNotOptimize(c);
        state.PauseTiming();
        edges = c->edgeCount();
        shapes = c->shapeCount();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["edges"] = edges;
    state.counters["chains"] = shapes;
    state.counters["cells"] = cells;
}
BENCHMARK(BM_BuildAreaColliders)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The build plus the first step, in which Box2D pairs every new static proxy.
void BM_BuildAreaAndFirstStep(benchmark::State& state) {
    Log::SetEcho(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<PhysicsScene>();
        GridSource* g = TerrainWithoutCollider("front");
        state.ResumeTiming();
        g->gameObject().AddComponent<TilemapCollider>();
        scene->Steps(1);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildAreaAndFirstStep)->Unit(benchmark::kMillisecond);

// Counts what it hears, as a typical placed object's component would.
class Listener final : public Component {
    KVX_COMPONENT(Listener)
public:
    int calls = 0;
    void OnCollisionStay(const Collision& c) override { calls += c.contactCount(); }
    void OnTriggerStay(Collider&) override { ++calls; }
};

// Turns around every two seconds.
class Shuttle final : public Component {
    KVX_COMPONENT(Shuttle)
public:
    int steps = 0;
    void FixedUpdate() override {
        if (++steps % 100 == 0) {
            auto* rb = GetComponent<RigidBody>();
            rb->SetVelocity(rb->velocity() * -1.0f);
        }
    }
};

struct Crowd {
    PhysicsScene scene;
    // `devices` pairs of touching static colliders (a solid and a trigger), as power
    // devices, lamps and fire are placed; with `look`, the solid asks for static touches.
    explicit Crowd(int devices = 0, bool look = false) {
        GridSource* g = TerrainWithoutCollider("front");
        g->gameObject().AddComponent<TilemapCollider>();
        std::uint32_t seed = 11;
        auto rnd = [&seed](float lo, float hi) {
            seed = seed * 1664525u + 1013904223u;
            return lo + (hi - lo) * static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
        };
        const float bandH = static_cast<float>(kArea / 5);
        GameObject* hero = GameObject::Create("hero");
        hero->transform().SetPosition({20, 40, 0});
        hero->AddComponent<CapsuleCollider>()->SetSize({0.8f, 1.6f});
        auto* hrb = hero->AddComponent<RigidBody>();
        hrb->SetInterpolation(RigidBodyInterpolation::Interpolate);
        hrb->SetConstraints(RigidBodyConstraints::FreezeRotation);
        hero->AddComponent<Listener>();
        for (int i = 0; i < 300; ++i) {
            const int band = i % 5;
            const Vector2 p{rnd(3, kArea - 3), band * bandH + rnd(0.5f * bandH + 8, bandH - 3)};
            GameObject* o = GameObject::Create("crate");
            o->transform().SetPosition({p.x, p.y, 0});
            if (i % 3 == 0) o->AddComponent<CircleCollider>()->SetRadius(0.4f);
            else o->AddComponent<BoxCollider>()->SetSize({0.9f, 0.9f});
            o->AddComponent<RigidBody>();
            o->AddComponent<Listener>();
        }
        for (int i = 0; i < 50; ++i) {
            const int band = i % 5;
            GameObject* o = scene.KinematicBox("mover", {rnd(10, kArea - 10), band * bandH + rnd(0.5f * bandH + 8, bandH - 4)}, {3, 0.5f});
            o->GetComponent<RigidBody>()->SetVelocity({i % 2 ? 2.0f : -2.0f, 0});
            o->AddComponent<Shuttle>();
            o->AddComponent<Listener>();
        }
        for (int i = 0; i < devices; ++i) {
            const int band = i % 5;
            const Vector2 p{rnd(3, kArea - 3), band * bandH + rnd(0.5f * bandH + 8, bandH - 3)};
            GameObject* lamp = scene.StaticBox("lamp", p, {1, 1});
            lamp->GetComponent<Collider>()->SetUseFullStaticContacts(look);
            lamp->AddComponent<Listener>();
            GameObject* fire = scene.StaticBox("fire", {p.x + 0.9f, p.y}, {1, 1});
            fire->GetComponent<Collider>()->SetIsTrigger(true);
            fire->AddComponent<Listener>();
        }
        scene.Steps(200); // let the crowd land and settle
    }
};

void BM_StepCrowdedArea(benchmark::State& state) {
    Log::SetEcho(false);
    Crowd crowd;
    for (auto _ : state) crowd.scene.Steps(1);
    state.counters["pairs"] = crowd.scene.world.touchingPairCount();
    state.counters["bodies"] = crowd.scene.world.bodyCount();
}
BENCHMARK(BM_StepCrowdedArea)->Unit(benchmark::kMicrosecond);

// The same with 200 static devices; argument 1: they look for touches among themselves.
void BM_StepCrowdedAreaWithStaticDevices(benchmark::State& state) {
    Log::SetEcho(false);
    Crowd crowd(200, state.range(0) != 0);
    for (auto _ : state) crowd.scene.Steps(1);
    state.counters["pairs"] = crowd.scene.world.touchingPairCount();
}
BENCHMARK(BM_StepCrowdedAreaWithStaticDevices)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RebuildOneChunk(benchmark::State& state) {
    Log::SetEcho(false);
    PhysicsScene scene;
    GridSource* g = TerrainWithoutCollider("front");
    auto* c = g->gameObject().AddComponent<TilemapCollider>();
    scene.Steps(1);
    // A cell inside chunk (3, 1), away from its edges, on the ground surface.
    const int x = 3 * TilemapCollider::kChunkSize + 8, y = TilemapCollider::kChunkSize + 8;
    bool fill = g->At(x, y) == GridSource::Empty;
    for (auto _ : state) {
        g->Set(x, y, fill ? GridSource::Full : GridSource::Empty);
        fill = !fill;
        c->RebuildDirtyChunks();
        // A step comes between rebuilds in play; it also empties Box2D's list of moved proxies.
        state.PauseTiming();
        scene.Steps(1);
        state.ResumeTiming();
    }
    state.counters["chunks/rebuild"] =
        benchmark::Counter(static_cast<double>(c->chunkBuildCount()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RebuildOneChunk)->Unit(benchmark::kMicrosecond);

// The rebuild through the next step, which pairs the chunk's new proxies.
void BM_RebuildOneChunkAndStep(benchmark::State& state) {
    Log::SetEcho(false);
    PhysicsScene scene;
    GridSource* g = TerrainWithoutCollider("front");
    g->gameObject().AddComponent<TilemapCollider>();
    scene.Steps(1);
    const int x = 3 * TilemapCollider::kChunkSize + 8, y = TilemapCollider::kChunkSize + 8;
    bool fill = true;
    for (auto _ : state) {
        g->Set(x, y, fill ? GridSource::Full : GridSource::Empty);
        fill = !fill;
        scene.Steps(1);
    }
}
BENCHMARK(BM_RebuildOneChunkAndStep)->Unit(benchmark::kMicrosecond);

} // namespace

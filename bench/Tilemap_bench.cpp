// Filling the tile layers of a whole 250 x 250 area, as opening a level for play does: one
// block write per layer, then each cell's rotation and colour (unlock, colour, relock).
// Toggling wire art between powered and unpowered, as the power network does every frame:
// the swaps, then the frame that follows (physics with the map's collider, drawing).
#include <benchmark/benchmark.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TilemapCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/tilemap/Grid.h"
#include "engine/tilemap/Tile.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/tilemap/TilemapRenderer.h"

namespace {

using namespace kvx;

constexpr int kSize = 250;

struct Area {
    Engine engine;
    std::vector<std::shared_ptr<TileBase>> tiles; // the catalogue's tiles
    std::vector<Color> colors;                    // the colour table
    std::vector<Matrix4x4> turns;                 // r x -90 degrees
    Tilemap *front, *back, *icon, *fluid;

    Area() {
        auto atlas = Texture::Create(128, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x)
                atlas->SetPixel32(x, y, {static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 4), 128, 255});
        atlas->Apply();
        for (int i = 0; i < 32; ++i) {
            auto sprite = Sprite::Create(atlas, Rect{(i % 8) * 16.0f, (i / 8) * 16.0f, 16, 16}, {0.5f, 0.5f}, 16);
            tiles.push_back(Tile::Create(sprite, Color::white(), i % 4 ? TileColliderType::Sprite : TileColliderType::Grid));
        }
        for (int i = 0; i < 16; ++i) colors.push_back(Color::HSVToRGB(i / 16.0f, 0.6f, 1));
        for (int r = 0; r < 4; ++r) turns.push_back(Matrix4x4::TRS({}, Quaternion::Euler(0, 0, r * -90.0f), Vector3::one()));
        GameObject* grid = GameObject::Create("Grid");
        grid->AddComponent<Grid>();
        const auto layer = [&](const char* name) {
            return GameObject::Create(name, &grid->transform())->AddComponent<Tilemap>();
        };
        front = layer("Front");
        back = layer("Back");
        icon = layer("Icon");
        fluid = layer("Fluid");
    }

    void ColorCell(Tilemap& map, Vector3Int cell, int color) {
        map.SetTileFlags(cell, TileFlags::None);
        map.SetColor(cell, colors[static_cast<std::size_t>(color)]);
        if (color == 0) map.AddTileFlags(cell, TileFlags::LockColor);
    }

    // The level's item numbers per cell and layer, made before the timing starts.
    std::vector<std::uint8_t> items[3];
    void Generate(std::uint32_t seed) {
        Random::InitState(seed);
        for (auto& layer : items) {
            layer.resize(kSize * kSize);
            for (auto& item : layer) item = static_cast<std::uint8_t>(Random::Range(0, 32));
        }
    }

    // The build arrays are made from the level's numbers (as plain pointers to the
    // catalogue's tiles, or as shared_ptrs), then written layer by layer.
    template <class Ref>
    void Fill() {
        std::vector<Ref> frontData(kSize * kSize), backData(kSize * kSize), iconData(kSize * kSize),
            fluidData(kSize * kSize);
        const auto ref = [&](std::size_t item) -> Ref {
            if constexpr (std::is_pointer_v<Ref>) return tiles[item].get();
            else return tiles[item];
        };
        for (std::size_t i = 0; i < kSize * kSize; ++i) {
            frontData[i] = ref(items[0][i]);
            backData[i] = ref(items[1][i]);
            iconData[i] = ref(items[2][i]);
            fluidData[i] = ref(i % 2);
        }
        const BoundsInt area{{0, 0, 0}, {kSize, kSize, 1}};
        front->SetTilesBlock(area, frontData);
        back->SetTilesBlock(area, backData);
        icon->SetTilesBlock(area, iconData);
        fluid->SetTilesBlock(area, fluidData);
        for (int x = 0; x < kSize; ++x)
            for (int y = 0; y < kSize; ++y) {
                const Vector3Int cell{x, y, 0};
                const int r = (x + y) & 3;
                icon->SetTransformMatrix(cell, turns[static_cast<std::size_t>(r)]);
                front->SetTransformMatrix(cell, turns[static_cast<std::size_t>((r + 1) & 3)]);
                ColorCell(*front, cell, (x * 7 + y) % 16);
                back->SetTransformMatrix(cell, turns[static_cast<std::size_t>((r + 2) & 3)]);
                ColorCell(*back, cell, (x + y * 3) % 16);
            }
    }

    void Clear() {
        for (Tilemap* m : {front, back, icon, fluid}) m->ClearAllTiles();
    }
};

template <class Ref>
void BM_FillAllLayers(benchmark::State& state) {
    Area area;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        area.Clear();
        area.Generate(seed++);
        state.ResumeTiming();
        area.Fill<Ref>();
        benchmark::DoNotOptimize(area.front->cellCount());
    }
    state.counters["cells"] = area.front->cellCount() + area.back->cellCount() + area.icon->cellCount() +
                              area.fluid->cellCount();
}
BENCHMARK_TEMPLATE(BM_FillAllLayers, const TileBase*)->Name("BM_FillAllLayers")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FillAllLayers, std::shared_ptr<TileBase>)
    ->Name("BM_FillAllLayers/shared_ptr arrays")
    ->Unit(benchmark::kMillisecond);

// Writing the layers again over full maps (a restart without clearing first).
void BM_RefillFullLayers(benchmark::State& state) {
    Area area;
    area.Generate(1);
    area.Fill<const TileBase*>();
    area.Generate(2);
    for (auto _ : state) area.Fill<const TileBase*>();
}
BENCHMARK(BM_RefillFullLayers)->Unit(benchmark::kMillisecond);

// A 250 x 250 front layer with its collider and renderer: solid ground, and 1,000 wire
// cells (a 40 x 25 block) under a 40 x 22.5-cell orthographic view. Powered and unpowered
// wires have the same outline; their art comes from one atlas, or from two textures.
struct WiredArea {
    Engine engine;
    RenderSystem* rs = nullptr;
    Tilemap* map = nullptr;
    TilemapCollider* collider = nullptr;
    TilemapRenderer* renderer = nullptr;
    std::shared_ptr<TileBase> wire[2]; // unpowered, powered
    std::vector<Vector3Int> wires;
    int powered = 0;

    explicit WiredArea(bool oneAtlas) {
        RenderConfig cfg;
        cfg.offscreen = true;
        cfg.width = 320;
        cfg.height = 180;
        rs = &engine.AddSystem<RenderSystem>(cfg);
        rs->Open();
        engine.AddSystem<PhysicsWorld>();
        GameObject* cam = GameObject::Create("Camera");
        auto* camera = cam->AddComponent<Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(11.25f);
        cam->transform().SetPosition({120, 112.5f, -10});

        const auto texture = [](int w, std::uint8_t shade) {
            auto tex = Texture::Create(w, 16);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < w; ++x) tex->SetPixel32(x, y, {shade, static_cast<std::uint8_t>(x * 8), 60, 255});
            tex->Apply();
            return tex;
        };
        const auto piece = [](const std::shared_ptr<Texture>& tex, int i) {
            return Sprite::Create(tex, Rect{i * 16.0f, 0, 16, 16}, {0.5f, 0.5f}, 16);
        };
        auto atlas = texture(48, 200);
        auto lit = oneAtlas ? atlas : texture(48, 250);
        for (int p = 0; p < 2; ++p) {
            auto t = Tile::Create(piece(p ? lit : atlas, p ? 2 : 1), Color::white(), TileColliderType::Sprite);
            t->flags = TileFlags::None;
            wire[p] = t;
        }
        auto ground = Tile::Create(piece(atlas, 0), Color::white(), TileColliderType::Grid);

        GameObject* grid = GameObject::Create("Grid");
        grid->AddComponent<Grid>();
        GameObject* o = GameObject::Create("Front", &grid->transform());
        map = o->AddComponent<Tilemap>();
        collider = o->AddComponent<TilemapCollider>();
        renderer = o->AddComponent<TilemapRenderer>();
        std::vector<std::shared_ptr<TileBase>> cells(kSize * kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (y < 100 || (y < 125 && x >= 100 && x < 140)) cells[static_cast<std::size_t>(y * kSize + x)] = ground;
        map->SetTilesBlock({{0, 0, 0}, {kSize, kSize, 1}}, cells);
        for (int y = 100; y < 125; ++y)
            for (int x = 100; x < 140; ++x) {
                wires.push_back({x, y, 0});
                map->SetTile({x, y, 0}, wire[0]);
            }
        engine.RunFrames(2, 0.02f); // colliders and visible chunks built
    }

    void Toggle() {
        powered ^= 1;
        for (const Vector3Int& c : wires) map->SetTile(c, wire[powered]);
    }
};

// The swaps and everything the frame then does, less the same frame without swaps
// (BM_FrameWithoutSwaps) is what the swaps cost.
void BM_SameColliderSwapFrame(benchmark::State& state) {
    WiredArea area(state.range(0) != 0);
    const std::uint64_t built = area.collider->chunkBuildCount();
    std::uint64_t chunksBuilt = 0, frames = 0;
    for (auto _ : state) {
        area.Toggle();
        area.engine.RunFrames(1, 0.02f);
        chunksBuilt += static_cast<std::uint64_t>(area.rs->stats().chunksBuilt);
        ++frames;
    }
    state.counters["swaps"] = static_cast<double>(area.wires.size());
    state.counters["colliderBuilds"] = static_cast<double>(area.collider->chunkBuildCount() - built);
    state.counters["chunksBuiltPerFrame"] = static_cast<double>(chunksBuilt) / static_cast<double>(frames);
    state.counters["chunksDrawn"] = area.rs->stats().chunksDrawn;
}
BENCHMARK(BM_SameColliderSwapFrame)->ArgName("oneAtlas")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutSwaps(benchmark::State& state) {
    WiredArea area(true);
    for (auto _ : state) area.engine.RunFrames(1, 0.02f);
    state.counters["chunksDrawn"] = area.rs->stats().chunksDrawn;
}
BENCHMARK(BM_FrameWithoutSwaps)->Unit(benchmark::kMicrosecond);

// The swaps and the collider's check alone, without drawing.
void BM_SameColliderSwaps(benchmark::State& state) {
    WiredArea area(true);
    for (auto _ : state) {
        area.Toggle();
        area.collider->RebuildDirtyChunks();
    }
    state.counters["swaps"] = static_cast<double>(area.wires.size());
}
BENCHMARK(BM_SameColliderSwaps)->Unit(benchmark::kMicrosecond);

} // namespace

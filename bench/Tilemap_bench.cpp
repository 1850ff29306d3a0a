// Filling the tile layers of a whole 250 x 250 area, as opening a level for play does: one
// block write per layer, then each cell's rotation and colour (unlock, colour, relock).
#include <benchmark/benchmark.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/tilemap/Grid.h"
#include "engine/tilemap/Tile.h"
#include "engine/tilemap/Tilemap.h"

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

} // namespace

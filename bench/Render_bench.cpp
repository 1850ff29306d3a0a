// One frame of a dense area drawn offscreen at 1920x1080 with the play camera (perspective,
// 60 degrees, z -9.5): four full tile layers (opaque front and back blocks, icons and
// fluid with transparency), a few hundred sprites and a background.
// Counters: batches submitted, quads drawn as exact copies, tile chunks drawn and rebuilt.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/tilemap/Grid.h"
#include "engine/tilemap/Tile.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/tilemap/TilemapRenderer.h"

namespace {

using namespace kvx;

// Side of the square area in cells: 62500 tiles a layer, 250000 over the four layers.
constexpr int kSize = 250;

// The raw pointers refer to objects living in the engine, so they are good only as long as this
// struct is.
struct DenseArea {
    Engine engine;
    RenderSystem* rs = nullptr;
    Transform* camera = nullptr;
    std::vector<TilemapRenderer*> layers;

    DenseArea() {
        RenderConfig cfg;
        cfg.offscreen = true;
        cfg.width = 1920;
        cfg.height = 1080;
        rs = &engine.AddSystem<RenderSystem>(cfg);
        rs->Open();
        // A sheet of 8 x 4 tiles, 16 pixels each. The transparent kind has holes in the first 4
        // columns and last 4 rows of every tile, which leaves 12 x 12 pixels at alpha 180; the
        // solid kind is 255 throughout. Layers thus differ in whether they need blending.
        const auto atlas = [](bool transparent) {
            auto tex = Texture::Create(128, 64);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 128; ++x) {
                    const bool hole = transparent && (x % 16 < 4 || y % 16 > 11);
                    // x * 2 reaches 254 and y * 4 reaches 252, so both still fit a byte.
                    tex->SetPixel32(x, y, {static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 4), 128,
                                           static_cast<std::uint8_t>(hole ? 0 : transparent ? 180 : 255)});
                }
            tex->Apply();
            return tex;
        };
        const auto tileSet = [](const std::shared_ptr<Texture>& tex) {
            std::vector<std::shared_ptr<TileBase>> tiles;
            // Column is i % 8 and row is i / 8: tile 10 takes the rectangle at (32, 16). At 16
            // pixels per unit a sprite is one unit wide.
            for (int i = 0; i < 32; ++i)
                tiles.push_back(Tile::Create(Sprite::Create(tex, Rect{(i % 8) * 16.0f, (i / 8) * 16.0f, 16, 16}, {0.5f, 0.5f}, 16)));
            return tiles;
        };
        const auto solidTiles = tileSet(atlas(false));
        const auto clearTiles = tileSet(atlas(true));

        GameObject* cam = GameObject::Create("Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        camera = &cam->transform();
        camera->SetPosition({125, 125, -9.5f});

        auto sky = Texture::Create(64, 64);
        sky->Fill({90, 140, 220, 255});
        sky->Apply();
        sky->SetWrapMode(TextureWrapMode::Repeat);
        // A child of the camera, so it keeps its place in view when the scrolling benchmark moves
        // the camera.
        GameObject* bg = GameObject::Create("Background", camera);
        bg->transform().SetLocalPosition({0, 0, 30});
        auto* mr = bg->AddComponent<MeshRenderer>();
        mr->SetMesh(Mesh::CreateQuad({60, 34}));
        auto mat = Material::Create(sky);
        // Scaling past 1 runs the texture coordinates beyond the edge, which is why the sky is set
        // to repeat.
        mat->mainTextureScale = {6, 3};
        mr->SetSharedMaterial(mat);
        mr->SetSortingOrder(-100);

        GameObject* grid = GameObject::Create("Grid");
        grid->AddComponent<Grid>();
        // One buffer serves all four layers; each pass overwrites every entry before handing it
        // over.
        std::vector<std::shared_ptr<TileBase>> data(kSize * kSize);
        for (int layer = 0; layer < 4; ++layer) {
            GameObject* o = GameObject::Create("Layer", &grid->transform());
            auto* map = o->AddComponent<Tilemap>();
            auto* r = o->AddComponent<TilemapRenderer>();
            // Layers get orders 0, 10, 20 and 30. The sprites below use 15, so they are drawn over
            // the front blocks and under the icons and fluid, and they break up the run of tile
            // layers.
            r->SetSortingOrder(layer * 10);
            const auto& tiles = layer < 2 ? solidTiles : clearTiles; // back, front, icons, fluid
            // 7 shares no factor with 32, so any 32 cells in a row use all 32 tiles, and layer * 5
            // shifts the pattern per layer. Cell 3 of layer 1 gets (21 + 5) % 32 = tile 26.
            for (int i = 0; i < kSize * kSize; ++i) data[static_cast<std::size_t>(i)] = tiles[static_cast<std::size_t>((i * 7 + layer * 5) % 32)];
            map->SetTilesBlock({{0, 0, 0}, {kSize, kSize, 1}}, data);
            layers.push_back(r);
        }
        auto spriteTex = Texture::Create(16, 16);
        spriteTex->Fill({250, 220, 40, 255});
        spriteTex->Apply();
        auto sprite = Sprite::Create(spriteTex, {0.5f, 0.5f}, 16);
        // Forty columns and ten rows around the camera: object 41 stands at (101.25, 113). The
        // camera sees about 19.5 x 11 units at this depth, so much of the group is out of view and
        // culling has work to do.
        for (int i = 0; i < 400; ++i) {
            GameObject* o = GameObject::Create("Object");
            o->transform().SetPosition({100.0f + (i % 40) * 1.25f, 110.0f + (i / 40) * 3.0f, 0});
            auto* sr = o->AddComponent<SpriteRenderer>();
            sr->SetSprite(sprite);
            sr->SetSortingOrder(15);
        }
        engine.RunFrames(1); // starts the components and builds the visible chunks
    }
};

// The stats describe the last frame drawn and are not summed over the run.
void Report(benchmark::State& state, const RenderSystem& rs) {
    const RenderStats& s = rs.stats();
    state.counters["batches"] = s.drawCalls;
    state.counters["quadCopies"] = s.quadCopies;
    state.counters["chunksDrawn"] = s.chunksDrawn;
    state.counters["chunksBuilt"] = s.chunksBuilt;
    state.counters["renderers"] = s.renderersDrawn;
    state.counters["culled"] = s.renderersCulled;
}

void BM_DrawDenseFrame(benchmark::State& state) {
    DenseArea area;
    // The camera stands still and the constructor has already run a frame, so this is the cost of
    // a frame whose chunks are ready.
    for (auto _ : state) area.rs->DrawFrame();
    Report(state, *area.rs);
}
BENCHMARK(BM_DrawDenseFrame)->Unit(benchmark::kMillisecond);

// The camera moving one cell a frame: chunks come into view and are built once.
void BM_DrawScrollingFrame(benchmark::State& state) {
    DenseArea area;
    int step = 0;
    int built = 0, frames = 0;
    for (auto _ : state) {
        // x goes from 20 to 219 and then jumps back to 20, so the camera's centre stays inside the
        // area.
        area.camera->SetPosition({20.0f + static_cast<float>(step++ % 200), 125, -9.5f});
        area.rs->DrawFrame();
        // Added up after every draw, since the stats hold one frame's count and Report below sees
        // only the last.
        built += area.rs->stats().chunksBuilt;
        ++frames;
    }
    Report(state, *area.rs);
    // Depends on the run's length: later laps pass chunks that are already built, so more
    // iterations pull the average down.
    state.counters["chunksBuiltPerFrame"] = static_cast<double>(built) / frames;
}
BENCHMARK(BM_DrawScrollingFrame)->Unit(benchmark::kMillisecond);

} // namespace

#include "engine/tilemap/TilemapRenderer.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/tilemap/AnimatedTile.h"
#include "engine/tilemap/Grid.h"
#include "engine/tilemap/Tile.h"
#include "engine/tilemap/Tilemap.h"

namespace kvx {
namespace {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

// A one-unit tile whose left half is red and right half blue (shows rotations).
std::shared_ptr<Sprite> HalfSprite(Color32 left, Color32 right) {
    auto tex = Texture::Create(2, 1);
    tex->SetPixel32(0, 0, left);
    tex->SetPixel32(1, 0, right);
    tex->Apply();
    return Sprite::Create(tex, Rect{0, 0, 2, 1}, {0.5f, 0.5f}, 2);
}

// Offscreen 200x100, orthographic, 10 pixels per unit, camera over world (cx, cy).
class TilemapRenderTest : public ::testing::Test {
protected:
    TilemapRenderTest() {
        RenderConfig cfg;
        cfg.offscreen = true;
        cfg.width = 200;
        cfg.height = 100;
        rs = &engine.AddSystem<RenderSystem>(cfg);
        EXPECT_TRUE(rs->Open()) << rs->error();
        camObj = GameObject::Create("Camera");
        camObj->transform().SetPosition({10, 5, -10});
        auto* cam = camObj->AddComponent<Camera>();
        cam->SetOrthographic(true);
        cam->SetBackgroundColor(Color::black());
        GameObject* gridObj = GameObject::Create("Grid");
        gridObj->AddComponent<Grid>();
        GameObject* mapObj = GameObject::Create("Map", &gridObj->transform());
        map = mapObj->AddComponent<Tilemap>();
        renderer = mapObj->AddComponent<TilemapRenderer>();
        tile = Tile::Create(HalfSprite(kRed, kBlue));
        tile->flags = TileFlags::None;
    }
    std::shared_ptr<Texture> Frame() {
        engine.RunFrames(1);
        return rs->CaptureFrame();
    }
    // Pixel at a world point, the camera being at (10, 5).
    static Color32 At(const std::shared_ptr<Texture>& f, float wx, float wy) {
        return f->GetPixel32(static_cast<int>(100 + (wx - 10) * 10), static_cast<int>(50 + (wy - 5) * 10));
    }

    Engine engine;
    RenderSystem* rs;
    GameObject* camObj;
    Tilemap* map;
    TilemapRenderer* renderer;
    std::shared_ptr<Tile> tile;
};

TEST_F(TilemapRenderTest, CellsShowTheirColourAndTransform) {
    // The tile is red on its left half and blue on its right; where do the halves go?
    struct Case {
        const char* what;
        Matrix4x4 m;
        Vector2 red, blue; // offsets from the cell centre
    };
    const auto turn = [](float deg) { return Matrix4x4::TRS({}, Quaternion::Euler(0, 0, deg), Vector3::one()); };
    const Case cases[] = {
        {"unturned", Matrix4x4::identity(), {-0.25f, 0}, {0.25f, 0}},
        {"quarter turn clockwise", turn(-90), {0, 0.25f}, {0, -0.25f}},
        {"half turn", turn(180), {0.25f, 0}, {-0.25f, 0}},
        {"quarter turn anticlockwise", turn(90), {0, -0.25f}, {0, 0.25f}},
        {"mirrored", Matrix4x4::Scale({-1, 1, 1}), {0.25f, 0}, {-0.25f, 0}},
        {"mirrored and turned", turn(-90) * Matrix4x4::Scale({-1, 1, 1}), {0, -0.25f}, {0, 0.25f}},
    };
    for (int i = 0; i < 6; ++i) {
        map->SetTile({2 + i * 2, 4, 0}, tile);
        map->SetTransformMatrix({2 + i * 2, 4, 0}, cases[i].m);
    }
    auto f = Frame();
    for (int i = 0; i < 6; ++i) {
        const Vector2 centre{2.5f + i * 2, 4.5f};
        EXPECT_EQ(At(f, centre.x + cases[i].red.x, centre.y + cases[i].red.y), kRed) << cases[i].what;
        EXPECT_EQ(At(f, centre.x + cases[i].blue.x, centre.y + cases[i].blue.y), kBlue) << cases[i].what;
    }
    EXPECT_EQ(At(f, 3.5f, 4.5f), kBlack);
    // The cell's colour multiplies the tile; the whole-map tint multiplies every cell.
    map->SetColor({2, 4, 0}, Color{0, 1, 1, 1});
    f = Frame();
    EXPECT_EQ(At(f, 2.25f, 4.5f), kBlack);
    EXPECT_EQ(At(f, 2.75f, 4.5f), kBlue);
    renderer->SetColor(Color{1, 0, 0, 1});
    f = Frame();
    EXPECT_EQ(At(f, 4.25f, 4.5f), kRed);
    EXPECT_EQ(At(f, 4.75f, 4.5f), kBlack);
}

TEST_F(TilemapRenderTest, OnlyVisibleChunksAreDrawnAndOnlyChangedOnesRebuilt) {
    // A full 250 x 250 map; the camera sees 20 x 10 cells around (10, 5).
    std::vector<std::shared_ptr<TileBase>> all(250 * 250, tile);
    map->SetTilesBlock({{0, 0, 0}, {250, 250, 1}}, all);
    Frame();
    const int visible = rs->stats().chunksDrawn;
    EXPECT_GE(visible, 2);
    EXPECT_LE(visible, 4); // 16-cell chunks under a 20 x 10 view, with a one-cell margin
    EXPECT_EQ(rs->stats().chunksBuilt, visible);
    EXPECT_LE(rs->stats().drawCalls, 2);
    Frame();
    EXPECT_EQ(rs->stats().chunksBuilt, 0);
    map->SetColor({200, 200, 0}, Color::red()); // far away
    Frame();
    EXPECT_EQ(rs->stats().chunksBuilt, 0);
    map->SetColor({3, 3, 0}, Color::red());
    Frame();
    EXPECT_EQ(rs->stats().chunksBuilt, 1);
    // Moving the camera brings other chunks in; the cache stays bounded.
    for (int i = 0; i < 40; ++i) {
        camObj->transform().SetPosition({10.0f + i * 5, 5, -10});
        Frame();
    }
    EXPECT_LE(renderer->cachedChunkCount(), renderer->maxChunkCount() + visible + 2);
}

TEST_F(TilemapRenderTest, AnimatedTilesShowTheCurrentFrame) {
    auto anim = AnimatedTile::Create({HalfSprite(kRed, kRed), HalfSprite(kWhite, kWhite)}, 1);
    map->SetTile({10, 5, 0}, anim);
    EXPECT_EQ(At(Frame(), 10.5f, 5.5f), kRed);
    engine.RunFrames(65, 1.0f / 60);
    EXPECT_EQ(At(Frame(), 10.5f, 5.5f), kWhite);
}

TEST_F(TilemapRenderTest, MovingTheGridMovesTheTiles) {
    map->SetTile({0, 0, 0}, tile);
    map->transform().parent()->SetPosition({10, 5, 0});
    auto f = Frame();
    EXPECT_EQ(At(f, 10.25f, 5.5f), kRed);
    EXPECT_EQ(At(f, 0.25f, 0.5f), kBlack);
}

} // namespace
} // namespace kvx

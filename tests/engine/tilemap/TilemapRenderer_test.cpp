#include "engine/tilemap/TilemapRenderer.h"

#include <gtest/gtest.h>

#include <random>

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
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kClear{0, 0, 0, 0};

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
    const std::uint64_t patched = renderer->chunkPatchCount();
    map->SetColor({3, 3, 0}, Color::red());
    Frame();
    EXPECT_EQ(rs->stats().chunksBuilt, 0);
    EXPECT_EQ(renderer->chunkPatchCount(), patched + 1) << "the one changed chunk is patched";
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

// Slots are drawn in z order whatever order they were written in, over the whole view: a
// wide sprite in slot 1 covers the slot-0 tile of the next chunk too.
TEST_F(TilemapRenderTest, StackedSlotsDrawInZOrder) {
    const auto solid = [](Color32 left, Color32 right) {
        auto t = Tile::Create(HalfSprite(left, right));
        t->flags = TileFlags::None;
        return t;
    };
    auto wideTex = Texture::Create(2, 1);
    wideTex->Fill(kGreen);
    wideTex->Apply();
    auto wide = Tile::Create(Sprite::Create(wideTex, Rect{0, 0, 2, 1}, {0.5f, 0.5f}, 1)); // two cells wide
    // Cell (3, 4): slot 2 written before slot 0.
    map->SetTile({3, 4, 2}, solid(kBlue, kClear));
    map->SetTile({3, 4, 0}, solid(kRed, kRed));
    // Cell (5, 4): three slots.
    map->SetTile({5, 4, 3}, solid(kClear, kBlue));
    map->SetTile({5, 4, 1}, solid(kWhite, kWhite));
    map->SetTile({5, 4, 0}, solid(kRed, kRed));
    // Cells (15, 4) and (16, 4) lie in different chunks.
    map->SetTile({15, 4, 1}, wide);
    map->SetTile({16, 4, 0}, solid(kRed, kRed));
    auto f = Frame();
    EXPECT_EQ(At(f, 3.25f, 4.5f), kBlue);
    EXPECT_EQ(At(f, 3.75f, 4.5f), kRed);
    EXPECT_EQ(At(f, 5.25f, 4.5f), kWhite);
    EXPECT_EQ(At(f, 5.75f, 4.5f), kBlue);
    EXPECT_EQ(At(f, 16.25f, 4.5f), kGreen);
    EXPECT_EQ(At(f, 16.75f, 4.5f), kRed);
    // Clearing a slot uncovers the one below.
    map->SetTile({5, 4, 1}, nullptr);
    f = Frame();
    EXPECT_EQ(At(f, 5.25f, 4.5f), kRed);
    EXPECT_EQ(At(f, 5.75f, 4.5f), kBlue);
}

// Changed cells are patched into the cached chunks; what is drawn must be what a rebuild
// of the chunks draws, whatever the changes: art from the same or another texture,
// animated art, emptied and refilled cells, colours, turns, cells in new slots.
TEST_F(TilemapRenderTest, PatchedChunksDrawWhatARebuildDraws) {
    auto texA = Texture::Create(4, 1), texB = Texture::Create(2, 1);
    const Color32 pixelsA[4] = {kRed, kBlue, kGreen, kWhite}, pixelsB[2] = {{255, 255, 0, 255}, {0, 255, 255, 255}};
    for (int x = 0; x < 4; ++x) texA->SetPixel32(x, 0, pixelsA[x]);
    for (int x = 0; x < 2; ++x) texB->SetPixel32(x, 0, pixelsB[x]);
    texA->Apply();
    texB->Apply();
    std::vector<std::shared_ptr<TileBase>> art;
    for (int i = 0; i < 3; ++i) art.push_back(Tile::Create(Sprite::Create(texA, Rect{static_cast<float>(i), 0, 2, 1}, {0.5f, 0.5f}, 2)));
    art.push_back(Tile::Create(Sprite::Create(texB, {0.5f, 0.5f}, 2)));
    art.push_back(AnimatedTile::Create({Sprite::Create(texA, Rect{0, 0, 2, 1}, {0.5f, 0.5f}, 2),
                                        Sprite::Create(texB, {0.5f, 0.5f}, 2)}));
    for (auto& t : art)
        if (auto plain = std::dynamic_pointer_cast<Tile>(t)) plain->flags = TileFlags::None;
    art.push_back(nullptr);
    map->SetAnimationFrameRate(0); // frames stay put between the two pictures
    std::mt19937 rng(7);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) map->SetTile({x, y, 0}, art[static_cast<std::size_t>(pick(4))]);
    Frame();
    const std::uint64_t patched = renderer->chunkPatchCount();
    for (int frame = 0; frame < 6; ++frame) {
        for (int k = 0; k < 30; ++k) {
            const Vector3Int cell{pick(20), pick(10), pick(3) == 0 ? 1 : 0};
            switch (pick(3)) {
            case 0: map->SetColor(cell, Color::HSVToRGB(pick(8) / 8.0f, 1, 1)); break;
            case 1: map->SetTransformMatrix(cell, Matrix4x4::TRS({}, Quaternion::Euler(0, 0, pick(4) * 90.0f), Vector3::one())); break;
            default: map->SetTile(cell, art[static_cast<std::size_t>(pick(static_cast<int>(art.size())))]);
            }
        }
        Frame();
        EXPECT_EQ(rs->stats().chunksBuilt, 0) << "frame " << frame;
    }
    EXPECT_GT(renderer->chunkPatchCount(), patched);
    const auto patchedPicture = Frame();
    map->RefreshAllTiles(); // every chunk is read whole again
    const auto rebuilt = Frame();
    EXPECT_GT(rs->stats().chunksBuilt, 0);
    int differing = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) differing += patchedPicture->GetPixel32(x, y) != rebuilt->GetPixel32(x, y);
    EXPECT_EQ(differing, 0);
    // Too many changes in one chunk for its log: the chunk is rebuilt, and still right.
    for (int i = 0; i < 100; ++i) {
        map->SetTile({i % 16, i / 16, 0}, art[static_cast<std::size_t>(i % 4)]);
        map->SetTile({i % 16, i / 16, 1}, nullptr);
    }
    const auto afterBurst = Frame();
    EXPECT_EQ(rs->stats().chunksBuilt, 1);
    EXPECT_EQ(At(afterBurst, 0.25f, 0.5f), kRed); // the left pixels of art 0 and art 3
    EXPECT_EQ(At(afterBurst, 3.25f, 0.5f), pixelsB[0]);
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

/*
 * Checks what the render system puts into a 200 x 100 offscreen frame by building small scenes,
 * running the engine for one frame and reading pixels back. Simple scenes are checked at chosen
 * world points; stretched, tinted and blended pictures are compared pixel by pixel with a
 * reference drawn by SDL's software renderer from the same texels. Frames and textures count rows
 * from the bottom while the SDL buffers count from the top, so code that passes between the two
 * flips y. Scene changes show only in a frame run after them. The last test opens a real window
 * and feeds it SDL events.
 */
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture.h"

namespace kvx {
namespace {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

// Columns of colours, one texture pixel each, as a sprite of one unit per column.
std::shared_ptr<Sprite> Stripes(std::initializer_list<Color32> columns, SpriteBorder border = {}) {
    const int w = static_cast<int>(columns.size());
    auto tex = Texture::Create(w, 1);
    int x = 0;
    // Columns are written left to right from x = 0, so the first colour in the list ends up at the
    // sprite's left edge.
    for (Color32 c : columns) tex->SetPixel32(x++, 0, c);
    tex->Apply();
    return Sprite::Create(tex, Rect{0, 0, static_cast<float>(w), 1}, {0.5f, 0.5f}, 1, border);
}

// The texture is 4 x 4 whatever the size asked for; the pixels per unit do the scaling. With units
// = 2 that is 4 / 2 = 2 pixels per unit, so 4 pixels span 2 units; with 30 the picture spans 30
// units, wider than the camera's 20.
std::shared_ptr<Sprite> Solid(Color32 c, float units = 1) {
    auto tex = Texture::Create(4, 4);
    tex->Fill(c);
    tex->Apply();
    return Sprite::Create(tex, {0.5f, 0.5f}, 4 / units);
}

// What SDL's own software renderer draws on a 200 x 100 target when `draw` runs on it,
// ARGB with the top row first: the reference the frames are held to.
// Copies a frame-sized ARGB picture into SDL's renderer as the background of a check.
void DrawBackground(SDL_Renderer* sdl, const std::vector<Uint32>& argb) {
    SDL_Texture* b = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 200, 100);
    // The last argument is the length of a row in bytes: 200 pixels of 4 bytes.
    SDL_UpdateTexture(b, nullptr, argb.data(), 200 * 4);
    // Without blending the copy replaces what the target held, so the check starts from these very
    // colours. The texture is not freed here; it goes when SoftwareCopy destroys the renderer.
    SDL_SetTextureBlendMode(b, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(sdl, b, nullptr, nullptr);
}

std::vector<Uint32> SoftwareCopy(const std::function<void(SDL_Renderer*)>& draw) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    draw(sdl);
    std::vector<Uint32> pixels(200 * 100);
    // The pixels have to be read while the renderer still exists, and before its surface is freed.
    // The vector is sized beforehand because SDL writes straight into its storage.
    SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 200 * 4);
    SDL_DestroyRenderer(sdl);  // with the textures `draw` made on it
    SDL_FreeSurface(target);
    return pixels;
}

// A w x h texture of `argb` (top row first) on `sdl`, drawn with `blend` and unsmoothed.
SDL_Texture* Upload(SDL_Renderer* sdl, const Uint32* argb, int w, int h, SDL_BlendMode blend) {
    SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    SDL_UpdateTexture(t, nullptr, argb, w * 4);
    SDL_SetTextureBlendMode(t, blend);
    // Set outright, because a new texture otherwise takes its scale mode from SDL's global render
    // quality hint. Smoothing would mix neighbouring texels and the comparison would no longer be
    // exact.
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
}

// How many pixels of the 200 x 100 `frame` differ in colour from `expected` (alpha aside);
// the first `shown` of them are reported as failures, after `what`.
int DifferingPixels(const Texture& frame, const std::vector<Uint32>& expected, const std::string& what, int shown) {
    int differ = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            // The frame's row 0 is the bottom and the expected picture's row 0 is the top, so y =
            // 0 here reads frame row 99.
            const Color32 got = frame.GetPixel32(x, 99 - y);
            const Uint32 e = expected[static_cast<std::size_t>(y * 200 + x)];
            // Unpacks ARGB by shifting and keeping the low byte: 0xFFC81E5A gives red 200, green
            // 30, blue 90. Alpha is set to 255 on both sides so that it cannot cause a difference.
            const Color32 want{static_cast<std::uint8_t>(e >> 16), static_cast<std::uint8_t>(e >> 8),
                               static_cast<std::uint8_t>(e), 255};
            // The count goes up only for a pixel that differs, since && stops at the first false
            // operand. It is compared before it is raised, so with shown = 5 the first five
            // differences are reported and later ones are still counted.
            if (!(Color32{got.r, got.g, got.b, 255} == want) && differ++ < shown)
                ADD_FAILURE() << what << "pixel " << x << "," << y << ": " << int(got.r) << " " << int(got.g) << " "
                              << int(got.b) << " instead of " << int(want.r) << " " << int(want.g) << " "
                              << int(want.b);
        }
    return differ;
}

// A 200x100 offscreen target seen by an orthographic camera 20 units wide and 10 high:
// 10 pixels per unit, world (0, 0) at pixel (100, 50).
class RenderTest : public ::testing::Test {
protected:
    RenderTest() {
        RenderConfig cfg;
        cfg.offscreen = true;
        cfg.width = 200;
        cfg.height = 100;
        rs = &engine.AddSystem<RenderSystem>(cfg);
        // An EXPECT rather than an ASSERT, because ASSERT macros return from the function and
        // cannot be used in a constructor. If opening fails, the set-up below therefore still
        // runs.
        EXPECT_TRUE(rs->Open()) << rs->error();
        GameObject* camObj = GameObject::Create("Camera");
        camObj->SetTag("MainCamera");
        // The camera looks towards growing z, so from -10 it sees sprites at z = 0, and a smaller
        // z within view is nearer.
        camObj->transform().SetPosition({0, 0, -10});
        camera = camObj->AddComponent<Camera>();
        camera->SetOrthographic(true);
        camera->SetBackgroundColor(Color::black());
    }
    // Sorting layers are shared by the whole process, not held by the engine, so a layer added by
    // one test would otherwise still be there in the next.
    ~RenderTest() override { SortingLayer::ResetToDefaults(); }

    // The position is in world space even under a parent: the tint test puts a child at x = 2
    // below a parent at x = -2 and finds it drawn at 2. The renderer returned belongs to the new
    // object; tests keep the pointer to change it between frames.
    SpriteRenderer* AddSprite(std::shared_ptr<Sprite> sprite, Vector3 pos, Transform* parent = nullptr) {
        GameObject* o = GameObject::Create("Sprite", parent);
        o->transform().SetPosition(pos);
        auto* r = o->AddComponent<SpriteRenderer>();
        r->SetSprite(std::move(sprite));
        return r;
    }
    // The frame's pixel at a world point of the plane z = 0.
    Color32 At(const std::shared_ptr<Texture>& frame, float wx, float wy) const {
        // World (1.5, 1) becomes pixel (115, 60); y needs no flip because both count upwards. The
        // point must lie inside the view, x from -10 to below 10 and y from -5 to below 5, or the
        // pixel falls outside the texture.
        return frame->GetPixel32(static_cast<int>(100 + wx * 10), static_cast<int>(50 + wy * 10));
    }
    // Runs one engine frame first, so the capture includes whatever the test changed since the
    // last call.
    std::shared_ptr<Texture> Frame() {
        engine.RunFrames(1);
        return rs->CaptureFrame();
    }
    // A sprite of varied colours behind everything, filling the frame; its pixels as SDL
    // keeps them (ARGB, top row first), for DrawBackground.
    std::vector<Uint32> VariedBackground() {
        auto backTex = Texture::Create(200, 100);
        // The casts wrap modulo 256, which gives steep colour changes between neighbours: at x =
        // 199, y = 99 red is 1094, stored as 70, and blue is -43, stored as 213. A pixel drawn in
        // the wrong place or blended wrongly is then unlikely to match by chance.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                backTex->SetPixel32(x, y, {static_cast<std::uint8_t>(x * 5 + y), static_cast<std::uint8_t>(y * 7 + x / 3),
                                           static_cast<std::uint8_t>(255 - x - y), 255});
        backTex->Apply();
        // 200 x 100 pixels at 10 per unit make 20 x 10 units, the whole view at one texel per
        // pixel. Order -1 keeps it beneath sprites left at order 0.
        SpriteRenderer* back = AddSprite(Sprite::Create(backTex, {0.5f, 0.5f}, 10), {0, 0, 0});
        back->SetSortingOrder(-1);
        // The pixels returned are those of the captured frame, not of the texture, so the
        // reference starts from what was really drawn. Callers must call this before adding other
        // sprites, or those would be in the picture too; the background sprite itself stays in the
        // scene.
        const std::shared_ptr<Texture> background = Frame();
        std::vector<Uint32> argb(200 * 100);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                const Color32 c = background->GetPixel32(x, 99 - y);
                argb[static_cast<std::size_t>(y * 200 + x)] = (Uint32{255} << 24) | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b;
            }
        return argb;
    }

    Engine engine;
    RenderSystem* rs = nullptr;
    Camera* camera = nullptr;
};

// One red and one blue square at the same place, and which of them should be seen. A layer of 0 is
// the default layer; another value stands for the layer the test adds.
struct OrderCase {
    const char* what;
    int redLayer, redOrder;
    float redZ;
    int blueLayer, blueOrder;
    float blueZ;
    bool redOnTop;
};

class DrawOrder : public RenderTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DrawOrder, SortingLayerThenOrderThenDistance) {
    const OrderCase c = GetParam();
    // The id is known only once the layer has been added, while the case table is built before the
    // tests run. The cases therefore hold 0 or 1, and the lambda turns 1 into the real id.
    const int front = SortingLayer::Add("Front");
    const auto layer = [&](int l) { return l == 0 ? 0 : front; };
    // Red is created before blue, which the full tie relies on: with equal layer, order and
    // distance the later one, blue, is expected on top.
    SpriteRenderer* red = AddSprite(Solid(kRed, 2), {0, 0, c.redZ});
    SpriteRenderer* blue = AddSprite(Solid(kBlue, 2), {0, 0, c.blueZ});
    red->SetSortingLayerID(layer(c.redLayer));
    red->SetSortingOrder(c.redOrder);
    blue->SetSortingLayerID(layer(c.blueLayer));
    blue->SetSortingOrder(c.blueOrder);
    auto frame = Frame();
    EXPECT_EQ(At(frame, 0, 0), c.redOnTop ? kRed : kBlue) << c.what;
}

// Each case sets a stronger rule against a weaker one. In "order beats distance" red is 15 units
// from the camera and blue only 5, yet red wins with order 1 against 0. Tests are named by index
// because the descriptions contain spaces, which gtest does not accept in names.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawOrder,
    ::testing::Values(OrderCase{"nearer wins at equal order", 0, 0, -1, 0, 0, 0, true},
                      OrderCase{"farther loses at equal order", 0, 0, 1, 0, 0, 0, false},
                      OrderCase{"order beats distance", 0, 1, 5, 0, 0, -5, true},
                      OrderCase{"layer beats order", 1, -5, 0, 0, 10, 0, true},
                      OrderCase{"later made wins a full tie", 0, 0, 0, 0, 0, 0, false}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(RenderTest, SpriteCoversItsSizeAroundThePivotAndFlips) {
    // Centred on (2, 1), it covers x from 1 to 3 and y from 0.5 to 1.5, so the points at x = 3.5
    // and y = 1.8 lie just outside and must stay black.
    SpriteRenderer* r = AddSprite(Stripes({kRed, kBlue}), {2, 1, 0}); // 2 x 1 units
    auto frame = Frame();
    EXPECT_EQ(At(frame, 1.5f, 1), kRed);
    EXPECT_EQ(At(frame, 2.5f, 1), kBlue);
    EXPECT_EQ(At(frame, 3.5f, 1), kBlack);
    EXPECT_EQ(At(frame, 2, 1.8f), kBlack);
    // The pivot is the centre, so flipping swaps the two colours without moving the sprite.
    r->SetFlipX(true);
    frame = Frame();
    EXPECT_EQ(At(frame, 1.5f, 1), kBlue);
    EXPECT_EQ(At(frame, 2.5f, 1), kRed);
    r->SetColor(Color{1, 1, 1, 0.5f});
    frame = Frame();
    // Half-transparent blue over the black background gives 255 * 0.5 = 127.5; the margin of 2
    // leaves room for rounding.
    EXPECT_NEAR(At(frame, 1.5f, 1).b, 128, 2);
    // Transparent pixels let what is beneath show.
    SpriteRenderer* glass = AddSprite(Stripes({Color32{0, 0, 0, 0}, Color32{0, 255, 0, 128}}), {2, 1, -1});
    (void)glass;
    // Back to opaque, so what shows through the glass is pure blue on the left and pure red on the
    // right. Green of alpha 128 over red gives green 128 and red 255 * 127 / 255 = 127, while the
    // texel of alpha 0 leaves the blue untouched.
    r->SetColor(Color::white());
    frame = Frame();
    EXPECT_EQ(At(frame, 1.5f, 1), kBlue);
    EXPECT_NEAR(At(frame, 2.5f, 1).g, 128, 2);
    EXPECT_NEAR(At(frame, 2.5f, 1).r, 127, 2);
}

// A small texture stretched past every edge of the frame (as skies and veils are) is
// drawn exactly as the software renderer draws it when given the whole quad: the same
// copy made with SDL alone, pixel for pixel. Odd sizes make the scale steps uneven.
TEST_F(RenderTest, StretchedPastTheFrameDrawsAsTheRendererDoes) {
    constexpr int kW = 7, kH = 5;
    auto tex = Texture::Create(kW, kH);
    std::vector<Uint32> argb(kW * kH);  // top row first, as SDL keeps textures
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Alpha is 120 where x + y is a multiple of 3 and 255 elsewhere, so blended and opaque
            // texels lie side by side in one picture.
            const Color32 c{static_cast<std::uint8_t>(37 * x + 11 * y), static_cast<std::uint8_t>(90 + 23 * y),
                            static_cast<std::uint8_t>(200 - 19 * x), static_cast<std::uint8_t>((x + y) % 3 ? 255 : 120)};
            tex->SetPixel32(x, y, c);
            // Rows are stored in reverse: the texture's bottom row, y = 0, starts at index (5 - 1
            // - 0) * 7 = 28, the last row of the SDL picture.
            argb[static_cast<std::size_t>((kH - 1 - y) * kW + x)] =
                (Uint32{c.a} << 24) | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b;
        }
    tex->Apply();
    constexpr float kPpu = 0.27f;  // 25.9 x 18.5 units: 259 x 185 pixels over a 200 x 100 frame
    AddSprite(Sprite::Create(tex, {0.5f, 0.5f}, kPpu), {1.3f, 0.7f, 0});
    auto frame = Frame();

    // The same quad straight through SDL: edges rounded to whole pixels as the frame's are.
    const float cx = 113, cy = 43, hw = kW / kPpu * 5, hh = kH / kPpu * 5;
    // World x 1.3 is pixel 113, and world y 0.7 is row 43 because SDL counts down. Each edge is
    // rounded and the size is the difference: 113 - 129.63 gives -17 and 113 + 129.63 gives 243, a
    // width of 260. Rounding the size of 259.26 by itself would give 259 and shift the texel
    // steps.
    const SDL_FRect dst{std::round(cx - hw), std::round(cy - hh), std::round(cx + hw) - std::round(cx - hw),
                        std::round(cy + hh) - std::round(cy - hh)};
    const std::vector<Uint32> expected = SoftwareCopy([&](SDL_Renderer* sdl) {
        // The camera's background is black, so the reference has to start from black for the
        // see-through texels to blend to the same colours.
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_Texture* t = Upload(sdl, argb.data(), kW, kH, SDL_BLENDMODE_BLEND);
        const SDL_Rect src{0, 0, kW, kH};
        SDL_RenderCopyF(sdl, t, &src, &dst);
    });
    EXPECT_EQ(DifferingPixels(*frame, expected, "", 5), 0);
}

// Opaque pictures stretched past the frame (skies) are written straight into it; the
// pixels must still be those of SDL's own copy, tinted or not, past one edge or all.
TEST_F(RenderTest, OpaquePicturesStretchedPastTheFrameDrawAsTheRendererDoes) {
    constexpr int kW = 7, kH = 5;
    auto tex = Texture::Create(kW, kH);
    std::vector<Uint32> argb(kW * kH);  // top row first, as SDL keeps textures
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Color32 c{static_cast<std::uint8_t>(37 * x + 11 * y), static_cast<std::uint8_t>(90 + 23 * y),
                            static_cast<std::uint8_t>(200 - 19 * x), 255};
            tex->SetPixel32(x, y, c);
            argb[static_cast<std::size_t>((kH - 1 - y) * kW + x)] =
                (Uint32{c.a} << 24) | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b;
        }
    tex->Apply();
    // A smaller ppu makes a larger picture, so this one number decides which edges of the frame
    // are crossed.
    struct Case {
        const char* what;
        Color32 tint;
        float ppu;
    };
    // At 0.5 the picture runs from x 43 to 183 and y -7 to 93, so only the top is cut. At 0.42 it
    // grows past the bottom as well but still fits sideways, from 30 to 196.
    const Case cases[] = {
        {"untinted, past every edge", {255, 255, 255, 255}, 0.27f},
        {"tinted, past every edge", {200, 17, 255, 255}, 0.25f},
        {"tinted, past the top and bottom", {9, 130, 66, 255}, 0.42f},
        {"tinted, past the top only", {255, 0, 128, 255}, 0.5f},
    };
    for (const Case& c : cases) {
        SpriteRenderer* r = AddSprite(Sprite::Create(tex, {0.5f, 0.5f}, c.ppu), {1.3f, 0.7f, 0});
        r->SetColor(Color(c.tint));
        const std::shared_ptr<Texture> frame = Frame();
        // The frame is already captured. Switching the sprite off keeps it out of the frames of
        // the following cases, which put theirs in the same place.
        r->gameObject().SetActive(false);
        // The tint goes to Color and back, the same conversion the sprite's colour went through,
        // so SDL is given bytes that include any rounding on the way.
        const Color32 tint = Color32(Color(c.tint));

        const float cx = 113, cy = 43, hw = kW / c.ppu * 5, hh = kH / c.ppu * 5;
        const SDL_FRect dst{std::round(cx - hw), std::round(cy - hh), std::round(cx + hw) - std::round(cx - hw),
                            std::round(cy + hh) - std::round(cy - hh)};
        // Guards the case itself: a rectangle wholly inside the frame would make the test pass
        // without trying what it is meant to try.
        ASSERT_TRUE(dst.x < 0 || dst.y < 0 || dst.x + dst.w > 200 || dst.y + dst.h > 100) << c.what;
        const std::vector<Uint32> expected = SoftwareCopy([&](SDL_Renderer* sdl) {
            SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
            SDL_RenderClear(sdl);
            SDL_Texture* t = Upload(sdl, argb.data(), kW, kH, SDL_BLENDMODE_NONE);
            // SDL multiplies each channel by its tint over 255: green 90 with a tint of 17 becomes
            // about 6.
            SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
            SDL_RenderCopyF(sdl, t, nullptr, &dst);
        });
        EXPECT_EQ(DifferingPixels(*frame, expected, std::string(c.what) + ": ", 3), 0) << c.what;
    }
}

// Pictures with see-through parts stretched past the frame (hills, clouds) are blended
// straight into it; over a varied background the pixels must be those of SDL's own
// blended copy, for every kind of texel alpha (none, full, in between).
TEST_F(RenderTest, BlendedPicturesStretchedPastTheFrameDrawAsTheRendererDoes) {
    // Taken before the test's own pictures exist. It stays in the scene behind them, and the same
    // pixels are laid under each reference.
    const std::vector<Uint32> backArgb = VariedBackground();

    constexpr int kW = 9, kH = 6;
    auto tex = Texture::Create(kW, kH);
    std::vector<Uint32> argb(kW * kH);  // top row first, as SDL keeps textures
    unsigned seed = 3;
    // A small linear congruential generator with a fixed seed, so each run tests the same picture.
    // Unsigned arithmetic wraps by definition, and the byte comes from bits 20 to 27 because the
    // lowest bits of such a generator repeat quickly.
    const auto byte = [&seed] { return static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 20); };
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Kinds 0 and 1 are fully clear and fully opaque, 2 and 3 take a random alpha. The
            // bottom row goes 0, 1, 2, 3, 0 and so on, and the next starts at 2, so the kinds meet
            // both sideways and between rows. Values in braces are evaluated left to right, which
            // fixes the channel each random byte goes to.
            const int kind = (x + 2 * y) % 4;
            const Color32 c{byte(), byte(), byte(), kind == 0 ? std::uint8_t{0} : kind == 1 ? std::uint8_t{255} : byte()};
            tex->SetPixel32(x, y, c);
            argb[static_cast<std::size_t>((kH - 1 - y) * kW + x)] =
                (Uint32{c.a} << 24) | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b;
        }
    tex->Apply();
    struct Case {
        const char* what;
        float ppu;
        Vector3 at;
    };
    const Case cases[] = {
        {"past every edge", 0.27f, {1.3f, 0.7f, 0}},
        {"past the top and bottom", 0.42f, {1.3f, 0.7f, 0}},
        {"past the left only", 1.1f, {-8.1f, 0.2f, 0}},
    };
    for (const Case& c : cases) {
        SpriteRenderer* r = AddSprite(Sprite::Create(tex, {0.5f, 0.5f}, c.ppu), c.at);
        const std::shared_ptr<Texture> frame = Frame();
        r->gameObject().SetActive(false);

        const float cx = 100 + c.at.x * 10, cy = 50 - c.at.y * 10, hw = kW / c.ppu * 5, hh = kH / c.ppu * 5;
        // For the last case the centre is pixel (19, 48) and half the width is 9 / 1.1 * 5 = 40.9,
        // so x runs from -22 to 60 and y from 21 to 75: only the left edge is crossed.
        const SDL_FRect dst{std::round(cx - hw), std::round(cy - hh), std::round(cx + hw) - std::round(cx - hw),
                            std::round(cy + hh) - std::round(cy - hh)};
        ASSERT_TRUE(dst.x < 0 || dst.y < 0 || dst.x + dst.w > 200 || dst.y + dst.h > 100) << c.what;
        const std::vector<Uint32> expected = SoftwareCopy([&](SDL_Renderer* sdl) {
            DrawBackground(sdl, backArgb);
            SDL_Texture* t = Upload(sdl, argb.data(), kW, kH, SDL_BLENDMODE_BLEND);
            SDL_RenderCopyF(sdl, t, nullptr, &dst);
        });
        EXPECT_EQ(DifferingPixels(*frame, expected, std::string(c.what) + ": ", 3), 0) << c.what;
    }
}

// One-colour textures (veils, fades) are drawn as fills; the pixels must be those of the
// software renderer's own copy with the same tint and blending, over a varied background.
TEST_F(RenderTest, OneColourTexturesDrawAsTheRenderersCopy) {
    const std::vector<Uint32> backArgb = VariedBackground();

    struct Case {
        const char* what;
        Color32 texel, tint;
        float units;  // the sprite's size; 30 reaches past the frame
    };
    // A vector rather than an array, because random cases are added to the chosen ones below.
    std::vector<Case> cases = {
        {"opaque, untinted", {200, 30, 90, 255}, {255, 255, 255, 255}, 6},
        {"opaque, tinted", {200, 30, 90, 255}, {10, 128, 250, 255}, 6},
        {"veil of texture alpha, tinted", {5, 5, 20, 224}, {250, 251, 252, 255}, 30},
        {"tint alpha over an opaque texture", {0, 0, 0, 255}, {30, 40, 50, 229}, 30},
        {"both alphas", {90, 200, 17, 130}, {77, 255, 3, 201}, 6},
        {"untinted blend stays a copy", {90, 200, 17, 130}, {255, 255, 255, 255}, 30},
    };
    unsigned seed = 5;
    const auto byte = [&seed] { return static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 20); };
    // The texel is opaque when i is a multiple of 3 and the tint when i is even, so i = 0 and i =
    // 6 are opaque throughout and the others need blending. Odd cases are 30 units wide and reach
    // past the frame; even ones stay inside it.
    for (int i = 0; i < 12; ++i)
        cases.push_back({"random", {byte(), byte(), byte(), i % 3 ? byte() : std::uint8_t{255}},
                         {byte(), byte(), byte(), i % 2 ? byte() : std::uint8_t{255}}, i % 2 ? 30.0f : 6.0f});
    for (const Case& c : cases) {
        SpriteRenderer* veil = AddSprite(Solid(c.texel, c.units), {1.3f, 0.7f, 0});
        veil->SetColor(Color(c.tint));
        const std::shared_ptr<Texture> frame = Frame();
        veil->gameObject().SetActive(false);
        const Color32 tint = Color32(Color(c.tint));

        const std::vector<Uint32> expected = SoftwareCopy([&](SDL_Renderer* sdl) {
            DrawBackground(sdl, backArgb);
            const Uint32 texel =
                (Uint32{c.texel.a} << 24) | (Uint32{c.texel.r} << 16) | (Uint32{c.texel.g} << 8) | c.texel.b;
            // Sixteen equal texels for the same 4 x 4 texture that Solid makes.
            const std::vector<Uint32> texels(16, texel);
            // Plain overwriting is right only if both alphas are full; if either is lower, the
            // background must show through.
            SDL_Texture* t = Upload(sdl, texels.data(), 4, 4,
                                    c.texel.a == 255 && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
            // The alphas multiply: a texel alpha of 130 under a tint alpha of 201 acts as about
            // 102.
            SDL_SetTextureAlphaMod(t, tint.a);
            // Ten pixels per unit, halved. Size 6 gives a square of 60 pixels from (83, 13), and
            // size 30 one of 300 pixels from (-37, -107). Both have whole-number edges, so no
            // rounding is needed here.
            const float half = c.units * 5;
            const SDL_FRect dst{113 - half, 43 - half, 2 * half, 2 * half};
            SDL_RenderCopyF(sdl, t, nullptr, &dst);
        });
        EXPECT_EQ(DifferingPixels(*frame, expected, std::string(c.what) + ": ", 3), 0) << c.what;
    }
}

// Opaque pictures wholly in view (tiles) are written straight into the frame; the pixels
// must be those of the software renderer's own copy, tinted or not, grown or shrunk.
TEST_F(RenderTest, OpaquePicturesInViewDrawAsTheRenderersCopy) {
    constexpr int kW = 7, kH = 5;
    auto tex = Texture::Create(kW, kH);
    std::vector<Uint32> argb(kW * kH);  // top row first, as SDL keeps textures
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Color32 c{static_cast<std::uint8_t>(37 * x + 11 * y), static_cast<std::uint8_t>(90 + 23 * y),
                            static_cast<std::uint8_t>(200 - 19 * x), 255};
            tex->SetPixel32(x, y, c);
            argb[static_cast<std::size_t>((kH - 1 - y) * kW + x)] =
                (Uint32{c.a} << 24) | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b;
        }
    tex->Apply();
    struct Case {
        const char* what;
        Color32 tint;
        float ppu;
    };
    // The largest picture here, at 0.59, runs from (54, 1) to (172, 85). It is 118 x 84 pixels for
    // 7 x 5 texels, so texels cannot all have the same width or height.
    const Case cases[] = {
        {"untinted, grown", {255, 255, 255, 255}, 0.77f},
        {"tinted, grown", {200, 17, 255, 255}, 0.77f},
        {"tinted, grown unevenly", {9, 130, 66, 255}, 0.59f},
        {"tinted, shrunk", {255, 0, 128, 255}, 2.3f},
    };
    for (const Case& c : cases) {
        SpriteRenderer* r = AddSprite(Sprite::Create(tex, {0.5f, 0.5f}, c.ppu), {1.3f, 0.7f, 0});
        r->SetColor(Color(c.tint));
        const std::shared_ptr<Texture> frame = Frame();
        r->gameObject().SetActive(false);
        const Color32 tint = Color32(Color(c.tint));

        const float cx = 113, cy = 43, hw = kW / c.ppu * 5, hh = kH / c.ppu * 5;
        const SDL_FRect dst{std::round(cx - hw), std::round(cy - hh), std::round(cx + hw) - std::round(cx - hw),
                            std::round(cy + hh) - std::round(cy - hh)};
        // The reverse of the guard in the stretched tests: here the rectangle must lie wholly
        // inside the frame, edges included.
        ASSERT_TRUE(dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= 200 && dst.y + dst.h <= 100) << c.what;
        const std::vector<Uint32> expected = SoftwareCopy([&](SDL_Renderer* sdl) {
            SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
            SDL_RenderClear(sdl);
            SDL_Texture* t = Upload(sdl, argb.data(), kW, kH, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
            SDL_RenderCopyF(sdl, t, nullptr, &dst);
        });
        EXPECT_EQ(DifferingPixels(*frame, expected, std::string(c.what) + ": ", 3), 0) << c.what;
    }
}

TEST_F(RenderTest, PerspectiveDepthScalesSprites) {
    camera->SetOrthographic(false);
    SpriteRenderer* r = AddSprite(Solid(kWhite, 2), {0, 0, 0});
    // Runs a new frame on each call and counts the pure white pixels along row 50, which passes
    // through the sprite's middle.
    const auto width = [&] {
        auto frame = Frame();
        int n = 0;
        for (int x = 0; x < 200; ++x) n += frame->GetPixel32(x, 50) == kWhite;
        return n;
    };
    const int near = width();
    r->transform().SetPosition({0, 0, 10});
    const int far = width();
    // Keeps the next check from passing on nothing, since two widths of zero would also satisfy
    // it.
    EXPECT_GT(near, 10);
    // The camera is at z = -10, so the sprite went from 10 units away to 20.
    EXPECT_NEAR(static_cast<float>(far), near / 2.0f, 2); // twice the distance, half the size
}

TEST_F(RenderTest, OnlyWhatTheCameraSeesIsDrawn) {
    SpriteRenderer* seen = AddSprite(Solid(kRed), {0, 0, 0});
    // x = 50 is far beyond the view's right edge at 10, and z = -20 is behind the camera at -10,
    // so the two are left out for different reasons.
    SpriteRenderer* away = AddSprite(Solid(kRed), {50, 0, 0});
    SpriteRenderer* behind = AddSprite(Solid(kRed), {0, 0, -20});
    // Called only for its effect: the counts and the visibility flags checked below describe the
    // last frame drawn.
    Frame();
    EXPECT_EQ(rs->stats().renderersDrawn, 1);
    EXPECT_EQ(rs->stats().renderersCulled, 2);
    EXPECT_TRUE(seen->isVisible());
    EXPECT_FALSE(away->isVisible());
    EXPECT_FALSE(behind->isVisible());
    // Other object layers can be left out of a camera.
    seen->gameObject().SetLayer(5);
    // All bits set but bit 5, the layer the seen sprite was just moved to. The other two are still
    // out of view, so nothing is left to draw.
    camera->SetCullingMask(~(1u << 5));
    Frame();
    EXPECT_EQ(rs->stats().renderersDrawn, 0);
}

TEST_F(RenderTest, SlicedKeepsBordersAndTiledRepeats) {
    // 3 px: green border, blue middle, green border; one pixel per unit.
    SpriteRenderer* sliced = AddSprite(Stripes({kGreen, kBlue, kGreen}, {1, 0, 1, 0}), {-5, 2, 0});
    sliced->SetDrawMode(SpriteDrawMode::Sliced);
    sliced->SetSize({8, 1}); // x from -9 to -1
    SpriteRenderer* tiled = AddSprite(Stripes({kRed, kBlue}), {0, 0, 0});
    tiled->SetDrawMode(SpriteDrawMode::Tiled);
    tiled->SetSize({5, 1}); // x from -2.5 to 2.5: R B R B R
    auto frame = Frame();
    EXPECT_EQ(At(frame, -8.5f, 2), kGreen);
    EXPECT_EQ(At(frame, -5, 2), kBlue);
    // Tells slicing from plain stretching. Three stripes stretched over 8 units would be about
    // 2.67 wide each, leaving -7.5 green; with the border kept at 1 unit the green ends at -8.
    EXPECT_EQ(At(frame, -7.5f, 2), kBlue);
    EXPECT_EQ(At(frame, -1.5f, 2), kGreen);
    EXPECT_EQ(At(frame, -0.5f, 2), kBlack);
    const Color32 expected[] = {kRed, kBlue, kRed, kBlue, kRed};
    // The points -2, -1, 0, 1, 2 are the middles of the five one-unit columns. The pattern starts
    // at the left edge, and its third repeat is cut after the red half.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(At(frame, -2 + i, 0), expected[i]) << i;
    EXPECT_EQ(At(frame, 2.8f, 0), kBlack);
}

TEST_F(RenderTest, DarknessIsCutWhereMasksAre) {
    AddSprite(Solid(kWhite, 30), {0, 0, 0});
    SpriteRenderer* dark = AddSprite(Solid(kBlack, 30), {0, 0, 0});
    // Both sheets fill the view at the same depth; the higher order puts the darkness over the
    // white.
    dark->SetSortingOrder(10);
    dark->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
    GameObject* light = GameObject::Create("Light");
    light->transform().SetPosition({3, 2, 0});
    // The mask covers x from 2 to 4 and y from 1 to 3. Its white is not drawn as such: once the
    // darkness ignores masks, (3, 2) shows the darkness again.
    light->AddComponent<SpriteMask>()->SetSprite(Solid(kWhite, 2));
    auto frame = Frame();
    EXPECT_EQ(rs->stats().maskPasses, 1);
    EXPECT_EQ(At(frame, 3, 2), kWhite);
    EXPECT_EQ(At(frame, -5, -3), kBlack);
    // Half darkness darkens by half outside the light; tinted darkness keeps its colour.
    dark->SetColor(Color{1, 1, 1, 0.5f});
    frame = Frame();
    EXPECT_EQ(At(frame, 3, 2), kWhite);
    EXPECT_NEAR(At(frame, -5, -3).r, 128, 2);
    dark->SetSprite(Solid(kBlue, 30));
    dark->SetColor(Color::white());
    frame = Frame();
    EXPECT_EQ(At(frame, -5, -3), kBlue);
    EXPECT_EQ(At(frame, 3, 2), kWhite);
    // Without a mask interaction the mask has no effect.
    dark->SetMaskInteraction(SpriteMaskInteraction::None);
    frame = Frame();
    EXPECT_EQ(At(frame, 3, 2), kBlue);
}

TEST_F(RenderTest, MeshWithARepeatingTextureTiles) {
    auto tex = Texture::Create(2, 1);
    tex->SetPixel32(0, 0, kRed);
    tex->SetPixel32(1, 0, kBlue);
    tex->Apply();
    tex->SetWrapMode(TextureWrapMode::Repeat);
    auto mat = Material::Create(tex);
    // The quad's own u, 0 to 1 over 4 units, becomes u * 2 + 0.5. At x = -1.5 that is 0.125 * 2 +
    // 0.5 = 0.75, the blue half; at x = -0.5 it is 1.25, which repeats to 0.25, the red half.
    // Values run up to 2.5, so the pattern depends on the Repeat wrap mode.
    mat->mainTextureScale = {2, 1};
    mat->mainTextureOffset = {0.5f, 0}; // starts half a picture in: B R B R
    GameObject* o = GameObject::Create("Background");
    auto* mr = o->AddComponent<MeshRenderer>();
    mr->SetMesh(Mesh::CreateQuad({4, 1}));
    mr->SetSharedMaterial(mat);
    auto frame = Frame();
    const Color32 expected[] = {kBlue, kRed, kBlue, kRed};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(At(frame, -1.5f + i, 0), expected[i]) << i;
}

TEST_F(RenderTest, TintReachesEveryRendererBeneathAnObject) {
    GameObject* root = GameObject::Create("Root");
    SpriteRenderer* a = AddSprite(Solid(kWhite), {-2, 0, 0}, &root->transform());
    // A child of a, not of the root, so the tint has to reach more than one level down.
    SpriteRenderer* b = AddSprite(Solid(kWhite), {2, 0, 0}, &a->transform());
    SpriteRenderer* outside = AddSprite(Solid(kWhite), {0, 3, 0});
    Renderer::SetColorInChildren(*root, Color::red());
    EXPECT_EQ(a->color(), Color::red());
    EXPECT_EQ(b->color(), Color::red());
    EXPECT_EQ(outside->color(), Color::white());
    auto frame = Frame();
    EXPECT_EQ(At(frame, 2, 0), kRed);
}

TEST_F(RenderTest, ScreenshotIsAPngOfTheFrame) {
    // Covers the lowest 10 x 10 pixels at the left. With only one corner coloured, a picture saved
    // upside down or mirrored would fail the two pixel checks below.
    AddSprite(Solid(kGreen), {-9.5f, -4.5f, 0}); // lower left corner
    engine.RunFrames(1);
    const std::string path = ::testing::TempDir() + "kvx_render_shot.png";
    ASSERT_TRUE(rs->SaveScreenshot(path));
    auto shot = Texture::LoadFromFile(path);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 200);
    EXPECT_EQ(shot->height(), 100);
    EXPECT_EQ(shot->GetPixel32(2, 2), kGreen);
    EXPECT_EQ(shot->GetPixel32(197, 97), kBlack);
    std::remove(path.c_str());
}

TEST_F(RenderTest, TexturePixelWritesShowAfterApply) {
    auto tex = Texture::Create(1, 1);
    tex->SetPixel32(0, 0, kRed);
    tex->Apply();
    AddSprite(Sprite::Create(tex, {0.5f, 0.5f}, 1), {0, 0, 0});
    EXPECT_EQ(At(Frame(), 0, 0), kRed);
    tex->SetPixel32(0, 0, kBlue);
    // A whole frame is run between the write and Apply, and it must still show the old colour. The
    // sprite is not set again afterwards: Apply alone makes the new pixel visible.
    EXPECT_EQ(At(Frame(), 0, 0), kRed);
    tex->Apply();
    EXPECT_EQ(At(Frame(), 0, 0), kBlue);
}

TEST_F(RenderTest, WorldTextIsDrawn) {
    auto font = Font::Load(Font::kDejaVuSans, 20);
    // Systems without this font skip the test rather than fail it.
    if (!font) GTEST_SKIP() << "no system font";
    GameObject* o = GameObject::Create("Text");
    auto* text = o->AddComponent<TextRenderer>();
    text->SetFont(font);
    text->SetPixelsPerUnit(10);
    text->SetText("Hello");
    const Vector2 size = text->preferredSize();
    EXPECT_GT(size.x, 2);
    EXPECT_GT(size.y, 1);
    auto frame = Frame();
    // Glyph shapes depend on the font, so the test only asks for a fair number of bright pixels
    // instead of an exact picture.
    int lit = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) lit += frame->GetPixel32(x, y).r > 128;
    EXPECT_GT(lit, 20);
    // The unwrapped text is wider than 2 units, so it no longer fits on one line. It is a single
    // word without spaces, so growing taller means breaking inside the word.
    text->SetWrapWidth(2);
    EXPECT_GT(text->preferredSize().y, size.y); // wraps onto more lines
}

// With SDL's offscreen video driver a real window and its event pump can be exercised.
class WindowTest : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running, so no window is opened under another
    // driver. The null check comes first because building a std::string from a null pointer is
    // undefined.
    void SetUp() override {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (!driver || std::string(driver) != "offscreen") GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
};

TEST_F(WindowTest, QuitAndKeysArriveThroughTheEventPump) {
    Engine engine;
    auto& input = engine.AddSystem<InputSystem>();
    RenderConfig cfg;
    cfg.width = 320;
    cfg.height = 200;
    auto& rs = engine.AddSystem<RenderSystem>(cfg);
    ASSERT_TRUE(rs.Open()) << rs.error();
    EXPECT_EQ(rs.width(), 320);

    // Zeroed first, so the fields not set below hold no leftover values.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    // SDL copies the event into its queue. The next engine frame takes it out, and the key must
    // count as held once that frame returns.
    SDL_PushEvent(&key);
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(input.input().GetKey(KeyCode::A));
    // An ordinary key must not end the program; this also shows that the request checked at the
    // end comes from the quit event.
    EXPECT_FALSE(engine.quitRequested());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(engine.quitRequested());
}

} // namespace
} // namespace kvx

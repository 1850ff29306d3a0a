/*
 * Renders small scenes offscreen and checks chosen pixels of the captured frame. A test calls Open
 * first, then builds its UI, runs a frame and reads pixels; a later change shows only in the next
 * captured frame. Screen canvases here use one unit per pixel, so panel positions are also pixel
 * positions, counted from the lower-left corner. Outside the sliced image test, a blue pixel means
 * the scene shows through where no UI was drawn.
 */
#include "engine/ui/UiPainter.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/Typeface.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace kvx {
namespace {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

// 4 pixels at 4 per unit make a sprite one unit across, so its object's scale is its size in the
// world.
std::shared_ptr<Sprite> Solid(Color32 c) {
    auto tex = Texture::Create(4, 4);
    tex->Fill(c);
    tex->Apply();
    return Sprite::Create(tex, {0.5f, 0.5f}, 4);
}

// A 200x100 offscreen target; the camera sees 20x10 units, with a blue sprite over all of it.
class Drawing : public ::testing::Test {
protected:
    // Kept out of the constructor so that a test can choose which system is added first. It
    // returns void because ASSERT_TRUE leaves the function it stands in with a plain return.
    void Open(bool uiFirst) {
        if (uiFirst) events = &engine.AddSystem<EventSystem>();
        RenderConfig cfg;
        cfg.offscreen = true;
        cfg.width = 200;
        cfg.height = 100;
        rs = &engine.AddSystem<RenderSystem>(cfg);
        if (!uiFirst) events = &engine.AddSystem<EventSystem>();
        ASSERT_TRUE(rs->Open()) << rs->error();
        GameObject* cam = GameObject::Create("Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        // No orthographic size is set: the expected pixels rest on the default view, 10 units high
        // over 100 pixels.
        camera->SetOrthographic(true);
        camera->SetBackgroundColor(Color::black());
        GameObject* back = GameObject::Create("Back");
        // 30 units is more than the 20 the camera sees across, so no background shows at the
        // sides.
        back->transform().SetLocalScale({30, 30, 1});
        back->AddComponent<SpriteRenderer>()->SetSprite(Solid(kBlue));

        GameObject* go = GameObject::Create("Canvas");
        canvas = go->AddComponent<Canvas>();
        // Keeps the scale independent of the target size, so that sizes in the tests are pixels.
        canvas->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    }
    // Each call advances the engine by one frame before it captures.
    std::shared_ptr<Texture> Frame() {
        engine.RunFrames(1);
        return rs->CaptureFrame();
    }
    // Anchors and pivot sit at the lower left, so x and y are the panel's lower-left corner within
    // its parent. An image without a sprite fills its rectangle with its colour.
    Image* Panel(Component* parent, float x, float y, float w, float h, Color c) {
        RectTransform* rt = RectTransform::Create("panel", &parent->transform());
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({w, h});
        rt->SetAnchoredPosition({x, y});
        auto* img = rt->gameObject().AddComponent<Image>();
        img->SetColor(c);
        return img;
    }

    Engine engine;
    EventSystem* events = nullptr;
    RenderSystem* rs = nullptr;
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
};

// The canvas covers the scene whichever system was added first.
class DrawingOrder : public Drawing, public ::testing::WithParamInterface<bool> {};

TEST_P(DrawingOrder, ScreenCanvasIsDrawnOverTheScene) {
    Open(GetParam());
    Panel(canvas, 10, 10, 50, 30, Color::red());
    auto frame = Frame();
    // The panel covers x 10 to 59 and y 10 to 39, so (59, 39) is its last pixel and (60, 40) the
    // first one outside.
    EXPECT_EQ(frame->GetPixel32(20, 20), kRed);
    EXPECT_EQ(frame->GetPixel32(59, 39), kRed);
    EXPECT_EQ(frame->GetPixel32(60, 40), kBlue);
    EXPECT_EQ(frame->GetPixel32(150, 80), kBlue);

    canvas->gameObject().SetActive(false);
    EXPECT_EQ(Frame()->GetPixel32(20, 20), kBlue);
}

// Bool() runs the test with false and with true, so both orders of adding the systems are covered.
INSTANTIATE_TEST_SUITE_P(UiFirstOrRenderFirst, DrawingOrder, ::testing::Bool());

TEST_F(Drawing, LaterSiblingsAndHigherCanvasesDrawOnTop) {
    Open(false);
    Panel(canvas, 0, 0, 100, 100, Color::red());
    Panel(canvas, 50, 0, 100, 100, Color::green());
    GameObject* go = GameObject::Create("Low");
    auto* low = go->AddComponent<Canvas>();
    low->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    // This canvas is created last, so only its sorting order can put it underneath.
    low->SetSortingOrder(-1);
    Panel(low, 0, 0, 200, 100, Color::white()); // below the first canvas
    auto frame = Frame();
    EXPECT_EQ(frame->GetPixel32(25, 50), kRed);
    // Both upper panels cover x 50 to 99; the later sibling wins. At x = 175 only the low canvas
    // has anything to draw.
    EXPECT_EQ(frame->GetPixel32(75, 50), kGreen);
    EXPECT_EQ(frame->GetPixel32(175, 50), (Color32{255, 255, 255, 255}));
}

// Nine slices: corners keep their size, the middle stretches. A 9x9 sprite, 3-pixel
// borders: red corners, green centre, blue edges.
TEST_F(Drawing, SlicedImageKeepsItsBorders) {
    Open(false);
    auto tex = Texture::Create(9, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            // Outer thirds on both axes make a corner, on one axis an edge, on neither the centre.
            const bool ex = x < 3 || x >= 6, ey = y < 3 || y >= 6;
            tex->SetPixel32(x, y, ex && ey ? kRed : (ex || ey) ? kBlue : kGreen);
        }
    tex->Apply();
    // White leaves the sprite's own colours unchanged. The image covers x 20 to 109 and y 20 to
    // 79.
    Image* img = Panel(canvas, 20, 20, 90, 60, Color::white());
    img->SetSprite(Sprite::Create(tex, Rect{0, 0, 9, 9}, {0.5f, 0.5f}, 100, SpriteBorder{3, 3, 3, 3}));
    img->SetType(Image::Type::Sliced);
    auto frame = Frame();
    EXPECT_EQ(frame->GetPixel32(21, 21), kRed);   // lower-left corner
    EXPECT_EQ(frame->GetPixel32(108, 78), kRed);  // upper-right corner
    EXPECT_EQ(frame->GetPixel32(21, 50), kBlue);  // left edge, 3 pixels wide
    EXPECT_EQ(frame->GetPixel32(25, 50), kGreen); // past the edge: the centre
    EXPECT_EQ(frame->GetPixel32(65, 78), kBlue);  // top edge
    EXPECT_EQ(frame->GetPixel32(65, 50), kGreen);

    img->SetType(Image::Type::Simple); // stretched: the corner is 30 pixels wide
    frame = Frame();
    // Each sprite pixel is now 90 / 9 = 10 wide and 60 / 9, about 6.7, high, so the corner is
    // 30x20 and holds this point, 25 across and 10 up. Sliced, the same point was centre green.
    EXPECT_EQ(frame->GetPixel32(45, 30), kRed);
}

// A runtime texture shows upright: its first pixel row at the bottom.
TEST_F(Drawing, RawImageShowsItsTextureUpright) {
    Open(false);
    auto tex = Texture::Create(2, 2);
    tex->SetPixel32(0, 0, kRed);
    tex->SetPixel32(1, 0, kRed);
    tex->SetPixel32(0, 1, kGreen);
    tex->SetPixel32(1, 1, kGreen);
    tex->Apply();
    RectTransform* rt = RectTransform::Create("thumb", &canvas->transform());
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({40, 40});
    auto* raw = rt->gameObject().AddComponent<RawImage>();
    raw->SetTexture(tex);
    auto frame = Frame();
    EXPECT_EQ(frame->GetPixel32(10, 10), kRed);
    EXPECT_EQ(frame->GetPixel32(10, 30), kGreen);
    // The rectangle starts at half the height and is half as high, so the green row fills the
    // image and the lower pixel changes from red.
    raw->SetUvRect({0, 0.5f, 1, 0.5f}); // the top half only
    EXPECT_EQ(Frame()->GetPixel32(10, 10), kGreen);
}

TEST_F(Drawing, MaskClipsItsChildren) {
    Open(false);
    RectTransform* view = RectTransform::Create("view", &canvas->transform());
    view->SetAnchors({0, 0}, {0, 0});
    view->SetPivot({0, 0});
    view->SetSizeDelta({100, 50});
    view->gameObject().AddComponent<RectMask2D>();
    // The panel reaches from x 50 to 150 and up to 100, past the 100x50 mask on two sides. Of the
    // three points below, one is inside, one is cut off on the right and one above.
    Panel(view, 50, 0, 100, 100, Color::red());
    auto frame = Frame();
    EXPECT_EQ(frame->GetPixel32(75, 25), kRed);
    EXPECT_EQ(frame->GetPixel32(125, 25), kBlue);
    EXPECT_EQ(frame->GetPixel32(75, 75), kBlue);
}

// Text shows its colour span; drawing it again renders no glyph again.
TEST_F(Drawing, TextDrawsItsSpansFromTheGlyphCache) {
    Open(false);
    RectTransform* rt = RectTransform::Create("text", &canvas->transform());
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({200, 100});
    auto* text = rt->gameObject().AddComponent<Text>();
    text->SetFontSize(40);
    text->SetColor(Color::white());
    text->SetText("HH<color=#00FF00>HH</color>");
    auto frame = Frame();
    // Glyph shapes depend on the font and their edges are blended, so the test counts pixels of
    // the full colour instead of naming positions.
    int white = 0, green = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const Color32 c = frame->GetPixel32(x, y);
            white += c == Color32{255, 255, 255, 255};
            green += c == kGreen;
            if (c == kGreen) {
                EXPECT_GT(x, 40) << "the span follows two white letters";
            }
        }
    EXPECT_GT(white, 50);
    EXPECT_GT(green, 50);

    // Asks for a glyph that has already been drawn, to get at the page that holds it. The page's
    // version rises when the page is written to.
    const auto& page = Typeface::Latin()->Face(40, false).Raster(U'H').page;
    ASSERT_TRUE(page);
    const auto version = page->version();
    Frame();
    // Colour is applied when drawing, so the white glyphs serve for red text too and the page
    // stays as it was.
    text->SetColor(Color::red());
    Frame();
    EXPECT_EQ(page->version(), version);
    text->SetText("HHX");
    Frame();
    EXPECT_GT(page->version(), version) << "a new character is rendered once";
}

// A world-space canvas follows its Transform through the camera (10 pixels per unit,
// world (0, 0) at pixel (100, 50)).
TEST_F(Drawing, WorldSpaceCanvasDrawsThroughTheCamera) {
    Open(false);
    GameObject* go = GameObject::Create("Bubble");
    auto* world = go->AddComponent<Canvas>();
    world->SetRenderMode(RenderMode::WorldSpace);
    go->transform().SetPosition({3, 1, 0});
    RectTransform* rt = go->GetComponent<RectTransform>();
    // A world-space canvas takes its size from here, not from the screen: 4x2 units around (3, 1)
    // cover x 1 to 5 and y 0 to 2, which is pixels 110 to 150 by 50 to 70.
    rt->SetSizeDelta({4, 2});
    RectTransform* fill = RectTransform::Create("fill", &go->transform());
    fill->SetAnchors({0, 0}, {1, 1});
    fill->SetSizeDelta({0, 0});
    fill->gameObject().AddComponent<Image>()->SetColor(Color::red());
    auto frame = Frame();
    EXPECT_EQ(frame->GetPixel32(130, 60), kRed);  // world (3, 1)
    EXPECT_EQ(frame->GetPixel32(112, 52), kRed);  // near (1.2, 0.2)
    EXPECT_EQ(frame->GetPixel32(100, 50), kBlue); // (0, 0) is outside

    // Text in canvas units under a scaled canvas, as a speech bubble: 20 units at scale
    // 0.1 is 2 world units, 20 pixels.
    go->transform().SetLocalScale({0.1f, 0.1f, 1});
    rt->SetSizeDelta({60, 20}); // world x 0 to 6, y 0 to 2
    RectTransform* label = RectTransform::Create("label", &go->transform());
    label->SetAnchors({0, 0}, {1, 1});
    label->SetSizeDelta({0, 0});
    auto* text = label->gameObject().AddComponent<Text>();
    text->SetFontSize(20);
    text->SetText("HH");
    text->SetAlignment(TextAnchor::MiddleCenter);
    // The preferred width is in canvas units and leaves out the Transform's scale, so the 0.1 is
    // applied by hand. Below 6 the text fits the canvas.
    const float width = text->preferredWidth() * 0.1f;
    EXPECT_GT(width, 2);
    EXPECT_LT(width, 6);
    frame = Frame();
    int white = 0;
    // The loops cover just the canvas's pixels. The red fill and the blue scene have no green in
    // them, so a high green value can come only from the text.
    for (int y = 50; y < 70; ++y)
        for (int x = 100; x < 160; ++x) white += frame->GetPixel32(x, y).g > 200; // filtered: nearly white
    EXPECT_GT(white, 20);
}

} // namespace
} // namespace kvx

// The play screen's touch buttons drive the hero through the hub, with the mouse as
// finger 0 and together with held keys; while no play runs the hub's poller drives the
// number pad and the editor's arrows instead.
#include <cmath>
#include <gtest/gtest.h>

#include <filesystem>

#include "_Scripts/play/ButtonFunction.h"
#include "_Scripts/play/INumberListener.h"
#include "_Scripts/play/TouchButton.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/_Scripts/play/PlayTestSupport.h"

namespace {

using namespace kvx;
using playtest::PlayTest;

// The '@' has four open cells to its left, five to its right and two rows above, over an unbroken
// floor, so short walks and jumps meet no wall.
constexpr const char* kOpenField =
    "map 0 0\n"
    "..........\n"
    "..........\n"
    "....@.....\n"
    "..........\n"
    "##########\n"
    "end\n";

// The middle of the button's world rect, passed on unchanged as the pointer position.
Vector2 Centre(const Handle<TouchButton>& b) { return b->gameObject().GetComponent<RectTransform>()->worldRect().center(); }

class TouchControlsTest : public PlayTest {
protected:
    // The script entry for the frame about to run. Fetch it again after every RunFrames; its calls
    // can be chained to put several events into one frame.
    ScriptedInput& Now() { return play->script().At(play->script().frame()); }
    Vector3 HeroAt() { return pm().player->transform().position(); }
};

TEST_F(TouchControlsTest, TheMouseOnATouchButtonMovesTheHeroTogetherWithHeldKeys) {
    ASSERT_TRUE(Open(kOpenField));
    play->RunSeconds(0.5f);
    ASSERT_TRUE(game().playing);
    PlayHero& hero = *pm().player;

    const Vector3 start = HeroAt();
    Now().MouseDown(0, Centre(pm().leftTouch));
    play->RunFrames(20);
    EXPECT_TRUE(hero.moveLeft);
    EXPECT_FALSE(hero.moveRight || hero.jumpButton);
    EXPECT_LT(HeroAt().x, start.x - 0.5f) << "walks left on the touch button alone";
    Now().MouseUp(0, Centre(pm().leftTouch));
    play->RunFrames(2);
    EXPECT_FALSE(hero.moveLeft);

    // Right key held while the mouse holds jump: both count.
    const Vector3 before = HeroAt();
    // Key and mouse go into the same frame, so neither source gets a head start over the other.
    Now().Press(KeyCode::D).MouseDown(0, Centre(pm().jumpTouch));
    play->RunFrames(20);
    EXPECT_TRUE(hero.jumpButton);
    EXPECT_GT(HeroAt().x, before.x + 0.5f);
    EXPECT_GT(HeroAt().y, before.y + 0.5f);
    Now().Release(KeyCode::D).MouseUp(0, Centre(pm().jumpTouch));

    // A finger on right and another on jump at once.
    play->RunFrames(2);
    // Separate finger ids keep the two contacts apart, and each must later be lifted under its own
    // id.
    Now().TouchDown(1, Centre(pm().rightTouch)).TouchDown(2, Centre(pm().jumpTouch));
    play->RunFrames(3);
    EXPECT_TRUE(hero.moveRight && hero.jumpButton);
    Now().TouchUp(1, Centre(pm().rightTouch)).TouchUp(2, Centre(pm().jumpTouch));
    play->RunFrames(2);
    EXPECT_FALSE(hero.moveRight || hero.jumpButton);
}

TEST_F(TouchControlsTest, TheEndOfATestPlayReleasesEveryTouchButton) {
    ASSERT_TRUE(Open(kOpenField));
    play->RunSeconds(0.5f);
    Now().TouchDown(1, Centre(pm().rightTouch));
    play->RunFrames(2);
    // Makes sure there is a hold to release; otherwise the loop below would pass without proving
    // anything.
    ASSERT_TRUE(pm().rightTouch->held);
    GameVar::onlyPlay = false;  // as a test play
    // The finger is still down and no frame follows, so the release has to come from this call
    // itself and not from the touch ending.
    pm().SwitchToEditor();
    for (const auto& b : pm().touchButtons) EXPECT_FALSE(b->held) << b->name();
    GameVar::onlyPlay = true;
}

// An editor that says it is in its main view and writes down each scroll without moving anything,
// so a test can count the calls and see their direction.
class RecordingEditor final : public Component, public ILevelEditor {
    KVX_COMPONENT(RecordingEditor)
public:
    std::vector<Vector2> scrolls;
    bool EditingMain() const override { return true; }
    void ContinueEditor() override {}
    GameObject* EditorObject() override { return &gameObject(); }
    // Rounds down, also below zero: (2.7, -0.5) gives (2, -1), not (2, 0).
    Vector2 GetGridedPos(Vector3 w) const override { return {std::floor(w.x), std::floor(w.y)}; }
    void Scroll(Vector2 amount) override { scrolls.push_back(amount); }
};

// Appends each key it is given, so a repeated press shows up as "44" and is not lost.
class NumberField final : public Component, public INumberListener {
    KVX_COMPONENT(NumberField)
public:
    std::string typed;
    void EnterNumber(std::string_view key) override { typed += key; }
};

TEST_F(TouchControlsTest, WithoutPlayTheHubPollsTheOnScreenButtons) {
    ASSERT_TRUE(Open(kOpenField));
    play->RunSeconds(0.5f);
    // Stops the play without leaving the scene, which hands the on-screen buttons to the hub's
    // poller.
    game().playing = false;
    auto* editor = GameObject::Create("Editor")->AddComponent<RecordingEditor>();
    // The hub keeps the editor in two members, and both must name the same component.
    game().editor = editor;
    game().editorComponent = editor;
    auto* field = GameObject::Create("Search")->AddComponent<NumberField>();

    GameObject* canvasObject = GameObject::Create("Menu");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    game().mRaycaster = canvasObject->AddComponent<GraphicRaycaster>();
    // Anchors and pivot at zero on a constant pixel canvas make the position the lower left corner
    // in pixels. A button at x = 300 covers 300 to 400 both ways, so its returned centre is (350,
    // 350).
    auto button = [&](const char* type, float x) {
        RectTransform* rt = RectTransform::Create(type, &canvasObject->transform());
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({100, 100});
        rt->SetAnchoredPosition({x, 300});
        rt->gameObject().AddComponent<Image>();
        auto* b = rt->gameObject().AddComponent<ButtonFunction>();
        b->type = type;
        b->key = "4";
        b->numListener = field;
        return Vector2(x + 50, 350);
    };
    const Vector2 num = button("Num", 300), left = button("Left", 500), moveLeft = button("Move Left", 700);
    play->RunFrames(1);
    // Empties the sound record, so the next reading holds only what the number key causes.
    play->TakeSounds();

    Now().MouseDown(0, num);
    play->RunFrames(15);
    Now().MouseUp(0, num);
    play->RunFrames(3);
    EXPECT_EQ(field->typed, "4") << "a held number key types once";
    EXPECT_EQ(play->TakeSounds(), std::vector<int>{6});

    Now().TouchDown(1, left);
    play->RunFrames(3);
    Now().TouchUp(1, left);
    play->RunFrames(2);
    // Three frames held give three scrolls of (1, 0); the two frames after the finger lifts add
    // none.
    EXPECT_EQ(editor->scrolls, std::vector<Vector2>(3, Vector2(1, 0))) << "the arrows scroll every held frame";

    // With play stopped the hero has left the scene: the move buttons find no one.
    EXPECT_EQ(pm().player.get(), nullptr);
    // No check follows: the presses only have to pass without a hero to move.
    Now().TouchDown(1, moveLeft);
    play->RunFrames(2);
    Now().TouchUp(1, moveLeft);
    play->RunFrames(2);
}

// The touch buttons on the 1600-wide canvas, kept under the build folder to look at.
TEST_F(TouchControlsTest, TheTouchButtonsAreDrawn) {
    Session(1280, 720, true);
    ASSERT_TRUE(Open(kOpenField));
    play->RunSeconds(1.0f);
    // Without a render target the whole test is skipped, the size checks below included.
    if (!play->render()) GTEST_SKIP() << "no offscreen target";
    std::filesystem::create_directories("artefacts");
    ASSERT_TRUE(play->Screenshot("artefacts/touch_controls.png", true));
    for (const auto& b : pm().touchButtons) {
        const Rect r = b->gameObject().GetComponent<RectTransform>()->worldRect();
        EXPECT_GE(r.xMin(), 0);
        EXPECT_LE(r.xMax(), 1280);
        // The canvas is scaled by 1280 / 1600 = 0.8, which makes 190 units 152 pixels, give or
        // take one.
        EXPECT_NEAR(r.width, 190 * 0.8f, 1) << "190 of 1600 units on a 1280-pixel screen";
    }
}

TEST_F(TouchControlsTest, TheButtonSizeSettingScalesTheButtonsFromTheirCornersAndTheOpacityFadesThem) {
    struct Case {
        float scale, opacity;
        float factor;  // the size the buttons take
    };
    // Zero means not measured yet. The first case, at scale 1, fills it in and the others are
    // compared with it, so that case must stay first.
    float baseWidth = 0;
    for (const Case c : {Case{1, 0.75f, 1}, Case{1.5f, 0.4f, 1.5f}, Case{0.3f, 1, 1}}) {
        Session();
        // Both settings are in place before the level opens and come after Session, which begins
        // each case anew.
        GameVar::buttonScale = c.scale;
        GameVar::buttonOp = c.opacity;
        ASSERT_TRUE(Open(kOpenField));
        play->RunSeconds(0.3f);
        const Rect jump = pm().jumpTouch->gameObject().GetComponent<RectTransform>()->worldRect();
        const Rect left = pm().leftTouch->gameObject().GetComponent<RectTransform>()->worldRect();
        if (baseWidth == 0) baseWidth = jump.width;
        EXPECT_NEAR(jump.width, baseWidth * c.factor, 0.5f) << c.scale;
        EXPECT_NEAR(jump.height, jump.width, 0.5f) << "buttons keep their shape";
        EXPECT_NEAR(left.width, jump.width, 0.5f);
        const Camera& cam = *pm().mCamera;
        // Growth must go inwards from the corners: at 1.5 the jump button may not pass the right
        // edge, nor the left button the left one.
        EXPECT_LE(jump.xMax(), static_cast<float>(cam.pixelWidth()) + 0.5f) << "the right corner's buttons stay on screen";
        EXPECT_GE(left.xMin(), -0.5f);
        for (const auto& image : pm().fadeImages) EXPECT_FLOAT_EQ(image->color().a, c.opacity);
    }
    // The last case asked for 0.3, so reading 1 here shows that the setting itself was replaced
    // and not only the drawn size.
    EXPECT_EQ(GameVar::buttonScale, 1) << "a size below 0.5 is taken as 1";
}

} // namespace

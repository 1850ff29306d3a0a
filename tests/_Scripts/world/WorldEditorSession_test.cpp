// The editing session: calibration to the screen and resizing, strokes with their grab
// timing, dropping carried objects, map switching, key bindings and the test-play hand-over.
#include "tests/_Scripts/world/WorldTestSupport.h"

#include <algorithm>
#include <vector>

#include "_Scripts/_World/IWorldPlay.h"
#include "_Scripts/_World/WorldPlay.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/core/GameObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "scenes/WorldTour.h"

using namespace worldtest;
using kvx::Vector2Int;
using kvx::Vector3;

namespace {

// World play as the editor sees it: records the hand-over and hands back on request.
class FakeWorldPlay final : public kvx::Component, public IWorldPlay {
    KVX_COMPONENT(FakeWorldPlay)
public:
    int editPlays = 0;
    void StartEditPlay() override { ++editPlays; }
    void StartOnlyPlay() override {}
    void RestoreState() override {}
    void ContinueFromLevel() override {}
    const WorldMaps* WorldDatas() const override { return nullptr; }
    WorldData* CurrentData() override { return nullptr; }
    const kvx::GameObject* SmokeTemplate() const override { return nullptr; }
    void ScreenShake(float) override {}
    void SetBlackLevel(float) override {}
    float FadeAlpha() const override { return 0; }
    void SetFadeColor(kvx::Color) override {}
    void ShowPlayer(bool) override {}
    void MoveToWorld(int) override {}
    void NoLike() override {}
};

// World play holding maps of its own, for the rockets' check of their target map.
class RocketPlay final : public kvx::Component, public IWorldPlay {
    KVX_COMPONENT(RocketPlay)
public:
    WorldMaps maps;
    RocketPlay() = default;
    RocketPlay(const RocketPlay& other) : Component(other) {}
    void StartEditPlay() override {}
    void StartOnlyPlay() override {}
    void RestoreState() override {}
    void ContinueFromLevel() override {}
    const WorldMaps* WorldDatas() const override { return &maps; }
    WorldData* CurrentData() override { return maps[0].get(); }
    const kvx::GameObject* SmokeTemplate() const override { return nullptr; }
    void ScreenShake(float) override {}
    void SetBlackLevel(float) override {}
    float FadeAlpha() const override { return 0; }
    void SetFadeColor(kvx::Color) override {}
    void ShowPlayer(bool) override {}
    void MoveToWorld(int) override {}
    void NoLike() override {}
};

Vector3 Viewport(const kvx::Camera& c, Vector3 world) { return c.WorldToViewportPoint(world); }

} // namespace

TEST_F(WorldTest, CalibrationFitsTheMapBesideTheToolBar) {
    struct Screen {
        int w, h;
    };
    for (const Screen s : {Screen{1280, 720}, Screen{1024, 768}}) {
        WorldEditor& e = Open(-1, false, s.w, s.h);
        kvx::Camera& c = *e.cam;
        const float a = 340.0f / (static_cast<float>(s.w) / static_cast<float>(s.h) * 1200.0f);
        EXPECT_NEAR(e.toolBarX, a * static_cast<float>(s.w), 0.01f);
        c.transform().SetPosition(e.cameraMin);
        EXPECT_NEAR(Viewport(c, {0, 0.5f, 0}).x, a, 0.001f) << s.w;
        EXPECT_NEAR(Viewport(c, {0, 0.5f, 0}).y, 0, 0.001f);
        // The top limit: the map's top-right corner at the screen's corner, raised by three
        // thirty-seconds of the scroll range.
        const float range = (e.cameraMax.y - e.cameraMin.y) / (1 + 0.09375f);
        c.transform().SetPosition({e.cameraMax.x, e.cameraMax.y - range * 0.09375f, e.cameraMax.z});
        EXPECT_NEAR(Viewport(c, {64, 64.5f, 0}).x, 1, 0.001f);
        EXPECT_NEAR(Viewport(c, {64, 64.5f, 0}).y, 1, 0.001f);
        session.reset();
    }
}

TEST_F(WorldTest, ResizeRecalibratesAndKeepsTheCameraInside) {
    WorldEditor& e = Open();
    e.SetCameraPosition({1000, 1000, e.cam->transform().position().z});
    EXPECT_NEAR(e.cam->transform().position().x, e.cameraMax.x, 1e-4f);
    e.cam->SetTargetSize(1024, 768);
    session->RunFrames(65);  // checked every half second after the first second
    EXPECT_EQ(e.lastScreenW, 1024);
    EXPECT_NEAR(GameVar::aspectRatio, 1024.0f / 768.0f, 1e-4f);
    const Vector3 p = e.cam->transform().position();
    EXPECT_LE(p.x, e.cameraMax.x + 1e-4f);
    EXPECT_LE(p.y, e.cameraMax.y + 1e-4f);
    EXPECT_NEAR(e.toolBarX, 340.0f / (1024.0f / 768.0f * 1200.0f) * 1024.0f, 0.01f);
}

// A narrower window keeps the map point at the view's lower left corner beside the tool
// bar: the first view still shows the start marker clear of the bar, and a scrolled view
// keeps its corner.
TEST_F(WorldTest, ResizeKeepsTheViewsCornerBesideTheToolBar) {
    WorldEditor& e = Open();
    kvx::Camera& c = *e.cam;
    ASSERT_NE(e.startPoint.get(), nullptr);
    c.SetTargetSize(960, 720);
    session->RunFrames(65);
    ASSERT_EQ(e.lastScreenW, 960);
    EXPECT_NEAR(c.transform().position().x, e.cameraMin.x, 1e-3f);
    EXPECT_NEAR(c.transform().position().y, e.cameraMin.y, 1e-3f);
    const Vector3 flag = e.startPoint->transform().position();
    EXPECT_GT(c.WorldToScreenPoint({flag.x - 1, flag.y, 0}).x, e.toolBarX) << "the start's cell lies right of the bar";

    const Vector3 corner{10, 8, 0};  // from the lower limit, on the map
    e.SetCameraPosition(e.cameraMin + corner);
    c.SetTargetSize(1280, 720);
    session->RunFrames(65);
    ASSERT_EQ(e.lastScreenW, 1280);
    EXPECT_NEAR(c.transform().position().x - e.cameraMin.x, corner.x, 1e-3f);
    EXPECT_NEAR(c.transform().position().y - e.cameraMin.y, corner.y, 1e-3f);
}

TEST_F(WorldTest, HoldingOrQuickDraggingGrabsATapOpens) {
    WorldEditor& e = Open();
    Fill(2, 2, 10, 8, 0);
    for (int x = 3; x <= 8; ++x) G(x, 4, 1) = kDirtPath;
    map().placements[4][4] = std::make_unique<WorldPlacement>(kLevelDot, 1);
    Redraw();
    int requests = 0;
    e.levelRequester = [&](WLevelDot&) { ++requests; };

    // A quick tap asks for a level.
    session->Tap({4, 4});
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(e.grabbing);

    // Holding still past 0.2 s picks the dot up at 1.5 times its size.
    const kvx::Vector2 from = session->CellTop({4, 4}), to = session->CellTop({7, 4});
    auto& s = session->script();
    int f = s.frame();
    s.At(f).MouseMove(from).MouseDown(0, from);
    session->RunFrames(10);
    EXPECT_FALSE(e.grabbing);
    session->RunFrames(8);
    ASSERT_TRUE(e.grabbing);
    EXPECT_FLOAT_EQ(e.grabObject->transform().localScale().x, 1.5f);
    EXPECT_EQ(map().Placement(4, 4), nullptr);
    f = s.frame();
    s.At(f).MouseMove(to).At(f + 1).MouseUp(0, to);
    session->RunFrames(4);
    EXPECT_FALSE(e.grabbing);
    ASSERT_NE(map().Placement(7, 4), nullptr);
    EXPECT_EQ(map().Placement(7, 4)->type, kLevelDot);
    EXPECT_EQ(requests, 1);

    // Dragging off the cell within 0.2 s grabs it too.
    session->Drag({{7, 4}, {6, 4}, {5, 4}});
    EXPECT_EQ(map().Placement(7, 4), nullptr);
    EXPECT_NE(map().Placement(5, 4), nullptr);
}

TEST_F(WorldTest, DropsTheRulesRefuseReturnTheObject) {
    WorldEditor& e = Open();
    Fill(2, 2, 10, 8, 0);
    for (int x = 3; x <= 8; ++x) G(x, 4, 1) = kDirtPath;
    map().placements[4][4] = std::make_unique<WorldPlacement>(kLevelDot, 1);
    map().placements[6][4] = std::make_unique<WorldPlacement>(kCastle, 1);
    map().placements[6][6] = std::make_unique<WorldPlacement>(kEnemy, 1);
    Redraw();
    // A level dot stands only on a path: dropped on grass it goes back where it was.
    session->Drag({{4, 4}, {4, 5}, {4, 6}});
    ASSERT_NE(map().Placement(4, 4), nullptr);
    EXPECT_EQ(map().Placement(4, 4)->type, kLevelDot);
    EXPECT_EQ(map().Placement(4, 6), nullptr);
    session->RunFrames(2);
    EXPECT_NE(session->hub()->GetWorldObject(4, 4), nullptr);
    // Onto the castle's path cell the rules allow: the castle makes way.
    session->Drag({{4, 4}, {5, 4}, {6, 4}});
    EXPECT_EQ(map().Placement(4, 4), nullptr);
    ASSERT_NE(map().Placement(6, 4), nullptr);
    EXPECT_EQ(map().Placement(6, 4)->type, kLevelDot);
    session->RunFrames(2);
    EXPECT_EQ(session->hub()->GetWorldObject(6, 4)->itemNumber, kLevelDot);
    EXPECT_EQ(session->hub()->worldObjects.size(), 2u);

    // The start marker dropped on an object: the object goes, the start moves there.
    map().startX = 8;
    map().startY = 7;
    Redraw();
    session->Drag({{8, 7}, {7, 7}, {6, 6}});
    EXPECT_EQ(map().startX, 6);
    EXPECT_EQ(map().startY, 6);
    EXPECT_EQ(map().Placement(6, 6), nullptr);
    (void)e;
}

TEST_F(WorldTest, RightButtonErasesForOneStroke) {
    WorldEditor& e = Open();
    Fill(2, 2, 10, 8, 0);
    Redraw();
    e.touchControls = false;
    e.SetItem(kStone);
    WorldTool* ground = e.currentTool.get();
    const kvx::Vector2 p = session->CellTop({5, 5});
    auto& s = session->script();
    const int f = s.frame();
    s.At(f).MouseMove(p).MouseDown(1, p).At(f + 1).MouseUp(1, p);
    session->RunFrames(3);
    EXPECT_EQ(G(5, 5, 0), -1);
    EXPECT_EQ(e.currentTool.get(), ground);
}

TEST_F(WorldTest, EmptyMapsAreDroppedButNeverTheFirst) {
    WorldEditor& e = Open();
    e.SetWorld(3);
    ASSERT_NE(e.worldDatas[3], nullptr);
    e.SetWorld(5);
    EXPECT_EQ(e.worldDatas[3], nullptr);
    Fill(4, 4, 4, 4, 0);
    e.SetWorld(0);
    EXPECT_NE(e.worldDatas[5], nullptr);  // not empty
    e.SetWorld(2);
    EXPECT_NE(e.worldDatas[0], nullptr);  // map 0 stays even when empty
    EXPECT_EQ(e.worldDataIndex, 2);
}

TEST_F(WorldTest, KeysScrollAndStartTestPlay) {
    // A profile whose first table lacks the scroll keys: they take the defaults.
    session = std::make_unique<scenes::WorldEditScenario>(scenes::WorldEditOptions{}, folder);
    PlayerProfile profile = SaveLoad::LoadProfile();
    GameVar::KeyTable keys;
    keys.Set(Keybind::EditStart, static_cast<int>(kvx::KeyCode::F));
    profile.SetKeybind1(keys);
    ASSERT_TRUE(SaveLoad::SaveProfile(profile));
    ASSERT_TRUE(session->Open());
    WorldEditor& e = ed();
    EXPECT_EQ(WorldEditor::C_Up_1, static_cast<int>(kvx::KeyCode::W));
    EXPECT_EQ(WorldEditor::C_Start_1, static_cast<int>(kvx::KeyCode::F));

    auto* play = kvx::GameObject::Create("World Play")->AddComponent<FakeWorldPlay>();
    e.worldPlay = play;
    const Vector3 start = e.cam->transform().position();
    session->Key(kvx::KeyCode::Up, 20);  // the second table scrolls
    const Vector3 moved = e.cam->transform().position();
    EXPECT_GT(moved.y, start.y + 1);
    session->Key(kvx::KeyCode::Return);  // the second table has no start key
    EXPECT_EQ(play->editPlays, 0);
    session->Key(kvx::KeyCode::F);
    EXPECT_EQ(play->editPlays, 1);
    EXPECT_NEAR(e.lastCameraPos.y, moved.y, 1e-3f);

    // World play hands back: the map is redrawn and the camera returns.
    Fill(4, 4, 4, 4, 0);
    e.cam->transform().SetPosition(start);
    e.ContinueEditor();
    EXPECT_NEAR(e.cam->transform().position().y, moved.y, 1e-3f);
    EXPECT_NE(TileAt(e.groundMaps[0], 4, 4), nullptr);
    EXPECT_EQ(e.startTime, 10);
}

TEST_F(WorldTest, HeldArrowScrollsAndThePauseMenuLeaves) {
    WorldEditor& e = Open();
    const Vector3 start = e.cam->transform().position();
    // The up arrow: anchored 160 units left of the right edge and 270 up, on a canvas of
    // 1200 units over 720 pixels.
    session->TouchAt({1280 - 160 * 0.6f, 270 * 0.6f}, 20);
    EXPECT_GT(e.cam->transform().position().y, start.y + 1);
    EXPECT_EQ(G(0, 0, 0), -1);  // the press on the arrow drew nothing

    e.PauseButton();
    EXPECT_TRUE(e.pauseMenu->activeSelf());
    EXPECT_FALSE(e.toolCanvas->activeSelf());
    e.OpenExitMenu();
    EXPECT_TRUE(e.exitMenu->activeSelf());
    e.ExitEditor();
    session->RunFrames(2);
    EXPECT_TRUE(session->titleReached());
}

// The pause menu closes up over a hidden rename (a world without a file) and keeps a foot
// as deep as its head, whether the rename shows or not.
TEST_F(WorldTest, ThePauseMenuFitsItsShownControls) {
    WorldEditor& e = Open();
    for (const bool withFile : {false, true}) {
        SCOPED_TRACE(withFile);
        GameVar::worldNumber = withFile ? 3 : -1;
        e.PauseButton();
        session->RunFrames(1);
        ASSERT_TRUE(e.pauseMenu->activeSelf());
        EXPECT_EQ(e.renameButton->activeSelf(), withFile);
        const kvx::Rect panel = e.pauseMenu->GetComponent<kvx::RectTransform>()->worldRect();
        std::vector<kvx::Rect> shown;
        for (kvx::Transform* t : e.pauseMenu->transform().children())
            if (t->gameObject().activeSelf()) shown.push_back(t->gameObject().GetComponent<kvx::RectTransform>()->worldRect());
        ASSERT_EQ(shown.size(), withFile ? 6u : 5u) << "heading, save, [rename,] exit, back, save status";
        const float head = panel.yMax() - shown.front().yMax(), foot = shown.back().yMin() - panel.yMin();
        EXPECT_NEAR(foot, head, 0.5f);
        for (std::size_t i = 2; i < shown.size(); ++i)
            EXPECT_NEAR(shown[i - 1].yMax() - shown[i].yMax(), shown[1].yMax() - shown[2].yMax(), 0.5f) << i;
        e.PauseButton();
    }
    GameVar::worldNumber = -1;
}

// The pause menus over the map, and the leave question over the editor's menu, hide what
// lies under them: on screen each panel is one colour wherever its own shown texts and
// buttons are not.
TEST_F(WorldTest, PauseMenusAndTheLeaveQuestionHideWhatIsUnder) {
    const auto rectOf = [](const kvx::GameObject& o) { return o.GetComponent<kvx::RectTransform>()->worldRect(); };
    const auto seeThrough = [&](const kvx::GameObject& panel) {
        session->RunFrames(2);
        const std::shared_ptr<kvx::Texture> frame = session->engine().GetSystem<kvx::RenderSystem>()->CaptureFrame();
        const kvx::Rect box = rectOf(panel);
        std::vector<kvx::Rect> own;
        for (kvx::Transform* t : panel.transform().children())
            if (t->gameObject().activeSelf()) own.push_back(rectOf(t->gameObject()));
        constexpr int kCorner = 12;  // the rounded corners show what is under them
        const int x0 = static_cast<int>(box.xMin()) + kCorner, x1 = static_cast<int>(box.xMax()) - kCorner;
        const int y0 = static_cast<int>(box.yMin()) + kCorner, y1 = static_cast<int>(box.yMax()) - kCorner;
        const kvx::Color32 face = frame->GetPixel32(x0, static_cast<int>(box.center().y));
        int differing = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const kvx::Vector2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                if (std::any_of(own.begin(), own.end(), [&](const kvx::Rect& r) { return r.Contains(p); })) continue;
                const kvx::Color32 c = frame->GetPixel32(x, y);
                differing += c.r != face.r || c.g != face.g || c.b != face.b;
            }
        return differing;
    };
    // The tour's first map, paths and objects under the menus' places.
    const auto start = [&] {
        session = std::make_unique<scenes::WorldEditScenario>(scenes::WorldEditOptions{1280, 720, true}, folder);
        return scenes::SaveWorldTour(0);
    };
    ASSERT_TRUE(start());
    ASSERT_TRUE(session->Open(0));
    WorldEditor& e = ed();
    e.PauseButton();
    EXPECT_EQ(seeThrough(*e.pauseMenu), 0) << "the editor's pause menu";
    e.OpenExitMenu();
    EXPECT_EQ(seeThrough(*e.exitMenu), 0) << "the leave question";

    ASSERT_TRUE(start());
    ASSERT_TRUE(session->OpenForPlay(0));
    auto& play = *dynamic_cast<WorldPlay*>(session->hub()->worldPlay.get());
    for (int i = 0; i < 60 && play.IntroShowing(); ++i) session->RunFrames(10);
    play.PauseButton();
    ASSERT_TRUE(play.PauseOpen());
    EXPECT_EQ(seeThrough(*play.pauseMenu), 0) << "world play's pause menu";
}

TEST_F(WorldTest, RocketsToMissingMapsLeaveOnlyInPlay) {
    Open();
    WorldGame& hub = *session->hub();
    // Rockets to maps 2 (used, with ground), 3 (only a start), 4 (not in use) and 5 (none).
    for (int x = 2; x <= 5; ++x) map().placements[x][3] = std::make_unique<WorldPlacement>(kRocket1 + x - 1, 1);
    Fill(2, 3, 5, 3, 0);
    Redraw();
    session->RunFrames(2);
    EXPECT_EQ(hub.worldObjects.size(), 4u);  // the editor shows them all

    auto* play = kvx::GameObject::Create("World Play")->AddComponent<RocketPlay>();
    play->maps.push_back(std::make_unique<WorldData>(map()));
    play->maps.push_back(std::make_unique<WorldData>());
    play->maps[1]->ground[0][0][0] = kGrass;
    play->maps.push_back(std::make_unique<WorldData>());
    play->maps.push_back(std::make_unique<WorldData>());
    play->maps[3]->ground[0][0][0] = kGrass;
    play->maps[3]->isUsed = false;
    hub.worldPlay = play;
    hub.playing = true;
    hub.ClearWorldObjects();
    for (int x = 2; x <= 5; ++x)
        hub.SpawnWorldObject(*session->hub()->editor->worldObjectTemplate(kRocket1 + x - 1), {x, 3, 1}, kRocket1 + x - 1);
    session->RunFrames(2);
    EXPECT_NE(hub.GetWorldObject(2, 3), nullptr);
    EXPECT_EQ(hub.GetWorldObject(3, 3), nullptr);
    EXPECT_EQ(hub.GetWorldObject(4, 3), nullptr);
    EXPECT_EQ(hub.GetWorldObject(5, 3), nullptr);
    hub.playing = false;
}

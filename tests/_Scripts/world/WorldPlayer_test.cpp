// The walking figure and the play screen around it, driven by scripted keys from the
// editor's play button: corridors walked on by themselves, stops at crossings, objects and
// closed cells, the level panel, the return to the editor, and a level entered and come
// back from with its clear applied.
#include "tests/_Scripts/world/WorldTestSupport.h"

#include "_Scripts/_World/WorldPlay.h"
#include "_Scripts/_World/WorldPlayer.h"
#include "_Scripts/data/Keybind.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/play/ButtonFunction.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/LevelFixture.h"

using namespace worldtest;
using kvx::KeyCode;
using kvx::Vector2Int;

namespace {

constexpr int kSecretPath = 18;
constexpr int kFramesPerCell = 20;  // two units at eight a second is 15 frames

class WorldPlayerTest : public WorldTest {
protected:
    // start (1, 2) - (2, 2) - (3, 2), up (3, 3) to the crossing (3, 4): left (2, 4), a
    // secret branch up (3, 5), right (4, 4) to the level dot (5, 4) and a cell beyond it
    // (6, 4) that the dot keeps closed.
    WorldPlay& Build(bool render = false) {
        WorldEditor& e = Open(-1, render);
        Fill(0, 0, 9, 7, 0);
        auto path = [&](int x, int y, int links, int item = kDirtPath) {
            G(x, y, 1) = item;
            map().connections[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = links;
        };
        path(1, 2, 1);
        path(2, 2, 1);
        path(3, 2, 8);
        path(3, 3, 8);
        path(3, 4, 2 | 1 | 8);
        path(2, 4, 0);
        path(3, 5, 0, kSecretPath);
        path(4, 4, 1);
        path(5, 4, 1);
        path(6, 4, 0);
        auto dot = std::make_unique<WorldPlacement>(kLevelDot, 1);
        dot->levelNumber = 3;
        dot->texts = std::vector<std::optional<std::string>>{"Cave", "Mia"};
        map().placements[5][4] = std::move(dot);
        map().startX = 1;
        map().startY = 2;
        Redraw();
        session->RunFrames(1);
        WorldPlay* p = dynamic_cast<WorldPlay*>(e.worldPlay.get());
        EXPECT_NE(p, nullptr);
        return *p;
    }
    WorldPlayer& figure(WorldPlay& p) { return *p.player.get(); }
    // Holds keys together for some frames, then lets them go and lets the walk end.
    void HoldKeys(std::initializer_list<int> codes, int frames = 2, int after = 8 * kFramesPerCell) {
        auto& s = session->script();
        const int f = s.frame();
        for (int c : codes) s.At(f).Press(static_cast<KeyCode>(c)).At(f + frames).Release(static_cast<KeyCode>(c));
        session->RunFrames(frames + after);
    }
    static bool Shown(const kvx::Handle<kvx::GameObject>& o) { return o.get() && o->activeSelf(); }
};

} // namespace

TEST_F(WorldPlayerTest, TestPlayWalksCorridorsAndStopsWhereItShould) {
    WorldPlay& p = Build();
    ed().SwitchToPlayMode();
    session->RunFrames(2);
    ASSERT_NE(p.player.get(), nullptr);
    EXPECT_FALSE(ed().gameObject().activeSelf());
    EXPECT_EQ(p.progress.worldKeys, 99);
    EXPECT_EQ(figure(p).gridPos, (Vector2Int{1, 2}));
    session->TakeSounds();

    // One tap of right: the figure walks the bend by itself and stops at the crossing,
    // with the arrival sound at every cell.
    HoldKeys({WorldPlay::C_Right_1});
    EXPECT_EQ(figure(p).gridPos, (Vector2Int{3, 4}));
    EXPECT_TRUE(figure(p).Standing());
    EXPECT_EQ(p.progress.playerPosX, 3);
    EXPECT_EQ(p.progress.playerPosY, 4);
    const std::vector<int> sounds = session->TakeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 28), 4);

    // Up is tried first and the secret cell is closed: right held with it moves nowhere.
    HoldKeys({WorldPlay::C_Up_1, WorldPlay::C_Right_1}, 3, 2 * kFramesPerCell);
    EXPECT_EQ(figure(p).gridPos, (Vector2Int{3, 4}));

    // Right alone walks on to the dot, which stops the figure and opens its panel.
    auto* dot = session->hub()->GetWorldObject(5, 4);
    ASSERT_NE(dot, nullptr);
    const int dotLayer = dot->GetLayer();
    HoldKeys({WorldPlay::C_Right_1}, 2);
    EXPECT_EQ(figure(p).gridPos, (Vector2Int{5, 4}));
    EXPECT_TRUE(Shown(p.levelInfo));
    EXPECT_TRUE(Shown(p.editorLevelButtons));
    EXPECT_FALSE(Shown(p.playLevelButtons));
    // The dot is drawn under the figure while it stands there, and gets its order back after.
    EXPECT_LT(dot->GetLayer(), figure(p).sr->sortingOrder() - 1);
    EXPECT_NE(dot->GetLayer(), dotLayer);

    // The cell past the dot is still closed; going back hides the panel.
    HoldKeys({WorldPlay::C_Right_1}, 2, kFramesPerCell);
    EXPECT_EQ(figure(p).gridPos, (Vector2Int{5, 4}));
    HoldKeys({WorldPlay::C_Left_1}, 2);
    EXPECT_EQ(figure(p).gridPos, (Vector2Int{3, 4}));
    EXPECT_FALSE(Shown(p.levelInfo));
    EXPECT_EQ(dot->GetLayer(), dotLayer);

    // Escape in test play is the way back to the editor.
    session->Key(KeyCode::Escape);
    session->RunFrames(1);
    EXPECT_TRUE(ed().gameObject().activeSelf());
    EXPECT_FALSE(session->hub()->playing);
    EXPECT_EQ(p.player.get(), nullptr);
}

TEST_F(WorldPlayerTest, HeldArrowWalksAndTheCameraStaysInTheEditorsBounds) {
    WorldPlay& p = Build();
    ed().SwitchToPlayMode();
    session->RunFrames(2);
    // The on-screen arrow counts while it is held.
    p.rightArrow->heldFrames = 1;
    session->RunFrames(1);
    p.rightArrow->heldFrames = 0;
    session->RunFrames(8 * kFramesPerCell);
    EXPECT_EQ(figure(p).gridPos, (Vector2Int{3, 4}));
    // The figure stands near the map's corner: the camera sits on the bound, not on it.
    const kvx::Vector3 c = p.cam->transform().position();
    EXPECT_FLOAT_EQ(c.x, std::max(ed().cameraMin.x, std::min(figure(p).transform().position().x, ed().cameraMax.x)));
    EXPECT_GE(c.y, ed().cameraMin.y);
}

TEST_F(WorldPlayerTest, ALevelEnteredAndWonIsClearedOnTheEnteredDot) {
    WorldPlay& p = Build();
    scenes::FixtureAreas areas{scenes::EmptyArea(true), scenes::EmptyArea(false)};
    ASSERT_TRUE(SaveLoad::SaveLevel(3, scenes::ToLevelFile(areas, "Cave"), true));
    ed().SwitchToPlayMode();
    session->RunFrames(2);
    HoldKeys({WorldPlay::C_Right_1});
    HoldKeys({WorldPlay::C_Right_1});
    ASSERT_EQ(figure(p).gridPos, (Vector2Int{5, 4}));
    p.PlayLevel();
    session->RunFrames(2);
    ASSERT_TRUE(session->levelReached());
    EXPECT_TRUE(GameVar::playFromWorld);
    EXPECT_EQ(GameVar::levelNumber, 3);
    ASSERT_TRUE(GameVar::worldProgress);
    EXPECT_EQ(GameVar::worldProgress->playerPosX, 5);

    // The level scene's win: a clear with the secret exit and a world key.
    GameVar::clearLevel = true;
    GameVar::clearSecret = true;
    GameVar::worldProgress->worldKeys += 1;
    ASSERT_TRUE(session->ReturnFromLevel());
    WorldPlay& back = *dynamic_cast<WorldPlay*>(ed().worldPlay.get());
    EXPECT_FALSE(GameVar::worldProgress);
    EXPECT_FALSE(GameVar::playFromWorld);
    EXPECT_FALSE(back.onlyPlay);
    EXPECT_EQ(back.progress.worldKeys, 100);
    ASSERT_NE(back.player.get(), nullptr);
    EXPECT_EQ(back.player->gridPos, (Vector2Int{5, 4}));
    EXPECT_FALSE(back.IsOpen(6, 4));
    // Half a second later the dot is cleared and its paths spread; spreading stops at open
    // cells, so the secret branch of the crossing behind stays closed.
    session->RunFrames(20);
    EXPECT_FALSE(back.IsOpen(6, 4));
    session->RunFrames(20);
    EXPECT_TRUE(back.IsOpen(6, 4));
    EXPECT_FALSE(back.IsOpen(3, 5));
    EXPECT_EQ(back.progress.ClearedSecret().size(), 1u);
    EXPECT_EQ(session->hub()->GetWorldObject(5, 4)->itemNumber, -1);
    // The editor got its own maps back and the dot still holds its level there.
    back.PauseButton();
    session->RunFrames(1);
    EXPECT_TRUE(ed().gameObject().activeSelf());
    EXPECT_EQ(ed().worldData->placements[5][4]->levelNumber, 3);
}

TEST_F(WorldPlayerTest, ScreenshotOfThePlayScreenOnALevelDot) {
    WorldPlay& p = Build(true);
    ed().SwitchToPlayMode();
    session->RunFrames(2);
    HoldKeys({WorldPlay::C_Right_1});
    HoldKeys({WorldPlay::C_Right_1});
    ASSERT_TRUE(Shown(p.levelInfo));
    EXPECT_TRUE(session->Screenshot("/tmp/world_play_dot.png"));
    // The dot cleared: the marker, the smoke on the newly opened cell, the clear banner.
    p.ClearLevel(false);
    session->RunFrames(6);
    EXPECT_TRUE(session->Screenshot("/tmp/world_play_clear.png"));
    // The banner of map 1, held in the middle.
    p.worldDatas[0]->worldName = "Forest";
    p.MoveToWorld(0);
    session->RunFrames(90);
    ASSERT_TRUE(p.IntroShowing());
    EXPECT_TRUE(session->Screenshot("/tmp/world_play_banner.png"));
}

TEST_F(WorldPlayerTest, KeysFromTheProfileAndDefaultsForMissingOnes) {
    Build();
    PlayerProfile profile = SaveLoad::LoadProfile();
    PlayerProfile::KeyTable table;
    table.Set(Keybind::PlayUp, static_cast<int>(KeyCode::W));
    profile.SetKeybind1(table);
    profile.SetKeybind2(PlayerProfile::KeyTable());
    ASSERT_TRUE(SaveLoad::SaveProfile(profile));
    WorldPlay::LoadKeys();
    EXPECT_EQ(WorldPlay::C_Up_1, static_cast<int>(KeyCode::W));
    struct Case {
        int code;
        Keybind bind;
        const GameVar::KeyTable& defaults;
    };
    const Case cases[] = {{WorldPlay::C_Left_1, Keybind::PlayLeft, GameVar::DefaultKey1()},
                          {WorldPlay::C_Action_1, Keybind::PlayAction, GameVar::DefaultKey1()},
                          {WorldPlay::C_Down_2, Keybind::PlayDown, GameVar::DefaultKey2()},
                          {WorldPlay::C_Jump_2, Keybind::PlayJump, GameVar::DefaultKey2()}};
    for (const Case& c : cases) {
        const int* d = c.defaults.Find(c.bind);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(c.code, *d) << static_cast<int>(c.bind);
    }
}

TEST_F(WorldPlayerTest, EachNewMapIsIntroducedByItsBanner) {
    WorldPlay& p = Build();
    ed().SetWorld(1);
    Fill(1, 1, 4, 4, 0);
    G(2, 2, 1) = kDirtPath;
    map().startX = 2;
    map().startY = 2;
    ed().SetWorld(0);
    ed().SwitchToPlayMode();
    session->RunFrames(2);
    // No banner at a test-play start.
    EXPECT_FALSE(p.IntroShowing());
    struct Case {
        const char* name;
        const char* title;
        const char* number;
    };
    for (const Case& c : {Case{"Forest", "\"Forest\"", "WORLD 2"}, Case{"", "WORLD 2", ""}}) {
        p.worldDatas[1]->worldName = c.name;
        p.MoveToWorld(1);
        session->RunFrames(1);
        EXPECT_TRUE(p.IntroShowing());
        EXPECT_FALSE(p.player->gameObject().activeSelf());
        EXPECT_EQ(p.worldTitleText->text(), c.title);
        EXPECT_EQ(p.worldNumberText->text(), c.number);
        // Keys do nothing while it shows: the hidden figure stays on the start cell.
        HoldKeys({WorldPlay::C_Right_1}, 3, 30);
        EXPECT_EQ(p.player->gridPos, (Vector2Int{2, 2}));
        // In about a second, 2.5 s held, and out again: the figure and the buttons come back.
        session->RunFrames(4 * 60);
        EXPECT_FALSE(p.IntroShowing()) << c.name;
        EXPECT_TRUE(p.player->gameObject().activeSelf());
        EXPECT_TRUE(Shown(p.moveButtons));
        p.MoveToWorld(0);
        session->RunFrames(5 * 60);
    }
}

TEST_F(WorldPlayerTest, TheLastCastleOrTheLastLevelClearsTheMap) {
    struct Case {
        const char* what;
        bool castle;      // a castle with a level at (2, 4) besides the plain dot at (5, 4)
        Vector2Int first;  // the dot cleared
        bool cleared;
    };
    const Case cases[] = {{"castle first", true, {2, 4}, true},
                          {"plain dot beside an open castle", true, {5, 4}, false},
                          {"last plain dot", false, {5, 4}, true}};
    for (const Case& c : cases) {
        session.reset();  // one engine at a time
        WorldPlay& p = Build();
        if (c.castle) {
            auto castle = std::make_unique<WorldPlacement>(kCastle, 1);
            castle->levelNumber = 4;
            castle->texts = std::vector<std::optional<std::string>>{"Keep", "Mia"};
            map().placements[2][4] = std::move(castle);
            Redraw();
            session->RunFrames(1);
        }
        ed().SwitchToPlayMode();
        session->RunFrames(2);
        p.progress.playerPosX = c.first.x;
        p.progress.playerPosY = c.first.y;
        session->TakeSounds();
        p.ClearLevel(false);
        session->RunFrames(1);
        EXPECT_EQ(p.IntroShowing(), c.cleared) << c.what;
        const std::vector<int> sounds = session->TakeSounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 51), c.cleared ? 1 : 0) << c.what;
        if (!c.cleared) continue;
        EXPECT_EQ(p.worldTitleText->text(), "WORLD 1 CLEAR!");
        // No later map: the end of a test-played world is the way back to the editor.
        session->RunFrames(5 * 60);
        EXPECT_TRUE(ed().gameObject().activeSelf()) << c.what;
    }
}

TEST_F(WorldPlayerTest, AClearedMapLeadsToTheNextMapInUse) {
    WorldPlay& p = Build();
    for (int m : {1, 2}) {
        ed().SetWorld(m);
        Fill(1, 1, 4, 4, 0);
        G(2, 2, 1) = kDirtPath;
        map().startX = 2;
        map().startY = 2;
    }
    ed().worldDatas[1]->isUsed = false;
    ed().SetWorld(0);
    ed().SwitchToPlayMode();
    session->RunFrames(2);
    EXPECT_EQ(p.NextWorld(), 2);
    p.progress.playerPosX = 5;
    p.progress.playerPosY = 4;
    p.ClearLevel(false);
    // Banner out, fade to black, then the move and the next map's own banner.
    session->RunFrames(5 * 60);
    EXPECT_EQ(p.worldDataIndex, 2);
    EXPECT_EQ(p.progress.currentWorld, 2);
    EXPECT_EQ(p.player->gridPos, (Vector2Int{2, 2}));
    EXPECT_EQ(p.worldNumberText->text(), "");
    EXPECT_EQ(p.worldTitleText->text(), "WORLD 3");
}

/*
 * Drives play sessions built from small text levels and checks how a level starts, restarts and
 * ends, how the camera follows the hero, and how gravity, music, weather and fluids react. Tests
 * open a level, advance a chosen number of frames or seconds, then read the result back through
 * pm(), game() and pr(). Settings and mode flags sit in GameVar's statics, so tests that run
 * several sessions call ResetPlayState before each new one and drop the old one with play.reset().
 * Two fakes record what play mode asks of the challenge screen and the level editor; they are
 * wired in by a scene hook, which has to be set before the scene loads.
 */
#include "_Scripts/play/PlayMode.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PlayTestSupport.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/editor/LevelEditor.h"
#include "_Scripts/objects/fluids/Water.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/tilemap/Tilemap.h"

namespace {

using namespace kvx;
using playtest::PlayTest;

// Rows are written top down, so the line above "end" is row 0 and columns count from 0 at the
// left. The hero's start "@" is therefore cell (1, 1), the blocks "B" fill columns 10 to 13 of row
// 1, and the coins "o" hang over them in row 3. Many expected positions below rest on this layout.
const char* kMeadow =
    "map 0 0\n"
    "..........oooo........\n"
    "......................\n"
    ".@........BBBB........\n"
    "######################\n"
    "end\n";

// Keeps the calls in the order they arrive, so a test can tell which intro came first. IsShown
// answers false even after an Open call, so it can't be used to check the screen's state.
struct FakeScreen : IChallengeScreen {
    std::vector<std::string> calls;
    void Open() override { calls.push_back("Open"); }
    void OpenWorld() override { calls.push_back("OpenWorld"); }
    void OpenOneMore() override { calls.push_back("OpenOneMore"); }
    void OpenSkip() override { calls.push_back("OpenSkip"); }
    void Hide() override { calls.push_back("Hide"); }
    bool IsShown() const override { return false; }
};

// Counts hand-overs back to the editor. The object pointer is filled by the scene hook, because
// the object has to be created in the loaded scene; play mode is expected to switch that object
// off when a test play begins.
struct FakeEditor : ILevelEditor {
    GameObject* object = nullptr;
    int continued = 0;
    bool EditingMain() const override { return true; }
    void ContinueEditor() override { ++continued; }
    GameObject* EditorObject() override { return object; }
    Vector2 GetGridedPos(Vector3 w) const override { return {std::floor(w.x), std::floor(w.y)}; }
};

// The scene is given plain pointers to these two members, so what they recorded carries over
// between the sessions of one test until it is cleared by hand.
class PlaySessionTest : public PlayTest {
protected:
    FakeScreen screen;
    FakeEditor editor;
    // The scene gets the fake intro screen (and, for an editor scene, the fake editor).
    void Hook(bool withEditor) {
        // The lambda runs later, when the scene is loaded, so withEditor is captured by value; a
        // reference to the parameter would dangle by then.
        play->SetSceneHook([this, withEditor] {
            Game* g = GameVar::g.get();  // not registered yet: find the scene's hub
            for (GameObject* o : Engine::Current().SceneObjects())
                if (auto* pmc = o->GetComponent<PlayMode>()) pmc->challengeScreen = &screen;
            if (withEditor) {
                // The recording editor stands in for the scene's own.
                for (GameObject* o : Engine::Current().SceneObjects())
                    if (o->GetComponent<LevelEditor>()) o->SetActive(false);
                editor.object = GameObject::Create("Level Editor");
                for (GameObject* o : Engine::Current().SceneObjects())
                    if (auto* hub = o->GetComponent<Game>()) hub->editor = &editor;
            }
            (void)g;
        });
    }
};

// Walks the ways into play: the editor's test play, an online level, a saved slot, a challenge and
// a world. Each has to end with a started level and the hero on its start cell; they differ in the
// play count, the intro call and whether the game waits paused.
TEST_F(PlaySessionTest, StartFlows) {
    struct Case {
        const char* what;
        bool onlyPlay, online, challenge, world;
        int playCountAfter;  // from 3
        const char* intro;
        // True for the two cases that open an intro screen; the game holds still behind it until
        // something unpauses it.
        bool pausedAfterSetUp;
    };
    const Case cases[] = {
        {"test play", false, false, false, false, 3, "", false},
        {"play only, local slot", true, false, false, false, 4, "Hide", false},
        {"play only, online", true, true, false, false, 4, "Hide", false},
        {"challenge", true, true, true, false, 4, "Open", true},
        {"world", true, false, false, true, 4, "OpenWorld", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        playtest::ResetPlayState();
        screen.calls.clear();
        // Drops the pointer to the previous case's editor object, which belonged to a session that
        // has since been reset, and sets the hand-over count back to 0.
        editor = {};
        Session();
        Hook(!c.onlyPlay);
        auto areas = playtest::Areas(kMeadow);
        // The mode flags have to be in place before the level opens, since the choice of intro
        // screen follows from them. Setting them ahead of ResetPlayState would risk losing them.
        GameVar::challengeMode = c.challenge;
        if (c.challenge) GameVar::challenge = Challenge{};
        GameVar::worldPlay = c.world;
        bool started = false;
        if (!c.onlyPlay) {
            // The editor's hand-over: copies of its areas, then a start without checkpoint.
            GameVar::onlyPlay = false;
            Engine::Current().LoadScene(scenes::kEditorScene);
            play->RunFrames(2);
            pm().LoadAreas(areas.main, areas.sub);
            pm().SetMainEmpty(true);
            pm().startPoint = areas.main.startPos;
            pm().playTesting = true;
            pm().gameObject().SetActive(true);  // as the editor does before a test play
            pm().StartPlayMode(false);
            play->RunFrames(10);
            // Read after ten frames, about 0.17 s at 60 frames a second, to give the start time to
            // finish instead of testing it in the same call.
            started = pm().reallyStarted;
        } else if (c.online) {
            started = play->Open(scenes::ToLevelFile(areas, "t"));
        } else {
            // OpenSlot reads from storage, so the level must be saved to slot 7 first. The world
            // case takes this path too, as its online flag is false.
            ASSERT_TRUE(SaveLoad::SaveLevel(7, scenes::ToLevelFile(areas, "t"), true));
            started = play->OpenSlot(7);
        }
        ASSERT_TRUE(started);
        EXPECT_EQ(GameVar::playCount, c.playCountAfter);
        // Compares the first recorded call and ignores later ones, so a screen that is hidden
        // again afterwards does not fail the case.
        EXPECT_EQ(screen.calls.empty() ? "" : screen.calls.front(), std::string(c.intro));
        EXPECT_EQ(GameVar::paused, c.pausedAfterSetUp);
        ASSERT_NE(pm().player.get(), nullptr);
        // At the start cell's centre, give or take the settling of its feet on the ground.
        const Vector3 at = pm().player->transform().position();
        EXPECT_NEAR(at.x, 1.5f, 0.01f);
        EXPECT_NEAR(at.y, 1.5f, 0.1f);
        EXPECT_TRUE(game().playing);
        if (!c.onlyPlay) {
            EXPECT_FALSE(editor.object->activeSelf()) << "the editor steps aside";
        }
        // The challenge and world cases end paused, and the pause lives in GameVar instead of the
        // session, so it is lifted before the session goes.
        GameVar::UnPause();
        play.reset();
    }
}

// A death in a test play leads to the editor instead of a respawn, in two stages: editorSwitch
// goes up within two frames, and ContinueEditor follows within the next 0.8 s.
TEST_F(PlaySessionTest, ATestPlayHandsBackToTheEditorAfterADeath) {
    Session();
    Hook(true);
    auto areas = playtest::Areas(kMeadow);
    Engine::Current().LoadScene(scenes::kEditorScene);
    play->RunFrames(2);
    pm().LoadAreas(areas.main, areas.sub);
    pm().startPoint = areas.main.startPos;
    pm().gameObject().SetActive(true);  // as the editor does before a test play
    pm().StartPlayMode(false);
    play->RunFrames(10);
    ASSERT_TRUE(pm().reallyStarted);
    // Row -4 is outside the grid and also beyond the two extra cells that InDespawnBounds still
    // accepts.
    pm().player->transform().SetPosition({1.5f, -4, 0});  // fell out of the grid
    play->RunFrames(2);
    EXPECT_TRUE(pm().editorSwitch);
    // The flag is up but the editor has not been called yet, which shows that the hand-over is
    // delayed and not made at the moment of death.
    EXPECT_EQ(editor.continued, 0);
    play->RunSeconds(0.8f);
    EXPECT_EQ(editor.continued, 1);
    EXPECT_FALSE(game().playing) << "play ends when the editor takes over";
    pm().SwitchToEditor();  // a second hand-over is ignored
    play->RunSeconds(0.8f);
    EXPECT_EQ(editor.continued, 1);
    EXPECT_EQ(GameVar::playCount, 3) << "a test play is not counted for the ads";
}

// Nothing was saved in slot 42, so opening it has to fail softly: the call returns false, the
// title scene comes up, the log names the level, and the return type chosen beforehand survives.
TEST_F(PlaySessionTest, ALevelThatDoesNotLoadGoesBackToTheTitle) {
    Session();
    GameVar::returnType = ReturnType::LocalLevels;
    EXPECT_FALSE(play->OpenSlot(42));
    EXPECT_TRUE(play->titleReached());
    EXPECT_EQ(GameVar::returnType, ReturnType::LocalLevels);
    EXPECT_TRUE(Log::Contains("Level 42 does not open for play"));
}

// The count goes up with each start, and the start that would make it 10 resets it to 0 and pauses
// for an ad. A restart soon after a death still counts but shows no ad, so there the number goes
// on to 10.
TEST_F(PlaySessionTest, AdPacingCountsPlaysAndSkipsQuickRestarts) {
    struct Case {
        int before;
        bool diesEarly;
        int after;
    };
    const Case cases[] = {{8, false, 9}, {9, false, 0}, {9, true, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + (c.diesEarly ? " after an early death" : ""));
        playtest::ResetPlayState();
        Session();
        if (c.diesEarly) {
            // Opening the level counts as a play itself. For the case that begins at 9 the count
            // is set to 8, Open makes it 9, and the restart after the death makes it 10.
            GameVar::playCount = c.before - 1;
            ASSERT_TRUE(play->Open(scenes::ToLevelFile(playtest::Areas(kMeadow), "t")));
            pm().Die();
            // Long enough for the respawn one second after the death and the set-up 0.1 s later,
            // so the second start has been counted.
            play->RunSeconds(1.2f);
        } else {
            GameVar::playCount = c.before;
            // An ad pauses the game until it closes (no ad service here): the start waits.
            play->Open(scenes::ToLevelFile(playtest::Areas(kMeadow), "t"));
        }
        EXPECT_EQ(GameVar::playCount, c.after);
        // Reaching 0 and being paused go together here: both mean that the ad branch was taken.
        EXPECT_EQ(GameVar::paused, c.after == 0);
        GameVar::UnPause();
        play.reset();
    }
}

TEST_F(PlaySessionTest, RestartBringsBackCoinsAndBlocksWhileThePristineCopiesStayUntouched) {
    Session();
    // The session is created explicitly because the key script has to be queued on it before the
    // level opens and the hero can move.
    play->script().At(0).Hold(KeyCode::D, 60);
    ASSERT_TRUE(Open("map 0 0\n"
                     ".@ooooo.B.\n"
                     "##########\n"
                     "end\n"));
    // A copy by value, not a reference, so that later changes to the pristine data would show up
    // in the comparison.
    const std::vector<int> pristine = pm().mainDataP->blocks;
    play->RunSeconds(1.5f);
    EXPECT_GE(pm().coins, 5);
    // Cell (3, 1) is the second of five coins in columns 2 to 6. Picking it up has to empty the
    // level data (-1) and also remove the drawn tile, since the two are stored apart.
    EXPECT_EQ(pm().levelData->Block(3, 1, 0), -1);
    EXPECT_EQ(pm().frontMap->PeekTile(3, 1), nullptr);
    pm().ClearBlock(8, 1);  // a broken block
    EXPECT_EQ(pm().mainDataP->blocks, pristine);
    // Expects exactly one sound number 20 for each coin and nothing else, so five coins give a
    // list of five 20s.
    EXPECT_EQ(play->TakeSounds(), std::vector<int>(static_cast<std::size_t>(pm().coins), 20));

    pm().Die();
    play->RunSeconds(1.3f);
    EXPECT_EQ(pm().coins, 0);
    // The restart refills the working level from the pristine copy: 108 is the coin at column 3
    // and 2 is the block at column 8, which was cleared by hand above.
    EXPECT_EQ(pm().levelData->Block(3, 1, 0), 108);
    EXPECT_EQ(pm().levelData->Block(8, 1, 0), 2);
    EXPECT_NE(pm().frontMap->PeekTile(3, 1), nullptr);
    EXPECT_EQ(pm().mainDataP->blocks, pristine);
}

TEST_F(PlaySessionTest, LeavingTheGridEndsTheLife) {
    ASSERT_TRUE(Open(kMeadow));
    // Column -3 is the first one past the despawn margin; -2 would still be inside it, as the grid
    // test below shows.
    pm().player->transform().SetPosition({-3, 1.5f, 0});
    play->RunFrames(2);
    EXPECT_TRUE(pm().player->dead);
    // Two frames after leaving, the hero is dead but the wait for the respawn is still running.
    EXPECT_GT(pm().respawnTime, 0);
}

// With a time limit the smaller of level timer and limit wins, and a level timer of 0 counts as no
// timer, not as zero seconds. So 0 with limit 60 gives 60, 30 stays 30, and 90 is cut to 60.
TEST_F(PlaySessionTest, ChallengeRulesAtTheStart) {
    struct Case {
        const char* what;
        std::vector<ChallengeType> rules;
        int levelTimer;
        float limit;
        bool useTimer;
        float time;
        int health;
        bool coinDeath, noJump;
    };
    const Case cases[] = {
        {"no timer gets the limit", {ChallengeType::TimeLimit}, 0, 60, true, 60, 3, false, false},
        {"a shorter timer stays", {ChallengeType::TimeLimit}, 30, 60, true, 30, 3, false, false},
        {"a longer timer is cut", {ChallengeType::TimeLimit}, 90, 60, true, 60, 3, false, false},
        {"one hit point, no coins, no jumping", {ChallengeType::OneHP, ChallengeType::Coinless, ChallengeType::NoJump}, 0, 0, false, 0, 1, true, true},
        {"shrink changes nothing here", {ChallengeType::Shrink}, 0, 0, false, 0, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        playtest::ResetPlayState();
        Session();
        Challenge challenge;
        challenge.challengeTypes = c.rules;
        challenge.timeLimit = c.limit;
        // The rules are applied while the level starts, so the challenge must be set before Open.
        GameVar::challengeMode = true;
        GameVar::challenge = challenge;
        ASSERT_TRUE(Open("timer " + std::to_string(c.levelTimer) + "\n" + kMeadow));
        EXPECT_EQ(pm().useTimer, c.useTimer);
        EXPECT_FLOAT_EQ(pm().timeRemaining, c.time);
        EXPECT_EQ(pm().player->health, c.health);
        // The maximum drops along with the current health: with the one hit point rule both are 1,
        // otherwise both are 3.
        EXPECT_EQ(pm().player->maxHealth, c.health);
        EXPECT_EQ(pm().player->coinDeath, c.coinDeath);
        EXPECT_EQ(pm().player->noJump, c.noJump);
        GameVar::UnPause();
        play.reset();
    }
}

TEST_F(PlaySessionTest, AreasSwitchWithTheirFluidLevelsAndACheckpointInTheSubAreaRestartsThere) {
    ASSERT_TRUE(Open("water 2 0\n" + std::string(kMeadow) + "area sub\nwater 7 1\nmap 0 0\nBBBB\nend\n"));
    // Counts whole-map builds, so the checks can tell a real area switch from a call that has
    // nothing to do.
    const int builds = pr().buildCount;
    pm().SetMain(true);  // already current: nothing
    EXPECT_EQ(pr().buildCount, builds);
    EXPECT_EQ(pm().water->waterLevel, 2);
    pm().SetMain(false);
    EXPECT_EQ(pr().buildCount, builds + 1);
    EXPECT_EQ(pm().levelData, pm().subData.get());
    // The sub area's fluid is type 1, lava, yet the water body takes over level 7 as well: the
    // level is set on it even though it is not the fluid on show.
    EXPECT_EQ(pm().water->waterLevel, 7);
    // The level of the area just left is kept aside here, ready for the switch back.
    EXPECT_EQ(pm().otherWaterLevel, 2);
    EXPECT_TRUE(pm().lava->gameObject().activeSelf());
    // The sub area's single row puts blocks in columns 0 to 3. Column 5 was ground in the main
    // area, so a tile left there would mean that the old area was not cleared.
    EXPECT_NE(pm().frontMap->PeekTile(3, 0), nullptr);
    EXPECT_EQ(pm().frontMap->PeekTile(5, 0), nullptr) << "the main area's ground is gone";

    pm().checkPoint = {2, 3};
    pm().checkPointMain = false;
    // Go back to the main area before dying, so that the respawn itself has to switch to the
    // checkpoint's area.
    pm().SetMain(true);
    pm().Die();
    // The respawn comes one second after the death and the set-up 0.1 s later; the new
    // hero then starts to fall from the checkpoint cell.
    play->RunSeconds(1.15f);
    EXPECT_FALSE(pm().main);
    const Vector3 at = pm().player->transform().position();
    EXPECT_NEAR(at.x, 2.5f, 0.01f);
    // The centre of checkpoint cell (2, 3) is at height 3.5. About 0.05 s of falling has passed,
    // so the hero may be slightly lower but is still in that cell.
    EXPECT_GT(at.y, 3.0f);
    EXPECT_LE(at.y, 3.5f);
}

// ---- camera ----

class PlayCameraTest : public PlayTest {};

TEST_F(PlayCameraTest, DistanceFitsTheScreenShape) {
    struct Case {
        int w, h;
        bool fixed;
    };
    const Case cases[] = {{1280, 720, false}, {1900, 1100, true}, {1024, 768, false}, {2400, 1080, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        playtest::ResetPlayState();
        Session(c.w, c.h);
        ASSERT_TRUE(Open(kMeadow));
        // The zoom is the camera's z coordinate and is negative, so -z is the distance to the
        // level plane at z = 0.
        const float z = pm().cameraZoom;
        if (c.fixed) {
            EXPECT_FLOAT_EQ(z, -9.5f);
        } else {
            // The view holds the required cells, and one step closer it would not.
            const float r = static_cast<float>(c.w) / static_cast<float>(c.h);
            // Screens at or above lockRatio must show 19.25 by 11.25 cells; narrower ones need a
            // little more, 19.5 by 11.5.
            const float needW = r >= GameVar::lockRatio ? 19.25f : 19.5f, needH = r >= GameVar::lockRatio ? 11.25f : 11.5f;
            // Half the view's height at distance 1, for a vertical field of view of 60 degrees.
            const float halfH = std::tan(30 * Mathf::Deg2Rad);
            // The search measures between screen points 2 pixels in from the corners.
            const float insetW = static_cast<float>(c.w - 4) / static_cast<float>(c.w);
            const float insetH = static_cast<float>(c.h - 4) / static_cast<float>(c.h);
            // Visible size at a distance, less the inset. At 10 units a 1280x720 screen shows
            // about 20.5 by 11.5 cells.
            auto view = [&](float dist) { return Vector2(2 * dist * halfH * r * insetW, 2 * dist * halfH * insetH); };
            const Vector2 at = view(-z), closer = view(-z - 0.02f);
            EXPECT_GE(at.x + 0.05f, needW);
            EXPECT_GE(at.y + 0.05f, needH);
            // One side falling short is enough, because the tighter side sets the distance: the
            // width on a 1024x768 screen, the height on a 2400x1080 one.
            EXPECT_TRUE(closer.x < needW || closer.y < needH);
        }
        play.reset();
    }
}

TEST_F(PlayCameraTest, CameraStaysInsideTheGrid) {
    ASSERT_TRUE(Open(kMeadow));
    Camera& cam = *game().mCamera;
    // One point near the top right corner, one near the bottom left and one near the bottom right,
    // so the clamp is tried at both ends of each axis.
    for (Vector3 p : {Vector3(248, 248, 0), Vector3(1, 1, 0), Vector3(248, 1, 0)}) {
        pm().player->transform().SetPosition(p);
        // The order matters: the camera is placed on the target, then pushed back inside the grid,
        // and the corners are recomputed last so that they describe the clamped view.
        pm().SetCameraPos(p);
        pm().FixCameraPos();
        pm().UpdateCorners();
        EXPECT_GE(pm().bottomLeft.x, 0);
        EXPECT_GE(pm().bottomLeft.y, 0);
        EXPECT_LE(pm().topRight.x, 249);
        EXPECT_LE(pm().topRight.y, 249);
        const Vector3 c = cam.transform().position();
        EXPECT_GE(c.x, pm().cameraMin.x);
        EXPECT_LE(c.x, pm().cameraMax.x);
        // The view reaches the grid's edge on the clamped sides.
        const Vector3 edge = cam.WorldToViewportPoint(p.x > 100 ? Vector3(250, 250, 0) : Vector3(0, 0, 0));
        // Viewport x runs from 0 at the left of the screen to 1 at the right, so a camera clamped
        // on the right sees column 250 at 1, and one clamped on the left sees column 0 at 0.
        EXPECT_NEAR(p.x > 100 ? edge.x : edge.x, p.x > 100 ? 1.0f : 0.0f, 0.01f);
    }
    // The parallax layers move by their share of the camera's offset.
    const Vector3 c = cam.transform().position();
    EXPECT_NEAR(pm().backPlate->localPosition().x, 0.65f * (c.x - pm().cameraMin.x), 1e-3f);
    EXPECT_NEAR(pm().backPlate2->localPosition().y, 0.5f * (c.y - pm().cameraMin.y), 1e-3f);
}

TEST_F(PlayCameraTest, DeadZoneHoldsTheHeroFallingAndRising) {
    ASSERT_TRUE(Open(kMeadow));
    PlayHero& hero = *pm().player;
    Transform& cam = game().mCamera->transform();
    // Starts high up so the scripted moves stay clear of the edges: 120 frames of 0.5 lead down to
    // about 140 and 60 more back up to about 170.
    hero.transform().SetPosition({60, 200, 0});
    pm().SetCameraPos(hero.transform().position());
    float worstBelow = 0, worstAbove = 0;
    for (int f = 0; f < 120; ++f) {  // falling 30 units a second
        Vector3 p = hero.transform().position();
        hero.transform().SetPosition({p.x, p.y - 0.5f, 0});
        play->RunFrames(1);
        worstBelow = std::max(worstBelow, hero.transform().position().y - cam.position().y);
    }
    EXPECT_LE(worstBelow, 4.0f + 1e-3f);
    for (int f = 0; f < 60; ++f) {  // rising
        Vector3 p = hero.transform().position();
        hero.transform().SetPosition({p.x, p.y + 0.5f, 0});
        play->RunFrames(1);
        worstAbove = std::max(worstAbove, cam.position().y - hero.transform().position().y);
    }
    EXPECT_LE(worstAbove, 1.05f + 1e-3f);
    // Under water the vertical offset limit shrinks from 4 to 2 and is given a second to get
    // there; on leaving the water it has to be back at 4 after a single frame.
    hero.underWater = true;
    play->RunSeconds(1);
    EXPECT_FLOAT_EQ(pm().maxYOffset, 2);
    hero.underWater = false;
    play->RunFrames(1);
    EXPECT_FLOAT_EQ(pm().maxYOffset, 4);
}

TEST_F(PlayCameraTest, ATurnInsideOneCellStreamsTheNewEdgeOnceWithNoCells) {
    ASSERT_TRUE(Open(kMeadow));
    Transform& cam = game().mCamera->transform();
    PlayRenderer& r = pr();
    cam.SetPosition({60.2f, 60.5f, pm().cameraZoom});
    pm().lastCoords = {60, 60};
    pm().lastCamPos = {60.5f, 60.5f, pm().cameraZoom};
    pm().lastRenderX = 1;  // was going right
    pm().lastRenderY = 0;
    // The counter already holds whatever opening the level streamed, so only its growth is
    // compared.
    const int before = r.stream.left;
    pm().StreamAroundView();
    EXPECT_EQ(r.stream.left, before + 1);
    EXPECT_EQ(r.stream.lastCount, 0);
    cam.SetPosition({60.1f, 60.5f, pm().cameraZoom});  // on to the left, same cell: nothing new
    pm().StreamAroundView();
    EXPECT_EQ(r.stream.left, before + 1);
}

TEST_F(PlayCameraTest, FollowsARunningHeroWithoutJitter) {
    Session();
    ASSERT_TRUE(Open(kMeadow));
    Transform& cam = game().mCamera->transform();
    // A body at a steady speed in open air, away from the edges: the hero's own control
    // and gravity are switched off so only the following is measured.
    PlayHero* hero = pm().player.get();
    hero->transform().SetPosition({30, 60, 0});
    hero->SetEnabled(false);
    hero->gameObject().GetComponent<RigidBody>()->SetVelocity({8, 0});
    // Gives the camera time to catch up before measuring. The hero travels 12 units meanwhile,
    // from 30 to about 42, still far from the edges.
    play->RunSeconds(1.5f);
    std::vector<float> steps;
    float last = cam.position().x;
    play->RunFrames(60, [&] {
        steps.push_back(cam.position().x - last);
        last = cam.position().x;
    });
    // Frames (60 a second) and physics steps (50) do not line up; following the hero as it
    // is drawn, the camera still moves the same distance every frame (following the step
    // pose it wobbles by about 1 %).
    const float speed = 8.0f / 60;
    float worst = 0;
    for (float d : steps) worst = std::max(worst, std::fabs(d - speed) / speed);
    // At 0.133 units a frame this allows an error of about 0.0004 units, well below the 1 % wobble
    // that following the physics pose would cause.
    EXPECT_LT(worst, 0.003f);
}

// A lock zone that does not move: its velocity is zero, so the camera's target is whatever the
// test stores in "at".
struct FakeZone final : Component, ICameraLock {
    KVX_COMPONENT(FakeZone)
public:
    Vector3 at;
    int released = 0;
    Vector3 LockPosition() const override { return at; }
    Vector2 MoveVelocity() const override { return {}; }
    bool RedBorders() const override { return false; }
    int ReleaseType() const override { return 0; }
    void Release() override { ++released; }
};

TEST_F(PlayCameraTest, ALockGlidesToItsZoneAndBackBeforeFreeModeResumes) {
    ASSERT_TRUE(Open(kMeadow));
    Transform& cam = game().mCamera->transform();
    auto* zone = GameObject::Create("zone")->AddComponent<FakeZone>();
    const Vector3 start = cam.position();
    zone->at = {start.x + 10, start.y, start.z};
    pm().SetCameraLock(zone);
    pm().player->camLock = zone;
    play->RunSeconds(0.2f);  // 25 units a second: half way after 0.2 s
    // One frame of gliding covers about 0.42 units, so the tolerance allows for being roughly one
    // frame early or late.
    EXPECT_NEAR(cam.position().x, start.x + 5, 0.6f);
    play->RunSeconds(0.4f);
    // The 10 units take 0.4 s, and 0.6 s have passed by now, so the camera has to rest on the
    // target without overshooting.
    EXPECT_NEAR(cam.position().x, start.x + 10, 1e-3f);
    pm().EndCameraLock();
    EXPECT_TRUE(pm().cameraLock) << "the glide back is still locked";
    play->RunSeconds(0.6f);
    EXPECT_FALSE(pm().cameraLock);
    EXPECT_NEAR(cam.position().x, start.x, 0.05f);

    pm().SetCameraLock(zone);
    play->RunSeconds(0.1f);
    // Unlike EndCameraLock, this skips the glide back, so both flags are checked at once without
    // running another frame.
    pm().CancelCameraLock();  // a death or a warp: free at once
    EXPECT_FALSE(pm().cameraLock);
    EXPECT_FALSE(pm().endingLock);
}

// ---- environment ----

class PlayEnvironmentTest : public PlayTest {};

// Only the sign of the input matters: 5 and 1 both give 1.8, -3 gives 0.2 and 0 gives normal
// gravity. SetGravity stores the factor, while the physics world changes when UpdateEnvironment
// runs.
TEST_F(PlayEnvironmentTest, GravitySteps) {
    ASSERT_TRUE(Open(kMeadow));
    const Vector2 world = Physics::gravity();
    struct Case {
        int in;
        float factor;
    };
    for (const Case c : {Case{5, 1.8f}, Case{1, 1.8f}, Case{-3, 0.2f}, Case{0, 1.0f}}) {
        pm().SetGravity(c.in);
        EXPECT_FLOAT_EQ(pm().gravity, c.factor) << c.in;
        EXPECT_FLOAT_EQ(pm().CurrentStatus()->gravity, c.factor);
    }
    EXPECT_EQ(Physics::gravity(), world) << "bodies feel it at the next environment update";
    pm().SetGravity(1);
    pm().UpdateEnvironment();
    EXPECT_FLOAT_EQ(Physics::gravity().y, -9.81f * 1.8f);
}

TEST_F(PlayEnvironmentTest, ChallengeGravityAndDarkness) {
    Session();
    Challenge c;
    c.challengeTypes = {ChallengeType::Gravity, ChallengeType::Darkness};
    c.gravityMult = 0.5f;
    GameVar::challengeMode = true;
    GameVar::challenge = c;
    ASSERT_TRUE(Open("gravity 1.8\n" + std::string(kMeadow)));
    // The challenge factor replaces the area's own 1.8 instead of multiplying it: the result is
    // -4.905, not -8.829.
    EXPECT_FLOAT_EQ(Physics::gravity().y, -9.81f * 0.5f);
    EXPECT_TRUE(pm().dark);
    pm().SetDark(0);  // an effect tile switching darkness off
    // The darkness rule outranks the tile, so switching it off has no effect while the challenge
    // runs.
    EXPECT_TRUE(pm().dark);
    GameVar::UnPause();
    play.reset();

    playtest::ResetPlayState();
    ASSERT_TRUE(Open("gravity 1.8\n" + std::string(kMeadow)));
    EXPECT_FLOAT_EQ(Physics::gravity().y, -9.81f * 1.8f) << "outside a challenge the area's own gravity";
    EXPECT_FALSE(pm().dark);
}

TEST_F(PlayEnvironmentTest, MusicNumbers) {
    ASSERT_TRUE(Open("background 3\nmusic -2\n" + std::string(kMeadow)));
    EXPECT_EQ(game().musicNum, game().backgrounds[3]->musicNumber) << "-2 plays the background's own track";
    pm().SetMusic(7);
    EXPECT_EQ(game().musicNum, 7);
    pm().SetMusic(-1);
    EXPECT_EQ(game().musicNum, -1);
    pm().SetMusic(99);  // from a downloaded level
    // An unknown number ends in the same state as -1 and leaves a log entry, so a bad value in
    // level data does not stop play.
    EXPECT_EQ(game().musicNum, -1);
    EXPECT_TRUE(Log::Contains("Unknown music number 99"));
    // A fresh hub holds 0: the same number plays nothing until another one was played.
    game().musicNum = 0;
    game().Music(0);
    EXPECT_EQ(game().musicNum, 0);
    game().MuteAllMusic();
    game().Music(0);
    EXPECT_EQ(game().musicNum, 0);
    game().BossMusic(1, 1);
    EXPECT_EQ(game().musicNum, 999);
}

TEST_F(PlayEnvironmentTest, FluidBodyAndWeather) {
    // The numbers after "water" are level and type: level 3 of type 1, which is lava. Weather 1 is
    // snow.
    ASSERT_TRUE(Open("water 3 1\nweather 1\n" + std::string(kMeadow)));
    EXPECT_TRUE(pm().lava->gameObject().activeSelf());
    EXPECT_FALSE(pm().water->gameObject().activeSelf());
    EXPECT_EQ(pm().lava->waterLevel, 3);
    EXPECT_LE(pm().lava->transform().position().y, 3.5f + 1e-4f);
    EXPECT_TRUE(pm().snowSky->activeSelf());
    // -2 leaves the current weather as it is, whereas 0 switches to rain and has to turn the snow
    // off.
    pm().SetWeather(-2);
    EXPECT_TRUE(pm().snowSky->activeSelf());
    pm().SetWeather(0);
    EXPECT_TRUE(pm().rainSky->activeSelf());
    EXPECT_FALSE(pm().snowSky->activeSelf());

    // Types 0 to 4 cover the five fluid bodies, so 5 is the first without one. The level is then
    // set to -1 and every body switched off.
    pm().levelData->waterType = 5;  // no such fluid: dry for this life
    pm().SetWater();
    EXPECT_EQ(pm().levelData->waterLevel, -1);
    for (Water* w : {pm().water.get(), pm().lava.get(), pm().acid.get(), pm().poison.get(), pm().quicksand.get()})
        EXPECT_FALSE(w->gameObject().activeSelf());
}

TEST_F(PlayEnvironmentTest, TallLevelsKeepTheFluidBodyNearTheView) {
    ASSERT_TRUE(Open("water 240 0\n" + std::string(kMeadow)));
    const float camY = game().mCamera->transform().position().y;
    // The surface would be at row 240 while the camera is near the ground, so the body is held 12
    // units above the camera's centre instead of far out of view.
    EXPECT_NEAR(pm().water->transform().position().y, camY + 12, 1e-3f);
}

// ---- grid ----

TEST(PlayGridTest, CellsOfPositionsAndBounds) {
    // No scene is loaded here; the engine has to exist before GameObject::Create can be used.
    Engine engine;
    GameObject* o = GameObject::Create("pm");
    PlayMode* pm = o->AddComponent<PlayMode>();
    struct Case {
        Vector2 world, cell;
    };
    // Positions are rounded down, not towards zero: -0.5 belongs to cell -1, while cutting off the
    // fraction would put it in column 0. Nothing is clamped either, so 250 gives cell 250, one
    // past the last.
    for (const Case& c : {Case{{0, 0}, {0, 0}}, Case{{1, 2.999f}, {1, 2}}, Case{{-0.5f, -0.01f}, {-1, -1}}, Case{{249.99f, 250}, {249, 250}}})
        EXPECT_EQ(pm->GetGridedPos(c.world), c.cell) << c.world;
    EXPECT_EQ(pm->GetWorldPos({3, 4}), Vector3(3.5f, 4.5f, 0));
    // Snaps to the centre of the containing cell: 1.7 lies in cell 1 and gives 1.5, and -0.2 lies
    // in cell -1 and gives -0.5.
    EXPECT_EQ(pm->GetHalfGridPos({1.7f, -0.2f}), Vector2(1.5f, -0.5f));
    struct Bounds {
        int x, y;
        bool grid, despawn;
    };
    // The grid runs from 0 to 249, and the despawn area adds two cells on either side, -2 to 251,
    // so -3 and 252 are the first values outside both.
    for (const Bounds& b : {Bounds{-1, 0, false, true}, Bounds{250, 0, false, true}, Bounds{-2, 0, false, true},
                            Bounds{251, 0, false, true}, Bounds{-3, 0, false, false}, Bounds{252, 0, false, false},
                            Bounds{0, 249, true, true}}) {
        EXPECT_EQ(PlayMode::InGridBounds(b.x, b.y), b.grid) << b.x;
        EXPECT_EQ(PlayMode::InDespawnBounds(b.x, b.y), b.despawn) << b.x;
    }
    EXPECT_FALSE(pm->InLoadZone(-1, 5));
}

TEST_F(PlaySessionTest, LoadZonesAndBreakableCells) {
    ASSERT_TRUE(Open("place 10 10 276\nkey b 0 0 0 0\n" + std::string(kMeadow)));
    // The zone around the item at (10, 10) reaches three cells: its corners (7, 13) and (13, 7)
    // are inside, and column 14, four cells away, is not.
    EXPECT_TRUE(pm().InLoadZone(7, 13));
    EXPECT_TRUE(pm().InLoadZone(13, 7));
    EXPECT_FALSE(pm().InLoadZone(14, 10));
    EXPECT_FALSE(pm().BreakableBlock(5, 5)) << "empty cell";
    pm().levelData->Cell(5, 5)[6] = 5;  // a bombable item in the icon layer over nothing
    // Compared with the item table instead of a fixed answer, so the check still holds if the
    // item's flag is changed.
    EXPECT_EQ(pm().BreakableBlock(5, 5), GameVar::GetItem(5)->bombable);
}

} // namespace

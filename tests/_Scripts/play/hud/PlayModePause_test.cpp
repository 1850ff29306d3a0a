// The pause menu in its variants, and keeping an online level from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "tests/_Scripts/play/PlayTestSupport.h"

namespace {

using namespace kvx;
using playtest::PlayTest;

using playtest::kFlatField;

// Gives each pause test a started play session and puts back the shared game state a menu test
// changes. GameVar belongs to no test object, so whatever one test sets there is still set when
// the next begins.
class PauseMenuTest : public PlayTest {
protected:
    // Runs even when an ASSERT has cut a test short, which is why the pause is lifted here and not
    // only at the end of each test body. The base class tears down last, after the flags are back.
    void TearDown() override {
        GameVar::UnPause();
        GameVar::playFromWorld = false;
        GameVar::savedLevels.clear();
        PlayTest::TearDown();
    }
    // Gives one letter for each control that is switched on, in the fixed order R, K, S, W.
    // Expected strings must keep that order: restart, skip and save together read "RKS", never
    // "RSK".
    std::string Controls() {
        std::string s;
        // The list takes its element type from the entry that spells out std::pair; the bare
        // braces after it convert to that type. At least one entry must keep the full spelling or
        // the loop does not compile.
        for (auto [h, c] : {std::pair{pm().restartButton, 'R'}, {pm().skipButton, 'K'}, {pm().saveButton, 'S'}, {pm().worldButton, 'W'}})
            if (h->activeSelf()) s += c;
        return s;
    }
};

// No frame runs between PauseButton and the checks, so the variant must be settled by the time the
// call returns. The flags are therefore set before the menu opens.
TEST_F(PauseMenuTest, VariantsOfferTheirControls) {
    struct Case {
        bool online, challenge, fromWorld;
        const char* controls;
    };
    const Case cases[] = {
        {false, false, false, "R"},
        {true, false, false, "RS"},
        {true, true, false, "RKS"},
        {false, false, true, "RW"},
        {true, false, true, "RW"},  // a world's online level is kept by the world, not here
    };
    ASSERT_TRUE(Open(kFlatField));
    play->RunSeconds(0.3f);
    for (const Case& c : cases) {
        GameVar::online = c.online;
        GameVar::challengeMode = c.challenge;
        GameVar::playFromWorld = c.fromWorld;
        pm().PauseButton();
        EXPECT_TRUE(GameVar::paused);
        EXPECT_TRUE(pm().pauseMenu->activeSelf());
        // On failure the three flags print as digits: 110 is the online challenge outside a world.
        EXPECT_EQ(Controls(), c.controls) << c.online << c.challenge << c.fromWorld;
        pm().ClosePauseMenu();
        EXPECT_FALSE(GameVar::paused);
        EXPECT_FALSE(pm().pauseMenu->activeSelf());
    }
}

// The panel fits the controls each variant shows: evenly spaced from the top, with a foot
// as deep as the head and no blank strip below the last control.
TEST_F(PauseMenuTest, ThePanelFitsTheControlsShown) {
    // The counts take in all active children of the panel, so each is two more than the letters
    // Controls() gives for the same flags: "R" is 3, "RS" is 4, "RKS" is 5 and "RW" is 4.
    struct Case {
        bool online, challenge, fromWorld;
        int controls;
    };
    const Case cases[] = {{false, false, false, 3}, {true, false, false, 4}, {true, true, false, 5}, {false, false, true, 4}};
    ASSERT_TRUE(Open(kFlatField));
    play->RunSeconds(0.3f);
    for (const Case& c : cases) {
        GameVar::online = c.online;
        GameVar::challengeMode = c.challenge;
        GameVar::playFromWorld = c.fromWorld;
        pm().PauseButton();
        // The rects are read only after a frame, so that layout done during the frame is already
        // in them.
        play->RunFrames(1);
        const RectTransform* panel = nullptr;
        for (Transform* t : pm().pauseMenu->transform().children())
            if (t->gameObject().name() == "Panel") panel = t->gameObject().GetComponent<RectTransform>();
        ASSERT_NE(panel, nullptr);
        const Rect box = panel->worldRect();
        // Child order is taken as top to bottom: front() is the highest control and back() the
        // lowest. Hidden children are left out, so the gaps below are between controls that are
        // really neighbours on screen.
        std::vector<Rect> shown;
        for (Transform* t : panel->transform().children())
            if (t->gameObject().activeSelf()) shown.push_back(t->gameObject().GetComponent<RectTransform>()->worldRect());
        // An ASSERT, because front(), back() and shown[1] below need at least two entries.
        ASSERT_EQ(static_cast<int>(shown.size()), c.controls) << c.online << c.challenge << c.fromWorld;
        // Y grows upwards. With a panel from 0 to 300, a first control ending at 280 and a last
        // one starting at 20, head and foot are both 20.
        const float head = box.yMax() - shown.front().yMax(), foot = shown.back().yMin() - box.yMin();
        EXPECT_GT(head, 0);
        EXPECT_NEAR(foot, head, 0.5f) << c.controls << " controls";
        // Every gap is held against the first one, so the pass with i = 1 compares that gap with
        // itself.
        for (std::size_t i = 1; i < shown.size(); ++i)
            EXPECT_NEAR(shown[i - 1].yMin() - shown[i].yMax(), shown[0].yMin() - shown[1].yMax(), 0.5f) << i;
        pm().ClosePauseMenu();
    }
}

// Whatever else the menu offers, its last control leaves the level for the title.
TEST_F(PauseMenuTest, EveryVariantOffersTheWayToTheTitle) {
    ASSERT_TRUE(Open(kFlatField));
    play->RunSeconds(0.3f);
    GameObject* exit = nullptr;
    // The menu has not been opened yet, so the search has to take in inactive children too.
    for (Button* b : pm().pauseMenu->GetComponentsInChildren<Button>(true))
        if (b->gameObject().name() == "Main Menu") exit = &b->gameObject();
    ASSERT_NE(exit, nullptr);
    for (const bool online : {false, true})
        for (const bool fromWorld : {false, true}) {
            GameVar::online = online;
            GameVar::playFromWorld = fromWorld;
            pm().PauseButton();
            // Asks for the whole chain of parents, since a button that is switched on inside a
            // hidden menu could not be used.
            EXPECT_TRUE(exit->activeInHierarchy()) << online << fromWorld;
            pm().ClosePauseMenu();
        }
    GameVar::online = GameVar::playFromWorld = false;
    pm().PauseButton();
    // Runs the button's handlers directly, without a pointer, so the test does not depend on where
    // the button lies.
    exit->GetComponent<Button>()->onClick().Invoke();
    play->RunFrames(2);
    EXPECT_FALSE(GameVar::paused);
    EXPECT_FALSE(GameVar::onlyPlay) << "left for the title";
}

TEST_F(PauseMenuTest, EscapeOpensAndClosesTheMenuAndRestartIsADeath) {
    ASSERT_TRUE(Open(kFlatField));
    play->RunSeconds(0.3f);
    // Looks up the entry of the current frame on each call. A reference kept across RunFrames
    // would write into a frame that has already been played.
    auto now = [&]() -> ScriptedInput& { return play->script().At(play->script().frame()); };
    now().Press(KeyCode::Escape);
    play->RunFrames(2);
    EXPECT_TRUE(GameVar::paused);
    const float left = pm().timeRemaining;
    // The key has to come up, with frames in between, or the second Press would only continue the
    // first hold and not close the menu.
    now().Release(KeyCode::Escape);
    play->RunFrames(2);
    now().Press(KeyCode::Escape);
    play->RunFrames(2);
    EXPECT_FALSE(GameVar::paused);
    EXPECT_FALSE(pm().pauseMenu->activeSelf());
    // Compared exactly: four frames have run since the first reading, and none of them may take
    // time off the clock.
    EXPECT_EQ(pm().timeRemaining, left);

    // A checkpoint is set first so that the later (-1, -1) can only come from the restart clearing
    // it.
    pm().checkPoint = {3, 1};
    pm().PauseButton();
    pm().RestartButton();
    EXPECT_FALSE(pm().pauseMenu->activeSelf());
    EXPECT_EQ(pm().checkPoint, Vector2Int(-1, -1));
    EXPECT_GT(pm().respawnTime, 0);
    play->RunSeconds(1.5f);
    EXPECT_LE(pm().respawnTime, 0) << "the restart is not held up by the pause";
}

TEST_F(PauseMenuTest, PausingATestPlayGoesBackToTheEditor) {
    ASSERT_TRUE(Open(kFlatField));
    play->RunSeconds(0.3f);
    // Marks the level as a test play. PauseButton then ends the play at once, where otherwise it
    // would open the menu.
    GameVar::onlyPlay = false;
    pm().PauseButton();
    EXPECT_FALSE(GameVar::paused);
    EXPECT_FALSE(game().playing);
    EXPECT_FALSE(pm().pauseMenu->activeSelf());
    // Put back by hand, as this fixture's own TearDown does not touch this flag.
    GameVar::onlyPlay = true;
}

TEST_F(PauseMenuTest, AnOnlineLevelIsMarkedKeptOnlyWhenItWasWritten) {
    ASSERT_TRUE(Open(kFlatField));
    play->RunSeconds(0.3f);
    GameVar::online = true;
    GameVar::onlineId = 4711;
    ASSERT_TRUE(GameVar::level);

    // The first free slot cannot be written: nothing is marked, the control stays usable.
    std::filesystem::create_directories(folder / "level_0000.kvx" / "in the way");
    pm().PauseButton();
    pm().SaveOnlineLevel();
    EXPECT_FALSE(GameVar::level->saved);
    EXPECT_TRUE(GameVar::savedLevels.empty());
    EXPECT_TRUE(pm().saveButtonScript->interactable());
    EXPECT_TRUE(Log::Contains("could not be kept"));

    // The blocking folder has an entry inside, so remove_all is needed. With the name free, the
    // same call now writes the first slot.
    std::filesystem::remove_all(folder / "level_0000.kvx");
    pm().SaveOnlineLevel();
    EXPECT_TRUE(GameVar::level->saved);
    // Exactly one id: the failed attempt before must not have added its own.
    EXPECT_EQ(GameVar::savedLevels, std::vector<int>{4711});
    EXPECT_FALSE(pm().saveButtonScript->interactable());
    EXPECT_TRUE(std::filesystem::exists(folder / "level_0000.kvx"));
    EXPECT_EQ(play->TakeSounds().back(), 17);

    pm().ClosePauseMenu();
    pm().PauseButton();
    EXPECT_TRUE(pm().saveButtonScript->interactable()) << "opening the menu again offers it again";
}

// The menu over the play screen, to look at.
TEST_F(PauseMenuTest, TheMenuIsDrawn) {
    Session(1280, 720, true);
    ASSERT_TRUE(Open(kFlatField));
    if (!play->render()) GTEST_SKIP() << "no offscreen target";
    play->RunSeconds(0.7f);
    GameVar::online = true;
    pm().PauseButton();
    play->RunFrames(2);
    std::filesystem::create_directories("artefacts");
    ASSERT_TRUE(play->Screenshot("artefacts/pause_menu.png", true));
}

// The challenge and world variants, to look at beside the online one above.
TEST_F(PauseMenuTest, TheVariantsAreDrawn) {
    struct Shot {
        bool challenge, fromWorld;
        const char* file;
    };
    // Each picture gets a fresh session, so nothing from the first menu shows in the second. The
    // second shot is also online, yet shows the world's controls, as in the table of the first
    // test.
    for (const Shot s : {Shot{true, false, "artefacts/pause_menu_challenge.png"}, Shot{false, true, "artefacts/pause_menu_world.png"}}) {
        Session(1280, 720, true);
        ASSERT_TRUE(Open(kFlatField));
        if (!play->render()) GTEST_SKIP() << "no offscreen target";
        play->RunSeconds(0.5f);
        GameVar::online = true;
        GameVar::challengeMode = s.challenge;
        GameVar::playFromWorld = s.fromWorld;
        pm().PauseButton();
        play->RunFrames(2);
        std::filesystem::create_directories("artefacts");
        ASSERT_TRUE(play->Screenshot(s.file, true));
        pm().ClosePauseMenu();
    }
}

} // namespace

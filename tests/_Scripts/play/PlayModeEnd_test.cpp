// The end of lives and sessions with the real hero: death and the restart from the
// pristine copy at the checkpoint, the game over of a challenge, the win at an exit in
// play only and in test play.
#include <cmath>
#include <gtest/gtest.h>

#include "../player/HeroTestSupport.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"

namespace {

using namespace kvx;
using herotest::HeroTest;

// Stands in for the exit door, which comes with the level objects: the hero entering
// its trigger ends the level.
class TestExitTrigger final : public Component {
    KVX_COMPONENT(TestExitTrigger)
public:
    void OnTriggerEnter(Collider& other) override {
        // Other colliders can enter the trigger too; without this test any of them would end the
        // level.
        if (!other.gameObject().CompareTag("Player")) return;
        // Both the game handle and its play mode are checked, so a contact without a running game
        // does nothing.
        if (Game* g = GameVar::g.get(); g && g->playMode) g->playMode->EndLevel();
    }
};

// Makes an exit half a cell wide and one cell high, centred on the given point. It is a trigger,
// so the hero walks into it and is not stopped at its edge.
void AddExit(float x, float y) {
    GameObject* o = GameObject::Create("Exit");
    o->transform().SetPosition({x, y, 0});
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize({0.5f, 1});
    box->SetIsTrigger(true);
    o->AddComponent<TestExitTrigger>();
}

// Keeps the number of calls and the latest type. The test needs both, because a menu opened twice
// would still show the right type.
struct FakeWinMenu : IWinMenu {
    int opened = 0;
    WinType type = WinType::Offline;
    void OpenMenu(WinType t) override {
        ++opened;
        type = t;
    }
    void CloseMenu() override {}
};

// Counts how often control returns to the editor; the other methods give fixed or simple answers.
// EditingMain is true, and grid positions are rounded down, so -0.5 belongs to cell -1.
struct FakeEditor : ILevelEditor {
    int continued = 0;
    bool EditingMain() const override { return true; }
    void ContinueEditor() override { ++continued; }
    GameObject* EditorObject() override { return nullptr; }
    Vector2 GetGridedPos(Vector3 w) const override { return {std::floor(w.x), std::floor(w.y)}; }
};

// The hero starts in cell (2, 1) with the coin four cells to the right in (6, 1), on an unbroken
// floor.
constexpr const char* kCoinPath = "map 0 0\n"
                                  "..........................\n"
                                  "..@...o...................\n"
                                  "##########################\n"
                                  "end\n";

TEST_F(HeroTest, DeathRestartsAtTheCheckpointFromThePristineLevel) {
    Session(320, 180, false);
    ASSERT_TRUE(Open(kCoinPath));
    const int coinX = 6, coinY = 1;
    // Makes sure the coin is in the level data first. Play writes to that data, and the pickup
    // turns the entry into -1, so a restart has to bring it back from an untouched copy.
    ASSERT_EQ(pm().levelData->Block(coinX, coinY, 0), 108);
    Hold(KeyCode::Right, 0.05f, 0.8f);
    play->RunSeconds(1.0f);
    ASSERT_EQ(pm().coins, 1);
    ASSERT_EQ(pm().levelData->Block(coinX, coinY, 0), -1);

    pm().checkPoint = {10, 1};
    // Kept for comparing addresses only. After the restart this object has been replaced, so the
    // pointer must not be followed.
    GameObject* first = &hero()->gameObject();
    hero()->Die();
    EXPECT_TRUE(hero()->dead);
    play->RunSeconds(0.9f);
    EXPECT_EQ(&hero()->gameObject(), first) << "no restart before a second has passed";
    // 0.9 s and 0.4 s make 1.3 s, safely past the one second after which the restart happens.
    play->RunSeconds(0.4f);
    ASSERT_TRUE(hero());
    EXPECT_NE(&hero()->gameObject(), first);
    EXPECT_FALSE(hero()->dead);
    // The checkpoint is cell (10, 1) and the hero appears in the middle of it, so x is 10.5.
    EXPECT_NEAR(pos().x, 10.5f, 0.05f);
    EXPECT_EQ(pm().coins, 0);
    EXPECT_EQ(pm().levelData->Block(coinX, coinY, 0), 108) << "the coin is back";
}

TEST_F(HeroTest, LosingTheLastChallengeLifeShowsGameOverThenTheTitle) {
    Session(320, 180, false);
    ASSERT_TRUE(Open(kCoinPath));
    GameVar::challengeMode = true;
    GameVar::challengeProgress = ChallengeProgress{};
    GameVar::challengeProgress->lives = 1;
    GameVar::playCount = 9;
    GameObject* screen = GameObject::Create("Game Over");
    // Starts hidden, so that finding it active later shows that the game over turned it on.
    screen->SetActive(false);
    pm().gameOverScreen = screen;
    // Empties the list of sounds played so far, so the count at the end covers only what follows
    // the death.
    play->TakeSounds();
    hero()->Die();
    // Both values change within Die itself, before any frame: the life goes from 1 to 0 and the
    // play count from 9 to 7.
    EXPECT_EQ(GameVar::challengeProgress->lives, 0);
    EXPECT_EQ(GameVar::playCount, 7);
    play->RunSeconds(1.1f);
    EXPECT_TRUE(screen->activeSelf());
    // 1.1 s and 3.8 s are 4.9 s after the death, and the title has not come yet. The 0.3 s below
    // lead to 5.2 s, by which time it has.
    play->RunSeconds(3.8f);
    EXPECT_FALSE(play->titleReached());
    play->RunSeconds(0.3f);
    EXPECT_TRUE(play->titleReached());
    EXPECT_EQ(CountSound(play->TakeSounds(), 52), 1);
    // The progress is a global and would otherwise stay set for the tests that follow.
    GameVar::challengeProgress.reset();
}

TEST_F(HeroTest, ReachingTheExitInPlayOnlyWinsAndMarksOnlyALocalSlotBeaten) {
    struct Case {
        bool local;
        WinType type;
    } cases[] = {{true, WinType::Offline}, {false, WinType::Online}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local);
        Session(320, 180, false);
        ASSERT_TRUE(Open(kCoinPath));
        const int slot = 3;
        // The slot is saved in both cases. In the online case it serves as a witness that a win
        // without a local slot number leaves saved levels unmarked.
        ASSERT_TRUE(SaveLoad::SaveLevel(slot, *GameVar::level, true));
        GameVar::online = !c.local;
        GameVar::levelNumber = c.local ? slot : -1;
        FakeWinMenu menu;
        // The menu lives on the stack of this loop pass, so the pointer has to be taken away again
        // before the pass ends.
        pm().winMenu = &menu;
        AddExit(8.5f, 1.5f);
        Hold(KeyCode::Right, 0.05f, 1.5f);
        play->RunSeconds(1.5f);
        EXPECT_TRUE(pm().ended);
        EXPECT_EQ(menu.opened, 1);
        EXPECT_EQ(menu.type, c.type);
        EXPECT_TRUE(GameVar::paused);
        EXPECT_EQ(SaveLoad::LoadLevel(slot)->beaten, c.local);
        pm().winMenu = nullptr;
        // Winning leaves the game paused globally, and the next case could not walk to the exit in
        // that state.
        GameVar::UnPause();
    }
}

TEST_F(HeroTest, TestPlayReturnsToTheEditorAtOnceFromTheExitAndLaterAfterADeath) {
    struct Case {
        bool die;
        // With the exit both times are 0, so the editor is back without any time passing. After a
        // death it is still away at 0.6 s and back at 0.9 s.
        float before, after;  // seconds: not yet back, back
    } cases[] = {{false, 0.0f, 0.0f}, {true, 0.6f, 0.9f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.die);
        Session(320, 180, false);
        ASSERT_TRUE(Open(kCoinPath));
        FakeEditor editor;
        // This, together with the editor set on the next line, makes the session a test play and
        // not a play-only one.
        GameVar::onlyPlay = false;
        game().editor = &editor;
        if (c.die) hero()->Die();
        else pm().EndLevel();
        if (c.before > 0) {
            play->RunSeconds(c.before);
            EXPECT_EQ(editor.continued, 0);
        }
        play->RunSeconds(c.after - c.before);
        EXPECT_EQ(editor.continued, 1);
        EXPECT_FALSE(game().playing);
        EXPECT_EQ(pm().respawnTime, 0.0f) << "a test play has no respawn";
        // The fake editor is a local variable of this pass and must not stay reachable after it.
        game().editor = nullptr;
    }
}

} // namespace

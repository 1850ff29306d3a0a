// A saved world of two maps played from its start to its ending with scripted keys: each
// level entered with Return and won (the level scene stands in), a world key spent on a
// gate, the castle clearing the first map, the second map's banner and music, and the
// credits with their timing, the progress file removed and the world marked as beaten.
#include "tests/_Scripts/world/WorldTestSupport.h"

#include "_Scripts/_World/WorldPlay.h"
#include "_Scripts/_World/WorldPlayer.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/GameObject.h"
#include "engine/input/ScriptedInput.h"
#include "scenes/WorldTour.h"

using namespace worldtest;
using kvx::KeyCode;
using kvx::Vector2Int;
using Cells = scenes::WorldTourCells;

namespace {

class WorldTourTest : public WorldTest {
protected:
    WorldPlay& Start(bool render = false) {
        session = std::make_unique<scenes::WorldEditScenario>(scenes::WorldEditOptions{1280, 720, render}, folder);
        EXPECT_TRUE(scenes::SaveWorldTour(0));
        EXPECT_TRUE(session->OpenForPlay(0));
        return Play();
    }
    WorldPlay& Play() { return *dynamic_cast<WorldPlay*>(session->hub()->worldPlay.get()); }
    void WalkRight() {
        auto& s = session->script();
        const int f = s.frame();
        const auto key = static_cast<KeyCode>(WorldPlay::C_Right_1);
        s.At(f).Press(key).At(f + 2).Release(key);
        session->RunFrames(8 * 20);
    }
    // Return on a level dot enters it; the level is won and the clear follows.
    void EnterAndWin(bool secret, bool worldKey) {
        session->Key(KeyCode::Return);
        ASSERT_TRUE(session->levelReached());
        ASSERT_TRUE(session->WinLevel(secret, worldKey));
        session->RunFrames(40);
    }
    static bool Shown(const kvx::Handle<kvx::GameObject>& o) { return o.get() && o->activeSelf(); }
    static std::string Text(const kvx::Handle<KVXText>& t) { return t.get() ? t->text() : "?"; }
    static std::string Tune(WorldPlay& p) {
        const kvx::AudioSourceComponent* m = p.musicPlayer.get();
        return m && m->clip() && m->isPlaying() ? m->clip()->name() : "";
    }
};

} // namespace

TEST_F(WorldTourTest, TwoMapsPlayedFromTheStartToTheEnding) {
    WorldPlay* p = &Start();
    EXPECT_TRUE(p->onlyPlay);
    EXPECT_EQ(Text(p->lifeText[0]), "05");
    EXPECT_EQ(Text(p->lifeText[1]), "05");
    EXPECT_EQ(Text(p->keyText[0]), "00");
    EXPECT_TRUE(p->IntroShowing());
    EXPECT_EQ(Text(p->worldTitleText), "\"Meadow\"");
    EXPECT_EQ(Tune(*p), "World tune 0");
    session->RunFrames(5 * 60);
    ASSERT_FALSE(p->IntroShowing());

    // The first dot: entered, won with the world key taken, cleared on return.
    WalkRight();
    ASSERT_EQ(p->player->gridPos, (Vector2Int{Cells::kDotX, Cells::kY}));
    ASSERT_TRUE(Shown(p->playLevelButtons));
    EnterAndWin(false, true);
    p = &Play();
    EXPECT_EQ(Text(p->keyText[0]), "01");
    EXPECT_TRUE(p->IsOpen(Cells::kGateX, Cells::kY));
    EXPECT_FALSE(p->IsOpen(Cells::kGateX + 1, Cells::kY));
    EXPECT_FALSE(p->IsOpen(Cells::kSecretX, Cells::kSecretY));
    EXPECT_EQ(Tune(*p), "World tune 0");

    // The key opens the gate; the castle's level clears the map with its secret exit.
    WalkRight();
    ASSERT_EQ(p->player->gridPos, (Vector2Int{Cells::kGateX, Cells::kY}));
    ASSERT_TRUE(Shown(p->keyButton));
    p->UnlockGate();
    EXPECT_EQ(Text(p->keyText[0]), "00");
    EXPECT_TRUE(p->IsOpen(Cells::kCastleX, Cells::kY));
    WalkRight();
    ASSERT_EQ(p->player->gridPos, (Vector2Int{Cells::kCastleX, Cells::kY}));
    EnterAndWin(true, false);
    p = &Play();
    EXPECT_TRUE(p->IntroShowing());
    EXPECT_EQ(Text(p->worldTitleText), "WORLD 1 CLEAR!");
    EXPECT_EQ(Tune(*p), "");  // the music stops for the clear

    // The second map, introduced by its banner, with its own music; the progress follows.
    session->RunFrames(6 * 60);
    EXPECT_EQ(p->worldDataIndex, 1);
    EXPECT_EQ(Text(p->worldTitleText), "\"Peaks\"");
    EXPECT_EQ(Text(p->worldNumberText), "WORLD 2");
    EXPECT_EQ(Tune(*p), "World tune 1");
    const std::optional<WorldProgress> saved = SaveLoad::LoadWorldProgress(0, false);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->currentWorld, 1);
    EXPECT_TRUE(saved->IsCleared(0, Cells::kCastleX, Cells::kY));
    session->RunFrames(5 * 60);
    WalkRight();
    ASSERT_EQ(p->player->gridPos, (Vector2Int{Cells::kPeakDotX, Cells::kY}));
    EnterAndWin(false, false);
    p = &Play();
    EXPECT_EQ(Text(p->worldTitleText), "WORLD 2 CLEAR!");

    // The ending: each line with how long it stays, until the title loads.
    std::vector<std::pair<std::string, int>> lines;  // "line|info", frames shown
    for (int frame = 0; frame < 60 * 60 && !session->titleReached(); ++frame) {
        if (Shown(p->endingMenu)) {
            const std::string now = Text(p->endingText) + "|" + Text(p->endInfoText);
            if (lines.empty() || lines.back().first != now) lines.emplace_back(now, 0);
            ++lines.back().second;
        }
        session->RunFrames(1);
    }
    ASSERT_TRUE(session->titleReached());
    std::vector<std::string> seen;
    for (const auto& [line, frames] : lines)
        if (line.front() != '"' || line == "\"See you!\"|") seen.push_back(line + " " + std::to_string((frames + 3) / 6));
    // Tenths of a second, rounded: 3 s opening, the typed ending held 4 s, the creator
    // 3 s, two makers sharing 2 s, and the closing line until the title.
    const std::vector<std::string> expected = {"CONGRATULATIONS!| 30", "| 7",           "\"See you!\"| 40",
                                               "| 7",                   "WORLD BY|Dee 30", "| 7",
                                               "LEVELS BY|Ann 10",      "LEVELS BY|Bo 30", "| 10",
                                               "THANKS FOR PLAYING!| 30"};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(SaveLoad::LoadWorldProgress(0, false));
    const std::optional<WorldFile> world = SaveLoad::LoadWorld(0);
    ASSERT_TRUE(world);
    EXPECT_TRUE(world->beaten);
}

TEST_F(WorldTourTest, LevelMakersAndTheirTime) {
    const WorldFile tour = scenes::WorldTour();
    EXPECT_EQ(WorldPlay::LevelMakers(*tour.datas), (std::vector<std::string>{"Ann", "Bo"}));
    struct Case {
        std::size_t makers;
        float seconds;
    };
    for (const Case& c : {Case{0, 0.5f}, Case{1, 2}, Case{3, 2.0f / 3}, Case{5, 0.5f}, Case{9, 0.5f}})
        EXPECT_FLOAT_EQ(WorldPlay::MakerTime(c.makers), c.seconds) << c.makers;
}

TEST_F(WorldTourTest, ScreenshotsOfTheCountersAndTheCredits) {
    WorldPlay& p = Start(true);
    session->RunFrames(5 * 60);
    WalkRight();
    ASSERT_TRUE(Shown(p.levelInfo));
    EXPECT_TRUE(session->Screenshot("/tmp/world_tour_dot.png"));
    p.StartRoutine(p.WorldEndingCo());
    session->RunFrames(60);
    ASSERT_TRUE(Shown(p.endingMenu));
    EXPECT_TRUE(session->Screenshot("/tmp/world_tour_credits.png"));
    // The like prompt of an online world.
    p.endingText->SetText(4);
    p.endInfoText->SetText("");
    p.likeButtons->SetActive(true);
    session->RunFrames(1);
    EXPECT_TRUE(session->Screenshot("/tmp/world_tour_like.png"));
}

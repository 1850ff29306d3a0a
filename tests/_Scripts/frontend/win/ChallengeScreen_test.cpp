// The title card of challenge, world and further online levels: its lines, its two
// seconds that hold while an ad plays, and the skip screen that waits for a choice.
#include <filesystem>

#include <gtest/gtest.h>

#include "_Scripts/data/AdManager.h"
#include "_Scripts/data/ChallengeProgress.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/frontend/ChallengeScreen.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "tests/_Scripts/player/HeroTestSupport.h"

namespace {

using herotest::HeroTest;

// Checks the card shown before a level, first its text functions alone and then the card in a
// running play session. The fixture sets the static GameVar progress before a level is opened,
// because the card takes its lives and level number from there. Time is then run in steps around
// the card's length to see when it closes, when an ad holds it and when the skip screen keeps it
// open. The fixture clears the challenge progress again after each test.
TEST(ChallengeScreenLines, LivesAndLevelsOfEachCard) {
    EXPECT_EQ(ChallengeScreen::ChallengeLives(-1), "--");
    EXPECT_EQ(ChallengeScreen::ChallengeLives(0), "* 0");
    EXPECT_EQ(ChallengeScreen::ChallengeLives(11), "* 11");
    EXPECT_EQ(ChallengeScreen::WorldLives(-1), "--");
    EXPECT_EQ(ChallengeScreen::WorldLives(4), "x 4");
    // The level shown is beaten + 1, so 2 beaten gives LEVEL 3, and a max of 0 leaves out the " /
    // n" part. Language 22 gives the Japanese line and 34 the Spanish one.
    const struct { int beaten, count; bool server; int max, language; const char* text; } kCases[] = {
        {2, 0, false, 6, 10, "LEVEL 3 / 6"},   // the classic challenge
        {2, 0, true, 0, 10, "LEVEL 3"},        // a server challenge without an end
        {2, 5, true, 5, 10, "LEVEL 3 / 5"},
        {0, 0, false, 6, 22, "コース 1 / 6"},
        {4, 0, true, 0, 34, "NIVEL 5"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ChallengeScreen::ChallengeLevel(c.beaten, c.count, c.server, c.max, c.language), c.text) << c.text;
}

class ChallengeScreenTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        GameVar::challengeMode = true;
        // Without a server challenge the classic one applies, whose end is level 6. With 2 levels
        // beaten the card therefore reads LEVEL 3 / 6.
        GameVar::challenge.reset();
        GameVar::challengeProgress.emplace();
        GameVar::challengeProgress->lives = 7;
        GameVar::challengeProgress->levelsBeaten = 2;
    }
    void TearDown() override {
        GameVar::challengeProgress.reset();
        HeroTest::TearDown();
    }
    // Call it after Open(), as the tests do; the cast result is dereferenced unchecked.
    ChallengeScreen& screen() { return *dynamic_cast<ChallengeScreen*>(pm().challengeScreen); }
    static std::string Line(kvx::Handle<KVXText>& t) { return t->gameObject().GetComponent<kvx::Text>()->text(); }
};

TEST_F(ChallengeScreenTest, AChallengeLevelOpensWithItsCard) {
    Session(1600, 900, true);
    ASSERT_TRUE(Open(playtest::kFlatField));
    ChallengeScreen& s = screen();
    ASSERT_TRUE(s.IsShown());
    EXPECT_EQ(Line(s.lifeText), "* 7");
    EXPECT_EQ(Line(s.clearText), "LEVEL 3 / 6");
    EXPECT_EQ(Line(s.nameText), "\"test\"");
    EXPECT_FALSE(s.skipScreen->activeSelf());
    std::filesystem::create_directories(std::filesystem::current_path() / "win-shots");
    EXPECT_TRUE(play->Screenshot((std::filesystem::current_path() / "win-shots" / "challenge-card.png").string(), true));
}

TEST_F(ChallengeScreenTest, AnAdOnScreenHoldsTheCardsTime) {
    Session();
    ASSERT_TRUE(Open(playtest::kFlatField));
    ChallengeScreen& s = screen();
    kvx::GameObject* ads = kvx::GameObject::Create("Ads");
    auto* manager = ads->AddComponent<AdManager>();
    play->RunFrames(1);
    manager->playingAd = true;
    // Longer than the card's two seconds, so it would have closed by now had its time been
    // running.
    play->RunSeconds(3);
    EXPECT_TRUE(s.IsShown());
    manager->playingAd = false;
    play->RunSeconds(1.5f);
    EXPECT_TRUE(s.IsShown());
    // 1.5 + 0.7 = 2.2 seconds since the ad ended, just past the two seconds. The check at 1.5
    // shows that the card's time had not been used up during the ad.
    play->RunSeconds(0.7f);
    EXPECT_FALSE(s.IsShown());
    kvx::Destroy(ads);
}

TEST_F(ChallengeScreenTest, TheSkipScreenWaitsForAChoiceAndFromTheStartForgetsTheCheckpoint) {
    Session();
    ASSERT_TRUE(Open(playtest::kFlatField));
    ChallengeScreen& s = screen();
    // Lets the opening card run out first, so that what is shown later comes from OpenSkip()
    // alone.
    play->RunSeconds(2.5f);
    ASSERT_FALSE(s.IsShown());
    pm().checkPoint = {3, 4};
    s.OpenSkip();
    play->RunSeconds(5);
    EXPECT_TRUE(s.IsShown());
    EXPECT_TRUE(s.skipScreen->activeSelf());
    s.TryFromStartButton();
    EXPECT_EQ(pm().checkPoint, (kvx::Vector2Int{-1, -1}));
    EXPECT_FALSE(s.skipScreen->activeSelf());
    // The choice starts the usual two seconds again, and the card closes by time from here on.
    EXPECT_EQ(s.timeRemaining, 2);
}

TEST_F(ChallengeScreenTest, AWorldLevelShowsTheWorldLivesAndAFurtherLevelNoHero) {
    GameVar::challengeMode = false;
    GameVar::worldPlay = true;
    GameVar::worldProgress.emplace();
    GameVar::worldProgress->lives = 3;
    Session();
    ASSERT_TRUE(Open(playtest::kFlatField));
    ChallengeScreen& s = screen();
    EXPECT_TRUE(s.IsShown());
    EXPECT_EQ(Line(s.lifeText), "x 3");
    EXPECT_EQ(Line(s.clearText), "");
    EXPECT_TRUE(s.zelmo->activeSelf());
    GameVar::worldPlay = false;
    GameVar::worldProgress.reset();
    s.OpenOneMore();
    EXPECT_FALSE(s.zelmo->activeSelf());
    // A further level's card has half a second more than the usual two.
    EXPECT_EQ(s.timeRemaining, 2.5f);
    EXPECT_EQ(Line(s.lifeText), "");
}

}  // namespace

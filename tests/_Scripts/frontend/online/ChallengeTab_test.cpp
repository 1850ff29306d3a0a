// The challenge tab against the protocol server: cards from the server's challenges (one
// request per card place at most; a broken one stays hidden), the information with the
// saved progress, the classic challenge, and the start of a run.
#include "tests/_Scripts/frontend/online/OnlineTestSupport.h"

#include "Challenge Generation/Challenge.h"
#include "_Scripts/data/ChallengeProgress.h"
#include "_Scripts/frontend/ChallengeCard.h"
#include "_Scripts/frontend/ChallengePanel.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

// Adds challenges to the local server and opens the online menu on the challenge tab. The tab
// pointer belongs to the menu and stays null until OpenTab sets it, so a test that opens the menu
// by itself has to go through the menu instead.
class ChallengeTabTest : public onlinetest::OnlineFixture {
protected:
    // Zero for lives, levels or time means no limit of that kind, which the cards show as dashes.
    static Challenge Make(int number, const std::string& title, int lives, int levels,
                          std::vector<ChallengeType> types = {}, float timeLimit = 0) {
        Challenge c;
        c.challengeNumber = number;
        c.challengeTitle = title;
        c.challengeTitleJP = title + " JP";
        c.description = "About " + title;
        c.lifeCount = lives;
        c.levelCount = levels;
        c.challengeTypes = std::move(types);
        c.timeLimit = timeLimit;
        return c;
    }
    // The order of the calls decides the place: the first challenge served is the one at index 0,
    // whatever its challengeNumber is.
    void Serve(const Challenge& c) { ASSERT_TRUE(local.store.AddChallenge(SaveLoad::ToText(c))); }
    // Challenges have to be served before this call, because opening the tab fetches the count and
    // then the cards. It waits for the list and lets the server settle, so that request counts
    // taken afterwards are final.
    void OpenTab() {
        OpenOnline();
        menu->SetMenuTab(3);
        tab = menu->challengePanel.get();
        ASSERT_NE(tab, nullptr);
        ASSERT_TRUE(ListDone());
        ServerSettle();
    }
    static std::string Text(const kvx::Handle<KVXText>& t) { return t->gameObject().GetComponent<kvx::Text>()->text(); }
    // Unused icons stay in the list and are only switched off, so the size of the list does not
    // tell how many are shown.
    static int IconsShown(const std::vector<kvx::Handle<kvx::Image>>& icons) {
        int n = 0;
        for (const auto& i : icons) n += i->gameObject().activeSelf() ? 1 : 0;
        return n;
    }
    ChallengePanel* tab = nullptr;
};

// Four challenges are served for three card places, and the second does not read. This shows that
// a broken one uses up its place: the fourth is not fetched to fill the gap.
TEST_F(ChallengeTabTest, CardsShowTheServersChallengesOneRequestPerPlace) {
    Serve(Make(10, "Sky Run", 5, 3, {ChallengeType::TimeLimit, ChallengeType::Shrink, ChallengeType::OneHP}, 90.4f));
    ASSERT_TRUE(local.store.AddChallenge("not a container"));
    Serve(Make(12, "Endless", 0, 0, {ChallengeType::Darkness}));
    Serve(Make(13, "Fourth", 1, 1));
    OpenTab();
    EXPECT_EQ(Count("/KVX/Challenges/challenge.php?index=-1"), 1u);
    // The prefix also matches the count request with index=-1, so the total is 1 + 3 = 4.
    EXPECT_EQ(Count("/KVX/Challenges/challenge.php?index="), 4u) << "the count, then three cards' places";
    EXPECT_FALSE(Has("/KVX/Challenges/challenge.php?index=3"));
    ASSERT_EQ(tab->cards.size(), 3u);
    const ChallengeCard& sky = *tab->cards[0];
    EXPECT_TRUE(sky.gameObject().activeSelf());
    EXPECT_EQ(Text(sky.title), "Sky Run");
    EXPECT_EQ(Text(sky.lifeText), "*05");
    EXPECT_EQ(Text(sky.levelText), "*3");
    // The limit of 90.4 seconds is shown as three digits without the fraction.
    EXPECT_EQ(Text(sky.timeText), "090");
    EXPECT_EQ(IconsShown(sky.icons), 3);
    EXPECT_FALSE(tab->cards[1]->gameObject().activeSelf()) << "a challenge that does not read keeps its card hidden";
    const ChallengeCard& endless = *tab->cards[2];
    EXPECT_EQ(Text(endless.lifeText), "--");
    EXPECT_EQ(Text(endless.levelText), "--");
    EXPECT_EQ(Text(endless.timeText), "---");
    EXPECT_FALSE(menu->loadCanvas->activeSelf());
    EXPECT_TRUE(Saved("challenge-tab-en.png"));
}

// Calls ShowIcons directly with a made-up sprite list, so no challenge has to be served.
TEST_F(ChallengeTabTest, ARuleWithoutAPictureTakesNoIconAndTheNextMovesUp) {
    Challenge c = Make(1, "x", 1, 1, {ChallengeType::Shrink, ChallengeType::NoJump});
    // The other places stay null, and a null sprite means there is no picture for that rule.
    std::vector<std::shared_ptr<kvx::Sprite>> sprites(8);
    sprites[4] = kvx::Sprite::Create(kvx::Texture::Create(2, 2));
    OpenOnline();
    ChallengeCard& card = *menu->challengePanel->cards[0];
    ChallengeCard::ShowIcons(c, card.icons, sprites);
    EXPECT_EQ(IconsShown(card.icons), 1);
    // The only picture sits in the first icon, so the rule without one leaves no gap.
    EXPECT_EQ(card.icons[0]->sprite(), sprites[4]);
}

// Saved progress is found by place but trusted only if its challenge id matches. Place 0 was saved
// for id 19 and now holds 20, so the run starts afresh; place 1 still holds 21, so its run goes
// on.
TEST_F(ChallengeTabTest, InformationContinuesTheSavedRunOrStartsAfreshForAnotherChallenge) {
    Serve(Make(20, "Moon", 4, 5, {ChallengeType::TimeLimit}, 120));
    Serve(Make(21, "Loop", 3, 0));
    ChallengeProgress stale;
    stale.challengeIndex = 0;
    stale.challengeID = 19;  // another challenge once stood at this place
    stale.levelsBeaten = 3;
    stale.lives = 1;
    ASSERT_TRUE(SaveLoad::SaveChallengeProgress(stale));
    ChallengeProgress kept;
    kept.challengeIndex = 1;
    kept.challengeID = 21;
    kept.levelsBeaten = 7;
    kept.lives = 2;
    ASSERT_TRUE(SaveLoad::SaveChallengeProgress(kept));
    OpenTab();

    tab->OpenInfo(0);
    EXPECT_TRUE(tab->InfoShown());
    EXPECT_EQ(GameVar::challengeProgress->challengeID, 20);
    // The 4 lives come from the challenge itself; the old progress had 1 life and 3 levels beaten.
    EXPECT_EQ(Text(tab->lifeText), "x04");
    EXPECT_EQ(Text(tab->levelText), "0/5");
    EXPECT_TRUE(tab->progressBarFrame->activeSelf());
    EXPECT_EQ(Text(tab->timeText), "120");
    EXPECT_EQ(Text(tab->buttonText), "START!");
    EXPECT_EQ(Text(tab->description), "About Moon");
    EXPECT_TRUE(tab->limitedText->activeSelf());
    Frames();
    EXPECT_TRUE(Saved("challenge-info-en.png"));
    PressKey(kvx::KeyCode::Escape);
    EXPECT_FALSE(tab->InfoShown()) << "the back key closes the information first";
    EXPECT_TRUE(menu->gameObject().activeSelf());

    tab->OpenInfo(1);
    EXPECT_EQ(Text(tab->levelText), "7") << "a run without an end shows the levels beaten alone";
    EXPECT_FALSE(tab->progressBarFrame->activeSelf());
    // The 2 lives are the saved ones, not the 3 that the challenge starts with.
    EXPECT_EQ(Text(tab->lifeText), "x02");
    EXPECT_EQ(Text(tab->buttonText), "CONTINUE!");
}

// The classic challenge needs nothing from the server; its lives and beaten levels come from the
// profile. With 0 lives saved it offers a full 12 and a new start, while 5 lives and 2 beaten
// levels give "2/6" and a run to continue.
TEST_F(ChallengeTabTest, TheClassicChallengeReadsTheProfile) {
    const struct { int lives, beaten; const char* lifeText; const char* levels; const char* start; } kCases[] = {
        {0, 0, "x12", "0/6", "START!"},
        {5, 2, "x05", "2/6", "CONTINUE!"},
    };
    OpenTab();
    for (const auto& c : kCases) {
        PlayerProfile profile = SaveLoad::LoadProfile();
        profile.lives = c.lives;
        profile.levelsBeaten = c.beaten;
        // The profile must be saved before OpenClassic, which loads the values it shows from
        // there.
        ASSERT_TRUE(SaveLoad::SaveProfile(profile));
        tab->OpenClassic();
        // Index -1 together with no challenge object is what marks the classic challenge.
        EXPECT_EQ(GameVar::challengeIndex, -1);
        EXPECT_FALSE(GameVar::challenge);
        EXPECT_EQ(Text(tab->title), "CLASSIC CHALLENGE");
        EXPECT_EQ(Text(tab->lifeText), c.lifeText);
        EXPECT_EQ(Text(tab->levelText), c.levels);
        EXPECT_EQ(Text(tab->timeText), "---");
        EXPECT_EQ(Text(tab->buttonText), c.start);
        EXPECT_FALSE(tab->limitedText->activeSelf());
        EXPECT_EQ(IconsShown(tab->icons), 0);
    }
}

// The first half calls FinishChallenge directly and so skips the fetch of a level; the second half
// goes through StartChallenge, where that fetch fails.
TEST_F(ChallengeTabTest, ARunStartsWithARefillAtNoLivesAndAFailedFetchGoesBackToTheTitle) {
    OpenTab();
    tab->OpenClassic();
    GameVar::challengeProgress->lives = 0;
    GameVar::challengeProgress->levelsBeaten = 4;
    menu->FinishChallenge();
    EXPECT_EQ(GameVar::challengeProgress->lives, GameVar::MAX_LIVES);
    // The refill also starts the run over: the 4 beaten levels are dropped along with the empty
    // life count.
    EXPECT_EQ(GameVar::challengeProgress->levelsBeaten, 0);
    EXPECT_TRUE(GameVar::challengeMode);
    EXPECT_TRUE(GameVar::onlyPlay);
    EXPECT_TRUE(GameVar::online);
    EXPECT_FALSE(menu->gameObject().activeSelf());
    // Cleared by hand so that the first run's mode does not leak into the second half.
    GameVar::challengeMode = false;

    // With no level on the server the random level never comes: back to the title menu.
    title->StartButtonInstant();
    title->OnlineButton();
    // The menu has to have chosen its first tab before the test switches to another one.
    ASSERT_TRUE(Pump([&] { return menu->currentTab >= 0; }));
    menu->SetMenuTab(3);
    ASSERT_TRUE(ListDone());
    tab->OpenClassic();
    menu->StartChallenge();
    EXPECT_EQ(GameVar::returnType, ReturnType::Challenge);
    // The menu closes on a successful start as well, so the check of challengeMode below is what
    // tells the way back to the title from a run that began.
    ASSERT_TRUE(Pump([&] { return !menu->gameObject().activeSelf(); }));
    EXPECT_FALSE(GameVar::challengeMode);
    EXPECT_FALSE(menu->loadCanvas->activeSelf());
}

}  // namespace

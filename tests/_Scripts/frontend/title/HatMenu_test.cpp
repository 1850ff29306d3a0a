// The hat wardrobe on the real title scene: where owned hats sit, what a choice stores,
// the scroll limits, special hats from their files, and the screen itself.
#include "tests/_Scripts/frontend/title/TitleTestSupport.h"

#include <cmath>
#include <vector>

#include "Challenge Generation/ChallengeHat.h"
#include "_Scripts/frontend/HatMenu.h"
#include "_Scripts/frontend/HatSquare.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using kvx::Vector2;

// Tests that open the wardrobe prepare the save first with Own and Earn and then call Open, so the
// menu is built from stored data. SaveLoad::LoadProfile shows what is on disk, while the menu's
// profile is its working copy.
class HatMenuTest : public titletest::TitleFixture {
protected:
    // Loads the profile before changing it, so its other fields stay as they were. The hats go in
    // with their order unchanged, which the grid test relies on.
    void Own(std::vector<int> hats) {
        PlayerProfile profile = SaveLoad::LoadProfile();
        profile.creatorName = "Rosa";
        profile.unlockedHats.emplace(hats.begin(), hats.end());
        ASSERT_TRUE(SaveLoad::SaveProfile(profile));
    }
    // A special hat file with a picture of the template's size (32 x 32).
    void Earn(int number, const std::string& name) {
        ChallengeHat hat;
        hat.hatName = name;
        hat.hatNameJP = name + "JP";
        hat.hatNameES = name + "ES";
        hat.hatNumber = number;
        // 32 * 32 * 4 = 4096 bytes, four for each pixel.
        hat.hatBytes = Json::Bytes(32 * 32 * 4, 200);
        ASSERT_TRUE(SaveLoad::SaveSpecialHat(hat));
    }
    // Uses EXPECT because an ASSERT needs a function that returns void, and this one returns the
    // menu.
    HatMenu& Open() {
        StartTitle();
        title->StartButtonInstant();
        title->HatButton();
        Frames();
        EXPECT_TRUE(title->hatMenu->gameObject().activeSelf());
        return *title->hatMenu;
    }
    static Vector2 At(const HatSquare& s) { return s.gameObject().GetComponent<kvx::RectTransform>()->anchoredPosition(); }
    std::string Line() { return title->hatMenu->hatText->GetComponent<kvx::Text>()->text(); }
};

TEST_F(HatMenuTest, OwnedHatsFillTheCellsAfterTheNoHatSquareInTheOrderWon) {
    // The numbers are unsorted, so a grid that ordered hats by number would fail. Eight hats and
    // 55 blanks make 63 cells, or 64 with the No Hat Square.
    Own({7, 3, 40, 1, 2, 4, 5, 6});
    HatMenu& m = Open();
    ASSERT_EQ(m.hatSquaresN.size(), 8u);
    EXPECT_EQ(m.blanks.size(), 55u);
    // Rows hold eight cells, 157 apart across and 170 apart down, and the No Hat Square takes the
    // first. Index 7 is therefore the ninth cell: back at x = -550, one row down at -330 - 170 =
    // -500.
    const struct { int index, number; Vector2 at; } kCases[] = {
        {0, 7, {-393, -330}}, {1, 3, {-236, -330}}, {2, 40, {-79, -330}}, {7, 6, {-550, -500}},
    };
    for (const auto& c : kCases) {
        const HatSquare& s = *m.hatSquaresN[c.index];
        EXPECT_EQ(s.number, c.number);
        EXPECT_FALSE(s.special);
        EXPECT_EQ(At(s).x, c.at.x) << c.index;
        EXPECT_EQ(At(s).y, c.at.y) << c.index;
        EXPECT_NE(s.image->sprite(), nullptr) << "hat " << c.number << " has its picture";
    }
    // Closing and opening again builds the grids anew, never twice over.
    title->StartButton(false);
    title->HatButton();
    EXPECT_EQ(m.hatSquaresN.size(), 8u);
    EXPECT_EQ(m.blanks.size(), 55u);
}

TEST_F(HatMenuTest, AChoiceTakesEffectAtOnceAndReachesTheProfileWhenEscapeCloses) {
    Own({12});
    Earn(5, "GOLD STAR");
    HatMenu& m = Open();
    // A normal hat is stored as its number plus one (12 becomes 13), which leaves 0 for no hat
    // (-1). A special hat is stored under its own number.
    const struct { int number; bool special; int stored; const char* line; } kCases[] = {
        {12, false, 13, "WEARING: BLUE TOP HAT"},
        {-1, false, 0, "WEARING: NO HAT"},
        {5, true, 5, "WEARING: GOLD STAR"},
    };
    for (const auto& c : kCases) {
        m.SelectHat(c.number, c.special);
        EXPECT_EQ(GameVar::currentHat, c.number);
        EXPECT_EQ(GameVar::specialHat, c.special);
        EXPECT_EQ(m.profile->currentHat, c.stored);
        EXPECT_EQ(Line(), c.line);
        EXPECT_EQ(SaveLoad::LoadProfile().currentHat, 0) << "written only when the wardrobe closes";
    }
    PressKey(kvx::KeyCode::Escape);
    EXPECT_FALSE(m.gameObject().activeSelf());
    const PlayerProfile stored = SaveLoad::LoadProfile();
    EXPECT_EQ(stored.currentHat, 5);
    // The flag has to be stored too: a 5 without it would mean normal hat 4.
    EXPECT_TRUE(stored.specialHatCurrent);
}

TEST_F(HatMenuTest, TappingTheNoHatSquareTakesTheHatOff) {
    Own({3});
    HatMenu& m = Open();
    // Puts a hat on first, so the -1 below comes from the tap and not from the starting state.
    m.SelectHat(3, false);
    Tap(m.levelSquaresN->transform().Find("No Hat Square")->gameObject());
    EXPECT_EQ(GameVar::currentHat, -1);
    EXPECT_EQ(m.profile->currentHat, 0);
}

TEST_F(HatMenuTest, TheNormalGridScrollsOnlyBetweenItsLimits) {
    Own({1});
    HatMenu& m = Open();
    auto y = [&] { return m.levelSquaresN->anchoredPosition().y; };
    input().PressKey(kvx::KeyCode::Down);
    Frames(30);  // half a second: more than the 355 units of scroll
    input().ReleaseKey(kvx::KeyCode::Down);
    EXPECT_EQ(y(), 530);
    input().ScrollMouse({0, -50});  // towards the user: further down
    Frames();
    EXPECT_EQ(y(), 530);
    // One wheel step moves the grid 100 units, so two steps take it from 530 to 330.
    input().ScrollMouse({0, 2});
    Frames();
    EXPECT_EQ(y(), 330);
    // The top limit is 155 units away from 330, and the finger travels 200 pixels, so the grid
    // must stop at 175.
    input().TouchDown(1, {800, 300});
    Frames();
    input().TouchMove(1, {800, 100});  // a drag downwards pulls the grid back to its top
    Frames();
    input().TouchUp(1, {800, 100});
    Frames();
    EXPECT_EQ(y(), 175);
    EXPECT_EQ(m.levelSquaresN->anchoredPosition().x, 0);
}

TEST_F(HatMenuTest, SpecialGridScrollLimitFollowsItsRows) {
    // Four rows of eight fit without scrolling. Hat 33 starts a fifth row and raises the limit to
    // 190, and hat 41 a sixth, one row spacing of 170 further: 360.
    const struct { int n, maxY; } kCases[] = {{0, 175}, {32, 175}, {33, 190}, {40, 190}, {41, 360}, {48, 360}};
    for (const auto& c : kCases) EXPECT_EQ(HatMenu::SpecialMaxY(c.n), c.maxY) << c.n;
}

TEST_F(HatMenuTest, ASpecialHatWhoseFileDoesNotReadKeepsAnEmptyHiddenCell) {
    Earn(2, "MOON");
    Earn(9, "COMET");
    // Overwrites the file but leaves it in place, so the hat is still counted and only its
    // contents fail to parse.
    ASSERT_TRUE(folder->WriteText(SaveLoad::SpecialHatPath(2), "not a hat"));
    HatMenu& m = Open();
    m.SetSpecial();
    ASSERT_EQ(m.hatSquaresS.size(), 2u);
    EXPECT_FALSE(m.hatSquaresS[0]->gameObject().activeSelf());
    const HatSquare& comet = *m.hatSquaresS[1];
    EXPECT_TRUE(comet.gameObject().activeSelf());
    EXPECT_TRUE(comet.special);
    EXPECT_EQ(comet.number, 9);
    EXPECT_EQ(At(comet).x, -393) << "the unreadable hat keeps its place";
    m.SelectHat(2, true);
    EXPECT_EQ(Line(), "") << "a worn hat without its file names nothing";
    Tap(comet.gameObject());
    EXPECT_EQ(GameVar::currentHat, 9);
    EXPECT_EQ(Line(), "WEARING: COMET");
}

TEST_F(HatMenuTest, WardrobeScreens) {
    Own({0, 11, 22, 33, 44, 5, 16, 27, 38, 49, 10, 21});
    Earn(1, "STAR");
    HatMenu& m = Open();
    m.SelectHat(22, false);
    // Frames run between each change and its picture, so the screen shows the new state.
    Frames();
    EXPECT_TRUE(Saved("hats-en.png"));
    m.SetSpecial();
    Frames();
    EXPECT_TRUE(Saved("hats-special-en.png"));
}

}  // namespace

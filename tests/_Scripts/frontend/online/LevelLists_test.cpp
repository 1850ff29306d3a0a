// The online level lists: the four orders, paging and their requests.
#include "engine/ui/Dropdown.h"
#include "tests/_Scripts/frontend/online/OnlineTestSupport.h"

namespace onlinetest {
namespace {

using kvx::server::Fault;

// Each test seeds the server's store, opens the online screen and reads the result back through
// the cards, the page text and the server's request log.
class LevelListsTest : public OnlineFixture {
protected:
    // The highest number is stored last, so a newest-first list runs downwards: six levels give 6,
    // 5, 4, 3 on page 1, then 2 and 1.
    void SeedMany(int n) {
        for (int i = 1; i <= n; ++i) Seed("LEVEL " + std::to_string(i));
    }
    std::string PageText() const { return panel->pageText->text(); }
};

TEST_F(LevelListsTest, NewestPagesAndItsCache) {
    SeedMany(6);
    OpenOnline();
    ASSERT_TRUE(ListDone());
    EXPECT_EQ(menu->currentTab, 1);
    EXPECT_EQ(Cards(), (std::vector<std::string>{"LEVEL 6", "LEVEL 5", "LEVEL 4", "LEVEL 3"}));
    // Count matches by prefix, so this adds up the requests of the numbered cover_newest scripts,
    // one for each of the four cards.
    EXPECT_EQ(Count("/KVX/Levels/cover_newest"), 4u);
    EXPECT_EQ(PageText(), "1");
    EXPECT_TRUE(Shown(panel->nextButton));
    EXPECT_FALSE(Shown(panel->nextLevelsButton));

    // Past the end the server answers "0": those cards stay hidden, loading still ends.
    panel->NextButton();
    ASSERT_TRUE(ListDone());
    EXPECT_EQ(Cards(), (std::vector<std::string>{"LEVEL 2", "LEVEL 1", "", ""}));
    EXPECT_EQ(PageText(), "2");

    // Page 1 again comes from the cache: no cover request.
    local.server.ClearRequests();
    // The log was cleared just before, so the counts below belong to this step alone.
    panel->PreviousButton();
    ASSERT_TRUE(ListDone());
    EXPECT_EQ(Cards(), (std::vector<std::string>{"LEVEL 6", "LEVEL 5", "LEVEL 4", "LEVEL 3"}));
    EXPECT_EQ(Count("/KVX/Levels/cover_newest"), 0u);
    // Only the covers are cached. The level count is asked for again even when page 1 is shown a
    // second time.
    EXPECT_EQ(Count("/KVX/Levels/level_count.txt"), 1u);

    // Previous on page 1 does nothing.
    local.server.ClearRequests();
    panel->PreviousButton();
    // Gives a request that should not exist ten polls and frames to reach the log before the log
    // is checked.
    ServerSettle();
    EXPECT_TRUE(local.server.Targets().empty());
}

// A cover that fails must still count as finished, or the overlay that ListDone waits on would
// stay up. Without the level count the covers are still shown but not stored.
TEST_F(LevelListsTest, NewestCountsFailedCoversAndCachesNothingWithoutTheCount) {
    SeedMany(4);
    local.server.AddFault(Fault::Status("/KVX/Levels/level_count.txt", 404));
    local.server.AddFault(Fault::Status("/KVX/Levels/cover_newest1.php", 500));
    local.server.AddFault(Fault::Status("/KVX/Levels/cover_newest2.php", 500));
    local.server.AddFault(Fault::Status("/KVX/Levels/cover_newest3.php", 500));
    OpenOnline();
    ASSERT_TRUE(ListDone());
    EXPECT_EQ(Cards(), (std::vector<std::string>(4, "")));
    EXPECT_TRUE(Shown(panel->nextButton));
    local.server.ClearFaults();
    // ClearFaults also removed the count's fault, so it is put back: this time the covers succeed
    // and only the count fails.
    local.server.AddFault(Fault::Status("/KVX/Levels/level_count.txt", 404));
    panel->Open();
    ASSERT_TRUE(ListDone());
    EXPECT_EQ(Cards(), (std::vector<std::string>{"LEVEL 4", "LEVEL 3", "LEVEL 2", "LEVEL 1"}));
    // The fixture empties this static cache in SetUp, and the count failed in both loads here, so
    // nothing may have been stored.
    EXPECT_TRUE(LevelSortNewest::storedCovers.empty());
}

TEST_F(LevelListsTest, PopularStopsAtPageFifty) {
    SeedMany(4);
    OpenOnline();
    ASSERT_TRUE(ListDone());
    // Setting the dropdown's value is enough to load the list in the new order.
    panel->sortDropdown->SetValue(static_cast<int>(LevelSortType::Popular));
    ASSERT_TRUE(ListDone());
    EXPECT_EQ(Count("/KVX/Levels/cover_popular.php"), 4u);
    panel->NextButton();
    ASSERT_TRUE(PumpRequests("/KVX/Levels/cover_popular.php", 4));
    EXPECT_EQ(PageText(), "2");
    // Indexes start at 0 and a page holds four, so page 2 asks for 4 to 7.
    EXPECT_TRUE(Has("/KVX/Levels/cover_popular.php?index=7&vers=" + GameVar::versionNum));
    // From page 50 next fetches page 50 again.
    panel->page = 49;
    // Page and offset have to agree: 49 full pages of four come before page 50, so its first index
    // is 49 * 4 = 196.
    panel->offset = 196;
    local.server.ClearRequests();
    panel->NextButton();
    ASSERT_TRUE(PumpRequests("/KVX/Levels/cover_popular.php", 4));
    EXPECT_EQ(PageText(), "50");
    EXPECT_EQ(panel->offset, 196);
    // The same four indexes, 196 to 199, show that the offset did not move on to 200.
    for (int i = 196; i < 200; ++i)
        EXPECT_TRUE(Has("/KVX/Levels/cover_popular.php?index=" + std::to_string(i) + "&vers=" + GameVar::versionNum));
}

// Liked ids are kept in the order they were liked and read from the end, so six likes give f, e,
// d, c and then b, a.
TEST_F(LevelListsTest, LikedPagesMostRecentFirst) {
    std::vector<int> ids;
    for (int i = 1; i <= 6; ++i) ids.push_back(Seed(std::string(1, static_cast<char>('a' + i - 1))));
    OpenOnline();
    ASSERT_TRUE(ListDone());
    menu->profile.LikedLevels() = ids;
    panel->sortDropdown->SetValue(static_cast<int>(LevelSortType::Liked));
    ASSERT_TRUE(ListDone());
    EXPECT_EQ(Cards(), (std::vector<std::string>{"f", "e", "d", "c"}));
    local.server.ClearRequests();
    panel->NextButton();
    ASSERT_TRUE(ListDone());
    EXPECT_EQ(Cards(), (std::vector<std::string>{"b", "a", "", ""}));
    // Two ids are left for page 2 (6 - 4), and the empty cards send no request.
    EXPECT_EQ(Count("/KVX/Levels/cover_number.php"), 2u);
    // Next past the end steps back to page 2 without a request; cards and buttons stay.
    local.server.ClearRequests();
    panel->NextButton();
    ServerSettle();
    EXPECT_EQ(PageText(), "2");
    EXPECT_EQ(Cards(), (std::vector<std::string>{"b", "a", "", ""}));
    EXPECT_TRUE(local.server.Targets().empty());
    EXPECT_TRUE(Shown(panel->nextButton));

    // No likes: page 1, no request, no cards, the paging buttons.
    menu->profile.LikedLevels().clear();
    panel->SetLevelSort(0);
    ServerSettle();
    // The log was last cleared before the refused Next, so it is empty across both steps.
    EXPECT_TRUE(local.server.Targets().empty());
    EXPECT_EQ(Cards(), (std::vector<std::string>(4, "")));
    EXPECT_TRUE(Shown(panel->nextButton));
    EXPECT_EQ(PageText(), "1");
}

TEST_F(LevelListsTest, RandomShowsOnlyMoreAndOddCoversStillShowTheirCard) {
    SeedMany(2);
    OpenOnline();
    ASSERT_TRUE(ListDone());
    // Cell codes no item or colour has paint the background; a bad id hides the card.
    local.server.AddFault(Fault::Body("/KVX/Levels/cover_random.php", "77,ODD,ROSA,2,9999,-500,31", 1));
    // Each fault answers one request, so the first cover gets ODD and the second gets the id that
    // is not a number. The other two covers come from the store at random, which is why only cards
    // 0 and 1 are checked.
    local.server.AddFault(Fault::Body("/KVX/Levels/cover_random.php", "x,BAD,ROSA,2", 1));
    panel->sortDropdown->SetValue(static_cast<int>(LevelSortType::Random));
    ASSERT_TRUE(ListDone());
    const std::vector<std::string> cards = Cards();
    EXPECT_EQ(cards[0], "ODD");
    EXPECT_EQ(cards[1], "");
    // The first field of the reply becomes the card's level id, the second its title.
    EXPECT_EQ(menu->levelIds[0], 77);
    EXPECT_TRUE(Shown(panel->nextLevelsButton));
    EXPECT_FALSE(Shown(panel->nextButton));
    EXPECT_FALSE(panel->pageText->gameObject().activeInHierarchy());
    local.server.ClearRequests();
    panel->NextLevelsButton();
    ASSERT_TRUE(ListDone());
    EXPECT_EQ(Count("/KVX/Levels/cover_random.php"), 4u);
}

// The delayed count keeps the list loading while the player leaves. The late reply must neither
// raise the overlay again nor fill a card.
TEST_F(LevelListsTest, ClosingTheMenuMidListTakesTheOverlayDown) {
    SeedMany(4);
    local.server.AddFault(Fault::Delay("/KVX/Levels/level_count.txt", 300, 1));
    OpenOnline();
    EXPECT_TRUE(Shown(menu->loadCanvas));
    title->StartButton(false);
    EXPECT_FALSE(Shown(menu->loadCanvas));
    ServerSettle();
    Frames(30);
    EXPECT_FALSE(Shown(menu->loadCanvas));
    EXPECT_EQ(Cards(), (std::vector<std::string>(4, "")));
}

}  // namespace
}  // namespace onlinetest

// The online world lists and world information: the four orders and their requests, the
// cards from cover lines, downloads and their checks, statistics, likes, keeping and play,
// the world mode of the search tab, and the way back to the world tab.
#include <filesystem>
#include <fstream>

#include "_Scripts/editor/Keyboard.h"
#include "_Scripts/frontend/SearchTab.h"
#include "_Scripts/frontend/WorldPanel.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "tests/_Scripts/frontend/WorldFixtures.h"
#include "tests/_Scripts/frontend/online/OnlineTestSupport.h"

namespace onlinetest {
namespace {

using kvx::server::Fault;

// Runs the world tab, the world information and the search tab's world mode against a local server
// whose store the tests fill directly. Worlds are seeded first, then the menu is opened and the
// list's cover requests are pumped to their end before a card is read or opened. Opening a card
// downloads its world and then its statistics, which arrive separately. The tests check the
// screen, the request log, the server's store and the saved profile, because a like or a kept
// world touches several of these. Game-wide variables outlive the engine, so they are cleared or
// preset where a test depends on them.
class WorldListsTest : public OnlineFixture {
protected:
    // Both world collections are static and would carry over from a test that ran earlier in the
    // same process.
    void SetUp() override {
        OnlineFixture::SetUp();
        GameVar::savedWorlds.clear();
        GameVar::incWorlds.clear();
    }
    // Stores a world on the server as an upload would; its id.
    int SeedWorld(const std::string& name, const std::string& guid = "abcdef-1234",
                  const std::function<void(WorldFile&)>& change = {}) {
        WorldFile world = frontendtest::MakeWorld(name, guid, 2, {{0, 2, 2, 5, "A", "ROSA", true}});
        if (change) change(world);
        const std::vector<std::uint8_t> bytes = OnlineManager::StoredBytes(world);
        kvx::server::Upload up;
        up.name = name;
        up.creator = world.creator.value_or("");
        up.hash = SaveLoad::GetHashFromBytes(bytes);
        up.guid = guid;
        up.device = "dev";
        up.version = GameVar::versionNum;
        up.body.assign(bytes.begin(), bytes.end());
        return local.store.Add(Kind::World, up).value_or(0);
    }
    void OpenWorlds() {
        OpenOnline();
        menu->SetMenuTab(2);
        wp = menu->wp.get();
        ASSERT_NE(wp, nullptr);
    }
    // Gives one entry per card in screen order, with an empty string for a hidden card, so one
    // comparison checks titles, order and visibility together.
    std::vector<std::string> WorldCards() const {
        std::vector<std::string> titles;
        for (int i = 0; i < WorldPanel::kCards; ++i) {
            const auto k = static_cast<std::size_t>(i);
            titles.push_back(Shown(wp->worldCards[k]) ? wp->worldTexts[k]->text() : "");
        }
        return titles;
    }
    // Opens card `i` and waits for its information.
    void OpenCard(int i) {
        wp->OpenWorldInfo(i);
        ASSERT_TRUE(Pump([&] { return wp->InfoShown() && !wp->downloadText->text().empty(); }));
    }
    WorldPanel* wp = nullptr;
};

TEST_F(WorldListsTest, OrdersRequestsAndPaging) {
    // Six worlds on four cards give one full page and one half page. The second page asks for
    // indexes 4 to 7, of which 6 and 7 lie past the end.
    for (int i = 1; i <= 6; ++i) SeedWorld("WORLD " + std::to_string(i));
    OpenWorlds();
    ASSERT_TRUE(ListDone());
    EXPECT_EQ(WorldCards(), (std::vector<std::string>{"WORLD 6", "WORLD 5", "WORLD 4", "WORLD 3"}));
    EXPECT_EQ(wp->creatorTexts[0]->text(), "ROSA");
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Has("/KVX/Worlds/cover_newest.php?index=" + std::to_string(i) + "&vers=" + GameVar::versionNum));
    // The previous button is there on the first page too.
    EXPECT_TRUE(Shown(wp->nextButton) && Shown(wp->previousButton));
    EXPECT_FALSE(Shown(wp->nextWorldsButton));
    // Past the end the server answers "0": hidden cards that still count.
    wp->NextButton();
    ASSERT_TRUE(ListDone());
    EXPECT_EQ(WorldCards(), (std::vector<std::string>{"WORLD 2", "WORLD 1", "", ""}));
    EXPECT_EQ(wp->pageText->text(), "2");

    // Says for each order whether the list offers a fresh set of worlds instead of paging. The
    // random order does, so its next button is hidden; the popular order pages.
    struct Case {
        LevelSortType order;
        const char* path;
        bool more;
    };
    for (const Case& c : {Case{LevelSortType::Popular, "/KVX/Worlds/cover_popular.php", false},
                          Case{LevelSortType::Random, "/KVX/Worlds/cover_random.php", true}}) {
        // Clearing the log makes the count of four cover only the list fetched for this order.
        local.server.ClearRequests();
        wp->sortDropdown->SetValue(static_cast<int>(c.order));
        ASSERT_TRUE(ListDone()) << c.path;
        EXPECT_EQ(Count(c.path), 4u) << c.path;
        EXPECT_EQ(Shown(wp->nextWorldsButton), c.more) << c.path;
        EXPECT_EQ(Shown(wp->nextButton), !c.more) << c.path;
    }
    // The popular order stops at page 50 and fetches it again.
    wp->sortDropdown->SetValue(static_cast<int>(LevelSortType::Popular));
    ASSERT_TRUE(ListDone());
    // The page is counted from 0 and the offset is four worlds per page, so 49 and 196 describe
    // the fiftieth page. Both are set together to keep them in step. The next press must ask for
    // index 196 again and not for 200.
    wp->page = 49;
    wp->offset = 196;
    local.server.ClearRequests();
    wp->NextButton();
    ASSERT_TRUE(ListDone());
    EXPECT_EQ(wp->pageText->text(), "50");
    EXPECT_TRUE(Has("/KVX/Worlds/cover_popular.php?index=196&vers=" + GameVar::versionNum));
}

TEST_F(WorldListsTest, AFailedCoverIsNotCountedABadOneIs) {
    for (int i = 1; i <= 4; ++i) SeedWorld("WORLD " + std::to_string(i));
    // Only the first cover request fails, which is the one for WORLD 4 on card 0. The other three
    // are answered normally.
    local.server.AddFault(Fault::Status("/KVX/Worlds/cover_newest.php", 500, 1));
    OpenWorlds();
    ASSERT_TRUE(PumpRequests("/KVX/Worlds/cover_newest.php", 4));
    // The list is finished only when all four cards are counted. With three, the loading canvas
    // stays up and the next button stays hidden, which is why ListDone can't be used here.
    EXPECT_EQ(wp->foundWorlds, 3);
    EXPECT_TRUE(Shown(menu->loadCanvas)) << "three of four covers: still loading";
    EXPECT_FALSE(Shown(wp->nextButton));
    EXPECT_EQ(WorldCards(), (std::vector<std::string>{"", "WORLD 3", "WORLD 2", "WORLD 1"}));
    // A line without a positive id, or with too few fields, hides its card and counts.
    local.server.ClearFaults();
    // Each reply is used once, so the first two cover requests get one each: the first has a
    // negative id, the second lacks its third field. Cards 0 and 1 are hidden but counted, and the
    // list completes.
    local.server.AddFault(Fault::Body("/KVX/Worlds/cover_newest.php", "-4,NAME,ROSA", 1));
    local.server.AddFault(Fault::Body("/KVX/Worlds/cover_newest.php", "9,NAME", 1));
    wp->Open();
    ASSERT_TRUE(ListDone());
    EXPECT_EQ(WorldCards(), (std::vector<std::string>{"", "", "WORLD 2", "WORLD 1"}));
    EXPECT_TRUE(Shown(wp->nextButton));
}

TEST_F(WorldListsTest, LikedWorldsMostRecentFirst) {
    const int a = SeedWorld("FIRST LIKED");
    SeedWorld("NOT LIKED");
    const int b = SeedWorld("LAST LIKED");
    PlayerProfile profile = SaveLoad::LoadProfile();
    // Likes are stored oldest first and shown from the end, so {a, b} puts b on the first card.
    profile.LikedWorlds() = {a, b};
    ASSERT_TRUE(SaveLoad::SaveProfile(profile));
    OpenWorlds();
    ASSERT_TRUE(ListDone());
    local.server.ClearRequests();
    wp->sortDropdown->SetValue(static_cast<int>(LevelSortType::Liked));
    ASSERT_TRUE(ListDone());
    EXPECT_EQ(WorldCards(), (std::vector<std::string>{"LAST LIKED", "FIRST LIKED", "", ""}));
    // Only liked worlds are asked for, one request each. The two remaining cards are hidden
    // without a request, unlike the other orders, which ask for all four indexes.
    EXPECT_EQ(Count("/KVX/Worlds/cover_number.php"), 2u);
}

TEST_F(WorldListsTest, InformationCreatorLinesAndStatistics) {
    struct Case {
        const char* lang;
        const char* creator;
        const char* guid;
        const char* line;
        const char* idWord;
    };
    // The tag under the creator is the first six characters of the guid in capitals. A guid of
    // five characters leaves the tag empty but keeps its line, while a world without a creator
    // gets the unknown text alone.
    const Case cases[] = {
        {"en", "ROSA", "abcdef-99", "BY ROSA\n<color=#BBBBBB>ABCDEF</color>", "WORLD "},
        {"en", "", "abcdef-99", "BY UNKNOWN", "WORLD "},
        {"en", "ROSA", "abcde", "BY ROSA\n<color=#BBBBBB></color>", "WORLD "},
        {"ja", "ROSA", "abcdef-99", "ROSA\n<color=#BBBBBB>ABCDEF</color>", "マップ "},
        {"es", "", "abcdef-99", "???", "MUNDO "},
    };
    for (const Case& c : cases) {
        WorldFile world = frontendtest::MakeWorld("HILLS", c.guid, 1, {});
        world.creator = std::string(c.creator);
        EXPECT_EQ(WorldPanel::CreatorLine(world, c.lang == std::string("ja") ? 22 : c.lang == std::string("es") ? 34 : 10),
                  c.line)
            << c.lang << " " << c.creator << " " << c.guid;
    }
    const int id = SeedWorld("HILLS");
    // Statistic 1 is downloads, 2 is likes and 3 is clears. With one download and one clear
    // stored, the panel must show 1, 0 and 1.
    local.store.AddStat(Kind::World, id, 1, 1);
    local.store.AddStat(Kind::World, id, 3, 1);
    OpenWorlds();
    ASSERT_TRUE(ListDone());
    OpenCard(0);
    EXPECT_EQ(wp->titleText->text(), "HILLS");
    EXPECT_EQ(wp->descText->text(), "TWO MAPS OF HILLS");
    EXPECT_EQ(wp->idText->text(), "WORLD " + std::to_string(id));
    EXPECT_EQ(GameVar::worldOnlineId, id);
    EXPECT_EQ(wp->downloadText->text(), "1");
    EXPECT_EQ(wp->likeText->text(), "0");
    EXPECT_EQ(wp->clearText->text(), "1");
    ASSERT_NE(wp->bigThumb->texture(), nullptr);
    EXPECT_EQ(wp->bigThumb->texture()->width(), SaveLoad::kWorldImageWidth);
    EXPECT_TRUE(Has("/KVX/Worlds/world.php?index=" + std::to_string(id) + "&vers=" + GameVar::versionNum));
    EXPECT_TRUE(Has("/KVX/Worlds/get_stats.php?index=" + std::to_string(id)));
    // A second opening uses the card's world: no download.
    wp->CloseWorldInfo();
    // The log still holds the first download, so it is cleared to let the count of zero speak for
    // the second opening alone.
    local.server.ClearRequests();
    wp->OpenWorldInfo(0);
    EXPECT_TRUE(wp->InfoShown());
    EXPECT_EQ(Count("/KVX/Worlds/world.php"), 0u);
    ASSERT_TRUE(Pump([&] { return !wp->downloadText->text().empty(); }));
    // Lets outstanding traffic finish before replies are replaced below, so that each replacement
    // meets the request made in its own pass.
    ServerSettle();

    // Statistics replies: two numbers, then one that is not a number.
    for (const auto& [reply, shown] : {std::pair{"12,3", "12 3 0"}, {"x,3,4", "0 0 0"}, {"5,y,4", "5 0 0"}}) {
        local.server.AddFault(Fault::Body("/KVX/Worlds/get_stats.php", reply, 1));
        wp->SetUpPanel();
        // The text is emptied because the pump below waits for it to be filled. With the previous
        // numbers still there it would end before the new reply.
        wp->downloadText->SetText("");
        wp->UpdateWorldStats(id);
        ASSERT_TRUE(Pump([&] { return !wp->downloadText->text().empty(); }));
        EXPECT_EQ(wp->downloadText->text() + " " + wp->likeText->text() + " " + wp->clearText->text(), shown) << reply;
    }
}

// A download that does not decode or that the game cannot build opens nothing.
TEST_F(WorldListsTest, UnusableDownloadsOpenNothing) {
    GameVar::LoadItems();  // the catalogue the check reads, loaded once per run
    // Valid item indexes end at the catalogue's size minus one, so five past the size is outside
    // it however many items are loaded.
    const int unknownItem = static_cast<int>(GameVar::worldItems.size()) + 5;
    SeedWorld("BROKEN", "abcdef-1", [&](WorldFile& w) { w.Map(0)->ground[3][3][1] = unknownItem; });
    SeedWorld("NINE MAPS", "abcdef-1", [](WorldFile& w) {
        while (w.datas->size() < 9) w.datas->push_back(std::make_unique<WorldData>());
    });
    OpenWorlds();
    ASSERT_TRUE(ListDone());
    struct Case {
        int card;
        std::optional<std::string> body;
        const char* logged;
    };
    // The newest world comes first, so NINE MAPS is card 0 and BROKEN is card 1. The last two
    // cases replace the reply for card 0, so the stored world plays no part in them.
    const Case cases[] = {{1, std::nullopt, "is not usable"},  // the item outside the catalogue
                          {0, std::nullopt, "world"},          // nine maps do not read
                          {0, std::string("0"), "world not valid"},
                          {0, std::string("4,@@@"), "download reply"}};
    for (const Case& c : cases) {
        // The log is emptied for each case, as a message from an earlier one could otherwise
        // satisfy the search; the text "world" alone would match several.
        kvx::Log::Clear();
        if (c.body) local.server.AddFault(Fault::Body("/KVX/Worlds/world.php", *c.body, 1));
        wp->OpenWorldInfo(c.card);
        ASSERT_TRUE(PumpRequests("/KVX/Worlds/world.php", 1)) << c.logged;
        EXPECT_FALSE(wp->InfoShown()) << c.logged;
        // The card must stay without a world. A card that holds one opens without a download, and
        // the later cases on card 0 each need a new request.
        EXPECT_EQ(wp->worlds[static_cast<std::size_t>(c.card)], nullptr) << c.logged;
        EXPECT_TRUE(kvx::Log::Contains(c.logged)) << c.logged;
    }
}

// The like lands on the world it was sent for even when another opened before the reply.
TEST_F(WorldListsTest, LikesBelongToTheirWorld) {
    const int first = SeedWorld("FIRST");
    const int second = SeedWorld("SECOND");
    OpenWorlds();
    ASSERT_TRUE(ListDone());
    OpenCard(1);  // FIRST (the newest list starts with SECOND)
    ASSERT_EQ(wp->worldIds[1], first);
    // Holding back the reply to the like leaves time to close FIRST and open SECOND before the
    // answer arrives.
    local.server.AddFault(Fault::Delay("/KVX/Worlds/add_stat.php", 400, 1));
    wp->LikeWorld();
    EXPECT_TRUE(menu->profile.LikedWorlds().empty()) << "only after the server answered";
    wp->LikeWorld();  // within two seconds: nothing
    wp->CloseWorldInfo();
    OpenCard(0);
    // The reply comes while SECOND is open. The like must still go under the id it was sent with,
    // both in the menu's profile and in the saved one.
    ASSERT_TRUE(Pump([&] { return !menu->profile.LikedWorlds().empty(); }));
    EXPECT_EQ(menu->profile.LikedWorlds(), std::vector<int>{first});
    EXPECT_EQ(SaveLoad::LoadProfile().LikedWorlds(), std::vector<int>{first});
    EXPECT_EQ(menu->profile.LikedWorlds().size(), 1u);
    EXPECT_EQ(wp->likeImage->color(), wp->likeOff) << "the open world is not liked";
    // The store's statistics are indexed from 0, so likes, which are statistic 2 in requests, sit
    // at index 1.
    EXPECT_EQ((*local.store.Stats(Kind::World, first))[1], 1);
    EXPECT_EQ((*local.store.Stats(Kind::World, second))[1], 0);
    EXPECT_EQ(Count("/KVX/Worlds/add_stat.php"), 1u);
    // After the delay a press on the liked world takes the like back.
    wp->CloseWorldInfo();
    OpenCard(1);
    EXPECT_EQ(wp->likeImage->color(), wp->likeOn);
    // Lets the delay between two presses run out; a press made sooner would be ignored, like the
    // second one above.
    Frames(130);
    wp->LikeWorld();
    ASSERT_TRUE(Pump([&] { return menu->profile.LikedWorlds().empty(); }));
    EXPECT_TRUE(Has("/KVX/Worlds/add_stat.php?index=" + std::to_string(first) + "&stat=2&amount=-1"));
    EXPECT_EQ(wp->likeImage->color(), wp->likeOff);
}

TEST_F(WorldListsTest, KeptOnceAndOnlyWhenASlotHoldsIt) {
    const int id = SeedWorld("HILLS");
    // Occupies every slot from 0 to 9999 with a one-byte file, so there is no room to keep a
    // world. The first character of the path is dropped because joining a path that starts with a
    // slash would replace root instead of extending it.
    for (int n = 0; n < 10000; ++n) std::ofstream(root / SaveLoad::WorldPath(n).substr(1)).put('x');
    OpenWorlds();
    ASSERT_TRUE(ListDone());
    OpenCard(0);
    wp->SaveOnlineWorld();
    EXPECT_FALSE(wp->CurrentSaved());
    EXPECT_EQ(wp->saveText->text(), "SAVE");
    // A save that found no slot must leave the button usable, so that the player can try again
    // once there is room.
    EXPECT_TRUE(wp->saveButton->interactable());
    // Slot 3 is now the only free one, which fixes where the world must land. The second of the
    // two saves must do nothing, since the world is already kept.
    std::filesystem::remove(root / SaveLoad::WorldPath(3).substr(1));
    wp->SaveOnlineWorld();
    wp->SaveOnlineWorld();
    EXPECT_TRUE(wp->CurrentSaved());
    EXPECT_EQ(wp->saveText->text(), "SAVED");
    const std::optional<WorldFile> kept = SaveLoad::LoadWorld(3);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->onlineId, -1) << "the uploaded file had no id in it";
    EXPECT_TRUE(kept->saved && kept->uploaded && kept->beaten);
    EXPECT_EQ(*SaveLoad::LoadProfile().WorldList().Find(3), "HILLS");
    ServerSettle();
    // Three presses were made: one found no slot, one kept the world and one came too late. Only
    // the successful one is counted as a download.
    EXPECT_EQ(Count("/KVX/Worlds/add_stat.php"), 1u) << "one download statistic for keeping";
    EXPECT_EQ((*local.store.Stats(Kind::World, id))[0], 1);
}

TEST_F(WorldListsTest, PlayHandsTheWorldOverAndCountsOneDownloadPerRun) {
    struct Case {
        int tab;  // the world tab (2) or the search (0)
        int playCountBefore, playCountAfter;
        ReturnType back;
        int returnSort;
    };
    const int id = SeedWorld("HILLS");
    const Case cases[] = {{2, 8, 9, ReturnType::OnlineWorlds, 2}, {0, 9, 9, ReturnType::Search, 1}};
    for (const Case& c : cases) {
        // Each pass starts with a new engine, so the menu and panel pointers of the last pass are
        // dead until OpenWorlds sets them again. What the game holds in static variables survives,
        // and the single download counted at the end relies on that.
        engine.reset();
        GameVar::returnSort = 1;
        OpenWorlds();
        ASSERT_TRUE(ListDone());
        if (c.tab == 2) {
            wp->sortDropdown->SetValue(static_cast<int>(LevelSortType::Popular));
            ASSERT_TRUE(ListDone());
            OpenCard(0);
        } else {
            menu->SetMenuTab(0);
            menu->search->sortDropdown->SetValue(1);
            menu->search->OpenIdMenu();
            // The search opens the same world through the id pad, one digit per key, and shows it
            // in the world tab's information panel.
            for (const char d : std::to_string(id)) menu->search->EnterNumber(std::string(1, d));
            menu->search->EnterIdButton();
            ASSERT_TRUE(Pump([&] { return wp->InfoShown(); }));
        }
        GameVar::playCount = c.playCountBefore;
        // Each flag is preset to the opposite of what play mode must leave, so a flag that
        // OpenPlayMode does not touch fails the checks below.
        GameVar::worldPlay = GameVar::wOnlyPlay = GameVar::worldOnline = false;
        GameVar::playFromWorld = GameVar::returnToWorld = GameVar::challengeMode = true;
        wp->OpenPlayMode();
        EXPECT_TRUE(GameVar::worldOnline && GameVar::worldPlay && GameVar::wOnlyPlay);
        EXPECT_FALSE(GameVar::playFromWorld || GameVar::returnToWorld || GameVar::challengeMode);
        ASSERT_TRUE(GameVar::onlineWorld.has_value());
        EXPECT_EQ(GameVar::onlineWorld->worldName, "HILLS");
        EXPECT_EQ(GameVar::worldNumber, id);
        EXPECT_EQ(GameVar::worldOnlineId, id);
        EXPECT_EQ(GameVar::worldGuid, GameVar::onlineWorld->worldGuid);
        // From the world tab the way back is that tab in its current order, here popular. From the
        // search it is the search tab.
        EXPECT_EQ(GameVar::returnType, c.back);
        EXPECT_EQ(GameVar::returnSort, c.returnSort);
        EXPECT_EQ(GameVar::playCount, c.playCountAfter);
        ASSERT_NE(title->levelMenu->operation, nullptr);
        EXPECT_EQ(title->levelMenu->operation->sceneName, "World Edit");
        ASSERT_TRUE(Pump([&] { return (*local.store.Stats(Kind::World, id))[0] == 1; }));
        // Without this the next pass would open the menu as if coming back from a world, on a tab
        // chosen by the return type.
        GameVar::onlineWorld.reset();
        GameVar::returnType = ReturnType::None;
    }
    // A second download statistic could still be on its way, so the server is settled before the
    // total over both passes is checked.
    ServerSettle();
    EXPECT_EQ(Count("/KVX/Worlds/add_stat.php?index=" + std::to_string(id) + "&stat=1"), 1u);
}

TEST_F(WorldListsTest, SearchInWorldMode) {
    SeedWorld("OTHER");
    const int id = SeedWorld("GREEN HILLS");
    GameVar::returnType = ReturnType::Search;
    OpenOnline();
    SearchTab* tab = menu->search.get();
    wp = menu->wp.get();
    // A card left from the world tab is replaced by the world opened from the search.
    wp->worldIds = {7, 8, 9, 10};
    // This dropdown switches the search from levels to worlds. The same title button then fills
    // worldTerm instead of levelTerm, and the request goes to the world search.
    tab->sortDropdown->SetValue(1);
    EXPECT_EQ(tab->mode, "world");
    EXPECT_EQ(tab->explanation->text(), "SEARCH FOR A WORLD BY TITLE, CREATOR, OR BOTH:");
    tab->SetLevelButton();
    tab->keyboard->currentString = "GREEN";
    tab->keyboard->entered = true;
    Frames(2);
    tab->SearchButton();
    ASSERT_TRUE(PumpRequests("/KVX/Worlds/search.php", 1));
    EXPECT_TRUE(Has("/KVX/Worlds/search.php?worldTerm=GREEN&pageOffset=0&vers=" + GameVar::versionNum));
    ASSERT_TRUE(tab->resultBars[0].obj->activeSelf());
    EXPECT_EQ(tab->resultBars[0].levelText->text(), "GREEN HILLS");
    EXPECT_FALSE(tab->resultBars[1].obj->activeSelf());
    tab->ResultButton(0);
    ASSERT_TRUE(Pump([&] { return wp->InfoShown(); }));
    EXPECT_EQ(wp->titleText->text(), "GREEN HILLS");
    // The opened world takes card 0 and the other ids become 0, so none of the four ids set above
    // can be mistaken for the world on screen.
    EXPECT_EQ(wp->worldIds, (std::vector<int>{id, 0, 0, 0}));
    EXPECT_EQ(wp->currentIndex, 0);
    EXPECT_FALSE(Shown(menu->loadCanvas));
    // The back key closes the world information first.
    PressKey(kvx::KeyCode::Escape);
    EXPECT_FALSE(wp->InfoShown());
    EXPECT_TRUE(Shown(menu->tabPanels[0]));
}

TEST_F(WorldListsTest, ComingBackReopensTheWorldTabInItsOrder) {
    for (int i = 1; i <= 4; ++i) SeedWorld("WORLD " + std::to_string(i));
    GameVar::returnType = ReturnType::OnlineWorlds;
    GameVar::returnSort = static_cast<int>(LevelSortType::Popular);
    OpenOnline();
    wp = menu->wp.get();
    EXPECT_EQ(menu->currentTab, 2);
    ASSERT_TRUE(ListDone());
    EXPECT_EQ(wp->SortValue(), static_cast<int>(LevelSortType::Popular));
    EXPECT_EQ(Count("/KVX/Worlds/cover_popular.php"), 4u);
    // The saved order must be in place before the first fetch; opening with the newest list and
    // then switching would show up here.
    EXPECT_EQ(Count("/KVX/Worlds/cover_newest.php"), 0u);
}

}  // namespace
}  // namespace onlinetest

namespace onlinetest {
namespace {

// Pictures of the world tab and the world information, to look at.
TEST_F(WorldListsTest, Pictures) {
    // The seed rises with each world, so that every one gets a landscape of its own.
    int seed = 0;
    for (const char* name : {"GREEN HILLS", "CAVE ISLES", "SKY TOWERS", "LAVA LAKES", "OLD MILLS"})
        SeedWorld(name, "abcdef-77", [&](WorldFile& w) { frontendtest::Landscape(w, seed++); });
    // Writes into a folder under the working directory, made when needed, and returns whether the
    // picture was saved.
    const auto shot = [&](const std::string& file) {
        std::filesystem::create_directories(std::filesystem::current_path() / "online-shots");
        return engine->GetSystem<kvx::RenderSystem>()->SaveScreenshot(
            (std::filesystem::current_path() / "online-shots" / file).string());
    };
    for (const std::string language : {"en", "ja"}) {
        SCOPED_TRACE(language);
        engine.reset();
        SaveName("Rosa");
        StartTitle(language);
        // The title is started by hand here because the language is chosen at that point, so the
        // local server's address must also be set before the online menu opens.
        GameVar::urlBase = local.Base();
        title->StartButtonInstant();
        title->OnlineButton();
        menu = title->onlineMenu->GetComponent<OnlineMenu>();
        ASSERT_TRUE(Pump([&] { return menu->currentTab >= 0; }));
        menu->SetMenuTab(2);
        wp = menu->wp.get();
        ASSERT_TRUE(ListDone());
        Frames(2);
        EXPECT_TRUE(shot("online-worlds-" + language + ".png"));
        OpenCard(0);
        Frames(2);
        EXPECT_TRUE(shot("online-world-info-" + language + ".png"));
    }
}

}  // namespace
}  // namespace onlinetest

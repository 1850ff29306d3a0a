// The online screen: version gate, the way back, level information, keep, like, report.
#include <filesystem>
#include <fstream>

#include "engine/io/Base64.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "tests/_Scripts/frontend/online/OnlineTestSupport.h"

namespace onlinetest {
namespace {

using kvx::server::Fault;

class OnlineMenuTest : public OnlineFixture {};

TEST_F(OnlineMenuTest, VersionGate) {
    // The last three fields are the state expected once the reply is in: tabs usable, update box
    // shown, loading overlay still up.
    struct Case {
        const char* name;
        std::optional<std::string> body;  // none: the server fails the request
        bool unlocked, updateBox, overlay;
    };
    const std::string label = ServerProtocol::BuiltVersionLabel();
    // A usable reply starts with VER and then lists the accepted versions. If this build's label
    // is among them the tabs unlock, and if it is missing the update box opens. A reply of another
    // kind, or none, leaves the overlay up with no box.
    const Case cases[] = {
        {"listed", "VER,0.9," + label, true, false, false},
        {"outdated", "VER,0.9", false, true, false},
        {"not a version list", "NOPE," + label, false, false, true},
        {"server error", std::nullopt, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        local.server.ClearFaults();
        local.server.AddFault(c.body ? Fault::Body("/KVX/version.txt", *c.body) : Fault::Status("/KVX/version.txt", 500));
        // Does not wait for a tab, because in the three locked cases none ever opens.
        OpenOnline(false);
        ASSERT_TRUE(PumpRequests("/KVX/version.txt", 1));
        if (c.unlocked) ASSERT_TRUE(ListDone());
        // currentTab stays at -1 until the gate opens.
        EXPECT_EQ(menu->currentTab >= 0, c.unlocked);
        EXPECT_EQ(Shown(menu->updateBox), c.updateBox);
        EXPECT_EQ(Shown(menu->loadCanvas), c.overlay);
        // Locked tabs do nothing.
        menu->SetMenuTab(2);
        EXPECT_EQ(menu->currentTab, c.unlocked ? 2 : -1);
        // The back key always takes the overlay down and leaves for the title menu.
        PressKey(kvx::KeyCode::Escape);
        EXPECT_FALSE(Shown(menu->loadCanvas));
        EXPECT_FALSE(menu->gameObject().activeSelf());
        EXPECT_TRUE(title->gameObject().activeSelf());
        // Ends this case's scene so that the next pass starts a new title, with the menu in its
        // first state.
        engine.reset();
    }
}

TEST_F(OnlineMenuTest, ReturnOpensTheTabThePlayerCameFrom) {
    struct Case {
        ReturnType back;
        int tab;
    };
    // LocalLevels is not a place on the online screen, so it opens the levels tab just as None
    // does.
    for (const Case c : {Case{ReturnType::None, 1}, Case{ReturnType::OnlineLevels, 1}, Case{ReturnType::Search, 0},
                         Case{ReturnType::OnlineWorlds, 2}, Case{ReturnType::Challenge, 3},
                         Case{ReturnType::LocalLevels, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.back));
        GameVar::returnType = c.back;
        // Popular is set in every case, so the sort check below shows that it is taken over only
        // on a return to the online levels.
        GameVar::returnSort = static_cast<int>(LevelSortType::Popular);
        OpenOnline();
        EXPECT_EQ(menu->currentTab, c.tab);
        // The return type is used up by opening the screen, so it cannot steer a later visit.
        EXPECT_EQ(GameVar::returnType, ReturnType::None);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Shown(menu->tabPanels[static_cast<std::size_t>(i)]), i == c.tab);
        const int sort = panel->SortValue();
        EXPECT_EQ(sort, static_cast<int>(c.back == ReturnType::OnlineLevels ? LevelSortType::Popular
                                                                             : LevelSortType::Newest));
        engine.reset();
    }
}

TEST_F(OnlineMenuTest, CardOpensTheDownloadedLevelWithItsInformation) {
    Seed("FIRST");
    // Stored second, so it is the newest and lands on card 0.
    const int id = Seed("HILLS");
    OpenOnline();
    ASSERT_TRUE(ListDone());
    EXPECT_EQ(Cards(), (std::vector<std::string>{"HILLS", "FIRST", "", ""}));
    // Added after the list has loaded, so the 1 awaited below has to come from the statistics
    // asked for when the level opens.
    local.store.AddStat(Kind::Level, id, 2, 1);
    menu->OpenLevelInfo(0);
    ASSERT_TRUE(Pump([&] { return Shown(menu->levelInfo) && menu->likeText->text() == "1"; }));
    EXPECT_EQ(menu->titleText->text(), "HILLS");
    // The grey tag is the first six characters of the creator's guid in capitals: guid-1 becomes
    // GUID-1.
    EXPECT_EQ(menu->creatorText->text(), "BY ROSA <color=#BBBBBB>GUID-1</color>");
    EXPECT_EQ(menu->levelIdText->text(), "LEVEL " + std::to_string(id));
    EXPECT_EQ(GameVar::onlineId, id);
    EXPECT_FALSE(Shown(menu->loadCanvas));

    // Playing hands the level to the play scene and remembers the order; the play
    // statistic reaches the server though the title scene is gone at once.
    engine->RegisterScene("Editor Scene", [] {});
    // The button is found by its object name among the children of the information box, then
    // tapped as a player would.
    kvx::GameObject* play = nullptr;
    for (auto* r : menu->levelInfo->GetComponentsInChildren<kvx::RectTransform>())
        if (r->gameObject().name() == "Play") play = &r->gameObject();
    ASSERT_NE(play, nullptr);
    Tap(*play);  // the tap's frame ends with the scene changing
    EXPECT_TRUE(GameVar::online && GameVar::onlyPlay);
    ASSERT_TRUE(GameVar::level.has_value());
    EXPECT_EQ(GameVar::level->levelName.value_or(""), "HILLS");
    EXPECT_EQ(GameVar::returnType, ReturnType::OnlineLevels);
    EXPECT_EQ(GameVar::returnSort, static_cast<int>(LevelSortType::Newest));
    Frames(3);
    EXPECT_EQ(TitleScreen::Current(), nullptr);
    // Stats holds the plays at index 0 and the likes at index 1. The store is polled because the
    // request may arrive only after the scene has changed.
    ASSERT_TRUE(Pump([&] { return (*local.store.Stats(Kind::Level, id))[0] == 1; }));
}

// A download that cannot be played must leave the box closed and must not be remembered, so that
// the next press fetches the level again.
TEST_F(OnlineMenuTest, UnusableDownloadOpensNothing) {
    // A file that decodes but holds no areas, and bytes that are no stored file at all.
    LevelFile empty;
    empty.levelName = "HOLLOW";
    const std::vector<std::uint8_t> bytes = OnlineManager::StoredBytes(empty);
    // And one whose ground holds an item number the catalogue does not have.
    LevelData odd = frontendtest::SmallArea(2);
    // One bad cell in an otherwise ordinary area is enough to make the whole level unusable.
    odd.Cell(3, 2)[0] = 99999;
    const LevelFile unknown("ODD", "ROSA", "guid-1", odd, frontendtest::SmallArea(5));
    const std::vector<std::uint8_t> unknownBytes = OnlineManager::StoredBytes(unknown);
    for (const std::string& body : {"9," + kvx::Base64::Encode(bytes), std::string("9,bm90IGEgZmlsZQ=="),
                                    "9," + kvx::Base64::Encode(unknownBytes)}) {
        SCOPED_TRACE(body.substr(0, 12));
        // The store lives through all three passes, so each adds another HILLS. The newest is on
        // card 0 each time.
        Seed("HILLS");
        OpenOnline();
        ASSERT_TRUE(ListDone());
        local.server.AddFault(Fault::Body("/KVX/Levels/level.php", body));
        menu->OpenLevelInfo(0);
        // Also runs frames after the request has arrived, so the reply has been handled by the
        // time the box is checked.
        ASSERT_TRUE(PumpRequests("/KVX/Levels/level.php", 1));
        EXPECT_FALSE(Shown(menu->levelInfo));
        // The empty entry is what makes the second press send a request of its own.
        EXPECT_EQ(menu->levels[0], nullptr);
        // Chosen again, the card asks again.
        local.server.ClearFaults();
        menu->OpenLevelInfo(0);
        ASSERT_TRUE(Pump([&] { return Shown(menu->levelInfo); }));
        engine.reset();
    }
}

TEST_F(OnlineMenuTest, LikeAppliesToTheLevelItWasSentFor) {
    const int first = Seed("FIRST");
    const int second = Seed("SECOND");
    OpenOnline();
    ASSERT_TRUE(ListDone());
    // Newest first puts SECOND on card 0 and FIRST on card 1.
    menu->OpenLevelInfo(1);  // FIRST
    ASSERT_TRUE(Pump([&] { return Shown(menu->levelInfo); }));
    // Holds back the reply to the like, so that it lands while another level is open.
    local.server.AddFault(Fault::Delay("/KVX/Levels/add_stat.php", 400, 1));
    menu->LikeLevel();
    menu->LikeLevel();  // inside the delay: ignored
    menu->CloseLevelInfo();
    menu->OpenLevelInfo(0);  // SECOND, before the like's reply
    // The box alone is not enough to wait for: shownId tells that it now holds SECOND.
    ASSERT_TRUE(Pump([&] { return Shown(menu->levelInfo) && menu->shownId == second; }));
    // The like is recorded when its reply arrives, not when the button is pressed. It must go to
    // the id it was sent with, not to the level shown now.
    ASSERT_TRUE(Pump([&] { return menu->profile.LikedLevels().size() == 1; }));
    EXPECT_EQ(menu->profile.LikedLevels(), std::vector<int>{first});
    EXPECT_EQ(SaveLoad::LoadProfile().LikedLevels(), std::vector<int>{first});
    EXPECT_EQ(Count("/KVX/Levels/add_stat.php"), 1u);
    EXPECT_EQ((*local.store.Stats(Kind::Level, first))[1], 1);
    EXPECT_EQ((*local.store.Stats(Kind::Level, second))[1], 0);
    // The open level's button and numbers stay its own.
    EXPECT_EQ(menu->likeImage->color(), menu->likeOff);
    // Lets the statistics of SECOND arrive, so the 0 is the server's number and not merely a text
    // that has yet to change.
    ServerSettle();
    EXPECT_EQ(menu->likeText->text(), "0");

    // After the delay a second press takes back nothing of FIRST: it likes SECOND.
    Frames(130);
    // The frames before this let the pause between presses run out; a press inside it would be
    // ignored like the one above.
    menu->LikeLevel();
    ASSERT_TRUE(Pump([&] { return menu->profile.LikedLevels().size() == 2; }));
    EXPECT_EQ(menu->likeImage->color(), menu->likeOn);
}

// On screen the like star is an outline until the like took, then a gold star: the share
// of gold pixels over the star's square.
TEST_F(OnlineMenuTest, TheLikeStarTurnsGoldOnlyOnceLiked) {
    Seed("HILLS");
    OpenOnline();
    ASSERT_TRUE(ListDone());
    menu->OpenLevelInfo(0);
    ASSERT_TRUE(Pump([&] { return Shown(menu->levelInfo) && !menu->downloadText->text().empty(); }));
    // Returns golden pixels divided by all pixels in the star's rectangle, so the result runs from
    // 0 to 1.
    const auto gold = [&] {
        // A colour set on the image is seen in the picture only after a frame has been drawn with
        // it.
        Frames(2);
        const std::shared_ptr<kvx::Texture> frame = engine->GetSystem<kvx::RenderSystem>()->CaptureFrame();
        const kvx::Rect r = menu->likeImage->gameObject().GetComponent<kvx::RectTransform>()->worldRect();
        int golden = 0, all = 0;
        for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x, ++all) {
                const kvx::Color32 c = frame->GetPixel32(x, y);
                // Gold needs high red and green with low blue: (255, 200, 40) counts, while white
                // fails on its blue. The comparison adds 1 or 0.
                golden += c.r > 200 && c.g > 150 && c.b < 120;
            }
        // An empty rectangle gives 0 and avoids a division by zero.
        return all ? static_cast<float>(golden) / static_cast<float>(all) : 0.0f;
    };
    EXPECT_LT(gold(), 0.02f);
    menu->LikeLevel();
    ASSERT_TRUE(Pump([&] { return menu->profile.LikedLevels().size() == 1; }));
    // The star covers only part of its square, so the limit is far below 1.
    EXPECT_GT(gold(), 0.15f);
}

TEST_F(OnlineMenuTest, SavedOnlyWhenKeptInASlot) {
    const int id = Seed("HILLS");
    // Every slot of the library is taken.
    for (int n = 0; n < 10000; ++n) std::ofstream(root / SaveLoad::LevelPath(n).substr(1)).put('x');
    OpenOnline();
    ASSERT_TRUE(ListDone());
    menu->OpenLevelInfo(0);
    ASSERT_TRUE(Pump([&] { return Shown(menu->levelInfo); }));
    menu->SaveOnlineLevel();
    Frames(2);
    EXPECT_FALSE(menu->CurrentSaved());
    EXPECT_EQ(menu->saveText->text(), "SAVE");
    // The button stays usable after a failed save, so the player can try again.
    EXPECT_TRUE(menu->saveButton->interactable());

    // With a slot free it is kept, marked saved, and the play statistic goes once.
    std::filesystem::remove(root / SaveLoad::LevelPath(7).substr(1));
    // Slot 7 is now the only free one, so the level has to be stored there.
    menu->SaveOnlineLevel();
    Frames(2);
    EXPECT_TRUE(menu->CurrentSaved());
    EXPECT_EQ(menu->saveText->text(), "SAVED");
    const std::optional<LevelFile> kept = SaveLoad::LoadLevel(7);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->onlineId, id);
    // The level is already kept, so a second save must not send the statistic again.
    menu->SaveOnlineLevel();
    menu->OpenPlayMode();  // a kept level sends no play statistic
    ServerSettle();
    ASSERT_TRUE(Pump([&] { return (*local.store.Stats(Kind::Level, id))[0] == 1; }));
    ServerSettle();
    // Checked after another settle, so that a second request arriving late would still be counted.
    EXPECT_EQ(Count("/KVX/Levels/add_stat.php"), 1u);
}

TEST_F(OnlineMenuTest, ReportClosesItsBoxWhenAnswered) {
    const int id = Seed("HILLS");
    OpenOnline();
    ASSERT_TRUE(ListDone());
    menu->OpenLevelInfo(0);
    ASSERT_TRUE(Pump([&] { return Shown(menu->levelInfo); }));
    menu->ReportDialogue();
    EXPECT_TRUE(Shown(menu->reportBox));
    menu->ReportConfirm();
    // The box closes on the server's answer and not on the press, so this has to wait.
    ASSERT_TRUE(Pump([&] { return !Shown(menu->reportBox); }));
    EXPECT_EQ(local.store.ReportCount(id), 1);
}

TEST_F(OnlineMenuTest, CreatorTagAndVersionMark) {
    struct Case {
        std::string creator, guid;
        bool lost, second;
        const char* language;
        std::string creatorText, idPrefix, mark;
    };
    // The tag takes six characters of the guid: abcdefgh gives ABCDEF, while abcde is too short
    // and leaves the colour marks empty. With no creator name there is no tag at all. Lost comes
    // before the second upload mark, so the level with both shows FOUND! and not V2.
    const Case cases[] = {
        {"ROSA", "abcdefgh", false, false, "en", "BY ROSA <color=#BBBBBB>ABCDEF</color>", "LEVEL ", ""},
        {"ROSA", "abcde", false, true, "en", "BY ROSA <color=#BBBBBB></color>", "LEVEL ", "V2"},
        {"", "abcdefgh", true, true, "en", "BY UNKNOWN", "LEVEL ", "FOUND!"},
        {"", "", false, false, "ja", "???", "コース ", ""},
        {"ANA", "xyz123", false, false, "es", "ANA <color=#BBBBBB>XYZ123</color>", "NIVEL ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.creatorText);
        SaveName("Rosa");
        // The title is started by hand because OpenOnline takes no language.
        StartTitle(c.language);
        GameVar::urlBase = local.Base();
        title->OnlineButton();
        menu = title->onlineMenu->GetComponent<OnlineMenu>();
        auto level = std::make_shared<LevelFile>(frontendtest::SmallLevel("T", c.creator));
        level->creatorGuid = c.guid;
        level->lost = c.lost;
        level->uploaded2 = c.second;
        // No card was pressed, so the index the menu normally takes from one is set here.
        menu->currentIndex = 0;
        // This overload shows a level already in memory under the given id, with no download.
        menu->OpenLevelInfo(level, 42);
        EXPECT_EQ(menu->creatorText->text(), c.creatorText);
        EXPECT_EQ(menu->levelIdText->text(), c.idPrefix + "42");
        EXPECT_EQ(menu->versionText->text(), c.mark);
        engine.reset();
    }
}

}  // namespace
}  // namespace onlinetest

// The level picker of the world editor: a dot's tap opens it (or the dot's info box), the
// local tab previews the player's levels, the editor takes only levels it may use, and the
// online tab searches and downloads against the protocol server on 127.0.0.1 with its
// exact request forms and paging.
#include "tests/_Scripts/world/WorldTestSupport.h"

#include <chrono>
#include <thread>

#include "_Scripts/_World/LevelPicker.h"
#include "_Scripts/_World/WSearchTab.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/editor/Keyboard.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "tests/_Scripts/frontend/FrontendTestSupport.h"

using namespace worldtest;
using kvx::server::Fault;

namespace {

// Fixture joining a world editor session to a local server. Build must come first in a test: it
// opens the map, places the dot and loads the profile whose guid SaveLevel reads.
class LevelPickerTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Points the game's requests at the fixture's own server, whose request list Targets
        // reads.
        GameVar::urlBase = local.Base();
    }
    // A map with a level dot at (4, 4); the player's profile and levels in slots 0..
    LevelPicker& Build(bool render = false) {
        Open(-1, render);
        Fill(2, 2, 8, 6, 0);
        for (int x = 3; x <= 6; ++x) G(x, 4, 1) = kDirtPath;
        // The placement goes straight into the map data, so Redraw and a frame follow before Dot()
        // looks for the object at that square.
        map().placements[4][4] = std::make_unique<WorldPlacement>(kLevelDot, 1);
        Redraw();
        session->RunFrames(1);
        me = SaveLoad::LoadProfile();
        // A guid already in the profile is kept; otherwise one is supplied, since ownership of a
        // level is told by comparing it with the level's creatorGuid.
        if (!me.guid) me.guid = std::string("guid-me");
        EXPECT_TRUE(SaveLoad::SaveProfile(me));
        return *ed().picker.get();
    }
    // Writes a level to a local slot, with creator name and guid both following from mine. A
    // failed ASSERT here leaves just this helper, not the test that called it.
    void SaveLevel(int slot, const std::string& name, bool mine, bool allowOtherMaps) {
        LevelFile file = frontendtest::SmallLevel(name, mine ? "me" : "zed");
        file.creatorGuid = mine ? *me.guid : std::string("guid-zed");
        file.allowOtherMaps = allowOtherMaps;
        ASSERT_TRUE(SaveLoad::SaveLevel(slot, file, true));
    }
    // Looked up afresh on each call and dereferenced unchecked, so a level dot must exist at (4,
    // 4).
    WLevelDot& Dot() { return *dynamic_cast<WLevelDot*>(session->hub()->GetWorldObject(4, 4)); }
    const WorldPlacement& Placement() { return *map().placements[4][4]; }
    // Reads the object's own active flag, not those of its parents; an empty handle counts as not
    // shown.
    static bool Shown(const kvx::Handle<kvx::GameObject>& o) { return o.get() && o->activeSelf(); }
    // Runs session frames until done holds, giving up after 20 seconds of real time. The condition
    // is tested first, so one that already holds costs no frame. The short sleep leaves time for
    // the server's answer to arrive.
    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            session->RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // A term typed on the picker's keyboard and entered.
    void Type(WSearchTab& tab, bool title, const std::string& text) {
        if (title) tab.SetLevelButton();
        else tab.SetUserButton();
        ASSERT_TRUE(tab.keyboard.get());
        // The text and the entered flag are set directly instead of tapping keys; the frames after
        // that let the tab pick them up and take the term.
        tab.keyboard->currentString = text;
        tab.keyboard->entered = true;
        session->RunFrames(2);
    }
    std::vector<std::string> Targets(const std::string& path) {
        std::vector<std::string> out;
        // A match at position 0 means the target starts with path, so requests are found whatever
        // their query string.
        for (const std::string& t : local.server.Targets())
            if (t.rfind(path, 0) == 0) out.push_back(t);
        return out;
    }
    PlayerProfile me;
    frontendtest::LocalServer local;
};

} // namespace

TEST_F(LevelPickerTest, TheEditorTakesOnlyLevelsItMayUse) {
    LevelPicker& picker = Build();
    SaveLevel(0, "Mine Closed", true, false);
    SaveLevel(1, "Theirs Closed", false, false);
    SaveLevel(2, "Theirs Open", false, true);
    struct Case {
        int square;
        bool taken;
    };
    // The refused level, someone else's without permission, comes first. The player's own closed
    // level and someone else's open one are both taken.
    for (const Case& c : {Case{1, false}, Case{0, true}, Case{2, true}}) {
        // Each round needs an empty dot, because a tap on one that holds a level opens its info
        // box instead of the picker.
        Dot().RemoveLevel();
        ed().RequestLevel(&Dot());
        ASSERT_TRUE(Shown(ed().levelPicker)) << c.square;
        picker.SetTab(1);
        picker.SetTab(0);
        picker.LocalSquare(c.square);
        ASSERT_TRUE(Shown(picker.levelInfo));
        EXPECT_EQ(picker.titleText->text(), picker.level->levelName.value());
        // The button stays usable even for a level that will be refused; the decision falls in
        // SelectLevel, which closes the picker either way and shows the deny box on refusal.
        EXPECT_TRUE(picker.selectButton->interactable());
        picker.SelectLevel();
        EXPECT_FALSE(Shown(ed().levelPicker));
        EXPECT_EQ(Shown(ed().levelDenyBox), !c.taken) << c.square;
        // Slot 0 is a valid level number, so an empty dot is marked by -1.
        EXPECT_EQ(Placement().levelNumber, c.taken ? c.square : -1) << c.square;
        if (c.taken) {
            EXPECT_FALSE(Placement().online);
            EXPECT_EQ((*Placement().texts)[0], picker.level->levelName);
        }
        ed().CloseLevelDeny();
    }
    // A dot with a level opens its info box; removing the level leaves the dot empty and
    // the next tap opens the picker again, on the local tab.
    ed().RequestLevel(&Dot());
    ASSERT_TRUE(Shown(ed().levelDotInfo));
    EXPECT_FALSE(Shown(ed().levelPicker));
    // Slot 2 was the last case taken, so its name and creator are expected here.
    EXPECT_EQ(ed().levelDotName->text(), "Theirs Open");
    EXPECT_EQ(ed().levelDotCreator->text(), "zed");
    ed().RemoveLevel();
    EXPECT_EQ(Placement().levelNumber, -1);
    EXPECT_FALSE(Placement().texts);
    // Leaves the online tab selected, so that the next request has to switch back to the local one
    // by itself.
    picker.SetTab(1);
    ed().RequestLevel(&Dot());
    EXPECT_TRUE(Shown(picker.panels[0]));
    EXPECT_FALSE(Shown(picker.panels[1]));
    // Closed with its button: no answer, and touches are held off for five frames.
    ed().releaseDelay = 0;
    // The delay was zeroed just before, so the 5 checked next must come from this call.
    picker.Close(true);
    EXPECT_EQ(ed().releaseDelay, 5);
    EXPECT_EQ(Placement().levelNumber, -1);
}

TEST_F(LevelPickerTest, AMissingLocalFileShowsErrorAndCannotBeSelected) {
    LevelPicker& picker = Build();
    SaveLevel(0, "Gone", true, true);
    // Deletes the file behind a slot that was saved normally. The first character of the path is
    // dropped because joining a path that begins with a slash would replace folder instead of
    // extending it.
    std::filesystem::remove(folder / SaveLoad::LevelPath(0).substr(1));
    ed().RequestLevel(&Dot());
    picker.LocalSquare(0);
    EXPECT_EQ(picker.titleText->text(), "ERROR");
    EXPECT_EQ(picker.titleText->color(), kvx::Color(1, 0, 0, 1));
    EXPECT_FALSE(picker.selectButton->interactable());
    EXPECT_FALSE(Shown(picker.levelInfo));
}

TEST_F(LevelPickerTest, SearchRequestFormsPagingAndDownload) {
    // Two more than the 48 lines of a page, so that a second, short page exists.
    for (int i = 1; i <= 50; ++i) {
        const std::string name = "Lv " + std::to_string(i);
        const std::string stored = SaveLoad::ToText(frontendtest::SmallLevel(name, "zed"));
        ASSERT_TRUE(local.store.Add(kvx::server::Kind::Level, {name, "zed", "", "", "g", "d", "v", stored}));
    }
    LevelPicker& picker = Build();
    ed().RequestLevel(&Dot());
    picker.SetTab(1);
    WSearchTab& tab = *picker.searchTab.get();
    EXPECT_EQ(tab.levelText->text(), "ENTER TITLE HERE");

    // The exact forms: only the terms set, percent-encoded, no "vers".
    struct Case {
        // Null leaves a term unset, and the expected target then lacks that parameter altogether.
        const char* title;
        const char* creator;
        const char* target;
    };
    const Case cases[] = {
        {nullptr, "zed", "/KVX/Levels/search.php?userTerm=zed&pageOffset=0"},
        {"Lv 1", nullptr, "/KVX/Levels/search.php?levelTerm=Lv%201&pageOffset=0"},
        {"a&b=c", "zed", "/KVX/Levels/search.php?levelTerm=a%26b%3Dc&userTerm=zed&pageOffset=0"},
    };
    for (const Case& c : cases) {
        // Opening the tab again drops the terms of the previous case; otherwise userTerm=zed from
        // the first would turn up in the second.
        tab.OpenTab();
        if (c.title) Type(tab, true, c.title);
        if (c.creator) Type(tab, false, c.creator);
        // Cleared after typing and right before the search, so that the count of one below covers
        // this search alone.
        local.server.ClearRequests();
        tab.SearchButton();
        ASSERT_TRUE(RunUntil([&] { return !Targets("/KVX/Levels/search.php").empty(); })) << c.target;
        EXPECT_EQ(Targets("/KVX/Levels/search.php"), std::vector<std::string>{c.target});
        // The same search again, or any within two seconds, sends nothing.
        tab.SearchButton();
        session->RunFrames(5);
        EXPECT_EQ(Targets("/KVX/Levels/search.php").size(), 1u);
    }

    // All 50 levels by "zed": page 0 holds 48 lines (screens 1-12), page 1 the rest.
    tab.OpenTab();
    Type(tab, false, "zed");
    tab.SearchButton();
    // Waits for the number as well as the results, since the checks that follow read the text of
    // the screen shown.
    ASSERT_TRUE(RunUntil([&] { return tab.searchResults.size() == 48 && tab.numberText->gameObject().activeSelf(); }));
    EXPECT_EQ(tab.numberText->text(), "1");
    // A screen holds four results, so 48 lines fill 12 screens and eleven steps from screen 1 stay
    // within page 0.
    for (int i = 0; i < 11; ++i) tab.AddToOffset(1);
    EXPECT_EQ(tab.numberText->text(), "12");
    tab.AddToOffset(1);
    // The step past screen 12 needs page 1 from the server. Screen numbers run on across pages,
    // and the two remaining results fill bars 0 and 1, leaving bar 2 hidden.
    ASSERT_TRUE(RunUntil([&] { return tab.pageOffset == 1 && tab.searchResults.size() == 2 && tab.resultBars[0].obj->activeSelf(); }));
    EXPECT_EQ(tab.numberText->text(), "13");
    EXPECT_FALSE(tab.resultBars[2].obj->activeSelf());
    tab.AddToOffset(1);  // fewer than 48 lines: no further page
    EXPECT_EQ(tab.numberText->text(), "13");
    // Going back over the page boundary lands on the last screen of page 0, number 12, not on its
    // first.
    tab.AddToOffset(-1);
    ASSERT_TRUE(RunUntil([&] { return tab.pageOffset == 0 && tab.searchResults.size() == 48 && tab.numberText->gameObject().activeSelf(); }));
    EXPECT_EQ(tab.numberText->text(), "12");

    // A result downloads into the preview under the id asked for; a failed download leaves
    // that preview as it was.
    const std::string pickedTitle = tab.resultBars[0].levelText->text();
    // Screen 12 starts at result (12 - 1) * 4 = 44, which is therefore the one behind bar 0. Its
    // id is the first field of the line.
    const int pickedId = *ServerProtocol::ReadInt(ServerProtocol::Fields(tab.searchResults[44])[0]);
    local.server.ClearRequests();
    tab.ResultButton(0);
    ASSERT_TRUE(RunUntil([&] { return picker.level && picker.levelInfo->activeSelf(); }));
    EXPECT_EQ(Targets("/KVX/Levels/level.php"), std::vector<std::string>{"/KVX/Levels/level.php?index=" + std::to_string(pickedId)});
    EXPECT_TRUE(picker.online);
    EXPECT_EQ(picker.levelId, pickedId);
    EXPECT_EQ(picker.titleText->text(), pickedTitle);
    ASSERT_NE(picker.bigImage->texture(), nullptr);
    EXPECT_EQ(picker.bigImage->texture()->width(), 250);
    // Two ways to fail: an HTTP error status, and a reply whose body is just 0 in place of a
    // level.
    for (const Fault& f : {Fault::Status("/KVX/Levels/level.php", 500, 1), Fault::Body("/KVX/Levels/level.php", "0", 1)}) {
        local.server.AddFault(f);
        local.server.ClearRequests();
        // Asks for a different result than the one previewed, so a preview overwritten by mistake
        // would show in the id or title.
        tab.ResultButton(1);
        ASSERT_TRUE(RunUntil([&] { return !Targets("/KVX/Levels/level.php").empty(); }));
        // The server has seen the request by now, but the client may not have handled the reply;
        // these frames give it time to do so.
        session->RunFrames(10);
        EXPECT_EQ(picker.levelId, pickedId);
        EXPECT_EQ(picker.titleText->text(), pickedTitle);
    }
    picker.SelectLevel();
    EXPECT_TRUE(Placement().online);
    // For an online level the dot stores the server's id, where a local one stores the slot; the
    // online flag tells the two apart.
    EXPECT_EQ(Placement().levelNumber, pickedId);
    EXPECT_EQ((*Placement().texts)[1], "zed");
}

// Walks the picker through its states to produce pictures for people to look at. Beyond the setup
// and the wait for results, it checks just that each screenshot could be taken.
TEST_F(LevelPickerTest, ScreenshotsOfThePicker) {
    for (int i = 1; i <= 6; ++i) {
        const std::string name = "Cave " + std::to_string(i);
        const std::string stored = SaveLoad::ToText(frontendtest::SmallLevel(name, "zed"));
        ASSERT_TRUE(local.store.Add(kvx::server::Kind::Level, {name, "zed", "", "", "g", "d", "v", stored}));
    }
    LevelPicker& picker = Build(true);
    for (int i = 0; i < 5; ++i) SaveLevel(i, "My Level " + std::to_string(i + 1), true, true);
    ed().RequestLevel(&Dot());
    session->RunFrames(2);
    EXPECT_TRUE(session->Screenshot("/tmp/world_picker_local.png"));
    picker.LocalSquare(1);
    session->RunFrames(2);
    EXPECT_TRUE(session->Screenshot("/tmp/world_picker_preview.png"));
    picker.CloseLevelInfo();
    picker.SetTab(1);
    WSearchTab& tab = *picker.searchTab.get();
    Type(tab, true, "Cave");
    tab.SearchButton();
    ASSERT_TRUE(RunUntil([&] { return tab.numberText->gameObject().activeSelf(); }));
    session->RunFrames(2);
    EXPECT_TRUE(session->Screenshot("/tmp/world_picker_online.png"));
    // Opens the keyboard and leaves it open for the picture, which Type would not do as it enters
    // the text at once.
    tab.SetUserButton();
    session->RunFrames(2);
    EXPECT_TRUE(session->Screenshot("/tmp/world_picker_typing.png"));
    // Ends the typing through the cancel flag instead of entered, before the picker is used
    // further.
    tab.keyboard->canceled = true;
    session->RunFrames(2);
    picker.SelectLevel();
    picker.Close(true);
    ed().RequestLevel(&Dot());
    session->RunFrames(2);
    // Taken only if the dot holds a level at this point; an empty dot opens the picker instead,
    // and the picture is then left out without a failure.
    if (Shown(ed().levelDotInfo)) EXPECT_TRUE(session->Screenshot("/tmp/world_picker_dot_info.png"));
    ed().CloseLevelDotInfo();
    // Switched on directly, without a refused level, since only its look matters here.
    ed().levelDenyBox->SetActive(true);
    session->RunFrames(2);
    EXPECT_TRUE(session->Screenshot("/tmp/world_picker_deny.png"));
}

// The search tab in level mode: terms, repeat and cooldown, paging over server pages,
// the empty reply, and the id pad.
#include "_Scripts/editor/Keyboard.h"
#include "_Scripts/frontend/SearchTab.h"
#include "engine/ui/Text.h"
#include "tests/_Scripts/frontend/online/OnlineTestSupport.h"

namespace onlinetest {
namespace {

// Drives the search tab of the online menu against a local server and checks both the lines drawn
// and the requests sent. A test seeds levels, opens the menu on the search tab, feeds terms
// through the tab's keyboard and presses its buttons. Replies arrive asynchronously, so the tests
// pump until the request is done before they read the bars. Where nothing should be sent, they
// settle the server first and then compare request counts.
class SearchTabTest : public OnlineFixture {
protected:
    // The return type is set before the menu opens, since it decides the tab the menu starts on.
    // An ASSERT here leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop before they use a null tab.
    void OpenSearch() {
        GameVar::returnType = ReturnType::Search;
        OpenOnline();
        ASSERT_EQ(menu->currentTab, 0);
        tab = menu->search.get();
        ASSERT_NE(tab, nullptr);
    }
    // Stands in for a player at the keyboard: the text is put in directly and marked as entered,
    // and the two frames let the tab take it and drop the keyboard. The term stays set until it is
    // typed over.
    void Type(bool creator, const std::string& text) {
        if (creator) tab->SetUserButton();
        else tab->SetLevelButton();
        ASSERT_TRUE(tab->keyboard);
        tab->keyboard->currentString = text;
        tab->keyboard->entered = true;
        Frames(2);
        ASSERT_FALSE(tab->keyboard);
    }
    std::string Screen() const { return tab->numberText->text(); }
    // A hidden bar reads as an empty string, so text left in it from an earlier result can't pass
    // for a shown line.
    std::string Bar(int i) const {
        const auto& bar = tab->resultBars[static_cast<std::size_t>(i)];
        return bar.obj->activeSelf() ? bar.levelText->text() : "";
    }
    SearchTab* tab = nullptr;
};

TEST_F(SearchTabTest, PagesAcrossServerPagesAndKeepsLinesOnAnEmptyFurtherPage) {
    for (int i = 1; i <= 48; ++i) Seed("L" + std::to_string(i));
    ASSERT_NO_FATAL_FAILURE(OpenSearch());
    Type(true, "ROSA");
    tab->SearchButton();
    ASSERT_TRUE(PumpRequests("/KVX/Levels/search.php", 1));
    EXPECT_TRUE(Has("/KVX/Levels/search.php?userTerm=ROSA&pageOffset=0&vers=" + GameVar::versionNum));
    EXPECT_EQ(tab->searchResults.size(), 48u);
    EXPECT_EQ(Screen(), "1");
    EXPECT_EQ(Bar(0), "L48");
    EXPECT_EQ(Bar(3), "L45");
    for (int i = 0; i < 11; ++i) tab->AddToOffset(1);
    EXPECT_EQ(Screen(), "12");
    EXPECT_EQ(Bar(3), "L1");
    EXPECT_EQ(Count("/KVX/Levels/search.php"), 1u);

    // Page 1 is empty: the lines held stay, under the new page's number.
    tab->AddToOffset(1);
    ASSERT_TRUE(PumpRequests("/KVX/Levels/search.php", 1));
    EXPECT_TRUE(Has("/KVX/Levels/search.php?userTerm=ROSA&pageOffset=1&vers=" + GameVar::versionNum));
    EXPECT_EQ(Screen(), "13");
    EXPECT_EQ(Bar(0), "L48");
    // Back asks for page 0 again and shows its last screen.
    tab->AddToOffset(-1);
    ASSERT_TRUE(PumpRequests("/KVX/Levels/search.php", 1));
    EXPECT_EQ(Screen(), "12");
    EXPECT_EQ(Bar(3), "L1");

    // The same terms again send nothing, even after the cooldown.
    Frames(130);
    // The count is taken here because paging forward and back has already sent further requests;
    // only a change from this point matters.
    const std::size_t sent = Count("/KVX/Levels/search.php");
    tab->SearchButton();
    ServerSettle();
    EXPECT_EQ(Count("/KVX/Levels/search.php"), sent);
}

TEST_F(SearchTabTest, TermsCooldownAndTheEmptyReply) {
    Seed("GREEN HILLS");
    Seed("CAVE", "ANA");
    ASSERT_NO_FATAL_FAILURE(OpenSearch());
    Type(false, "HILLS");
    tab->SearchButton();
    ASSERT_TRUE(PumpRequests("/KVX/Levels/search.php", 1));
    EXPECT_TRUE(Has("/KVX/Levels/search.php?levelTerm=HILLS&pageOffset=0&vers=" + GameVar::versionNum));
    EXPECT_EQ(Bar(0), "GREEN HILLS");
    EXPECT_EQ(Bar(1), "");
    // A new term inside the cooldown is ignored; after it, it goes.
    Type(false, "NOTHING");
    tab->SearchButton();
    ServerSettle();
    EXPECT_EQ(Count("/KVX/Levels/search.php"), 1u);
    Frames(130);
    // The ignored press did not lose the term, so pressing again after the wait sends it without
    // typing.
    tab->SearchButton();
    ASSERT_TRUE(PumpRequests("/KVX/Levels/search.php", 1));
    EXPECT_FALSE(tab->resultBars[0].obj->activeSelf());
    EXPECT_FALSE(tab->nextButton->activeSelf());
    EXPECT_FALSE(Shown(menu->loadCanvas));

    // Choosing a result opens it in the level information.
    Frames(130);
    // The level term has to be emptied first. NOTHING would otherwise still be set and go out
    // beside the creator, and the request expected below has only userTerm.
    Type(false, "");
    Type(true, "ANA");
    tab->SearchButton();
    ASSERT_TRUE(PumpRequests("/KVX/Levels/search.php", 1));
    EXPECT_TRUE(Has("/KVX/Levels/search.php?userTerm=ANA&pageOffset=0&vers=" + GameVar::versionNum));
    tab->ResultButton(0);
    ASSERT_TRUE(Pump([&] { return Shown(menu->levelInfo); }));
    EXPECT_EQ(menu->titleText->text(), "CAVE");
    menu->OpenPlayMode();
    EXPECT_EQ(GameVar::returnType, ReturnType::Search);
}

TEST_F(SearchTabTest, IdPad) {
    const int id = Seed("GREEN HILLS");
    ASSERT_NO_FATAL_FAILURE(OpenSearch());
    tab->OpenIdMenu();
    tab->EnterNumber("BACK");
    EXPECT_EQ(tab->idInput, "");
    // Eight digits are pressed but the pad holds seven, so the 8 is dropped.
    for (const char* key : {"1", "2", "3", "4", "5", "6", "7", "8"}) tab->EnterNumber(key);
    EXPECT_EQ(tab->idInput, "1234567");
    for (int i = 0; i < 7; ++i) tab->EnterNumber("BACK");
    tab->EnterIdButton();  // nothing typed: nothing sent
    // Leading zeros stay visible in the text but do not change the number: with id 1 the pad shows
    // 001 and level 1 is opened.
    for (const std::string& key : {std::string("0"), std::string("0"), std::to_string(id)}) tab->EnterNumber(key);
    EXPECT_EQ(tab->idInputText->text(), "00" + std::to_string(id));
    tab->EnterIdButton();
    ASSERT_TRUE(Pump([&] { return Shown(menu->levelInfo); }));
    // One request in total also proves that the earlier press on the empty pad sent nothing.
    EXPECT_EQ(Count("/KVX/Levels/level.php"), 1u);
    EXPECT_EQ(menu->levelIds[0], id);
    EXPECT_EQ(menu->titleText->text(), "GREEN HILLS");
    EXPECT_FALSE(Shown(menu->loadCanvas));
}

}  // namespace
}  // namespace onlinetest

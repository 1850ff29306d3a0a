// Pictures of the online screen, to look at.
#include "_Scripts/editor/Keyboard.h"
#include "_Scripts/frontend/SearchTab.h"
#include "tests/_Scripts/frontend/online/OnlineTestSupport.h"

namespace onlinetest {
namespace {

class OnlineScreenshots : public OnlineFixture {
protected:
    // Writes into online-shots under the working directory, creating the folder if needed, and
    // returns whether the picture was saved.
    bool Shot(const std::string& file) {
        std::filesystem::create_directories(std::filesystem::current_path() / "online-shots");
        return engine->GetSystem<kvx::RenderSystem>()->SaveScreenshot(
            (std::filesystem::current_path() / "online-shots" / file).string());
    }
};

TEST_F(OnlineScreenshots, ListAndInformationInThreeLanguages) {
    // Each level gets the next background, 0 to 4, so the cards can be told apart in the pictures.
    int background = 0;
    // Five levels for four cards: the first one stored, GREEN HILLS, falls to page 2.
    for (const char* name : {"GREEN HILLS", "CAVE RUN", "SKY TOWER", "LAVA LAKE", "OLD MILL"})
        Seed(name, "ROSA", background++);
    for (const std::string language : {"en", "ja", "es"}) {
        SCOPED_TRACE(language);
        SaveName("Rosa");
        StartTitle(language);
        GameVar::urlBase = local.Base();
        title->StartButtonInstant();
        title->OnlineButton();
        menu = title->onlineMenu->GetComponent<OnlineMenu>();
        // Waits for the levels tab and for the overlay to go down, so the picture shows the filled
        // list.
        ASSERT_TRUE(Pump([&] { return menu->currentTab == 1 && !menu->loadCanvas->activeSelf(); }));
        Frames(2);
        EXPECT_TRUE(Shot("online-levels-" + language + ".png"));
        menu->OpenLevelInfo(0);
        // The box can open before its numbers are in, so the download text must be filled too.
        ASSERT_TRUE(Pump([&] { return menu->levelInfo->activeSelf() && !menu->downloadText->text().empty(); }));
        Frames(2);
        EXPECT_TRUE(Shot("online-info-" + language + ".png"));
        engine.reset();
    }
}

TEST_F(OnlineScreenshots, UpdateBoxAndLoading) {
    // The list is valid but lacks this build's version, which brings up the update box.
    local.server.AddFault(kvx::server::Fault::Body("/KVX/version.txt", "VER,0.0.1"));
    OpenOnline(false);
    Frames(3);
    EXPECT_TRUE(Shot("online-loading-en.png"));
    ASSERT_TRUE(Pump([&] { return menu->updateBox->activeSelf(); }));
    Frames(2);
    EXPECT_TRUE(Shot("online-update-en.png"));
}

}  // namespace
}  // namespace onlinetest

namespace onlinetest {
namespace {

TEST_F(OnlineScreenshots, SearchResults) {
    for (const char* name : {"GREEN HILLS", "HILL CLIMB", "HILLTOP", "RED HILLS", "HILLS AGAIN"}) Seed(name);
    // Coming back from a search opens the search tab directly.
    GameVar::returnType = ReturnType::Search;
    OpenOnline();
    SearchTab* tab = menu->search.get();
    tab->SetLevelButton();
    // The text is put into the keyboard directly, with no key presses.
    tab->keyboard->currentString = "HILL";
    Frames(2);
    EXPECT_TRUE(Shot("online-search-keyboard-en.png"));
    // Marks the entry as finished; the frames that follow let the tab take the text over before
    // the search is sent.
    tab->keyboard->entered = true;
    Frames(2);
    tab->SearchButton();
    ASSERT_TRUE(PumpRequests("/KVX/Levels/search.php", 1));
    Frames(2);
    EXPECT_TRUE(Shot("online-search-en.png"));
    tab->OpenIdMenu();
    tab->EnterNumber("4");
    Frames(2);
    EXPECT_TRUE(Shot("online-id-pad-en.png"));
}

}  // namespace
}  // namespace onlinetest

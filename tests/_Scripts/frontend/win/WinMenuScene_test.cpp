// The end-of-level screen as the play scene wires it: the exit opens it over the field
// and the replay takes it away.
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "_Scripts/frontend/WinMenu.h"
#include "engine/ui/RectTransform.h"
#include "tests/_Scripts/player/HeroTestSupport.h"

namespace {

using herotest::HeroTest;

// A flat field with the hero's start on it, enough to open the play scene and reach its end
// screen. The tests take the WinMenu that the scene attached to the play mode, so they cover the
// scene's wiring as well as the menu. One ends the level and replays it; the other opens the
// variants directly and measures the button row.
constexpr const char* kFlat = "map 0 0\n"
                              "..........................\n"
                              "..@.......................\n"
                              "##########################\n"
                              "end\n";

TEST_F(HeroTest, TheSceneEndScreenOpensAtTheEndAndTheReplayClosesIt) {
    Session(1600, 900, true);
    ASSERT_TRUE(Open(kFlat));
    auto* menu = dynamic_cast<WinMenu*>(pm().winMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->gameObject().activeInHierarchy());
    play->RunSeconds(0.5f);
    pm().EndLevel();
    // The screen is given a few frames to open after the level ends.
    play->RunSeconds(0.2f);
    EXPECT_TRUE(menu->gameObject().activeInHierarchy());
    EXPECT_TRUE(GameVar::paused);
    std::filesystem::create_directories(std::filesystem::current_path() / "win-shots");
    EXPECT_TRUE(play->Screenshot((std::filesystem::current_path() / "win-shots" / "win-in-play.png").string(), true));

    menu->ReplayButton();
    EXPECT_FALSE(menu->gameObject().activeInHierarchy());
    EXPECT_FALSE(GameVar::paused);
    // Replay must clear ended along with the pause, or the level would still count as over.
    EXPECT_FALSE(pm().ended);
}

// Whichever buttons a variant shows, the row under the panel is centred and evenly spaced.
TEST_F(HeroTest, TheButtonRowIsCentredInEveryVariant) {
    Session(1600, 900, true);
    ASSERT_TRUE(Open(kFlat));
    auto* menu = dynamic_cast<WinMenu*>(pm().winMenu);
    ASSERT_NE(menu, nullptr);
    for (const WinType type : {WinType::Offline, WinType::Online, WinType::World}) {
        SCOPED_TRACE(static_cast<int>(type));
        menu->OpenMenu(type);
        std::vector<float> xs;
        for (const auto& h : menu->rowButtons)
            if (h->activeSelf()) xs.push_back(h->GetComponent<kvx::RectTransform>()->anchoredPosition().x);
        ASSERT_GE(xs.size(), 2u);
        // Centred means that the outer buttons mirror each other: with three buttons and a step of
        // s they stand at -s, 0 and s. Hidden buttons are left out of xs, so the row must close up
        // around them.
        EXPECT_FLOAT_EQ(xs.front(), -xs.back());
        for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_FLOAT_EQ(xs[i] - xs[i - 1], menu->rowStep);
        menu->CloseMenu();
    }
    // OpenMenu() pauses the game through static state, which would carry over into the next test.
    GameVar::paused = false;
}

} // namespace

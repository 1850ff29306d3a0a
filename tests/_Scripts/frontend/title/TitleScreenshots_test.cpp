// Pictures of every screen of the title scene, to look at.
#include "tests/_Scripts/frontend/title/TitleTestSupport.h"

#include "_Scripts/frontend/BugReport.h"
#include "_Scripts/frontend/NoticeMenu.h"
#include "_Scripts/frontend/SocialMenu.h"
#include "tests/_Scripts/frontend/FrontendTestSupport.h"

namespace titletest {
namespace {

// Walks through the title's screens in several languages and saves a picture of each under a fixed
// name. The checks only tell whether a picture was saved; its content is for a person to judge.
// Each test opens a screen, runs a few frames so that it is laid out and drawn, saves, and closes
// or leaves it before the next.
class TitleScreenshots : public TitleFixture {};

TEST_F(TitleScreenshots, EveryScreen) {
    SaveName("Rosa");
    StartTitle();
    Frames(10);
    EXPECT_TRUE(Saved("title-start-en.png"));
    PressKey(kvx::KeyCode::Return);
    // Enough frames for the buttons to finish their glide from below, so the picture shows the
    // menu at rest.
    Frames(60);
    EXPECT_TRUE(Saved("title-menu-en.png"));
    title->SettingButton();
    Frames(2);
    EXPECT_TRUE(Saved("settings-en.png"));
    title->settingMenu->ScaleButton();
    title->settingMenu->Scale(1);
    Frames(2);
    EXPECT_TRUE(Saved("button-preview-en.png"));
    // The size preview lies over the settings and has to close before the key bindings open.
    title->settingMenu->ExitScale();
    title->settingMenu->KeybindButton();
    Frames(2);
    EXPECT_TRUE(Saved("keybinds-en.png"));
}

TEST_F(TitleScreenshots, JapaneseAndSpanishTitles) {
    SaveName("ゆうしゃ");
    StartTitle("ja");
    PressKey(kvx::KeyCode::Return);
    Frames(60);
    EXPECT_TRUE(Saved("title-menu-ja.png"));
    title->MyLevelButton();
    Frames(2);
    EXPECT_TRUE(Saved("library-ja.png"));
    title->StartButton(false);
    title->SettingButton();
    Frames(2);
    EXPECT_TRUE(Saved("settings-ja.png"));
    engine.reset();
    StartTitle("es");
    Frames(2);
    EXPECT_TRUE(Saved("title-start-es.png"));
}

TEST_F(TitleScreenshots, NewPlayerNameKeyboard) {
    StartTitle();
    title->StartButton(true);
    Frames(60);
    // Written straight into the keyboard without raising its entered flag, so it stays open for
    // the picture.
    title->keyboard->currentString = "ROSA";
    Frames(2);
    EXPECT_TRUE(Saved("name-keyboard-en.png"));
}

TEST_F(TitleScreenshots, NoticeSocialMenusAndBugReport) {
    SaveName("Rosa");
    LevelFile level = frontendtest::SmallLevel("BROKEN", "Rosa");
    // Fills slot 0, the level whose details and bug report are opened further down.
    ASSERT_TRUE(SaveLoad::SaveLevel(0, level, true));
    for (const char* language : {"en", "ja", "es"}) {
        StartTitle(language);
        const std::string l = language;
        title->StartButtonInstant();
        std::string notice;
        // Each block has nine lines, the layout the notice menu expects: title, date, five text
        // lines, link label and address. The empty line and the dash are too short to become
        // paragraphs.
        for (const char* block : {"EN", "JP", "ES"})
            notice += std::string(block) + " NEWS: NEW LEVELS THIS WEEK\n2026-12-28\nThe server now keeps every "
                      "level for ever.\nWorld maps can hold eight maps.\n\n-\nThanks for playing!\nREAD MORE\n"
                      "https://example.org/news\n";
        title->noticeMenu->OpenMenu(notice);
        Frames(2);
        EXPECT_TRUE(Saved("notice-" + l + ".png"));
        title->noticeMenu->CloseMenu();
        // The title hides its social buttons in Japanese, so there are no such menus to picture.
        if (l != "ja") {
            title->DiscordButton();
            Frames(2);
            EXPECT_TRUE(Saved("chat-menu-" + l + ".png"));
            title->discordMenu->CloseMenu();
            title->YoutubeButton();
            Frames(2);
            EXPECT_TRUE(Saved("video-menu-" + l + ".png"));
            title->youtubeMenu->CloseMenu();
        }
        Frames(2);
        EXPECT_TRUE(Saved("title-links-" + l + ".png"));
        title->MyLevelButton();
        title->levelMenu->OpenLevelInfo(0);
        Frames(2);
        EXPECT_TRUE(Saved("library-info-bug-" + l + ".png"));
        title->levelMenu->BugReport();
        title->levelMenu->bugReportBox->description = "THE DOOR DOES NOT OPEN";
        title->levelMenu->bugReportBox->inputField->SetText("THE DOOR DOES NOT OPEN");
        Frames(2);
        EXPECT_TRUE(Saved("bug-report-" + l + ".png"));
        // The box is switched on by hand, so the picture of a sent report needs no server and
        // sends nothing.
        title->levelMenu->bugReportBox->successBox->SetActive(true);
        Frames(2);
        EXPECT_TRUE(Saved("bug-report-sent-" + l + ".png"));
        engine.reset();
    }
}

}  // namespace
}  // namespace titletest

// Pictures of every screen of the title scene, to look at.
#include "tests/_Scripts/frontend/title/TitleTestSupport.h"

namespace titletest {
namespace {

class TitleScreenshots : public TitleFixture {};

TEST_F(TitleScreenshots, EveryScreen) {
    SaveName("Rosa");
    StartTitle();
    Frames(10);
    EXPECT_TRUE(Saved("title-start-en.png"));
    PressKey(kvx::KeyCode::Return);
    Frames(60);
    EXPECT_TRUE(Saved("title-menu-en.png"));
    title->SettingButton();
    Frames(2);
    EXPECT_TRUE(Saved("settings-en.png"));
    title->settingMenu->ScaleButton();
    title->settingMenu->Scale(1);
    Frames(2);
    EXPECT_TRUE(Saved("button-preview-en.png"));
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
    title->keyboard->currentString = "ROSA";
    Frames(2);
    EXPECT_TRUE(Saved("name-keyboard-en.png"));
}

}  // namespace
}  // namespace titletest

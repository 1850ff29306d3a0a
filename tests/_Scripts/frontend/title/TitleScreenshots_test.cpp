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
    title->settingMenu->KeybindButton();
    Frames(2);
    EXPECT_TRUE(Saved("keybinds-en.png"));
}

}  // namespace
}  // namespace titletest

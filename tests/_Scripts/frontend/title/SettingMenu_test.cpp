// The settings screen: what takes effect at once, what is written when, the autosave
// label and the touch-button size.
#include "tests/_Scripts/frontend/title/TitleTestSupport.h"

#include "_Scripts/frontend/KeybindMenu.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/ui/Slider.h"

namespace titletest {
namespace {

// Drives the real settings screen inside a started title scene and compares three places a setting
// can live: the widgets, the run-long GameVar values and the profile file. Each test that uses the
// screen saves a profile or leaves the default, starts the title, opens the settings and then
// calls the menu's handlers or moves its sliders. Slider changes need a frame before their effect
// can be read, and most file checks come after the screen or the size preview has closed. The
// label tests need no scene.
class SettingMenuTest : public TitleFixture {
protected:
    // The name is saved before the title starts, because the title reads the profile at start-up.
    // The returned menu belongs to the scene, so the reference lasts only as long as the engine.
    SettingMenu& Open() {
        SaveName("Rosa");
        StartTitle();
        title->SettingButton();
        Frames();
        return *title->settingMenu;
    }
};

TEST(SettingMenuLabels, AutosaveLabelPerLanguage) {
    struct Case {
        int slider, language;
        const char* label;
    };
    const Case cases[] = {
        {0, 10, "AUTOSAVE: OFF"},       {1, 10, "AUTOSAVE: 1 MINUTE"},   {3, 10, "AUTOSAVE: 5 MINUTES"},
        {0, 34, "NO AUTOSAVE"},         {1, 34, "AUTOSAVE: 1 MINUTO"},   {6, 34, "AUTOSAVE: 30 MINUTOS"},
        {0, 22, "オートセーブ: OFF"}, {1, 22, "オートセーブ: 1分"}, {4, 22, "オートセーブ: 10分"},
    };
    for (const Case& c : cases) EXPECT_EQ(SettingMenu::AutoLabel(c.slider, c.language), c.label);
    // The interval is in seconds and the result is a slider position: 300 seconds is position 3,
    // labelled 5 minutes. 90 seconds matches no position and gives -1.
    EXPECT_EQ(SettingMenu::SliderOfInterval(300), 3);
    EXPECT_EQ(SettingMenu::SliderOfInterval(90), -1);
}

TEST_F(SettingMenuTest, OpenShowsTheProfile) {
    // Saved by hand instead of through Open, so that these values are on disk before the title
    // loads them.
    PlayerProfile profile("Rosa");
    profile.musicVolume = 3;
    profile.autoSaveInterval = 600;
    profile.buttonScale = 0.2f;
    profile.buttonOp = 0.5f;
    ASSERT_TRUE(SaveLoad::SaveProfile(profile));
    StartTitle();
    title->SettingButton();
    SettingMenu& s = *title->settingMenu;
    EXPECT_TRUE(s.canSave);
    EXPECT_EQ(s.nameText->text(), "Rosa");
    EXPECT_FLOAT_EQ(s.musicSlider->value(), 3);
    EXPECT_FLOAT_EQ(s.autoSlider->value(), 4);
    EXPECT_EQ(s.autoText->text(), "AUTOSAVE: 10 MINUTES");
    EXPECT_FLOAT_EQ(s.profile->buttonScale, 1);  // a tiny scale is shown and saved as 1
    EXPECT_FLOAT_EQ(s.opacitySlider->value(), 0.5f);
    // Closing writes the corrected scale, so the 0.2 in the file becomes 1.
    s.CloseMenu();
    EXPECT_FLOAT_EQ(SaveLoad::LoadProfile().buttonScale, 1);
}

TEST_F(SettingMenuTest, NewUserNameShowsEmpty) {
    StartTitle();
    title->SettingButton();
    EXPECT_EQ(title->settingMenu->nameText->text(), "");
}

TEST_F(SettingMenuTest, MuteIsSavedAtOnceVolumesWhenTheScreenCloses) {
    SettingMenu& s = Open();
    s.musicSlider->SetValue(4);
    Frames();
    EXPECT_EQ(GameVar::musicVolume, 4);
    // Step 4 of the slider is 0.4, times the music's own factor 0.6, which gives 0.24.
    EXPECT_FLOAT_EQ(title->musicPlayer->volume(), 0.4f * 0.6f);
    EXPECT_EQ(SaveLoad::LoadProfile().musicVolume, 10);  // not yet written

    s.MuteButton();
    EXPECT_TRUE(GameVar::muted);
    EXPECT_TRUE(SaveLoad::LoadProfile().muteAudio);
    EXPECT_FALSE(s.musicSlider->interactable());
    EXPECT_FALSE(s.soundSlider->interactable());
    EXPECT_FLOAT_EQ(s.musicVolText->color().a, 0.2f);
    EXPECT_EQ(s.muteText->text(), s.muteText->englishText[1]);

    s.autoSlider->SetValue(1);
    Frames();
    EXPECT_EQ(s.autoText->text(), "AUTOSAVE: 1 MINUTE");
    PressKey(kvx::KeyCode::Escape);
    EXPECT_FALSE(s.gameObject().activeSelf());
    const PlayerProfile saved = SaveLoad::LoadProfile();
    EXPECT_EQ(saved.musicVolume, 4);
    EXPECT_FLOAT_EQ(saved.autoSaveInterval, 60);
    // A working toggle would turn the sound back on here, so muted staying true shows that the
    // press was ignored.
    s.MuteButton();  // closed: nothing to edit
    EXPECT_TRUE(GameVar::muted);
}

TEST_F(SettingMenuTest, ButtonSizeStaysWithinBounds) {
    SettingMenu& s = Open();
    s.ScaleButton();
    EXPECT_TRUE(s.buttonScreen->activeSelf());
    // One step is 0.1, so five steps from 1 reach the upper bound of 1.5 and the other seven must
    // change nothing. On the way down nine steps reach 0.6.
    for (int i = 0; i < 12; ++i) s.Scale(1);
    EXPECT_FLOAT_EQ(s.profile->buttonScale, 1.5f);
    EXPECT_FLOAT_EQ(GameVar::buttonScale, 1.5f);
    EXPECT_FLOAT_EQ(s.fullScales[0]->transform().localScale().y, 1.5f);
    EXPECT_FLOAT_EQ(s.hScales[0]->transform().localScale().y, 1);
    EXPECT_FLOAT_EQ(s.vScales[0]->transform().localScale().x, 1);
    for (int i = 0; i < 12; ++i) s.Scale(-1);
    EXPECT_FLOAT_EQ(s.profile->buttonScale, 0.6f);
    s.Scale(0);
    EXPECT_FLOAT_EQ(s.profile->buttonScale, 1);
    s.Scale(-1);
    s.ExitScale();
    EXPECT_FALSE(s.buttonScreen->activeSelf());
    EXPECT_FLOAT_EQ(SaveLoad::LoadProfile().buttonScale, 0.9f);
}

TEST_F(SettingMenuTest, NameFromSettingsReopensThem) {
    SettingMenu& s = Open();
    title->ActivateNameButton();
    EXPECT_FALSE(s.gameObject().activeSelf());
    ASSERT_NE(title->keyboard.get(), nullptr);
    title->keyboard->canceled = true;  // this keyboard may be cancelled
    Frames();
    EXPECT_EQ(title->keyboard.get(), nullptr);
    EXPECT_TRUE(s.gameObject().activeSelf());
    title->ActivateNameButton();
    // The text goes in before the entered flag, since the next frame acts on both.
    title->keyboard->currentString = "Nico";
    title->keyboard->entered = true;
    Frames();
    EXPECT_TRUE(s.gameObject().activeSelf());
    EXPECT_EQ(s.nameText->text(), "Nico");
    EXPECT_EQ(title->userText1->text(), "Nico");  // a new name replaces the old one on the plate
}

}  // namespace
}  // namespace titletest

// The key-binding screen: filling missing bindings, capturing keys, Escape and the resets.
#include "tests/_Scripts/frontend/title/TitleTestSupport.h"

#include "_Scripts/frontend/KeybindMenu.h"
#include "_Scripts/frontend/KeybindRow.h"

namespace titletest {
namespace {

class KeybindMenuTest : public TitleFixture {
protected:
    void SetUp() override {
        TitleFixture::SetUp();
        SaveName("Rosa");
    }
    KeybindMenu& Open() {
        StartTitle();
        title->SettingButton();
        title->settingMenu->KeybindButton();
        Frames();
        return *title->settingMenu->keybindScreen;
    }
    KeybindRow& Row(KeybindMenu& k, Keybind action) {
        for (auto& r : k.rows)
            if (r->bindIndex == action) return *r;
        ADD_FAILURE() << "no row";
        return *k.rows[0];
    }
    PlayerProfile& Profile(KeybindMenu& k) { return *k.Profile(); }
    int Key(const PlayerProfile::KeyTable& t, Keybind action) {
        const int* key = t.Find(action);
        return key ? *key : -1;
    }
};

TEST_F(KeybindMenuTest, EmptyTablesAreFilledWithTheDefaults) {
    PlayerProfile profile = SaveLoad::LoadProfile();
    profile.SetKeybind1({});
    profile.SetKeybind2({{Keybind::PlayJump, 'k'}});
    ASSERT_TRUE(SaveLoad::SaveProfile(profile));
    KeybindMenu& k = Open();
    EXPECT_EQ(Profile(k).Keybind1().Count(), 18u);
    EXPECT_EQ(Profile(k).Keybind2().Count(), 12u);
    EXPECT_EQ(Key(Profile(k).Keybind2(), Keybind::PlayJump), 'k');  // a present entry stays
    EXPECT_EQ(Row(k, Keybind::EditUndo).setText1->text(), "Z");
    EXPECT_EQ(Row(k, Keybind::EditUndo).setText2.get(), nullptr);
    EXPECT_EQ(Row(k, Keybind::PlayLeft).setText2->text(), "LEFT");
    EXPECT_TRUE(k.playScreen->activeSelf());
    EXPECT_FALSE(k.editScreen->activeSelf());
}

TEST_F(KeybindMenuTest, CaptureEscapeAndSwitchingRows) {
    KeybindMenu& k = Open();
    KeybindRow& jump = Row(k, Keybind::PlayJump);
    KeybindRow& left = Row(k, Keybind::PlayLeft);

    Tap(*jump.setButton1);
    EXPECT_TRUE(k.listening);
    EXPECT_EQ(jump.setText1->text(), "> <");
    PressKey(kvx::KeyCode::Escape);  // cancels the wait, nothing changes
    EXPECT_FALSE(k.listening);
    EXPECT_TRUE(k.gameObject().activeSelf());
    EXPECT_EQ(jump.setText1->text(), "SPACE");

    // Another row's button first releases the row that was waiting.
    Tap(*jump.setButton1);
    Tap(*left.setButton2);
    EXPECT_EQ(jump.setText1->text(), "SPACE");
    EXPECT_EQ(left.setText2->text(), "> <");
    EXPECT_EQ(k.buttonSet, 1);
    PressKey(kvx::KeyCode::J);
    EXPECT_EQ(Key(Profile(k).Keybind2(), Keybind::PlayLeft), 'j');
    EXPECT_EQ(left.setText2->text(), "J");
    EXPECT_FALSE(k.listening);

    // One key may serve two actions.
    Tap(*jump.setButton1);
    PressKey(kvx::KeyCode::W);
    EXPECT_EQ(Key(Profile(k).Keybind1(), Keybind::PlayJump), 'w');
    EXPECT_EQ(Key(Profile(k).Keybind1(), Keybind::PlayUp), 'w');

    // Escape while idle closes this screen only; the settings close with theirs, and
    // write the bindings.
    PressKey(kvx::KeyCode::Escape);
    EXPECT_FALSE(k.gameObject().activeSelf());
    EXPECT_TRUE(title->settingMenu->gameObject().activeSelf());
    PressKey(kvx::KeyCode::Escape);
    EXPECT_FALSE(title->settingMenu->gameObject().activeSelf());
    EXPECT_EQ(Key(SaveLoad::LoadProfile().Keybind1(), Keybind::PlayJump), 'w');
}

TEST_F(KeybindMenuTest, ResetsRestoreTheirTabOnly) {
    KeybindMenu& k = Open();
    PlayerProfile& p = Profile(k);
    for (Keybind a : {Keybind::PlayLeft, Keybind::PlayDown, Keybind::EditUp, Keybind::EditHere, Keybind::EditUndo})
        p.Keybind1().Set(a, 'q');
    p.Keybind2().Set(Keybind::PlayJump, 'q');
    p.Keybind2().Set(Keybind::EditRight, 'q');

    k.ResetEdit();
    EXPECT_EQ(Key(p.Keybind1(), Keybind::EditUp), 'w');
    EXPECT_EQ(Key(p.Keybind1(), Keybind::EditHere), 303);
    EXPECT_EQ(Key(p.Keybind1(), Keybind::EditUndo), 'q');  // undo keeps its binding
    EXPECT_EQ(Key(p.Keybind2(), Keybind::EditRight), 275);
    EXPECT_EQ(Key(p.Keybind1(), Keybind::PlayLeft), 'q');

    k.ResetPlay();
    EXPECT_EQ(Key(p.Keybind1(), Keybind::PlayLeft), 'a');
    EXPECT_EQ(Key(p.Keybind1(), Keybind::PlayDown), 's');
    EXPECT_EQ(Key(p.Keybind2(), Keybind::PlayJump), 0);
    EXPECT_EQ(Row(k, Keybind::PlayLeft).setText1->text(), "A");
}

}  // namespace
}  // namespace titletest

// The key-binding screen: filling missing bindings, capturing keys, Escape and the resets.
#include "tests/_Scripts/frontend/title/TitleTestSupport.h"

#include "_Scripts/frontend/KeybindMenu.h"
#include "_Scripts/frontend/KeybindRow.h"
#include "engine/ui/EventSystem.h"

namespace titletest {
namespace {

// Profile(k) is the screen's working copy, where a captured key or a reset shows at once.
// SaveLoad::LoadProfile reads the stored copy, which the tests use to prepare tables and to see
// what closing the settings wrote.
class KeybindMenuTest : public TitleFixture {
protected:
    void SetUp() override {
        TitleFixture::SetUp();
        SaveName("Rosa");
    }
    // Goes through the settings because they own the key screen. Both are then open, which is why
    // leaving takes two presses of Escape.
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
        // A reference has to be returned even when no row matches, so the failure is recorded and
        // the first row stands in. This needs at least one row.
        ADD_FAILURE() << "no row";
        return *k.rows[0];
    }
    PlayerProfile& Profile(KeybindMenu& k) { return *k.Profile(); }
    // Gives -1 for an action that has no entry, which keeps it apart from a stored 0 such as the
    // second key of PlayJump after a reset.
    int Key(const PlayerProfile::KeyTable& t, Keybind action) {
        const int* key = t.Find(action);
        return key ? *key : -1;
    }
};

TEST_F(KeybindMenuTest, EmptyTablesAreFilledWithTheDefaults) {
    PlayerProfile profile = SaveLoad::LoadProfile();
    // One table is wholly empty and the other holds a single entry, so both filling from nothing
    // and filling around an existing key are covered.
    profile.SetKeybind1({});
    profile.SetKeybind2({{Keybind::PlayJump, 'k'}});
    ASSERT_TRUE(SaveLoad::SaveProfile(profile));
    KeybindMenu& k = Open();
    EXPECT_EQ(Profile(k).Keybind1().Count(), 18u);
    EXPECT_EQ(Profile(k).Keybind2().Count(), 12u);
    EXPECT_EQ(Key(Profile(k).Keybind2(), Keybind::PlayJump), 'k');  // a present entry stays
    EXPECT_EQ(Row(k, Keybind::EditUndo).setText1->text(), "Z");
    // EditUndo has no second key button, so its second text handle is null.
    EXPECT_EQ(Row(k, Keybind::EditUndo).setText2.get(), nullptr);
    EXPECT_EQ(Row(k, Keybind::PlayLeft).setText2->text(), "LEFT");
    EXPECT_TRUE(k.playScreen->activeSelf());
    EXPECT_FALSE(k.editScreen->activeSelf());
}

// Each key button takes the taps anywhere on it on both pages (no row runs under the
// buttons at the foot), and the column captions stay clear of the tab markers.
TEST_F(KeybindMenuTest, EveryKeyButtonTakesItsOwnTapsAndTheCaptionsClearTheTabMarkers) {
    KeybindMenu& k = Open();
    // Takes the topmost thing hit at the point and climbs its parents until it meets the button. A
    // hit on the button's label therefore counts, while something lying over the button, or no hit
    // at all, gives false.
    const auto owns = [](const kvx::GameObject& b, kvx::Vector2 at) {
        const auto hits = kvx::EventSystem::current()->RaycastAll(at);
        const kvx::Transform* hit = hits.empty() || !hits.front().gameObject ? nullptr : &hits.front().gameObject->transform();
        while (hit && hit != &b.transform()) hit = hit->parent();
        return hit != nullptr;
    };
    for (const bool edit : {false, true}) {
        // The play page is open to begin with, so the first pass leaves the tabs alone.
        if (edit) k.EditTab();
        Frames();
        int buttons = 0;
        for (auto& row : k.rows) {
            // The rows of both pages are in one list; those of the hidden page can't be tapped and
            // are passed over.
            if (!row->gameObject().activeInHierarchy()) continue;
            for (const kvx::GameObject* b : {row->setButton1.get(), row->setButton2.get()}) {
                if (!b) continue;
                ++buttons;
                const kvx::Rect r = b->GetComponent<kvx::RectTransform>()->worldRect();
                const kvx::Vector2 c = r.center();
                // Tests the centre and points 2 pixels inside the lower and upper edges, since a
                // neighbour that covers just a strip of the button would leave the centre free.
                for (const kvx::Vector2 at : {c, kvx::Vector2{c.x, r.yMin() + 2}, kvx::Vector2{c.x, r.yMax() - 2}})
                    EXPECT_TRUE(owns(*b, at)) << b->name() << " of row " << static_cast<int>(row->bindIndex);
            }
        }
        // The count proves that the loop found the buttons at all. 16 + 14 = 30, as many as the 18
        // first and 12 second bindings in the filled tables.
        EXPECT_EQ(buttons, edit ? 14 : 16);
    }
    std::vector<kvx::Rect> captions;
    for (kvx::RectTransform* r : k.gameObject().GetComponentsInChildren<kvx::RectTransform>())
        if (r->gameObject().name() == "Column 1" || r->gameObject().name() == "Column 2") captions.push_back(r->worldRect());
    // Without this check a renamed caption would leave the loop below with nothing to compare, and
    // the test would still pass.
    ASSERT_EQ(captions.size(), 2u);
    for (const kvx::Rect& c : captions)
        for (const kvx::GameObject* marker : {k.playTab.get(), k.editTab.get()})
            EXPECT_FALSE(c.Overlaps(marker->GetComponent<kvx::RectTransform>()->worldRect()));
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
    // The two buttons of a row count from 0, so 1 is the second.
    EXPECT_EQ(k.buttonSet, 1);
    PressKey(kvx::KeyCode::J);
    // The table keeps the lower-case code, and the row shows it as a capital.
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
    // 'q' differs from the defaults checked below, so a 'q' left after a reset marks a binding
    // that the reset passed over. Keys of both tabs are changed so that each reset can be seen to
    // spare the other.
    for (Keybind a : {Keybind::PlayLeft, Keybind::PlayDown, Keybind::EditUp, Keybind::EditHere, Keybind::EditUndo})
        p.Keybind1().Set(a, 'q');
    p.Keybind2().Set(Keybind::PlayJump, 'q');
    p.Keybind2().Set(Keybind::EditRight, 'q');

    k.ResetEdit();
    EXPECT_EQ(Key(p.Keybind1(), Keybind::EditUp), 'w');
    EXPECT_EQ(Key(p.Keybind1(), Keybind::EditHere), 303);
    EXPECT_EQ(Key(p.Keybind1(), Keybind::EditUndo), 'q');  // undo keeps its binding
    EXPECT_EQ(Key(p.Keybind2(), Keybind::EditRight), 275);
    // The play keys must still be changed here, before their own reset runs.
    EXPECT_EQ(Key(p.Keybind1(), Keybind::PlayLeft), 'q');

    k.ResetPlay();
    EXPECT_EQ(Key(p.Keybind1(), Keybind::PlayLeft), 'a');
    EXPECT_EQ(Key(p.Keybind1(), Keybind::PlayDown), 's');
    // The reset writes an entry of 0 and doesn't remove it; a missing one would read as -1.
    EXPECT_EQ(Key(p.Keybind2(), Keybind::PlayJump), 0);
    EXPECT_EQ(Row(k, Keybind::PlayLeft).setText1->text(), "A");
}

}  // namespace
}  // namespace titletest

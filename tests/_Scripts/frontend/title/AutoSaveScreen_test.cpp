// The autosave screen of the library, in the title scene: pictures to look at.
#include "_Scripts/data/EditorSaves.h"
#include "_Scripts/editor/AutoSavePanel.h"
#include "_Scripts/frontend/LevelMenu.h"
#include "tests/_Scripts/frontend/title/TitleTestSupport.h"

namespace titletest {
namespace {

// What an autosave needs of an editor: two areas with a little built in them.
class Saves final : public ILevelEditorSaves {
public:
    Saves() {
        main.FillEmptyMarks();
        sub.FillEmptyMarks();
        for (int x = 0; x < 30; ++x) main.Cell(x, 2)[0] = 0;
    }
    void NewLevelName() override {}
    void SetSavingPhase(int) override {}
    int NextAutoSlot() const override { return slot; }
    void SetNextAutoSlot(int s) override { slot = s; }
    std::string LoadedName() const override { return "Meadow"; }
    bool LoadedUp() const override { return false; }
    bool LoadedUp2() const override { return false; }
    bool LoadedSaved() const override { return false; }
    const LevelData& MainData() const override { return main; }
    const LevelData& SubData() const override { return sub; }
    LevelData main, sub;
    int slot = 0;
};

class AutoSaveScreen : public TitleFixture {};

TEST_F(AutoSaveScreen, PanelAndConfirmation) {
    SaveName("Rosa");
    Saves saves;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(SaveLoad::AutoSaveLevel(saves, false));
    ASSERT_TRUE(SaveLoad::AutoSaveLevel(saves, true));
    StartTitle();
    PressKey(kvx::KeyCode::Return);
    Frames(60);
    title->MyLevelButton();
    Frames(2);
    AutoSavePanel* panel = title->levelMenu->gameObject().GetComponentInChildren<AutoSavePanel>(true);
    ASSERT_NE(panel, nullptr);
    panel->OpenButton();
    Frames(2);
    EXPECT_EQ(panel->currentSquares.size(), 4u);
    EXPECT_TRUE(Saved("autosaves-en.png"));
    panel->Choose(0);
    Frames(2);
    EXPECT_TRUE(Saved("autosave-confirm-en.png"));
    panel->DenyButton();
    // Leaving the library closes the panel: it is never found open on the way back.
    title->StartButton(false);
    Frames(2);
    title->MyLevelButton();
    Frames(2);
    EXPECT_FALSE(panel->gameObject().activeSelf());
}

}  // namespace
}  // namespace titletest

/*
 * Checks the list of autosaves and the way back from it into the editor. The fixture builds the
 * panel by hand, the test writes real autosaves with SaveLoad, and opening the panel turns the
 * loadable ones into squares. Choosing and confirming one leaves its path in
 * GameVar::autoLoadPath, where the next editor scene picks it up.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/editor/AutoSavePanel.h"
#include "engine/core/GameObject.h"
#include "engine/io/Storage.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using namespace kvx;
using editortest::EditorTest;

class AutoSavePanelTest : public EditorTest {
protected:
    // Builds the least the panel needs: a content parent and one square with a button, a stamp
    // text and a thumbnail. The square is inactive and handed over as levelSquare.
    AutoSavePanel& Panel() {
        GameObject* root = GameObject::Create("Autosaves");
        auto* p = root->AddComponent<AutoSavePanel>();
        p->levelSquares = RectTransform::Create("Content", &root->transform());
        RectTransform* square = RectTransform::Create("Square", &root->transform());
        square->gameObject().AddComponent<Button>();
        RectTransform* label = RectTransform::Create("Stamp", &square->transform());
        label->gameObject().AddComponent<Text>();
        label->gameObject().AddComponent<KVXText>()->initText = false;
        RectTransform::Create("Thumb", &square->transform())->gameObject().AddComponent<RawImage>();
        square->gameObject().SetActive(false);
        p->levelSquare = &square->gameObject();
        return *p;
    }
};

// Over a folder of autosaves with a broken file among them: "exit" first, the broken one
// gives no square and leaves no gap, and the chosen one reopens in the editor.
TEST_F(AutoSavePanelTest, ListsLoadableAutosavesAndReopensTheChosenOne) {
    LevelEditor& e = Open();
    // Marks the level with block 2 in one cell; the last check looks for it after the reload.
    e.mainData->Cell(9, 5)[0] = 2;
    // Two numbered saves follow from slot 0, and the call with true writes the exit autosave,
    // which is not among the numbered files counted below.
    e.SetNextAutoSlot(0);
    ASSERT_TRUE(SaveLoad::AutoSaveLevel(e, false));
    ASSERT_TRUE(SaveLoad::AutoSaveLevel(e, false));
    ASSERT_TRUE(SaveLoad::AutoSaveLevel(e, true));
    std::vector<std::string> files;
    for (int i = 0; i < AutoSavePanel::kNumbered; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "/AutoSave/level_%04d.kvx", i);
        if (SaveLoad::Folder().FileExists(name)) files.push_back(name);
    }
    ASSERT_EQ(files.size(), 2u);
    // A broken autosave between and after the good ones.
    ASSERT_TRUE(SaveLoad::Folder().WriteText("/AutoSave/level_0077.kvx", "{ not a level"));

    AutoSavePanel& p = Panel();
    p.OpenButton();
    ASSERT_EQ(p.currentSquares.size(), 3u);
    EXPECT_EQ(p.currentSquares[0].levelNumber, -1) << "the exit autosave comes first";
    for (std::size_t i = 0; i < p.currentSquares.size(); ++i) {
        const AutoSavePanel::Square& s = p.currentSquares[i];
        EXPECT_FALSE(s.dateStamp.empty());
        EXPECT_FALSE(s.timeStamp.empty());
        // Positions count from 1 in list order and not by file number, so the unreadable file
        // between the good ones takes no place.
        EXPECT_EQ(RectTransform::Ensure(*s.object).anchoredPosition(), AutoSavePanel::SquarePos(static_cast<int>(i) + 1));
        EXPECT_EQ(s.object->GetComponentInChildren<KVXText>(true)->text(), s.dateStamp + "\n" + s.timeStamp);
    }
    EXPECT_EQ(p.maxScroll, AutoSavePanel::kTop);

    // Index 0 is the exit autosave, so this is the first numbered one.
    p.Choose(1);
    ASSERT_TRUE(p.load);
    const int number = p.currentSquares[1].levelNumber;
    p.ConfirmButton();
    char expected[8];
    // The path is the number padded to four digits: 3 would give "0003".
    std::snprintf(expected, sizeof expected, "%04d", number);
    EXPECT_EQ(GameVar::autoLoadPath, expected);
    EXPECT_EQ(GameVar::levelNumber, -1) << "a level without a slot stays without one";
    // The title screen's loader is not in this scene: load the editor as it would.
    session->engine().LoadScene("Editor Scene");
    session->RunFrames(3);
    // The editor is asked for again, because e belongs to the scene from before the load.
    EXPECT_EQ(session->editor()->mainData->Block(9, 5, 0), 2) << "the autosave is what the editor opened";
}

TEST_F(AutoSavePanelTest, ScrollLimitTable) {
    struct Case {
        int squares;
        float max;
    } cases[] = {{0, 140}, {14, 140}, {15, 260}, {19, 260}, {20, 535}};
    // The counts sit on both sides of each step: the limit grows at the 15th square and again at
    // the 20th.
    for (const Case& c : cases) EXPECT_EQ(AutoSavePanel::MaxScroll(c.squares), c.max) << c.squares;
}

} // namespace

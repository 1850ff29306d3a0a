/*
 * Checks what a single click does to cells that already hold something: erasing, turning, playing
 * a speaker, typing on a sign or trying to edit. Each test writes blocks or placements straight
 * into the level data, calls RenderFullScreen so the editor shows them, picks a tool and clicks
 * through the session. The results are then read back from the level data, the undo stack or the
 * keyboard.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/editor/EditMenu.h"
#include "_Scripts/editor/EditorObject.h"
#include "_Scripts/editor/Keyboard.h"

namespace {

using namespace kvx;
using editortest::EditorTest;

constexpr int kDoor = 112, kSpring = 14, kSign = 24, kSpikes = 48, kStone = 2, kArrowIcon = 75;

class EditorEraseTest : public EditorTest {
protected:
    // Writes only the level data, replacing what the cell held with the item's default placement;
    // the editor has no proxy for it until RenderFullScreen. The area owns the placement, so the
    // reference lasts only until the cell is set again.
    Placement& Put(Vector2Int c, int item) {
        area().SetPlacement(c.x, c.y, std::make_unique<Placement>(GameVar::GetItem(item)->GetDefaultPlacement()));
        return *area().Placement(c.x, c.y);
    }
    // Builds a door from two placements side by side, a and the cell to its right, each storing
    // the other's position.
    void Door(Vector2Int a) {
        const Vector2Int b{a.x + 1, a.y};
        Placement& p = Put(a, kDoor);
        Placement& q = Put(b, kDoor);
        p.linked = q.linked = true;
        p.SetOtherPos(b);
        q.SetOtherPos(a);
    }
};

// What one stroke of the eraser over a cell takes away, and what it leaves.
TEST_F(EditorEraseTest, ErasePairTable) {
    struct Case {
        const char* what;
        // Runs after Open, because the helpers it calls write into the open session's level.
        std::function<void()> build;
        Vector2Int erase;
        std::vector<Vector2Int> gone;  // cells left without a placement
        bool potsGone;                 // the warp pot of both areas at (13, 5)
    } cases[] = {
        {"left door half", [this] { Door({9, 5}); }, {9, 5}, {{9, 5}, {10, 5}}, false},
        {"right door half", [this] { Door({9, 5}); }, {10, 5}, {{9, 5}, {10, 5}}, false},
        {"warp pot", [this] {
             // The two halves sit in different areas, so they are written to mainData and subData
             // directly; area() reaches just one of them.
             ed().mainData->SetPlacement(13, 5, std::make_unique<Placement>(GameVar::GetItem(Item::kWarpPotMain)->GetDefaultPlacement()));
             ed().subData->SetPlacement(13, 5, std::make_unique<Placement>(GameVar::GetItem(Item::kWarpPotSub)->GetDefaultPlacement()));
         }, {13, 5}, {{13, 5}}, true},
        {"plain object beside another", [this] { Put({15, 5}, kSpring); Put({16, 5}, kSpring); }, {15, 5}, {{15, 5}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts on a fresh level, with the previous session gone before the next is
        // built.
        session.reset();
        LevelEditor& e = Open();
        c.build();
        e.RenderFullScreen();
        e.SetTool(LevelEditor::kErase, nullptr);
        session->Click(c.erase);
        for (const Vector2Int g : c.gone) {
            EXPECT_EQ(area().Placement(g.x, g.y), nullptr);
            EXPECT_EQ(e.GetEditorObject(g), nullptr);
        }
        if (c.potsGone) {
            EXPECT_EQ(e.mainData->Placement(13, 5), nullptr);
            EXPECT_EQ(e.subData->Placement(13, 5), nullptr);
        }
        // The neighbour at (16, 5) is unlinked, so it must survive, unlike the second half of a
        // door.
        if (std::string(c.what) == "plain object beside another") EXPECT_NE(area().Placement(16, 5), nullptr);
        // One undo brings back what the stroke took from the shown area.
        e.Undo();
        // Erasing either door half emptied (9, 5) and (10, 5), so both must be back after the
        // single undo. For the warp pot this looks at the shown area alone.
        for (const Vector2Int g : c.gone) EXPECT_NE(area().Placement(g.x, g.y), nullptr);
    }
}

TEST_F(EditorEraseTest, EraseByLayerKeepsTheOtherSide) {
    LevelEditor& e = Open();
    // Cell gives the layers of one cell as an array: 0 is the front block, 3 the back block, 6 the
    // icon and 8 the fluid.
    int* cell = area().Cell(11, 7);
    cell[0] = kStone;
    cell[3] = kStone;
    cell[6] = kArrowIcon;
    cell[8] = Item::kFirstFluid;
    e.RenderFullScreen();
    e.SetTool(LevelEditor::kErase, nullptr);
    session->Click({11, 7});
    EXPECT_EQ(Layer({11, 7}, 0), -1);
    EXPECT_EQ(Layer({11, 7}, 6), -1);
    EXPECT_EQ(Layer({11, 7}, 8), -1);
    EXPECT_EQ(Layer({11, 7}, 3), kStone) << "the back block belongs to the back side";
    // Turns to the back side, where the same click now takes the block in layer 3 that the first
    // one spared.
    e.SetLayer(false);
    session->Click({11, 7});
    EXPECT_EQ(Layer({11, 7}, 3), -1);
}

// Which thing a tap turns, in order of precedence; the tool is a placing tool that cannot
// draw on these cells.
TEST_F(EditorEraseTest, RotatePrecedenceTable) {
    struct Case {
        const char* what;
        int block, icon;  // front item and icon layers (-1 none)
        int object;       // placement (-1 none)
        // Expected quarter turns after one tap. Block and icon turns are stored in the layer after
        // their item, 1 and 7, while an object keeps its turn in its placement.
        int blockTurn, iconTurn, objectTurn;
    } cases[] = {
        {"rotatable block over rotatable icon: the block", kSpikes, kArrowIcon, -1, 1, 0, 0},
        {"fixed block over rotatable icon: nothing", kStone, kArrowIcon, -1, 0, 0, 0},
        {"icon alone", -1, kArrowIcon, -1, 0, 1, 0},
        {"rotatable object", -1, -1, kSpring, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.reset();
        LevelEditor& e = Open();
        e.SelectItem(kDoor);
        const Vector2Int p{10, 6};
        int* cell = area().Cell(p.x, p.y);
        // A value of -1 leaves the layer empty, so the object case has neither block nor icon in
        // the way.
        cell[0] = c.block;
        cell[6] = c.icon;
        if (c.object >= 0) Put(p, c.object);
        e.RenderFullScreen();
        session->Click(p);
        EXPECT_EQ(Layer(p, 1), c.blockTurn);
        EXPECT_EQ(Layer(p, 7), c.iconTurn);
        if (c.object >= 0) EXPECT_EQ(area().Placement(p.x, p.y)->rotation, c.objectTurn);
    }
}

TEST_F(EditorEraseTest, FourTapsTurnAnObjectRoundAndSpeakerOnlyPlays) {
    LevelEditor& e = Open();
    e.SelectItem(kDoor);
    Put({10, 6}, kSpring);
    Placement& speaker = Put({14, 6}, Item::kSpeaker);
    // The callback below must receive these three values as whole numbers, 1, 5 and 1; its fourth
    // argument is ignored.
    speaker.optionData = {1.0f, 5.0f, 1.0f};
    std::vector<std::array<int, 3>> notes;
    e.speakerSound = [&](int s, int n, int o, float) { notes.push_back({s, n, o}); };
    e.RenderFullScreen();
    for (int i = 1; i <= 4; ++i) {
        session->Click({10, 6});
        // The turn goes 1, 2, 3 and then back to 0, as 4 % 4 is 0.
        EXPECT_EQ(area().Placement(10, 6)->rotation, i % 4);
    }
    session->Click({14, 6});
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], (std::array<int, 3>{1, 5, 1}));
    EXPECT_EQ(area().Placement(14, 6)->rotation, 0);
}

TEST_F(EditorEraseTest, SignTapTypesIntoThePlacement) {
    LevelEditor& e = Open();
    e.SelectItem(kDoor);
    Put({10, 6}, kSign);
    e.RenderFullScreen();
    session->Click({10, 6});
    Keyboard* k = e.freeKeyboard.get();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->maxLength, GameVar::GetItem(kSign)->textMax);
    ASSERT_TRUE(area().Placement(10, 6)->texts.has_value());
    // Sets the hidden entry text directly instead of typing keys; one frame is enough for it to
    // reach the placement's first text.
    e.hiddenEntryText->SetText("HELLO");
    session->RunFrames(1);
    EXPECT_EQ((*area().Placement(10, 6)->texts)[0].value_or(""), "HELLO");
    // A second tap while typing opens no second keyboard.
    session->Click({10, 6});
    // The same pointer shows that the first keyboard is still the open one.
    EXPECT_EQ(e.freeKeyboard.get(), k);
}

TEST_F(EditorEraseTest, EditToolOnNothingEditableSavesNothing) {
    LevelEditor& e = Open();
    area().Cell(10, 6)[0] = kStone;  // a stone block has nothing to edit
    e.RenderFullScreen();
    e.SetTool(LevelEditor::kEditObjects, nullptr);
    session->Click({10, 6});
    // The menu may not exist at all, so the pointer is tested before IsShown is called.
    EXPECT_FALSE(e.editMenu.get() && e.editMenu->IsShown());
    // There must be a top undo step to look at, and it must carry no cells: the tap recorded no
    // change to the level.
    ASSERT_FALSE(e.undo->Stack().empty());
    EXPECT_FALSE(e.undo->Stack().back().hasCells);
}

} // namespace

/*
 * Exercises the editor's copy and paste: which cells a selection takes, what stays out of the
 * clipboard, what a paste changes and what an undo restores. The tests fill the area directly, set
 * two corners, let CopyData fill copyBlocks and copyPlacements, then set pastePos and call
 * PasteData. The first test also drives the selection by mouse. Direct writes leave no undo step,
 * so Undo takes back just the pastes.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "_Scripts/editor/EditorObject.h"

namespace {

using namespace kvx;
using editortest::EditorTest;

constexpr int kStone = 2, kSpring = 14, kDoor = 112;

class EditorPasteTest : public EditorTest {
protected:
    // Stores a fresh placement with the item's default values, bypassing the tools: a camera-lock
    // zone put this way still needs SetCameraLockRecord. The area owns the placement, so the
    // reference lasts only until the cell's placement is replaced.
    Placement& Put(Vector2Int c, int item) {
        area().SetPlacement(c.x, c.y, std::make_unique<Placement>(GameVar::GetItem(item)->GetDefaultPlacement()));
        return *area().Placement(c.x, c.y);
    }
    void Copy(Vector2Int a, Vector2Int b) {
        ed().cPos1 = a;
        ed().cPos2 = b;
        ed().CopyData();
    }
};

TEST_F(EditorPasteTest, DragSelectsAtMostNineteenAndEitherWay) {
    LevelEditor& e = Open();
    e.CopyButton();
    session->RunFrames(4);
    const Vector2 a = session->CellToScreen({5, 3}), b = session->CellToScreen({20, 33});
    const int f = session->script().frame();
    session->script().At(f).MouseMove(a).MouseDown(0, a).At(f + 2).MouseMove(b).At(f + 4).MouseUp(0, b);
    session->RunFrames(6);
    EXPECT_TRUE(e.pasteMode);
    // The drag spans 16 by 31 cells, but the copy is held to 10 by 10 from the pressed cell.
    EXPECT_EQ(e.copyW, 10);
    EXPECT_EQ(e.copyH, 10);
    EXPECT_EQ(e.cPos1, (Vector2Int{5, 3}));

    e.EndCopy();
    area().Cell(8, 4)[0] = kStone;
    Copy({9, 6}, {7, 3});
    const auto one = e.copyBlocks;
    Copy({7, 3}, {9, 6});
    EXPECT_EQ(e.copyBlocks, one) << "the same cells whichever corner came first";
    // Cells are stored column by column: the copy is 3 wide and 4 high from (7, 3), so (8, 4) sits
    // at 1 * 4 + 1 = 5.
    EXPECT_EQ(e.copyBlocks[static_cast<std::size_t>(1 * e.copyH + 1)][0], kStone);
}

TEST_F(EditorPasteTest, WhatIsNeverCopied) {
    LevelEditor& e = Open();
    const Vector2Int s = e.startPoint;
    Put({s.x + 1, s.y}, kDoor);
    area().Cell(s.x + 1, s.y)[3] = kStone;  // the back block of a door's cell
    e.mainData->SetPlacement(s.x + 2, s.y, std::make_unique<Placement>(GameVar::GetItem(Item::kWarpPotMain)->GetDefaultPlacement()));
    Put({s.x + 3, s.y}, kSpring);
    area().Cell(s.x + 1, s.y)[0] = kStone;
    Copy(s, {s.x + 3, s.y});
    auto at = [&](int i) { return static_cast<std::size_t>(i * e.copyH); };
    EXPECT_EQ(e.copyBlocks[at(0)][0], -1) << "the start cell copies as empty";
    EXPECT_FALSE(e.copyPlacements[at(1)]) << "a door is left out";
    EXPECT_EQ(e.copyBlocks[at(1)][0], kStone) << "its cell's tiles are copied";
    EXPECT_EQ(e.copyBlocks[at(1)][3], -1) << "the front side copies no back layer";
    EXPECT_FALSE(e.copyPlacements[at(2)]) << "nor a warp pot";
    ASSERT_TRUE(e.copyPlacements[at(3)]);
    EXPECT_EQ(e.copyPlacements[at(3)]->type, kSpring);
}

TEST_F(EditorPasteTest, PasteKeepsWhatTheClipboardLacksAndUndoesInOneStep) {
    LevelEditor& e = Open();
    area().Cell(8, 5)[0] = kStone;
    Put({9, 5}, kSpring);
    Copy({8, 5}, {10, 5});  // stone, spring, an empty cell
    // The clipboard will cover x = 12 to 14: ground lies under its empty third cell and fluid
    // under the spring.
    area().Cell(14, 6)[0] = 0;
    area().Cell(14, 6)[1] = 15;
    area().Cell(13, 6)[8] = Item::kFirstFluid;
    e.RenderFullScreen();
    e.pastePos = {12, 6};
    e.PasteData();
    EXPECT_EQ(Layer({12, 6}, 0), kStone);
    ASSERT_NE(area().Placement(13, 6), nullptr);
    EXPECT_EQ(area().Placement(13, 6)->type, kSpring);
    EXPECT_EQ(Layer({13, 6}, 8), Item::kFirstFluid) << "a paste never touches the fluid";
    EXPECT_EQ(Layer({14, 6}, 0), 0) << "ground kept where the clipboard is empty";
    e.pastePos = {12, 8};
    e.PasteData();
    // Turning the second spring would also turn the first if both pastes shared one placement.
    area().Placement(13, 8)->rotation = 2;
    EXPECT_EQ(area().Placement(13, 6)->rotation, 0) << "each paste makes its own copy";
    // Undo runs from the newest step back: the paste at y = 8 goes first, the one at y = 6 next.
    e.Undo();
    EXPECT_EQ(area().Placement(13, 8), nullptr);
    EXPECT_EQ(Layer({12, 8}, 0), -1);
    e.Undo();
    EXPECT_EQ(Layer({12, 6}, 0), -1);
    EXPECT_EQ(area().Placement(13, 6), nullptr);
    EXPECT_EQ(Layer({14, 6}, 0), 0);
}

TEST_F(EditorPasteTest, PasteBeyondTheScreenOrGridPastesTheVisiblePart) {
    LevelEditor& e = Open();
    for (int x = 5; x <= 7; ++x) area().Cell(x, 5)[0] = kStone;
    Copy({5, 5}, {7, 5});
    // Brings topRight up to date before the paste position is worked out from it.
    e.UpdateScreenCorners();
    const Vector2Int tr = e.topRight;
    // Three stones from here would cover tr.x - 1 to tr.x + 1, one column past the screen.
    e.pastePos = {tr.x - 1, 4};
    e.PasteData();
    EXPECT_EQ(Layer({tr.x - 1, 4}, 0), kStone);
    EXPECT_EQ(Layer({tr.x, 4}, 0), kStone);
    EXPECT_EQ(Layer({tr.x + 1, 4}, 0), -1) << "off the screen";
    // The stones fall on x = -2, -1 and 0, and the third is the one kept.
    e.pastePos = {-2, 4};
    e.PasteData();  // off the grid: only cell 0 lands
    EXPECT_EQ(Layer({0, 4}, 0), kStone);
}

TEST_F(EditorPasteTest, APastedCameraLockZoneBringsItsRectangleAndUndoTakesBoth) {
    LevelEditor& e = Open();
    Put({4, 6}, Item::kCameraLock);
    e.SetCameraLockRecord({4, 6}, true);
    Put({12, 6}, Item::kCameraLock);
    e.SetCameraLockRecord({12, 6}, true);
    Put({5, 6}, kSpring);
    Copy({4, 6}, {5, 6});  // a zone and a spring beside it
    const auto records = [&] { return area().platforms.Count(); };
    const std::size_t before = records();

    e.pastePos = {11, 6};  // the zone lands at 11, the spring over the zone at 12
    e.PasteData();
    ASSERT_NE(area().Placement(11, 6), nullptr);
    EXPECT_NE(area().platforms.Find(LevelEditor::CameraLockKey({11, 6})), nullptr) << "the pasted zone has its rectangle";
    EXPECT_EQ(area().platforms.Find(LevelEditor::CameraLockKey({12, 6})), nullptr) << "the zone pasted over is gone, rectangle too";
    // One rectangle came with the pasted zone and one left with the covered zone, so the count
    // stays at 2.
    EXPECT_EQ(records(), before);

    e.Undo();
    EXPECT_EQ(area().Placement(11, 6), nullptr);
    EXPECT_EQ(area().platforms.Find(LevelEditor::CameraLockKey({11, 6})), nullptr);
    EXPECT_NE(area().platforms.Find(LevelEditor::CameraLockKey({12, 6})), nullptr) << "the covered zone is back whole";
    EXPECT_EQ(area().Placement(12, 6)->type, Item::kCameraLock);
    EXPECT_EQ(records(), before);
}

} // namespace

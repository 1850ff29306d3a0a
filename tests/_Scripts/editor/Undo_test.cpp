#include "_Scripts/editor/Undo.h"

#include <gtest/gtest.h>

#include "EditorTestSupport.h"

namespace {

using namespace kvx;
using editortest::EditorTest;

class UndoTest : public EditorTest {};

TEST_F(UndoTest, OneStepPerPressStoringOnlyChangedCells) {
    LevelEditor& e = Open();
    e.SelectItem(0);
    session->Drag({{20, 8}, {21, 8}, {22, 8}, {23, 8}});
    ::Undo& u = *e.undo;
    ASSERT_FALSE(u.mainStack.empty());
    EXPECT_EQ(u.mainStack.back().cells.size(), 4u);
    session->Drag({{30, 8}, {30, 8}});  // paints one cell, then holds on it
    EXPECT_EQ(u.mainStack.back().cells.size(), 1u);
    // A press that changes nothing (on the palette strip) leaves an empty step that the
    // next press reuses.
    const std::size_t steps = u.mainStack.size();
    session->Click({30, 20}, 2);  // middle button: the property tool, which changes nothing
    session->Click({30, 20}, 2);
    EXPECT_LE(u.mainStack.size(), steps + 1);
    e.Undo();
    EXPECT_EQ(Layer({30, 8}, 0), -1);
    EXPECT_EQ(Layer({22, 8}, 0), 0);
    e.Undo();
    for (int x = 20; x <= 23; ++x) EXPECT_EQ(Layer({x, 8}, 0), -1) << x;
}

TEST_F(UndoTest, StepsThatChangedNothingAreSkipped) {
    LevelEditor& e = Open();
    e.SelectItem(2);
    session->Click({20, 8});
    e.SelectItem(0);
    session->Drag({{2, 2}, {3, 2}});  // over existing ground: stores the cells, changes nothing
    ASSERT_EQ(e.undo->mainStack.size(), 2u);
    e.Undo();  // drops the empty-handed step and takes back the block
    EXPECT_EQ(Layer({20, 8}, 0), -1);
    EXPECT_TRUE(e.undo->mainStack.empty());
    e.Undo();  // nothing left: nothing happens
}

TEST_F(UndoTest, EachAreaHasItsOwnHistoryAndSubStepsNeverMoveTheStart) {
    LevelEditor& e = Open();
    e.SelectItem(2);
    session->Click({20, 8});
    e.SwitchWorld();
    session->Click({21, 8});
    e.startPoint = {10, 10};  // the start moved in the main area since the sub step began
    e.mainData->startPos = {10, 10};
    e.Undo();
    EXPECT_EQ(e.subData->Block(21, 8, 0), -1);
    EXPECT_EQ(e.mainData->Block(20, 8, 0), 2) << "main-area cells are not touched";
    EXPECT_EQ(e.startPoint, Vector2Int(10, 10));
    EXPECT_EQ(e.mainData->startPos, Vector2Int(10, 10));
    e.SwitchWorld();
    e.Undo();
    EXPECT_EQ(e.mainData->Block(20, 8, 0), -1);
}

TEST_F(UndoTest, ListKeepsTheNewestHundred) {
    LevelEditor& e = Open();
    ::Undo& u = *e.undo;
    for (int i = 0; i < 101; ++i) {
        u.StartStep();
        u.StoreData(area(), i % 250, 100);
    }
    EXPECT_EQ(u.mainStack.size(), ::Undo::kMaxSteps);
    EXPECT_EQ(u.mainStack.front().cells.begin()->first, 1u * 256u + 100u);
}

} // namespace

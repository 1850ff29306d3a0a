#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/editor/EditorObject.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/tilemap/Tilemap.h"

namespace {

using namespace kvx;
using editortest::EditorTest;

class EditorBuildTest : public EditorTest {};

constexpr int kExitDoor = 110;

// A level built by mouse alone: a floor, a block, coins, water and the exit door, saved
// as a new level, reopened from its slot and compared cell by cell.
TEST_F(EditorBuildTest, BuildSaveReloadCompare) {
    LevelEditor& e = Open(-1, true);
    e.SelectItem(0);
    std::vector<Vector2Int> floor;
    for (int x = 6; x <= 14; ++x) floor.push_back({x, 2});
    session->Drag(floor);
    e.SelectItem(2);
    session->Click({8, 3});
    e.SelectItem(108);
    session->Drag({{10, 4}, {11, 4}, {12, 4}});
    e.SelectItem(121);
    session->Drag({{16, 1}, {17, 1}});
    e.SelectItem(kExitDoor);
    session->Click({13, 3});

    EXPECT_EQ(Layer({6, 2}, 0), 0);
    EXPECT_EQ(Layer({8, 3}, 0), 2);
    // A coin cannot be dragged: one per press, where the press began.
    EXPECT_EQ(Layer({10, 4}, 0), 108);
    EXPECT_EQ(Layer({11, 4}, 0), -1);
    EXPECT_EQ(Layer({16, 1}, 8), 121);
    ASSERT_NE(area().Placement(13, 3), nullptr);
    EXPECT_EQ(area().Placement(13, 3)->type, kExitDoor);
    EXPECT_EQ(e.editorObjectPos.count(LevelEditor::CellKey({13, 3})), 1u);
    // Ground joined the slab of the new level: (5, 2) is no longer a right edge.
    EXPECT_EQ(Layer({5, 2}, 1), 1);

    e.SelectItem(6);  // a platform above the floor
    session->Click({18, 5});
    session->Screenshot((folder / "editor_built.png").string());
    e.SwitchLayer();
    session->RunFrames(1);
    session->Screenshot("/tmp/editor_backside.png");
    e.SwitchLayer();
    std::filesystem::copy_file(folder / "editor_built.png", "/tmp/editor_built.png",
                               std::filesystem::copy_options::overwrite_existing);

    const LevelData built = *e.mainData;
    e.SaveLevel();  // no slot: the name box opens and the name is typed
    ASSERT_TRUE(e.keyboard);
    EXPECT_TRUE(e.newSaveMenu->activeSelf());
    const int f = session->script().frame();
    session->script().At(f).Type("Cliffs ").At(f + 1).Type("\xC3\xA9t\xC3\xA9").At(f + 3);
    session->RunFrames(3);
    session->Screenshot("/tmp/editor_name.png");
    session->Key(KeyCode::Return);
    session->RunFrames(2);
    EXPECT_FALSE(e.keyboard);
    ASSERT_EQ(GameVar::levelNumber, 0);
    const PlayerProfile profile = SaveLoad::LoadProfile();
    ASSERT_NE(profile.LevelList().Find(0), nullptr);
    // Typed through the on-screen keyboard's input field, which keeps names in capitals.
    EXPECT_EQ(*profile.LevelList().Find(0), "CLIFFS \xC3\x89T\xC3\x89");

    session.reset();
    LevelEditor& again = Open(0);
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 10; ++y)
            for (int l = 0; l < 9; ++l)
                ASSERT_EQ(again.mainData->Block(x, y, l), built.Block(x, y, l)) << x << "," << y << " layer " << l;
    ASSERT_NE(again.mainData->platforms.Find("17,5,19,5"), nullptr);
    ASSERT_NE(again.mainData->Placement(13, 3), nullptr);
    EXPECT_EQ(again.mainData->Placement(13, 3)->type, kExitDoor);
}

// The on-screen move buttons scroll while held, within the grid's bounds.
TEST_F(EditorBuildTest, MoveButtonsScrollWhileHeld) {
    LevelEditor& e = Open();
    const Vector3 start = e.mainGrid->position();
    const Vector2 right{1280 - 20 - 50 * 720.0f / 1200.0f, (90 + 150) * 720.0f / 1200.0f};
    const int f = session->script().frame();
    session->script().At(f).MouseMove(right).MouseDown(0, right).At(f + 30).MouseUp(0, right);
    session->RunFrames(32);
    EXPECT_LT(e.mainGrid->position().x, start.x - 3) << "the view moved right over the grid";
    EXPECT_EQ(Layer({8, 8}, 0), -1) << "the press on the button drew nothing";
    const float moved = e.mainGrid->position().x;
    // A tool chosen from the quick-tool column (seeded 0, 1, 2, ... from the top).
    const Vector2 stone{85 * 720.0f / 1200.0f, 720 - (20 + 2 * 165 + 70) * 720.0f / 1200.0f};  // its third button
    const int g = session->script().frame();
    session->script().At(g).MouseMove(stone).MouseDown(0, stone).At(g + 1).MouseUp(0, stone);
    session->RunFrames(3);
    EXPECT_EQ(e.tool, "2") << "the third quick tool is the stone block";
    session->RunFrames(10);
    EXPECT_EQ(e.mainGrid->position().x, moved) << "released: it stops";
}

TEST_F(EditorBuildTest, EmptyNameSavesAsNoName) {
    LevelEditor& e = Open();
    e.SaveLevel();
    session->Key(KeyCode::Return);
    session->RunFrames(2);
    const PlayerProfile profile = SaveLoad::LoadProfile();
    ASSERT_NE(profile.LevelList().Find(0), nullptr);
    EXPECT_EQ(*profile.LevelList().Find(0), "NO NAME");
    // With a slot, an empty rename saves nothing.
    e.RenameButton();
    session->Key(KeyCode::Return);
    session->RunFrames(2);
    EXPECT_EQ(*SaveLoad::LoadProfile().LevelList().Find(0), "NO NAME");
}

// The touch path: one finger paints, a second finger drops everything at once.
TEST_F(EditorBuildTest, TouchPathPaintsWithOneFingerOnly) {
    LevelEditor& e = Open();
    e.touchControls = true;
    e.SelectItem(0);
    const Vector2 a = session->CellToScreen({20, 8}), b = session->CellToScreen({21, 8}),
                  c = session->CellToScreen({22, 8});
    int f = session->script().frame();
    session->script().At(f).TouchDown(1, a).At(f + 1).TouchMove(1, b).At(f + 2).TouchUp(1, b);
    session->RunFrames(4);
    EXPECT_EQ(Layer({20, 8}, 0), 0);
    EXPECT_EQ(Layer({21, 8}, 0), 0);
    f = session->script().frame();
    session->script().At(f).TouchDown(1, c).TouchDown(2, a).At(f + 2).TouchUp(1, c).TouchUp(2, a);
    session->RunFrames(4);
    EXPECT_EQ(Layer({22, 8}, 0), -1);
    // A touch that starts on the palette strip never reaches a tool.
    const Vector2 strip{e.toolBarX[0] * 0.5f, a.y};
    f = session->script().frame();
    session->script().At(f).TouchDown(1, strip).At(f + 1).TouchMove(1, c).At(f + 2).TouchUp(1, c);
    session->RunFrames(4);
    EXPECT_EQ(Layer({22, 8}, 0), -1);
}

} // namespace

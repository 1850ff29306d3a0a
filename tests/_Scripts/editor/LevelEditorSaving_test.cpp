#include <gtest/gtest.h>

#include <fstream>

#include "EditorTestSupport.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/objects/mechanisms/Door.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Storage.h"
#include "engine/render/Camera.h"

namespace {

using namespace kvx;
using editortest::EditorTest;

class EditorSavingTest : public EditorTest {
protected:
    bool AutoFile(const std::string& n) { return SaveLoad::Folder().FileExists("/AutoSave/level_" + n + ".kvx"); }
    void SetInterval(float seconds) {
        PlayerProfile p = SaveLoad::LoadProfile();
        p.autoSaveInterval = seconds;
        p.nextAutoSect = 70;
        SaveLoad::SaveProfile(p);
    }
};

// The first autosave: the interval has run out, one tool use happened and half a second
// passed without another; it is written 1.5 s later, into the next section.
TEST_F(EditorSavingTest, AutosaveTimingAndSectionRotation) {
    session = std::make_unique<scenes::EditorScenario>(scenes::PlayEngineOptions{1280, 720, false}, folder);
    SetInterval(2);
    ASSERT_TRUE(session->Open());
    LevelEditor& e = ed();
    e.SelectItem(2);
    session->Click({20, 8});
    session->RunFrames(60);  // 1 s: the interval has not run out
    EXPECT_FALSE(AutoFile("0000"));
    session->RunFrames(60 + 30 + 80);  // interval out at 2 s, then 1.5 s of writing
    EXPECT_TRUE(AutoFile("0000")) << "section 70 rolls over to 0";
    EXPECT_EQ(SaveLoad::LoadProfile().nextAutoSect, 0);
    EXPECT_TRUE(e.autoSaved);
    // The next one needs five tool uses.
    e.SelectItem(0);
    session->Drag({{30, 8}, {31, 8}, {32, 8}});
    session->RunFrames(300);
    EXPECT_FALSE(AutoFile("0001"));
    session->Drag({{33, 8}, {34, 8}, {35, 8}});
    session->RunFrames(300);
    EXPECT_TRUE(AutoFile("0001"));
}

TEST_F(EditorSavingTest, ExitAutosaveFollowsEditsAndFocusLoss) {
    session = std::make_unique<scenes::EditorScenario>(scenes::PlayEngineOptions{1280, 720, false}, folder);
    SetInterval(0);  // no periodic autosaves
    ASSERT_TRUE(session->Open());
    LevelEditor& e = ed();
    e.OnApplicationFocus(false);
    EXPECT_FALSE(AutoFile("exit")) << "nothing edited since the editor opened";
    e.SelectItem(2);
    session->Click({20, 8});
    e.OnApplicationFocus(false);
    EXPECT_TRUE(AutoFile("exit"));
    SaveLoad::Folder().Delete("/AutoSave/level_exit.kvx");
    e.ExitEditor();
    EXPECT_TRUE(AutoFile("exit")) << "an edit since the last autosave";
}

TEST_F(EditorSavingTest, AutosaveOfALevelWhoseFileIsGoneOpensWithoutSlot) {
    session = std::make_unique<scenes::EditorScenario>(scenes::PlayEngineOptions{1280, 720, false}, folder);
    ASSERT_TRUE(session->Open());
    ASSERT_TRUE(SaveLoad::AutoSaveLevel(ed(), true));
    session.reset();
    GameVar::autoLoadPath = "exit";
    GameVar::levelNumber = 7;  // the slot the autosave came from; no such file
    LevelEditor& e = Open(7);
    EXPECT_EQ(GameVar::levelNumber, -1);
    EXPECT_EQ(e.loadedPath, "exit");
}

TEST_F(EditorSavingTest, DeleteControlOnlyRemovesAPlainFileInTheStorageFolder) {
    LevelEditor& e = Open();
    std::filesystem::create_directories(folder / "Bugs");
    std::ofstream(folder / "Bugs" / "report.kvx") << "x";
    std::ofstream(folder.parent_path() / "outside.kvx") << "x";
    std::filesystem::create_directories(folder / "Bugs" / "dir");
    struct Case {
        const char* path;
        bool deleted;
    } cases[] = {{"/Bugs/report.kvx", true}, {"/../outside.kvx", false}, {"/Bugs/dir", false}, {"exit", false}, {"", false}};
    for (const Case& c : cases) {
        e.loadedPath = c.path;
        EXPECT_EQ(e.DeletePathLevel(), c.deleted) << c.path;
    }
    EXPECT_TRUE(std::filesystem::exists(folder.parent_path() / "outside.kvx"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Bugs" / "dir"));
    std::filesystem::remove(folder.parent_path() / "outside.kvx");
}

// Test play on copies: from the view's centre in the shown area, back to the same view,
// with the editor's areas and undo untouched.
TEST_F(EditorSavingTest, TestPlayAndBackToTheSameView) {
    LevelEditor& e = Open(-1, true);
    e.SelectItem(2);
    session->Click({20, 8});
    e.Zoom(-3);
    e.mainGrid->SetPosition(e.mainGrid->position() + Vector3(-4, -2, 0));
    e.CheckScreenBounds();
    const Vector3 grid = e.mainGrid->position();
    const float depth = e.camera->transform().position().z;
    const LevelData before = *e.mainData;
    const std::size_t steps = e.undo->mainStack.size();

    e.SwitchToPlayMode();
    session->RunFrames(20);
    PlayMode& pm = *session->playMode();
    ASSERT_TRUE(pm.playTesting);
    ASSERT_TRUE(pm.player);
    pm.mainData->Cell(20, 8)[0] = -1;  // play changes its copy only
    session->Screenshot("/tmp/editor_testplay.png");
    pm.SwitchToEditor();
    session->RunFrames(10);

    EXPECT_FALSE(pm.playTesting);
    EXPECT_TRUE(e.gameObject().activeSelf());
    EXPECT_EQ(e.mainGrid->position(), grid);
    EXPECT_FLOAT_EQ(e.camera->transform().position().z, depth);
    EXPECT_EQ(e.mainData->Block(20, 8, 0), 2);
    EXPECT_EQ(e.mainData->blocks, before.blocks);
    EXPECT_EQ(e.undo->mainStack.size(), steps);
    e.Undo();
    EXPECT_EQ(e.mainData->Block(20, 8, 0), -1) << "edits before the test play are still undone";
    session->Screenshot("/tmp/editor_back.png");
}

// A move key still held when test play hands back scrolls nothing: the editor starts with
// no key held, and the key scrolls again once it is let go and pressed anew.
TEST_F(EditorSavingTest, AMoveKeyHeldAcrossTheReturnFromTestPlayScrollsNothing) {
    LevelEditor& e = Open();
    e.SwitchToPlayMode();
    session->RunFrames(20);
    PlayMode& pm = *session->playMode();
    ASSERT_TRUE(pm.playTesting);
    const auto right = static_cast<KeyCode>(LevelEditor::C_Right_1);
    session->script().At(session->script().frame()).Press(right);
    session->RunFrames(5);
    pm.SwitchToEditor();
    session->RunFrames(10);
    ASSERT_TRUE(e.gameObject().activeSelf());
    const Vector3 back = e.mainGrid->position();
    session->RunFrames(20);
    EXPECT_EQ(e.mainGrid->position(), back) << "held from play: no scroll";
    session->script().At(session->script().frame()).Release(right);
    session->RunFrames(2);
    EXPECT_EQ(e.mainGrid->position(), back);
    session->script().At(session->script().frame()).Press(right);
    session->RunFrames(10);
    EXPECT_LT(e.mainGrid->position().x, back.x) << "pressed anew in the editor: it scrolls";
}

TEST_F(EditorSavingTest, TestPlayFromTheViewStartsInTheShownArea) {
    LevelEditor& e = Open();
    e.SwitchWorld();
    e.SwitchToPlayMode();
    session->RunFrames(20);
    PlayMode& pm = *session->playMode();
    ASSERT_TRUE(pm.playTesting);
    EXPECT_FALSE(pm.main) << "the sub area, as shown";
    pm.SwitchToEditor();
    session->RunFrames(10);
    EXPECT_FALSE(e.main);
    e.PlayModeAtStart();
    session->RunFrames(20);
    EXPECT_TRUE(pm.main) << "the start key always plays the main area";
}

// The main road's end: a built level test-played from its start cell and finished
// through the exit door, back in the editor where it was.
TEST_F(EditorSavingTest, TestPlayToTheExitDoorAndBack) {
    LevelEditor& e = Open();
    e.SelectItem(110);
    session->Click({8, 3});
    ASSERT_NE(e.mainData->Placement(8, 3), nullptr);
    const Vector3 grid = e.mainGrid->position();
    e.PlayModeAtStart();
    session->RunFrames(20);
    PlayMode& pm = *session->playMode();
    ASSERT_TRUE(pm.playTesting && pm.player);
    EXPECT_EQ(pm.GetPlayerGrid(), Vector2Int(3, 3)) << "from the start cell";
    // The door as the play field streams it in, on the door's cell.
    GameObject* doorObj = GameObject::Create("Exit Door");
    Door* door = doorObj->AddComponent<Door>();
    door->type = "Exit";
    door->position = {8, 3};
    session->RunFrames(3);
    EXPECT_FALSE(pm.ended) << "the hero is not at the door yet";
    pm.player->transform().SetPosition(pm.GetWorldPos(Vector2(8, 4)));  // the door's upper cell
    session->RunFrames(10);
    EXPECT_FALSE(pm.playTesting);
    EXPECT_TRUE(e.gameObject().activeSelf());
    EXPECT_EQ(e.mainGrid->position(), grid);
    ASSERT_NE(e.mainData->Placement(8, 3), nullptr) << "the editor's level is untouched";
}

} // namespace

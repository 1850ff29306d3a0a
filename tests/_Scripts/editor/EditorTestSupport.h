/*
 * Supplies the fixture the editor tests derive from. SetUp clears the GameVar statics and prepares
 * a folder path; a test then calls Open, and ed(), area() and Layer() all reach through the
 * session it creates, so they need an Open first.
 */
#pragma once
// An editing session in a scratch folder of its own, with the shared state the editor
// reads reset before and after.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/editor/LevelEditor.h"
#include "_Scripts/editor/Undo.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/Log.h"
#include "scenes/EditorScenario.h"

namespace editortest {

inline void ResetEditorState() {
    GameVar::onlyPlay = false;
    GameVar::online = false;
    GameVar::challengeMode = false;
    GameVar::worldPlay = false;
    GameVar::paused = false;
    GameVar::level.reset();
    GameVar::levelNumber = -1;
    GameVar::autoLoadPath.clear();
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEditorState();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps runs in parallel processes apart, and the suite and test name keep
        // tests of one process apart.
        folder = std::filesystem::temp_directory_path() / ("kvx-editor-test-" + std::to_string(::getpid())) / name;
        std::filesystem::remove_all(folder);
        kvx::Log::Clear();
    }
    void TearDown() override {
        // The session ends while the state and folder it works with are still there.
        session.reset();
        ResetEditorState();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // The new scenario is built before the assignment destroys an old one, so tests that open
    // twice reset session first.
    LevelEditor& Open(int levelNumber = -1, bool render = false, int w = 1280, int h = 720) {
        session = std::make_unique<scenes::EditorScenario>(scenes::PlayEngineOptions{w, h, render}, folder);
        EXPECT_TRUE(session->Open(levelNumber));
        return *session->editor();
    }
    LevelEditor& ed() { return *session->editor(); }
    // Looked up on each call, so it follows a switch between main and sub area.
    LevelData& area() { return *ed().levelData; }
    int Layer(kvx::Vector2Int c, int layer) { return area().Block(c.x, c.y, layer); }

    std::filesystem::path folder;
    std::unique_ptr<scenes::EditorScenario> session;
};

} // namespace editortest

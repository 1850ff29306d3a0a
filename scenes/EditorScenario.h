#pragma once
// A headless editing session shared by the tests, the benchmarks and the tools:
// "Editor Scene" opened for editing (a new level or a slot) on the play engine, with
// mouse steps aimed at grid cells, fixed frames and offscreen screenshots.
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Vector.h"
#include "scenes/PlayScenario.h"

class Game;
class LevelEditor;
class PlayMode;

namespace scenes {

class EditorScenario {
public:
    EditorScenario(const PlayEngineOptions& options, const std::filesystem::path& storage);
    ~EditorScenario();
    EditorScenario(const EditorScenario&) = delete;
    EditorScenario& operator=(const EditorScenario&) = delete;

    // Opens the editor on a slot (-1: a new level) and runs the frames of the load.
    bool Open(int levelNumber = -1);
    void RunFrames(int frames);

    // The screen pixel over the centre of a cell of the shown area.
    kvx::Vector2 CellToScreen(kvx::Vector2Int cell) const;
    // Mouse steps, each run to its end: a click, a press held over cells one frame each.
    void Click(kvx::Vector2Int cell, int button = 0);
    void Drag(const std::vector<kvx::Vector2Int>& cells, int button = 0);
    void Key(kvx::KeyCode key);

    kvx::Engine& engine() { return play_.engine(); }
    kvx::ScriptedInput& script() { return play_.script(); }
    LevelEditor* editor() const;
    Game* game() const { return play_.game(); }
    PlayMode* playMode() const { return play_.playMode(); }
    // The cameras and the screen canvases of the current frame.
    bool Screenshot(const std::string& path);

private:
    PlayScenario play_;
};

} // namespace scenes

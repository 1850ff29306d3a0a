#pragma once
// A headless "World Edit" session shared by the tests, the benchmarks and the screenshot
// runs: the engine with offscreen rendering (or none), the scene opened for editing (a new
// world or a slot), fixed frames, scripted touches aimed at map cells, and screenshots.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/input/KeyCode.h"

namespace kvx {
class Engine;
class RenderSystem;
class ScriptedInput;
class Storage;
} // namespace kvx
class WorldEditor;
class WorldGame;
class WorldToolbar;

namespace scenes {

struct WorldEditOptions {
    int width = 1280;
    int height = 720;
    bool render = false;  // an offscreen render target for screenshots
};

class WorldEditScenario {
public:
    WorldEditScenario(const WorldEditOptions& options, const std::filesystem::path& storage);
    ~WorldEditScenario();
    WorldEditScenario(const WorldEditScenario&) = delete;
    WorldEditScenario& operator=(const WorldEditScenario&) = delete;

    // Opens the editor on a world slot (-1: a new world) and runs the frames of the load.
    bool Open(int worldNumber = -1);
    void RunFrames(int frames);
    // Opens a saved world for play only (its progress resumed), as the world library does.
    bool OpenForPlay(int worldNumber);
    // A downloaded world (GameVar::onlineWorld set) for play only under its online id.
    bool OpenOnlineForPlay(int onlineId);
    // Back to the map from a level, as the level scene returns (the parked state in place).
    bool ReturnFromLevel();
    // The level scene's win, in place of playing the level: the clear (with the exit's
    // secret flag), the world key when it was taken, then the return to the map.
    bool WinLevel(bool secret = false, bool worldKey = false);

    // The screen pixel over the centre of a cell's top on layer z (the layer the finger
    // reaches there: 0 for water and layer-0 ground, L - 1 for ground up to layer L - 1).
    kvx::Vector2 CellToScreen(kvx::Vector2Int cell, int z = 0) const;
    // A cell's screen pixel on the grid of the highest ground under it.
    kvx::Vector2 CellTop(kvx::Vector2Int cell) const;
    // Finger 0 steps, each run to its end: a tap, a press dragged over cells one frame each,
    // a press held still for some frames. Cells are aimed at with CellTop of the first cell's
    // grid unless a layer is given.
    void Tap(kvx::Vector2Int cell);
    void Drag(const std::vector<kvx::Vector2Int>& cells, int layer = -1);
    void Hold(kvx::Vector2Int cell, int frames);
    void TouchAt(kvx::Vector2 screen, int frames = 1);
    void Key(kvx::KeyCode key, int frames = 1);
    // Sound numbers played since the last call.
    std::vector<int> TakeSounds();

    kvx::Engine& engine() { return *engine_; }
    kvx::ScriptedInput& script() { return *script_; }
    WorldEditor* editor() const;
    WorldGame* hub() const;
    WorldToolbar* toolbar() const;
    // The scene with its canvases over it.
    bool Screenshot(const std::string& path);
    bool titleReached() const { return titleReached_; }
    bool levelReached() const { return levelReached_; }

    static constexpr float kFrame = 1.0f / 60.0f;

private:
    std::unique_ptr<kvx::Engine> engine_;
    std::unique_ptr<kvx::Storage> storage_;
    std::shared_ptr<kvx::ScriptedInput> script_;
    kvx::RenderSystem* render_ = nullptr;
    std::shared_ptr<std::vector<int>> sounds_;
    bool titleReached_ = false;
    bool levelReached_ = false;
};

} // namespace scenes

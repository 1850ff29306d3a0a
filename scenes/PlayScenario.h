#pragma once
// A headless play session shared by the play tool, the tests and the benchmarks: the
// engine with the systems play needs, "Editor Scene" opened on a level for play only,
// fixed frames with scripted input, traces and offscreen screenshots.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "_Scripts/data/LevelFile.h"
#include "engine/input/ScriptedInput.h"

namespace kvx {
class Engine;
class RenderSystem;
class Storage;
} // namespace kvx
class Game;
class PlayMode;

namespace scenes {

struct PlayEngineOptions {
    int width = 1280;
    int height = 720;
    bool render = true;  // an offscreen render target (screenshots)
};


class PlayScenario {
public:
    // storage: the folder play reads and writes (profile); made when missing.
    PlayScenario(const PlayEngineOptions& options, const std::filesystem::path& storage);
    ~PlayScenario();
    PlayScenario(const PlayScenario&) = delete;
    PlayScenario& operator=(const PlayScenario&) = delete;

    // Opens the level for play only, as a downloaded level (used as stored), and runs
    // the frames of the scene load. False when the session did not start.
    bool Open(LevelFile level);
    // Opens local slot `slot` of the storage folder for play only.
    bool OpenSlot(int slot);
    // Called right after each build of "Editor Scene", before its components start.
    void SetSceneHook(std::function<void()> hook) { *hook_ = std::move(hook); }
    // Runs whole frames of 1/60 s; `each` after every frame.
    void RunSeconds(float seconds, const std::function<void()>& each = {});
    void RunFrames(int frames, const std::function<void()>& each = {});
    // Seconds of frames since Open.
    float time() const;

    kvx::Engine& engine() { return *engine_; }
    kvx::ScriptedInput& script() { return *script_; }
    kvx::RenderSystem* render() const { return render_; }
    Game* game() const;
    PlayMode* playMode() const;
    // Sound numbers played since the last call.
    std::vector<int> TakeSounds();
    bool titleReached() const { return titleReached_; }

    // One line: time, hero, camera, live objects, coins, music, streaming, sounds.
    std::string Trace();
    // The live placed objects by state: " live=N enemies=N frozen=N suspended=N spawned=N held=N made=N".
    std::string ObjectStates() const;
    // The hero's part of a trace line: speed, rotation, state, animation, facing, health.
    std::string HeroTrace() const;
    // The scene alone, or with the screen-space canvases over it as the player sees it.
    bool Screenshot(const std::string& path, bool withCanvases = false);

    static constexpr float kFrame = 1.0f / 60.0f;

private:
    std::unique_ptr<kvx::Engine> engine_;
    std::unique_ptr<kvx::Storage> storage_;
    std::shared_ptr<kvx::ScriptedInput> script_;
    kvx::RenderSystem* render_ = nullptr;
    std::shared_ptr<std::vector<int>> sounds_;
    bool titleReached_ = false;
    std::shared_ptr<std::function<void()>> hook_ = std::make_shared<std::function<void()>>();
    bool Load();
    std::int64_t startFrame_ = 0;
};

// The script of the play tool, one step per line: "<seconds> hold <key> <seconds>",
// "<seconds> press <key>", "<seconds> release <key>", "<seconds> touch <x> <y> <seconds>".
// Keys by name as GameVar shows them ("Left", "A", "Space"). False with a message on a bad line.
bool AddScriptLine(kvx::ScriptedInput& script, const std::string& line, std::string* error);

} // namespace scenes

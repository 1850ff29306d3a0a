#pragma once
// The one way to put an engine together with every system in its order: input, physics,
// user-interface events, rendering, audio, HTTP, and the link that turns platform notices
// (quit, focus, pause, frame-rate requests) into engine calls. The game executable, the
// tests and the tools that run scenes all build their engine here, so they run the same
// frame.
//
//   kvx::StandardEngineOptions options;
//   options.headless = true;
//   auto engine = kvx::MakeStandardEngine(options);
//   engine->RunUntil([&] { return done; }, 600);
#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"

namespace kvx {

class HttpClient;
class Platform;
class ScriptedInput;

struct StandardEngineOptions {
    // No window, no sound device, no SDL event queue: an offscreen software surface of the
    // given size, a mixer advanced by frame time, and input only from the script. Runs with
    // no display and no sound hardware, and the same on every machine.
    bool headless = false;
    std::string title;
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool vsync = false;
    // False: no render system at all, for runs that time or test logic alone.
    bool render = true;
    EngineConfig config;
    // The engine's clock; null for the system clock. Shared so a test can keep moving it.
    std::shared_ptr<Clock> clock;
    // Told about the screen and the source of notices; null for Platform::Main().
    Platform* platform = nullptr;
    // The client the frame loop polls; null for HttpClient::Main().
    HttpClient* http = nullptr;
    // Scripted input applied before each frame's input (headless or not); may be null.
    std::shared_ptr<ScriptedInput> script;

    // The usual options of tests and tools: headless, everything else as default.
    static StandardEngineOptions Headless() {
        StandardEngineOptions options;
        options.headless = true;
        return options;
    }
};

// The engine with its systems added and its window (or offscreen surface) opened. A window
// that cannot open is logged; the engine still runs and draws nothing
// (GetSystem<RenderSystem>()->isOpen() tells).
std::unique_ptr<Engine> MakeStandardEngine(const StandardEngineOptions& options = {});

} // namespace kvx

/*
 * Builds an engine from the options: clock first, then the platform's frame rate, then the systems
 * one by one. Null options fall back to the main platform and HTTP client. Headless reaches input,
 * rendering and audio as separate flags, and the platform chosen here serves the frame rate, the
 * renderer and the notice link alike.
 */
#include "engine/assembly/StandardEngine.h"

#include "engine/assembly/PlatformLink.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"

namespace kvx {

namespace {

// Lets the caller keep a hold of the clock the engine owns.
class SharedClock final : public Clock {
public:
    // The engine takes a unique_ptr while the options hold a shared_ptr, so this wrapper is what
    // the engine owns. Readings are passed on, so a clock the caller moves shows its new time at
    // the next call.
    explicit SharedClock(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}
    double Now() const override { return clock_->Now(); }
    LocalDateTime LocalNow() const override { return clock_->LocalNow(); }

private:
    std::shared_ptr<Clock> clock_;
};

} // namespace

std::unique_ptr<Engine> MakeStandardEngine(const StandardEngineOptions& options) {
    std::unique_ptr<Clock> clock;
    if (options.clock) clock = std::make_unique<SharedClock>(options.clock);
    auto engine = std::make_unique<Engine>(options.config, std::move(clock));
    Platform& platform = options.platform ? *options.platform : Platform::Main();
    // Without a requested rate, the engine keeps the one it already has.
    if (auto fps = platform.RequestedFrameRate()) engine->SetTargetFrameRate(*fps);

    auto& input = engine->AddSystem<InputSystem>(!options.headless);
    input.SetScript(options.script);
    input.input().SetScreenSize(options.width, options.height);

    engine->AddSystem<PhysicsWorld>();

    auto& events = engine->AddSystem<EventSystem>();
    events.SetScreenSize({options.width, options.height});

    // With render false, no RenderSystem is added, so looking one up finds none.
    if (options.render) {
        RenderConfig render;
        if (!options.title.empty()) render.title = options.title;
        render.width = options.width;
        render.height = options.height;
        render.offscreen = options.headless;
        render.resizable = options.resizable;
        render.vsync = options.vsync;
        render.platform = &platform;
        engine->AddSystem<RenderSystem>(render).Open();
    }

    engine->AddSystem<AudioSystem>(!options.headless);
    engine->AddSystem<HttpSystem>(options.http ? *options.http : HttpClient::Main());
    // The link keeps references to both objects, so a platform given in the options must outlive
    // the engine.
    engine->AddSystem<PlatformLink>(*engine, platform);
    return engine;
}

} // namespace kvx

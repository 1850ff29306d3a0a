#pragma once
// Passes the platform's application notices to the engine as component calls: quit ends
// the run (Engine::Quit, which sends OnApplicationQuit), focus lost and gained send
// OnApplicationFocus, going to the background and coming back send OnApplicationPause
// (the latter only after a pause). Part of the standard assembly.
#include <cstdint>

#include "engine/core/EngineSystem.h"

namespace kvx {

class Engine;
class Platform;
enum class PlatformNotice;

class PlatformLink final : public EngineSystem {
public:
    PlatformLink(Engine& engine, Platform& platform);
    ~PlatformLink() override;
    PlatformLink(const PlatformLink&) = delete;
    PlatformLink& operator=(const PlatformLink&) = delete;

    Platform& platform() const { return platform_; }

private:
    void OnNotice(PlatformNotice notice);

    Engine& engine_;
    Platform& platform_;
    std::uint64_t subscription_ = 0;
    bool paused_ = false;
};

} // namespace kvx

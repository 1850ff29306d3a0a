#pragma once
// The game's protocol server on 127.0.0.1 (state in memory) for the online tests, the
// frame pump that moves requests on, and a small stored level.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/LevelFile.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "tools/server/ProtocolServer.h"
#include "tools/server/ServerStore.h"

namespace frontendtest {

struct LocalServer {
    kvx::server::ServerStore store{":memory:"};
    kvx::server::ProtocolServer server{store};
    LocalServer() {
        if (!server.Start(0)) ADD_FAILURE() << "protocol server did not start";
    }
    std::string Base() const { return server.BaseAddress(); }
};

// Polls the HTTP client once per step, as the engine's frame does, until `done` holds
// (false after a generous deadline). With an engine, each step is also one frame.
inline bool PumpUntil(const std::function<bool()>& done, kvx::Engine* engine = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        ServerProtocol::Poll();
        if (engine) engine->Frame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline LevelData SmallArea(int background) {
    LevelData area;
    area.FillEmptyMarks();
    area.waterLevel = -1;
    area.waterType = -1;
    area.background = background;
    area.startPos = {3, 3};
    return area;
}

inline LevelFile SmallLevel(std::string name, std::string creator) {
    return LevelFile(std::move(name), std::move(creator), "guid-1", SmallArea(2), SmallArea(5));
}

} // namespace frontendtest

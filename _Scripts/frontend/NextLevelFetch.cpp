/*
 * Keeps one process-wide level request and lets the end-of-level screen call it, or return to the
 * title when none is set.
 */
#include "_Scripts/frontend/NextLevelFetch.h"

#include "_Scripts/frontend/WinMenu.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {
NextLevelFetch::Request& Connection() {
    // Built on first use, so Connect works however early it is called.
    static NextLevelFetch::Request request;
    return request;
}
} // namespace

void NextLevelFetch::Connect(Request request) { Connection() = std::move(request); }

bool NextLevelFetch::Connected() { return static_cast<bool>(Connection()); }

void NextLevelFetch::Install(WinMenu& menu) {
    menu.fetchAnotherLevel = [](WinMenu& screen) {
        // Looked up at each call, so Connect may come after Install.
        if (const Request& request = Connection()) {
            request(screen.gameObject());
            return;
        }
        kvx::Log::Warning("another online level: no level request is connected; back to the title");
        screen.MenuButton();
    };
}

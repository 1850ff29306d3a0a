#pragma once
// A play session for power devices: fixture levels with the wire and arrow keys, a
// manual steady clock that moves with the frames, and lookups of the devices in play.
#include <memory>
#include <string>

#include "../../play/PlayTestSupport.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"

namespace powertest {

// w wire, ^ > v < power arrows (front); b back wire; '#' ground.
inline constexpr const char* kKeys =
    "key w 0 81 0 0\n"
    "key ^ 0 82 0 0\n"
    "key > 0 82 1 0\n"
    "key v 0 82 2 0\n"
    "key < 0 82 3 0\n"
    "key b 3 81 0 0\n";

class PowerTest : public playtest::PlayTest {
protected:
    // `body`: map and place lines after the keys; the hero starts at (10, 1), near the
    // devices, unless a start line says otherwise.
    bool OpenLevel(const std::string& body) {
        GameVar::playCount = 3;
        Session();
        auto owned = std::make_unique<kvx::ManualClock>();
        clock = owned.get();
        play->engine().SetClock(std::move(owned));
        return Open(std::string(kKeys) + body + (body.find("start ") == std::string::npos ? "start 10 1\n" : ""));
    }
    // Whole frames; the steady clock moves with them.
    void Frames(int n, const std::function<void()>& each = {}) {
        play->RunFrames(n, [&] {
            clock->Advance(scenes::PlayScenario::kFrame);
            if (each) each();
        });
    }
    // Frames until `done` holds (tested after each), at most `max`; the count, or -1.
    int FramesUntil(const std::function<bool()>& done, int max) {
        for (int i = 1; i <= max; ++i) {
            Frames(1);
            if (done()) return i;
        }
        return -1;
    }
    bool Lit(int x, int y) { return pm().PoweredTile(x, y); }
    // The live placed object of that cell, or none.
    PlayObject* At(int x, int y) {
        for (const auto& h : game().objects)
            if (kvx::GameObject* o = h.get())
                if (auto* po = o->GetComponent<PlayObject>(); po && !po->despawned && po->xPos == x && po->yPos == y) return po;
        return nullptr;
    }
    template <class T>
    T* Device(int x, int y) {
        PlayObject* po = At(x, y);
        return po ? po->gameObject().GetComponentInChildren<T>(true) : nullptr;
    }

    kvx::ManualClock* clock = nullptr;
};

} // namespace powertest

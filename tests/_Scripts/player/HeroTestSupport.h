#pragma once
// A play session with the real hero: scenarios from scenes/HeroScenarios, input placed
// relative to the current frame, and the hero of the moment (a respawn makes a new one).
#include <cmath>
#include <string>

#include "_Scripts/player/PlayerAnimator.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "../play/PlayTestSupport.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/RigidBody.h"
#include "scenes/HeroScenarios.h"

namespace herotest {

inline int Frames(float seconds) { return static_cast<int>(std::lround(seconds / scenes::PlayScenario::kFrame)); }

class HeroTest : public playtest::PlayTest {
protected:
    // Opens a scenario's level with its script and set-up.
    bool OpenScenario(const std::string& name, bool withSteps = true) {
        const scenes::HeroScenario* s = scenes::FindHeroScenario(name);
        EXPECT_TRUE(s) << name;
        if (!s) return false;
        Session(320, 180, false);
        if (s->sceneHook) play->SetSceneHook(s->sceneHook);
        std::string error;
        if (withSteps) {
            for (const std::string& step : s->steps) {
                EXPECT_TRUE(scenes::AddScriptLine(play->script(), step, &error)) << error;
            }
        }
        const bool ok = Open(s->fixture);
        if (ok && s->setup) s->setup(*play);
        return ok;
    }
    PlayerController* hero() { return dynamic_cast<PlayerController*>(pm().player.get()); }
    kvx::Vector2 pos() {
        const kvx::Vector3 p = hero()->transform().position();
        return {p.x, p.y};
    }
    kvx::Vector2 vel() { return hero()->Body()->velocity(); }
    // Holds `key` from `after` seconds from now for `seconds`.
    void Hold(kvx::KeyCode key, float after, float seconds) {
        play->script().At(play->script().frame() + Frames(after)).Hold(key, std::max(1, Frames(seconds)));
    }
    int CountSound(const std::vector<int>& sounds, int n) {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), n));
    }
};

} // namespace herotest

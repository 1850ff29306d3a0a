#pragma once
// Hero scenarios shared by the play tool, the tests and the benchmarks: a small level,
// a script of held keys and, where the scene needs more than tiles, a set-up run once
// the hero stands in the level.
#include <functional>
#include <string>
#include <vector>

namespace scenes {

class PlayScenario;

struct HeroScenario {
    std::string name;
    std::string fixture;             // LevelFixture text
    std::vector<std::string> steps;  // AddScriptLine steps, times from the start of play
    float seconds = 3;
    std::function<void(PlayScenario&)> setup;  // after the level opened; may be empty
    std::function<void()> sceneHook;           // PlayScenario::SetSceneHook before opening; may be empty
};

// "walk" (hold right 1 s on flat ground), "jump", "walljump", "slope", "crusher",
// "powers" (a run past every kind of pickup, then three shots at an enemy), "enemies"
// (the test enemies' arena, 30 s), "walkers" (the simple walkers' arena, 30 s).
const std::vector<HeroScenario>& HeroScenarios();
// Null for an unknown name.
const HeroScenario* FindHeroScenario(const std::string& name);

// A kinematic block that moves down at `speed` from `top` (world units) until stopped:
// what the crusher scenario drops on the hero.
void AddCrusher(float x, float top, float speed);

} // namespace scenes

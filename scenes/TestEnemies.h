#pragma once
// A test walker and a test boss built on the enemy framework alone, before the named kinds
// exist: the walker patrols floors and turns at ledges, walls, other enemies and when
// stuck; the boss does the same with a boss bar, boss music and the boss death. Tests and
// the "enemies" arena put them in place of two catalogue enemies through the scene hook.
#include <string>
#include <vector>

#include "_Scripts/_Enemies/Enemy.h"

class Item;
class ObjectTemplates;

namespace kvx {
class GameObject;
}

class TestWalker : public Enemy {
    KVX_COMPONENT(TestWalker)
public:
    int steps = 0;        // EnemyUpdate calls, for tests of the step driver
    int pauseFrames = 0;  // EnemyPauseUpdate calls
    void EnemyUpdate() override;
    void EnemyPauseUpdate() override { ++pauseFrames; }
};

class TestBoss final : public TestWalker {
    KVX_COMPONENT(TestBoss)
};

namespace scenes {

// The catalogue items whose templates the test enemies take over.
inline constexpr int kTestWalkerItem = 66;  // a kind without its own behaviour yet
inline constexpr int kTestBossItem = 188;

kvx::GameObject* TestWalkerTemplate(const Item& item);
kvx::GameObject* TestBossTemplate(const Item& item);
// Registers both in the registry (before its first lookup of those items).
void InstallTestEnemies(ObjectTemplates& templates);
// The same on the play renderer of the scene being built (a PlayScenario scene hook).
void InstallTestEnemiesInScene();

// A walled arena with a pit and a platform: four walkers, the hero, a boss and a second
// boss that must leave at once.
const std::string& EnemyArenaFixture();
// The simple walkers' arena: beetles, coconut crabs and bone crabs on a floor with a pit and
// two platforms (the kinds' own templates, no stand-ins).
const std::string& WalkerArenaFixture();
// The hero's keys in the arena: runs right and left across it, jumping now and then.
std::vector<std::string> EnemyArenaSteps();

} // namespace scenes

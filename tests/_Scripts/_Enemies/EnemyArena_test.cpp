// The test enemies' arena with the hero, 30 s of play: no error or warning line, never more
// than one boss, and the enemies come from the registries.
#include <gtest/gtest.h>

#include "EnemyTestSupport.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "scenes/EditorTemplates.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;

// Runs whole arenas from named hero scenarios and checks that the test enemies are registered for
// play and for the editor. A scenario supplies the script steps, the fixture and the run length;
// the steps are added before the level opens, and the log is cleared afterwards so that lines from
// loading don't count. A callback samples the scene while the run goes on, and the peaks and the
// log are judged once it has ended.
TEST_F(EnemyTest, TheArenaRunsThirtySecondsCleanly) {
    const scenes::HeroScenario* s = scenes::FindHeroScenario("enemies");
    ASSERT_NE(s, nullptr);
    Session(1280, 720, false);
    play->SetSceneHook(s->sceneHook);
    std::string error;
    for (const std::string& step : s->steps) ASSERT_TRUE(scenes::AddScriptLine(play->script(), step, &error)) << error;
    ASSERT_TRUE(Open(s->fixture));
    Log::Clear();
    std::size_t mostBosses = 0;
    bool fight = false;
    int stomps = 0;
    play->RunSeconds(s->seconds, [&] {
        std::size_t started = 0;
        // The comparison adds 1 for a boss whose steps have begun and 0 for one still waiting, so
        // several waiting bosses may exist together without raising the peak.
        for (TestBoss* b : All<TestBoss>()) started += b->steps > 0;
        mostBosses = std::max(mostBosses, started);
        if (pm().boss.get()) fight = true;
        for (int n : play->TakeSounds()) stomps += n == EnemySounds::kHit;
    });
    for (const std::string& line : Log::Lines()) {
        EXPECT_NE(line.rfind("error", 0), 0u) << line;
        EXPECT_NE(line.rfind("warning", 0), 0u) << line;
    }
    // Exactly 1: a peak of 0 would mean that no boss ever started, a peak of 2 that two were
    // running in the same sample.
    EXPECT_EQ(mostBosses, 1u);
    EXPECT_TRUE(fight);
    EXPECT_GT(stomps, 0);
}

// The simple walkers' arena with the hero: 30 s without an error line.
TEST_F(EnemyTest, TheWalkerArenaRunsThirtySecondsCleanly) {
    const scenes::HeroScenario* s = scenes::FindHeroScenario("walkers");
    ASSERT_NE(s, nullptr);
    Session(1280, 720, false);
    std::string error;
    for (const std::string& step : s->steps) ASSERT_TRUE(scenes::AddScriptLine(play->script(), step, &error)) << error;
    ASSERT_TRUE(Open(s->fixture));
    Log::Clear();
    std::size_t mostWalkers = 0;
    play->RunSeconds(s->seconds, [&] { mostWalkers = std::max(mostWalkers, All<Enemy>().size()); });
    for (const std::string& line : Log::Lines()) {
        EXPECT_NE(line.rfind("error", 0), 0u) << line;
        EXPECT_NE(line.rfind("warning", 0), 0u) << line;
    }
    // The three must be present in one and the same sample; walkers seen at different moments do
    // not add up.
    EXPECT_GE(mostWalkers, 3u);
    scenes::BuildEditorTemplates();
    for (int item : {60, 61, 63, 180, 181}) {
        EXPECT_NE(pr().templates->PlayTemplate(item)->GetComponent<Enemy>(), nullptr) << item;
        EXPECT_NE(scenes::EditorTemplate(item), nullptr) << item;
    }
}

// The play templates are there as soon as the room is open, while the editor ones are looked up
// after BuildEditorTemplates.
TEST_F(EnemyTest, TestEnemiesHavePlayTemplatesAndEditorProxies) {
    ASSERT_TRUE(OpenWithEnemies(enemytest::kRoom));
    ObjectTemplates& templates = *pr().templates;
    const GameObject* walker = templates.PlayTemplate(scenes::kTestWalkerItem);
    const GameObject* boss = templates.PlayTemplate(scenes::kTestBossItem);
    ASSERT_TRUE(walker && boss);
    EXPECT_TRUE(walker->CompareTag("Enemy"));
    EXPECT_NE(walker->GetComponent<TestWalker>(), nullptr);
    EXPECT_NE(walker->GetComponentInChildren<Grounder>(true), nullptr);
    ASSERT_NE(boss->GetComponent<TestBoss>(), nullptr);
    EXPECT_TRUE(boss->GetComponent<TestBoss>()->isBoss);
    scenes::BuildEditorTemplates();
    EXPECT_NE(scenes::EditorTemplate(scenes::kTestWalkerItem), nullptr);
    EXPECT_NE(scenes::EditorTemplate(scenes::kTestBossItem), nullptr);
}

} // namespace

// The rooted arena with the hero walking and jumping through it for 30 s: no error or
// warning line, the plant boss's bar up in its colour, and a screenshot.
#include <gtest/gtest.h>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/EPlantBoss.h"
#include "_Scripts/_Enemies/Moss.h"
#include "_Scripts/play/BorderControl.h"
#include "engine/ui/Image.h"
#include "scenes/EditorTemplates.h"
#include "scenes/LevelFixture.h"
#include "scenes/TestEnemies.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;

TEST_F(EnemyTest, TheRootedArenaRunsThirtySecondsCleanly) {
    std::string error;
    auto level = scenes::LoadFixtureFile(std::string(KVX_TEST_DATA_DIR) + "/play/rooted.txt", &error);
    ASSERT_TRUE(level) << error;
    Session(1280, 720, true);
    for (const std::string& step : scenes::EnemyArenaSteps())
        ASSERT_TRUE(scenes::AddScriptLine(play->script(), step, &error)) << error;
    ASSERT_TRUE(play->Open(std::move(*level)));
    Log::Clear();
    bool barShown = false, rightColour = false, shot = false;
    std::size_t mosses = 0;
    play->RunSeconds(30, [&] {
        const auto* boss = dynamic_cast<const EPlantBoss*>(pm().boss.get());
        const auto* bars = dynamic_cast<const BorderControl*>(pm().bc);
        mosses = std::max(mosses, pm().mosses.size());
        if (!boss || !bars || !bars->bossBar) return;
        barShown = barShown || bars->bossBar->activeInHierarchy();
        rightColour = rightColour || (bars->barImage && bars->barImage->color() == boss->bossColor);
        if (!shot && Time::fixedTime() > 9) shot = play->Screenshot("/tmp/rooted_arena.png", true);
    });
    for (const std::string& line : Log::Lines()) {
        EXPECT_NE(line.rfind("error", 0), 0u) << line;
        EXPECT_NE(line.rfind("warning", 0), 0u) << line;
    }
    EXPECT_TRUE(barShown);
    EXPECT_TRUE(rightColour);
    EXPECT_TRUE(shot);
    EXPECT_GT(mosses, 4u);  // the placed ones, the boss's, and what spread
    scenes::BuildEditorTemplates();
    for (int item : {176, 177, 178, 179, 184}) EXPECT_NE(scenes::EditorTemplate(item), nullptr) << item;
}

} // namespace

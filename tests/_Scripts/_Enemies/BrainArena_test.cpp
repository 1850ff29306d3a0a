// The boss-fight kit's arena with the hero fighting the brain boss, then the beat boss in
// its place, 30 s each: no error or warning line, the boss bar up with the boss's name
// while it lives, and a screenshot of each.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/BossBlock.h"
#include "_Scripts/_Enemies/EBeatBoy.h"
#include "_Scripts/_Enemies/EBossBrain.h"
#include "_Scripts/play/BorderControl.h"
#include "_Scripts/data/KVXText.h"
#include "scenes/EditorTemplates.h"
#include "scenes/LevelFixture.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;

// Boss 185 gets the fixture text as it stands. For another boss the whole placement line is
// swapped, options included, so 186 gives "place 24 3 186" with nothing after it. The searched
// text must match brain.txt exactly: if it isn't found, replace throws std::out_of_range.
std::string Arena(int boss) {
    std::ifstream in(std::string(KVX_TEST_DATA_DIR) + "/play/brain.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    if (boss != 185) {
        const std::string placed = "place 24 3 185 0 0 1 2 4";
        s.replace(s.find(placed), placed.size(), "place 24 3 " + std::to_string(boss));
    }
    return s;
}

TEST_F(EnemyTest, BossKitArenaFightsThirtySecondsCleanly) {
    struct Fight {
        int item;
        const char* name;
    } fights[] = {{185, "THE BIG BRAIN"}, {186, "BEAT BOY"}};
    for (const Fight& f : fights) {
        SCOPED_TRACE(f.item);
        // Both fights run inside one test body, so the fixture's own per-test setup does not come
        // between them.
        playtest::ResetPlayState();
        std::string error;
        const auto areas = scenes::ParseFixture(Arena(f.item), &error);
        ASSERT_TRUE(areas) << error;
        Session(1280, 720, true);
        for (const std::string& step : scenes::EnemyArenaSteps())
            ASSERT_TRUE(scenes::AddScriptLine(play->script(), step, &error)) << error;
        ASSERT_TRUE(play->Open(scenes::ToLevelFile(*areas, "brain")));
        // Cleared after the level opens, so the check below sees only lines logged from here on.
        Log::Clear();
        // Each flag latches: one frame that meets its condition is enough, and later frames can't
        // undo it.
        bool barShown = false, named = false, shot = false, gateClosed = false;
        play->RunSeconds(30, [&] {
            const auto* boss = dynamic_cast<const Enemy*>(pm().boss.get());
            const auto* bars = dynamic_cast<const BorderControl*>(pm().bc);
            // The boss is looked up anew on each call, so calls without one leave the flags as
            // they were.
            if (!boss || !bars || !bars->bossBar) return;
            barShown = barShown || bars->bossBar->activeInHierarchy();
            if (KVXText* t = bars->bossText.get()) named = named || t->text() == f.name;
            gateClosed = gateClosed || (BossBlock::BossBarShown() && Time::fixedTime() > 2);
            if (!shot && play->game()->playing && Time::fixedTime() > 8) {
                EXPECT_TRUE(play->Screenshot("/tmp/brain_arena_" + std::to_string(f.item) + ".png", true));
                // Set even if the screenshot failed, so a failure is reported once and not on each
                // later call.
                shot = true;
            }
        });
        for (const std::string& line : Log::Lines()) {
            // rfind with position 0 matches only a line's start; "error" further along passes.
            EXPECT_NE(line.rfind("error", 0), 0u) << line;
            EXPECT_NE(line.rfind("warning", 0), 0u) << line;
        }
        EXPECT_TRUE(barShown);
        EXPECT_TRUE(named);
        EXPECT_TRUE(gateClosed);
        EXPECT_TRUE(shot);
    }
    scenes::BuildEditorTemplates();
    for (int item : {185, 186, 190, 191, 192, 193}) EXPECT_NE(scenes::EditorTemplate(item), nullptr) << item;
}

} // namespace

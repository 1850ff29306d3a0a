// The boss arena with the hero fighting each boss item in turn, 30 s of play: no error or
// warning line, the boss bar up in the boss's colour while it lives, and a screenshot.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/Boss.h"
#include "_Scripts/_Enemies/EKingCrab.h"
#include "_Scripts/play/BorderControl.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/ui/Image.h"
#include "scenes/EditorTemplates.h"
#include "scenes/LevelFixture.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;

std::string ArenaWith(int item) {
    std::ifstream in(std::string(KVX_TEST_DATA_DIR) + "/play/bosses.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const std::string placed = "place 17 3 182";
    const std::size_t at = s.find(placed);
    if (at != std::string::npos) s.replace(at, placed.size(), "place 17 3 " + std::to_string(item));
    return s;
}

TEST_F(EnemyTest, EachBossFightsThirtySecondsInTheArenaCleanly) {
    for (const int item : {182, 183, 188, 189}) {
        SCOPED_TRACE(item);
        playtest::ResetPlayState();  // each fight starts as a fresh play, whatever the one before left
        std::string error;
        const auto areas = scenes::ParseFixture(ArenaWith(item), &error);
        ASSERT_TRUE(areas) << error;
        Session(1280, 720, true);
        for (const std::string& step : scenes::EnemyArenaSteps())
            ASSERT_TRUE(scenes::AddScriptLine(play->script(), step, &error)) << error;
        ASSERT_TRUE(play->Open(scenes::ToLevelFile(*areas, "bosses"))) << "the fight before may have ended the run";
        Log::Clear();
        bool barShown = false, rightColour = false, shot = false;
        play->RunSeconds(30, [&] {
            const auto* boss = dynamic_cast<const Enemy*>(pm().boss.get());
            const auto* bars = dynamic_cast<const BorderControl*>(pm().bc);
            if (!boss || !bars || !bars->bossBar) return;
            barShown = barShown || bars->bossBar->activeInHierarchy();
            rightColour = rightColour || (bars->barImage && bars->barImage->color() == boss->bossColor);
            const PlayHero* h = pm().player.get();
            const bool near = h && std::abs(h->transform().position().x - boss->transform().position().x) < 5;
            if (!shot && play->game()->playing && Time::fixedTime() > 6 && near) {
                EXPECT_TRUE(play->Screenshot("/tmp/boss_arena_" + std::to_string(item) + ".png", true));
                shot = true;
            }
        });
        // A boss that kept its distance the whole fight is pictured where it ended up.
        if (!shot) shot = play->Screenshot("/tmp/boss_arena_" + std::to_string(item) + ".png", true);
        for (const std::string& line : Log::Lines()) {
            EXPECT_NE(line.rfind("error", 0), 0u) << line;
            EXPECT_NE(line.rfind("warning", 0), 0u) << line;
        }
        EXPECT_TRUE(barShown);
        EXPECT_TRUE(rightColour);
        EXPECT_TRUE(shot);
    }
    scenes::BuildEditorTemplates();
    for (int item : {182, 183, 188, 189}) EXPECT_NE(scenes::EditorTemplate(item), nullptr) << item;
}

} // namespace

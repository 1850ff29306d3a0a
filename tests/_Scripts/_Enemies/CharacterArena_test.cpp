// The showcase of frogs, the spy, characters, the merchant and ghosts with the hero running
// through it: 30 s of play without an error or warning line; every kind comes from the
// registries, in play and in the editor.
#include <gtest/gtest.h>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/EFrog.h"
#include "_Scripts/_Enemies/EGhost.h"
#include "_Scripts/_Enemies/ENPC.h"
#include "_Scripts/_Enemies/ESpy.h"
#include "_Scripts/_Enemies/Merchant.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "scenes/EditorTemplates.h"
#include "scenes/LevelFixture.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;

// Plays a fixture level for 30 s with scripted hero steps, then judges the log, the peak object
// counts and the template registries. The script lines go in before the level is opened, and the
// log is cleared after opening, so the lines checked come from play alone. The template checks run
// last, because the editor templates have to be built before they can be looked up.
TEST_F(EnemyTest, TheCharacterArenaRunsThirtySecondsCleanly) {
    std::string error;
    auto level = scenes::LoadFixtureFile(std::string(KVX_TEST_DATA_DIR) + "/play/frogs.txt", &error);
    ASSERT_TRUE(level) << error;
    Session(1280, 720, false);
    for (const std::string& step : scenes::EnemyArenaSteps()) ASSERT_TRUE(scenes::AddScriptLine(play->script(), step, &error)) << error;
    ASSERT_TRUE(play->Open(std::move(*level)));
    Log::Clear();
    std::size_t frogs = 0, ghosts = 0, npcs = 0;
    play->RunSeconds(30, [&] {
        // Peaks are kept because an object may be there for just part of the run; a count taken at
        // the end could miss it.
        frogs = std::max(frogs, All<EFrog>().size());
        ghosts = std::max(ghosts, All<EGhost>().size());
        npcs = std::max(npcs, All<ENPC>().size());
    });
    for (const std::string& line : Log::Lines()) {
        // rfind with position 0 can match only at the start of the line, so a result of 0 means
        // that the line begins with the word. The word further along in a line passes.
        EXPECT_NE(line.rfind("error", 0), 0u) << line;
        EXPECT_NE(line.rfind("warning", 0), 0u) << line;
    }
    EXPECT_GE(frogs, 1u);
    EXPECT_GE(ghosts, 2u);
    EXPECT_GE(npcs, 2u);
    scenes::BuildEditorTemplates();
    ObjectTemplates& templates = *pr().templates;
    EXPECT_NE(templates.PlayTemplate(69)->GetComponent<EFrog>(), nullptr);
    EXPECT_NE(templates.PlayTemplate(173)->GetComponent<ESpy>(), nullptr);
    EXPECT_NE(templates.PlayTemplate(70)->GetComponent<EGhost>(), nullptr);
    EXPECT_TRUE(templates.PlayTemplate(439)->GetComponent<EGhost>()->follow);
    EXPECT_NE(templates.PlayTemplate(430)->GetComponent<ENPC>(), nullptr);
    EXPECT_NE(templates.PlayTemplate(119)->GetComponent<Merchant>(), nullptr);
    for (int item : {69, 173, 70, 439, 430, 119}) EXPECT_NE(scenes::EditorTemplate(item), nullptr) << item;
}

} // namespace

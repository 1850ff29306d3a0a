// The showcase of spiders, bats, swimmers and the serpent with the hero running through it: 30 s
// of play without an error or warning line; every kind comes from the registries, in play and
// in the editor.
#include <gtest/gtest.h>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/EBat.h"
#include "_Scripts/_Enemies/EJellyFish.h"
#include "_Scripts/_Enemies/EPiranha.h"
#include "_Scripts/_Enemies/ERiko.h"
#include "_Scripts/_Enemies/ESnapper.h"
#include "_Scripts/_Enemies/ESpider.h"
#include "_Scripts/objects/fire/Web.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "scenes/EditorTemplates.h"
#include "scenes/LevelFixture.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;

TEST_F(EnemyTest, TheFlyerArenaRunsThirtySecondsCleanly) {
    std::string error;
    auto level = scenes::LoadFixtureFile(std::string(KVX_TEST_DATA_DIR) + "/play/flyers.txt", &error);
    ASSERT_TRUE(level) << error;
    Session(1280, 720, false);
    // The steps go into the script before the level opens, and a step that fails to parse ends the
    // test at once with its own message.
    for (const std::string& step : scenes::EnemyArenaSteps()) ASSERT_TRUE(scenes::AddScriptLine(play->script(), step, &error)) << error;
    ASSERT_TRUE(play->Open(std::move(*level)));
    // Cleared once the level is open, so the check after the run sees only what play itself
    // logged.
    Log::Clear();
    // These hold the highest number present at one moment, not totals, so an enemy that dies
    // before the 30 s are up still counts.
    std::size_t spiders = 0, bats = 0, swimmers = 0, serpents = 0, webs = 0;
    bool dived = false, serpentMoved = false;
    Vector2 serpentStart{1e9f, 1e9f};
    play->RunSeconds(30, [&] {
        spiders = std::max(spiders, All<ESpider>().size());
        bats = std::max(bats, All<EBat>().size());
        swimmers = std::max(swimmers, All<EJellyFish>().size() + All<ESnapper>().size() + All<EPiranha>().size());
        serpents = std::max(serpents, All<ERiko>().size());
        webs = std::max(webs, GameObject::FindObjectsOfType<Web>().size());
        for (EBat* b : All<EBat>()) dived = dived || b->phase == EBat::Diving;
        for (ERiko* r : All<ERiko>()) {
            // The 1e9 start means "not seen yet": the first sighting replaces it, and later ones
            // fail the 1e8 test and leave it alone. The flag then latches once the serpent is over
            // 4 units from there in a straight line, so flying back doesn't undo it.
            if (serpentStart.x > 1e8f) serpentStart = At(*r);
            serpentMoved = serpentMoved || (At(*r) - serpentStart).magnitude() > 4;
        }
    });
    for (const std::string& line : Log::Lines()) {
        // Searching back from position 0 can match only at the start, so a line that merely
        // mentions an error further in passes.
        EXPECT_NE(line.rfind("error", 0), 0u) << line;
        EXPECT_NE(line.rfind("warning", 0), 0u) << line;
    }
    EXPECT_GE(spiders, 1u);
    EXPECT_GE(bats, 1u);
    EXPECT_GE(swimmers, 3u);
    // An exact match, so two serpents at once fail as surely as none.
    EXPECT_EQ(serpents, 1u);
    EXPECT_GT(webs, 1u) << "the spider spun webs round its block";
    EXPECT_TRUE(dived) << "a bat dived at the hero";
    EXPECT_TRUE(serpentMoved) << "the serpent flew about";
    scenes::BuildEditorTemplates();
    ObjectTemplates& templates = *pr().templates;
    EXPECT_NE(templates.PlayTemplate(67)->GetComponent<ESpider>(), nullptr);
    EXPECT_NE(templates.PlayTemplate(64)->GetComponent<EBat>(), nullptr);
    // The flame boy tests register their electric variant under 174 through a scene hook; this
    // test sets no such hook and expects the jellyfish.
    EXPECT_NE(templates.PlayTemplate(174)->GetComponent<EJellyFish>(), nullptr);
    EXPECT_NE(templates.PlayTemplate(66)->GetComponent<ESnapper>(), nullptr);
    EXPECT_NE(templates.PlayTemplate(65)->GetComponent<EPiranha>(), nullptr);
    EXPECT_NE(templates.PlayTemplate(175)->GetComponent<ERiko>(), nullptr);
    for (int item : {64, 65, 66, 67, 174, 175}) EXPECT_NE(scenes::EditorTemplate(item), nullptr) << item;
}

} // namespace

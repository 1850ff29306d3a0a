// Whole fights, headless: the evil double's arena for 30 s (it wakes, shows its bar, and
// nothing logs an error or a warning; a screenshot of the fight) and the arena with every
// enemy kind for 60 s without an error or warning line.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/EEvilZelmo.h"
#include "_Scripts/play/BorderControl.h"
#include "engine/core/Engine.h"
#include "scenes/EditorTemplates.h"
#include "scenes/LevelFixture.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;

class ArenaTest : public EnemyTest {
protected:
    bool OpenArena(const std::string& file, bool render) {
        playtest::ResetPlayState();
        std::string error;
        auto level = scenes::LoadFixtureFile(std::string(KVX_TEST_DATA_DIR) + "/play/" + file, &error);
        EXPECT_TRUE(level) << error;
        if (!level) return false;
        Session(1280, 720, render);
        for (const std::string& step : scenes::EnemyArenaSteps())
            EXPECT_TRUE(scenes::AddScriptLine(play->script(), step, &error)) << error;
        return play->Open(std::move(*level));
    }
    static void ExpectCleanLog() {
        for (const std::string& line : Log::Lines()) {
            EXPECT_NE(line.rfind("error", 0), 0u) << line;
            EXPECT_NE(line.rfind("warning", 0), 0u) << line;
        }
    }
};

TEST_F(ArenaTest, TheDoubleWakesAndFightsThirtySecondsCleanly) {
    ASSERT_TRUE(OpenArena("double.txt", true));
    Log::Clear();
    bool barShown = false, woke = false, shot = false;
    play->RunSeconds(30, [&] {
        const auto* d = dynamic_cast<const EEvilZelmo*>(pm().boss.get());
        const auto* bars = dynamic_cast<const BorderControl*>(pm().bc);
        if (!d || !bars || !bars->bossBar) return;
        woke = woke || d->phase != EvilZelmoPhase::Cutscene;
        const bool up = bars->bossBar->activeInHierarchy();
        barShown = barShown || up;
        const PlayHero* h = pm().player.get();
        const bool near = h && std::abs(h->transform().position().x - d->transform().position().x) < 6;
        if (!shot && woke && up && near && Engine::Current().fixedTime() > 8) {
            EXPECT_TRUE(play->Screenshot("/tmp/double_arena.png", true));
            shot = true;
        }
    });
    ExpectCleanLog();
    EXPECT_TRUE(woke);
    EXPECT_TRUE(barShown);
    EXPECT_TRUE(shot);
    scenes::BuildEditorTemplates();
    EXPECT_NE(scenes::EditorTemplate(187), nullptr);
}

// The hero walks and jumps its usual route and is carried 12 cells further every 6 s, so
// that every part of the arena comes into view and every kind plays.
TEST_F(ArenaTest, EveryEnemyKindPlaysSixtySecondsCleanly) {
    ASSERT_TRUE(OpenArena("allenemies.txt", false));
    Log::Clear();
    const Vector3 origin = pm().GridOrigin();
    const double start = Engine::Current().fixedTime();
    int leg = 0;
    std::set<int> seen;
    play->RunSeconds(60, [&] {
        for (const PlayObject* p : GameObject::FindObjectsOfType<PlayObject>()) seen.insert(p->itemType);
        if (Engine::Current().fixedTime() - start < 6.0 * (leg + 1) || leg >= 9) return;
        ++leg;
        PlayHero* h = pm().player.get();
        if (!h) return;
        const Vector2 at{origin.x + 3.5f + 12.0f * static_cast<float>(leg), origin.y + 4.5f};
        if (auto* body = h->gameObject().GetComponent<RigidBody>()) body->SetPosition(at);
        h->transform().SetPosition({at.x, at.y, 0});
    });
    ExpectCleanLog();
    for (const int kind : {60, 61, 180, 62, 63, 68, 171, 172, 181, 69, 173, 70, 439, 430, 119, 67, 64, 175, 174, 66,
                           65, 176, 177, 178, 179})
        EXPECT_TRUE(seen.count(kind)) << kind;
    EXPECT_TRUE(seen.count(187) || seen.count(182) || seen.count(188) || seen.count(189)) << "a boss";
}

} // namespace

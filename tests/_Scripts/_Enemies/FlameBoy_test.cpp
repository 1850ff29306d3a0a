// The flame boy's three variants: sight-triggered fire, the acid rhythm, the electric beam.
#include <gtest/gtest.h>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/EFlameBoy.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/core/Engine.h"
#include "scenes/EnemyTemplates.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;

constexpr int kFlameBoy = 171;
// Catalogue numbers the variants borrow here; nothing else in these levels uses them.
constexpr int kAcidBoy = 173, kElectric = 174;

constexpr const char* kHall =
    "map 0 0\n"
    "#..................................#\n"
    "#..................................#\n"
    "#..................................#\n"
    "#.@................................#\n"
    "####################################\n"
    "####################################\n"
    "end\n";

void InstallVariants() {
    scenes::InstallTestEnemiesInScene();
    if (auto* pr = GameObject::FindObjectOfType<PlayRenderer>(); pr && pr->templates) {
        pr->templates->Register(kAcidBoy, scenes::AcidBoyTemplate);
        pr->templates->Register(kElectric, scenes::ElectricFlameBoyTemplate);
    }
}

class FlameBoyTest : public EnemyTest {
protected:
    bool OpenHall(bool parkHero = true) {
        Session(320, 180, false);
        play->SetSceneHook(InstallVariants);
        if (!Open(kHall)) return false;
        if (parkHero) ParkHero({2.5f, 12.5f, 0});
        return true;
    }
    // A flame boy at cell (x, 2) facing `dir` once its start has run.
    Handle<EFlameBoy> Make(int item, int x, int dir) {
        PlayObject* po = pr().GenerateObject(item, x, 2, 0);
        Handle<EFlameBoy> e = po ? po->GetComponent<EFlameBoy>() : nullptr;
        play->RunFrames(2);
        if (e) e->direction = dir;
        return e;
    }
};

// Fire: it shoots only while it faces the hero within 10 units, at most every 1.5 s. The
// hero stands at cell 2.
TEST_F(FlameBoyTest, AFireFlameBoyShootsOnlyAtAHeroAheadInRange) {
    struct Case {
        int x, dir;
        int shots;
    } cases[] = {
        {11, -1, 2},  // 9 ahead, closing: 1.5 and 3 s after the shot it fired on starting
        {11, 1, 0},   // facing away
        {22, -1, 0},  // 20 away, still beyond 10 after closing about 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x * c.dir);
        ASSERT_TRUE(OpenHall(false));
        hero()->invinsible = 100;
        Handle<EFlameBoy> e = Make(kFlameBoy, c.x, c.dir);
        ASSERT_TRUE(e);
        // It starts facing the hero, so a near one has fired once already.
        const int before = e->shots;
        play->RunSeconds(3.2f, [&] {
            if (e) EXPECT_EQ(e->direction, c.dir);
        });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->shots - before, c.shots);
    }
}

// The acid boy needs no one in sight: its first shot comes half a delay after its start,
// then one every delay.
TEST_F(FlameBoyTest, AnAcidBoyShootsToItsRhythmWithNoOneInSight) {
    ASSERT_TRUE(OpenHall());
    Handle<EFlameBoy> e = Make(kAcidBoy, 12, 1);
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->IsAcidBoy());
    const float start = Time::fixedTime();
    std::vector<float> at;
    int last = e->shots;
    play->RunSeconds(4, [&] {
        if (e && e->shots != last) at.push_back(Time::fixedTime() - start);
        if (e) last = e->shots;
    });
    ASSERT_GE(at.size(), 3u);
    EXPECT_NEAR(at[0], e->shootDelay * 0.5f, 0.06f);
    EXPECT_NEAR(at[1] - at[0], e->shootDelay, 0.03f);
    EXPECT_NEAR(at[2] - at[1], e->shootDelay, 0.03f);
}

// The electric beam stays in front as it turns; touching it hurts the hero unless the enemy
// is frozen or dead. It never fires.
TEST_F(FlameBoyTest, AnElectricFlameBoysBeamLeadsAndHurtsOnTouch) {
    ASSERT_TRUE(OpenHall());
    Handle<EFlameBoy> e = Make(kElectric, 12, 1);
    ASSERT_TRUE(e && e->beam);
    play->RunFrames(2);
    EXPECT_GT(e->beam->position().x, At(*e).x);
    e->direction = -1;
    play->RunFrames(2);
    EXPECT_LT(e->beam->position().x, At(*e).x);

    Collider* heroBody = hero()->gameObject().GetComponent<Collider>();
    ASSERT_TRUE(heroBody);
    struct Case {
        bool frozen, dead;
        bool hurts;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        hero()->invinsible = 0;
        hero()->health = 3;
        e->frozen = c.frozen;
        if (c.dead) e->health = 0;
        e->OnTriggerEnter(*heroBody);
        EXPECT_EQ(hero()->health < 3, c.hurts) << c.frozen << c.dead;
    }
    EXPECT_EQ(e->shots, 0);
}

} // namespace

// The hero's evil double: health and stage thresholds, the cut scene, the phase draws and
// the immobile turns, the stage changes, powers and the power lock, the teleport count,
// the chase replay, the animator's tables and channels, and the defeated body.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/DefeatedZelmo.h"
#include "_Scripts/_Enemies/EEvilZelmo.h"
#include "_Scripts/_Enemies/EvilZelmoAnimator.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayRenderer.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/Powerup.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace kvx;
using enemytest::EnemyPlacement;
using enemytest::EnemyTest;
using enemytest::RecordingBorders;
using P = EvilZelmoPhase;

constexpr int kDouble = 187;
constexpr int kFireFlower = 123;

class DoubleTest : public EnemyTest {
protected:
    // A double placed on the floor at cell x with the given mode and extra health; the
    // hero held still far away on the left.
    EEvilZelmo* Make(int x = 16, int mode = 0, int enemyHP = 1) {
        Session(1280, 720, false);
        if (!herotest::HeroTest::Open(enemytest::kBossRoom)) return nullptr;
        HoldHero(Cell(2, 2));
        // The fight must not end the test's life: a hurt hero would restart the level.
        hero()->invinsible = 1e6f;
        auto placed = EnemyPlacement(kDouble, enemyHP);
        placed->optionData = {static_cast<float>(mode)};
        pm().levelData->SetPlacement(x, 2, std::move(placed));
        PlayObject* p = pr().GenerateObject(kDouble, x, 2, 0);
        EEvilZelmo* d = p ? p->GetComponent<EEvilZelmo>() : nullptr;
        if (d) play->RunFrames(2);
        return d;
    }
    void HoldHero(Vector2 at) {
        ParkHero({at.x, at.y, 0});
        if (auto* body = hero()->gameObject().GetComponent<RigidBody>()) {
            body->SetBodyType(RigidBodyType::Kinematic);
            body->SetVelocity({0, 0});
            body->SetPosition(at);
        }
    }
    // Brings the hero next to it and plays the cut scene to its end.
    void Wake(EEvilZelmo& d) {
        HoldHero(At(d) + Vector2{-2.5f, 0.2f});
        for (int i = 0; i < 400 && d.phase == P::Cutscene; ++i) Steps(1);
        HoldHero(Cell(2, 2));
    }
    // Out of the cut scene without playing it: for the rules that only hold in the fight.
    void Fighting(EEvilZelmo& d, P phase = P::Walking) {
        d.waiting = false;
        d.cutPhase = 2;
        d.phase = phase;
    }
    // Runs frames until `n` more physics steps have passed.
    void Steps(int n) {
        const double end = Engine::Current().fixedTime() + n * 0.02 - 1e-4;
        while (Engine::Current().fixedTime() < end) play->RunFrames(1);
    }
    static std::vector<P> Drawn(EEvilZelmo& d, P from, int draws) {
        std::vector<P> out;
        for (int i = 0; i < draws; ++i) {
            d.phase = from;
            d.pending.clear();
            d.SwitchPhase();
            if (!d.pending.empty()) out.push_back(d.pending.back().phase);
        }
        return out;
    }
};

TEST(EvilDoubleHealth, ModeAndExtraHealthGiveHealthAndStages) {
    struct Case {
        int mode;
        bool placed;
        int enemyHP;
        bool easy, chase;
        int health, set2, set3;
    } cases[] = {
        {1, true, 1, true, false, 10, 4, 2},   {2, true, 1, false, true, 15, 8, 4},  {0, true, 1, false, false, 15, 8, 4},
        {3, true, 1, false, false, 15, 8, 4},  {1, false, 1, false, false, 15, 8, 4}, {1, true, 3, true, false, 17, 9, 4},
        {0, true, 0, false, false, 14, 7, 3},  {2, true, 6, false, true, 20, 10, 5}, {0, true, -12, false, false, 2, 1, 1},
        {0, true, -13, false, false, 1, 0, 0}, {0, true, -80, false, false, 1, 0, 0},  // a broken file: never below 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " hp " << c.enemyHP << " placed " << c.placed);
        const EEvilZelmo::Health h = EEvilZelmo::HealthFor(c.mode, c.placed, c.enemyHP);
        EXPECT_EQ(h.easy, c.easy);
        EXPECT_EQ(h.chase, c.chase);
        EXPECT_EQ(h.health, c.health);
        EXPECT_EQ(h.set2, c.set2);
        EXPECT_EQ(h.set3, c.set3);
    }
}

// The placement's option 0 and extra health reach the double at its start, which leaves
// it lying lifeless, kinematic and out of the way.
TEST_F(DoubleTest, StartsLyingLifelessWithThePlacementsHealth) {
    EEvilZelmo* d = Make(16, 1, 3);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->easyMode);
    EXPECT_EQ(d->health, 17);
    EXPECT_EQ(d->maxHealth, 17);
    EXPECT_EQ(d->set2Health, 9);
    EXPECT_EQ(d->set3Health, 4);
    EXPECT_EQ(d->phase, P::Cutscene);
    EXPECT_TRUE(d->waiting);
    EXPECT_EQ(d->rb->bodyType(), RigidBodyType::Kinematic);
    EXPECT_EQ(d->anim->currentFrameIndexB, 10) << "the lifeless body";
    EXPECT_EQ(d->anim->currentFrameIndexH, 8) << "the blank head";
}

// Nothing until the hero is within 3; the glitch, 1 s, the bar at the start of the last
// 2 s (full at the health it has then), then the fight. Hits are ignored throughout.
TEST_F(DoubleTest, CutSceneWakesItWhenTheHeroComesNear) {
    EEvilZelmo* d = Make();
    ASSERT_NE(d, nullptr);
    RecordingBorders bars;
    pm().bc = &bars;
    play->RunSeconds(2);
    EXPECT_TRUE(d->waiting);
    d->TakeDamage(1, 1, 0.25f, false);
    EXPECT_EQ(d->health, 15);

    HoldHero(At(*d) + Vector2{-2.8f, 0});
    Steps(2);
    ASSERT_FALSE(d->waiting);
    EXPECT_EQ(d->cutPhase, 1);
    int glitchSteps = 0;
    while (d->cutPhase == 1 && glitchSteps < 400) {
        EXPECT_FALSE(bars.shown);
        Steps(1);
        ++glitchSteps;
    }
    // 42 glitch frames of 0.06 s, then 1 s.
    EXPECT_NEAR(glitchSteps * 0.02f, 42 * 0.06f + 1, 0.2f);
    ASSERT_EQ(d->cutPhase, 2);
    EXPECT_TRUE(bars.shown);
    ASSERT_FALSE(bars.bar.empty());
    EXPECT_EQ(bars.bar.back(), 15);
    d->TakeDamage(1, 1, 0.25f, false);
    EXPECT_EQ(d->health, 15);
    int wakeSteps = 0;
    while (d->phase == P::Cutscene && wakeSteps < 400) {
        Steps(1);
        ++wakeSteps;
    }
    EXPECT_NEAR(wakeSteps * 0.02f, 2, 0.1f);
    EXPECT_EQ(d->phase, P::Walking);
    EXPECT_EQ(d->rb->bodyType(), RigidBodyType::Dynamic);
    EXPECT_EQ(d->rb->gravityScale(), EEvilZelmo::kGravity);
    pm().bc = nullptr;
}

// A draw never repeats the phase it leaves, except a charge; a pinned double takes turns
// walking and shooting whatever its table.
TEST_F(DoubleTest, PhaseDrawsAndImmobileTurns) {
    EEvilZelmo* d = Make();
    ASSERT_NE(d, nullptr);
    Fighting(*d);
    for (const P from : {P::Shooting, P::Jumping, P::Walking}) {
        SCOPED_TRACE(static_cast<int>(from));
        const std::vector<P> drawn = Drawn(*d, from, 200);
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), from), 0);
        EXPECT_GT(std::count(drawn.begin(), drawn.end(), P::Charging), 0);
    }
    const std::vector<P> afterCharge = Drawn(*d, P::Charging, 200);
    EXPECT_GT(std::count(afterCharge.begin(), afterCharge.end(), P::Charging), 0) << "a charge may follow a charge";
    d->nextPhases = EEvilZelmo::StageThreeTable();
    const std::vector<P> late = Drawn(*d, P::Shooting, 200);
    EXPECT_GT(std::count(late.begin(), late.end(), P::Spiking), 0);
    EXPECT_EQ(std::count(late.begin(), late.end(), P::Walking), 0);

    d->po->pin = d->anim.get();  // any component stands for the pin
    ASSERT_TRUE(d->Immobile());
    for (const P from : {P::Walking, P::Shooting, P::Charging, P::Chasing}) {
        const std::vector<P> drawn = Drawn(*d, from, 5);
        const P expected = from == P::Walking ? P::Shooting : P::Walking;
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), expected), 5) << static_cast<int>(from);
    }
    d->EnterStageThree();
    EXPECT_EQ(d->nextPhases, EEvilZelmo::ImmobileTable());
    d->po->pin = nullptr;
    d->EnterStageThree();
    EXPECT_EQ(d->nextPhases, EEvilZelmo::StageThreeTable());
}

// A hit from above the stage-2 threshold to the stage-3 one makes both changes in one
// step: two breaks, two power draws (never none), the stage-3 pictures, spin spike and table.
TEST_F(DoubleTest, BothStageChangesCanHappenInOneStep) {
    EEvilZelmo* d = Make();
    ASSERT_NE(d, nullptr);
    Fighting(*d);
    EvilZelmoAnimator& a = *d->anim;
    play->TakeSounds();
    d->health = d->set3Health;
    a.Step(0.02f);
    EXPECT_TRUE(a.set2);
    EXPECT_TRUE(a.set3);
    const std::vector<int> sounds = play->TakeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 11), 2) << "two break effects";
    EXPECT_FALSE(d->currentPower.empty());
    EXPECT_TRUE(a.hasPower);
    EXPECT_EQ(d->nextPhases, EEvilZelmo::StageThreeTable());
    EXPECT_TRUE(d->spinSpike->activeSelf());
    EXPECT_EQ(a.bodySprites, a.bodySprites3);
    EXPECT_EQ(a.headSprites[9], a.red9);
    EXPECT_EQ(a.headTopSprites[1], a.red1);
    a.Step(0.02f);
    EXPECT_EQ(play->TakeSounds().size(), 0u) << "stages change once";

    // A stage change does not interrupt the running phase.
    EEvilZelmo* e = Make();
    ASSERT_NE(e, nullptr);
    Fighting(*e, P::Shooting);
    e->health = e->set2Health;
    e->anim->Step(0.02f);
    EXPECT_TRUE(e->anim->set2);
    EXPECT_FALSE(e->anim->set3);
    EXPECT_EQ(e->phase, P::Shooting);
    EXPECT_EQ(e->nextPhases, EEvilZelmo::StageOneTable());
}

// Late spikes shoot out of the head in stage 2 only; one that is out when stage 3 begins
// finishes at the longer stage-3 length.
TEST_F(DoubleTest, LateSpikesComeInStageTwoOnly) {
    EEvilZelmo* d = Make();
    ASSERT_NE(d, nullptr);
    Wake(*d);
    d->powerLock = true;  // no shots to dodge
    d->health = d->set2Health;
    int starts = 0;
    float longest = 0;
    for (int i = 0; i < 400; ++i) {  // 8 s
        const int before = d->lateSpikeDir;
        Steps(1);
        starts += before != 1 && d->lateSpikeDir == 1;
    }
    EXPECT_EQ(starts, 2);
    while (d->lateSpikeDir != 1) Steps(1);
    d->health = d->set3Health;
    for (int i = 0; i < 400; ++i) {
        const int before = d->lateSpikeDir;
        Steps(1);
        starts += before != 1 && d->lateSpikeDir == 1;
        longest = std::max(longest, d->lateSpike->transform().localScale().y);
    }
    EXPECT_EQ(starts, 2) << "none in stage 3";
    EXPECT_NEAR(longest, 3, 0.01f);
    EXPECT_FALSE(d->lateSpike->activeSelf());
}

// Random powers: never none when asked so, sometimes none otherwise, none at all during the
// cut scene; a collected power locks them for the rest of the fight. Pick-ups by name.
TEST_F(DoubleTest, PowerDrawsPickUpsAndThePowerLock) {
    EEvilZelmo* d = Make();
    ASSERT_NE(d, nullptr);
    d->RandomPower(false);
    EXPECT_TRUE(d->currentPower.empty()) << "asleep";
    Fighting(*d);
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        d->RandomPower(false);
        EXPECT_FALSE(d->currentPower.empty());
        seen.insert(d->currentPower);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Fire", "Ice", "Acid"}));
    bool none = false;
    for (int i = 0; i < 100 && !none; ++i) {
        d->RandomPower(true);
        none = d->currentPower.empty();
    }
    EXPECT_TRUE(none);
    EXPECT_FALSE(d->anim->hasPower);
    EXPECT_FALSE(d->anim->power->gameObject().activeSelf());

    EXPECT_FALSE(d->Collect("Banana"));
    EXPECT_TRUE(d->Collect("Ice"));
    EXPECT_TRUE(d->powerLock);
    for (int i = 0; i < 30; ++i) d->RandomPower(i % 2 == 0);
    d->health = d->set3Health;
    d->anim->Step(0.02f);
    EXPECT_EQ(d->currentPower, "Ice") << "the stage draws change nothing either";
    EXPECT_EQ(d->anim->powerSprites, d->anim->iceSprites);

    EXPECT_TRUE(d->Collect("Health"));
    EXPECT_EQ(d->health, d->set3Health + 1);
    d->health = 15;
    EXPECT_TRUE(d->Collect("Health"));
    EXPECT_EQ(d->health, 15) << "never above its starting health";
    EXPECT_TRUE(d->Collect("Cookie"));
    EXPECT_TRUE(d->hasCookie);
    EXPECT_FLOAT_EQ(d->damageDelay, 8);

    // Through the pick-up itself: taken with sound 59, without its effect on the hero.
    PlayObject* flower = pr().GenerateObject(kFireFlower, 10, 2, 0);
    ASSERT_NE(flower, nullptr);
    play->RunFrames(3);
    auto* up = flower->GetComponent<Powerup>();
    ASSERT_NE(up, nullptr);
    Collider* area = nullptr;
    for (Collider* c : flower->gameObject().GetComponentsInChildren<Collider>())
        if (c->CompareTag("Collect")) area = c;
    ASSERT_NE(area, nullptr);
    play->TakeSounds();
    d->OnTriggerEnter(*area);
    EXPECT_EQ(d->currentPower, "Fire");
    EXPECT_TRUE(up->collected);
    const std::vector<int> sounds = play->TakeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 59), 1);
}

// A spike attack drawn less than 2 s after the last one shoots to its full 6 and waits out
// the rest before jumping; a ready one stops at the wall ahead.
TEST_F(DoubleTest, SpikeAttackStopsAtTheWallOrWaitsOutItsRest) {
    EEvilZelmo* d = Make(20);
    ASSERT_NE(d, nullptr);
    Fighting(*d);
    d->direction = 1;  // facing the right wall, about 2.5 away
    d->StartPhase(P::Spiking);
    EXPECT_GT(d->spikeTarget, 0.6f);
    EXPECT_LT(d->spikeTarget, 4);

    d->spikeLength = 0;
    d->spikeDelay = 1;
    d->direction = 1;
    d->StartPhase(P::Spiking);
    EXPECT_FLOAT_EQ(d->spikeTarget, EEvilZelmo::kFullSpike);
    int steps = 0;
    while (d->phase == P::Spiking && steps < 200) {
        d->direction = 1;
        Steps(1);
        ++steps;
    }
    EXPECT_NEAR(steps * 0.02f, 1.25f, 0.05f) << "the rest, then 0.25 s";
    EXPECT_EQ(d->phase, P::Jumping);
    EXPECT_NEAR(d->spikeDelay, EEvilZelmo::kSpikeRest - 0.02f * 13, 1e-3f);
}

// Falling from a jump with a wall within reach ahead, it spikes the wall from the air and
// hangs there until the spike has reached it, then jumps again 0.25 s later.
TEST_F(DoubleTest, AirSpikeHangsUntilTheSpikeReachesTheWall) {
    EEvilZelmo* d = Make(20);
    ASSERT_NE(d, nullptr);
    Fighting(*d, P::Jumping);
    d->rb->SetBodyType(RigidBodyType::Dynamic);
    d->rb->SetExcludeLayers(0);
    const Vector2 air = Cell(20, 5);
    d->rb->SetPosition(air);
    d->transform().SetPosition({air.x, air.y, 0});
    d->rb->SetVelocity({0, -1});
    d->phaseTime = 3;
    d->direction = 1;
    Steps(1);
    ASSERT_EQ(d->phase, P::Spiking);
    EXPECT_GT(d->spikeTarget, 0.6f);
    EXPECT_LT(d->spikeTarget, 5);
    const float y = At(*d).y, grow = d->spikeTarget / EEvilZelmo::kSpikeSpeed;
    int steps = 0;
    while (d->phase == P::Spiking && steps < 100) {
        Steps(1);
        ++steps;
        if (d->phase == P::Spiking) EXPECT_NEAR(At(*d).y, y, 0.05f) << "hanging";
    }
    EXPECT_NEAR(steps * 0.02f, grow + 0.25f, 0.06f);
    EXPECT_EQ(d->phase, P::Jumping);
}

// A chase-only double never leaves the chase: any touch hurts the hero, a stomp does nothing,
// its head spikes stay out. An ordinary double is stomped in its other phases.
TEST_F(DoubleTest, ChaseOnlyDoubleNeverLeavesTheChase) {
    EEvilZelmo* d = Make(16, 2);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->chaseOnly);
    Wake(*d);
    HoldHero(Cell(2, 2));
    Steps(2);
    ASSERT_EQ(d->phase, P::Chasing);
    Steps(500);
    EXPECT_EQ(d->phase, P::Chasing);
    EXPECT_GE(d->phaseTime, EEvilZelmo::kChaseOnlyHold - 0.03f);
    EXPECT_EQ(d->damageType, "None");
    EXPECT_TRUE(d->headSpikes->activeSelf());
    Touch(*d, 90);
    EXPECT_EQ(d->health, 15);

    EEvilZelmo* e = Make();
    ASSERT_NE(e, nullptr);
    Wake(*e);
    ASSERT_EQ(e->phase, P::Walking);
    Steps(1);
    EXPECT_EQ(e->damageType, "Top");
    Touch(*e, 90);
    EXPECT_EQ(e->health, 14);
}

// Volleys while shooting: the first after 1 s (1.5 s with acid), then every 0.7 s (1 s with
// acid, 1.1 s in easy mode); acid fires one shot a volley, the others one or two.
TEST_F(DoubleTest, ShootingKeepsItsRhythm) {
    struct Case {
        const char* power;
        int mode;
        float first, every;
        int most;
    } cases[] = {{"", 0, 1, 0.7f, 2}, {"Acid", 0, 1.5f, 1, 1}, {"Acid", 1, 1.5f, 1.1f, 1}, {"Fire", 0, 1, 0.7f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.power << " mode " << c.mode);
        EEvilZelmo* d = Make(16, c.mode);
        ASSERT_NE(d, nullptr);
        Fighting(*d);
        if (std::string(c.power) == "Acid") d->SetPowerAcid();
        if (std::string(c.power) == "Fire") d->SetPowerFire();
        d->StartPhase(P::Shooting);
        d->phaseTime = 100;
        d->powerShootTime = -100;  // no aimed shots meanwhile
        play->TakeSounds();
        std::vector<float> volleys;
        std::vector<int> sizes;
        for (int i = 1; i <= 200; ++i) {
            Steps(1);
            const std::vector<int> sounds = play->TakeSounds();
            const int shots = static_cast<int>(std::count(sounds.begin(), sounds.end(), 9));
            if (shots == 0) continue;
            volleys.push_back(static_cast<float>(i) * 0.02f);
            sizes.push_back(shots);
        }
        ASSERT_GE(volleys.size(), 3u);
        EXPECT_NEAR(volleys[0], c.first, 0.03f);
        for (std::size_t v = 1; v < volleys.size(); ++v) EXPECT_NEAR(volleys[v] - volleys[v - 1], c.every, 0.03f);
        EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()), c.most);
    }
}

// Leaving the grid sends it back to its last grounded spot in a straight flight at 20 per
// second; the third time within 2 s it chases instead.
TEST_F(DoubleTest, TeleportsBackAndTheThirdTimeChases) {
    EEvilZelmo* d = Make();
    ASSERT_NE(d, nullptr);
    Wake(*d);
    ASSERT_EQ(d->phase, P::Walking);
    play->RunSeconds(0.3f);
    const Vector3 safe = d->safePos;
    const Vector2 out = {safe.x, pm().GridOrigin().y - 3};
    d->rb->SetPosition(out);
    d->transform().SetPosition({out.x, out.y, 0});
    Steps(1);
    ASSERT_EQ(d->phase, P::Teleporting);
    EXPECT_EQ(d->teleCount, 1);
    const float before = Vector2::Distance(At(*d), {safe.x, safe.y});
    Steps(1);
    EXPECT_NEAR(before - Vector2::Distance(At(*d), {safe.x, safe.y}), 0.4f, 0.02f);
    for (int i = 0; i < 100 && d->phase == P::Teleporting; ++i) Steps(1);
    EXPECT_EQ(d->phase, P::Walking);
    EXPECT_LT(Vector2::Distance(At(*d), {safe.x, safe.y}), 0.3f);
    EXPECT_GT(d->noHarm, 0);

    d->teleCount = 0;
    d->phase = P::Walking;
    d->Teleport(safe, {});
    d->phase = P::Walking;
    d->Teleport(safe, {});
    d->phase = P::Walking;
    d->pending.clear();
    d->Teleport(safe, {});
    EXPECT_EQ(d->phase, P::Walking) << "no third flight";
    EXPECT_EQ(d->teleCount, 0);
    ASSERT_FALSE(d->pending.empty());
    EXPECT_EQ(d->pending.back().phase, P::Chasing);
    d->phase = P::Chasing;
    d->Teleport(safe, {});
    EXPECT_EQ(d->teleCount, 0) << "nothing while chasing";
}

// The chase replays the hero's path pose by pose 1 s behind; a chase started while pinned
// only turns towards the hero, records nothing and replays nothing.
TEST_F(DoubleTest, ChaseReplaysTheHerosPathOneSecondBehind) {
    EEvilZelmo* d = Make();
    ASSERT_NE(d, nullptr);
    Wake(*d);
    d->pending.clear();
    const Vector2 start = At(*d) + Vector2{-3, 0.5f};
    HoldHero(start);
    d->StartPhase(P::Chasing);
    EXPECT_EQ(d->rb->bodyType(), RigidBodyType::Kinematic);
    std::vector<Vector2> path;
    for (int i = 0; i < 120; ++i) {
        const Vector2 at = start + Vector2{0.05f * static_cast<float>(i), 0.02f * static_cast<float>(i % 10)};
        HoldHero(at);
        path.push_back(at);
        Steps(1);
        if (i == 40) EXPECT_EQ(d->posList.size(), 41u) << "nothing replayed in the first second";
    }
    EXPECT_EQ(d->phase, P::Chasing);
    EXPECT_EQ(d->damageType, "None");
    EXPECT_TRUE(d->headSpikes->activeSelf());
    const std::size_t lag = d->posList.size();
    EXPECT_NEAR(static_cast<float>(lag) * 0.02f, 1.0f, 0.05f);
    const Vector2 expected = path[path.size() - lag - 1];
    EXPECT_LT(Vector2::Distance(At(*d), expected), 0.05f);

    // Pinned: faces the hero and nothing else.
    d->po->pin = d->anim.get();
    d->StartPhase(P::Chasing);
    const Vector2 held = At(*d);
    HoldHero(held + Vector2{3, 0});
    play->RunFrames(60);
    EXPECT_TRUE(d->posList.empty());
    EXPECT_LT(Vector2::Distance(At(*d), held), 0.05f);
    EXPECT_EQ(d->direction, 1);
    d->Replay();  // empty queues: a step without a pose
    EXPECT_LT(Vector2::Distance(At(*d), held), 0.05f);
    d->po->pin = nullptr;
    play->RunFrames(2);
    EXPECT_LE(d->posList.size(), 1u) << "unpinned late in the chase it follows at once";
}

// Tables are bounds-checked: a body frame past the head offsets uses the last offset, a
// head frame past the pictures the last picture.
TEST_F(DoubleTest, FramesPastATableUseItsLastEntry) {
    EEvilZelmo* d = Make();
    ASSERT_NE(d, nullptr);
    EvilZelmoAnimator& a = *d->anim;
    const Vector3 last = EvilZelmoAnimator::headPositions.back();
    struct Case {
        int frame;
        bool facingLeft;
        Vector3 offset;
    } cases[] = {{0, true, {0, 0.4f, 0}}, {1, true, {-0.15f, 0.35f, 0}}, {1, false, {0.15f, 0.35f, 0}},
                 {11, true, last},        {99, false, last},             {-4, true, {0, 0.4f, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        a.SetFlipX(c.facingLeft);
        a.SetSpriteB(c.frame);
        EXPECT_EQ(a.currentFrameIndexB, c.frame);
        const Vector3 p = a.head->transform().localPosition();
        EXPECT_NEAR(p.x, c.offset.x, 1e-5f);
        EXPECT_NEAR(p.y, c.offset.y, 1e-5f);
    }
    a.SetSpriteB(40);
    EXPECT_EQ(a.body->sprite(), a.bodySprites.back());
    a.SetPower(&a.fireSprites);
    EXPECT_EQ(a.power->sprite(), a.fireSprites.back());
    a.SetSpriteH(30);
    EXPECT_EQ(a.head->sprite(), a.headSprites.back());
    EXPECT_EQ(a.headTop->sprite(), a.headTopSprites[0]);
    a.SetSpriteH(9);
    EXPECT_EQ(a.headTop->sprite(), a.headTopSprites[1]);
    a.SetSpriteH(10);
    EXPECT_EQ(a.headTop->sprite(), a.headTopSprites[2]);
}

// The two channels: a running endless animation asked for again goes on; a finished
// one-shot keeps its last frame with its position past the end and restarts when asked;
// unknown names are ignored; facing flips the body and mirrors the head.
TEST_F(DoubleTest, AnimatorChannelRules) {
    EEvilZelmo* d = Make();
    ASSERT_NE(d, nullptr);
    EvilZelmoAnimator& a = *d->anim;
    a.ec = nullptr;  // the channels alone
    a.PlayAnimationB("Walk", 0.08f, -1);
    for (int i = 0; i < 10; ++i) a.Step(0.02f);
    const int frame = a.currentFrameB;
    EXPECT_GT(frame, 0);
    a.PlayAnimationB("Walk", 0.08f, -1);
    EXPECT_EQ(a.currentFrameB, frame);
    for (int i = 0; i < 40; ++i) a.Step(0.02f);
    EXPECT_TRUE(a.animatingB) << "endless";

    a.PlayAnimationH("Glitch", 0.06f, 1);
    EXPECT_EQ(a.currentFrameH, 0);
    for (int i = 0; i < 200; ++i) a.Step(0.02f);
    EXPECT_FALSE(a.animatingH);
    EXPECT_EQ(a.currentFrameH, 45);
    EXPECT_EQ(a.currentFrameIndexH, 8);
    a.PlayAnimationH("Glitch", 0.06f, 1);
    EXPECT_TRUE(a.animatingH);
    EXPECT_EQ(a.currentFrameH, 0);

    a.PlayAnimationB("Land1", 0.02f, 2);  // 8, 0 twice
    std::vector<int> shown{a.currentFrameIndexB};
    for (int i = 0; i < 10; ++i) {
        a.Step(0.02f);
        if (a.animatingB) shown.push_back(a.currentFrameIndexB);
    }
    EXPECT_EQ(shown, (std::vector<int>{8, 0, 8, 0}));
    EXPECT_FALSE(a.animatingB);

    a.PlayAnimationB("Nothing", 0.1f, -1);
    EXPECT_FALSE(a.animatingB);
    a.StopAnimationB(5);
    EXPECT_EQ(a.currentFrameIndexB, 5);

    a.SetFlipX(false);
    EXPECT_FALSE(a.FlipX());
    EXPECT_TRUE(a.body->flipX());
    EXPECT_TRUE(a.bodyS->flipX());
    EXPECT_EQ(a.head->transform().localScale().x, -1);
    a.SetFlipX(true);
    EXPECT_TRUE(a.FlipX());
    EXPECT_EQ(a.head->transform().localScale().x, 1);
}

// Beaten, it leaves a body that pops up, lies while its animation runs, then bursts,
// releases the inner item and brings back the music from before the fight. A body whose
// animation has no loops left bursts at once.
TEST_F(DoubleTest, DefeatedBodyBurstsReleasesItsItemAndRestoresTheMusic) {
    EEvilZelmo* d = Make();
    ASSERT_NE(d, nullptr);
    static Placement inner;
    inner.type = kFireFlower;
    d->po->inner = &inner;
    d->prevMusic = 2;
    game().musicNum = 999;
    const std::size_t flowers = All<Enemy>().size() + GameObject::FindObjectsOfType<Powerup>().size();
    d->SpawnPocketItem();
    std::vector<DefeatedZelmo*> bodies = GameObject::FindObjectsOfType<DefeatedZelmo>();
    ASSERT_EQ(bodies.size(), 1u);
    Handle<DefeatedZelmo> body = bodies.front();
    EXPECT_EQ(body->inner, &inner);
    EXPECT_EQ(body->prevMusic, 2);
    EXPECT_LT(Vector2::Distance(At(*body), At(*d)), 1e-3f);
    play->RunFrames(2);
    ASSERT_TRUE(body);
    EXPECT_GT(body->rb->velocity().y, 0) << "it pops up";
    play->RunSeconds(1);
    EXPECT_TRUE(body) << "it lies a while";
    play->TakeSounds();
    play->RunSeconds(2.5f);
    EXPECT_FALSE(body);
    EXPECT_EQ(game().musicNum, 2);
    const std::vector<int> sounds = play->TakeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 11), 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 12), 1);
    EXPECT_EQ(All<Enemy>().size() + GameObject::FindObjectsOfType<Powerup>().size(), flowers + 1);

    game().musicNum = 999;
    d->po->inner = nullptr;
    d->SpawnPocketItem();
    bodies = GameObject::FindObjectsOfType<DefeatedZelmo>();
    ASSERT_EQ(bodies.size(), 1u);
    body = bodies.front();
    body->sa->immediate = false;  // never started: no loops left
    play->RunFrames(2);
    EXPECT_FALSE(body);
    EXPECT_EQ(game().musicNum, 2);
}

} // namespace

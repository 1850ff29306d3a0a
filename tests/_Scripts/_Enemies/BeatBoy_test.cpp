// The beat boss and its notes: the beat clock against a clock of the test's own (across
// pauses), the beat length and its guard, the stage table, beat 49 starting the beam, the
// penguin's hurling cadence and the homing note it makes of the last note, the contact
// rule, and floating notes bobbing by beat type.
#include <gtest/gtest.h>

#include <algorithm>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/EBeatBoy.h"
#include "_Scripts/_Enemies/FloatingNote.h"
#include "_Scripts/_Enemies/HomingNote.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/VisualEffect.h"
#include "_Scripts/player/Projectile.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;
using P = EBeatBoy::BeatBoyPhase;

TEST(BeatClockTest, BeatLengthDividesInFloatingPointWithItsGuard) {
    EXPECT_DOUBLE_EQ(BeatClock::BeatMs(120), 500);
    EXPECT_DOUBLE_EQ(BeatClock::BeatMs(7), 60000.0 / 7);
    EXPECT_DOUBLE_EQ(BeatClock::BeatMs(0), 60000);
    EXPECT_DOUBLE_EQ(BeatClock::BeatMs(-40), 60000);
}

// A beat every 500 ms; a pause of any length leaves the time to the next beat as it was;
// beats that fell behind come one per check.
TEST(BeatClockTest, HoldsTheTimeLeftAcrossPauses) {
    ManualClock clock;
    clock.Advance(100);
    BeatClock beat;
    beat.Start(clock.Now(), 120);
    clock.Advance(0.3);
    EXPECT_FALSE(beat.Check(clock.Now()));
    beat.Hold(clock.Now());
    for (int frame = 0; frame < 600; ++frame) {  // a ten-second pause
        clock.Advance(1.0 / 60);
        beat.Hold(clock.Now());
    }
    beat.Resume();
    clock.Advance(0.19);
    EXPECT_FALSE(beat.Check(clock.Now()));
    clock.Advance(0.02);
    EXPECT_TRUE(beat.Check(clock.Now()));
    EXPECT_FALSE(beat.Check(clock.Now()));
    clock.Advance(1.2);  // two beats behind
    EXPECT_TRUE(beat.Check(clock.Now()));
    EXPECT_TRUE(beat.Check(clock.Now()));
    EXPECT_FALSE(beat.Check(clock.Now()));
}

TEST(BeatStage, RisesWithLostHealthAndNeverFalls) {
    struct Case {
        int maxHp;
        std::vector<std::pair<int, int>> healthToStage;
    } cases[] = {
        {1, {{1, 4}}},
        {2, {{2, 1}, {1, 4}}},
        {10, {{10, 1}, {9, 2}, {6, 2}, {5, 3}, {2, 3}, {1, 4}}},
    };
    for (const Case& c : cases) {
        const int half = c.maxHp == 1 ? 1 : c.maxHp / 2;
        int stage = 1;
        for (const auto& [hp, expected] : c.healthToStage) {
            stage = EBeatBoy::StageFor(hp, c.maxHp, half, stage);
            EXPECT_EQ(stage, expected) << c.maxHp << " at " << hp;
        }
    }
    EXPECT_EQ(EBeatBoy::StageFor(10, 10, 5, 3), 3);
}

class BeatBoyTest : public EnemyTest {
protected:
    EBeatBoy* OpenBoss() {
        Random::InitState(7);
        const std::string room = enemytest::kBossRoom + "place 16 2 186\n";
        if (!OpenWithEnemies(room, false, 1280, 720)) return nullptr;
        HoldHero({2.5f, 8.5f, 0});
        const auto all = All<EBeatBoy>();
        if (all.empty()) return nullptr;
        EBeatBoy* boss = all.front();
        boss->clock = &clock;
        boss->beat.Start(clock.Now(), boss->bpm);
        play->RunFrames(2);
        return boss;
    }
    FloatingNote* AddNote(EBeatBoy& boss, int type, Vector3 at) {
        GameObject* made = Instantiate(*boss.floatTemplate, at, Quaternion::identity());
        made->SetActive(true);
        auto* note = made->GetComponent<FloatingNote>();
        note->beatBoy = &boss;
        note->beatType = type;
        boss.sendBeats.emplace_back(note);
        return note;
    }
    ManualClock clock;
};

// The clock of the test drives the beats: none while it stands, one per beat while it runs,
// and a pause of the game holds the time left to the next one.
TEST_F(BeatBoyTest, BeatsFollowItsClockAndHoldAcrossPauses) {
    EBeatBoy* boss = OpenBoss();
    ASSERT_NE(boss, nullptr);
    const int start = boss->beatNum;
    play->RunFrames(60);
    EXPECT_EQ(boss->beatNum, start);
    clock.Advance(0.3);
    play->RunFrames(2);
    GameVar::paused = true;
    for (int i = 0; i < 120; ++i) {
        clock.Advance(1.0 / 60);
        play->RunFrames(1);
    }
    GameVar::paused = false;
    play->RunFrames(2);
    EXPECT_EQ(boss->beatNum, start);
    clock.Advance(0.21);
    play->RunFrames(2);
    EXPECT_EQ(boss->beatNum, start + 1);
}

// Three passes of the pattern, then the 49th beat starts the beam and plays no step; beats
// during the beam are still sent to the notes but do not move the pattern on.
TEST_F(BeatBoyTest, FortyNinthBeatStartsTheBeam) {
    EBeatBoy* boss = OpenBoss();
    ASSERT_NE(boss, nullptr);
    FloatingNote* note = AddNote(*boss, 1, boss->transform().position() + Vector3{0, 3, 0});
    for (int i = 0; i < 48; ++i) boss->Beat();
    EXPECT_EQ(boss->phase, P::Walk);
    EXPECT_EQ(boss->beatReps, 2);
    EXPECT_EQ(boss->beatNum, 16);
    const std::size_t notes = boss->sendBeats.size();
    boss->Beat();
    EXPECT_EQ(boss->phase, P::Beam);
    EXPECT_EQ(boss->beatNum, 0);
    EXPECT_EQ(boss->sendBeats.size(), notes);  // no step: no note shot
    note->sr->transform().SetLocalPosition({0, 0, 0});
    boss->Beat();
    boss->Beat();
    EXPECT_EQ(boss->beatNum, 0);
    EXPECT_GT(note->sr->transform().localPosition().y, 0.3f);
}

// A pass of the pattern shoots a floating note on each note step and a wave on each wave
// step.
TEST_F(BeatBoyTest, PatternShootsNotesAndWaves) {
    EBeatBoy* boss = OpenBoss();
    ASSERT_NE(boss, nullptr);
    const EBeatBoy::Pattern& steps = EBeatBoy::PatternFor(1, boss->randStep);
    int shots = 0;
    for (int s : steps) shots += s == 5;
    int waves = 0;
    for (int s : steps) waves += s == 3;
    for (int i = 0; i < 16; ++i) boss->Beat();
    EXPECT_EQ(static_cast<int>(boss->sendBeats.size()), shots);
    EXPECT_EQ(steps.front(), 1);
    play->RunSeconds(0.15f);  // a wave leaves 0.1 s after its shot
    EXPECT_EQ(static_cast<int>(All<Projectile>().size()), waves);
}

TEST_F(BeatBoyTest, NotesBobOnTheirBeatType) {
    EBeatBoy* boss = OpenBoss();
    ASSERT_NE(boss, nullptr);
    boss->StartPenguin();  // the pattern stands still; only the notes hear the beats
    boss->phaseTime = 100;
    const Vector3 at = boss->transform().position();
    FloatingNote* notes[2] = {AddNote(*boss, 0, at + Vector3{-3, 4, 0}), AddNote(*boss, 1, at + Vector3{3, 4, 0})};
    for (int beat = 1; beat <= 4; ++beat) {
        for (FloatingNote* n : notes) n->sr->transform().SetLocalPosition({0, 0, 0});
        boss->Beat();
        const int type = beat % 2;  // 1 on the 1st, 3rd... beat
        EXPECT_GT(notes[type]->sr->transform().localPosition().y, 0.3f) << beat;
        EXPECT_EQ(notes[1 - type]->sr->transform().localPosition().y, 0) << beat;
    }
}

// With five notes: one hurled at a time, at least 2 s apart, and the last one turned into a
// homing note; with none the penguin runs 6 s and walks again.
TEST_F(BeatBoyTest, PenguinHurlsOneNoteAtATimeThenMakesTheHomingNote) {
    EBeatBoy* boss = OpenBoss();
    ASSERT_NE(boss, nullptr);
    const Vector3 at = boss->transform().position();
    for (int i = 0; i < 5; ++i) AddNote(*boss, i % 2, at + Vector3{-4.0f + 2 * i, 3.5f, 0});
    play->RunFrames(2);
    boss->StartPenguin();
    std::vector<double> hurls;
    GameObject* last = nullptr;
    bool homing = false;
    play->RunSeconds(12, [&] {
        GameObject* now = boss->currentLaunch.get();
        if (now && now != last) hurls.push_back(Time::fixedTime());
        last = now;
        homing = homing || !All<HomingNote>().empty();
        boss->phaseTime = std::max(boss->phaseTime, boss->phase == P::Penguin ? -1.0f : 0.0f);
    });
    ASSERT_EQ(hurls.size(), 4u);
    for (std::size_t i = 1; i < hurls.size(); ++i) EXPECT_GE(hurls[i] - hurls[i - 1], 1.99);
    EXPECT_TRUE(homing);
    EXPECT_TRUE(boss->sendBeats.empty());

    boss->StartPenguin();
    play->RunSeconds(5.9f);
    EXPECT_EQ(boss->phase, P::Penguin);
    play->RunSeconds(0.2f);
    EXPECT_EQ(boss->phase, P::Walk);
}

// Only the homing note hurts the boss, and not within its first 0.25 s.
TEST_F(BeatBoyTest, OnlyTheHomingNoteHurtsIt) {
    EBeatBoy* boss = OpenBoss();
    ASSERT_NE(boss, nullptr);
    const int hp = boss->health;
    boss->TakeDamage(1, 0.25f, false);
    boss->TakeFireDamage(nullptr);
    EXPECT_EQ(boss->health, hp);
    GameObject* made = Instantiate(*boss->homingTemplate, boss->transform().position(), Quaternion::identity());
    made->SetActive(true);
    Handle<HomingNote> homing = made->GetComponent<HomingNote>();
    homing->beatBoy = boss;
    homing->delay = 0.25f;
    Collider& body = *boss->GetComponent<Collider>();
    homing->OnTriggerEnter(body);
    EXPECT_EQ(boss->health, hp);
    homing->delay = 0;
    homing->OnTriggerEnter(body);
    EXPECT_EQ(boss->health, hp - 1);
    EXPECT_EQ(boss->phase, P::Damage);
    play->RunFrames(2);
    EXPECT_FALSE(homing);

    // Made behind the boss, it homes in on the hero on the far side and flies into the boss.
    boss->phase = P::Walk;
    boss->damageDelay = 0;
    HoldHero(boss->transform().position() + Vector3{6, 0, 0});
    made = Instantiate(*boss->homingTemplate, boss->transform().position() - Vector3{3, 0, 0}, Quaternion::identity());
    made->SetActive(true);
    homing = made->GetComponent<HomingNote>();
    homing->beatBoy = boss;
    play->RunSeconds(1.5f);
    EXPECT_FALSE(homing);
    EXPECT_EQ(boss->health, hp - 2);
}

// A stomp during the walk bounces the hero and leaves the boss whole; during the beam it
// starts the penguin, which a stomp within its first second leaves alone and after it hurts
// the hero.
TEST_F(BeatBoyTest, ContactRuleByPhase) {
    EBeatBoy* boss = OpenBoss();
    ASSERT_NE(boss, nullptr);
    PlayerController& h = *hero();
    const int hp = boss->health;
    Touch(*boss, 90);
    EXPECT_FLOAT_EQ(h.Body()->velocity().y, 15);
    EXPECT_EQ(boss->health, hp);
    EXPECT_EQ(boss->phase, P::Walk);

    boss->StartBeam();
    Touch(*boss, 90);
    EXPECT_EQ(boss->phase, P::Penguin);
    const int heroHp = h.health;
    Touch(*boss, 90);
    EXPECT_EQ(h.health, heroHp);
    boss->damDelay = 0;
    h.invinsible = 0;
    Touch(*boss, 90);
    EXPECT_EQ(h.health, heroHp - 1);
}

// A stomp during the beam knocks the headphones off: they fly up from where they sat,
// spinning, at the headphones' size on the boss; the effects that stood at that number
// are still there by name.
TEST_F(BeatBoyTest, AStompInTheBeamKnocksTheHeadphonesOff) {
    EBeatBoy* boss = OpenBoss();
    ASSERT_NE(boss, nullptr);
    boss->StartBeam();
    const Vector3 sat = boss->headphones->transform().position();
    const float onBoss = boss->headphones->transform().lossyScale().x;
    const auto before = All<VisualEffect>();
    Touch(*boss, 90);
    ASSERT_EQ(boss->phase, P::Penguin);
    VisualEffect* phones = nullptr;
    for (VisualEffect* fx : All<VisualEffect>())
        if (std::find(before.begin(), before.end(), fx) == before.end()) {
            EXPECT_EQ(phones, nullptr) << "one effect";
            phones = fx;
        }
    ASSERT_NE(phones, nullptr);
    ASSERT_NE(phones->GetComponentInChildren<SpriteRenderer>(), nullptr);
    EXPECT_NE(phones->gameObject().name().find("Headphones"), std::string::npos) << phones->gameObject().name();
    EXPECT_NEAR(phones->transform().position().x, sat.x, 1e-3f);
    EXPECT_NEAR(phones->transform().position().y, sat.y, 1e-3f);
    EXPECT_NEAR(phones->GetComponentInChildren<SpriteRenderer>()->transform().lossyScale().x, onBoss, 1e-3f);
    Handle<VisualEffect> flying = phones;
    play->RunSeconds(0.2f);
    ASSERT_TRUE(flying);
    EXPECT_GT(flying->transform().position().y, sat.y + 0.3f) << "up and away";
    EXPECT_NE(flying->transform().eulerAngles().z, 0.0f) << "spinning";
    play->RunSeconds(1);
    EXPECT_FALSE(flying) << "gone after a moment";
    for (const char* name : {"Effects/StoneBreak", "Effects/BrickBreak", "Effects/IceShatter"})
        EXPECT_NE(game().NamedEffect(name, {0, 0, 0}), nullptr) << name;
}

} // namespace

// Speakers sound their note on power, on appearing or on a bump, through the scene's pool
// of sources: notes pitched by semitone and octave, cut off in turn, faded out after their
// length on the audio clock.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../mechanisms/MechanismTestSupport.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/Speaker.h"
#include "_Scripts/objects/SpeakerPlayer.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/play/Game.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Collision.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace kvx;
using mechtest::MechanismTest;

TEST(SpeakerPitch, NotesAndOctavesRaiseThePitchBySemitones) {
    struct Case {
        int note, octave;
        float pitch;
    } cases[] = {{0, 0, 1}, {12, 0, 2}, {0, 1, 2}, {-12, 0, 0.5f}, {0, -1, 0.5f}, {7, 0, 1.4983f}, {5, 1, 2.6697f}, {24, 2, 16}};
    for (const Case& c : cases) EXPECT_NEAR(SpeakerPlayer::Pitch(c.note, c.octave), c.pitch, 1e-3f) << c.note << " " << c.octave;
}

class SpeakerTest : public MechanismTest {
protected:
    void SetUp() override {
        MechanismTest::SetUp();
        GameVar::LoadSamples();
        saved = GameVar::samples;
        // A long plain tone, so notes end by their length and not with their clip.
        std::vector<float> tone(44100 * 3);
        for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.2f * std::sin(static_cast<float>(i) * 0.06f);
        if (GameVar::samples.empty()) GameVar::samples.resize(1);
        GameVar::samples[0].clip = AudioClip::Create("test tone", std::move(tone), 1, 44100);
        GameVar::samples[0].color = {0.2f, 0.8f, 0.4f, 1};
    }
    void TearDown() override {
        MechanismTest::TearDown();
        GameVar::samples = saved;
    }
    // Notes played so far on the scene's player (fewer than its pool).
    int Notes() { return game().speaker->index; }
    std::vector<SpeakerSample> saved;
};

TEST_F(SpeakerTest, NotesTakeThePoolInTurnSoundTheirLengthOnTheAudioClockThenFade) {
    ASSERT_TRUE(OpenField(""));
    play->RunSeconds(0.1f);
    GameObject* o = GameObject::Create("Test Speaker Player");
    o->SetActive(false);
    auto* player = o->AddComponent<SpeakerPlayer>();
    for (int i = 0; i < 2; ++i)
        player->sources.emplace_back(GameObject::Create("Source", &o->transform())->AddComponent<AudioSourceComponent>());
    o->SetActive(true);
    AudioSource& first = player->sources[0]->source();
    AudioSource& second = player->sources[1]->source();

    player->PlaySample(99, 0, 0, 1);  // no such sample
    EXPECT_EQ(player->index, 0);
    EXPECT_FALSE(first.isPlaying());

    player->PlaySample(0, 7, 0, 0.5);
    EXPECT_TRUE(first.isPlaying());
    EXPECT_NEAR(first.pitch(), 1.4983f, 1e-3f);
    const double end = player->endTimes[0];
    bool fullUntilEnd = true;
    double stoppedAt = -1;
    play->RunSeconds(0.8f, [&] {
        const double now = SpeakerPlayer::AudioTime();
        if (now < end - 0.02 && player->levels[0] < 1) fullUntilEnd = false;
        if (stoppedAt < 0 && !first.isPlaying()) stoppedAt = now;
    });
    EXPECT_TRUE(fullUntilEnd);
    ASSERT_GT(stoppedAt, 0) << "the note faded out and its source stopped";
    EXPECT_GE(stoppedAt, end);
    EXPECT_LE(stoppedAt, end + 0.1 + 0.05);

    // Two sources: the third note cuts off the note still sounding on the second one's
    // neighbour, strictly in turn.
    player->PlaySample(0, 0, 0, 2);  // source 1
    player->PlaySample(0, 0, 0, 2);  // source 0
    play->RunSeconds(0.2f);
    const float before = second.time();
    EXPECT_GT(before, 0.1f);
    player->PlaySample(0, 12, 0, 2);  // source 1 again, from the start
    EXPECT_LT(second.time(), 0.05f);
    EXPECT_NEAR(second.pitch(), 2, 1e-4f);
    EXPECT_TRUE(first.isPlaying());
}

TEST_F(SpeakerTest, SpeakersSoundOncePerPoweredPeriodOnAppearingAndOncePerBump) {
    ASSERT_TRUE(OpenField("place 6 3 420 0 0 0 4 0 0.3 0\nplace 9 3 420 0 0 0 0 0 0.3 1\nplace 12 3 420 0 0 0 0 0 0.3 2\n"
                          "place 15 3 420 0 0 99 0 0 0.3 1\n"));
    const int atStart = [&] {
        play->RunSeconds(0.3f);
        return Notes();
    }();
    EXPECT_EQ(atStart, 1) << "the start speaker sounds as it appears; the bad sample does not";
    Speaker *power = nullptr, *bump = nullptr, *bad = nullptr;
    for (Speaker* s : All<Speaker>()) {
        if (s->type == Speaker::Power) power = s;
        if (s->type == Speaker::Bump) bump = s;
        if (s->sample == 99) bad = s;
    }
    ASSERT_TRUE(power && bump && bad);
    EXPECT_FALSE(bad->valid);
    EXPECT_NE(bad->waves->color(), GameVar::samples[0].color) << "no tint for a sample outside the catalogue";
    EXPECT_EQ(power->waves->color(), GameVar::samples[0].color);

    // The inputs are driven by hand here.
    PowerInput* v = power->vertIn.get();
    PowerInput* h = power->horiIn.get();
    v->SetEnabled(false);
    h->SetEnabled(false);
    struct Step {
        bool vert, hori;
        int notes;  // after the step
    } steps[] = {{true, false, 2}, {true, true, 2}, {false, true, 2}, {false, false, 2}, {true, true, 3}};
    for (const Step& s : steps) {
        v->powered = s.vert;
        h->powered = s.hori;
        play->RunFrames(5);
        EXPECT_EQ(Notes(), s.notes) << s.vert << s.hori;
    }
    EXPECT_TRUE(power->waves->enabled() || power->sprite->transform().localScale() == power->smolScale);

    Collision hit{};
    bump->OnCollisionEnter(hit);
    play->RunFrames(2);
    bump->OnCollisionEnter(hit);
    EXPECT_EQ(Notes(), 4) << "a second bump within 0.1 s is ignored";
    play->RunSeconds(0.15f);
    bump->OnCollisionEnter(hit);
    EXPECT_EQ(Notes(), 5);
}

} // namespace

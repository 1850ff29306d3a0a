/*
 * Checks what the mixer writes, how its clock moves and which voices it keeps. Sources attach to a
 * mixer and are started. The mixer is then advanced by Mix, by Update in manual mode, or by the
 * SDL device on its own thread, and position, sound and end of clip all follow from that. Most
 * tests use ramp clips, whose sample values tell which clip frame was read. A source and its mixer
 * may be destroyed in either order.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestClips.h"

namespace kvx {
namespace {

using test::ConstantClip;
using test::RampClip;

constexpr int kRate = 48000;

// A mixer without a device: the test drives Mix itself.
class MixerTest : public ::testing::Test {
protected:
    // Two floats per frame, left then right. The buffer starts at 99, far outside the output
    // range, so a sample the mixer failed to write would stand out.
    std::vector<float> Mix(int frames) {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2, 99.0f);
        mixer.Mix(out.data(), frames);
        return out;
    }

    AudioMixer mixer{AudioConfig{kRate, 1024, 32}};
};

// The last field follows from the others: 1000 * 48000 / (clipFrequency * pitch). A 24 kHz clip at
// pitch 1 needs 2000 output frames.
struct RateCase {
    int clipFrequency;
    float pitch;
    int framesToEnd; // output frames until a 1000-frame clip has played through
};

// GoogleTest finds this by its name and uses it to describe the case when a test fails.
void PrintTo(const RateCase& c, std::ostream* os) {
    *os << c.clipFrequency << " Hz at pitch " << c.pitch;
}

class MixerRateTest : public MixerTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(MixerRateTest, ClipEndsAfterItsLengthOverPitchAndReadsTheRightPositions) {
    const RateCase c = GetParam();
    auto clip = RampClip(1000, c.clipFrequency);
    AudioSource source(&mixer);
    source.SetClip(clip);
    source.SetPitch(c.pitch);
    source.Play();

    // Clip frames passed per output frame. At 24 kHz and pitch 1 it is 0.5, so output frame 7
    // reads position 3.5, halfway between two samples, and must give 0.0035.
    const double step = static_cast<double>(c.pitch) * c.clipFrequency / kRate;
    // Stops one frame short of the end, so the single frame mixed further down pins the end to the
    // exact frame.
    auto out = Mix(c.framesToEnd - 1);
    EXPECT_TRUE(source.isPlaying());
    for (int k : {0, 1, 7, c.framesToEnd / 2, c.framesToEnd - 2}) {
        const double pos = k * step;
        EXPECT_NEAR(out[2 * k], pos / 1000.0, 1e-5) << "frame " << k;
        EXPECT_EQ(out[2 * k], out[2 * k + 1]) << "mono feeds both channels";
    }
    Mix(1);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(PitchAndFrequency, MixerRateTest,
                         ::testing::Values(RateCase{kRate, 1.0f, 1000},      // as recorded
                                           RateCase{kRate, 2.0f, 500},       // an octave up: half the time
                                           RateCase{kRate, 0.5f, 2000},      // an octave down
                                           RateCase{kRate / 2, 1.0f, 2000},  // resampled up from 24 kHz
                                           RateCase{kRate / 2, 2.0f, 1000}));

TEST_F(MixerTest, VolumesScaleSamplesVoicesSumAndTheOutputIsClamped) {
    auto clip = ConstantClip(4000, kRate, 0.5f, -0.25f);
    AudioSource a(&mixer), b(&mixer);
    a.SetClip(clip);
    a.SetVolume(0.5f);
    a.Play();
    mixer.SetListenerVolume(0.5f);
    // The left sample is 0.5 from the clip, times 0.5 source volume, times 0.5 listener volume:
    // 0.125.
    auto out = Mix(16);
    EXPECT_FLOAT_EQ(out[0], 0.125f);
    EXPECT_FLOAT_EQ(out[1], -0.0625f);

    b.SetClip(clip);
    b.Play();
    out = Mix(16);
    // The source b plays at its default volume of 1. The voices are summed first and the listener
    // volume scales the sum: 0.75 * 0.5 = 0.375.
    EXPECT_FLOAT_EQ(out[0], (0.25f + 0.5f) * 0.5f);
    EXPECT_FLOAT_EQ(out[1], (-0.125f - 0.25f) * 0.5f);

    auto loud = ConstantClip(4000, kRate, 0.9f, -0.9f);
    a.SetClip(loud);
    b.SetClip(loud);
    a.SetVolume(1);
    // Giving a source a different clip stops it, so both have to be started again. Their sum is
    // then 1.8, which is cut to 1.
    a.Play();
    b.Play();
    mixer.SetListenerVolume(1);
    out = Mix(4);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], -1.0f);
}

TEST_F(MixerTest, LoopWrapsAroundAndOneShotFallsSilent) {
    auto clip = RampClip(100, kRate);
    AudioSource looped(&mixer), once(&mixer);
    looped.SetClip(clip);
    looped.SetLoop(true);
    looped.Play();
    // 250 frames go twice round a 100-frame clip and stop at clip frame 50. Output frame 210 reads
    // clip frame 10, which is 0.10.
    auto out = Mix(250);
    EXPECT_TRUE(looped.isPlaying());
    EXPECT_NEAR(looped.time(), 50.0 / kRate, 1e-7);
    EXPECT_NEAR(out[2 * 99], 0.99f, 1e-6);
    EXPECT_NEAR(out[2 * 100], 0.0f, 1e-6) << "wraps to the first frame";
    EXPECT_NEAR(out[2 * 210], 0.10f, 1e-6);

    // Silences the loop so that the next buffer holds the one-shot alone.
    looped.Stop();
    once.SetClip(clip);
    once.Play();
    out = Mix(150);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_NEAR(out[2 * 99], 0.99f, 1e-6);
    for (int k = 100; k < 150; ++k) ASSERT_EQ(out[2 * k], 0.0f) << "frame " << k;
    EXPECT_EQ(mixer.playingVoiceCount(), 0);
}

TEST_F(MixerTest, ClockCountsMixedFramesInBothModes) {
    EXPECT_EQ(mixer.dspTime(), 0.0);
    Mix(480);
    EXPECT_DOUBLE_EQ(mixer.dspTime(), 0.01);
    // Mixing no frames is allowed and leaves the clock alone.
    Mix(0);
    EXPECT_DOUBLE_EQ(mixer.dspTime(), 0.01);

    // Manual mode: simulated frames move the clock by their length, fractions carried over.
    AudioMixer manual(AudioConfig{44100, 512, 8});
    // Each step is 308.7 frames at 44100 Hz. Dropping the fraction every time would lose 700
    // frames over the loop, about 16 ms, while the check allows one frame.
    for (int i = 0; i < 1000; ++i) manual.Update(0.007f);
    EXPECT_NEAR(manual.dspTime(), 7.0, 1.0 / 44100);
    // Negative and NaN steps are ignored, so the clock neither runs back nor turns into NaN.
    manual.Update(-1);
    manual.Update(std::nanf(""));
    EXPECT_NEAR(manual.dspTime(), 7.0, 1.0 / 44100);
}

TEST_F(MixerTest, ManualUpdatesPlayClipsThroughToTheirEnd) {
    // A half-second note on the audio clock: still sounding after 0.25 s, over after 0.5 s.
    auto clip = RampClip(kRate / 2, kRate);
    AudioSource note(&mixer);
    note.SetClip(clip);
    note.Play();
    // 0.25 s is 12000 of the clip's 24000 frames. The second update lands exactly on the end, and
    // that already counts as finished.
    mixer.Update(0.25f);
    EXPECT_TRUE(note.isPlaying());
    EXPECT_NEAR(note.time(), 0.25f, 1e-4);
    mixer.Update(0.25f);
    EXPECT_FALSE(note.isPlaying());
    EXPECT_NEAR(mixer.dspTime(), 0.5, 1e-9);
}

TEST_F(MixerTest, VoiceLimitStealsQuietestThenOldestAndKeepsLoopsLongest) {
    mixer.SetVoiceLimit(3);
    auto clip = RampClip(kRate, kRate);
    AudioSource music(&mixer), loud(&mixer), quiet(&mixer), older(&mixer), newer(&mixer), extra(&mixer);
    // All share one clip and nothing is mixed in this test, so no voice ends by itself. Only
    // volume, looping and start order decide who is stopped.
    for (AudioSource* s : {&music, &loud, &quiet, &older, &newer, &extra}) s->SetClip(clip);
    music.SetLoop(true);
    music.SetVolume(0.1f); // quietest of all, but a loop
    quiet.SetVolume(0.3f);

    music.Play();
    loud.Play();
    quiet.Play();
    older.Play(); // full: quiet goes, not the quieter music
    EXPECT_FALSE(quiet.isPlaying());
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(mixer.playingVoiceCount(), 3);

    newer.Play(); // loud and older tie on volume: the older start (loud) goes
    EXPECT_FALSE(loud.isPlaying());
    EXPECT_TRUE(older.isPlaying());
    EXPECT_TRUE(newer.isPlaying());

    older.Play(); // a restart counts as a new start, so newer is now the oldest
    extra.Play();
    EXPECT_FALSE(newer.isPlaying());
    EXPECT_TRUE(older.isPlaying());

    mixer.SetVoiceLimit(1); // lowering the limit steals at once; the loop survives
    EXPECT_EQ(mixer.playingVoiceCount(), 1);
    EXPECT_TRUE(music.isPlaying());
    // The limit can't go below 1, so a limit of zero does not mean silence.
    mixer.SetVoiceLimit(0);
    EXPECT_EQ(mixer.voiceLimit(), 1);
}

TEST_F(MixerTest, SourcesOutliveOrPrecedeTheirMixerSafely) {
    auto clip = RampClip(1000, kRate);
    {
        AudioSource gone(&mixer);
        gone.SetClip(clip);
        gone.Play();
        EXPECT_EQ(mixer.playingVoiceCount(), 1);
    }
    // Destroying a playing source removes its voice, so the mixer keeps nothing that points to it.
    EXPECT_EQ(mixer.playingVoiceCount(), 0);
    auto out = Mix(8);
    // Left sample of frame 7. The ramp would give 0.007 here if the voice were still mixed.
    EXPECT_EQ(out[14], 0.0f);

    std::unique_ptr<AudioSource> orphan;
    {
        // While it lives, this newer mixer is the current one, the one a source made without an
        // argument attaches to.
        AudioMixer shortLived;
        auto joined = std::make_unique<AudioSource>(); // joins the current mixer
        EXPECT_EQ(joined->mixer(), &shortLived);
        joined->SetClip(clip);
        joined->Play();
        // Moving the pointer keeps the same source object alive past the end of the block, where
        // its mixer is destroyed.
        orphan = std::move(joined);
    }
    EXPECT_EQ(orphan->mixer(), nullptr);
    EXPECT_FALSE(orphan->isPlaying());
    orphan->Play(); // no mixer: never plays
    EXPECT_FALSE(orphan->isPlaying());
    // With the newer mixer gone, the fixture's mixer is current again.
    EXPECT_EQ(AudioMixer::Current(), &mixer);
}

// ---- the SDL device (tests run with SDL_AUDIODRIVER=dummy) ----

bool WaitFor(const std::function<bool()>& condition) {
    // Polls every 2 ms for up to 10 seconds. A steady clock keeps changes of the system time from
    // moving the deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(AudioDevice, DummyDeviceMixesOnItsThreadWhileSourcesComeAndGo) {
    AudioMixer mixer;
    // A machine without audio skips the test, but if the dummy driver was asked for, failing to
    // open it is an error.
    if (!mixer.OpenDevice()) {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        if (driver && std::string(driver) == "dummy") FAIL() << "the dummy driver must open";
        GTEST_SKIP() << "no audio device and no dummy driver";
    }
    EXPECT_TRUE(mixer.hasDevice());
    ASSERT_TRUE(WaitFor([&] { return mixer.dspTime() > 0; })) << "the audio thread never mixed";

    const double before = mixer.dspTime();
    mixer.Update(10.0f); // the device drives the clock, not the frame
    // Adding the frame time would move the clock by at least 10 seconds. The bound of 5 leaves
    // room for the real time that passes meanwhile.
    EXPECT_LT(mixer.dspTime() - before, 5.0);

    // Sources made, played and destroyed while the audio thread mixes them.
    auto clip = RampClip(64, 48000);
    // Each source is destroyed at the end of its round, often while still playing. The remainders
    // mix looping and one-shot, paused and running, and pitches 1 to 5.
    for (int i = 0; i < 300; ++i) {
        AudioSource s(&mixer);
        s.SetClip(clip);
        s.SetLoop(i % 2 == 0);
        s.Play();
        if (i % 3 == 0) s.Pause();
        s.SetPitch(1.0f + static_cast<float>(i % 5));
    }
    AudioSource shortNote(&mixer);
    shortNote.SetClip(clip);
    shortNote.Play();
    // Nothing here advances the mixer, so only the audio thread can bring the clip to its end.
    ASSERT_TRUE(WaitFor([&] { return !shortNote.isPlaying(); })) << "the audio thread never ended the clip";

    mixer.CloseDevice();
    EXPECT_FALSE(mixer.hasDevice());
    // Read after closing, when no audio thread moves the clock any more. The clock continues from
    // this value and does not start over.
    const double closed = mixer.dspTime();
    mixer.Update(0.5f); // back in manual mode
    EXPECT_NEAR(mixer.dspTime() - closed, 0.5, 1e-6);
}

TEST(AudioDevice, MissingDriverLeavesTheMixerInManualMode) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied, because setenv may overwrite or move the text that getenv pointed to. After that,
    // old only tells whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    Log::Clear();
    AudioMixer mixer;
    EXPECT_FALSE(mixer.OpenDevice());
    // Put back before the checks, so that later tests in this process find the driver they were
    // started with.
    if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(Log::Contains("mixing without a device"));
    EXPECT_FALSE(mixer.hasDevice());
    mixer.Update(0.25f);
    EXPECT_NEAR(mixer.dspTime(), 0.25, 1e-6);
}

} // namespace
} // namespace kvx

/*
 * Checks the controls of a single source: play, pause, stop, seek, clip changes and the limits on
 * its settings. The clip is a ramp of 1000 frames at the mixer's own rate, so the next mixed
 * sample divided by 0.001 is the clip frame the source stood at. Reading a sample also moves a
 * playing source on by one frame, which matters for the order of the checks.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "tests/engine/audio/AudioTestClips.h"

namespace kvx {
namespace {

using test::RampClip;

constexpr int kRate = 48000;

class SourceTest : public ::testing::Test {
protected:
    // Mixes one stereo frame and returns its left sample, the value at the position the source had
    // before the call.
    float MixOne() {
        float out[2];
        mixer.Mix(out, 1);
        return out[0];
    }
    // Moves playback on by the given number of frames and throws the sound away.
    void Skip(int frames) {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        mixer.Mix(out.data(), frames);
    }

    // The mixer is declared before the source, which takes its address, and so is destroyed after
    // it.
    AudioMixer mixer{AudioConfig{kRate, 1024, 32}};
    std::shared_ptr<const AudioClip> clip = RampClip(1000, kRate);
    AudioSource source{&mixer};
};

TEST_F(SourceTest, StopSilencesAndRewindsPauseHoldsThePosition) {
    source.SetClip(clip);
    source.Play();
    Skip(100);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(source.isPaused());
    // This mixes a frame while the source is paused. The next check shows that the position stayed
    // at 100.
    EXPECT_EQ(MixOne(), 0.0f);
    EXPECT_NEAR(source.time(), 100.0 / kRate, 1e-7) << "paused sources do not advance";

    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(MixOne(), 0.100f, 1e-6) << "resumes where it paused";

    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);
    EXPECT_EQ(MixOne(), 0.0f);
    source.UnPause(); // only a paused source resumes
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(SourceTest, PlayRestartsFromTheBeginningAndTimeSeeks) {
    source.SetClip(clip);
    source.Play();
    Skip(300);
    // Playing again while already playing goes back to frame 0 and does not carry on from 300.
    source.Play();
    EXPECT_NEAR(MixOne(), 0.0f, 1e-6);

    // Frame 500 of the ramp holds 0.5, so the seek must land on that very frame.
    source.SetTime(500.0f / kRate);
    EXPECT_NEAR(MixOne(), 0.5f, 1e-6);
    source.SetTime(10.0f); // past the end: held on the last frame
    // The last valid frame is 999. A seek past the end neither wraps nor ends the clip.
    EXPECT_NEAR(source.time(), 999.0 / kRate, 1e-7);
    source.SetTime(-1.0f);
    EXPECT_EQ(source.time(), 0.0f);

    source.Pause();
    source.Play(); // Play on a paused source starts over too
    EXPECT_NEAR(MixOne(), 0.0f, 1e-6);
}

TEST_F(SourceTest, ChangingTheClipStopsButSettingTheSameOneDoesNot) {
    source.SetClip(clip);
    source.Play();
    // Setting the same clip again changes nothing, so code may do it repeatedly without cutting
    // the sound.
    source.SetClip(clip);
    EXPECT_TRUE(source.isPlaying());
    source.SetClip(RampClip(10, kRate));
    EXPECT_FALSE(source.isPlaying());
    source.SetClip(nullptr);
    source.Play();
    EXPECT_FALSE(source.isPlaying()) << "nothing to play";
    EXPECT_EQ(mixer.playingVoiceCount(), 0);
}

TEST_F(SourceTest, SettingsAreClampedToPlayableValues) {
    source.SetVolume(3);
    EXPECT_EQ(source.volume(), 1.0f);
    source.SetVolume(-1);
    EXPECT_EQ(source.volume(), 0.0f);
    // Pitch is held between 0 and 16, so a clip can't be played backwards.
    source.SetPitch(-2);
    EXPECT_EQ(source.pitch(), 0.0f);
    source.SetPitch(1000);
    EXPECT_EQ(source.pitch(), 16.0f);

    // Pitch 0 holds the voice silent in place instead of ending it.
    source.SetPitch(0);
    source.SetClip(clip);
    source.Play();
    // 5000 frames would play the clip through five times at pitch 1. At pitch 0 the position never
    // leaves the start.
    Skip(5000);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);
}

} // namespace
} // namespace kvx

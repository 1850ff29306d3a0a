/*
 * Checks the component that gives a game object its own audio source. A template carries the
 * settings, Instantiate copies it, and each copy plays through a separate source on the current
 * mixer. Playing is tied to the object's life: template, inactive, disabled or destroyed means
 * silent. Sound advances only through mixer.Update, while Destroy is followed by an engine frame
 * before its effect is checked.
 */
#include "engine/audio/AudioSourceComponent.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestClips.h"

namespace kvx {
namespace {

constexpr int kRate = 48000;

class AudioSourceComponentTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the mixer, the engine and the clip already exist
    // when the template is created.
    AudioSourceComponentTest() {
        templ = GameObject::CreateTemplate("Player")->AddComponent<AudioSourceComponent>();
        templ->SetClip(clip);
        templ->SetVolume(0.5f);
        templ->SetPitch(2.0f);
        templ->SetLoop(true);
    }
    // Declared first, so it is the current mixer when components create their sources, and it is
    // destroyed after the engine.
    AudioMixer mixer{AudioConfig{kRate, 480, 32}}; // manual mode: advanced by Update
    Engine engine;
    std::shared_ptr<const AudioClip> clip = test::RampClip(kRate, kRate); // one second
    AudioSourceComponent* templ = nullptr;
};

TEST_F(AudioSourceComponentTest, ACopyOfATemplatePlaysWithTheTemplatesSettings) {
    auto* copy = Instantiate(templ->gameObject())->GetComponent<AudioSourceComponent>();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(&copy->source(), &templ->source());
    EXPECT_EQ(copy->source().mixer(), &mixer);
    EXPECT_EQ(copy->clip(), clip);
    EXPECT_EQ(copy->volume(), 0.5f);
    EXPECT_TRUE(copy->loop());

    copy->Play();
    // 0.1 s of mixing at pitch 2 moves 0.2 s through the clip.
    mixer.Update(0.1f);
    EXPECT_TRUE(copy->isPlaying());
    EXPECT_NEAR(copy->time(), 0.2f, 1e-3) << "pitch 2 plays twice as fast";
    EXPECT_FALSE(templ->isPlaying());

    // 0.55 s in total at pitch 2 is 1.1 s, so the one-second loop has wrapped once and stands at
    // 0.1.
    mixer.Update(0.45f);
    EXPECT_TRUE(copy->isPlaying()) << "looped past the end";
    EXPECT_NEAR(copy->time(), 0.1f, 1e-3);

    copy->SetPitch(1.0f); // the copy's settings are its own
    EXPECT_EQ(templ->pitch(), 2.0f);
}

TEST_F(AudioSourceComponentTest, PlaysOnlyWhileActiveAndEnabled) {
    Log::SetEcho(false);
    templ->Play();
    EXPECT_FALSE(templ->isPlaying()) << "a template never sounds";

    GameObject* object = Instantiate(templ->gameObject());
    auto* source = object->GetComponent<AudioSourceComponent>();
    source->Play();
    object->SetActive(false);
    EXPECT_FALSE(source->isPlaying()) << "hiding the object stops it";
    // A Play while the object is inactive is dropped. After reactivation the test has to call Play
    // again.
    source->Play();
    EXPECT_FALSE(source->isPlaying());

    object->SetActive(true);
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    Log::SetEcho(true);

    source->SetEnabled(true);
    source->Play();
    // Exactly one voice: the stops above left none behind, and the template never took one.
    EXPECT_EQ(mixer.playingVoiceCount(), 1);
    Destroy(object);
    // The frame gives Destroy the chance to take effect before the voices are counted.
    engine.RunFrames(1);
    EXPECT_EQ(mixer.playingVoiceCount(), 0) << "a destroyed component takes its voice along";
}

} // namespace
} // namespace kvx

/*
 * Checks how SoundPlayer picks an audio source for a sound number and what it sets on it. The
 * fixture swaps the shared effect list for four effects of its own, and Make builds a player with
 * a pool of the wanted size. Sounds are requested through GameVar::Sound, which reaches the player
 * registered in GameVar, and the results are read from the sources. Playback advances only where a
 * test updates the mixer, so a source's time tells whether it was restarted.
 */
#include "_Scripts/play/SoundPlayer.h"

#include <gtest/gtest.h>

#include "_Scripts/data/GameVar.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestClips.h"

namespace {

using namespace kvx;

constexpr int kRate = 48000;

// Effects 0 and 1 overlap on the pool; 2 has its own source; 3 has its own and waits for
// its previous play.
class SoundPlayerTest : public ::testing::Test {
protected:
    SoundPlayerTest() {
        // The effect list and its loaded flag are global, so they are kept here and put back by
        // the destructor.
        savedEffects = GameVar::soundEffects;
        savedLoaded = GameVar::loadedSoundEffects;
        GameVar::soundEffects.clear();
        for (int i = 0; i < 4; ++i) {
            SoundEffect e;
            e.clip = std::const_pointer_cast<AudioClip>(clips[static_cast<std::size_t>(i)]);
            // Each effect gets its own values, so a source shows whose settings it has: volumes
            // 0.5, 0.6, 0.7, 0.8 and pitches 1, 1.5, 2, 2.5.
            e.volume = 0.5f + 0.1f * static_cast<float>(i);
            e.pitch = 1 + 0.5f * static_cast<float>(i);
            e.multi = i < 2;
            e.waitForPrev = i == 3;
            GameVar::soundEffects.push_back(e);
        }
        GameVar::loadedSoundEffects = true;
        // At 10 an effect's volume reaches the source unchanged; 5 halves it.
        GameVar::soundVolume = 10;
        GameVar::muted = false;
        Log::Clear();
        Log::SetEcho(false);
    }
    ~SoundPlayerTest() override {
        GameVar::soundEffects = savedEffects;
        GameVar::loadedSoundEffects = savedLoaded;
        // The engine member is destroyed after this body, so GameVar must let go of the player
        // first.
        GameVar::soundPlayer = nullptr;
        Log::SetEcho(true);
    }

    SoundPlayer* Make(int poolSize) {
        GameObject* templ = GameObject::CreateTemplate("Source");
        templ->AddComponent<AudioSourceComponent>();
        GameObject* o = GameObject::Create("Sound Player");
        // Inactive while the template and the pool are filled in, so the player starts with both;
        // the frame run below lets it finish setting up.
        o->SetActive(false);
        auto* p = o->AddComponent<SoundPlayer>();
        p->audioTemplate = templ->GetComponent<AudioSourceComponent>();
        for (int i = 0; i < poolSize; ++i)
            p->soundPlayers.emplace_back(GameObject::Create("Pool", &o->transform())->AddComponent<AudioSourceComponent>());
        o->SetActive(true);
        engine.RunFrames(1);
        return p;
    }
    // The index is not checked: i must be below the pool size given to Make.
    AudioSourceComponent* Pool(SoundPlayer* p, int i) { return p->soundPlayers[static_cast<std::size_t>(i)].get(); }

    // Declared before the engine, so it is destroyed after it and outlives the audio sources in
    // the scene.
    AudioMixer mixer{AudioConfig{kRate, 480, 32}};
    Engine engine;
    std::vector<std::shared_ptr<const AudioClip>> clips{test::RampClip(kRate, kRate), test::RampClip(kRate, kRate),
                                                        test::RampClip(kRate, kRate), test::RampClip(kRate, kRate)};
    std::vector<SoundEffect> savedEffects;
    bool savedLoaded = false;
};

TEST_F(SoundPlayerTest, OverlappingEffectsTakeTheFirstIdlePoolSource) {
    SoundPlayer* p = Make(3);
    EXPECT_EQ(GameVar::soundPlayer.get(), static_cast<ISoundPlayer*>(p));
    EXPECT_EQ(p->specialPlayers.size(), 2u) << "own sources for effects 2 and 3 only";
    GameVar::Sound(0);
    GameVar::Sound(1);
    GameVar::Sound(0);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Pool(p, i)->isPlaying()) << i;
    EXPECT_EQ(Pool(p, 0)->clip(), clips[0]);
    EXPECT_EQ(Pool(p, 1)->clip(), clips[1]);
    // Effect 1: 0.5 + 0.1 = 0.6 at full volume setting, and pitch 1 + 0.5 = 1.5.
    EXPECT_FLOAT_EQ(Pool(p, 1)->volume(), 0.6f);
    EXPECT_FLOAT_EQ(Pool(p, 1)->pitch(), 1.5f);

    // Every source busy: one of them is cut off and plays the new sound from its start.
    mixer.Update(0.1f);
    GameVar::Sound(1);
    int restarted = 0;
    // After 0.1 s of playback the untouched sources are past 0.05, so only a restarted one counts.
    // Which one is cut is left open.
    for (int i = 0; i < 3; ++i) restarted += Pool(p, i)->time() < 0.05f;
    EXPECT_EQ(restarted, 1);

    // Once the first one has ended, it is taken again.
    Pool(p, 0)->Stop();
    GameVar::Sound(1);
    EXPECT_EQ(Pool(p, 0)->clip(), clips[1]);
}

TEST_F(SoundPlayerTest, OwnSourcesAreCutAndRestartedOrRestartedAsTheyAre) {
    SoundPlayer* p = Make(2);
    AudioSourceComponent* own2 = p->specialPlayers.at(2).get();
    AudioSourceComponent* own3 = p->specialPlayers.at(3).get();
    ASSERT_TRUE(own2 && own3);
    EXPECT_EQ(&own2->transform().parent()->gameObject(), &p->gameObject());

    GameVar::Sound(2);
    mixer.Update(0.2f);
    GameVar::Sound(2);
    EXPECT_TRUE(own2->isPlaying());
    EXPECT_LT(own2->time(), 0.05f) << "cut and restarted";
    EXPECT_FALSE(Pool(p, 0)->isPlaying()) << "never on the pool";

    GameVar::Sound(3);
    // A marker: applying the effect's settings again would bring back 0.8.
    own3->SetVolume(0.1f);  // a setting changed while it plays
    mixer.Update(0.2f);
    // The second request does not queue behind the first. The playing source just goes back to its
    // start, keeping its present settings.
    GameVar::Sound(3);
    EXPECT_LT(own3->time(), 0.05f);
    EXPECT_FLOAT_EQ(own3->volume(), 0.1f) << "restarted without setting it again";
    own3->Stop();
    GameVar::Sound(3);
    EXPECT_FLOAT_EQ(own3->volume(), 0.8f) << "an idle source gets the effect's settings";
}

TEST_F(SoundPlayerTest, VolumeSettingMuteAndDisabledSound) {
    SoundPlayer* p = Make(1);
    GameVar::soundVolume = 0;
    GameVar::Sound(0);
    EXPECT_TRUE(Pool(p, 0)->isPlaying()) << "volume 0 still plays, silently";
    EXPECT_EQ(Pool(p, 0)->volume(), 0);
    GameVar::soundVolume = 5;
    Pool(p, 0)->Stop();
    GameVar::Sound(0);
    // Effect 0 has volume 0.5, and a setting of 5 out of 10 makes it 0.25.
    EXPECT_FLOAT_EQ(Pool(p, 0)->volume(), 0.25f);

    // Stopped first, so a playing source afterwards could only come from the muted requests.
    Pool(p, 0)->Stop();
    GameVar::muted = true;
    GameVar::Sound(0);
    GameVar::Sound(2);
    EXPECT_FALSE(Pool(p, 0)->isPlaying());
    EXPECT_FALSE(p->specialPlayers.at(2)->isPlaying());
    GameVar::muted = false;
}

TEST_F(SoundPlayerTest, UnknownNumbersAndAnEmptyPoolPlayNothingAndAreLoggedOnce) {
    SoundPlayer* p = Make(0);
    // Nine requests fail, but each number is logged once, which gives the three lines counted
    // below.
    for (int i = 0; i < 3; ++i) {
        GameVar::Sound(99);
        GameVar::Sound(-1);
        GameVar::Sound(0);
    }
    GameVar::Sound(2);
    EXPECT_TRUE(p->specialPlayers.at(2)->isPlaying()) << "own sources do not need the pool";
    int lines = 0;
    for (const std::string& l : Log::Lines()) lines += l.find("not played") != std::string::npos;
    EXPECT_EQ(lines, 3);
    EXPECT_TRUE(Log::Contains("Sound 99 not played: no such sound"));
    EXPECT_TRUE(Log::Contains("Sound 0 not played: the pool is empty"));
}

} // namespace

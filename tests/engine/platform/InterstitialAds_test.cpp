/*
 * Runs an ad through its life, from initialising and loading to showing, closing or being dropped,
 * by stepping the engine in frames of 0.1 s. The order matters: Initialize, then a frame, then
 * Load, and a loaded ad can be shown once. Results arrive through callbacks on later frames, so
 * the tests count the calls and look at the covering panel in between.
 */
#include "engine/platform/InterstitialAds.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace kvx {
namespace {

struct AdsScene : ::testing::Test {
    Engine engine;
    // The reference points into the engine, so the engine must be declared before it.
    InterstitialAds& ads = engine.AddSystem<InterstitialAds>(InterstitialAdsSettings{2.0f, 0.5f, true});

    void Frames(int n) { engine.RunFrames(n, 0.1f); }

    // Loads an ad and steps until the answer comes, for at most 20 frames. Returns null when the
    // load failed. On an answer errorOut is overwritten, and a success clears an error left from
    // an earlier call.
    std::shared_ptr<InterstitialAd> LoadOne(const std::string& unit, std::optional<AdError>* errorOut = nullptr) {
        std::shared_ptr<InterstitialAd> got;
        bool answered = false;
        ads.Load(unit, AdRequest{}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
            got = std::move(ad);
            if (errorOut) *errorOut = error;
            answered = true;
        });
        // Fails if Load calls back before it returns, which callers could not tell from a delayed
        // answer by the result alone.
        EXPECT_FALSE(answered) << "answers come from a later frame";
        for (int i = 0; i < 20 && !answered; ++i) Frames(1);
        EXPECT_TRUE(answered);
        return got;
    }
};

TEST_F(AdsScene, AnswersComeOnLaterFramesAndLoadsNeedInitialisationAndAUnit) {
    std::optional<AdError> error;
    EXPECT_EQ(LoadOne("unit", &error), nullptr);
    ASSERT_TRUE(error);

    bool initialised = false;
    ads.Initialize([&] { initialised = true; });
    EXPECT_FALSE(initialised);
    Frames(1);
    EXPECT_TRUE(initialised);

    EXPECT_EQ(LoadOne("", &error), nullptr);
    ASSERT_TRUE(error);
    ads.settings().fill = false;
    EXPECT_EQ(LoadOne("unit", &error), nullptr);
    EXPECT_EQ(error->message, "No fill");
    ads.settings().fill = true;
    auto ad = LoadOne("unit", &error);
    ASSERT_NE(ad, nullptr);
    EXPECT_FALSE(error);
    EXPECT_TRUE(ad->CanShowAd());
    EXPECT_EQ(ad->adUnitId(), "unit");
}

TEST_F(AdsScene, AShownAdCoversTheScreenInRealTimeThenClosesOnce) {
    ads.Initialize(nullptr);
    ads.SetPauseWhileCovered(true);
    Frames(1);
    auto ad = LoadOne("unit");
    ASSERT_NE(ad, nullptr);
    int closed = 0, failed = 0;
    ad->OnAdFullScreenContentClosed = [&] { ++closed; };
    ad->OnAdFullScreenContentFailed = [&](const AdError&) { ++failed; };

    engine.SetTimeScale(0);  // the game is paused for the ad: the ad runs on real time
    ad->Show();
    EXPECT_FALSE(ad->CanShowAd());
    ASSERT_TRUE(ads.Covering());
    EXPECT_TRUE(ads.ApplicationPaused());
    GameObject* panel = ads.panel();
    ASSERT_NE(panel, nullptr);
    Canvas* canvas = panel->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_GT(canvas->sortingOrder(), 30000) << "above every other canvas";

    // The cover lasts 2 s: after 15 frames it is still up, and 6 more bring the total to 2.1 s,
    // just past the end.
    Frames(15);  // 1.5 s
    EXPECT_TRUE(ads.Covering());
    EXPECT_EQ(closed, 0);
    Frames(6);
    EXPECT_FALSE(ads.Covering());
    EXPECT_FALSE(ads.ApplicationPaused());
    EXPECT_EQ(ads.panel(), nullptr);
    EXPECT_EQ(closed, 1);

    ad->Show();  // a spent ad fails to show
    Frames(1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(AdsScene, DroppingAnAdOnScreenTakesThePanelAway) {
    ads.Initialize(nullptr);
    Frames(1);
    auto ad = LoadOne("unit");
    ASSERT_NE(ad, nullptr);
    int closed = 0;
    ad->OnAdFullScreenContentClosed = [&] { ++closed; };
    ad->Show();
    EXPECT_TRUE(ads.Covering());
    EXPECT_FALSE(ads.ApplicationPaused()) << "the pause setting is off";
    // Drops the test's reference to the ad. The panel must go at once, without a frame in between,
    // and the 3 s that follow must not bring a late close call.
    ad.reset();
    EXPECT_FALSE(ads.Covering());
    Frames(30);
    EXPECT_EQ(closed, 0);
}

} // namespace
} // namespace kvx

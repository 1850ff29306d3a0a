#include "_Scripts/data/AdManager.h"

#include <gtest/gtest.h>

#include "_Scripts/data/GameVar.h"
#include "engine/assembly/StandardEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/InterstitialAds.h"
#include "engine/platform/Platform.h"

namespace {

TEST(AdManagerLanguage, SystemLanguageAndPresets) {
    struct Case {
        const char* system;  // ISO code as the platform reports it
        bool japanesePreset, spanishPreset;
        int usedLang;
        bool japanese, spanish;
    };
    const Case cases[] = {
        {"en", false, false, 10, false, false},
        {"ja", false, false, 22, true, false},
        {"es", false, false, 34, false, true},
        {"pt", false, false, 10, false, false},  // only the key set is Spanish
        {"es", true, false, 22, true, false},       // a Japanese preset wins
        {"en", false, true, 34, false, true},
        {"ja", false, true, 22, true, true},
        {"de", false, false, 10, false, false},
    };
    for (const Case& c : cases) {
        auto got = AdManager::ChooseLanguage(GameVar::LanguageNumber(c.system), c.japanesePreset, c.spanishPreset);
        EXPECT_EQ(got.usedLang, c.usedLang) << c.system;
        EXPECT_EQ(got.japanese, c.japanese) << c.system;
        EXPECT_EQ(got.spanish, c.spanish) << c.system;
    }
}

TEST(AdManagerScreen, TallScreensAreHalved) {
    auto r = AdManager::ReducedResolution(1080, 1920);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->width, 540);
    EXPECT_EQ(r->height, 960);
    EXPECT_TRUE(r->fullScreen);
    r = AdManager::ReducedResolution(2561, 1440);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->width, 1280);
    EXPECT_EQ(r->height, 720);
    EXPECT_FALSE(AdManager::ReducedResolution(2560, 1439));
}

// A scene hub, as pausing for an ad needs it.
class AdHub final : public kvx::Component, public PauseHub {
    KVX_COMPONENT(AdHub)
public:
    AdHub() = default;
    AdHub(const AdHub&) : kvx::Component(), PauseHub() {}
    kvx::GameObject* PausePlayer() override { return nullptr; }
    kvx::AudioSource* PauseMusic() override { return nullptr; }
};

struct AdRun : ::testing::Test {
    std::unique_ptr<kvx::Engine> owned = kvx::MakeStandardEngine(kvx::StandardEngineOptions::Headless());
    kvx::Engine& engine = *owned;
    kvx::InterstitialAds& ads = engine.AddSystem<kvx::InterstitialAds>(kvx::InterstitialAdsSettings{2.0f, 0.5f, true});
    AdManager* manager = nullptr;

    void SetUp() override {
        GameVar::adManager = nullptr;
        GameVar::paused = false;
        GameVar::playCount = 0;
        kvx::GameObject* hub = kvx::GameObject::Create("hub");
        GameVar::pauseHub = hub->AddComponent<AdHub>();
        kvx::Platform::Main().ReportScreen(1080, 1920, true);
        kvx::Platform::Main().TakeResolutionRequest();
        manager = kvx::GameObject::Create("Ad Manager")->AddComponent<AdManager>();
        manager->adUnitId = "unit-from-settings";
        Frames(1);  // Start
    }
    void TearDown() override {
        GameVar::adManager = nullptr;
        GameVar::pauseHub = nullptr;
        GameVar::paused = false;
        engine.SetTimeScale(1);
        kvx::Platform::Main().ReportScreen(1280, 720, false);
        kvx::Platform::Main().TakeResolutionRequest();
    }
    void Frames(int n) { engine.RunFrames(n, 0.1f); }
    void WaitForAd() {
        for (int i = 0; i < 30 && !(manager->interstitialAd && manager->interstitialAd->CanShowAd()); ++i) Frames(1);
        ASSERT_TRUE(manager->interstitialAd && manager->interstitialAd->CanShowAd());
    }
    // What the play session does for an ad.
    void PauseForAd() {
        GameVar::PauseForAd();
        manager->unPause = true;
        manager->ShowAd();
    }
};

TEST_F(AdRun, StartRegistersOnceAndSurvivesSceneLoads) {
    EXPECT_EQ(GameVar::adManager.get(), manager);
    EXPECT_EQ(AdManager::Current(), manager);
    EXPECT_EQ(GameVar::playCount, 3);
    auto request = kvx::Platform::Main().TakeResolutionRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->width, 540);
    EXPECT_EQ(request->height, 960);
    EXPECT_TRUE(manager->mobile);
    EXPECT_FALSE(manager->pcMode);
    EXPECT_TRUE(manager->eFont && manager->jFont);

    // The title scene loaded again brings a second copy: it removes itself.
    kvx::GameObject* copy = kvx::GameObject::Create("Ad Manager");
    copy->AddComponent<AdManager>();
    kvx::Handle<kvx::GameObject> copyHandle(copy);
    Frames(2);
    EXPECT_FALSE(copyHandle);
    EXPECT_EQ(GameVar::adManager.get(), manager);

    engine.RegisterScene("Other", [] {});
    engine.LoadScene("Other");
    Frames(2);
    EXPECT_EQ(GameVar::adManager.get(), manager) << "lives for the whole run";
}

TEST_F(AdRun, AnAdPausesTheGameUntilItCloses) {
    WaitForAd();
    EXPECT_EQ(manager->interstitialAd->adUnitId(), "unit-from-settings");
    PauseForAd();
    EXPECT_TRUE(manager->showing);
    ASSERT_TRUE(ads.Covering());
    for (int i = 0; i < 15; ++i) {  // 1.5 s under the ad: the per-frame check must wait
        Frames(1);
        ASSERT_TRUE(GameVar::paused) << "frame " << i;
        ASSERT_EQ(engine.timeScale(), 0);
    }
    Frames(6);
    EXPECT_FALSE(ads.Covering());
    EXPECT_FALSE(GameVar::paused);
    EXPECT_EQ(engine.timeScale(), 1);
    EXPECT_FALSE(manager->showing);
    EXPECT_FALSE(manager->unPause);
    WaitForAd();  // the next one is loaded after the close
}

TEST_F(AdRun, RequestsWithoutAReadyAdAreAnsweredAtOnce) {
    // Nothing loaded yet: un-paused at once, and a load starts.
    manager->interstitialAd.reset();
    PauseForAd();
    EXPECT_FALSE(GameVar::paused);
    EXPECT_FALSE(manager->showing);
    WaitForAd();

    // Ads switched off.
    manager->enableAds = false;
    PauseForAd();
    EXPECT_FALSE(GameVar::paused);
    EXPECT_FALSE(ads.Covering());

    // A failed load is logged and releases nothing it does not hold.
    manager->enableAds = true;
    ads.settings().fill = false;
    kvx::Log::Clear();
    manager->LoadInterstitialAd(false);
    Frames(10);
    EXPECT_TRUE(kvx::Log::Contains("Interstitial ad failed to load an ad with error : No fill"));
    EXPECT_EQ(manager->interstitialAd, nullptr);
}

TEST_F(AdRun, AnEditorsAdLeavesThePauseStateAlone) {
    WaitForAd();
    GameVar::paused = true;  // set by some screen, not by the ad
    manager->ShowAd();
    Frames(25);
    EXPECT_FALSE(ads.Covering());
    EXPECT_TRUE(GameVar::paused);
}

TEST_F(AdRun, PlayCountPacing) {
    // The play session's rule: each start adds one; past AD_NUMBER an ad plays and the
    // counter starts again from 0.
    int adsShown = 0;
    auto startLevel = [&] {
        ++GameVar::playCount;
        if (GameVar::playCount > AdManager::AD_NUMBER) {
            WaitForAd();
            PauseForAd();
            ++adsShown;
            GameVar::playCount = 0;
            Frames(25);
            EXPECT_FALSE(GameVar::paused);
        }
    };
    for (int i = 0; i < 6; ++i) startLevel();
    EXPECT_EQ(adsShown, 0);
    startLevel();  // the seventh start passes 9
    EXPECT_EQ(adsShown, 1);
    for (int i = 0; i < 10; ++i) startLevel();
    EXPECT_EQ(adsShown, 2);
}

} // namespace

namespace {

TEST_F(AdRun, TheRunCanEndWhileAnAdCoversTheScreen) {
    WaitForAd();
    PauseForAd();
    Frames(2);
    ASSERT_TRUE(ads.Covering());
    // The engine (with the component, the ad and its panel) goes away in TearDown.
}

} // namespace

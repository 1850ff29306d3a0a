/*
 * Sets up the run's language, resolution and interstitial ads, and returns the game from its pause
 * once an ad request is settled. Start registers the component and initialises the service, whose
 * callback loads a first ad ahead of time. ShowAd uses that loaded ad; its closing or failure goes
 * through AdFinished, which releases the pause and loads the next one. The unPause flag ties these
 * paths together: whichever outcome comes first clears it.
 */
#include "_Scripts/data/AdManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Typeface.h"

AdManager::AdManager() = default;

AdManager::AdManager(const AdManager& o)
    : kvx::Component(o), AdManagerBase(o), adUnitId(o.adUnitId), enableAds(o.enableAds) {}

// Gives null while nothing is registered, and also when the registered object is not an AdManager.
AdManager* AdManager::Current() { return dynamic_cast<AdManager*>(GameVar::adManager.get()); }

// The presets can force a language the system does not have: a Spanish system with the Japanese
// preset gives Japanese. A losing preset is passed through unchanged, so both flags may be true
// and usedLang is the one that decides.
AdManager::LanguageChoice AdManager::ChooseLanguage(int systemLanguage, bool japanesePreset, bool spanishPreset) {
    LanguageChoice choice{Language::kEnglish, japanesePreset, spanishPreset};
    if (systemLanguage == Language::kJapanese || japanesePreset) {
        choice.japanese = true;
        choice.usedLang = Language::kJapanese;
    } else if (systemLanguage == Language::kSpanish || spanishPreset) {
        choice.spanish = true;
        choice.usedLang = Language::kSpanish;
    }
    return choice;
}

// Only the height is tested. A 1125 x 2436 screen becomes 562 x 1218, while 2560 x 1080 is left
// alone.
std::optional<kvx::Resolution> AdManager::ReducedResolution(int width, int height) {
    if (height < 1440) return std::nullopt;
    return kvx::Resolution{width / 2, height / 2, true};
}

void AdManager::Awake() {
    kvx::DontDestroyOnLoad(&gameObject());
    if (!eFont) eFont = kvx::Typeface::Latin();
    if (!jFont) jFont = kvx::Typeface::Japanese();
}

void AdManager::Start() {
    // The extra copy leaves before it touches the resolution, playCount or the service. Its
    // service_ stays null.
    if (GameVar::adManager && GameVar::adManager.get() != this) {
        // A scene loaded again brings its own copy; the first one stays.
        kvx::Destroy(&gameObject());
        return;
    }
    GameVar::adManager = this;

    kvx::Platform& platform = kvx::Platform::Main();
    const int width = platform.ScreenWidth();
    const int height = platform.ScreenHeight();
    pcMode = false;
    mobile = true;
    if (auto reduced = ReducedResolution(width, height))
        platform.SetResolution(reduced->width, reduced->height, reduced->fullScreen);

    GameVar::playCount = 3;

    // The flags go in as presets and are overwritten with the result below.
    const LanguageChoice choice = ChooseLanguage(GameVar::SystemLanguage(), japanese, spanish);
    usedLang = choice.usedLang;
    japanese = choice.japanese;
    spanish = choice.spanish;

    service_ = &kvx::InterstitialAds::For(kvx::Engine::Current());
    service_->SetPauseWhileCovered(true);
    // The service may answer after this component is gone. The callbacks hold a handle, not a bare
    // pointer, and test it before use.
    kvx::Handle<AdManager> self(this);
    service_->Initialize([self] {
        if (!self) return;
        kvx::Log::Info("Ads initialized");
        self->LoadInterstitialAd(false);
    });
}

void AdManager::Update() {
    // While the ad covers the screen the application counts as paused: the un-pause
    // waits for the ad's outcome.
    if (service_ && service_->ApplicationPaused()) return;
    // AdFinished normally clears both flags first. This branch covers the case where the
    // application runs again and the outcome has not been handled.
    if (showing && unPause) {
        GameVar::UnPause();
        showing = false;
        unPause = false;
    }
}

void AdManager::OnDestroy() {
    if (interstitialAd) interstitialAd->Destroy();
    interstitialAd.reset();
}

void AdManager::ReleaseUnPause() {
    if (!unPause) return;
    // Cleared before the call, so a later outcome of the same request cannot un-pause the game a
    // second time.
    unPause = false;
    GameVar::UnPause();
}

void AdManager::FakeAd() { ReleaseUnPause(); }

// With showAd true the game is waiting for this load, so a missing service, a load error or an ad
// that cannot be shown must each release the pause. With false the ad is only kept for a later
// ShowAd.
void AdManager::LoadInterstitialAd(bool showAd) {
    kvx::Log::Info("Trying to load ad...");
    if (interstitialAd) {
        interstitialAd->Destroy();
        interstitialAd.reset();
    }
    if (!service_) {
        if (showAd) ReleaseUnPause();
        return;
    }
    const std::string unit = adUnitId.empty() ? kvx::InterstitialAdsSettings::ConfiguredAdUnitId() : adUnitId;
    kvx::Handle<AdManager> self(this);
    service_->Load(unit, kvx::AdRequest{},
                   [self, showAd](std::shared_ptr<kvx::InterstitialAd> ad, std::optional<kvx::AdError> error) {
                       if (!self) return;
                       if (!ad || error) {
                           kvx::Log::Error("Interstitial ad failed to load an ad with error : " +
                                           (error ? error->message : std::string("no ad")));
                           if (showAd) self->ReleaseUnPause();
                           return;
                       }
                       kvx::Log::Info("Ad successfully loaded!");
                       self->interstitialAd = std::move(ad);
                       // The handlers must be in place before Show, or the ad's outcome would not
                       // reach AdFinished.
                       self->RegisterEventHandlers();
                       if (showAd) {
                           if (self->interstitialAd->CanShowAd()) {
                               kvx::Log::Info("Try show ad!");
                               self->interstitialAd->Show();
                           } else {
                               self->ReleaseUnPause();
                           }
                       }
                   });
}

void AdManager::RegisterEventHandlers() {
    if (!interstitialAd) return;
    kvx::Handle<AdManager> self(this);
    interstitialAd->OnAdFullScreenContentClosed = [self] {
        if (self) self->AdFinished();
    };
    interstitialAd->OnAdFullScreenContentFailed = [self](const kvx::AdError& error) {
        kvx::Log::Warning("Interstitial ad failed to show: " + error.message);
        if (self) self->AdFinished();
    };
}

void AdManager::ShowAd() {
    if (!enableAds) {
        FakeAd();
        return;
    }
    // Nothing is ready: a load starts for the next request, and the game goes on at once without
    // waiting for it.
    if (!interstitialAd) {
        LoadInterstitialAd(false);
        ReleaseUnPause();
        return;
    }
    if (interstitialAd->CanShowAd()) {
        kvx::Log::Info("Try show ad!");
        interstitialAd->Show();
        showing = true;
        return;
    }
    ReleaseUnPause();
}

void AdManager::AdFinished() {
    ReleaseUnPause();
    if (interstitialAd) {
        interstitialAd->Destroy();
        interstitialAd.reset();
    }
    showing = false;
    LoadInterstitialAd(false);
}

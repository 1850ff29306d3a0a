#pragma once
// The one component that lives for the whole run: it stands in the title scene and starts
// before the title screen, registers itself in GameVar::adManager, halves the resolution
// of very tall screens, picks the language every screen uses, starts the ad pacing
// counter and the interstitial advertising service, shows an ad whenever a caller asks,
// and hands a pending un-pause back to the game when the ad is over.
#include <memory>
#include <optional>
#include <string>

#include "_Scripts/data/GameVar.h"
#include "engine/core/Component.h"
#include "engine/platform/InterstitialAds.h"
#include "engine/platform/Platform.h"

class AdManager final : public kvx::Component, public AdManagerBase {
    KVX_COMPONENT(AdManager)
public:
    AdManager();
    // Settings only; the ad and the flags of a run are not copied.
    AdManager(const AdManager& o);

    // The ad-unit identifier of the loads (a setting; empty: the service's configured one).
    std::string adUnitId;
    bool unPause = false;  // the next outcome of an ad request un-pauses the game
    bool showing = false;  // an ad was put on screen and its outcome is not handled yet
    bool enableAds = true;
    bool playingAd = false;  // read by the challenge intro; never set here
    bool mobile = false;
    static constexpr int AD_NUMBER = 9;
    std::shared_ptr<kvx::InterstitialAd> interstitialAd;

    // The registered component, or null.
    static AdManager* Current();

    void ShowAd();
    void FakeAd();
    void LoadInterstitialAd(bool showAd);
    void RegisterEventHandlers();

    // The language of a system language and the preset flags: Japanese wins over Spanish,
    // everything else (Portuguese too) is English.
    struct LanguageChoice {
        int usedLang;
        bool japanese;
        bool spanish;
    };
    // systemLanguage: a system language number (GameVar::SystemLanguage).
    static LanguageChoice ChooseLanguage(int systemLanguage, bool japanesePreset, bool spanishPreset);
    // Half the size (truncated) for screens 1440 pixels high or more; none otherwise.
    static std::optional<kvx::Resolution> ReducedResolution(int width, int height);

    // Starts before every other component of the title scene (the title screen reads it).
    static constexpr int kExecutionOrder = -1000;
    int ExecutionOrder() const override { return kExecutionOrder; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ReleaseUnPause();
    void AdFinished();
    kvx::InterstitialAds* Service() const { return service_; }

    kvx::InterstitialAds* service_ = nullptr;
};

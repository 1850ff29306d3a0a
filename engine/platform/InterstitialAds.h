#pragma once
// Interstitial advertising service: initialise, load an ad for an ad-unit identifier,
// show it full screen, and the ad's closed and failed-to-show events.
//
// This machine has no advertising network, so this is a stand-in of our own with the same
// shape: a "shown" ad is a plain full-screen panel (a user-interface canvas above every
// other) that stays for a few seconds of real time and then reports closed. Every answer
// (initialisation, load results, ad events) is queued and delivered on the main thread at
// the start of a later frame, never from inside the call that caused it, as a real service
// answers from its own callbacks.
//
// With the pause-while-covered setting on, the application counts as paused while an ad
// covers the screen (ApplicationPaused): per-frame logic that must not run underneath the
// ad tests it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"

namespace kvx {

class Engine;
class GameObject;
class InterstitialAds;

struct AdError {
    int code = 0;
    std::string message;
};

// A load request (the stand-in takes no targeting).
struct AdRequest {};

struct InterstitialAdsSettings {
    float showSeconds = 3;     // how long a shown ad covers the screen
    float loadSeconds = 0.5f;  // how long a load takes to answer
    bool fill = true;          // false: every load fails with "No fill"
    // The ad-unit identifier when the game's setting is empty: the stand-in's test unit.
    static std::string ConfiguredAdUnitId();
    static constexpr const char* kTestAdUnitId = "kvx-test-interstitial";
};

class InterstitialAd {
public:
    enum class State { Loaded, Showing, Finished, Destroyed };
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    const std::string& adUnitId() const { return adUnitId_; }
    State state() const { return state_; }
    // Loaded and not yet shown or destroyed.
    bool CanShowAd() const { return state_ == State::Loaded; }
    // Covers the screen; a second call, or one after destruction, reports a failed show.
    void Show();
    // Drops the ad (and its panel, without any event).
    void Destroy();

    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;

private:
    friend class InterstitialAds;
    InterstitialAd(InterstitialAds& service, std::string adUnitId);
    // The service, or null once it is gone.
    InterstitialAds* service() const;

    InterstitialAds* service_;
    std::weak_ptr<bool> serviceAlive_;
    std::string adUnitId_;
    State state_ = State::Loaded;
};

class InterstitialAds final : public EngineSystem {
public:
    explicit InterstitialAds(InterstitialAdsSettings settings = {});
    ~InterstitialAds() override;

    // The service of an engine, added on first use. Not from inside an engine system's hook.
    static InterstitialAds& For(Engine& engine);

    InterstitialAdsSettings& settings() { return settings_; }

    void Initialize(std::function<void()> onComplete);
    bool initialized() const { return initialized_; }

    void SetPauseWhileCovered(bool on) { pauseWhileCovered_ = on; }
    bool pauseWhileCovered() const { return pauseWhileCovered_; }

    // Answers with an ad, or with none and an error (an empty identifier, no fill, or the
    // service not initialised).
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
    void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback onLoaded);

    // An ad covers the screen.
    bool Covering() const { return showing_ != nullptr; }
    bool ApplicationPaused() const { return pauseWhileCovered_ && Covering(); }
    // The panel of the ad on screen, or null.
    GameObject* panel() const { return panel_.get(); }

    // Advances the ad on screen by the frame's real time and delivers queued answers.
    void UiEvents() override;

private:
    friend class InterstitialAd;
    void Post(std::function<void()> call);
    void BeginShow(InterstitialAd& ad);
    void EndShow(InterstitialAd& ad, bool notify);

    struct Timed {
        float remaining;
        std::function<void()> call;
    };

    InterstitialAdsSettings settings_;
    bool initialized_ = false;
    bool initializing_ = false;
    bool pauseWhileCovered_ = false;
    std::vector<std::function<void()>> queue_;
    std::vector<Timed> timed_;
    InterstitialAd* showing_ = nullptr;  // its destructor ends the show
    float shownFor_ = 0;
    Handle<GameObject> panel_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace kvx

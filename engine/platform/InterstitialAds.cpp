/*
 * Simulates the life of a full-screen ad: requests are turned into closures that wait in a queue
 * and run from UiEvents, the service's frame step. Load parks a successful answer on a timer
 * first, while errors and event callbacks go straight to the queue. An ad and the service point at
 * each other without owning: the service clears its pointer when the show ends, and the ad checks
 * a liveness token before using the service. Initialize must have been answered before Load can
 * succeed.
 */
#include "engine/platform/InterstitialAds.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace kvx {

std::string InterstitialAdsSettings::ConfiguredAdUnitId() { return kTestAdUnitId; }

// ---- one ad -----------------------------------------------------------------------------

InterstitialAd::InterstitialAd(InterstitialAds& service, std::string adUnitId)
    : service_(&service), serviceAlive_(service.alive_), adUnitId_(std::move(adUnitId)) {}

InterstitialAd::~InterstitialAd() { Destroy(); }

// The raw pointer is not cleared when the service dies, so it may be used only after the token
// check here.
InterstitialAds* InterstitialAd::service() const { return serviceAlive_.expired() ? nullptr : service_; }

void InterstitialAd::Show() {
    InterstitialAds* s = service();
    if (!s) return;
    if (state_ != State::Loaded) {
        // Like the real thing: a stale ad fails to show, through its event.
        std::function<void(const AdError&)> failed = OnAdFullScreenContentFailed;
        // The callback is captured by copy, so the ad may be destroyed before the answer is
        // delivered.
        if (failed) s->Post([failed] { failed(AdError{3, "The ad was already shown or destroyed"}); });
        return;
    }
    s->BeginShow(*this);
}

void InterstitialAd::Destroy() {
    if (state_ == State::Destroyed) return;
    // The show ends while the state is still Showing, because EndShow sets Finished and the next
    // line must have the last word. Running this from the destructor keeps the service from
    // holding a pointer to a dead ad.
    if (state_ == State::Showing)
        if (InterstitialAds* s = service()) s->EndShow(*this, false);
    state_ = State::Destroyed;
    // Clearing the callbacks stops later events only; copies already queued still run.
    OnAdFullScreenContentClosed = nullptr;
    OnAdFullScreenContentFailed = nullptr;
}

// ---- the service ------------------------------------------------------------------------

InterstitialAds::InterstitialAds(InterstitialAdsSettings settings) : settings_(std::move(settings)) {}

// The token is the last member declared and so the first destroyed. Ads still held by waiting
// closures are destroyed after it and no longer reach into the service.
InterstitialAds::~InterstitialAds() = default;  // ads kept by the game see alive_ expire

InterstitialAds& InterstitialAds::For(Engine& engine) {
    if (InterstitialAds* ads = engine.GetSystem<InterstitialAds>()) return *ads;
    return engine.AddSystem<InterstitialAds>();
}

void InterstitialAds::Post(std::function<void()> call) { queue_.push_back(std::move(call)); }

void InterstitialAds::Initialize(std::function<void()> onComplete) {
    if (initialized_ || initializing_) {
        // The queue keeps its order, so a callback added while initialisation is pending runs
        // after the entry that sets the flag.
        if (onComplete) Post(std::move(onComplete));
        return;
    }
    initializing_ = true;
    Post([this, onComplete = std::move(onComplete)] {
        initialized_ = true;
        initializing_ = false;
        if (onComplete) onComplete();
    });
}

void InterstitialAds::Load(const std::string& adUnitId, const AdRequest&, LoadCallback onLoaded) {
    if (!onLoaded) return;
    std::optional<AdError> error;
    // The first matching error wins. A Load made right after Initialize, in the same frame, still
    // gets code 0.
    if (!initialized_) error = AdError{0, "The advertising service is not initialized"};
    else if (adUnitId.empty()) error = AdError{1, "No ad unit identifier"};
    else if (!settings_.fill) error = AdError{2, "No fill"};
    if (error) {
        Post([onLoaded = std::move(onLoaded), e = *error] { onLoaded(nullptr, e); });
        return;
    }
    // The constructor is private, so make_shared cannot be used. The closure shares ownership
    // until it has run; a callback that does not keep the pointer loses the ad.
    std::shared_ptr<InterstitialAd> ad(new InterstitialAd(*this, adUnitId));
    timed_.push_back({settings_.loadSeconds, [onLoaded = std::move(onLoaded), ad] { onLoaded(ad, std::nullopt); }});
}

void InterstitialAds::BeginShow(InterstitialAd& ad) {
    // The refused ad stays Loaded and can be shown later.
    if (showing_) {
        std::function<void(const AdError&)> failed = ad.OnAdFullScreenContentFailed;
        if (failed) Post([failed] { failed(AdError{4, "Another ad is on screen"}); });
        return;
    }
    ad.state_ = InterstitialAd::State::Showing;
    showing_ = &ad;
    shownFor_ = 0;

    // The panel: a canvas above every other, a dark full-screen image that takes every
    // touch, and a caption.
    GameObject* root = GameObject::Create("Interstitial Ad");
    DontDestroyOnLoad(root);
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->SetSortingOrder(32767);
    canvas->SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    canvas->SetReferenceResolution({1600, 900});
    RectTransform* back = RectTransform::Create("Backdrop", &root->transform());
    back->SetAnchors({0, 0}, {1, 1});
    back->SetSizeDelta({0, 0});
    Image* image = back->gameObject().AddComponent<Image>();
    image->SetColor(Color{0.08f, 0.08f, 0.1f, 1});
    image->SetRaycastTarget(true);
    RectTransform* caption = RectTransform::Create("Caption", &back->transform());
    caption->SetAnchors({0, 0}, {1, 1});
    caption->SetSizeDelta({0, 0});
    Text* text = caption->gameObject().AddComponent<Text>();
    text->SetText("Advertisement");
    text->SetFontSize(64);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetColor(Color::white());
    panel_ = root;
}

void InterstitialAds::EndShow(InterstitialAd& ad, bool notify) {
    if (showing_ != &ad) return;
    if (GameObject* p = panel_.get()) Destroy(p);
    panel_ = nullptr;
    showing_ = nullptr;
    ad.state_ = InterstitialAd::State::Finished;
    if (notify) {
        std::function<void()> closed = ad.OnAdFullScreenContentClosed;
        if (closed) Post(closed);
    }
}

void InterstitialAds::UiEvents() {
    Engine* engine = Engine::TryCurrent();
    const float dt = engine ? engine->unscaledDeltaTime() : 0.0f;

    if (showing_) {
        shownFor_ += dt;
        if (shownFor_ >= settings_.showSeconds) EndShow(*showing_, true);
    }

    for (auto it = timed_.begin(); it != timed_.end();) {
        it->remaining -= dt;
        // With 0.5 s to wait and frames of 0.2 s, the answer moves to the queue on the third frame
        // and is delivered in that same call.
        if (it->remaining <= 0) {
            queue_.push_back(std::move(it->call));
            it = timed_.erase(it);
        } else {
            ++it;
        }
    }

    // Answers may post further answers: those wait for the next frame.
    std::vector<std::function<void()>> ready;
    // Swapping also keeps the loop valid, since a callback that posts would otherwise grow the
    // vector being walked.
    ready.swap(queue_);
    for (auto& call : ready) call();
}

} // namespace kvx

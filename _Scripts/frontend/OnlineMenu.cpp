// The online screen's frame: opening and closing, the version gate and the way back,
// tabs, the loading overlay and the four level cards.
#include "_Scripts/frontend/OnlineMenu.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/ChallengePanel.h"
#include "_Scripts/frontend/DownloadCheck.h"
#include "_Scripts/frontend/LevelPanel.h"
#include "_Scripts/frontend/SearchTab.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "_Scripts/frontend/WorldPanel.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Platform.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"

// Takes the online screen from opening to closing. OpenMenu locks the tabs with currentTab at -1
// and starts CheckVersion; a listed version unlocks them and leads through ReturnHandling to
// SetMenuTab, which opens a panel. A list fills a card through StoreCover with just its cover
// line, and the whole level is fetched by GetLevel when the card is first opened. The routine
// handles fetch_ and download_ are kept so that a newer request or CloseMenu can stop one still
// running. Update and LateUpdate handle the back key, the save button, the like delay and the
// loading icon.
std::string OnlineMenu::storeAddress;
std::vector<std::string> OnlineMenu::levelCovers(OnlineMenu::kCards);

namespace {
// A handle without an object is passed over, so callers need not check which parts the scene has
// set.
void Show(const kvx::Handle<kvx::GameObject>& o, bool on) {
    if (kvx::GameObject* g = o.get()) g->SetActive(on);
}
// Asks for the state in the hierarchy: an object that is on itself but sits under a hidden parent
// counts as not shown.
bool Shown(const kvx::Handle<kvx::GameObject>& o) {
    const kvx::GameObject* g = o.get();
    return g && g->activeInHierarchy();
}
}  // namespace

// The covers are static and outlive a menu, while the files and ids start empty; clearing them
// here keeps a new menu from offering an earlier menu's cards.
OnlineMenu::OnlineMenu() : levels(kCards), levelIds(kCards, 0) {
    levelCovers.assign(kCards, std::string());
}

void OnlineMenu::PlayOn(kvx::AudioSourceComponent* source) {
    if (source) source->Play();
}

void OnlineMenu::PlaySelect() { PlayOn(selectSound.get()); }
void OnlineMenu::PlayBack() { PlayOn(backSound.get()); }

// ---- opening and closing -----------------------------------------------------------------

void OnlineMenu::OpenMenu() {
    gameObject().SetActive(true);
    profile = SaveLoad::LoadProfile();
    Show(nextButton, false);
    likeDelay = 0;
    // SetMenuTab ignores every call while this is negative, so the tab buttons do nothing until
    // the version check has passed.
    currentTab = -1;
    EndRecovery();
    for (auto& p : tabPanels) Show(p, false);
    Show(levelInfo, false);
    if (WorldPanel* w = wp.get()) Show(w->worldInfo, false);
    Show(reportBox, false);
    Show(updateBox, false);
    Show(blankPanel, true);
    StartLoading();
    StartRoutine(CheckVersion());
}

void OnlineMenu::CloseMenu() {
    currentTab = -1;
    EndRecovery();
    // Stopped before the cards and the information are hidden, so that a late reply can't show
    // them again on a closed screen.
    if (fetch_) StopRoutine(fetch_);
    if (download_) StopRoutine(download_);
    fetch_ = download_ = {};
    for (auto& card : levelCards) Show(card, false);
    Show(nextButton, false);
    StopLoading();
    Show(levelInfo, false);
    if (WorldPanel* w = wp.get()) {
        w->ClearWorldCards();
        Show(w->worldInfo, false);
    }
    if (SearchTab* s = search.get()) s->CancelIdButton();
    gameObject().SetActive(false);
}

kvx::Routine OnlineMenu::CheckVersion() {
    // The handle lives in the routine's frame: stopping the routine also cancels the request, and
    // the reference taken below holds until the routine ends.
    kvx::HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::VersionList()));
    co_await kvx::WaitDone(request.shared());
    const kvx::HttpRequest& r = *request.shared();
    // On a failed request or an unreadable list currentTab stays at -1 and the loading overlay
    // stays up; the back key leads out.
    if (!r.Succeeded()) {
        kvx::Log::Error("version check failed: " + r.Error());
        Show(updateBox, false);
        co_return;
    }
    const TitleScreen* title = titleScreen.get();
    // The title screen's version text goes first; the built-in label stands in when there is no
    // title screen or its text is empty.
    const std::string label =
        title && !title->currentVersion.empty() ? title->currentVersion : ServerProtocol::BuiltVersionLabel();
    const ServerProtocol::VersionCheck check = ServerProtocol::ReadVersionList(r.Text(), label);
    if (!check.valid) {
        kvx::Log::Error("version list not valid");
        Show(updateBox, false);
        co_return;
    }
    StopLoading();
    // A version missing from the list leaves the tabs locked behind the update box.
    if (!check.found) {
        Show(updateBox, true);
        co_return;
    }
    Show(updateBox, false);
    profile = SaveLoad::LoadProfile();
    // Unlocks the tabs. Any value from 0 up would do that, but 0 differs from the tabs 1 to 3 that
    // ReturnHandling may ask for, so SetMenuTab doesn't take the call for a repeat.
    currentTab = 0;
    ReturnHandling();
}

void OnlineMenu::ReturnHandling() {
    // The levels tab is where the screen opens when no return place is set.
    int tab = 1;
    switch (GameVar::returnType) {
    case ReturnType::OnlineLevels:
        // The order is set before SetMenuTab opens the panel at the end of this method.
        if (LevelPanel* panel = lp.get()) {
            panel->SetUpPanel();
            panel->ForceLevelSort(GameVar::returnSort);
        }
        break;
    case ReturnType::OnlineWorlds:
        if (WorldPanel* panel = wp.get()) {
            panel->SetUpPanel();
            panel->ForceWorldSort(GameVar::returnSort);
        }
        tab = 2;
        break;
    case ReturnType::Search:
        currentTab = 1;  // so that the switch to 0 takes place
        tab = 0;
        break;
    case ReturnType::Challenge:
        tab = 3;
        break;
    default:
        break;
    }
    // Used once: the next opening starts at the levels tab unless play sets a return place again.
    GameVar::returnType = ReturnType::None;
    SetMenuTab(tab);
}

void OnlineMenu::UpdateLaterButton() {
    Show(updateBox, false);
    if (TitleScreen* t = titleScreen.get()) t->StartButton(false);
    else CloseMenu();
}

void OnlineMenu::UpdateNowButton() {
    Show(updateBox, false);
    // Leaves the screen the same way as the "later" button; the address is then opened before the
    // program is told to quit.
    UpdateLaterButton();
    if (!storeAddress.empty()) kvx::Platform::Main().OpenUrl(storeAddress);
    if (kvx::Engine* e = kvx::Engine::TryCurrent()) e->Quit();
}

// ---- tabs ----------------------------------------------------------------------------------

void OnlineMenu::SetMenuTab(int number) {
    if (currentTab < 0 || number == currentTab || number < 0 || number > 3) return;
    PlaySelect();
    currentTab = number;
    Show(blankPanel, false);
    Show(updateBox, false);
    for (int i = 0; i < 4; ++i) {
        Show(tabs[static_cast<std::size_t>(i)], i == number);
        Show(tabPanels[static_cast<std::size_t>(i)], i == number);
    }
    // A list still loading belongs to the tab left behind.
    if (fetch_) StopRoutine(fetch_);
    // The old fetch is stopped and the overlay hidden before a panel opens, since opening may
    // start a new fetch and show the overlay for it.
    fetch_ = {};
    StopLoading();
    if (number == 2) {
        ClearLevelCards();
        if (WorldPanel* panel = wp.get()) panel->Open();
    } else if (number == 1) {
        if (LevelPanel* panel = lp.get()) panel->Open();
    } else {
        ClearLevelCards();
        if (number == 0)
            if (SearchTab* s = search.get()) s->OpenTab();
        if (number == 3)
            if (ChallengePanel* c = challengePanel.get()) c->Open();
    }
}

// Keeps one list fetch at a time. Fetches started through here are the ones SetMenuTab and
// CloseMenu can stop.
void OnlineMenu::RunFetch(kvx::Routine fetch) {
    if (fetch_) StopRoutine(fetch_);
    fetch_ = StartRoutine(std::move(fetch));
}

// ---- loading overlay ------------------------------------------------------------------------

void OnlineMenu::StartLoading() {
    loading = true;
    Show(loadCanvas, true);
    Show(loadingBackground, false);
    Show(loadingIcon, true);
    // Holds the icon still for the first 0.1 s; LateUpdate counts this down and then starts the
    // turning at frame 0.
    extraLoadAnimation = 0.1f;
    iconAnimating_ = false;
}

void OnlineMenu::StopLoading() {
    Show(loadingIcon, false);
    Show(loadingBackground, true);
    Show(loadCanvas, false);
}

// ---- cards -----------------------------------------------------------------------------------

void OnlineMenu::ClearLevelCards() {
    // The three vectors are open to other classes, so their size is restored before the loop
    // indexes them.
    levels.resize(kCards);
    levelIds.resize(kCards, 0);
    levelCovers.resize(kCards);
    for (std::size_t i = 0; i < kCards; ++i) {
        Show(levelCards[i], false);
        levelIds[i] = 0;
        levels[i].reset();
        levelCovers[i].clear();
    }
}

void OnlineMenu::StoreCover(const std::string& cover, int index) {
    if (index < 0 || index >= kCards) return;
    const auto i = static_cast<std::size_t>(index);
    const std::optional<ServerProtocol::LevelCover> line = ServerProtocol::ReadLevelCover(cover);
    if (!line) {
        Show(levelCards[i], false);
        return;
    }
    levelIds[i] = line->id;
    // Drops the file of the level shown here before; otherwise OpenLevelInfo would find it and
    // open the old level under the new title.
    levels[i].reset();
    // Kept because OpenLevelInfo reads the id to download from the first field of this line.
    levelCovers[i] = line->line;
    if (KVXText* t = levelTexts[i].get()) t->SetText(line->title);
    if (kvx::Texture* tex = levelThumbs[i].get()) {
        // A line too short to paint still shows its card, on the plain background.
        if (!SaveLoad::GenerateThumbnail(*tex, line->line, PreviewPalette::FromItems(GameVar::items))) {
            for (int x = 0; x < tex->width(); ++x)
                for (int y = 0; y < tex->height(); ++y) tex->SetPixel(x, y, kvx::Color{0.36f, 0.62f, 0.92f, 1});
            tex->Apply();
        }
    }
    Show(levelCards[i], true);
}

void OnlineMenu::OpenLevelInfo(int index) {
    if (index < 0 || index >= kCards) return;
    const auto i = static_cast<std::size_t>(index);
    if (levels[i]) {
        // Must be set before the call, which stores the file in the slot of currentIndex: opening
        // card 2 with currentIndex still 0 would overwrite card 0.
        currentIndex = index;
        OpenLevelInfo(levels[i], levelIds[i]);
        return;
    }
    if (levelCovers[i].empty()) return;
    const std::optional<int> id = ServerProtocol::ReadInt(ServerProtocol::Fields(levelCovers[i])[0]);
    if (!id || *id < 0) return;
    // A click on another card replaces the download still running, so only the last one chosen
    // opens.
    if (download_) StopRoutine(download_);
    download_ = StartRoutine(GetLevel(index, *id));
}

kvx::Routine OnlineMenu::GetLevel(int index, int id) {
    StartLoading();
    kvx::HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::Level(id)));
    co_await kvx::WaitDone(request.shared());
    const kvx::HttpRequest& r = *request.shared();
    if (!r.Succeeded()) {
        kvx::Log::Error("level download failed: " + r.Error());
        co_return;
    }
    const ServerProtocol::DownloadReply reply = ServerProtocol::ReadDownload(r.Text());
    if (reply.notFound) {
        kvx::Log::Error("level not valid");
        co_return;
    }
    if (!reply.id || *reply.id < 0) {
        kvx::Log::Error("parse error");
        co_return;
    }
    // OpenLevelInfo has checked the index before starting this routine.
    const auto i = static_cast<std::size_t>(index);
    levelIds[i] = *reply.id;
    std::optional<LevelFile> file = ServerProtocol::DownloadedLevel(reply);
    // When the reply yields no file the slot stays empty and no information opens; the cover is
    // still there, so another click downloads again.
    levels[i] = file ? std::make_shared<LevelFile>(std::move(*file)) : nullptr;
    StopLoading();
    if (levels[i]) {
        currentIndex = index;
        OpenLevelInfo(levels[i], levelIds[i]);
    }
}

bool OnlineMenu::UsableDownload(const LevelFile& file) { return DownloadCheck::UsableLevel(file); }

void OnlineMenu::GenerateThumbnail(int index) {
    if (index < 0 || index >= kCards || !levels[static_cast<std::size_t>(index)]) return;
    const LevelFile& file = *levels[static_cast<std::size_t>(index)];
    kvx::Texture* tex = levelThumbs[static_cast<std::size_t>(index)].get();
    if (!tex || !file.mainData) return;
    // Data that doesn't decompress leaves the picture as it was.
    if (const std::optional<LevelData> main = SaveLoad::DecompressLevelData(*file.mainData))
        SaveLoad::GenerateThumbnail(*tex, *main, PreviewPalette::FromItems(GameVar::items));
}

void OnlineMenu::GenerateLevelImage(int index) {
    if (index < 0 || index >= kCards || !levels[static_cast<std::size_t>(index)]) return;
    const LevelFile& file = *levels[static_cast<std::size_t>(index)];
    if (!bigThumb || !file.mainData) return;
    // Clamping keeps the image's edges from blending with the opposite side.
    bigThumb->SetWrapMode(kvx::TextureWrapMode::Clamp);
    if (const std::optional<LevelData> main = SaveLoad::DecompressLevelData(*file.mainData))
        SaveLoad::GenerateLevelImage(*bigThumb, *main, PreviewPalette::FromItems(GameVar::items));
}

// ---- every frame ----------------------------------------------------------------------------

void OnlineMenu::Back() {
    // The overlay never outlives the screen it covers.
    StopLoading();
    // One press closes one layer: level information first, then world information, then challenge
    // information, and the screen itself last.
    if (Shown(levelInfo)) {
        PlayOn(backSound.get());
        CloseLevelInfo();
        return;
    }
    if (WorldPanel* w = wp.get(); w && w->InfoShown()) {
        w->CloseWorldInfo();
        return;
    }
    if (ChallengePanel* c = challengePanel.get(); c && c->InfoShown()) {
        c->CloseInfo();
        return;
    }
    if (TitleScreen* t = titleScreen.get()) t->StartButton(false);
    else CloseMenu();
}

void OnlineMenu::Update() {
    if (!GameVar::om) GameVar::om = this;
    if (Shown(levelInfo)) {
        // Asked anew each frame, so the button follows a save without SaveOnlineLevel having to
        // touch it.
        const bool saved = CurrentSaved();
        if (kvx::Button* b = saveButton.get()) b->SetInteractable(!saved);
        if (KVXText* t = saveText.get()) t->SetText(saved ? 1 : 0);
    }
    const SearchTab* s = search.get();
    // An open keyboard takes the back key for itself.
    if (kvx::Input::GetKeyDown(kvx::KeyCode::Escape) && !(s && s->keyboard)) {
        Back();
        return;
    }
    // LikeLevel sets this to 2 s and refuses another like until it has run out.
    if (likeDelay > 0) likeDelay -= kvx::Time::deltaTime();
}

void OnlineMenu::LateUpdate() {
    if (!loading) StopLoading();
    if (extraLoadAnimation > 0) {
        extraLoadAnimation -= kvx::Time::deltaTime();
        if (extraLoadAnimation <= 0) {
            extraLoadAnimation = 0;
            iconAnimating_ = true;
            iconTime_ = 0;
        }
    }
    // Eight frames at 0.05 s, looping: the icon turns an eighth each frame.
    if (iconAnimating_ && Shown(loadingIcon)) {
        iconTime_ += kvx::Time::deltaTime();
        // At 0.27 s the quotient is 5.4, cut to frame 5, an angle of -225 degrees; at 0.42 s frame
        // 8 wraps to 0.
        const int frame = static_cast<int>(iconTime_ / 0.05f) % 8;
        if (kvx::GameObject* icon = loadingIcon.get())
            icon->transform().SetLocalEulerAngles({0, 0, -45.0f * static_cast<float>(frame)});
    }
}

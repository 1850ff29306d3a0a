// The online screen's level information: the texts and previews, statistics, play,
// keeping a level, likes and reports.

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/LevelMenu.h"
#include "_Scripts/frontend/LevelPanel.h"
#include "_Scripts/frontend/MenuUi.h"
#include "_Scripts/frontend/OnlineInfo.h"
#include "_Scripts/frontend/OnlineManager.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

using namespace menu_ui;

LevelFile* OnlineMenu::CurrentLevel() {
    if (currentIndex < 0 || currentIndex >= kCards) return nullptr;
    return levels[static_cast<std::size_t>(currentIndex)].get();
}

int OnlineMenu::CurrentId() const {
    if (currentIndex < 0 || currentIndex >= kCards) return 0;
    return levelIds[static_cast<std::size_t>(currentIndex)];
}

bool OnlineMenu::CurrentSaved() const {
    if (currentIndex < 0 || currentIndex >= kCards) return true;
    const auto& slot = levels[static_cast<std::size_t>(currentIndex)];
    return (slot && slot->saved) || Holds(GameVar::savedLevels, CurrentId());
}

void OnlineMenu::OpenLevelInfo(std::shared_ptr<LevelFile> file, int levelId) {
    if (!file) return;
    LevelFile& level = *file;
    PlaySelect();
    GameVar::onlineId = levelId;
    level.saved = false;
    // The search opens its level here without a card of its own: it takes the current one.
    if (currentIndex >= 0 && currentIndex < kCards) {
        levels[static_cast<std::size_t>(currentIndex)] = file;
        levelIds[static_cast<std::size_t>(currentIndex)] = levelId;
    }
    shownId = levelId;
    SetText(titleText, level.levelName.value_or(""));

    const int lang = GameVar::UsedLang();
    SetText(creatorText, OnlineInfo::CreatorLine(level.creator.value_or(""), level.creatorGuid.value_or(""), lang, " "));
    SetText(levelIdText, std::string(lang == 22 ? "コース " : lang == 34 ? "NIVEL " : "LEVEL ") + std::to_string(levelId));
    SetText(versionText, level.lost ? "FOUND!" : level.uploaded2 ? "V2" : "");

    OnlineInfo::ClearStats(downloadText, likeText, clearText);
    StartRoutine(GetStats(levelId));
    UpdateLikeButton();
    if (bigThumb && level.mainData) {
        bigThumb->SetWrapMode(kvx::TextureWrapMode::Clamp);
        if (const std::optional<LevelData> main = SaveLoad::DecompressLevelData(*level.mainData))
            SaveLoad::GenerateLevelImage(*bigThumb, *main, PreviewPalette::FromItems(GameVar::items));
    }
    Show(levelInfo, true);
}

void OnlineMenu::CloseLevelInfo() {
    Show(levelInfo, false);
    Show(reportBox, false);
    shownId = 0;
}

kvx::Routine OnlineMenu::GetStats(int levelId) {
    kvx::HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::LevelStats(levelId)));
    co_await kvx::WaitDone(request.shared());
    // Another level opened meanwhile shows its own numbers, not these.
    if (levelId != shownId) co_return;
    OnlineInfo::ShowStats(downloadText, likeText, clearText, request.shared()->Text());
}

void OnlineMenu::UpdateLikeButton() {
    const int id = CurrentId();
    if (kvx::Image* image = likeImage.get()) image->SetColor(Holds(profile.LikedLevels(), id) ? likeOn : likeOff);
    Show(winIcon, Holds(profile.ClearedLevels(), id));
}

// ---- play and keep -------------------------------------------------------------------------

void OnlineMenu::OpenPlayMode() {
    LevelFile* level = CurrentLevel();
    if (!level) return;
    const bool sendPlay = !CurrentSaved();
    const int id = CurrentId();
    gameObject().SetActive(false);
    PlaySelect();
    GameVar::onlyPlay = true;
    GameVar::levelNumber = 0;
    GameVar::online = true;
    GameVar::challengeMode = false;
    // The screen is left behind: the card hands its file over.
    GameVar::level = std::move(*level);
    levels[static_cast<std::size_t>(currentIndex)].reset();
    GameVar::worldPlay = GameVar::wOnlyPlay = GameVar::playFromWorld = false;
    GameVar::returnType = currentTab != 0 ? ReturnType::OnlineLevels : ReturnType::Search;
    if (currentTab == 1)
        if (LevelPanel* panel = lp.get()) GameVar::returnSort = panel->SortValue();
    if (GameVar::playCount <= 6) ++GameVar::playCount;
    if (TitleScreen* t = titleScreen.get()) t->LoadScene("Editor Scene");
    StartLoading();
    if (sendPlay) AddToOnlineStat(id, 1, 1);
}

void OnlineMenu::SaveOnlineLevel() {
    LevelFile* level = CurrentLevel();
    if (!level || CurrentSaved()) return;
    PlaySelect();
    const int id = CurrentId();
    // The kept copy gets the library's marks; the card's file stays as downloaded.
    std::optional<LevelFile> copy = SaveLoad::DeserializeLevelBytes(OnlineManager::StoredBytes(*level));
    const int slot = copy ? SaveLoad::SaveOnlineLevel(*copy, id) : -1;
    if (slot >= 0) {
        // Marked saved only once it is really kept, so a full library can be cleared and
        // the save tried again.
        level->saved = true;
        GameVar::savedLevels.push_back(id);
        if (TitleScreen* t = titleScreen.get())
            if (LevelMenu* m = t->levelMenu.get()) m->LoadImage(slot);
    } else {
        kvx::Log::Warning("online level " + std::to_string(id) + " not kept: no free slot");
    }
    AddToOnlineStat(id, 1, 1);
}

// ---- statistics and likes -----------------------------------------------------------------

void OnlineMenu::AddToOnlineStat(int levelId, int stat, int amount) {
    if (stat == 1) {
        if (Holds(GameVar::incLevels, levelId)) return;
        GameVar::incLevels.push_back(levelId);
    }
    // Play hides this screen and then leaves the scene, which would end a routine and
    // cancel its request before the server has it: the play is sent on its own, its
    // reply not awaited (only the open information would show it).
    if (!gameObject().activeInHierarchy()) {
        // The client keeps the transfer going without an owner.
        ServerProtocol::Get(ServerProtocol::AddLevelStat(levelId, stat, amount));
        return;
    }
    StartRoutine(SendStat(levelId, stat, amount));
}

kvx::Routine OnlineMenu::SendStat(int levelId, int stat, int amount) {
    kvx::HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::AddLevelStat(levelId, stat, amount)));
    co_await kvx::WaitDone(request.shared());
    if (request.shared()->Succeeded() && stat == 2) {
        // The like belongs to the level it was sent for, whatever is open now.
        OnlineInfo::SetLiked(profile.LikedLevels(), levelId, amount > 0);
        if (!SaveLoad::SaveProfile(profile)) kvx::Log::Error("profile not saved after a like");
        UpdateLikeButton();
    }
    if (gameObject().activeInHierarchy()) StartRoutine(GetStats(levelId));
}

void OnlineMenu::LikeLevel() {
    if (likeDelay > 0) return;
    const int id = CurrentId();
    if (id <= 0) return;
    AddToOnlineStat(id, 2, Holds(profile.LikedLevels(), id) ? -1 : 1);
    likeDelay = kLikeDelay;
}

// ---- report --------------------------------------------------------------------------------

void OnlineMenu::ReportDialogue() {
    PlaySelect();
    Show(reportBox, true);
}

void OnlineMenu::ReportDeny() {
    PlayOn(backSound.get());
    Show(reportBox, false);
}

void OnlineMenu::ReportConfirm() {
    const int id = CurrentId();
    if (id > 0) StartRoutine(SendReport(id));
}

kvx::Routine OnlineMenu::SendReport(int levelId) {
    kvx::HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::ReportLevel(levelId)));
    co_await kvx::WaitDone(request.shared());
    PlaySelect();
    co_await kvx::WaitSeconds(0.125f);
    PlaySelect();
    Show(reportBox, false);
}

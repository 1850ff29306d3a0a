// The online menu's lost-upload recovery: every local level, then every local world,
// whose online id says it was once on the server is sent again with `lost` set.
#include <cstdio>

#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/OnlineManager.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {

void Show(const kvx::Handle<kvx::GameObject>& o, bool on) {
    if (kvx::GameObject* g = o.get()) g->SetActive(on);
}

constexpr std::size_t kShortestUpload = 10;  // bytes; anything shorter is no stored file

}  // namespace

void OnlineMenu::SetMissingText(bool worlds) {
    KVXText* t = missingText.get();
    if (!t) return;
    t->SetText(std::string(worlds ? "CHECKING FOR MISSING WORLDS..." : "CHECKING FOR MISSING LEVELS...") +
               "\n\nPLEASE WAIT\n" + dots[static_cast<std::size_t>(dotIndex)]);
}

void OnlineMenu::StartLostCheck() {
    // Also while an abandoned run's upload has not reported: it still reads its record.
    if (recovering || currentTab < 0 || recoveringLevel_ || recoveringWorld_) return;
    // A list still loading would fill its cards over the waiting text.
    if (fetch_) StopRoutine(fetch_);
    fetch_ = {};
    StopLoading();
    for (auto& b : tabButtons) Show(b, false);
    for (auto& p : tabPanels) Show(p, false);
    ClearLevelCards();
    Show(levelInfo, false);
    if (KVXText* t = missingText.get()) t->gameObject().SetActive(true);
    levelsToCheck.clear();
    worldsToCheck.clear();
    recoveredLevels = recoveredWorlds = dotIndex = 0;
    recovering = true;
    SetMissingText(false);
    for (const auto& [slot, name] : profile.LevelList()) levelsToCheck.push_back(slot);
    for (const auto& [slot, name] : profile.WorldList()) worldsToCheck.push_back(slot);
    CheckNextLevel();
}

void OnlineMenu::CheckNextLevel() {
    while (!levelsToCheck.empty()) {
        const int slot = levelsToCheck.front();
        levelsToCheck.erase(levelsToCheck.begin());
        kvx::Log::Info("Checking level " + std::to_string(slot));
        std::optional<LevelFile> file = SaveLoad::LoadLevel(slot);
        if (!file || !WasOnline(file->onlineId)) continue;
        // The server's copy carries the mark; the file on disk is left as it is.
        file->lost = true;
        std::vector<std::uint8_t> bytes = OnlineManager::StoredBytes(*file);
        if (bytes.size() < kShortestUpload) continue;
        recoveringLevel_ = std::make_shared<LevelFile>(std::move(*file));
        OnlineManager::TryUploadLevel(*this, *this, *recoveringLevel_, std::move(bytes), 0.2f);
        return;
    }
    CheckNextWorld();
}

void OnlineMenu::CheckNextWorld() {
    while (!worldsToCheck.empty()) {
        const int slot = worldsToCheck.front();
        worldsToCheck.erase(worldsToCheck.begin());
        kvx::Log::Info("Checking world " + std::to_string(slot));
        std::optional<WorldFile> file = SaveLoad::LoadWorld(slot);
        if (!file || !WasOnline(file->onlineId)) continue;
        std::vector<std::uint8_t> bytes = SaveLoad::LoadWorldBytes(slot);
        if (bytes.size() < kShortestUpload) continue;
        recoveringWorld_ = std::make_shared<WorldFile>(std::move(*file));
        OnlineManager::TryUploadWorld(*this, *this, *recoveringWorld_, std::move(bytes), 0.2f);
        return;
    }
    FinishCheck();
}

void OnlineMenu::OnlineRequestFinished(const std::string& type, const std::string& result) {
    // A run abandoned by leaving the menu counts nothing.
    if (!recovering) {
        if (type == "upload") recoveringLevel_.reset();
        else recoveringWorld_.reset();
        return;
    }
    dotIndex = (dotIndex + 1) % static_cast<int>(dots.size());
    const bool ok = result != "failed";
    if (type == "upload") {
        SetMissingText(false);
        if (ok) ++recoveredLevels;
        recoveringLevel_.reset();
        CheckNextLevel();
    } else {
        SetMissingText(true);
        if (ok) ++recoveredWorlds;
        recoveringWorld_.reset();
        CheckNextWorld();
    }
}

void OnlineMenu::FinishCheck() {
    recovering = false;
    profile.checkedForLost += 1;
    profile.recoveredLevels += recoveredLevels;
    profile.recoveredWorlds += recoveredWorlds;
    SaveLoad::SaveProfile(profile);
    kvx::Log::Info("Recovered " + std::to_string(recoveredLevels) + " levels and " +
                   std::to_string(recoveredWorlds) + " worlds!");
    if (KVXText* t = missingText.get()) t->gameObject().SetActive(false);
    for (auto& b : tabButtons) Show(b, true);
    currentTab = 0;
    SetMenuTab(1);
}

void OnlineMenu::EndRecovery() {
    // The upload in flight keeps its file until it ends; it is ignored when it reports.
    recovering = false;
    levelsToCheck.clear();
    worldsToCheck.clear();
    if (KVXText* t = missingText.get()) t->gameObject().SetActive(false);
    for (auto& b : tabButtons) Show(b, true);
}

void OnlineMenu::OnDisable() {
    // Hiding the menu ends its routines, the recovery's upload with them.
    EndRecovery();
    recoveringLevel_.reset();
    recoveringWorld_.reset();
}

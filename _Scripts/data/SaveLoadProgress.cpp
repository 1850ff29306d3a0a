// World progress, challenge progress and earned-hat files.
#include <algorithm>

#include "Challenge Generation/ChallengeHat.h"
#include "_Scripts/data/ChallengeProgress.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/data/WorldProgress.h"
#include "engine/core/Log.h"
#include "engine/io/Storage.h"

std::string SaveLoad::WorldProgressPath(int number, bool online) {
    return std::string("/wp/") + (online ? "online" : "local") + "_" + Padded(number) + ".kwp";
}

std::string SaveLoad::ChallengeProgressPath(int index) { return "/progress_" + Padded(index, 2) + ".chp"; }

std::string SaveLoad::SpecialHatPath(int hatNumber) { return "/hat_" + Padded(hatNumber) + ".hat"; }

namespace {

// The number of the world being played: its online id, or its local slot.
int CurrentWorldNumber(bool online) { return online ? GameVar::worldOnlineId : GameVar::worldNumber; }

} // namespace

bool SaveLoad::SaveWorldProgress(WorldProgress& progress, bool online) {
    const int number = CurrentWorldNumber(online);
    if (number < 0) return false;  // no slot and no id
    progress.worldGuid = GameVar::worldGuid;
    progress.fileIndex = number;
    return SaveToFile(progress, WorldProgressPath(number, online));
}

std::optional<WorldProgress> SaveLoad::LoadWorldProgress(int /*slot*/, bool online) {
    // A world not played yet has no progress file: said, but not as an error.
    const std::string path = WorldProgressPath(CurrentWorldNumber(online), online);
    if (!Folder().FileExists(path)) {
        kvx::Log::Info("File doesn't exist");
        return std::nullopt;
    }
    return LoadFromFile<WorldProgress>(path);
}

void SaveLoad::ResetWorldProgress() {
    const std::string path = WorldProgressPath(GameVar::worldNumber, GameVar::worldOnline);
    if (Folder().FileExists(path)) Folder().Delete(path);
}

bool SaveLoad::SaveChallengeProgress(const ChallengeProgress& progress) {
    if (progress.challengeIndex == -1) {
        // The classic challenge keeps its run in the profile.
        PlayerProfile profile = LoadProfile();
        profile.levelsBeaten = progress.levelsBeaten;
        profile.lives = progress.lives;
        return SaveProfile(profile);
    }
    return SaveToFile(progress, ChallengeProgressPath(progress.challengeIndex));
}

ChallengeProgress SaveLoad::LoadChallengeProgress(int index) {
    const std::string path = ChallengeProgressPath(index);
    // A challenge not started yet has no file: a fresh run, said but not as an error.
    if (!Folder().FileExists(path)) kvx::Log::Info("File doesn't exist");
    else if (std::optional<ChallengeProgress> stored = LoadFromFile<ChallengeProgress>(path)) return *stored;
    ChallengeProgress fresh;
    fresh.challengeID = -1;
    SaveToFile(fresh, path);
    return fresh;
}

void SaveLoad::ResetChallengeProgress() {
    if (GameVar::challengeProgress) {
        GameVar::challengeProgress->levelsBeaten = 0;
        GameVar::challengeProgress->lives = 0;
    }
    if (GameVar::challenge) {
        const std::string path = ChallengeProgressPath(GameVar::challengeIndex);
        if (Folder().FileExists(path)) Folder().Delete(path);
    } else {
        PlayerProfile profile = LoadProfile();
        profile.levelsBeaten = 0;
        profile.lives = 0;
        SaveProfile(profile);
    }
}

bool SaveLoad::SaveSpecialHat(const ChallengeHat& hat) {
    PlayerProfile profile = LoadProfile();
    std::vector<int>& earned = profile.SpecialHats();
    if (std::find(earned.begin(), earned.end(), hat.hatNumber) != earned.end()) return false;
    // The hat file first: a hat listed in the profile always has its picture.
    if (!SaveToFile(hat, SpecialHatPath(hat.hatNumber))) return false;
    earned.push_back(hat.hatNumber);
    return SaveProfile(profile);
}

std::optional<ChallengeHat> SaveLoad::LoadSpecialHat(int index) {
    return LoadFromFile<ChallengeHat>(SpecialHatPath(index));
}

// The player profile's file with its backup copy, and the small profile operations.
#include <algorithm>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/core/Random.h"
#include "engine/io/Storage.h"

namespace {

constexpr std::string_view kAutoSaveFolder = "/AutoSave";
// Unreadable profile files kept aside: ".damaged-N-" + their name, first free N.
constexpr int kMaxAsideFiles = 100;

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

bool SaveLoad::SaveProfile(const PlayerProfile& profile) {
    kvx::Storage& folder = Folder();
    if (!folder.FolderExists(kAutoSaveFolder)) folder.CreateFolder(kAutoSaveFolder);
    // The backup keeps the version before this save; a failed copy leaves the older one.
    if (folder.FileExists(kProfilePath)) folder.Copy(kProfilePath, kProfileBackupPath);
    return SaveToFile(profile, kProfilePath);
}

bool SaveLoad::SetAside(std::string_view path) {
    kvx::Storage& folder = Folder();
    if (!folder.FileExists(path)) return true;
    if (!folder.FolderExists(kAutoSaveFolder) && !folder.CreateFolder(kAutoSaveFolder)) return false;
    std::string name(path.substr(path.rfind('/') + 1));
    if (name.starts_with('.')) name.erase(0, 1);
    std::string aside;
    for (int n = 1; n <= kMaxAsideFiles; ++n) {
        aside = std::string(kAutoSaveFolder) + "/.damaged-" + std::to_string(n) + "-" + name;
        if (!folder.FileExists(aside)) break;
    }
    if (!folder.Move(path, aside)) return false;
    kvx::Log::Warning("Unreadable profile file " + std::string(path) + " kept as " + aside);
    return true;
}

PlayerProfile SaveLoad::LoadProfile() {
    // A new player has neither file yet, which is no error: only a file that is there is read.
    const auto loadIfThere = [](std::string_view path) {
        return Folder().FileExists(path) ? LoadFromFile<PlayerProfile>(path) : std::nullopt;
    };
    std::optional<PlayerProfile> profile = loadIfThere(kProfilePath);
    bool fromBackup = false;
    if (!profile) {
        // Said before the backup is read: a turn to the backup, a damaged profile without
        // one, or no profile yet (a new player), for whom a new one is made.
        const bool backup = Folder().FileExists(kProfileBackupPath), damaged = Folder().FileExists(kProfilePath);
        kvx::Log::Write(backup || damaged ? kvx::LogLevel::Warning : kvx::LogLevel::Info,
                        backup ? "loaded from autosave" : damaged ? "profile unreadable and no backup; a new profile is made" : "no profile yet; a new profile is made");
        profile = loadIfThere(kProfileBackupPath);
        if (!profile) {
            // Neither loads: a new player. Whatever is unreadable is kept aside first, so
            // the old creator guid is not lost to one damaged byte.
            PlayerProfile fresh("new_user");
            RebuildLevelList(fresh, false);
            if (!SetAside(kProfilePath) || !SetAside(kProfileBackupPath)) {
                kvx::Log::Error("Cannot keep the unreadable profile files aside; the new profile is not saved");
                return fresh;
            }
            // Written twice, as the second save puts the first over the backup: both files hold it.
            SaveToFile(fresh, kProfilePath);
            SaveProfile(fresh);
            return fresh;
        }
        fromBackup = true;
    }

    const bool newGuid = !profile->guid || profile->guid->size() <= 1;
    if (newGuid) profile->GenerateGuid();
    if (fromBackup) {
        // The main file is moved aside, never copied over the backup: the backup is the
        // only good copy until the recovered profile has been written.
        RebuildLevelList(*profile, false);
        if (SetAside(kProfilePath)) SaveProfile(*profile);
        else SaveToFile(*profile, kProfilePath);
    } else if (newGuid) {
        SaveProfile(*profile);
    }
    return std::move(*profile);
}

void SaveLoad::UnlockHat(int newHat) {
    PlayerProfile profile = LoadProfile();
    if (profile.unlockedHats && Contains(*profile.unlockedHats, newHat)) return;
    if (!profile.unlockedHats) profile.unlockedHats.emplace();
    profile.unlockedHats->push_back(newHat);
    SaveProfile(profile);
}

void SaveLoad::UnlockAllHats(int minus) {
    for (int i = 0; i < GameVar::maxHatCount - minus; ++i) {
        const PlayerProfile profile = LoadProfile();
        std::vector<int> owned;
        if (profile.unlockedHats && !profile.unlockedHats->empty()) owned.assign(profile.unlockedHats->begin(), profile.unlockedHats->end());
        else owned.push_back(-1);
        const bool anyLocked = [&] {
            for (int hat = 0; hat < GameVar::maxHatCount; ++hat)
                if (!Contains(owned, hat)) return true;
            return false;
        }();
        if (!anyLocked) return;
        int hat;
        do hat = kvx::Random::Range(0, GameVar::maxHatCount);
        while (Contains(owned, hat));
        UnlockHat(hat);
    }
}

PlayerProfile SaveLoad::FixHats() {
    PlayerProfile profile = LoadProfile();
    if (profile.unlockedHats) {
        auto& hats = *profile.unlockedHats;
        hats.erase(std::remove_if(hats.begin(), hats.end(), [](int h) { return h < 0; }), hats.end());
    }
    profile.fixedHats = true;
    SaveProfile(profile);
    return profile;
}

bool SaveLoad::CheckLikedLevel(int levelId) { return Contains(LoadProfile().LikedLevels(), levelId); }

void SaveLoad::LikeLevel(int levelId) {
    PlayerProfile profile = LoadProfile();
    if (Contains(profile.LikedLevels(), levelId)) return;
    profile.LikedLevels().push_back(levelId);
    SaveProfile(profile);
}

/*
 * Decides whether a level may be uploaded and keeps its stored flags in step with the outcome.
 * Decide only reads flags and names the one an upload would set. Prepare writes that flag and
 * hands back the file for sending; Finish then needs the same slot and mode, so that a failed
 * upload clears the flag Prepare set.
 */
#include "_Scripts/frontend/LevelUploadRules.h"

#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "engine/core/Log.h"

LevelUploadDecision LevelUploadRules::Decide(const LevelFile& f) {
    if (f.saved) return {false, "", LevelUploadDecision::Downloaded};
    if (f.uploaded && f.uploaded2) return {false, "", LevelUploadDecision::UploadedTwice};
    // With onlineId 0 this offers "uploaded2"; with onlineId 57 the next line refuses as
    // AlreadyOnline.
    if (f.uploaded && f.beaten && f.onlineId <= 0) return {true, "uploaded2", -1};
    if (f.uploaded && f.beaten) return {false, "", LevelUploadDecision::AlreadyOnline};
    if (!f.uploaded && f.beaten) return {true, "uploaded", -1};
    // Also reached by a level marked uploaded once but not beaten.
    return {false, "", LevelUploadDecision::NotCleared};
}

std::optional<LevelUploadRules::Prepared> LevelUploadRules::Prepare(int slot, std::string_view mode,
                                                                    bool allowOtherMaps) {
    if (!SaveLoad::SetLevelBool(slot, mode, true) || !SaveLoad::SetLevelBool(slot, "allowOtherMaps", allowOtherMaps))
        return std::nullopt;
    std::optional<LevelFile> file = SaveLoad::LoadLevel(slot);
    std::vector<std::uint8_t> bytes = SaveLoad::LoadLevelBytes(slot);
    if (!file || bytes.empty()) return std::nullopt;
    return Prepared{std::move(*file), std::move(bytes)};
}

std::optional<int> LevelUploadRules::Finish(int slot, std::string_view mode, std::string_view result,
                                            bool allowOtherMaps, PlayerProfile& profile) {
    std::optional<int> id;
    if (result != "failed") {
        id = ServerProtocol::ReadInt(result);
        // The id stays empty, so unreadable text takes the same rollback as "failed".
        if (!id) kvx::Log::Warning("upload result is not a number: " + std::string(result));
    }
    if (!id || *id <= 0) {
        SaveLoad::SetLevelBool(slot, mode, false);
        return std::nullopt;
    }
    profile.UploadedLevels().push_back(*id);
    profile.allowOtherMapsDefault = allowOtherMaps;
    SaveLoad::SaveProfile(profile);
    SaveLoad::SetLevelOnlineId(slot, *id);
    return id;
}

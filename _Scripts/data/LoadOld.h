#pragma once
// Readers of the legacy files: object graphs in the .NET binary serialisation format
// whose root class is named after the record it holds; members are matched to the
// fields of this system's records by name (kvx::NrbfReader). Nothing is ever loaded or
// instantiated from the file.
//
// Every failure (a missing file aside) is logged and gives none; a legacy file is
// untrusted input like any other.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Challenge Generation/ChallengeHat.h"
#include "_Scripts/data/ChallengeProgress.h"
#include "_Scripts/data/Level.h"
#include "_Scripts/data/LevelFile.h"
#include "_Scripts/data/PlayerProfile.h"

class LoadOld {
public:
    static constexpr std::string_view kProfilePath = "/player_profile.kpp";
    // "/level_NN.kvx", "/hat_NNNN.hat", "/progress_NN.chp"
    static std::string LevelPath(int slot);
    static std::string SpecialHatPath(int number);
    static std::string ChallengeProgressPath(int index);

    // None when the file is missing or unreadable; a guid missing or at most one
    // character long is replaced by a new one.
    static std::optional<PlayerProfile> LoadProfile();
    static std::optional<LevelFile> LoadLevel(int slot);
    // A stored level as it is, or the oldest layout converted; none when missing or unreadable.
    static std::optional<LevelFile> LoadLevel(std::string_view path);
    // The file as the oldest layout, converted.
    static std::optional<LevelFile> LoadOldLevel(std::string_view path);
    static std::optional<ChallengeHat> LoadSpecialHat(int number);
    static std::optional<ChallengeHat> DeserializeSpecialHat(std::span<const std::uint8_t> bytes);
    static std::optional<ChallengeProgress> LoadChallengeProgress(int index);

    static std::optional<LevelFile> DeserializeLevelBytes(std::span<const std::uint8_t> bytes);
    static std::optional<LevelFile> DeserializeOldLevelBytes(std::span<const std::uint8_t> bytes);
    // The oldest layout as it is stored (before the conversion).
    static std::optional<Level> DeserializeLevelRecord(std::span<const std::uint8_t> bytes);

    // A file in the save container format (already migrated), not a legacy stream.
    static bool IsContainerFile(std::string_view path);
};

#pragma once
// The save container, the conversions of an area between its working and stored form,
// and every file of the data folder (levels, worlds, the profile, progress, hats and
// autosaves; the preview pictures are in SaveLoadPreview).
//
// A container is one line of ASCII: the upper-case hexadecimal SHA-256 of the JSON
// bytes, ",", and the Base64 of the JSON bytes. Reading checks, in this order and
// with these log lines: fewer than 10 characters ("Data too short"), not exactly two
// comma parts ("Insufficient data chunks"), the body not Base64 (the decoder's error
// text), the digest not equal to the first part ("Hash doesn't match"), then the JSON
// (the reader's error text). Every failure gives an empty result.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "_Scripts/data/CompressedLevelData.h"
#include "_Scripts/data/JsonBinding.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/LevelFile.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"

class Challenge;
class ChallengeHat;
class ChallengeProgress;
class ILevelEditorSaves;
class Item;
class Level;
class OldLevelGrid;
class PlayerProfile;
class WorldData;
class WorldFile;
class WorldProgress;

namespace kvx {
class Clock;
struct LocalDateTime;
class Storage;
}

class SaveLoad {
public:
    // The container text of a record.
    template <Json::Record T>
    static std::string ToText(const T& record) {
        std::string json = Json::Write(record);
        return MakeContainer(json);
    }
    static std::string MakeContainer(std::string_view json);

    template <Json::Record T>
    static std::optional<T> LoadFromText(std::string_view text) {
        std::string json;
        if (!CheckContainer(text, json, nullptr)) return std::nullopt;
        std::optional<T> record;
        std::string error;
        if (!Json::Read(json, record, error)) kvx::Log::Error(error);
        return record;
    }
    template <Json::Record T>
    static std::optional<T> LoadFromBytes(std::span<const std::uint8_t> fileData) {
        return LoadFromText<T>(BytesAsText(fileData));
    }

    // The 64 stored hash characters of a valid container, or "" (logged like LoadFromText).
    static std::string GetHashFromBytes(std::span<const std::uint8_t> fileData);

    // Typed readers of downloaded payloads.
    static std::optional<LevelFile> DeserializeLevelBytes(std::span<const std::uint8_t> data);
    static std::optional<Challenge> DeserializeChallengeBytes(std::span<const std::uint8_t> data);
    static std::optional<WorldFile> DeserializeWorldBytes(std::span<const std::uint8_t> data);

    static CompressedLevelData CompressLevelData(const LevelData& data);
    // An area that owns copies of the stored objects; none (with a log line) when the
    // stored form is broken: a missing table, a row of fewer than 14 columns, a cell or
    // object off the grid, a missing object entry.
    static std::optional<LevelData> DecompressLevelData(const CompressedLevelData& data);

    // Steps 1-4 of reading: on success `json` holds the decoded bytes and, when asked,
    // `hash` the stored hash text.
    static bool CheckContainer(std::string_view text, std::string& json, std::string* hash);
    // Bytes as UTF-8 text, without a leading byte-order mark.
    static std::string_view BytesAsText(std::span<const std::uint8_t> bytes);
    // ---- files in the data folder ------------------------------------------------
    // Paths are the data folder's own names, beginning with "/" ("/level_0012.kvx").
    // Every write is atomic (a temporary file in the same folder, then a rename), so
    // a write cut short leaves the previous file; every save reports whether it was
    // written. A missing parent folder is created.

    // The data folder: the main storage folder unless one was set (tests).
    static kvx::Storage& Folder();
    static void SetFolder(kvx::Storage* folder);

    template <Json::Record T>
    static bool SaveToFile(const T& saveObj, std::string_view filePath) {
        return WriteContainerFile(ToText(saveObj), filePath);
    }
    // The record, or none: "File doesn't exist", a read error, or the container's checks.
    template <Json::Record T>
    static std::optional<T> LoadFromFile(std::string_view filePath) {
        std::optional<std::string> text = ReadContainerFile(filePath);
        if (!text) return std::nullopt;
        return LoadFromText<T>(*text);
    }
    static bool WriteContainerFile(std::string_view text, std::string_view filePath);
    static std::optional<std::string> ReadContainerFile(std::string_view filePath);

    // A number with at least `digits` digits, zero-padded ("0012"; 51234 stays whole).
    static std::string Padded(int number, int digits = 4);
    static std::string LevelPath(int slot);  // "/level_NNNN.kvx"
    static std::string WorldPath(int slot);  // "/world_NNNN.kwx"

    // Levels. A save without a slot (GameVar::levelNumber -1) asks the level editor for
    // a name and writes nothing. The list entry of a new level is made after its file.
    static bool SaveNewLevel(const std::string& levelName, const LevelData& main, const LevelData& sub);
    static bool SaveLevel(const std::string& levelName, bool changeName, const LevelData& main, const LevelData& sub);
    static bool SaveLevel(const LevelData& main, const LevelData& sub);
    static bool SaveLevel(int slot, const LevelFile& levelFile, bool addToList);
    static std::optional<LevelFile> LoadLevel(int slot);
    // Keeps a downloaded level in a free slot: sets beaten, uploaded and onlineId on
    // `levelFile`. The slot, or -1 (all taken, or not written).
    static int SaveOnlineLevel(LevelFile& levelFile, int onlineId);
    // The file's bytes unchanged; empty when it cannot be read.
    static std::vector<std::uint8_t> LoadLevelBytes(int slot);
    // Rewrites one member of a saved level; false when the file does not load or is
    // not written. An unknown member name rewrites the file unchanged.
    static bool SetLevelBool(int slot, std::string_view variable, bool boolValue);
    static bool ClearLevelBugInfo(int slot);
    static bool SetLevelOnlineId(int levelNumber, int newId);

    // Worlds, likewise with GameVar::worldNumber and the world editor.
    static bool SaveNewWorld(const std::string& worldName, const std::string& description, const std::string& ending,
                             std::span<const std::unique_ptr<WorldData>> datas);
    static bool SaveWorld(const std::string& worldName, const std::string& description, const std::string& ending,
                          bool changeName, std::span<const std::unique_ptr<WorldData>> datas);
    static bool SaveWorld(const WorldFile& file, int slot);
    // Also sets GameVar::worldGuid to the loaded world's guid.
    static std::optional<WorldFile> LoadWorld(int slot);
    // Keeps a downloaded world: sets beaten and uploaded; its onlineId stays as downloaded.
    static int SaveOnlineWorld(WorldFile& worldFile, int onlineId);
    static std::vector<std::uint8_t> LoadWorldBytes(int slot);
    static bool SetWorldBool(int slot, std::string_view variable, bool boolValue);
    static bool SetWorldOnlineId(int worldNumber, int newId);

    // ---- the player profile ("/player_profile.kvp", backup "/AutoSave/.player_profile.kvp")
    static constexpr std::string_view kProfilePath = "/player_profile.kvp";
    static constexpr std::string_view kProfileBackupPath = "/AutoSave/.player_profile.kvp";

    // Copies the previous file over the backup, then writes the profile.
    static bool SaveProfile(const PlayerProfile& profile);
    // Never nothing: the file, else the backup, else a new "new_user" profile. A file
    // that does not load is moved aside (into "/AutoSave") before anything replaces it,
    // and a recovery never writes over the backup it recovered from.
    static PlayerProfile LoadProfile();
    static void UnlockHat(int newHat);
    static void UnlockAllHats(int minus);
    static PlayerProfile FixHats();
    static bool CheckLikedLevel(int levelId);
    static void LikeLevel(int levelId);

    // ---- progress and earned hats -------------------------------------------------
    static std::string WorldProgressPath(int number, bool online);  // "/wp/local_NNNN.kwp"
    static std::string ChallengeProgressPath(int index);            // "/progress_NN.chp"
    static std::string SpecialHatPath(int hatNumber);               // "/hat_NNNN.hat"

    // Stamps the progress with GameVar::worldGuid and its number and writes it; false
    // (nothing written) when the world has no number.
    static bool SaveWorldProgress(WorldProgress& progress, bool online);
    // The progress of the current world (GameVar::worldOnlineId or worldNumber; `slot`
    // is the same number and is not consulted), or none.
    static std::optional<WorldProgress> LoadWorldProgress(int slot, bool online);
    static void ResetWorldProgress();
    // The classic challenge (index -1) keeps its run in the profile.
    static bool SaveChallengeProgress(const ChallengeProgress& progress);
    // Never nothing: a missing or damaged file is replaced by a new progress (challengeID -1).
    static ChallengeProgress LoadChallengeProgress(int index);
    static void ResetChallengeProgress();
    // True when the hat was new and has been stored; the profile lists it only after
    // its file was written.
    static bool SaveSpecialHat(const ChallengeHat& hat);
    static std::optional<ChallengeHat> LoadSpecialHat(int index);

    // ---- autosaves and the list rebuild -------------------------------------------
    // Writes "/AutoSave/level_NNNN.kvx" (section + slot, the slot advancing) or, on
    // exit, "/AutoSave/level_exit.kvx", stamped with the date and time of `clock`
    // (the running engine's clock when none is given).
    static bool AutoSaveLevel(ILevelEditorSaves& editor, bool onExit, const kvx::Clock* clock = nullptr);
    static std::optional<LevelFile> LoadAutoLevel(std::string_view numString);
    // The stamps in the language's form: "2024年3月5日" (Japanese, 22) or "05-03-2024"; "14:07".
    static std::string DateStamp(const kvx::LocalDateTime& now, int language);
    static std::string TimeStamp(const kvx::LocalDateTime& now);

    // Adds every level and world file of the data folder that the lists lack, named by
    // its header (or its four slot digits). "RELOADED LEVELS!" or "ERROR ON FILE " and
    // the last name whose slot did not parse. The profile is not saved.
    static std::string RebuildLevelList(PlayerProfile& profile, bool clearList);
    // The start of a file's JSON (about its first 333 bytes), read from its first 512
    // bytes without the hash check; "" when it cannot be read.
    static std::string LoadFileHeader(std::string_view filePath);
    // The value of the first member of a header's JSON, escapes decoded; "" when there
    // is none or it is null.
    static std::string NameFromHeader(std::string_view header);

    // ---- migration of legacy files (SaveLoadMigration.cpp) -----------------------------
    // The routine that converts the legacy files, one file per frame, and then calls
    // `finishStart` (the title screen finishing its start). It can be cut off at any
    // frame: a later start runs it again and it finishes the work.
    static kvx::Routine MigrateOldFiles(std::function<void()> finishStart);
    static OldLevelGrid DecompressOldLevel(std::span<const float> compData);
    static LevelFile ConvertLevel(const Level& level);
    using ConversionTable = std::unordered_map<int, int>;
    static void SetGroundConversion(ConversionTable& kinds, ConversionTable& shapes);
    static void SetBlockConversion(ConversionTable& table);
    static void SetEnemyConversion(ConversionTable& table);
    static void SetDecorConversion(ConversionTable& decorations, ConversionTable& turns);
    static void SetPlatformConversion(ConversionTable& table);
    // The new layers of one cell: (item, tile piece); (item, turn, colour) for blocks and
    // decorations; (icon item, turn). None for an old number the tables lack (ConvertLevel
    // logs how many it left out).
    static std::optional<std::array<int, 2>> ConvertGroundData(const ConversionTable& kinds, const ConversionTable& shapes,
                                                             const OldLevelGrid& grid, int x, int y);
    static std::optional<std::array<int, 3>> ConvertBlockData(const ConversionTable& blocks, const OldLevelGrid& grid, int x,
                                                            int y);
    static std::optional<std::array<int, 3>> ConvertDecorData(const ConversionTable& decorations,
                                                            const ConversionTable& turns, const OldLevelGrid& grid, int x,
                                                            int y);
    static std::array<int, 2> ConvertIconData(const OldLevelGrid& grid, int x, int y);
    static Placement CreatePlacement(const OldLevelGrid& grid, std::array<int, 3> blockValues,
                                     const ConversionTable& blocks, const ConversionTable& enemies, const Item& item, int x,
                                     int y);

private:
    static int GetOpenLevelNumber();
    static int GetOpenWorldNumber();
    static bool WriteLevelFile(int slot, const LevelFile& file);
    static bool WriteWorldFile(int slot, const WorldFile& file);
    static void WriteLevelPreviews(int slot, const LevelData& main);
    static void WriteWorldPreviews(int slot, std::span<const std::unique_ptr<WorldData>> datas);
    // Keeps an unreadable profile file under a new name in "/AutoSave".
    static bool SetAside(std::string_view path);
};

#pragma once
// The save container, the conversions of an area between its working and stored form,
// and every file of the data folder (levels, worlds, the profile, progress, hats and
// autosaves) with the preview pictures written beside them.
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
#include "_Scripts/data/PreviewPalette.h"
#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/io/Sha256.h"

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
class Sprite;
class Texture;
struct LocalDateTime;
class Storage;
}

class SaveLoad {
public:
    // The container text of a record.
    template <Json::Record T>
    static std::string ToText(const T& record) {
        // The JSON goes through the kept scratch buffer: a fresh 6 MB text for every
        // upload of a large level would be paged in and cleared again each time.
        std::string& json = ScratchJson();
        Json::WriteTo(json, record);
        return MakeContainer(json);
    }
    static std::string MakeContainer(std::string_view json);
    static void MakeContainer(std::string_view json, std::string& out);

    // Buffers of the file operations, kept between calls so that saving and loading a
    // large level allocate (and page in) nothing new. Main thread only, like every file
    // operation; a caller never holds on to them across another SaveLoad call.
    static std::string& ScratchJson();
    static std::string& ScratchFile();

    template <Json::Record T>
    static std::optional<T> LoadFromText(std::string_view text) {
        std::string& json = ScratchJson();
        std::string_view stored;
        if (!OpenContainer(text, json, stored)) return std::nullopt;
        // The record is read while another thread checks the hash; a mismatch throws
        // it away, with only the hash's complaint, as when the hash came first.
        kvx::Sha256::Pending hash(json);
        std::optional<T> record;
        std::string error;
        const bool read = Json::Read(json, record, error);
        if (hash.HexUpper() != stored) {
            kvx::Log::Error(kHashMismatch);
            return std::nullopt;
        }
        if (!read) kvx::Log::Error(error);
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
    // The JSON of `file` with its two areas written straight from their working form:
    // the text of LevelFile(..., main, sub) with file's other members, without the copy
    // into the stored form (file's own areas are not written). The text is the start of
    // `buffer`, which keeps its full size as room for the next save.
    static std::string_view WriteLevelJson(std::string& buffer, const LevelFile& file, const LevelData& main,
                                           const LevelData& sub);
    // An area that owns copies of the stored objects; none (with a log line) when the
    // stored form is broken: a missing table, a row of fewer than 14 columns, a cell or
    // object off the grid, a missing object entry.
    static std::optional<LevelData> DecompressLevelData(const CompressedLevelData& data);
    // The same for a stored form the caller drops: the area takes its objects instead of
    // copies (the stored form keeps its table and settings, and no objects).
    static std::optional<LevelData> DecompressLevelData(CompressedLevelData&& data);

    // Steps 1-4 of reading: on success `json` holds the decoded bytes and, when asked,
    // `hash` the stored hash text.
    static bool CheckContainer(std::string_view text, std::string& json, std::string* hash);
    // Steps 1-3: the decoded bytes and the stored hash text (part of `text`), not yet
    // compared; false with a log line when the container is malformed.
    static bool OpenContainer(std::string_view text, std::string& json, std::string_view& stored);
    static constexpr const char* kHashMismatch = "Hash doesn't match";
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
        std::string& json = ScratchJson();
        Json::WriteTo(json, saveObj);
        std::string& text = ScratchFile();
        MakeContainer(json, text);
        return WriteContainerFile(text, filePath);
    }
    // The record, or none: "File doesn't exist", a read error, or the container's checks.
    template <Json::Record T>
    static std::optional<T> LoadFromFile(std::string_view filePath) {
        const std::optional<MappedText> file = MapContainerFile(filePath);
        if (!file) return std::nullopt;
        return LoadFromText<T>(file->text());
    }
    // A file's text mapped read-only while the object lives (a leading byte-order mark
    // skipped): a large level is read without copying it. Files are only ever replaced
    // by a rename, so a mapped file never changes under its reader.
    class MappedText {
    public:
        MappedText() = default;
        MappedText(void* base, std::size_t size);
        // A file that could not be mapped, read into memory instead.
        explicit MappedText(std::string text) : copy_(std::move(text)), text_(copy_) {}
        MappedText(MappedText&& other) noexcept;
        MappedText& operator=(MappedText&&) = delete;
        ~MappedText();
        std::string_view text() const { return text_; }

    private:
        void* base_ = nullptr;
        std::size_t size_ = 0;
        std::string copy_;
        std::string_view text_;
    };
    // None with the same log lines as ReadContainerFile.
    static std::optional<MappedText> MapContainerFile(std::string_view filePath);
    static bool WriteContainerFile(std::string_view text, std::string_view filePath);
    // The whole file as text into `text` (a leading byte-order mark skipped); false with
    // a log line when it is missing or cannot be read.
    static bool ReadContainerFile(std::string_view filePath, std::string& text);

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

    // ---- preview pictures and thumbnail text (SaveLoadPreview.cpp) ----------------------
    // Pixel (i, j) counts from the lower left, so a picture shows its area upright. Every
    // drawn cell colour is speckled (a small random change per channel), so pictures are
    // not reproducible; tests seed kvx::Random. Level pictures take item colours from a
    // palette, by default the installed item catalogue's; world pictures use the world-map
    // catalogue (WorldItem), loaded on first use. Numbers from files or the server that
    // fall outside the tables (item, colour, background, start cell) draw neutrally with
    // a log line instead of failing.
    static constexpr int kThumbWidth = 15, kThumbHeight = 10;
    static constexpr int kImageSize = 250;
    static constexpr int kWorldThumbWidth = 32, kWorldThumbHeight = 36;
    static constexpr int kWorldImageWidth = 67, kWorldImageHeight = 136;
    static constexpr int kThumbnailTextCount = 1 + kThumbWidth * kThumbHeight;  // background and 150 cell codes
    static constexpr int kSpeckle = 8;
    static constexpr float kHatPixelsPerUnit = 20.0f;

    // The preview colours of the installed item catalogue (GameVar::items).
    static PreviewPalette CataloguePalette();

    // Files of the data folder: "/Thumb_NNNN.png", "/Big_NNNN.png", "/ThumbW_NNNN.png",
    // "/BigW_NNNN.png", and the autosave thumbnail "/AutoSave/Thumb_" name ".png". The
    // writers give false when the slot is negative or the picture is not encoded or written.
    static std::string ThumbnailPath(int fileIndex);
    static std::string LevelImagePath(int fileIndex);
    static std::string WorldThumbnailPath(int fileIndex);
    static std::string WorldImagePath(int fileIndex);
    static std::string AutoThumbnailPath(std::string_view numberString);

    static bool GenerateThumbnail(int fileIndex, const LevelData& data, const PreviewPalette& items = CataloguePalette());
    static bool GenerateLevelImage(int fileIndex, const LevelData& data, const PreviewPalette& items = CataloguePalette());
    static bool GenerateThumbnailAuto(std::string_view numberString, const LevelData& data,
                                      const PreviewPalette& items = CataloguePalette());
    // The world's first map (none draws an empty picture).
    static bool GenerateThumbnailW(int fileIndex, const WorldData* data);
    static bool GenerateWorldImage(int fileIndex, std::span<const std::unique_ptr<WorldData>> datas);

    // Drawing onto textures; each ends by applying the texture.
    // The 15 x 10 window around the start cell, with the start pixel in pure green.
    static void GenerateThumbnail(kvx::Texture& texture, const LevelData& data,
                                  const PreviewPalette& items = CataloguePalette());
    // Every cell of the area, with the start pixel in pure green.
    static void GenerateLevelImage(kvx::Texture& texture, const LevelData& data,
                                   const PreviewPalette& items = CataloguePalette());
    // The thumbnail of an online card from its cover line: reply fields 0-2, the
    // background number in field 3, then up to 150 cell codes. False (texture untouched,
    // with a log line) when field 3 is missing or a field it uses is not an integer.
    static bool GenerateThumbnail(kvx::Texture& tex, std::string_view cover,
                                  const PreviewPalette& items = CataloguePalette());
    // The 67 x 136 picture of every used map, two columns and four rows, map 0 top left.
    static std::shared_ptr<kvx::Texture> GenerateWorldImage(std::span<const std::unique_ptr<WorldData>> datas);

    // The background number and the 150 cell codes of the thumbnail window.
    static std::string GenerateThumbnailText(const LevelData& data, const PreviewPalette& items = CataloguePalette());

    // A hat sprite: a copy of the template texture ("Textures/hat_template", or
    // "Textures/sm_hat_template" for the small one) holding the raw RGBA bytes, pivot at
    // the centre, 20 pixels per unit. Null with a log line when the bytes do not fill
    // the template exactly or the template is missing.
    static std::shared_ptr<kvx::Sprite> CreateSprite(std::span<const std::uint8_t> data);
    static std::shared_ptr<kvx::Sprite> CreateSmolSprite(std::span<const std::uint8_t> data);
    static std::shared_ptr<kvx::Sprite> CreateSprite(std::span<const std::uint8_t> data,
                                                     const kvx::Texture& hatTemplate);

    // Steps of the pictures.
    // One world map drawn at an offset; not applied (callers apply once after all maps).
    static void GenerateThumbnailW(kvx::Texture& texture, const WorldData& data, kvx::Vector2Int offset);
    // Colour of a level cell before the speckle: background, back item darkened, front
    // item, object, then the shadow of a filled cell above.
    static kvx::Color GetThumbnailColor(int x, int y, const LevelData& data, kvx::Color backColor,
                                        std::span<const kvx::Color> tileColors,
                                        const PreviewPalette& items = CataloguePalette());
    // Adds d / 100 to red, green and blue with d uniform in [-variance, variance), clamps
    // them, and makes the colour opaque.
    static kvx::Color MutateColor(kvx::Color color, int variance);
    // The cell code of the thumbnail text: -1 nothing, an item number, or -colour-2 for
    // a colour-changing item.
    static int GetThumbnailBlock(int x, int y, const LevelData& data, const PreviewPalette& items = CataloguePalette());
    static std::vector<kvx::Color> GetBackColors();
    static std::vector<kvx::Color> GetTileColors();
    // Lower left cell of the thumbnail window: the start cell less (7, 4), kept on the grid.
    static kvx::Vector2Int ThumbnailWindow(const LevelData& data);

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
    // The level file, then the previews of `main` when given, with one data flush and
    // one folder flush for all of them; false when the level file is not written.
    static bool WriteLevelFileAndPreviews(int slot, const LevelFile& file, const LevelData* main);
    // DecompressLevelData; with `owned` (the same stored form) its objects are taken, not copied.
    static std::optional<LevelData> Decompress(const CompressedLevelData& data, CompressedLevelData* owned);
    // The same for the level file of `file` with the areas `main` and `sub` (WriteLevelJson).
    static bool WriteLevelFileAndPreviews(int slot, const LevelFile& file, const LevelData& main, const LevelData& sub);
    // The level file of the JSON text `json`, then the previews of `main` when given.
    static bool WriteLevelJsonAndPreviews(int slot, std::string_view json, const LevelData* main);
    static bool WriteWorldFile(int slot, const WorldFile& file);
    // The encoded PNG files of a level's thumbnail and level image (empty when not encoded).
    struct LevelPreviews {
        std::vector<std::uint8_t> thumbnail, image;
    };
    static LevelPreviews EncodeLevelPreviews(const LevelData& main);
    static void WriteWorldPreviews(int slot, std::span<const std::unique_ptr<WorldData>> datas);
    // Keeps an unreadable profile file under a new name in "/AutoSave".
    static bool SetAside(std::string_view path);
};

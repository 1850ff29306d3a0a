// Level and world files of the local library, and the file layer under every save.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "_Scripts/data/EditorSaves.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/PreviewKeys.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/data/WorldFile.h"
#include "engine/io/Base64.h"
#include "engine/io/Sha256.h"
#include "engine/io/Storage.h"
#include "engine/io/Utf8.h"

namespace {

kvx::Storage* g_folder = nullptr;

constexpr int kSlotCount = 10000;

void SetLevelPhase(ILevelEditorSaves* editor, int phase) {
    if (editor) editor->SetSavingPhase(phase);
}
void SetWorldPhase(IWorldEditorSaves* editor, int phase) {
    if (editor) editor->SetSavingPhase(phase);
}

// The library flags that a re-save keeps.
struct KeptLevelFlags {
    bool uploaded = false;
    bool saved = false;
    bool uploaded2 = false;

    static auto Members() {
        return std::make_tuple(Json::Field("uploaded", &KeptLevelFlags::uploaded),
                               Json::Field("saved", &KeptLevelFlags::saved),
                               Json::Field("uploaded2", &KeptLevelFlags::uploaded2));
    }
};

// The kept flags from the end of a level file: the members after the two areas, as
// the writer puts them, are decoded from the last few kilobytes of the Base64 body
// alone. Anything unexpected (another member order, a long bug report, a damaged end)
// falls back to reading the whole verified container.
std::optional<KeptLevelFlags> ReadKeptFlags(const std::string& path) {
    constexpr std::size_t kHashChars = 64;
    constexpr std::size_t kTailChars = 8192;  // a multiple of 4
    auto whole = [&] { return SaveLoad::LoadFromFile<KeptLevelFlags>(path); };
    const std::optional<std::filesystem::path> real = SaveLoad::Folder().Resolve(path);
    if (!real) return whole();
    std::FILE* file = std::fopen(real->c_str(), "rb");
    if (!file) return whole();
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(*real, ec);
    std::string head(kHashChars + 1, '\0'), tail;
    bool read = !ec && size > head.size() && std::fread(head.data(), 1, head.size(), file) == head.size();
    const bool hexHead = read && head.back() == ',' &&
                         std::all_of(head.begin(), head.end() - 1, [](char c) {
                             return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
                         });
    if (hexHead) {
        // Base64 groups count from the start of the body.
        const std::uintmax_t body = size - head.size();
        const std::uintmax_t from = body > kTailChars ? (body - kTailChars) / 4 * 4 : 0;
        tail.resize(static_cast<std::size_t>(body - from));
        read = std::fseek(file, static_cast<long>(head.size() + from), SEEK_SET) == 0 &&
               std::fread(tail.data(), 1, tail.size(), file) == tail.size();
    }
    std::fclose(file);
    if (!hexHead || !read) return whole();
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r' || tail.back() == ' ' || tail.back() == '\t'))
        tail.pop_back();
    std::string json, error;
    if (!kvx::Base64::Decode(tail, json, error)) return whole();
    // The first member after the areas; a raw `,"` never occurs inside a JSON string.
    const std::size_t at = json.rfind(",\"beaten\":");
    if (at == std::string::npos) return whole();
    // All three must be there: a file that lists them elsewhere is read whole.
    struct TailFlags {
        std::optional<bool> uploaded, saved, uploaded2;
        static auto Members() {
            return std::make_tuple(Json::Field("uploaded", &TailFlags::uploaded), Json::Field("saved", &TailFlags::saved),
                                   Json::Field("uploaded2", &TailFlags::uploaded2));
        }
    };
    std::optional<TailFlags> flags;
    if (!Json::Read("{" + json.substr(at + 1), flags, error) || !flags || !flags->uploaded || !flags->saved ||
        !flags->uploaded2)
        return whole();
    return KeptLevelFlags{*flags->uploaded, *flags->saved, *flags->uploaded2};
}

// Enters a name under a slot, replacing an entry of that slot.
void EnterName(PlayerProfile::SlotList& list, int slot, const Json::Text& name) { list.Set(slot, name.value_or("")); }

std::vector<std::uint8_t> ReadBytesOrEmpty(const std::string& path) {
    if (!SaveLoad::Folder().FileExists(path)) {
        kvx::Log::Error("File doesn't exist");
        return {};
    }
    auto bytes = SaveLoad::Folder().ReadBytes(path);
    return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}

} // namespace

// ---- the file layer ------------------------------------------------------------------

kvx::Storage& SaveLoad::Folder() {
    if (g_folder) return *g_folder;
    static const bool named = kvx::Storage::SetMainFolderName(GameVar::kStorageFolderName);
    (void)named;
    return kvx::Storage::Main();
}

void SaveLoad::SetFolder(kvx::Storage* folder) {
    g_folder = folder;
    PreviewKeys::ForgetAll();
}

bool SaveLoad::WriteContainerFile(std::string_view text, std::string_view filePath) {
    kvx::Storage& folder = Folder();
    const std::size_t slash = filePath.rfind('/');
    if (slash != std::string_view::npos && slash > 0) {
        const std::string_view parent = filePath.substr(0, slash);
        if (!folder.FolderExists(parent) && !folder.CreateFolder(parent)) return false;
    }
    return folder.WriteText(filePath, text);
}

bool SaveLoad::ReadContainerFile(std::string_view filePath, std::string& text) {
    if (!Folder().FileExists(filePath)) {
        kvx::Log::Error("File doesn't exist");
        return false;
    }
    const std::optional<std::filesystem::path> real = Folder().Resolve(filePath);
    if (!real) return false;  // logged by the storage folder
    // Read into the caller's buffer, which keeps its capacity between loads.
    std::FILE* file = std::fopen(real->c_str(), "rb");
    if (!file) {
        kvx::Log::Error("Cannot read " + std::string(filePath) + ": " + std::strerror(errno));
        return false;
    }
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(*real, ec);
    text.resize(ec ? 0 : static_cast<std::size_t>(size));
    text.resize(std::fread(text.data(), 1, text.size(), file));
    char chunk[1 << 12];  // a file that grew meanwhile
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        kvx::Log::Error("Cannot read " + std::string(filePath));
        return false;
    }
    if (text.starts_with(kvx::Utf8::kBom)) text.erase(0, kvx::Utf8::kBom.size());
    return true;
}

SaveLoad::MappedText::MappedText(void* base, std::size_t size) : base_(base), size_(size) {
    std::string_view text(static_cast<const char*>(base), size);
    if (text.starts_with(kvx::Utf8::kBom)) text.remove_prefix(kvx::Utf8::kBom.size());
    text_ = text;
}

SaveLoad::MappedText::MappedText(MappedText&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)), size_(std::exchange(other.size_, 0)), copy_(std::move(other.copy_)) {
    text_ = base_ ? other.text_ : std::string_view(copy_);
}

SaveLoad::MappedText::~MappedText() {
    if (base_) ::munmap(base_, size_);
}

std::optional<SaveLoad::MappedText> SaveLoad::MapContainerFile(std::string_view filePath) {
    if (!Folder().FileExists(filePath)) {
        kvx::Log::Error("File doesn't exist");
        return std::nullopt;
    }
    const std::optional<std::filesystem::path> real = Folder().Resolve(filePath);
    if (!real) return std::nullopt;  // logged by the storage folder
    const int fd = ::open(real->c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        kvx::Log::Error("Cannot read " + std::string(filePath) + ": " + std::strerror(errno));
        if (fd >= 0) ::close(fd);
        return std::nullopt;
    }
    if (st.st_size == 0) {
        ::close(fd);
        return MappedText();
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    void* base = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    const int err = errno;
    ::close(fd);
    if (base == MAP_FAILED) {
        // Some file systems cannot map files: read it instead.
        kvx::Log::Warning("Cannot map " + std::string(filePath) + ": " + std::strerror(err));
        std::string text;
        if (!ReadContainerFile(filePath, text)) return std::nullopt;
        return MappedText(std::move(text));
    }
    return MappedText(base, size);
}

std::string SaveLoad::Padded(int number, int digits) {
    char text[24];
    const long long n = number;
    std::snprintf(text, sizeof text, "%s%0*lld", n < 0 ? "-" : "", digits, std::llabs(n));
    return text;
}

std::string SaveLoad::LevelPath(int slot) { return "/level_" + Padded(slot) + ".kvx"; }

std::string SaveLoad::WorldPath(int slot) { return "/world_" + Padded(slot) + ".kwx"; }

int SaveLoad::GetOpenLevelNumber() {
    for (int n = 0; n < kSlotCount; ++n)
        if (!Folder().FileExists(LevelPath(n))) return n;
    return -1;
}

int SaveLoad::GetOpenWorldNumber() {
    for (int n = 0; n < kSlotCount; ++n)
        if (!Folder().FileExists(WorldPath(n))) return n;
    return -1;
}

bool SaveLoad::WriteLevelFile(int slot, const LevelFile& file) { return SaveToFile(file, LevelPath(slot)); }

bool SaveLoad::WriteWorldFile(int slot, const WorldFile& file) { return SaveToFile(file, WorldPath(slot)); }

// The previews are drawn while the disk takes the level file, and written only once the
// file is in place: a slot whose file failed keeps its old previews. A preview that
// cannot be written is logged by its writer; the file is what counts.
bool SaveLoad::WriteLevelFileAndPreviews(int slot, const LevelFile& file, const LevelData* main) {
    std::string& json = ScratchJson();
    Json::WriteTo(json, file);
    return WriteLevelJsonAndPreviews(slot, json, main);
}

bool SaveLoad::WriteLevelFileAndPreviews(int slot, const LevelFile& file, const LevelData& main, const LevelData& sub) {
    // A buffer of its own, kept at its full size: the loads that share the scratch buffer
    // would shrink it, and each save would then clear its room again.
    static std::string buffer;
    return WriteLevelJsonAndPreviews(slot, WriteLevelJson(buffer, file, main, sub), &main);
}

bool SaveLoad::WriteLevelJsonAndPreviews(int slot, std::string_view json, const LevelData* main) {
    kvx::Storage& folder = Folder();
    kvx::Storage::PendingWrite pending = folder.BeginWrite(LevelPath(slot));
    // The container as MakeContainer makes it, handed to the disk piece by piece so that
    // it starts writing while the rest is encoded. The piece buffer keeps its size: it is
    // cleared once, not before every piece.
    constexpr std::size_t kPiece = std::size_t{3} << 18;  // a multiple of 3: the pieces' Base64 joins up
    static std::string piece;
    piece.resize(std::max(piece.size(), kvx::Base64::EncodedLength(kPiece) + 65));
    const std::string hash = kvx::Sha256::HexUpper(json);
    std::copy(hash.begin(), hash.end(), piece.data());
    piece[hash.size()] = ',';
    std::size_t head = hash.size() + 1;
    for (std::size_t at = 0;; at += kPiece) {
        const std::string_view part = json.substr(std::min(at, json.size()), kPiece);
        kvx::Base64::EncodeTo(piece.data() + head, part);
        const std::size_t size = head + kvx::Base64::EncodedLength(part.size());
        if (!pending.Append({reinterpret_cast<const std::uint8_t*>(piece.data()), size})) return false;
        head = 0;
        if (at + kPiece >= json.size()) break;
    }
    // A re-save whose pictures would show what the slot's pictures already show keeps them.
    const std::uint64_t key = main ? PreviewKeys::Of(*main) : 0;
    const bool redraw = main && !(PreviewKeys::Drawn(slot, key) && folder.FileExists(ThumbnailPath(slot)) &&
                                  folder.FileExists(LevelImagePath(slot)));
    LevelPreviews previews;
    if (redraw) previews = EncodeLevelPreviews(*main);
    if (!pending.Commit(kvx::Storage::Flush::Data)) return false;
    if (redraw) {
        PreviewKeys::Forget(slot);
        const bool thumbnail = !previews.thumbnail.empty() &&
                               folder.Write(ThumbnailPath(slot), previews.thumbnail, kvx::Storage::Flush::None);
        const bool image = !previews.image.empty() &&
                           folder.Write(LevelImagePath(slot), previews.image, kvx::Storage::Flush::None);
        if (thumbnail && image) PreviewKeys::Remember(slot, key);
    }
    // One folder flush makes the renames of the file and its previews last.
    folder.SyncFolder("/");
    return true;
}

void SaveLoad::WriteWorldPreviews(int slot, std::span<const std::unique_ptr<WorldData>> datas) {
    GenerateThumbnailW(slot, datas.empty() ? nullptr : datas[0].get());
    GenerateWorldImage(slot, datas);
}

// ---- levels ----------------------------------------------------------------------------

bool SaveLoad::SaveNewLevel(const std::string& levelName, const LevelData& main, const LevelData& sub) {
    const int slot = GetOpenLevelNumber();
    GameVar::levelNumber = slot;
    if (slot < 0) return false;

    PlayerProfile profile = LoadProfile();
    ILevelEditorSaves* editor = EditorLinks::LevelEditor();
    SetLevelPhase(editor, kSaving);
    // The areas are written straight from `main` and `sub` into the file.
    LevelFile file;
    file.levelName = levelName;
    file.creator = profile.creatorName;
    file.creatorGuid = profile.guid;
    // The file first: a slot whose file is not written gets no previews either.
    if (!WriteLevelFileAndPreviews(slot, file, main, sub)) {
        GameVar::levelNumber = -1;  // the slot was not taken
        SetLevelPhase(editor, kSaveFailed);
        return false;
    }
    // Listed only once the file exists, so the library never shows a level without one.
    EnterName(profile.LevelList(), slot, levelName);
    const bool listed = SaveProfile(profile);
    SetLevelPhase(editor, kSaved);
    return listed;
}

bool SaveLoad::SaveLevel(const std::string& levelName, bool changeName, const LevelData& main, const LevelData& sub) {
    ILevelEditorSaves* editor = EditorLinks::LevelEditor();
    const int slot = GameVar::levelNumber;
    if (slot < 0) {
        // The editor asks for a name and saves it as a new level.
        if (editor) editor->NewLevelName();
        else kvx::Log::Warning("A level without a slot can only be saved from the level editor");
        return false;
    }

    PlayerProfile profile = LoadProfile();
    SetLevelPhase(editor, kSaving);
    // The areas are written straight from `main` and `sub` into the file.
    LevelFile file;
    file.levelName = levelName;
    file.creator = profile.creatorName;
    file.creatorGuid = profile.guid;
    const std::string path = LevelPath(slot);
    if (!Folder().FileExists(path)) {
        kvx::Log::Error("File " + Padded(slot) + " doesn't exist");
    } else if (const std::optional<KeptLevelFlags> old = ReadKeptFlags(path)) {
        file.uploaded = old->uploaded;
        file.saved = old->saved;
        file.uploaded2 = old->uploaded2;
    }
    // The file first: when it is not written, the slot keeps its old file and previews.
    if (!WriteLevelFileAndPreviews(slot, file, main, sub)) {
        SetLevelPhase(editor, kSaveFailed);
        return false;
    }
    bool ok = true;
    if (changeName) {
        // Removed first so that the entry is made anew under the new name.
        profile.LevelList().Remove(slot);
        EnterName(profile.LevelList(), slot, levelName);
        ok = SaveProfile(profile);
    }
    SetLevelPhase(editor, kSaved);
    return ok;
}

bool SaveLoad::SaveLevel(const LevelData& main, const LevelData& sub) {
    std::string name;
    if (GameVar::levelNumber >= 0) {
        const PlayerProfile profile = LoadProfile();
        if (const std::string* listed = profile.LevelList().Find(GameVar::levelNumber)) name = *listed;
        else kvx::Log::Warning("Level " + Padded(GameVar::levelNumber) + " is not in the level list");
    }
    return SaveLevel(name, false, main, sub);
}

bool SaveLoad::SaveLevel(int slot, const LevelFile& levelFile, bool addToList) {
    std::optional<LevelData> main;
    if (levelFile.mainData) main = DecompressLevelData(*levelFile.mainData);
    if (!WriteLevelFileAndPreviews(slot, levelFile, main ? &*main : nullptr)) return false;
    if (!addToList) return true;
    PlayerProfile profile = LoadProfile();
    EnterName(profile.LevelList(), slot, levelFile.levelName);
    return SaveProfile(profile);
}

std::optional<LevelFile> SaveLoad::LoadLevel(int slot) {
    const std::string path = LevelPath(slot);
    if (!Folder().FileExists(path)) {
        kvx::Log::Error("File " + Padded(slot) + " doesn't exist");
        return std::nullopt;
    }
    return LoadFromFile<LevelFile>(path);
}

int SaveLoad::SaveOnlineLevel(LevelFile& levelFile, int onlineId) {
    const int slot = GetOpenLevelNumber();
    if (slot < 0) return -1;
    levelFile.beaten = true;
    levelFile.uploaded = true;
    levelFile.onlineId = onlineId;
    std::optional<LevelData> main;
    if (levelFile.mainData) main = DecompressLevelData(*levelFile.mainData);
    if (!WriteLevelFileAndPreviews(slot, levelFile, main ? &*main : nullptr)) return -1;
    PlayerProfile profile = LoadProfile();
    EnterName(profile.LevelList(), slot, levelFile.levelName);
    // The level is kept even when the list is not saved; a list rebuild finds it.
    SaveProfile(profile);
    return slot;
}

std::vector<std::uint8_t> SaveLoad::LoadLevelBytes(int slot) { return ReadBytesOrEmpty(LevelPath(slot)); }

bool SaveLoad::SetLevelBool(int slot, std::string_view variable, bool boolValue) {
    std::optional<LevelFile> file = LoadLevel(slot);
    if (!file) return false;
    if (variable == "uploaded2") file->uploaded2 = boolValue;
    else if (variable == "uploaded") file->uploaded = boolValue;
    else if (variable == "allowOtherMaps") file->allowOtherMaps = boolValue;
    else if (variable == "bugReported") file->bugReported = boolValue;
    else if (variable == "beaten") file->beaten = boolValue;
    else if (variable == "saved") file->saved = boolValue;
    else if (variable == "lost") file->lost = boolValue;
    return WriteLevelFile(slot, *file);
}

bool SaveLoad::ClearLevelBugInfo(int slot) {
    std::optional<LevelFile> file = LoadLevel(slot);
    if (!file) return false;
    file->bugInfo.reset();
    return WriteLevelFile(slot, *file);
}

bool SaveLoad::SetLevelOnlineId(int levelNumber, int newId) {
    std::optional<LevelFile> file = LoadLevel(levelNumber);
    if (!file) return false;
    file->onlineId = newId;
    return WriteLevelFile(levelNumber, *file);
}

// ---- worlds ----------------------------------------------------------------------------

bool SaveLoad::SaveNewWorld(const std::string& worldName, const std::string& description, const std::string& ending,
                            std::span<const std::unique_ptr<WorldData>> datas) {
    const int slot = GetOpenWorldNumber();
    GameVar::worldNumber = slot;
    if (slot < 0) return false;

    PlayerProfile profile = LoadProfile();
    IWorldEditorSaves* editor = EditorLinks::WorldEditor();
    SetWorldPhase(editor, kSaving);
    WorldFile file(worldName, profile.creatorName, profile.guid, description, datas);
    file.ending = ending;
    file.lives = editor ? editor->Lives() : 0;
    if (!WriteWorldFile(slot, file)) {
        GameVar::worldNumber = -1;
        SetWorldPhase(editor, kSaveFailed);
        return false;
    }
    WriteWorldPreviews(slot, datas);
    EnterName(profile.WorldList(), slot, worldName);
    const bool listed = SaveProfile(profile);
    SetWorldPhase(editor, kSaved);
    GameVar::worldGuid = file.worldGuid;
    return listed;
}

bool SaveLoad::SaveWorld(const std::string& worldName, const std::string& description, const std::string& ending,
                         bool changeName, std::span<const std::unique_ptr<WorldData>> datas) {
    IWorldEditorSaves* editor = EditorLinks::WorldEditor();
    const int slot = GameVar::worldNumber;
    if (slot < 0) {
        if (editor) editor->NewWorldName();
        else kvx::Log::Warning("A world without a slot can only be saved from the world editor");
        return false;
    }

    PlayerProfile profile = LoadProfile();
    SetWorldPhase(editor, kSaving);
    const std::optional<WorldFile> old = LoadWorld(slot);
    WorldFile file(worldName, profile.creatorName, profile.guid, description, datas);
    file.ending = ending;
    file.lives = editor ? editor->Lives() : 0;
    if (old) file.uploaded = old->uploaded;
    if (!WriteWorldFile(slot, file)) {
        SetWorldPhase(editor, kSaveFailed);
        return false;
    }
    WriteWorldPreviews(slot, datas);
    bool ok = true;
    if (changeName) {
        profile.WorldList().Remove(slot);
        EnterName(profile.WorldList(), slot, worldName);
        ok = SaveProfile(profile);
    }
    SetWorldPhase(editor, kSaved);
    GameVar::worldGuid = file.worldGuid;
    return ok;
}

bool SaveLoad::SaveWorld(const WorldFile& file, int slot) {
    if (!WriteWorldFile(slot, file)) return false;
    if (file.datas) WriteWorldPreviews(slot, *file.datas);
    else WriteWorldPreviews(slot, {});
    return true;
}

std::optional<WorldFile> SaveLoad::DeserializeWorldBytes(std::span<const std::uint8_t> data) {
    return LoadFromBytes<WorldFile>(data);
}

std::optional<WorldFile> SaveLoad::LoadWorld(int slot) {
    std::optional<WorldFile> world = LoadFromFile<WorldFile>(WorldPath(slot));
    if (world) GameVar::worldGuid = world->worldGuid;
    return world;
}

int SaveLoad::SaveOnlineWorld(WorldFile& worldFile, int /*onlineId*/) {
    // The record keeps the id it was downloaded with.
    const int slot = GetOpenWorldNumber();
    if (slot < 0) return -1;
    worldFile.beaten = true;
    worldFile.uploaded = true;
    if (!WriteWorldFile(slot, worldFile)) return -1;
    if (worldFile.datas) WriteWorldPreviews(slot, *worldFile.datas);
    else WriteWorldPreviews(slot, {});
    PlayerProfile profile = LoadProfile();
    EnterName(profile.WorldList(), slot, worldFile.worldName);
    SaveProfile(profile);
    return slot;
}

std::vector<std::uint8_t> SaveLoad::LoadWorldBytes(int slot) { return ReadBytesOrEmpty(WorldPath(slot)); }

bool SaveLoad::SetWorldBool(int slot, std::string_view variable, bool boolValue) {
    std::optional<WorldFile> file = LoadWorld(slot);
    if (!file) return false;
    if (variable == "beaten") file->beaten = boolValue;
    else if (variable == "uploaded") file->uploaded = boolValue;
    else if (variable == "saved") file->saved = boolValue;
    return WriteWorldFile(slot, *file);
}

bool SaveLoad::SetWorldOnlineId(int worldNumber, int newId) {
    std::optional<WorldFile> file = LoadWorld(worldNumber);
    if (!file) return false;
    file->onlineId = newId;
    return WriteWorldFile(worldNumber, *file);
}

/*
 * Turns .NET binary files of profiles, levels, hats and challenge progress into current records.
 * Bytes come from the save folder or straight from the caller, Parse makes a document of them, and
 * the name of its root class decides whether it is accepted. Most records are then filled through
 * JSON, while the oldest level layout is read member by member and handed to SaveLoad for
 * conversion. A failure at one step ends the load with none, and no state is kept between calls.
 */
#include "_Scripts/data/LoadOld.h"

#include <algorithm>
#include <limits>

#include "_Scripts/data/SaveLoad.h"
#include "engine/core/Log.h"
#include "engine/io/Nrbf.h"
#include "engine/io/Storage.h"

namespace {

// Callers get none both for a missing file and for one that exists but cannot be read; only the
// log tells the two apart.
std::optional<std::vector<std::uint8_t>> ReadIfPresent(std::string_view path) {
    kvx::Storage& folder = SaveLoad::Folder();
    if (!folder.FileExists(path)) return std::nullopt;
    auto bytes = folder.ReadBytes(path);
    if (!bytes) kvx::Log::Error("Cannot read the legacy file " + std::string(path));
    return bytes;
}

std::optional<kvx::NrbfDocument> Parse(std::span<const std::uint8_t> bytes, std::string_view what) {
    std::string error;
    auto doc = kvx::NrbfReader::Read(bytes, error);
    if (!doc) kvx::Log::Error("Legacy " + std::string(what) + " unreadable: " + error);
    return doc;
}

// False as well for a document without a root and for a root that is not a class, such as a bare
// array. After a true answer RootObject() can therefore be dereferenced without another check.
bool RootIs(const kvx::NrbfDocument& doc, std::string_view className) {
    const kvx::NrbfObject* root = doc.RootObject();
    return root && root->IsClass() && root->ShortTypeName() == className;
}

// The graph read into a record of this system through its JSON binding: members are
// matched by name exactly as when a saved file is read.
template <class T>
std::optional<T> FromGraph(const kvx::NrbfDocument& doc, std::string_view className) {
    if (!RootIs(doc, className)) {
        kvx::Log::Error("Legacy file holds " + std::string(doc.RootObject() ? doc.RootObject()->TypeName() : "no object") +
                        ", not " + std::string(className));
        return std::nullopt;
    }
    std::string error;
    // The detour through JSON text lets one Members() list serve both kinds of file. Renaming a
    // field there also changes which legacy member fills it.
    std::optional<std::string> json = kvx::NrbfReader::ToJson(doc.Root(), error);
    if (!json) {
        kvx::Log::Error("Legacy " + std::string(className) + " unreadable: " + error);
        return std::nullopt;
    }
    std::optional<T> record;
    if (!Json::Read(*json, record, error)) {
        kvx::Log::Error("Legacy " + std::string(className) + " unreadable: " + error);
        return std::nullopt;
    }
    // The read can succeed and still leave no record, so this case is logged separately before
    // none is returned.
    if (!record) kvx::Log::Error("Legacy " + std::string(className) + " is empty");
    return record;
}

// A missing member counts as 0. A number beyond the range of int stops at the nearest limit
// instead of wrapping in the cast: 3000000000 becomes 2147483647.
int ClampedInt(const kvx::NrbfValue* v) {
    if (!v) return 0;
    return static_cast<int>(std::clamp<std::int64_t>(v->AsInt64(), std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

Json::Text TextMember(const kvx::NrbfObject& o, std::string_view name) {
    const kvx::NrbfValue* v = o.Member(name);
    if (v && v->AsString()) return *v->AsString();
    return std::nullopt;
}

// Only the root class and the cell grid are required. Absent names stay missing, absent start
// coordinates become 0 and absent flags become false, so a sparse level still loads.
std::optional<Level> LevelFromGraph(const kvx::NrbfDocument& doc) {
    if (!RootIs(doc, "Level")) {
        kvx::Log::Error("Legacy file holds " + std::string(doc.RootObject() ? doc.RootObject()->TypeName() : "no object") +
                        ", not a level");
        return std::nullopt;
    }
    const kvx::NrbfObject& root = *doc.RootObject();
    Level level;
    level.levelName = TextMember(root, "levelName");
    level.creator = TextMember(root, "creator");
    level.startX = ClampedInt(root.Member("startX"));
    level.startY = ClampedInt(root.Member("startY"));
    const kvx::NrbfValue* comp = root.Member("compData");
    const kvx::NrbfObject* grid = comp ? comp->AsObject() : nullptr;
    // Covers an absent member, one that holds no object and an object that is not an array. An
    // array without values passes and leaves compData empty.
    if (!grid || !grid->IsArray()) {
        kvx::Log::Error("Legacy level without its cell grid");
        return std::nullopt;
    }
    level.compData.reserve(grid->values.size());
    for (const kvx::NrbfValue& v : grid->values) level.compData.push_back(static_cast<float>(v.AsDouble(-1)));
    const kvx::NrbfValue* flag = root.Member("beaten");
    level.beaten = flag && flag->AsBool();
    flag = root.Member("uploaded");
    level.uploaded = flag && flag->AsBool();
    flag = root.Member("saved");
    level.saved = flag && flag->AsBool();
    return level;
}

} // namespace

std::string LoadOld::LevelPath(int slot) { return "/level_" + SaveLoad::Padded(slot, 2) + ".kvx"; }
std::string LoadOld::SpecialHatPath(int number) { return "/hat_" + SaveLoad::Padded(number, 4) + ".hat"; }
std::string LoadOld::ChallengeProgressPath(int index) { return "/progress_" + SaveLoad::Padded(index, 2) + ".chp"; }

std::optional<PlayerProfile> LoadOld::LoadProfile() {
    auto bytes = ReadIfPresent(kProfilePath);
    if (!bytes) return std::nullopt;
    auto doc = Parse(*bytes, "profile");
    if (!doc) return std::nullopt;
    std::optional<PlayerProfile> profile = FromGraph<PlayerProfile>(*doc, "PlayerProfile");
    // The replacement guid exists only in the returned profile; nothing here writes it back to the
    // file, so the caller must save the profile to keep it.
    if (profile && (!profile->guid || profile->guid->size() <= 1)) profile->GenerateGuid();
    return profile;
}

std::optional<LevelFile> LoadOld::LoadLevel(int slot) { return LoadLevel(LevelPath(slot)); }

std::optional<LevelFile> LoadOld::LoadLevel(std::string_view path) {
    auto bytes = ReadIfPresent(path);
    if (!bytes) return std::nullopt;
    return DeserializeLevelBytes(*bytes);
}

std::optional<LevelFile> LoadOld::LoadOldLevel(std::string_view path) {
    auto bytes = ReadIfPresent(path);
    if (!bytes) return std::nullopt;
    return DeserializeOldLevelBytes(*bytes);
}

std::optional<LevelFile> LoadOld::DeserializeLevelBytes(std::span<const std::uint8_t> bytes) {
    auto doc = Parse(bytes, "level");
    if (!doc) return std::nullopt;
    // The root name picks the route: a LevelFile is returned as stored, while anything else is
    // tried as the oldest layout, where a root other than Level is refused.
    if (RootIs(*doc, "LevelFile")) return FromGraph<LevelFile>(*doc, "LevelFile");
    // Logged before the root is checked, so this message alone does not mean that the level was
    // loaded.
    kvx::Log::Info("loaded old level...");
    std::optional<Level> level = LevelFromGraph(*doc);
    if (!level) return std::nullopt;
    return SaveLoad::ConvertLevel(*level);
}

// Stricter than DeserializeLevelBytes: a LevelFile root gives none here, because the record step
// accepts only a Level.
std::optional<LevelFile> LoadOld::DeserializeOldLevelBytes(std::span<const std::uint8_t> bytes) {
    std::optional<Level> level = DeserializeLevelRecord(bytes);
    if (!level) return std::nullopt;
    return SaveLoad::ConvertLevel(*level);
}

std::optional<Level> LoadOld::DeserializeLevelRecord(std::span<const std::uint8_t> bytes) {
    auto doc = Parse(bytes, "level");
    if (!doc) return std::nullopt;
    return LevelFromGraph(*doc);
}

std::optional<ChallengeHat> LoadOld::LoadSpecialHat(int number) {
    auto bytes = ReadIfPresent(SpecialHatPath(number));
    if (!bytes) return std::nullopt;
    return DeserializeSpecialHat(*bytes);
}

std::optional<ChallengeHat> LoadOld::DeserializeSpecialHat(std::span<const std::uint8_t> bytes) {
    auto doc = Parse(bytes, "hat");
    if (!doc) return std::nullopt;
    return FromGraph<ChallengeHat>(*doc, "ChallengeHat");
}

std::optional<ChallengeProgress> LoadOld::LoadChallengeProgress(int index) {
    auto bytes = ReadIfPresent(ChallengeProgressPath(index));
    if (!bytes) return std::nullopt;
    auto doc = Parse(*bytes, "challenge progress");
    if (!doc) return std::nullopt;
    return FromGraph<ChallengeProgress>(*doc, "ChallengeProgress");
}

bool LoadOld::IsContainerFile(std::string_view path) {
    // A legacy stream always begins with its header record, byte 0; a container with
    // the hexadecimal digits of its hash.
    auto first = SaveLoad::Folder().ReadFirstBytes(path, 1);
    // A missing or empty file is no container. The test is for the byte value 0, not the
    // character: a hash that starts with the digit 0 has 48 as its first byte and still counts as
    // a container.
    return first && !first->empty() && (*first)[0] != 0;
}

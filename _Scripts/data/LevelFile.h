/*
 * Describes a stored level as plain fields, each paired with a JSON name in a Members list. The
 * full constructor takes two working areas and keeps only their compressed form, while a
 * default-constructed object starts without areas, ready to be filled in field by field.
 */
#pragma once
// One saved level: its names, both areas in stored form, library flags, online and
// autosave identity and an optional bug report. Move-only like its areas.
#include <optional>
#include <string>

#include "_Scripts/data/CompressedLevelData.h"
#include "_Scripts/data/JsonBinding.h"

// A forward declaration is enough, since the constructor only takes references.
class LevelData;

class BugInfo {
public:
    Json::Text description;
    Json::Text deviceLang;
    Json::Text usedLang;
    Json::Text platform;
    Json::Text version;
    Json::Text deviceModel;
    Json::Text operatingSystem;
    // The memory and screen entries are text like the rest, so no number or unit is interpreted
    // here.
    Json::Text systemMemory;
    Json::Text graphicsMemory;
    Json::Text screenSize;
    Json::Text screenRefresh;

    // A field missing from this list is not offered to the JSON code, so a new member needs a line
    // here too.
    static auto Members() {
        return std::make_tuple(
            Json::Field("description", &BugInfo::description), Json::Field("deviceLang", &BugInfo::deviceLang),
            Json::Field("usedLang", &BugInfo::usedLang), Json::Field("platform", &BugInfo::platform),
            Json::Field("version", &BugInfo::version), Json::Field("deviceModel", &BugInfo::deviceModel),
            Json::Field("operatingSystem", &BugInfo::operatingSystem),
            Json::Field("systemMemory", &BugInfo::systemMemory),
            Json::Field("graphicsMemory", &BugInfo::graphicsMemory),
            Json::Field("screenSize", &BugInfo::screenSize), Json::Field("screenRefresh", &BugInfo::screenRefresh));
    }
};

class LevelFile {
public:
    Json::Text levelName;
    Json::Text creator;
    Json::Text creatorGuid;
    // Empty after default construction, so test both areas before use; the full constructor sets
    // both.
    std::optional<CompressedLevelData> mainData;
    std::optional<CompressedLevelData> subData;
    bool beaten = false;
    bool uploaded = false;
    bool saved = false;
    int onlineId = -1;
    // The one flag that starts out true.
    bool allowOtherMaps = true;
    bool uploaded2 = false;
    bool lost = false;
    int autoId = -1;
    Json::Text dateStamp;
    Json::Text timeStamp;
    bool bugReported = false;
    // Separate from bugReported; nothing in this class keeps the two in step, so code that sets
    // one must see to the other.
    std::optional<BugInfo> bugInfo;

    LevelFile() = default;
    // Both areas are compressed (copied) into the stored form.
    LevelFile(std::string levelName, std::string creator, std::string creatorGuid, const LevelData& main,
              const LevelData& sub);
    // Declaring the moves removes the implicit copy operations, so a level has to be passed on by
    // std::move or by reference.
    LevelFile(LevelFile&&) = default;
    LevelFile& operator=(LevelFile&&) = default;

    // The strings are the names in stored files: renaming a C++ member is harmless while its
    // string stays the same, but changing a string breaks the match with files already written.
    static auto Members() {
        return std::make_tuple(
            Json::Field("levelName", &LevelFile::levelName), Json::Field("creator", &LevelFile::creator),
            Json::Field("creatorGuid", &LevelFile::creatorGuid), Json::Field("mainData", &LevelFile::mainData),
            Json::Field("subData", &LevelFile::subData), Json::Field("beaten", &LevelFile::beaten),
            Json::Field("uploaded", &LevelFile::uploaded), Json::Field("saved", &LevelFile::saved),
            Json::Field("onlineId", &LevelFile::onlineId), Json::Field("allowOtherMaps", &LevelFile::allowOtherMaps),
            Json::Field("uploaded2", &LevelFile::uploaded2), Json::Field("lost", &LevelFile::lost),
            Json::Field("autoId", &LevelFile::autoId), Json::Field("dateStamp", &LevelFile::dateStamp),
            Json::Field("timeStamp", &LevelFile::timeStamp), Json::Field("bugReported", &LevelFile::bugReported),
            Json::Field("bugInfo", &LevelFile::bugInfo));
    }
};

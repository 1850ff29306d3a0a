#pragma once
// Everything the player sets or earns across runs: creator name and guid, settings,
// the two key-binding tables, hats, the online ids liked, cleared and uploaded, the
// classic challenge run and the slot-to-name lists of the local library.
//
// The twelve collections at the end are properties over private fields that are not
// stored themselves. Each getter creates its collection on first use (an empty list
// or table; for the key tables a copy of the default table), so a getter never gives
// nothing. Reading a file fills them in place: a file that lacks a binding keeps the
// default key for it.
#include <optional>
#include <string>
#include <vector>

#include "_Scripts/data/ControlMap.h"
#include "_Scripts/data/JsonBinding.h"
#include "_Scripts/data/Keybind.h"
#include "_Scripts/data/OrderedDictionary.h"

class PlayerProfile {
public:
    using KeyTable = OrderedDictionary<Keybind, int>;
    using SlotList = OrderedDictionary<int, std::string>;
    using ControlMapTable = OrderedDictionary<std::string, ControlMap>;

    Json::Text creatorName;
    Json::Text uuid;  // unused
    std::optional<Json::Array<float>> stats;  // unused
    // Lists of the legacy profile; the migration clears them.
    std::optional<Json::Array<Json::Text>> levelNames;
    std::optional<Json::Array<Json::Text>> levelDescriptions;
    std::optional<Json::Array<Json::Text>> levelNumbers;
    float buttonScale = 0;  // the screens take a value below 0.5 as 1
    bool muteAudio = false;
    std::optional<Json::Array<int>> unlockedHats;  // normal hats 0-54, in the order won
    int currentHat = 0;  // normal hat number + 1 (0 none), or an earned hat's number
    float autoSaveInterval = 120;  // seconds; 0 turns the editor's autosave off
    int levelsBeaten = 0;  // classic challenge run
    int lives = 0;         // classic challenge run
    Json::Text guid;       // creator identifier, 36-character GUID text
    int musicVolume = 10;
    int soundVolume = 10;
    bool allowOtherMapsDefault = true;
    bool fixedHats = false;  // unlockedHats has been cleaned of negative numbers
    int checkedForLost = 0;
    int recoveredLevels = 0;
    int recoveredWorlds = 0;
    Json::Text lastNotice = std::string();
    int nextAutoSect = 70;  // autosave section 0, 10, ..., 70
    bool fullScreen = true;
    bool specialHatCurrent = false;
    float buttonOp = 0.75f;

    // The defaults; the collections are created on first use.
    PlayerProfile() = default;
    // A new player: the defaults, the name, a new guid and an empty liked list.
    explicit PlayerProfile(std::string creatorName);

    // Sets guid to a new random GUID.
    void GenerateGuid();

    std::vector<int>& LikedLevels() const { return Made(likedLevels); }
    std::vector<int>& ClearedLevels() const { return Made(clearedLevels); }
    std::vector<int>& UploadedLevels() const { return Made(uploadedLevels); }
    std::vector<int>& SpecialHats() const { return Made(specialHats); }  // earned challenge hats
    SlotList& LevelList() const { return Made(levelList); }  // level slot -> name
    SlotList& WorldList() const { return Made(worldList); }  // world slot -> name
    std::vector<int>& UploadedWorlds() const { return Made(uploadedWorlds); }
    std::vector<int>& LikedWorlds() const { return Made(likedWorlds); }
    std::vector<int>& ClearedWorlds() const { return Made(clearedWorlds); }
    KeyTable& Keybind1() const;
    KeyTable& Keybind2() const;
    ControlMapTable& ControlMaps() const { return Made(controlMaps); }
    void SetKeybind1(KeyTable table) { keybind1 = std::move(table); }
    void SetKeybind2(KeyTable table) { keybind2 = std::move(table); }
    void SetControlMaps(ControlMapTable table) { controlMaps = std::move(table); }

    static auto Members() {
        using P = PlayerProfile;
        return std::make_tuple(
            Json::Field("creatorName", &P::creatorName), Json::Field("uuid", &P::uuid),
            Json::Field("stats", &P::stats), Json::Field("levelNames", &P::levelNames),
            Json::Field("levelDescriptions", &P::levelDescriptions), Json::Field("levelNumbers", &P::levelNumbers),
            Json::Field("buttonScale", &P::buttonScale), Json::Field("muteAudio", &P::muteAudio),
            Json::Field("unlockedHats", &P::unlockedHats), Json::Field("currentHat", &P::currentHat),
            Json::Field("autoSaveInterval", &P::autoSaveInterval), Json::Field("levelsBeaten", &P::levelsBeaten),
            Json::Field("lives", &P::lives), Json::Field("guid", &P::guid),
            Json::Field("musicVolume", &P::musicVolume), Json::Field("soundVolume", &P::soundVolume),
            Json::Field("allowOtherMapsDefault", &P::allowOtherMapsDefault), Json::Field("fixedHats", &P::fixedHats),
            Json::Field("checkedForLost", &P::checkedForLost), Json::Field("recoveredLevels", &P::recoveredLevels),
            Json::Field("recoveredWorlds", &P::recoveredWorlds), Json::Field("lastNotice", &P::lastNotice),
            Json::Field("nextAutoSect", &P::nextAutoSect), Json::Field("fullScreen", &P::fullScreen),
            Json::Field("specialHatCurrent", &P::specialHatCurrent), Json::Field("buttonOp", &P::buttonOp),
            Json::Collection("LikedLevels", [](const P& p) -> auto& { return p.LikedLevels(); }),
            Json::Collection("ClearedLevels", [](const P& p) -> auto& { return p.ClearedLevels(); }),
            Json::Collection("UploadedLevels", [](const P& p) -> auto& { return p.UploadedLevels(); }),
            Json::Collection("SpecialHats", [](const P& p) -> auto& { return p.SpecialHats(); }),
            Json::Collection("LevelList", [](const P& p) -> auto& { return p.LevelList(); }),
            Json::Collection("WorldList", [](const P& p) -> auto& { return p.WorldList(); }),
            Json::Collection("UploadedWorlds", [](const P& p) -> auto& { return p.UploadedWorlds(); }),
            Json::Collection("LikedWorlds", [](const P& p) -> auto& { return p.LikedWorlds(); }),
            Json::Collection("ClearedWorlds", [](const P& p) -> auto& { return p.ClearedWorlds(); }),
            Json::Collection("Keybind1", [](const P& p) -> auto& { return p.Keybind1(); }),
            Json::Collection("Keybind2", [](const P& p) -> auto& { return p.Keybind2(); }),
            Json::Collection("ControlMaps", [](const P& p) -> auto& { return p.ControlMaps(); }));
    }

private:
    template <class T>
    static T& Made(std::optional<T>& field) {
        if (!field) field.emplace();
        return *field;
    }

    // Behind the properties; `mutable` because a getter creates them, also when the
    // profile is written.
    mutable std::optional<std::vector<int>> likedLevels;
    mutable std::optional<std::vector<int>> clearedLevels;
    mutable std::optional<std::vector<int>> uploadedLevels;
    mutable std::optional<std::vector<int>> specialHats;
    mutable std::optional<SlotList> levelList;
    mutable std::optional<SlotList> worldList;
    mutable std::optional<std::vector<int>> uploadedWorlds;
    mutable std::optional<std::vector<int>> likedWorlds;
    mutable std::optional<std::vector<int>> clearedWorlds;
    mutable std::optional<KeyTable> keybind1;
    mutable std::optional<KeyTable> keybind2;
    mutable std::optional<ControlMapTable> controlMaps;
};

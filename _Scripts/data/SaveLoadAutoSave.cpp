// The level editor's autosaves, and the rebuilding of the library lists from the
// level and world files in the data folder.
#include <cstdio>

#include "_Scripts/data/EditorSaves.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/io/Base64.h"
#include "engine/io/Storage.h"
#include "engine/io/Utf8.h"

namespace {

// The leading slash is part of the path; the storage folder returned by Folder() is given such
// paths throughout.
constexpr std::string_view kAutoSaveFolder = "/AutoSave";
constexpr int kLanguageJapanese = 22;
// The editor's slot counter runs 0, 1, 2, 3 and then returns to 0, so a fifth autosave reuses the
// first one's number.
constexpr int kAutoSlots = 4;
// A header is read from the first 512 characters of a file: the 64-character hash,
// the comma and 447 Base64 characters, of which 444 decode to 333 bytes of JSON.
constexpr std::size_t kHeaderChars = 512;

// `numberText` is a padded number or the word "exit", which gives "/AutoSave/level_exit.kvx".
// Saving and loading both build the path here, so they agree on it.
std::string AutoSavePath(std::string_view numberText) {
    return std::string(kAutoSaveFolder) + "/level_" + std::string(numberText) + ".kvx";
}

// Reads the JSON string whose opening quote is at `pos`; leaves `pos` after its closing
// quote. False when the text ends first (`out` then holds what was read).
bool ReadJsonString(std::string_view text, std::size_t& pos, std::string& out) {
    // The quote at `pos` is stepped over without a check, so the caller must already have found
    // it.
    ++pos;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (c == '"') return true;
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (pos >= text.size()) return false;
        const char e = text[pos++];
        switch (e) {
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case 'u': {
                // Reads four hex digits and moves `pos` past them only on success; the result goes
                // through `v`.
                const auto hex4 = [&](char32_t& v) {
                    if (pos + 4 > text.size()) return false;
                    v = 0;
                    for (int i = 0; i < 4; ++i) {
                        const char h = text[pos + i];
                        v <<= 4;
                        if (h >= '0' && h <= '9') v |= static_cast<char32_t>(h - '0');
                        else if (h >= 'a' && h <= 'f') v |= static_cast<char32_t>(h - 'a' + 10);
                        else if (h >= 'A' && h <= 'F') v |= static_cast<char32_t>(h - 'A' + 10);
                        else return false;
                    }
                    pos += 4;
                    return true;
                };
                char32_t cp = 0;
                if (!hex4(cp)) return false;
                if (cp >= 0xD800 && cp <= 0xDBFF && pos + 1 < text.size() && text[pos] == '\\' && text[pos + 1] == 'u') {
                    const std::size_t back = pos;
                    pos += 2;
                    char32_t low = 0;
                    if (hex4(low) && low >= 0xDC00 && low <= 0xDFFF) cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    else pos = back;
                }
                kvx::Utf8::Append(out, cp);  // a lone surrogate becomes U+FFFD
                break;
            }
            default: out.push_back(e); break;  // \" \\ \/
        }
    }
    return false;
}

// Skips JSON whitespace and leaves `pos` on the wanted character, not after it. ReadJsonString
// relies on this, as it expects to start on the quote.
bool SkipTo(std::string_view text, std::size_t& pos, char wanted) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r')) ++pos;
    if (pos >= text.size() || text[pos] != wanted) return false;
    return true;
}

// Empty text counts as false, so a true result means the text can go to std::stoi.
bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

// ---- autosaves -------------------------------------------------------------------------

std::string SaveLoad::DateStamp(const kvx::LocalDateTime& now, int language) {
    // The escaped bytes are the UTF-8 signs for year, month and day. 5 March 2024 gives 2024年3月5日
    // in Japanese, without zero padding, and 05-03-2024 in other languages.
    char text[48];
    if (language == kLanguageJapanese)
        std::snprintf(text, sizeof text, "%04d\xE5\xB9\xB4%d\xE6\x9C\x88%d\xE6\x97\xA5", now.year, now.month, now.day);
    else
        std::snprintf(text, sizeof text, "%02d-%02d-%04d", now.day, now.month, now.year);
    return text;
}

std::string SaveLoad::TimeStamp(const kvx::LocalDateTime& now) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", now.hour, now.minute);
    return text;
}

bool SaveLoad::AutoSaveLevel(ILevelEditorSaves& editor, bool onExit, const kvx::Clock* clock) {
    const PlayerProfile profile = LoadProfile();
    std::string number = "exit";
    if (!onExit) {
        const int slot = editor.NextAutoSlot();
        // The profile's number is the base and the slot the offset: with a base of 8, the saves go
        // to 8, 9, 10 and 11 in turn.
        number = Padded(slot + profile.nextAutoSect);
        // The slot moves on before anything is written, so a save that fails still uses up its
        // turn.
        editor.SetNextAutoSlot(slot + 1 >= kAutoSlots ? 0 : slot + 1);
    }
    if (!Folder().FolderExists(kAutoSaveFolder)) Folder().CreateFolder(kAutoSaveFolder);
    GenerateThumbnailAuto(number, editor.MainData());

    LevelFile file(editor.LoadedName(), "", "", editor.MainData(), editor.SubData());
    file.creator = profile.creatorName;
    file.creatorGuid = profile.guid;
    // With a negative level number these fields keep the defaults that LevelFile gives them.
    if (GameVar::levelNumber >= 0) {
        file.uploaded = editor.LoadedUp();
        file.uploaded2 = editor.LoadedUp2();
        file.saved = editor.LoadedSaved();
        file.autoId = GameVar::levelNumber;
    }
    // Declared outside the `if` because `clock` may point to it until the time is read below.
    kvx::SystemClock systemClock;
    if (!clock) {
        kvx::Engine* engine = kvx::Engine::TryCurrent();
        clock = engine ? &engine->clock() : &systemClock;
    }
    // One reading serves both stamps, so a save around midnight can't pair one day's date with the
    // next day's time.
    const kvx::LocalDateTime now = clock->LocalNow();
    file.dateStamp = DateStamp(now, GameVar::UsedLang());
    file.timeStamp = TimeStamp(now);
    return SaveToFile(file, AutoSavePath(number));
}

// `numString` must match the text used when saving, padding included, or be "exit".
std::optional<LevelFile> SaveLoad::LoadAutoLevel(std::string_view numString) {
    const std::string path = AutoSavePath(numString);
    if (!Folder().FileExists(path)) {
        kvx::Log::Error("File " + std::string(numString) + " doesn't exist");
        return std::nullopt;
    }
    return LoadFromFile<LevelFile>(path);
}

// ---- the list rebuild ------------------------------------------------------------------

std::string SaveLoad::LoadFileHeader(std::string_view filePath) {
    // Each failure below returns an empty string, which NameFromHeader turns into an empty name.
    if (!Folder().FileExists(filePath)) {
        kvx::Log::Error("File doesn't exist");
        return "";
    }
    // The container is ASCII, so its first 512 characters are its first 512 bytes.
    const std::optional<std::vector<std::uint8_t>> bytes = Folder().ReadFirstBytes(filePath, kHeaderChars);
    if (!bytes) return "";  // the read error is logged by the storage folder
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // Exactly one comma must lie within the part that was read; none or a second one rejects the
    // file.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) {
        kvx::Log::Error("Insufficient data chunks");
        return "";
    }
    std::string_view body = text.substr(comma + 1);
    body = body.substr(0, body.size() / 4 * 4);  // whole Base64 groups only
    std::string json, error;
    if (!kvx::Base64::Decode(body, json, error)) {
        kvx::Log::Error(error);
        return "";
    }
    // The cut may split a character; it is read as U+FFFD.
    return kvx::Utf8::Encode(kvx::Utf8::Decode(json));
}

// Returns the value of the first key in the JSON, whatever that key is called: {"a":"Cave","b":1}
// gives Cave. The name must therefore be the first field written.
std::string SaveLoad::NameFromHeader(std::string_view header) {
    if (const std::size_t nul = header.find('\0'); nul != std::string_view::npos) header = header.substr(0, nul);
    std::size_t pos = header.find('"');
    if (pos == std::string_view::npos) return "";
    std::string key;
    if (!ReadJsonString(header, pos, key)) return "";
    if (!SkipTo(header, pos, ':')) return "";
    // SkipTo stopped on the colon, so it is stepped over before the search for the value.
    ++pos;
    // A null (or any value that is not a text) gives no name.
    if (!SkipTo(header, pos, '"')) return "";
    std::string name;
    ReadJsonString(header, pos, name);  // a name cut by the header's end is kept as far as it goes
    return name;
}

std::string SaveLoad::RebuildLevelList(PlayerProfile& profile, bool clearList) {
    // With `clearList` false, entries already in the lists stay and only missing slots are added.
    const std::vector<std::string> names = Folder().ListFiles("/");
    if (clearList) {
        profile.LevelList().Clear();
        profile.WorldList().Clear();
    }
    // A bad name doesn't stop the scan; if there are several, the last one is reported.
    std::string result = "RELOADED LEVELS!";
    for (const std::string& name : names) {
        // Ten characters cover the kind, one separator and four digits, as in "level_0012", so the
        // substr calls below stay in range.
        if (name.size() < 10) continue;
        const std::string_view kind = std::string_view(name).substr(0, 5);
        const bool level = kind == "level";
        if (!level && kind != "world") continue;
        const std::string_view digits = std::string_view(name).substr(6, 4);
        if (!AllDigits(digits)) {
            result = "ERROR ON FILE " + name;
            continue;
        }
        // Only the files themselves: "level_NNNN.kvx", "world_NNNN.kwx".
        if (std::string_view(name).substr(10) != (level ? ".kvx" : ".kwx")) continue;
        // Four digits give at most 9999, so stoi can't throw; "0012" becomes slot 12.
        const int slot = std::stoi(std::string(digits));
        PlayerProfile::SlotList& list = level ? profile.LevelList() : profile.WorldList();
        // Checked before the header is read, so a listed slot keeps its title and costs no file
        // access.
        if (list.ContainsKey(slot)) continue;
        std::string title = NameFromHeader(LoadFileHeader("/" + name));
        // A file whose name can't be read is still listed, under its digits such as "0012".
        if (title.empty()) title = std::string(digits);
        list.Set(slot, std::move(title));
    }
    return result;
}

/*
 * Holds the state that scenes, menus and editors share for the whole run, and the helpers that
 * fill or read it. Catalogues, default key tables and key names are built on first request and
 * then kept, so their users must go through the loading or getting function before reading the
 * static data. The remaining functions are mostly small decisions over that state: which sprite a
 * challenge hat gets, whether a sound plays, which characters a text may keep and which language
 * applies. Where a scene object is needed, its link is tested first and a plain default is used
 * when there is none.
 */
#include "_Scripts/data/GameVar.h"

#include <algorithm>
#include <cctype>

#include "_Scripts/data/AssetCatalogue.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/player/Hat.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/io/Utf8.h"
#include "engine/platform/Platform.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

// ---- defaults of the run ---------------------------------------------------------------

kvx::Handle<Game> GameVar::g;
kvx::Handle<WorldGame> GameVar::wg;
kvx::Handle<OnlineMenu> GameVar::om;
kvx::Handle<AdManagerBase> GameVar::adManager;
kvx::Handle<WorldEditor> GameVar::worldEditor;
kvx::Handle<ISoundPlayer> GameVar::soundPlayer;

std::string GameVar::versionNum = "01060100";
std::string GameVar::autoLoadPath;
int GameVar::levelNumber = -1;
bool GameVar::onlyPlay = false;
bool GameVar::paused = false;
bool GameVar::online = false;
std::optional<LevelFile> GameVar::level;
int GameVar::onlineId = 0;
float GameVar::editorTime = 0;
bool GameVar::fromOneMore = false;
int GameVar::playCount = 0;

int GameVar::worldNumber = -1;
bool GameVar::worldOnline = false;
int GameVar::worldOnlineId = 0;
bool GameVar::worldPlay = false;
bool GameVar::wOnlyPlay = false;
bool GameVar::wPlaying = false;
bool GameVar::clearLevel = false;
bool GameVar::clearSecret = false;
bool GameVar::worldKey = false;
Json::Text GameVar::worldGuid;
bool GameVar::playFromWorld = false;
bool GameVar::returnToWorld = false;
kvx::Vector3 GameVar::wLastCameraPos{};
int GameVar::worldDataIndex = 0;
int GameVar::worldDataIndexE = 0;
std::optional<WorldMaps> GameVar::worldDatas;
std::optional<WorldMaps> GameVar::worldDatasE;
std::optional<WorldProgress> GameVar::worldProgress;
std::optional<WorldFile> GameVar::onlineWorld;
Json::Text GameVar::storedDesc;
Json::Text GameVar::storedEnding;
int GameVar::storedLives = 0;
std::optional<std::vector<bool>> GameVar::storedUsed;

std::vector<int> GameVar::savedLevels;
std::vector<int> GameVar::savedWorlds;
std::vector<int> GameVar::incLevels;
std::vector<int> GameVar::incWorlds;

bool GameVar::challengeMode = false;
int GameVar::MAX_LEVELS = 6;
int GameVar::MAX_LIVES = 12;
int GameVar::challengeIndex = 0;
std::optional<Challenge> GameVar::challenge;
std::optional<ChallengeProgress> GameVar::challengeProgress;

std::vector<Hat> GameVar::hats;
int GameVar::currentHat = -1;
bool GameVar::specialHat = false;
std::vector<Item> GameVar::items;
std::vector<WorldItem> GameVar::worldItems;
bool GameVar::loadedItems = false;
std::vector<SoundEffect> GameVar::soundEffects;
bool GameVar::loadedSoundEffects = false;
std::vector<SpeakerSample> GameVar::samples;
bool GameVar::loadedSamples = false;

float GameVar::buttonScale = 0;
float GameVar::buttonOp = 0;
bool GameVar::muted = false;
int GameVar::musicVolume = 0;
// PlaySound divides this by 10, so its sounds have zero volume until a setting above 0 is stored
// here.
int GameVar::soundVolume = 0;
bool GameVar::firstTime = false;
int GameVar::maxRefresh = 0;

kvx::Vector2 GameVar::vectorUp{0, 1};
kvx::Vector2 GameVar::vectorRight{1, 0};
Json::Text GameVar::urlBase;
float GameVar::aspectRatio = 0;
float GameVar::aspectRatioR = 0;
// Change this through SetUiMask, which rebuilds uiFilter from it; assigning it directly leaves the
// two out of step.
int GameVar::uiMask = 0;
kvx::ContactFilter GameVar::uiFilter{};
ReturnType GameVar::returnType = ReturnType::None;
int GameVar::returnSort = 0;

OrderedDictionary<int, std::string> GameVar::keyNames;
// Both default tables start empty, and emptiness is what tells their getters to build them.
GameVar::KeyTable GameVar::defaultKey1;
GameVar::KeyTable GameVar::defaultKey2;

// Null until a hub installs its function; GetSmolChallengeHat tests it before calling.
std::shared_ptr<kvx::Sprite> (*GameVar::hubSpecialHat)(int entry) = nullptr;

// Starts from a fresh filter so that no earlier setting survives. The cast keeps the bit pattern,
// so a mask of -1 becomes all 32 bits set.
void GameVar::SetUiMask(int mask) {
    uiMask = mask;
    uiFilter = kvx::ContactFilter{};
    uiFilter.SetLayerMask(static_cast<std::uint32_t>(mask)).SetTriggers(kvx::QueryTriggers::Ignore);
}

// ---- catalogues ----------------------------------------------------------------------------

void GameVar::LoadItems() {
    // A second load would replace the elements of both vectors and leave pointers to the old ones
    // dangling.
    if (loadedItems) return;
    items = AssetCatalogue::LoadItems();
    // Loop by reference: the tile set inside the stored item must be initialized, not one in a
    // copy. It takes the item's own number, so this has to follow the load that assigns numbers.
    for (Item& item : items) item.tileSet.Initialize(item.number);
    worldItems = AssetCatalogue::LoadWorldItems();
    for (WorldItem& item : worldItems) {
        item.tileSet.Initialize(item.number);
        item.tileSetT.Initialize(item.number);
    }
    // Passes the address of the static vector, which stays valid for the whole run. It comes after
    // the loop so that the installed records already have initialized tile sets.
    WorldItem::InstallCatalogue(&worldItems);
    loadedItems = true;
}

void GameVar::LoadSounds() {
    // The flag, not an empty list, marks the work as done, so a catalogue that yields no records
    // is not read again on each call.
    if (loadedSoundEffects) return;
    soundEffects = AssetCatalogue::LoadSoundEffects();
    loadedSoundEffects = true;
}

void GameVar::LoadSamples() {
    if (loadedSamples) return;
    samples = AssetCatalogue::LoadSpeakerSamples();
    loadedSamples = true;
}

// A stored challenge decides by its own levelCount, whatever challengeMode says. With a levelCount
// of 10 the result is 10; with no challenge it is MAX_LEVELS, which starts at 6.
int GameVar::MaxLevels() { return challenge ? challenge->levelCount : MAX_LEVELS; }

// ---- key bindings ------------------------------------------------------------------------

namespace {

using kvx::KeyCode;

// The tables store keys as plain integers; GetKeyName casts them back when it needs the input
// facility's name.
constexpr int Code(KeyCode k) { return static_cast<int>(k); }

} // namespace

// Returns the shared table itself, so take a GetKeybindCopy before changing bindings for one
// player. Play and edit actions may share a key: C is both PlayBomb and EditCopy, so a key alone
// does not identify an action.
const GameVar::KeyTable& GameVar::DefaultKey1() {
    if (defaultKey1.Empty()) {
        defaultKey1 = KeyTable{
            {Keybind::PlayLeft, Code(KeyCode::A)},          {Keybind::PlayRight, Code(KeyCode::D)},
            {Keybind::PlayJump, Code(KeyCode::Space)},      {Keybind::PlayAction, Code(KeyCode::X)},
            {Keybind::PlayBomb, Code(KeyCode::C)},          {Keybind::PlaySwap, Code(KeyCode::LeftShift)},
            {Keybind::PlayUp, Code(KeyCode::W)},            {Keybind::PlayDown, Code(KeyCode::S)},
            {Keybind::EditUp, Code(KeyCode::W)},            {Keybind::EditDown, Code(KeyCode::S)},
            {Keybind::EditLeft, Code(KeyCode::A)},          {Keybind::EditRight, Code(KeyCode::D)},
            {Keybind::EditItem, Code(KeyCode::E)},          {Keybind::EditCopy, Code(KeyCode::C)},
            {Keybind::EditPaste, Code(KeyCode::V)},         {Keybind::EditStart, Code(KeyCode::Return)},
            {Keybind::EditHere, Code(KeyCode::RightShift)}, {Keybind::EditUndo, Code(KeyCode::Z)},
        };
    }
    return defaultKey1;
}

// Holds 12 actions against the 18 of the first table. PlayJump is present but bound to None, which
// GetKeyName shows as blank, while the later edit actions have no entry at all; a lookup must
// allow for both cases.
const GameVar::KeyTable& GameVar::DefaultKey2() {
    if (defaultKey2.Empty()) {
        // The edit actions past EditRight have no second key.
        defaultKey2 = KeyTable{
            {Keybind::PlayLeft, Code(KeyCode::Left)},        {Keybind::PlayRight, Code(KeyCode::Right)},
            {Keybind::PlayJump, Code(KeyCode::None)},        {Keybind::PlayAction, Code(KeyCode::N)},
            {Keybind::PlayBomb, Code(KeyCode::M)},           {Keybind::PlaySwap, Code(KeyCode::RightShift)},
            {Keybind::PlayUp, Code(KeyCode::Up)},            {Keybind::PlayDown, Code(KeyCode::Down)},
            {Keybind::EditUp, Code(KeyCode::Up)},            {Keybind::EditDown, Code(KeyCode::Down)},
            {Keybind::EditLeft, Code(KeyCode::Left)},        {Keybind::EditRight, Code(KeyCode::Right)},
        };
    }
    return defaultKey2;
}

// Returned by value, so edits to the result leave the source table alone.
GameVar::KeyTable GameVar::GetKeybindCopy(const KeyTable& table) { return table; }

void GameVar::FillKeys(KeyTable& table, const KeyTable& defaults) {
    for (const auto& [action, key] : defaults) table.Add(action, key);
}

// Names in the list are returned exactly as written; the shortening and upper-casing below apply
// only to other keys.
std::string GameVar::GetKeyName(int keyCode) {
    if (keyNames.Empty()) {
        keyNames = OrderedDictionary<int, std::string>{
            {Code(KeyCode::LeftShift), "L-SHIFT"},  {Code(KeyCode::RightShift), "R-SHIFT"},
            {Code(KeyCode::LeftControl), "L-CTRL"}, {Code(KeyCode::RightControl), "R-CTRL"},
            {Code(KeyCode::LeftAlt), "L-ALT"},      {Code(KeyCode::RightAlt), "R-ALT"},
            {Code(KeyCode::Up), "UP"},              {Code(KeyCode::Down), "DOWN"},
            {Code(KeyCode::Left), "LEFT"},          {Code(KeyCode::Right), "RIGHT"},
            {Code(KeyCode::Backspace), "BACK"},     {Code(KeyCode::Return), "ENTER"},
            {Code(KeyCode::CapsLock), "CAPS"},      {Code(KeyCode::None), ""},
            {Code(KeyCode::Minus), "[-]"},          {Code(KeyCode::Equals), "[=]"},
            {Code(KeyCode::Plus), "[+]"},           {Code(KeyCode::Quote), "[\"]"},
            {Code(KeyCode::Semicolon), "[;]"},      {Code(KeyCode::Comma), "[,]"},
            {Code(KeyCode::Period), "[.]"},         {Code(KeyCode::LeftBracket), "["},
            {Code(KeyCode::RightBracket), "]"},     {Code(KeyCode::Backslash), "[\\]"},
            {Code(KeyCode::Exclaim), "[!]"},        {Code(KeyCode::Question), "[?]"},
            {Code(KeyCode::Slash), "[/]"},
        };
    }
    // Tests the pointer and not the text, so the blank name listed for None counts as found and
    // does not fall through to the derived name.
    if (const std::string* listed = keyNames.Find(keyCode)) return *listed;

    // The input facility's name: "Alpha1" shows as 1, "Keypad1" as K-1, at most 7 characters.
    std::string name = kvx::KeyCodeName(static_cast<KeyCode>(keyCode));
    for (std::size_t at; (at = name.find("Alpha")) != std::string::npos;) name.erase(at, 5);
    // The search resumes after the inserted "K-". A name "KeypadMultiply" becomes "K-Multiply", is
    // cut to "K-Multi" and ends as "K-MULTI".
    for (std::size_t at = 0; (at = name.find("Keypad", at)) != std::string::npos; at += 2) name.replace(at, 6, "K-");
    // Cut only after the prefixes are shortened, otherwise "Keypad1" would lose nothing but longer
    // keypad names would lose the part that tells them apart.
    if (name.size() > 7) name.resize(7);
    // The unsigned cast matters because toupper is undefined for negative char values.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// ---- hats ------------------------------------------------------------------------------------

int GameVar::SpecialHatEntry(std::string_view hatName) {
    // The position in this list is the number given to hubSpecialHat, so the order must match the
    // hub's pictures and new names belong at the end. Entries must be lower case, since only the
    // argument is lowered: "Fishy" matches entry 4.
    static constexpr std::string_view kNames[] = {"goggles", ":d",      "ruffled",         "clown",
                                                  "fishy",   "200k tiny hats!", "balloon", "mini zelmo"};
    std::string lower(hatName);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        if (lower == kNames[i]) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<kvx::Sprite> GameVar::GetSmolChallengeHat(const ChallengeHat& hat) {
    // A hat with its own small picture never reaches the name lookup. If the flag is set but the
    // bytes are absent, an empty byte list is passed on.
    if (hat.hasSmol) {
        const Json::Bytes none;
        return SaveLoad::CreateSmolSprite(hat.smolBytes ? *hat.smolBytes : none);
    }
    const int entry = SpecialHatEntry(hat.hatName.value_or(""));
    // The pictures belong to the scene hub; without a live hub there is nothing to show.
    if (entry < 0 || !g || !hubSpecialHat) return nullptr;
    return hubSpecialHat(entry);
}

// ---- sound -----------------------------------------------------------------------------------

void GameVar::Sound(int number) {
    // Does nothing while no sound player is linked.
    if (soundPlayer) soundPlayer->Sound(number);
}

void GameVar::PlaySound(kvx::AudioSource& source) {
    if (muted) return;
    // Volume is stored in tenths, so 7 plays at 0.7. It is set just before each play, which lets a
    // changed setting take effect on the next sound; a muted call leaves the source untouched.
    source.SetVolume(static_cast<float>(soundVolume) / 10.0f);
    source.Play();
}

// ---- text filters --------------------------------------------------------------------------

namespace {

// Both ends are included, so '0' to '9' gives ten characters; a start above the end gives none.
std::vector<char32_t> Range(char32_t from, char32_t to) {
    std::vector<char32_t> out;
    for (char32_t c = from; c <= to; ++c) out.push_back(c);
    return out;
}

void Append(std::vector<char32_t>& out, const std::vector<char32_t>& more) { out.insert(out.end(), more.begin(), more.end()); }

void Append(std::vector<char32_t>& out, std::u32string_view more) { out.insert(out.end(), more.begin(), more.end()); }

// Simple lower-case mapping of the capitals that can land in the English set.
char32_t ToLower(char32_t c) {
    // Capitals lie 32 below their small letters, both in ASCII and in the Latin-1 block: 0xC9 (É)
    // becomes 0xE9 (é). 0xD7 is left out because it is the multiplication sign, and adding 32
    // would turn it into the division sign.
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c == 0x130) return U'i';
    if (c == 0x212A) return U'k';
    return c;
}

bool Contains(const std::vector<char32_t>& set, char32_t c) { return std::find(set.begin(), set.end(), c) != set.end(); }

} // namespace

// Holds small letters only, so a character must go through ToLower before it is looked up here.
const std::vector<char32_t>& GameVar::EnglishSet() {
    static const std::vector<char32_t> set = [] {
        std::vector<char32_t> s = Range(U'a', U'z');
        Append(s, U" _");
        Append(s, Range(U'0', U'9'));
        Append(s, U"!,.-:?$/*#<>=()%&;'\"\n\r");
        Append(s, U"áéíóúüñ¿¡àãâçêôõ");
        return s;
    }();
    return set;
}

// Lists both cases because FilterSafe looks characters up unchanged. Comma and quotes are left to
// SeparatorSet, and line breaks are in neither, so FilterSafe removes them.
const std::vector<char32_t>& GameVar::LatinSet() {
    static const std::vector<char32_t> set = [] {
        std::vector<char32_t> s = Range(U'a', U'z');
        Append(s, Range(U'A', U'Z'));
        Append(s, U" _");
        Append(s, Range(U'0', U'9'));
        Append(s, U".-!?¿¡/():%&;$#*");
        Append(s, U"áéíóúüñàãâçêôõÁÉÍÓÚÜÑÀÃÂÇÊÔÕ");
        return s;
    }();
    return set;
}

// Kana are listed one by one, and kanji are not among them: FilterSafe reduces "漢字かな" to "かな".
const std::vector<char32_t>& GameVar::KanaSet() {
    static const std::vector<char32_t> set = [] {
        std::vector<char32_t> s;
        Append(s, U"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん");
        Append(s, U"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン");
        Append(s, U"がぎぐげござじずぜぞだぢづでどばびぶべぼ");
        Append(s, U"ガギグゲゴザジズゼゾダヂヅデドバビブベボ");
        Append(s, U"ぱぴぷぺぽパピプペポ");
        Append(s, U"ゃゅょっャュョッぁぃぅぇぉァィゥェォ");
        Append(s, U"ー");
        return s;
    }();
    return set;
}

// FilterSafe lets these through only when its safe argument is false.
const std::vector<char32_t>& GameVar::SeparatorSet() {
    static const std::vector<char32_t> set = {U',', U'"', U'\''};
    return set;
}

// A missing text counts as English, as does an empty one. The explicit view selects the overload
// below.
bool GameVar::CheckIfEnglish(const std::optional<std::string>& text) { return !text || CheckIfEnglish(std::string_view(*text)); }

// Stops at the first character outside the set: "Olá!" passes, while "Ä" fails because its small
// form is not listed. The loop ends only because Next moves pos forward.
bool GameVar::CheckIfEnglish(std::string_view text) {
    const auto& set = EnglishSet();
    for (std::size_t pos = 0; pos < text.size();)
        if (!Contains(set, ToLower(kvx::Utf8::Next(text, pos)))) return false;
    return true;
}

// Drops disallowed characters without a replacement and keeps the case of the rest. The text Zoë,
// "A" becomes Zo A when safe is true and Zo, "A" when it is false.
std::string GameVar::FilterSafe(std::string_view text, bool safe) {
    const auto& latin = LatinSet();
    const auto& kana = KanaSet();
    const auto& separators = SeparatorSet();
    std::string out;
    // The result can't be longer than the input, so one reservation is enough.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t c = kvx::Utf8::Next(text, pos);
        const bool allowed = Contains(latin, c) || Contains(kana, c) || (!safe && Contains(separators, c));
        // Copy the bytes themselves: an allowed character is always well-formed.
        if (allowed) out.append(text.substr(start, pos - start));
    }
    return out;
}

// ---- platform ---------------------------------------------------------------------------------

int GameVar::LanguageNumber(std::string_view isoCode) {
    // Only these exact lower-case codes match; a longer form such as "pt-BR" falls through to
    // English.
    if (isoCode == "ja") return Language::kJapanese;
    if (isoCode == "es") return Language::kSpanish;
    if (isoCode == "pt") return Language::kPortuguese;
    return Language::kEnglish;
}

int GameVar::SystemLanguage() { return LanguageNumber(kvx::Platform::Main().LanguageCode()); }

// Without an ad manager this is English, not the system language; the two queries below likewise
// answer false.
int GameVar::UsedLang() { return adManager ? adManager->usedLang : Language::kEnglish; }

bool GameVar::Japanese() { return adManager && adManager->japanese; }

bool GameVar::PCKeyboard() { return adManager && adManager->pcMode; }

// Either language is enough: a Portuguese system with the game set to English still gives true.
bool GameVar::SpanishKeyboard() {
    const int system = SystemLanguage();
    const int lang = UsedLang();
    return system == Language::kSpanish || system == Language::kPortuguese ||
           lang == Language::kSpanish || lang == Language::kPortuguese;
}

void GameVar::SetFullScreen(bool on) {
    kvx::Platform& platform = kvx::Platform::Main();
    // Asks for a switch only when the state differs, so repeated calls do not trigger a needless
    // mode change.
    if (platform.FullScreen() != on) platform.SetFullScreen(on);
}

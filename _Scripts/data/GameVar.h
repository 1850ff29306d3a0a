#pragma once
// The state that lives for the whole run. Loading a scene destroys every object of the
// previous scene except the advertising component, so everything one scene hands to the
// next travels through these static members: the links to the current scene's hubs,
// the catalogues loaded once, the level, world and challenge being played with their
// flags, the settings copied from the profile, the screen to reopen at the title and
// the key tables. Also the small services every subsystem shares: loading the
// catalogues, sounds, the text filters, key names and the keyboard choice.
//
// No instance is ever made. The defaults are set once at the start of the run and no
// scene load resets them. Main thread only.
//
// The links to scene components are weak handles: a link whose component was destroyed
// (its scene unloaded) reads as missing, and a component registering itself replaces it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Challenge Generation/Challenge.h"
#include "Challenge Generation/ChallengeHat.h"
#include "_Scripts/data/ChallengeProgress.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/JsonBinding.h"
#include "_Scripts/data/Keybind.h"
#include "_Scripts/data/LevelFile.h"
#include "_Scripts/data/OrderedDictionary.h"
#include "_Scripts/data/SoundEffect.h"
#include "_Scripts/data/SpeakerSample.h"
#include "_Scripts/data/WorldData.h"
#include "_Scripts/data/WorldFile.h"
#include "_Scripts/data/WorldItem.h"
#include "_Scripts/data/WorldProgress.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

class Game;
class Hat;
class WorldGame;
class OnlineMenu;
class WorldEditor;
namespace kvx {
class AudioSource;
class GameObject;
class Sprite;
class Text;
class Typeface;
} // namespace kvx

// What the run-long advertising component shows the rest of the system: the current
// language with its flags and the input mode. The advertising component derives from it
// and registers itself in GameVar::adManager.
class AdManagerBase {
public:
    virtual ~AdManagerBase() = default;

    bool japanese = false;
    bool spanish = false;
    int usedLang = 10;  // system-language number: 10 English, 22 Japanese, 34 Spanish
    bool pcMode = false;
    // The plain and the Japanese font of the font switching (GameVar::ConvertText).
    std::shared_ptr<kvx::Typeface> eFont;
    std::shared_ptr<kvx::Typeface> jFont;
};

// The saved state of one paused object: velocity x and y the linear velocity of its body,
// z its angular velocity (degrees per second), and the body's constraints before the
// pause. An object without a body is recorded as kNoBody: nothing to restore.
struct PauseData {
    kvx::Vector3 velocity;
    kvx::RigidBodyConstraints constraints = kvx::RigidBodyConstraints::None;

    PauseData(float x, float y, float angular, kvx::RigidBodyConstraints c) : velocity{x, y, angular}, constraints(c) {}
    static constexpr kvx::Vector3 kNoBody{0, 0, -1000};
    bool IsNoBody() const { return (velocity - kNoBody).sqrMagnitude() < 9.9999994e-11f; }
};

// What pausing needs of the scene hub of "Editor Scene": the hero, the music and the
// paused-object table. The hub derives from it and registers itself in
// GameVar::pauseHub when it starts (beside GameVar::g).
class PauseHub {
public:
    virtual ~PauseHub() = default;
    // The hero's scene object, or null while there is none.
    virtual kvx::GameObject* PausePlayer() = 0;
    // The music player, or null.
    virtual kvx::AudioSource* PauseMusic() = 0;

    struct PausedObject {
        kvx::Handle<kvx::GameObject> object;
        PauseData data;
    };
    // By scene object; an entry whose handle reads null belongs to a destroyed object.
    std::unordered_map<const kvx::GameObject*, PausedObject> pausedObjects;
};

// The sound player of the current scene, as GameVar::Sound reaches it; the scene's sound
// player component implements it and registers itself in GameVar::soundPlayer.
class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    virtual void Sound(int number) = 0;
};

// The title-screen menu to reopen when the player comes back to "Title Screen".
enum class ReturnType { None = 0, LocalLevels = 1, LocalWorlds = 2, OnlineLevels = 3, OnlineWorlds = 4, Search = 5, Challenge = 6 };

class GameVar {
public:
    GameVar() = delete;

    using KeyTable = OrderedDictionary<Keybind, int>;

    // ---- links to the components of the current scene --------------------------------
    static kvx::Handle<Game> g;
    static kvx::Handle<WorldGame> wg;
    static kvx::Handle<OnlineMenu> om;
    static kvx::Handle<AdManagerBase> adManager;
    static kvx::Handle<WorldEditor> worldEditor;
    static kvx::Handle<ISoundPlayer> soundPlayer;
    static kvx::Handle<PauseHub> pauseHub;  // the hub of g, as pausing sees it

    // ---- level hand-over ---------------------------------------------------------
    static std::string versionNum;    // sent with online requests as "vers"
    static std::string autoLoadPath;  // autosave or bug-report level the editor opens instead of a slot
    static int levelNumber;           // local slot; -1 none
    static bool onlyPlay;
    static bool paused;
    static bool online;
    static std::optional<LevelFile> level;
    static int onlineId;
    static float editorTime;  // seconds before an editor may show its entry ad again
    static bool fromOneMore;
    static int playCount;     // the ad pacing counter

    // ---- world hand-over ---------------------------------------------------------
    static int worldNumber;  // local slot; -1 none
    static bool worldOnline;
    static int worldOnlineId;
    static bool worldPlay;
    static bool wOnlyPlay;
    static bool wPlaying;
    static bool clearLevel;
    static bool clearSecret;
    static bool worldKey;
    static Json::Text worldGuid;
    static bool playFromWorld;
    static bool returnToWorld;
    static kvx::Vector3 wLastCameraPos;
    static int worldDataIndex;
    static int worldDataIndexE;
    static std::optional<WorldMaps> worldDatas;
    static std::optional<WorldMaps> worldDatasE;
    static std::optional<WorldProgress> worldProgress;
    static std::optional<WorldFile> onlineWorld;
    static Json::Text storedDesc;
    static Json::Text storedEnding;
    static int storedLives;
    static std::optional<std::vector<bool>> storedUsed;

    // ---- online bookkeeping of this run ------------------------------------------
    static std::vector<int> savedLevels;
    static std::vector<int> savedWorlds;
    static std::vector<int> incLevels;
    static std::vector<int> incWorlds;

    // ---- challenge -----------------------------------------------------------------
    static bool challengeMode;
    static int MAX_LEVELS;
    static int MAX_LIVES;
    static int challengeIndex;  // -1 the classic challenge
    static std::optional<Challenge> challenge;
    static std::optional<ChallengeProgress> challengeProgress;

    // ---- hats and catalogues -------------------------------------------------------
    static std::vector<Hat> hats;  // the normal hats, installed by the title screen (Hat.h)
    static int currentHat;  // -1 none
    static bool specialHat;
    static std::vector<Item> items;            // entry n is item number n
    static std::vector<WorldItem> worldItems;  // entry n is world item number n
    static bool loadedItems;
    static std::vector<SoundEffect> soundEffects;  // entry n is sound number n
    static bool loadedSoundEffects;
    static std::vector<SpeakerSample> samples;
    static bool loadedSamples;

    // ---- settings copied from the player profile -----------------------------------
    static float buttonScale;
    static float buttonOp;
    static bool muted;
    static int musicVolume;  // tenths of full volume
    static int soundVolume;
    static bool firstTime;
    static int maxRefresh;

    // ---- screen, physics and return ------------------------------------------------
    static kvx::Vector2 vectorUp;
    static kvx::Vector2 vectorRight;
    static Json::Text urlBase;
    static float aspectRatio;
    static float aspectRatioR;
    static int uiMask;
    static kvx::ContactFilter uiFilter;  // uiMask as its layer mask, triggers excluded
    static ReturnType returnType;
    static int returnSort;

    // Sets uiMask (every layer but "UI") and the matching uiFilter.
    static void SetUiMask(int mask);

    // ---- constants -----------------------------------------------------------------
    static constexpr float standardRatio = 16.0f / 9.0f;
    static constexpr float lockRatio = 19.0f / 11.0f;
    static constexpr float lockRatioR = 11.0f / 19.0f;
    static constexpr int maxHatCount = 55;
    static constexpr float poisonTime = 1.0f;

    // ---- key tables (filled on first use) ------------------------------------------
    static OrderedDictionary<int, std::string> keyNames;
    static KeyTable defaultKey1;
    static KeyTable defaultKey2;

    // ---- catalogues ------------------------------------------------------------------
    // Once per run: the items of "Items" (each tile set initialised with its number) and
    // the world items of "World Items" (both tile sets), installed for the world model.
    static void LoadItems();
    // Once per run: the sound effects of "SoundEffects".
    static void LoadSounds();
    // Once per run: the speaker instruments of "SpeakerSamples".
    static void LoadSamples();
    // Catalogue entry `number`, or none outside the catalogue; inline, as a field build
    // asks it for every cell.
    static const Item* GetItem(int number) {
        return number >= 0 && static_cast<std::size_t>(number) < items.size() ? &items[static_cast<std::size_t>(number)]
                                                                               : nullptr;
    }

    // ---- challenge -----------------------------------------------------------------
    // The level count of the server challenge being played, else MAX_LEVELS.
    static int MaxLevels();

    // ---- key bindings --------------------------------------------------------------
    static const KeyTable& DefaultKey1();
    static const KeyTable& DefaultKey2();
    static KeyTable GetKeybindCopy(const KeyTable& table);
    // Adds each default binding whose action the table lacks; existing ones stay.
    static void FillKeys(KeyTable& table, const KeyTable& defaults);
    // The text shown for a key code.
    static std::string GetKeyName(int keyCode);

    // ---- hats ------------------------------------------------------------------------
    // The small picture of an earned challenge hat: made from its own small picture
    // bytes when it has them (null with a log line when they do not fit the template),
    // else the scene hub's special picture for its name; null for an unknown name or
    // while no hub is loaded.
    static std::shared_ptr<kvx::Sprite> GetSmolChallengeHat(const ChallengeHat& hat);
    // Entry of the hub's special hat list for a hat name (lower-cased first); -1 none.
    static int SpecialHatEntry(std::string_view hatName);
    // Installed by the scene hub when it starts: its special hat picture `entry`.
    static std::shared_ptr<kvx::Sprite> (*hubSpecialHat)(int entry);

    // ---- pausing ----------------------------------------------------------------------
    // Pauses the music, stops time (scale 0) and sets `paused`, when a hub with an active
    // hero is loaded; otherwise nothing changes.
    static void Pause();
    // The same for an ad: needs only the hub.
    static void PauseForAd();
    // Once per pause and object: records its body's velocity, spin and constraints and
    // freezes it (an object without a body gets the kNoBody record).
    static void PauseObject(kvx::GameObject& object);
    // Restores every recorded body (constraints, then velocity, then spin), resumes the
    // music and time, and clears `paused`.
    static void UnPause();

    // ---- sound ------------------------------------------------------------------------
    // Plays sound effect `number` through the sound player when one is registered.
    static void Sound(int number);
    // Unless muted: volume soundVolume / 10, then play.
    static void PlaySound(kvx::AudioSource& source);

    // ---- text ---------------------------------------------------------------------------
    // True for a missing or empty text, or when every character of its lower-cased
    // form is in the English set.
    static bool CheckIfEnglish(const std::optional<std::string>& text);
    static bool CheckIfEnglish(std::string_view text);
    static bool CheckIfEnglish(const std::string& text) { return CheckIfEnglish(std::string_view(text)); }
    static bool CheckIfEnglish(const char* text) { return CheckIfEnglish(std::string_view(text)); }
    // The text without the characters outside the Latin and kana sets; the separators
    // (comma, double quote, apostrophe) survive unless `safe`.
    static std::string FilterSafe(std::string_view text, bool safe);
    // The character sets as lists of code points.
    static const std::vector<char32_t>& EnglishSet();
    static const std::vector<char32_t>& LatinSet();
    static const std::vector<char32_t>& KanaSet();
    static const std::vector<char32_t>& SeparatorSet();

    // Font switching of one text widget between the plain font and the Japanese font
    // (bold, size times the factor, truncated). Nothing happens to a missing widget or
    // one already in the wanted font. Reverting a widget this code converted gives back
    // exactly the size it had; any other widget divides its size by the factor (the
    // one-argument form rounds up, the other truncates).
    static void ConvertText(kvx::Text* text);
    static void ConvertText(kvx::Text* text, float factor);
    static void RevertText(kvx::Text* text);
    static void RevertText(kvx::Text* text, float factor);
    // The fonts of the switching: the advertising component's, else the system's.
    static std::shared_ptr<kvx::Typeface> PlainFont();
    static std::shared_ptr<kvx::Typeface> JapaneseFont();

    // ---- platform ------------------------------------------------------------------------
    // The name of the game's folder under the user's data folder.
    static constexpr const char* kStorageFolderName = "kvx";
    // The system language number (Language::k...) of an ISO 639 language code: Japanese,
    // Portuguese and Spanish by their numbers, every other language English.
    static int LanguageNumber(std::string_view isoCode);
    // The number of the platform's system language.
    static int SystemLanguage();
    static bool PCKeyboard();
    static bool SpanishKeyboard();
    static void SetFullScreen(bool on);

    // The current language (usedLang of the advertising component; English without one)
    // and its Japanese flag.
    static int UsedLang();
    static bool Japanese();
};

#pragma once
// The play session of "Editor Scene": turns the two areas of a level into a running
// session, keeps pristine copies of both so every restart begins from the level as
// stored, moves the camera, applies each area's environment, and offers the grid queries
// and block changes every object of the field calls.
//
// One class over several files by concern: PlayModeSession.cpp (start, restart, areas,
// per-frame driver), PlayModeCamera.cpp, PlayModeEnvironment.cpp, PlayModeGrid.cpp and
// PlayModeEnd.cpp (end of a life and the hand-back to the editor), PlayModePower.cpp (the
// tile power flood).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/PlatformData.h"
#include "_Scripts/play/PlayServices.h"
#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Button;
class Camera;
class Image;
class RectTransform;
class Sprite;
class Text;
class GameObject;
class RigidBody;
class SpriteRenderer;
class TileBase;
class Tilemap;
} // namespace kvx

class ChunkMap;
class Game;
class KVXText;
class TouchButton;
class PlayRenderer;
class Water;
class Enemy;
class PlayObject;
class SpeechBubble;

class PlayMode final : public kvx::Component, public IActionButtons {
    KVX_COMPONENT(PlayMode)
public:
    static constexpr int kSize = 250;

    // ---- session data ----
    std::shared_ptr<LevelData> mainData, subData, mainDataP, subDataP;
    LevelData* levelData = nullptr;
    LevelData* levelDataP = nullptr;
    bool main = true;
    EnvironmentStatus* mainStatus = nullptr;
    EnvironmentStatus* subStatus = nullptr;
    std::optional<PlatformData> platformData;
    kvx::Vector2Int startPoint;
    kvx::Vector2Int checkPoint{-1, -1};
    bool checkPointMain = true;
    bool screenStart = false;
    kvx::Vector3 relativeStartPos;
    bool playTesting = false;
    std::vector<bool> rendered, renderedO, loadZoned;  // [x * 250 + y]
    std::vector<std::uint32_t> killedEnemies;
    std::vector<std::string> unlocked;
    std::vector<kvx::Vector2Int> unlockPositions, unlockPositionsT;
    std::unordered_map<std::uint32_t, kvx::Handle<kvx::GameObject>> mosses;
    bool replaceBlocks = false;
    std::unordered_map<std::string, Placement> replacements;
    bool darkChallenge = false;
    int coins = 0, silverKeys = 0, goldKeys = 0;
    bool gotWorldKey = false;
    bool useTimer = false;
    float timeRemaining = 0;
    int lastTime = 0;
    bool reallyStarted = false;
    bool ended = false;
    bool editorSwitch = false;
    float respawnTime = 0, gameOverTime = 0;
    bool gameOverSound = false;
    float deathTimeout = 0;
    float blackValue = 0, blackCooldown = 0;
    bool redBlocks = true, greenBlocks = true;
    kvx::Handle<PlayHero> player;
    float sinAngle = 0, commonSin = 0;
    // The level failed to open: the session went back to the title instead of starting.
    bool loadFailed = false;
    // The boss of the running fight (its Enemy component); unset outside a fight.
    kvx::Handle<kvx::Component> boss;
    // The music playing when the fight began, played again when it ends.
    int prevMusic = 0;
    // A boss begins its fight: bar and boss music; the evil double keeps the music itself.
    void StartBoss(Enemy& newBoss);
    // The fight is over (the boss left play): bar hidden, level music back.
    void EndBoss();

    // Key codes of the eight play actions from the profile's two key tables.
    static int C_Left_1, C_Right_1, C_Jump_1, C_Action_1, C_Bomb_1, C_Swap_1, C_Up_1, C_Down_1;
    static int C_Left_2, C_Right_2, C_Jump_2, C_Action_2, C_Bomb_2, C_Swap_2, C_Up_2, C_Down_2;

    // ---- scene objects ----
    kvx::Handle<kvx::Transform> mainGrid;
    kvx::Handle<PlayRenderer> pr;
    IChallengeScreen* challengeScreen = nullptr;
    IActionButtons* actionKeys = nullptr;
    IWinMenu* winMenu = nullptr;
    kvx::Handle<kvx::GameObject> gameOverScreen, redBorder, lifeEffect, currentLifeEffect;
    // The play screen (touch controls, head-up display, pause menu): shown while play runs,
    // so that it never covers the editor.
    kvx::Handle<kvx::GameObject> playScreen;
    kvx::Handle<kvx::SpriteRenderer> blackout, darkness;
    kvx::Handle<kvx::GameObject> background;
    kvx::Handle<ChunkMap> groundMap, frontMap, backMap, iconMap, iceMap, semiMap;
    std::vector<kvx::Handle<kvx::Tilemap>> fluidMaps;
    kvx::Handle<kvx::Tilemap> floatMap;
    // Every touch button of the play screen, and the hero's three among them.
    std::vector<kvx::Handle<TouchButton>> touchButtons;
    kvx::Handle<TouchButton> leftTouch, rightTouch, jumpTouch;
    // The settings' button size and opacity: holders scaled across (each button in them is
    // scaled up and down, so buttons keep their shape) and the buttons' pictures faded.
    std::vector<kvx::Handle<kvx::Transform>> hScales, vScales;
    std::vector<kvx::Handle<kvx::Image>> fadeImages;

    // ---- head-up display (PlayModeHud.cpp) ----
    static constexpr int kMaxCount = 99;
    static constexpr int kHealthSlots = 12;
    static constexpr int kWaterLever = 78;  // the item whose cell offers the water level action
    static constexpr float kActionHeight = 125, kActionHeightWithBomb = 175;
    static constexpr float kLikeDelay = 2;  // seconds before the like controls take another press
    // Each counter and the timer: the text and its shadow copy.
    std::vector<kvx::Handle<kvx::Text>> coinText, silverKeyText, goldKeyText, timerText;
    kvx::Handle<kvx::GameObject> worldKeyIcon;
    std::vector<kvx::Handle<kvx::GameObject>> timerParts;
    std::vector<kvx::Handle<kvx::GameObject>> healthBars, healthReds, healthPurples;
    kvx::Handle<kvx::GameObject> pauseMenu, restartButton, skipButton, saveButton, worldButton;
    kvx::Handle<kvx::Button> saveButtonScript;
    // The context action button: the code it stands for (0 hidden) and its pictures by code.
    int currentAction = 0;
    kvx::Handle<kvx::GameObject> actionButton;
    kvx::Handle<kvx::Image> actionImage;
    kvx::Handle<kvx::RectTransform> actionTransform;
    std::vector<std::shared_ptr<kvx::Sprite>> actionSprites;
    kvx::Handle<kvx::GameObject> swapButton;
    // What the bomb button throws (an IBomb on a placed object); none in scenes without bombs.
    kvx::Handle<kvx::GameObject> bombTemplate;
    static constexpr float kBombFuse = 6, kBombThrow = 0.75f;
    static constexpr int kWaterLeverSound = 24, kSwapSound = 18;
    kvx::Handle<kvx::GameObject> bombButton;
    kvx::Handle<kvx::Image> bombImage;
    std::vector<std::shared_ptr<kvx::Sprite>> bombSprites;  // 0 throw, 1 detonate
    // What the hero stands at, set and cleared by the lock doors, doors and the merchant,
    // and the bomb it has out.
    kvx::Handle<kvx::Component> goldLock, silverLock, door, merchant, newBomb;
    // The merchant's price ("COST: 10") and its background, shown while the hero stands in
    // the merchant's cell.
    kvx::Handle<KVXText> costText;
    kvx::Handle<kvx::GameObject> costBack;
    // The sign panel and the cell of the sign it shows ((-1, -1) closed).
    kvx::Handle<kvx::GameObject> signMenu;
    kvx::Handle<KVXText> signText;
    kvx::Vector2Int signPos{-1, -1};

    // ---- camera ----
    kvx::Handle<kvx::Camera> mCamera;
    kvx::Handle<kvx::RigidBody> camTarget;
    float cameraZoom = -9.5f;
    kvx::Vector2 cameraPos;
    kvx::Vector3 camVelocity;
    float maxYOffset = 4;
    float cameraDelay = 0;
    kvx::Vector2 cameraMin, cameraMax;
    kvx::Plane castPlane{kvx::Vector3(0, 0, -1), 0.0f};
    kvx::Vector2 lastCoords;
    kvx::Vector3 lastCamPos;
    int lastRenderX = 0, lastRenderY = 0;
    kvx::Vector2Int bottomLeft, topRight;
    bool cameraLock = false, endingLock = false;
    kvx::Handle<kvx::Component> cameraObject;  // the active lock zone (an ICameraLock)
    IBorderControl* bc = nullptr;
    float previousZoom = -9.5f;
    int lastScreenW = 0, lastScreenH = 0;
    float editorTick = 0.5f;
    kvx::Handle<kvx::Transform> playModeBack;
    kvx::Handle<kvx::Transform> backPlate, backgroundMidScroll, backPlate2;

    // ---- environment ----
    bool dark = false;
    float gravity = 1;
    kvx::Handle<kvx::GameObject> rainSky, snowSky, meteorSky;
    kvx::Handle<Water> water, lava, acid, poison, quicksand;
    int otherWaterLevel = -1;
    // Grid fire templates: a burning cell and a fuse flame.
    kvx::Handle<kvx::GameObject> fireObject, fuseObject;

    PlayMode();

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    // ---- session ----
    void StartPlayMode(bool useCheckpoint);
    void StartOnlyPlay();
    void SetMain(bool newMain);
    void SetMainEmpty(bool newMain);
    // Test play: the editor hands over copies of its areas (working and pristine).
    void LoadAreas(const LevelData& mainArea, const LevelData& subArea);
    void AllowEnemies() { killedEnemies.clear(); }
    void PreventEnemy(int x, int y);
    void AddUnlock(int x, int y);
    void SetCheckpointChanges() {}
    void LoadCheckpointChanges() {}
    void CleanRender();
    void CleanRender(float delay);
    void RenderFullScreen();
    void ClearScreen();
    void ChallengeScreen();
    void ChallengeScreenW();
    void ChallengeScreenO();
    void SkipScreen();
    Game* hub() const;

    // ---- head-up display ----
    // Caps the counters at 99 and shows them with two digits; the world-key icon.
    void UpdateText();
    // Shows lastTime with three digits, and the timer only when it runs.
    void UpdateTimerText();
    // Frames of the hero's health slots, red fills up to its health, purple for the
    // three extra points of "Plus 3" armour.
    void UpdateHealthUI();
    // After every frame: the level timer runs down; at 0 the life ends.
    void UpdateTimer(float dt);

    // Action codes, checked in this order: gold lock 1, silver lock 2, door 3, merchant 8,
    // ladders 10, water lever 6, then the hand power: fire 4, ice 5, magnet 9, acid 11,
    // boomerang 12, sword 13; 0 for none.
    int ChooseAction() const;
    // After every frame: shows the action button for the current code and the bomb
    // button while the hero carries bombs.
    void UpdateActionButton();
    // The current action (PlayModeActions.cpp): opens a lock, enters a door, buys, opens
    // ladders, sets the water level or fires the hand power.
    void ActionButton() override;
    // Detonates the bomb out, or throws a new one while the hero carries bombs.
    void BombButton() override;
    // The next stored hand power, after the last the first.
    void SwapButton();
    // The speech bubble of a placed object (made on its first use) with `speech` for
    // `timing` seconds; none for a missing object.
    SpeechBubble* ObjectSpeechBubble(PlayObject* obj, const std::string& speech, float timing);
    // The hero's bubble, shown 5 seconds.
    SpeechBubble* PlayerSpeechBubble(const std::string& speech);
    static constexpr float kPlayerSpeechSeconds = 5;
    kvx::Handle<kvx::GameObject> speechBubbleTemplate;

    // Opens the sign panel on the first text of the placed object at (x, y), if it has one.
    void ShowSign(int x, int y);
    void CloseSign();
    // Every frame: the panel closes as soon as the hero leaves the sign's cell.
    void CloseSignWhenLeft();

    // ---- pause menu (PlayModePause.cpp) ----
    // Test play: back to the editor. Play only: pauses and opens the menu with the
    // controls this level offers.
    void PauseButton();
    void ClosePauseMenu();
    // Restarts from the level's start as an ordinary death.
    void RestartButton();
    // Keeps a local copy of the online level; the control is spent only when it was kept.
    void SaveOnlineLevel();
    // A challenge level is skipped: the challenge screen shows while another random online
    // level is fetched (the title when none comes).
    void SkipButton();
    // The end-of-level screen's next level: another random online level, outside a
    // challenge as a plain online play. The screen restarts the scene when it arrives.
    void AnotherLevelButton();
    // Likes the online level once (not within 2 seconds of the last like request, not when
    // the profile already likes it); the profile changes when the server took it.
    void LikeLevel();
    void UnlikeLevel();
    // The escape key after every frame: opens or closes the menu; true when it did.
    bool EscapeKey();

    // ---- end of a life, wins and exits ----
    void SwitchToEditor();
    void Die();
    // The level is won (the exit door): a test play goes back to the editor; a play of
    // a local level marks its file beaten.
    void EndLevel();
    void ClearLevel();
    void PlayAgain();
    void ExitToMenu();
    void ReturnToWorldMap();
    void ClearLevelWorldMap();
    void AddLife();
    // The respawn and game-over count-downs; true while one runs (nothing else of the
    // frame runs then).
    bool UpdateEndTimers(float dt);

    // ---- camera ----
    void FixCameraPos();
    void SetCameraPos(kvx::Vector3 newPos);
    void UpdateCorners();
    void SetCameraLock(kvx::Component* camObj);
    void EndCameraLock();
    void CancelCameraLock();
    ICameraLock* CameraZone() const;
    // An enemy counts (or stops counting) for the lock zone the hero stands in, wherever
    // it goes meanwhile; nothing outside a zone.
    void AddExtraEnemyCount(kvx::GameObject& enemy);
    void RemoveExtraEnemyCount(kvx::GameObject& enemy);
    void FixCameraZoom();
    void CalibrateScreen();
    void MoveCamera(float dt);
    kvx::Vector3 HeroDrawnPosition() const;
    void StreamAroundView();
    void CheckForResize(float dt);
    // Every physics step while a lock is on: the target body glides to the zone or back.
    void LockMotion();

    // ---- environment ----
    void UpdateEnvironment();
    void SetDark(int newDark);
    void SetGravity(int gravityInt);
    void SetWeather(int newWeather);
    void SetMusic(int newMusic);
    void SetWater();
    void ResetWater();
    void UpdateDarkness(float dt);
    EnvironmentStatus* CurrentStatus() const { return main ? mainStatus : subStatus; }
    bool ServerChallenge() const;
    bool HasChallengeRule(int rule) const;

    // ---- grid queries and block changes ----
    kvx::Vector2 GetGridedPos(kvx::Vector2 world) const;
    kvx::Vector3 GetGridedPos(kvx::Vector3 world) const;
    static kvx::Vector2 GetGridedPos2(kvx::Vector2 p);
    kvx::Vector2 GetHalfGridPos(kvx::Vector2 world) const;
    kvx::Vector2Int GetPlayerGrid() const;
    kvx::Vector3 GetWorldPos(kvx::Vector2 cell) const;
    static bool InGridBounds(int x, int y) { return x >= 0 && x < kSize && y >= 0 && y < kSize; }
    static bool InDespawnBounds(int x, int y) { return x >= -2 && x <= kSize + 1 && y >= -2 && y <= kSize + 1; }
    bool InLoadZone(int x, int y) const;
    void ClearBlock(int x, int y);
    void ClearBlock(kvx::Vector2Int cell) { ClearBlock(cell.x, cell.y); }
    void ClearBlock(kvx::Vector2 position) { ClearBlock(static_cast<int>(position.x), static_cast<int>(position.y)); }
    bool PhaseBlock(int x, int y) const;
    bool BreakableBlock(int x, int y) const;
    std::shared_ptr<kvx::TileBase> GetTileBase(const ChunkMap& map, int x, int y) const;
    std::shared_ptr<kvx::TileBase> GetTile(const ChunkMap& map, int x, int y) const;
    std::shared_ptr<kvx::TileBase> GetTileBase(const ChunkMap& map, kvx::Vector3 world) const;
    std::shared_ptr<kvx::TileBase> GetTile(const ChunkMap& map, kvx::Vector3 world) const;
    const Placement* GetReplacement(int index, int rotation, int color) const;
    // Fills the replacement map from a challenge's two lists (see the .cpp for odd lists).
    void BuildReplacements(const std::vector<Placement>& before, const std::vector<Placement>& after);
    void UpdateColorBlocks();
    kvx::Vector3 GridOrigin() const;

    // ---- tile power (PlayModePower.cpp) ----
    // A cell is powered exactly while its front (power layer 0, the ground map) or back
    // (power layer 3) tile is the lit form of a wire or an arrow. An emitter floods from
    // its seed cells and keeps in `poweredBlocks` the packed keys of the seeds it lit.
    // Directions are level codes: 0 up, 1 right, 2 down, 3 left, -1 any. The walks are
    // depth first on an explicit stack (a network may span the whole area), visiting up,
    // down, left, right and each neighbour on layer 0 before layer 3; the reverse walk's
    // result depends on that order.
    using CellKeys = std::vector<std::uint32_t>;
    void PowerBlock(kvx::Vector2Int pos, bool nested, int direction, CellKeys& poweredBlocks);
    void PowerBlock(kvx::Vector2Int pos, bool nested, int direction, CellKeys& poweredBlocks, int layer);
    static void AddPoweredBlock(kvx::Vector2Int pos, CellKeys& poweredBlocks);
    // Darkens the connected network up to the wires fed by a lit arrow pointing into them.
    void UnPowerBlock(kvx::Vector2Int pos, int direction, CellKeys& poweredBlocks);
    void UnPowerBlock(kvx::Vector2Int pos, int direction, CellKeys& poweredBlocks, int layer);
    // A lit arrow at the cell, on either layer, whose direction is inverseDir.
    bool PowerFromTile(int xPos, int yPos, int inverseDir) const;
    // How devices read tile power: the cell's front or back tile is lit.
    bool PoweredTile(int xPos, int yPos) const;
    // The flood without a cell list: nothing is recorded.
    void PowerBlock(kvx::Vector2Int pos, int direction);
    void PowerBlock(kvx::Vector2Int pos, int direction, int layer);
    // "x,y" as a cell; (-1, -1) for any other text.
    static kvx::Vector2Int StringToPos(std::string_view str);

private:
    kvx::Routine SetupRoutine(kvx::Vector3 p);
    kvx::Routine CleanRenderAfter(float delay);
    kvx::Routine ReturnToEditorAfter(float delay);
    void InitializePlayer(kvx::Vector3 p);
    // The hat of GameVar::currentHat: a normal hat from the hat table, or an earned one
    // from its file; none when there is no hat or it does not load.
    void WearStartHat(PlayHero& hero);
    void SetMaxPlayerHealth();
    void ReloadLevelData();
    void DeathEffect();
    void ClearRenderFlags();
    void MoveBlackout(float dt);
    void CollectCoins();
    bool OpenLevel();
    void ReturnToTitle();

    void LockedCamera();
    void SetCameraVelocity(float speed, kvx::Vector3 destination);
    bool ScreenSize(int& w, int& h) const;
    kvx::Vector3 ViewportOf(kvx::Vector3 world) const;
    bool CastToPlane(kvx::Vector2 screen, kvx::Vector3& hit) const;
};

#pragma once
// The editing session of "Editor Scene": owns the two areas being built, shows one at a
// time on the edit tile maps, and turns mouse buttons, touches and keys into tool actions
// on the 250 x 250 grid, scrolling and zooming, saving and test play.
//
// One class over several files by concern: LevelEditorSession.cpp (start, frame, after
// frame, areas and sides), LevelEditorInput.cpp (pointer, gestures, keys, camera and
// view bounds), LevelEditorTools.cpp (tool choice, placing tools, occupancy, erasing),
// LevelEditorMaps.cpp (lazy drawing and auto-tiling), LevelEditorSaving.cpp (opening,
// saving, autosave, test play), LevelEditorErase.cpp (erasing, turning by tap, sign texts,
// the edit tool), LevelEditorGrab.cpp (picking up, moving and dropping), LevelEditorPaste.cpp
// (copy and paste), LevelEditorSettings.cpp (the level settings menus and the escape key) and
// LevelEditorPlatforms.cpp (two-point objects dragged by their ends, camera-lock zones).
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "_Scripts/data/EditorSaves.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/LevelFile.h"
#include "_Scripts/data/PlatformData.h"
#include "_Scripts/play/PlayServices.h"
#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Camera;
class SpriteRenderer;
class Toggle;
class TileBase;
class Tilemap;
class Text;
} // namespace kvx

class EditMenu;
class EditorObject;
class Game;
class Keyboard;
class KVXText;
class PowerButton;
class Toolbar;
class ToolButton;
class PlayMode;
class Undo;

// The level-name entry as the editor polls it. The on-screen keyboard implements it; a
// physical keyboard types into the same text.
class INameEntry {
public:
    virtual ~INameEntry() = default;
    // Called once a frame before the editor reads the entry.
    virtual void Update() {}
    virtual std::string CurrentString() const = 0;
    virtual bool Entered() const = 0;
    virtual bool Canceled() const = 0;
    virtual void Close() = 0;
};

class LevelEditor final : public kvx::Component, public ILevelEditor, public ILevelEditorSaves {
    KVX_COMPONENT(LevelEditor)
public:
    static constexpr int kSize = 250;
    static constexpr int kMaxUndoSteps = 100;
    inline static const std::string kErase = "Erase";
    inline static const std::string kEditObjects = "Edit Objects";

    // ---- scene wiring ----
    bool touchControls = false;
    bool shownAd = false;  // the entry ad came up in this session
    static constexpr float kEntryAdPause = 60;  // seconds before another editor entry shows one
    kvx::Handle<::Undo> undo;
    kvx::Handle<kvx::Transform> mainGrid;
    kvx::Handle<kvx::Tilemap> frontMap, backMap, iconMap, iceMap, semiMap, waterMap, lavaMap;
    kvx::Handle<kvx::Tilemap> groundMap;
    kvx::Handle<kvx::Camera> camera;
    kvx::Handle<kvx::GameObject> canvas, toolCanvas, newSaveMenu, layerSelector, subSelector, otherMoveButtons;
    kvx::Handle<kvx::Text> toolText, saveText, newSaveText;
    // Makes the name entry for a level name (the on-screen keyboard plugs in here).
    std::function<std::shared_ptr<INameEntry>(int maxLength)> spawnKeyboard;
    // Proxy templates by catalogue number, and the generic one.
    std::function<const kvx::GameObject*(int item)> editorTemplate;
    // Modifier proxy templates by catalogue number (items that are modifiers), and the
    // marker of an inner object.
    std::function<const kvx::GameObject*(int item)> modifierTemplate;
    const kvx::GameObject* editorSprite = nullptr;
    // A free-mode keyboard for a sign text, and the note of a speaker (sample, note,
    // octave, seconds); both wired by the scene.
    std::function<Keyboard*()> spawnFreeKeyboard;
    std::function<void(int sample, int note, int octave, float seconds)> speakerSound;
    kvx::Handle<Toolbar> toolBarMenu;
    kvx::Handle<::EditMenu> editMenu;
    kvx::Handle<ToolButton> toolButton;  // the quick-tool button of the current tool

    // ---- sign text ----
    kvx::Handle<KVXText> hiddenEntryText;
    kvx::Handle<Keyboard> freeKeyboard;
    int signX = -1, signY = -1;

    // ---- copy and paste (LevelEditorPaste.cpp) ----
    static constexpr int kCopyReach = 9;  // the rectangle is at most 19 x 19 cells
    kvx::Vector2Int cPos1, cPos2;
    int copyW = 0, copyH = 0;
    std::vector<std::array<int, 12>> copyBlocks;            // [i * copyH + j]
    std::vector<std::optional<Placement>> copyPlacements;   // [i * copyH + j]
    int copyDelay = 0, copyDelay2 = 0, pasteDelay = 0;
    kvx::Vector2Int pastePos;
    kvx::Handle<kvx::GameObject> cSpriteUp, cSpriteDown, cSpriteLeft, cSpriteRight, pasteSpriteGroup;
    std::vector<kvx::Handle<kvx::GameObject>> pasteSprites;
    kvx::Handle<kvx::GameObject> copyText, pasteText, copyCancelButton, pasteFinalButton, editorButtons, pasteButton;

    // ---- level settings (LevelEditorSettings.cpp) ----
    kvx::Handle<kvx::GameObject> mainMenu, waterMenu, backgroundMenu, timerMenu, exitMenu, renameButton;
    kvx::Handle<kvx::Text> musicText, gravityText, darknessText, weatherText;
    std::array<kvx::Handle<kvx::Text>, 2> timerText, healthText;
    std::vector<kvx::Handle<PowerButton>> powerButtons;
    kvx::Handle<kvx::Toggle> multiToggle;
    std::array<kvx::Handle<kvx::GameObject>, 5> fluidLines;  // water, lava, acid, poison, sand

    // ---- view ----
    std::array<kvx::Vector3, 2> gridZero{};
    kvx::Vector3 gridMax;
    std::array<float, 2> toolBarX{};
    int rowCount = 0;
    kvx::Vector3 newCameraPos{0, 0, -10};
    float zoom = -10;
    float cameraDistance = -10;
    kvx::Vector3 storedGridPos;
    int lastScreenW = 0, lastScreenH = 0;
    float editorTick = 1;
    int switchDelay = 0;
    kvx::Plane castPlane{kvx::Vector3(0, 0, -1), 0.0f};
    std::uint32_t mapMask = 0;
    // The drawn window (cells), as last drawn; empty before the first draw.
    kvx::Vector2Int drawnMin{0, 0}, drawnMax{-1, -1};
    kvx::Vector2Int bottomLeft, topRight;  // cells under the screen corners

    // ---- pointer and gestures ----
    bool firstTouchFrame = false, lastTouchFrame = false, touching = false;
    kvx::Vector2 touchPos, touchStart;
    int lastShape = -1;
    float touchTime = 0;
    bool usedTool = false;
    int rotDelay = 0;
    int lastStick = 0;
    kvx::Vector2Int lastArrowPos{-1, -1};
    bool nextTo = false;
    bool grabbing = false;
    kvx::Handle<::EditorObject> grabObject;
    kvx::Handle<kvx::SpriteRenderer> grabSprite;
    std::string grabType;  // "object", "block" or "platform"
    bool grabLeftEnd = false;  // which end of a two-point object is dragged
    bool platformEraseMode = false;
    std::optional<Placement> grabPlacement;
    int grabLayer = 0;
    // Screen pixels; a test may point the gestures at a user-interface check of its own.
    std::function<bool(kvx::Vector2)> overUserInterface;

    // ---- tools ----
    std::string tool = "0";
    std::string lastTool = "0";
    std::optional<Placement> toolPlacement, toolPlacementL;
    bool copyMode = false, pasteMode = false, copyHasData = false;

    // ---- areas ----
    std::shared_ptr<LevelData> mainData, subData;
    LevelData* levelData = nullptr;
    bool main = true, fore = true, lastMain = true;
    PlatformData platformData;
    kvx::Vector2Int startPoint{3, 3};
    std::vector<bool> rendered = std::vector<bool>(static_cast<std::size_t>(kSize) * kSize, false);  // [x * 250 + y]
    std::vector<kvx::Handle<::EditorObject>> editorObjects;
    std::unordered_map<std::uint32_t, kvx::Handle<::EditorObject>> editorObjectPos;  // by cell key
    std::unordered_map<std::string, kvx::Handle<::EditorObject>> platformProxies;  // two-point proxies by record key

    // ---- saving ----
    std::string loadedName, loadedPath;
    bool loadedUp = false, loadedUp2 = false, loadedSaved = false;
    bool autoSaved = false;
    float autoSaveTime = 0;
    int autoChanges = 0;
    float autoSaveInterval = 0;
    int nextAutoSlot = 0;
    int savingPhase = 0;
    // Set by every edit: the "exit" autosave on leaving writes only then.
    bool editedSinceExitSave = false;
    bool editedSinceOpen = false;
    std::shared_ptr<INameEntry> keyboard;
    float sinAngle = 0, commonSin = 0;
    bool started = false;

    // Key codes of the editor actions from the profile's two key tables.
    static int C_Up_1, C_Down_1, C_Left_1, C_Right_1, C_Item_1, C_Copy_1, C_Paste_1, C_Start_1, C_Here_1, C_Undo_1;
    static int C_Up_2, C_Down_2, C_Left_2, C_Right_2;

    LevelEditor();
    ~LevelEditor() override;

    // Starts after the hub.
    int ExecutionOrder() const override { return -50; }
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
    void OnApplicationFocus(bool hasFocus) override;

    // ILevelEditor
    bool EditingMain() const override { return main; }
    void ContinueEditor() override;
    kvx::GameObject* EditorObject() override { return &gameObject(); }
    kvx::Vector2 GetGridedPos(kvx::Vector3 world) const override {
        const kvx::Vector2Int cell = GetGridedPos(kvx::Vector2(world.x, world.y));
        return {static_cast<float>(cell.x), static_cast<float>(cell.y)};
    }

    // ILevelEditorSaves
    void NewLevelName() override;
    void SetSavingPhase(int phase) override { savingPhase = phase; }
    int NextAutoSlot() const override { return nextAutoSlot; }
    void SetNextAutoSlot(int slot) override { nextAutoSlot = slot; }
    std::string LoadedName() const override { return loadedName; }
    bool LoadedUp() const override { return loadedUp; }
    bool LoadedUp2() const override { return loadedUp2; }
    bool LoadedSaved() const override { return loadedSaved; }
    const LevelData& MainData() const override { return *mainData; }
    const LevelData& SubData() const override { return *subData; }

    // ---- session (LevelEditorSession.cpp) ----
    void StartEditor();
    void SwitchWorld();
    void SetWorld(bool newMain);
    void SwitchLayer();
    void SetLayer(bool newFore);
    void StartGuard();
    void MarkEdited();

    // ---- input and view (LevelEditorInput.cpp) ----
    void UpdateTouch();
    void UpdateTool();
    // A quick drag or a short hold: the moment a press may pick up what is under it.
    bool GrabGesture() const;
    void UpdateKeyInput();
    void UpdateZoom();
    void CheckForResize();
    bool OverInterface(kvx::Vector2 screen, int pointer) const;
    kvx::Vector2 ScreenToWorld(kvx::Vector2 screenPos) const;
    kvx::Vector2 GetPointerPos() const;
    kvx::Vector2 GetPointerCoords() const;
    kvx::Vector2Int GetGridedPos(kvx::Vector2 oldPos) const;
    static kvx::Vector2 GetGridedPos2(kvx::Vector2 oldPos);
    kvx::Vector2Int GetGridedStartPos() const;
    kvx::Vector2Int GetGridedTouchPos() const;
    kvx::Vector3 GetWorldPos(kvx::Vector2Int cell) const;
    static bool InGridBounds(int x, int y) { return x >= 0 && x < kSize && y >= 0 && y < kSize; }
    void CalibrateScreen();
    void CheckScreenBounds();
    void Scroll(kvx::Vector2 amount);
    void Zoom(int direction);
    void UpdateScreenCorners();

    // ---- tools (LevelEditorTools.cpp) ----
    void SetTool(const std::string& newTool, const Placement* placement);
    void SelectItem(int number);  // the plain tool list: an item's default placement
    void UseTool();
    void GroundTool();
    void SlopeTool();
    void BlockTool();
    void ObjectTool();
    void FluidTool();
    void PlatformTool();
    // A two-point record under its end cells' key; false when one is there already.
    bool AddPlatform(kvx::Vector2Int left, kvx::Vector2Int right, int type, int color);
    void RemovePlatform(const std::string& key);
    void DrawPlatform(const std::string& key, const Placement& record);
    // ---- two-point ends (LevelEditorPlatforms.cpp) ----
    static constexpr float kMaxPlatformLength = 13;
    // Puts the body between the two ends, turned to face the right end.
    static void LayoutPlatform(::EditorObject& proxy);
    // With the erase tool only bodies are hit, with any other tool only the ends.
    void SetPlatformColliders(::EditorObject& proxy, bool erasing);
    void SyncPlatformColliders();
    bool GrabPlatformEnd(kvx::GameObject& end);
    void UpdatePlatformGrab(kvx::Vector2 world);
    void EndPlatformGrab();
    // A camera-lock zone keeps its 19 x 11 rectangle around its cell in the two-point records.
    static constexpr int kLockReachX = 9, kLockReachY = 5;
    static std::string CameraLockKey(kvx::Vector2Int cell);
    void SetCameraLockRecord(kvx::Vector2Int cell, bool on);
    // The zone's frame shown around its proxy.
    void AddCameraLockFrame(::EditorObject& proxy);
    // The speaker's instrument and note shown on its proxy.
    void AddSpeakerLabel(::EditorObject& proxy, const Placement& placement);
    static std::string PlatformKey(kvx::Vector2Int a, kvx::Vector2Int b);
    void PotTool(kvx::Vector2Int p);
    void DoorTool(const Item& item, const Placement& placement, kvx::Vector2Int p);
    bool PlaceBlock(kvx::Vector2Int pos, Placement& placement, bool checkForFilled);
    ::EditorObject* PlaceObject(kvx::Vector2Int pos, const Placement& placement);
    // The first proxy or map-less collider under a screen point; proxies being removed
    // and the one being dragged are never found.
    kvx::GameObject* GetObject(kvx::Vector2 screenPos) const;
    ::EditorObject* GetProxy(kvx::Vector2 screenPos) const;
    bool ObjectUnderPointer() const;
    bool IsTileFilled(kvx::Vector2Int pos) const;
    bool IsTileFilled(kvx::Vector2Int pos, int rot, kvx::Vector2Int lower, kvx::Vector2Int upper) const;
    bool IsTileOccupied(kvx::Vector2Int pos) const;
    bool IsTileOccupied(kvx::Vector2Int pos, kvx::Vector2Int lower, kvx::Vector2Int upper) const;
    bool TileHasSpace(kvx::Vector2Int pos) const;
    bool TileHasSpace(kvx::Vector2Int pos, kvx::Vector2Int lower, kvx::Vector2Int upper) const;
    int GetWallRotation(kvx::Vector2Int pos) const;
    int GetArrowRotation(kvx::Vector2Int pos);
    void Undo();

    // ---- erasing, turning, edit tool (LevelEditorErase.cpp) ----
    void EraseTool();
    void EditTool();
    bool CheckForRotate(kvx::Vector2Int pos);
    void RotateObject(::EditorObject& obj);
    void RotateBlock(kvx::Vector2Int pos);
    void RotateIcon(kvx::Vector2Int pos);
    void EnterSignText(int x, int y);
    void PollSignText();
    void EraseFore(int xPos, int yPos, bool clearData);
    void EraseBlock(int xPos, int yPos);
    void EraseByLayer(int xPos, int yPos);
    void EraseObject(::EditorObject& eraseObj);
    void EraseObjectAt(kvx::Vector2Int pos);
    void ClearEditorObject(::EditorObject* eo, kvx::Vector2Int pos);
    void RemoveEditorObject(::EditorObject* eo);
    ::EditorObject* GetEditorObject(kvx::Vector2Int pos) const;
    void RefreshAround(kvx::Vector2Int pos, int offset);
    void PlayNote(const Placement& speaker, float seconds);

    // ---- grabbing (LevelEditorGrab.cpp) ----
    bool CheckForGrab();
    void UpdateGrabbing();
    void EndGrab();
    void DropObject(::EditorObject& eo, kvx::Vector2Int pos);
    void DestroyGrabObject(::EditorObject* obj);
    void InsertObject(int xPos, int yPos, const Placement& placement);
    ::EditorObject* ConvertToPlacement(int xPos, int yPos);
    void AttachModifier(int xPos, int yPos, const Placement& placement);
    void AttachModifier(int xPos, int yPos, int mType, int mRot, int mColor, const Placement* mInner);
    kvx::GameObject* AddEditorModifier(::EditorObject& container, int mType, int mRot, int mColor);
    kvx::GameObject* AddEditorSprite(::EditorObject& container, const Placement& placement);
    void DressProxy(::EditorObject& proxy, const Placement& placement);

    // ---- copy and paste (LevelEditorPaste.cpp) ----
    void CopyButton();
    void PasteButton();
    void EndCopy();
    void UpdateCopy();
    void CopyData();
    void UpdatePaste();
    void PasteData();
    void CreatePasteSprite(int x, int y, int number, int rotation, int color);
    void SetMoveButtons(bool newSet);

    // ---- level settings (LevelEditorSettings.cpp) ----
    void OpenMainMenu();
    void CloseMainMenu();
    void OpenExitMenu();
    void CloseExitMenu();
    void WaterMenuButton();
    void OpenBackgroundMenu();
    void OpenTimerMenu();
    void CloseAllMenus();
    void SetWaterType(int number);
    void WaterButton();
    void MoveWaterLine(int amount);
    void SetWaterMid();
    void ChangeBackground(int number);
    void AddMusic(int amount);
    void AddGravity(float amount);
    void SetDark(int newSet);
    void AddWeather(int amount);
    void UpdateWaterUI();
    void AddTime(int amount);
    void UpdateTimerText();
    void AddHealth(int amount);
    void UpdateHealthText();
    void SetPower(const PowerButton& button);
    void UpdatePowerButtons();
    void MultiChanged(bool on);
    void EscapeKey();
    void OpenToolEditMenu();
    void UpdateFluidLine();
    static std::string MusicName(int music, int language);
    static std::string GravityName(float gravity, int language);
    static std::string DarkName(bool dark, int language);
    static std::string WeatherName(int weather, int language);
    EnvironmentStatus& Environment();
    PlayerStatus& Players();

    // ---- drawing (LevelEditorMaps.cpp) ----
    void SetMapTile(int xPos, int yPos);
    void PlaceTile(int xPos, int yPos, int offset);
    void PlaceIcon(int xPos, int yPos);
    bool RefreshFluid(kvx::Vector2Int pos);
    void RefreshGround(int xPos, int yPos, int offset);
    void RefreshSlope(int xPos, int yPos, int offset);
    std::array<int, 4> AdjacentTypes(int xPos, int yPos, int offset) const;
    std::array<int, 4> AdjacentShapes(int xPos, int yPos, int offset) const;
    std::array<int, 4> AdjacentColors(int xPos, int yPos, int offset) const;
    void ColorTile(kvx::Tilemap& map, kvx::Vector2Int pos, int color);
    static void RotateTile(kvx::Tilemap& map, kvx::Vector2Int pos, float rotation);
    void Erase(int xPos, int yPos, bool clearData);
    void RefreshTile(kvx::Vector2Int pos);
    void RenderFullScreen();
    void ClearScreen();
    void RemoveAllEditorObjects();
    // Moves the drawn window to the view: draws the cells that came in and erases the
    // ones that left, however far the view jumped since the last call.
    void UpdateDrawnWindow();
    void EraseProxyAt(kvx::Vector2Int cell);
    kvx::Tilemap* MapFor(MapType type) const;
    const std::shared_ptr<kvx::TileBase>& TileOf(int tileId);

    // ---- files and test play (LevelEditorSaving.cpp) ----
    void InitializeLevelData();
    void LoadLevelData(int number);
    void LoadLevelData(const std::string& path);
    void SaveLevel();
    void RenameButton();
    void AutoSave();
    void ExitEditor();
    bool DeletePathLevel();
    void PlayModeAtStart();
    void SwitchToPlayMode();
    void CopyLevelData();
    void PollNameEntry();

    Game* hub() const;
    PlayMode* playMode() const;
    static std::uint32_t CellKey(kvx::Vector2Int c) { return PlatformData::GetIndex(c.x, c.y); }

private:
    kvx::Routine AutoSaveCo();
    void TakeLoadedFile(LevelFile&& file);  // takes the file's objects
    void DrawRect(int x0, int y0, int x1, int y1);
    void EraseRect(int x0, int y0, int x1, int y1);
public:
    void Sound(int number);

private:

    std::vector<std::shared_ptr<kvx::TileBase>> tileCache_;
    std::vector<bool> tileCached_;
    std::shared_ptr<kvx::TileBase> none_;
    std::array<int, 4> lastDrawn_{0, 0, -1, -1};
    mutable bool physicsDirty_ = true;  // the grid or a proxy moved since the last collider sync
    bool pressOnGrid_ = false;  // the press or touch held now began on the editing area
    // Scroll keys that were held when test play handed back: they scroll nothing until let
    // go, so the editor starts with no key held.
    std::vector<int> keysHeldFromPlay_;
    bool ScrollKey(int code);
};

#pragma once
// The editing session of "Editor Scene": owns the two areas being built, shows one at a
// time on the edit tile maps, and turns mouse buttons, touches and keys into tool actions
// on the 250 x 250 grid, scrolling and zooming, saving and test play.
//
// One class over several files by concern: LevelEditorSession.cpp (start, frame, after
// frame, areas and sides), LevelEditorInput.cpp (pointer, gestures, keys, camera and
// view bounds), LevelEditorTools.cpp (tool choice, placing tools, occupancy, erasing),
// LevelEditorMaps.cpp (lazy drawing and auto-tiling) and LevelEditorSaving.cpp (opening,
// saving, autosave, test play).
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
class TileBase;
class Tilemap;
class Text;
} // namespace kvx

class EditorObject;
class Game;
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
    kvx::Vector2Int grabCell{-1, -1};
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
    bool CheckForGrab();
    void UpdateGrab();
    void UpdateKeyInput();
    void UpdateZoom();
    void CheckForResize();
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
    static std::string PlatformKey(kvx::Vector2Int a, kvx::Vector2Int b);
    void PotTool(kvx::Vector2Int p);
    void DoorTool(const Item& item, const Placement& placement, kvx::Vector2Int p);
    void EraseTool();
    bool PlaceBlock(kvx::Vector2Int pos, Placement& placement, bool checkForFilled);
    ::EditorObject* PlaceObject(kvx::Vector2Int pos, const Placement& placement);
    void EraseObjectAt(kvx::Vector2Int pos);
    bool CheckForRotate(kvx::Vector2Int pos);
    kvx::GameObject* GetObject(kvx::Vector2 screenPos) const;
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
    void TakeLoadedFile(const LevelFile& file);
    void DrawRect(int x0, int y0, int x1, int y1);
    void EraseRect(int x0, int y0, int x1, int y1);
    void Sound(int number);

    std::vector<std::shared_ptr<kvx::TileBase>> tileCache_;
    std::vector<bool> tileCached_;
    std::shared_ptr<kvx::TileBase> none_;
    std::array<int, 4> lastDrawn_{0, 0, -1, -1};
    mutable bool physicsDirty_ = true;
    bool pressOnGrid_ = false;  // the press or touch held now began on the editing area  // the grid or a proxy moved since the last collider sync  // the window last drawn in full
};

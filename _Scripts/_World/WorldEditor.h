#pragma once
// The edit mode of "World Edit": holds a world of up to eight 32 x 32 maps, turns the
// first touch (the mouse is finger 0) and the keys into strokes of the current tool,
// scrolls the camera over the map, draws the map through its tile maps, keeps the world's
// settings and texts and saves it. The scene also opens straight into world play, for
// which the editor only prepares the scene.
//
// One class over several files by concern: WorldEditorSession.cpp (start, frame, maps,
// tools, test play), WorldEditorInput.cpp (touch projections, strokes, grabbing, camera),
// WorldEditorMaps.cpp (drawing) and WorldEditorSettings.cpp (tabs, texts, saving, pause).
//
// Layers: ground items stack from layer 0; a path, decoration or map object on layer z
// stands on ground on layer z - 1. The touch grid of layer index i is shifted up by
// i + 0.5 units, matching the tile maps of that layer.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "_Scripts/data/EditorSaves.h"
#include "_Scripts/_World/LevelPicker.h"
#include "_Scripts/_World/WorldTool.h"
#include "_Scripts/data/WorldFile.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Camera;
class GameObject;
class Selectable;
class TileBase;
class Tilemap;
class Toggle;
class Image;
} // namespace kvx

class ButtonFunction;
class IWorldPlay;
class Keyboard;
class KVXText;
class WLevelDot;
class WorldGame;
class WorldObject;
class WorldToolButton;
class WorldEditMenu;
class WSign;
class WStartObject;
class WObjectTool;

class WorldEditor final : public kvx::Component, public IWorldEditorSaves, public ILevelRequester {
    KVX_COMPONENT(WorldEditor)
public:
    static constexpr int kMaps = static_cast<int>(WorldMaps::kMaxMaps);
    static constexpr int kSize = WorldData::kSize;
    static constexpr int kDefaultLives = 10;
    static constexpr float kReferenceHeight = 1200;  // the UI canvas height in units
    static constexpr float kToolBarUnits = 340;      // the tool bar's width on that canvas
    static constexpr float kGrabTime = 0.2f;         // seconds of holding still that pick up an object
    static constexpr int kMusicCount = 5;

    // ---- the world ----
    std::array<std::unique_ptr<WorldData>, kMaps> worldDatas;  // none: never opened or dropped as empty
    WorldData* worldData = nullptr;
    int worldDataIndex = 0;
    std::array<bool, kMaps> worldUsed{true, true, true, true, true, true, true, true};
    int lives = kDefaultLives;
    const WorldItem* currentItem = nullptr;
    int currentItemNumber = -1;
    kvx::Handle<WorldTool> currentTool, lastTool;
    kvx::Handle<WorldTool> groundTool, eraserTool, pathTool, topperTool, objectTool, decotationTool;
    const WorldItem* currentFluid = nullptr;
    int savingPhase = 0;
    int worldTextIndex = 0;
    std::array<std::string, kMusicCount> musicNames;

    // ---- input and camera ----
    bool touchControls = true;
    kvx::Vector2 touchPos;
    std::array<kvx::Vector2Int, 4> touchPosG{};
    int touchLayer = 0;
    kvx::Vector2Int touchPosGT;
    int firstTouchLayer = 0;
    kvx::Vector2Int firstTouchPosGT;
    int currentGrid = 0;
    kvx::Vector2Int lastTouchPosG;
    bool touching = false;
    float touchTime = 0;
    bool grabbing = false;
    kvx::Handle<WorldObject> grabObject;
    int releaseDelay = 0;
    kvx::Handle<kvx::Camera> cam;
    kvx::Vector3 cameraMin, cameraMax;
    kvx::Vector3 lastCameraPos;
    float toolBarX = 0;
    int lastScreenW = 0, lastScreenH = 0;
    float editorTick = 1;
    int startTime = 10;
    bool shownAd = false;
    bool started = false;
    // Screen pixels; a test may point the over-the-interface check at its own.
    std::function<bool(kvx::Vector2)> overUserInterface;

    // ---- keyboards ----
    kvx::Handle<Keyboard> keyboard;         // the world's file name
    kvx::Handle<Keyboard> currentKeyboard;  // free text: a map name, the description, the ending, a sign
    kvx::Handle<WSign> currentSign;
    kvx::Handle<KVXText> hiddenEntryText;
    std::function<Keyboard*()> spawnKeyboard;  // the scene's templates for the current language

    // Key codes from the profile's two tables (the second has no start keys).
    static int C_Up_1, C_Down_1, C_Left_1, C_Right_1, C_Start_1, C_Here_1;
    static int C_Up_2, C_Down_2, C_Left_2, C_Right_2;

    // ---- tile maps and scene parts ----
    std::array<kvx::Handle<kvx::Tilemap>, 5> groundMaps, groundMapsT;
    std::array<kvx::Handle<kvx::Tilemap>, 4> pathMaps, gridMaps, shadowMaps;
    std::array<kvx::Handle<kvx::Tilemap>, 2> fluidMaps;
    std::shared_ptr<kvx::TileBase> gridTile;
    std::array<std::shared_ptr<kvx::TileBase>, 7> shadowTiles;
    kvx::Handle<kvx::GameObject> backGrid;
    // The map object template of a world item (the scene's registry); none for an item
    // without one.
    std::function<const kvx::GameObject*(int item)> worldObjectTemplate;

    kvx::Handle<WorldGame> worldGame;
    kvx::Handle<IWorldPlay> worldPlay;
    kvx::Handle<WStartObject> startPoint;
    kvx::Handle<kvx::GameObject> selector;  // the tool selection frame
    kvx::Handle<WorldToolButton> toolButton, lastToolButton;
    kvx::Handle<WorldEditMenu> editMenu;
    std::array<kvx::Handle<kvx::GameObject>, 4> menuTabs;  // 0 music, 1 maps, 2 texts, 3 lives
    kvx::Handle<kvx::GameObject> pauseMenu, renameButton, newSaveMenu, toolCanvas, exitMenu, textMenu;
    kvx::Handle<kvx::GameObject> arrowButtons, topButtons, worldSelector;
    kvx::Handle<kvx::GameObject> levelPicker, levelDotInfo, levelDenyBox;
    std::vector<kvx::Handle<kvx::Selectable>> saveButtons;
    kvx::Handle<KVXText> exitQuestion;  // entry 0 while changes are unsaved, entry 1 when nothing is lost
    kvx::Handle<KVXText> saveText, newSaveText, musicText, tmWorldText, tmNameText, tmDescText, tmEndingText;
    std::array<kvx::Handle<KVXText>, 2> liveText;
    std::array<kvx::Handle<ButtonFunction>, 4> arrows;  // up, down, left, right
    std::array<kvx::Handle<kvx::Image>, kMaps> worldNumButtons;
    kvx::Handle<kvx::Toggle> worldActiveToggle;
    // The level picker and the level-dot info box (the dot's level and creator).
    kvx::Handle<LevelPicker> picker;
    kvx::Handle<KVXText> levelDotName, levelDotCreator;
    kvx::Handle<WLevelDot> requestedDot;
    // Replaces the dot's tap (the info box or the picker) when set.
    std::function<void(WLevelDot&)> levelRequester;

    WorldEditor();
    // A copy (a template instance) holds no world: it opens its own at its start.
    WorldEditor(const WorldEditor& other);
    ~WorldEditor() override;

    // After the hub, before the tool bar.
    int ExecutionOrder() const override { return -50; }
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // IWorldEditorSaves
    void NewWorldName() override;
    void SetSavingPhase(int phase) override { savingPhase = phase; }
    int Lives() const override { return lives; }

    // ---- session (WorldEditorSession.cpp) ----
    void StartEditor();
    void NewWorld();
    // False (the editor opens a new world) when the slot does not load or is not a valid world.
    bool LoadWorld(int slot);
    void SetItem(int index);
    void SetTool(WorldTool* newTool) { currentTool = newTool; }
    void SetToolErase();
    void UnsetToolErase();
    void SetWorld(int index);
    void ColorWorldButtons();
    void SwitchToPlayMode();
    void ContinueEditor();
    // A tap on a level dot: the picker for a dot without a level, else its info box.
    void RequestLevel(WLevelDot* dot);
    // The info box's buttons: change the level, remove it, close; the refusal box's button.
    void RequestLevel();
    void RemoveLevel();
    void CloseLevelDotInfo();
    void CloseLevelDeny();
    // ILevelRequester: a level is taken when it allows other players' maps or is the
    // player's own; otherwise the refusal box shows and the dot keeps what it had.
    void ReceiveLevel(LevelPicker& levelPicker) override;
    void CancelReceive(LevelPicker& levelPicker) override;
    void MoveSelector(kvx::GameObject* button);
    void Sound(int number) const;

    // ---- input and camera (WorldEditorInput.cpp) ----
    bool GetTouch() const;
    void SetGrid(int layer);
    void UpdateTouchPos();
    kvx::Vector2Int GetOffsetGrid(float offset) const;
    kvx::Vector3 PointerWorld() const;
    std::array<const WorldItem*, 4> GetWorldItems() const;
    int GetLayerAboveGround() const;
    int GetLayerAboveGround(int x, int y) const;
    const WorldItem* GetWorldItem(int x, int y, int z) const;
    void UpdateStrokes();
    void OnTouchStart();
    void OnTouchUpdate();
    void OnTouchRelease();
    bool TouchInCanvas() const;
    bool GrabObject(kvx::Vector2Int cell);
    void ReleaseObject(kvx::Vector2Int cell);
    void CalibrateScreen();
    void CheckForResize();
    void Scroll(float x, float y);
    void SetCameraPosition(kvx::Vector3 p);

    // ---- drawing (WorldEditorMaps.cpp) ----
    void PlaceTile(int x, int y, int z);
    // The layer's own tile of a cell (PlaceTile without the toppers and the object).
    void PlaceLayer(int x, int y, int z);
    void LoadWorldTiles();
    void ClearWorldTiles();
    void SetWorldPlay(int index);
    void SetGridActive(bool active);
    void SetFluid(int index);
    void UpdateFluid(int x, int y);
    void FluidFill(int x, int y);
    void FluidEmpty(int x, int y);
    void UpdateShadow(int x, int y, int z);
    void ClearShadow(int x, int y, int z);
    void ClearTopperTiles(int x, int y, int z);
    std::array<int, 4> AdjacentTypes(int x, int y, int z) const;
    void PlaceGround(int x, int y, int z, const WorldItem& item);
    void PlacePath(int x, int y, int z, const WorldItem& item);
    void PlaceDecoration(int x, int y, int z, const WorldItem& item);
    void PlaceToppers(int x, int y);
    void PlaceObject(int x, int y);
    // The tile-map tile of a catalogue tile id; none for -1 or a missing picture.
    const std::shared_ptr<kvx::TileBase>& TileOf(int tileId);

    // ---- settings, texts and saving (WorldEditorSettings.cpp) ----
    void OpenMenuTab(int index);
    void AddMusicNumber(int amount);
    void AddLives(int amount);
    void ToggleWorldUsed();
    void ChangeFluid(int index);
    void TextMenuMove(int dir);
    void ShowTextMenuMap();
    void TextSelectWorldName();
    void TextSelectDescription();
    void TextSelectEnding();
    void EnterSignText(WSign* sign);
    void SpawnKeyboard(KVXText* text, int maxLength);
    void PauseButton();
    void SaveWorld();
    void RenameButton();
    void OpenExitMenu();
    void ExitEditor();
    void PollNameKeyboard();
    void PollPauseMenu();
    void HandleEscape();
    bool TabOpen(int index) const;
    static std::string LivesText(int lives);
    // The description and ending as the text menu holds them.
    // Whether leaving now loses anything: the world differs from its file (or, with no
    // file yet, holds anything a new world does not).
    bool Unsaved() const;
    std::string Description() const;
    std::string Ending() const;

    WorldObject* SpawnObjectFor(int x, int y);

private:
    std::vector<std::shared_ptr<kvx::TileBase>> tileCache_;
    std::vector<char> tileCached_;
    std::shared_ptr<kvx::TileBase> none_;
    bool bulk_ = false;  // drawing the whole map: shore and shadows wait for the end
};

// Whether a world from a file or the server can be opened: at most eight maps, every item
// number of every map inside the catalogue (or empty), start cells and layers in range.
// A refused world is logged with the first fault and never drawn.
bool ValidateWorld(const WorldFile& world, std::string* fault = nullptr);
bool ValidateWorldData(const WorldData& map, std::string* fault = nullptr);

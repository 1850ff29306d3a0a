// LevelEditor: the start of a session, the work of every frame and after every frame,
// and the switches between the two areas and the two sides.
#include <cmath>

#include "_Scripts/data/AdManager.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/editor/EditMenu.h"
#include "_Scripts/editor/EditorObject.h"
#include "_Scripts/editor/Toolbar.h"
#include "_Scripts/editor/LevelEditor.h"
#include "_Scripts/editor/Undo.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/input/Input.h"
#include "scenes/GameLayers.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using namespace kvx;

// Runs one editing session from start to teardown. Start registers the editor with the shared game
// objects, and StartEditor then loads or creates the level and sets up keys, camera and toolbar
// before it sets started, which Update waits for. Update handles timers, input and autosave;
// LateUpdate moves the camera and keeps the fluid line, buttons and start cell in step. levelData
// points at the area being edited and groundMap at the tile map of the current side, so the
// switches repoint these and refresh what is shown.
int LevelEditor::C_Up_1, LevelEditor::C_Down_1, LevelEditor::C_Left_1, LevelEditor::C_Right_1, LevelEditor::C_Item_1,
    LevelEditor::C_Copy_1, LevelEditor::C_Paste_1, LevelEditor::C_Start_1, LevelEditor::C_Here_1,
    LevelEditor::C_Undo_1;
int LevelEditor::C_Up_2, LevelEditor::C_Down_2, LevelEditor::C_Left_2, LevelEditor::C_Right_2;

LevelEditor::LevelEditor() = default;

LevelEditor::~LevelEditor() = default;

Game* LevelEditor::hub() const { return GameVar::g.get(); }

PlayMode* LevelEditor::playMode() const {
    const Game* g = hub();
    return g ? g->playMode.get() : nullptr;
}

void LevelEditor::Sound(int number) {
    if (Game* g = hub()) g->Sound(number);
}

// Both flags are raised together here and cleared together in StartEditor, so an edit counts for
// either question until then.
void LevelEditor::MarkEdited() {
    editedSinceExitSave = true;
    editedSinceOpen = true;
}

void LevelEditor::Start() {
    // A mask of all layers except Map.
    mapMask = ~(1u << GameLayers::Map);
    Game* g = hub();
    if (GameVar::onlyPlay) {
        // The play session opens the level itself and removes the editor.
        if (PlayMode* pm = playMode()) pm->gameObject().SetActive(true);
        // Leaving here means this editor is not registered and StartEditor is not run from here.
        return;
    }
    if (g) {
        // The raw pointer has to be taken back in OnDestroy, or it would outlive the editor.
        g->editor = this;
        g->editorComponent = Handle<Component>(this);
    }
    // The advertising object lives for the whole run; a scene opened first makes it.
    if (!GameVar::adManager && g && g->adManagerTemplate)
        if (GameObject* made = Instantiate(*g->adManagerTemplate.get())) made->SetActive(true);
    // The callback looks the editor up through a handle on each call instead of holding a raw
    // this.
    EditorLinks::levelEditor = [h = Handle<LevelEditor>(this)]() -> ILevelEditorSaves* { return h.get(); };
    if (::Undo* u = undo.get()) u->editor = this;
    StartEditor();
}

// Each link is cleared only if it still leads to this editor, so one that registered later keeps
// its place.
void LevelEditor::OnDestroy() {
    if (EditorLinks::LevelEditor() == this) EditorLinks::levelEditor = nullptr;
    if (Game* g = hub(); g && g->editor == this) g->editor = nullptr;
}

void LevelEditor::StartEditor() {
    // The first resize check comes one second after the start; LateUpdate then repeats it every
    // half second.
    editorTick = 1;
    if (PlayMode* pm = playMode()) {
        pm->screenStart = true;
        pm->gameObject().SetActive(false);
        if (SpriteRenderer* b = pm->blackout.get()) b->SetColor({0, 0, 0, 0});
    }
    copyHasData = false;
    toolBarX = {0, 0};

    // Key bindings: the profile's, with the defaults for any it lacks.
    const PlayerProfile profile = SaveLoad::LoadProfile();
    // The profile's binding wins, then the default; a key found in neither table becomes 0.
    auto key = [](const GameVar::KeyTable& table, const GameVar::KeyTable& defaults, Keybind k) {
        if (const int* v = table.Find(k)) return *v;
        const int* d = defaults.Find(k);
        return d ? *d : 0;
    };
    // The order must follow the Keybind values from EditUp on, because entry i receives EditUp +
    // i: C_Item_1 at index 4 reads EditUp + 4. Moving an entry would give it another action's key.
    int* first[] = {&C_Up_1, &C_Down_1, &C_Left_1, &C_Right_1, &C_Item_1, &C_Copy_1, &C_Paste_1,
                    &C_Start_1, &C_Here_1, &C_Undo_1};
    for (int i = 0; i < 10; ++i)
        *first[i] = key(profile.Keybind1(), GameVar::DefaultKey1(), static_cast<Keybind>(static_cast<int>(Keybind::EditUp) + i));
    // The second set covers just the four directions, EditUp to EditUp + 3.
    int* second[] = {&C_Up_2, &C_Down_2, &C_Left_2, &C_Right_2};
    for (int i = 0; i < 4; ++i)
        *second[i] = key(profile.Keybind2(), GameVar::DefaultKey2(), static_cast<Keybind>(static_cast<int>(Keybind::EditUp) + i));

    autoSaved = false;
    autoChanges = 0;
    // The countdown starts at a full interval. An interval of 0 or less turns autosave off, as
    // Update tests for it.
    autoSaveTime = autoSaveInterval = profile.autoSaveInterval;
    nextAutoSlot = 0;
    editedSinceExitSave = editedSinceOpen = false;

    // A path of two characters or more takes precedence over the level number; without one, -1
    // means a new level and any other number is loaded. The path is cleared afterwards so that the
    // next session does not open it again.
    if (GameVar::autoLoadPath.size() >= 2) {
        LoadLevelData(GameVar::autoLoadPath);
        loadedPath = GameVar::autoLoadPath;
    } else if (GameVar::levelNumber == -1) {
        InitializeLevelData();
    } else {
        LoadLevelData(GameVar::levelNumber);
    }
    GameVar::autoLoadPath.clear();

    // A session opens in the main area. mainData must be filled by now, since the platforms and
    // the background are read from it without a test.
    levelData = mainData.get();
    main = lastMain = true;
    platformData = PlatformData();
    platformData.Rebuild(mainData->platforms, true);
    if (Game* g = hub()) g->SetBackground(mainData->background);
    if (GameObject* c = canvas.get()) c->SetActive(true);

    // Camera and target start at the same point, so the glide in LateUpdate has no distance to
    // cover.
    if (Camera* cam = camera.get()) cam->transform().SetPosition({0, 0, -10});
    newCameraPos = {0, 0, -10};
    zoom = -10;
    CalibrateScreen();

    tool = "0";
    if (Game* g = hub()) {
        g->SetTileAnimation(false);
        g->SetTileColliders(false);
        g->SetFluidColor({1, 1, 1, 0.5f});
    }
    if (Tilemap* icons = iconMap.get())
        if (auto* r = icons->GetComponent<Renderer>()) r->SetSortingOrder(10);
    // The entry ad: not for a player who has just chosen a name, and at most once a minute.
    if (!shownAd && !GameVar::firstTime && GameVar::editorTime <= 0) {
        // Set before the manager is looked up, so the attempt counts even when there is no manager
        // to show anything.
        shownAd = true;
        if (AdManager* ads = AdManager::Current()) {
            ads->ShowAd();
            // Update counts this down, and the test above fails until it reaches zero.
            GameVar::editorTime = kEntryAdPause;
        }
    }
    groundMap = frontMap;
    fore = true;
    // Cleared only after the ad check, which reads it.
    GameVar::firstTime = false;
    // Sounds are off while the toolbar is filled and the first tool is chosen, and come back on
    // below.
    if (Game* g = hub()) g->disableSound = true;
    if (Toolbar* bar = toolBarMenu.get()) {
        bar->editor = this;
        bar->Build();
        for (int n : {48, 5, 3, 4, 2, 1, 0})
            if (const Item* it = GameVar::GetItem(n)) bar->AddItem(*it);
    }
    if (!toolPlacement || toolPlacement->type != 0) SelectItem(0);
    lastTool = "0";
    toolPlacementL = toolPlacement;
    if (Game* g = hub()) g->disableSound = false;
    CheckScreenBounds();
    RenderFullScreen();
    // Last, because Update does nothing until the level, camera and tools are in place.
    started = true;
}

void LevelEditor::Update() {
    if (!started) return;
    const float dt = Time::deltaTime();
    if (GameVar::editorTime > 0) GameVar::editorTime = std::max(0.0f, GameVar::editorTime - dt);
    if (Text* t = saveText.get())
        t->SetText(savingPhase == 2 ? "Saved" : savingPhase == 1 ? "Saving..." : "");
    // Two full waves a second: at 60 frames a second the angle grows by about 0.21. Taking off one
    // turn keeps it small and leaves the sine unchanged.
    sinAngle += 4 * Mathf::PI * dt;
    if (sinAngle > 2 * Mathf::PI) sinAngle -= 2 * Mathf::PI;
    commonSin = std::sin(sinAngle);
    PollSignText();
    PollNameEntry();
    UpdateTouch();
    // Copying and pasting are handled in LateUpdate, so the tool and any drag rest meanwhile.
    if (!copyMode && !pasteMode) {
        UpdateTool();
        if (grabbing) UpdateGrabbing();
    }
    autoSaveTime -= dt;
    if (autoSaveTime < 0 && autoSaveInterval > 0) AutoSave();
}

void LevelEditor::LateUpdate() {
    if (!levelData) return;
    editorTick -= Time::deltaTime();
    if (editorTick <= 0) {
        editorTick = 0.5f;
        CheckForResize();
    }
    // Counted in frames, not seconds. While it runs, the camera, fluid line, buttons and start
    // guard are all left alone.
    if (switchDelay > 0) {
        --switchDelay;
        return;
    }
    if (Camera* cam = camera.get()) {
        const Vector3 c = cam->transform().position();
        // Speed grows with the camera's distance: at z -10 it is 160 units a second, about 2.7 in
        // a frame at 60 frames a second.
        const float step = 16 * std::fabs(c.z) * Time::deltaTime();
        const Vector3 d = newCameraPos - c;
        // Within one step the camera lands exactly on the target, which prevents overshoot and
        // avoids normalizing a zero vector.
        cam->transform().SetPosition(d.magnitude() <= step ? newCameraPos : c + d.normalized() * step);
    }
    UpdateFluidLine();
    if (copyMode || pasteMode) {
        if (GameObject* b = editorButtons.get(); b && b->activeSelf()) b->SetActive(false);
        if (copyMode) UpdateCopy();
        else UpdatePaste();
        return;
    }
    // The move buttons stay out of the way of a press on the grid, unless a panel has them.
    const ::EditMenu* menu = editMenu.get();
    const Toolbar* bar = toolBarMenu.get();
    const bool panel = (menu && menu->IsShown()) || (bar && bar->open) || (mainMenu && mainMenu->activeSelf());
    // The buttons should be shown exactly when nothing is touched, so an active state equal to
    // touching is the wrong one and gets flipped.
    if (GameObject* m = otherMoveButtons.get(); !panel && m && m->activeSelf() == touching) SetMoveButtons(!touching);
    if (GameObject* p = pasteButton.get())
        if (Button* b = p->GetComponent<Button>()) b->SetInteractable(copyHasData);
    if (!touching && !grabbing) StartGuard();
}

// The start cell always holds the start block and nothing else of the front.
void LevelEditor::StartGuard() {
    if (!main || !InGridBounds(startPoint.x, startPoint.y) || !mainData) return;
    // With touch controls the repair waits until the last finger is lifted.
    if (touchControls && Input::touchCount() > 0) return;
    const PlayMode* pm = playMode();
    if (pm && pm->playTesting) return;
    const int* cell = mainData->Cell(startPoint.x, startPoint.y);
    // This runs on idle frames, so an intact cell ends it here before any erasing or redrawing.
    if (cell[0] == Item::kStartBlock && cell[6] < 0 && !mainData->Placement(startPoint.x, startPoint.y)) return;
    EraseFore(startPoint.x, startPoint.y, true);
    // Asked again after EraseFore, so the object is erased only if a placement is still there.
    if (mainData->Placement(startPoint.x, startPoint.y)) EraseObjectAt(startPoint);
    int* c = mainData->Cell(startPoint.x, startPoint.y);
    c[0] = Item::kStartBlock;
    c[1] = c[2] = 0;
    mainData->startPos = startPoint;
    RefreshTile(startPoint);
}

// ---- areas and sides ---------------------------------------------------------------------

void LevelEditor::SwitchWorld() {
    Sound(17);
    // SetWorld does not refresh the setting labels, which differ between the areas, so that
    // follows here.
    SetWorld(!main);
    UpdateWaterUI();
}

void LevelEditor::SetWorld(bool newMain) {
    main = lastMain = newMain;
    // Repointed first, because the platforms and background below are read through it. The area
    // chosen must already exist, as the pointer is used without a test.
    levelData = main ? mainData.get() : subData.get();
    platformData.Rebuild(levelData->platforms, true);
    if (GameObject* s = subSelector.get()) s->SetActive(!main);
    if (Game* g = hub()) g->SetBackground(levelData->background);
    ClearScreen();
    RenderFullScreen();
}

void LevelEditor::SwitchLayer() {
    Sound(17);
    // fore still holds the old side here and is flipped further down, so the tests above the flip
    // read the side being left and those below it the side being entered.
    if (fore) {
        groundMap = backMap;
        // The front stays visible at 40 percent while the back is edited.
        if (Tilemap* f = frontMap.get()) f->SetColor({1, 1, 1, 0.4f});
    } else {
        groundMap = frontMap;
        if (Tilemap* f = frontMap.get()) f->SetColor({1, 1, 1, 1});
    }
    fore = !fore;
    for (auto& h : editorObjects)
        if (::EditorObject* o = h.get()) o->SetVisible(fore);
    for (auto& [key, h] : platformProxies)
        if (::EditorObject* o = h.get()) {
            o->SetVisible(fore);
            // Back on the front, the platform colliders are set again to suit the tool in hand, as
            // it may have changed in the meantime.
            if (fore) SetPlatformColliders(*o, tool == kErase);
        }
    if (Toolbar* bar = toolBarMenu.get()) bar->UpdateInteractable();
    if (GameObject* l = layerSelector.get()) l->SetActive(!fore);
}

// SwitchLayer is a toggle, so it is called only on a real change; asking for the current side does
// nothing and makes no sound.
void LevelEditor::SetLayer(bool newFore) {
    if (newFore != fore) SwitchLayer();
}

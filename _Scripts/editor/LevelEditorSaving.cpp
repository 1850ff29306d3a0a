// LevelEditor: opening the level, saving to its slot or as a new named level, rolling
// autosaves and the "exit" autosave, and test play on copies of both areas.
#include <filesystem>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/editor/LevelEditor.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/io/Storage.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/ui/Text.h"

using namespace kvx;

namespace {
constexpr int kNameLength = 22;
// Seconds between AutoSave's decision and the writing. The level is read after the wait, so edits
// made meanwhile are part of that autosave.
constexpr float kAutoSaveDelay = 1.5f;

// A placed ground slab under the start cell, the way every new level begins.
void NewArea(LevelData& area) {
    // Gives both areas of a new level the same defaults. The ground blocks are added by
    // InitializeLevelData, for the main area alone.
    area.FillEmptyMarks();
    area.waterLevel = -1;
    area.waterType = -1;
    area.background = 2;
    area.defaultStatus = EnvironmentStatus::GetDefaultStatus();
    area.playerStatus = PlayerStatus::GetDefaultStatus();
}
} // namespace

// ---- opening -------------------------------------------------------------------------------

void LevelEditor::InitializeLevelData() {
    mainData = std::make_shared<LevelData>();
    subData = std::make_shared<LevelData>();
    NewArea(*mainData);
    NewArea(*subData);
    // A plain pointer into one of the two areas that does not keep it alive. It must be set again
    // whenever mainData or subData is replaced.
    levelData = mainData.get();
    main = lastMain = true;
    // Stands on the slab built below, which fills columns 1 to 5 in rows 1 and 2: column 3 is its
    // middle, and row 3 is the first free row above it.
    startPoint = {3, 3};
    mainData->startPos = startPoint;
    for (int x = 1; x <= 5; ++x)
        for (int y = 1; y <= 2; ++y) {
            int* c = mainData->Cell(x, y);
            // 0 is a real item number here; an empty slot would hold -1.
            c[0] = 0;
            c[1] = c[2] = 0;
        }
    // A second pass, so that the first cell is refreshed when the whole slab is already in place.
    for (int x = 1; x <= 5; ++x)
        for (int y = 1; y <= 2; ++y) RefreshGround(x, y, 0);
}

// Takes over a file as a whole or not at all: if one of the areas is missing or does not
// decompress, a new level is made instead. The file's contents are moved out, so the caller must
// not use it afterwards.
void LevelEditor::TakeLoadedFile(LevelFile&& file) {
    std::optional<LevelData> m, s;
    if (file.mainData && file.subData) {
        m = SaveLoad::DecompressLevelData(std::move(*file.mainData));
        s = SaveLoad::DecompressLevelData(std::move(*file.subData));
    }
    if (!m || !s) {
        Log::Warning("Editor: the level does not open; a new level is made instead");
        InitializeLevelData();
        return;
    }
    // Read after the check above, so a file that does not open leaves these fields as they were.
    loadedUp = file.uploaded;
    loadedUp2 = file.uploaded2;
    loadedSaved = file.saved;
    loadedName = file.levelName.value_or("");
    mainData = std::make_shared<LevelData>(std::move(*m));
    subData = std::make_shared<LevelData>(std::move(*s));
    for (LevelData* a : {mainData.get(), subData.get()}) {
        // A missing status is filled in first, because FixValues on the next line is called
        // through it.
        if (!a->defaultStatus) a->defaultStatus = EnvironmentStatus::GetDefaultStatus();
        a->defaultStatus->FixValues();
        if (!a->playerStatus) a->playerStatus = PlayerStatus::GetDefaultStatus();
    }
    // The old areas have just been replaced, so the pointer must be moved to the new one before
    // the level is used.
    levelData = mainData.get();
    main = lastMain = true;
    startPoint = mainData->startPos;
    if (Game* g = hub()) g->SetBackground(mainData->background);
}

// A slot without a file and a file that cannot be loaded end the same way, with a new level.
void LevelEditor::LoadLevelData(int number) {
    std::optional<LevelFile> file;
    if (SaveLoad::Folder().FileExists(SaveLoad::LevelPath(number))) file = SaveLoad::LoadLevel(number);
    if (!file) {
        InitializeLevelData();
        return;
    }
    TakeLoadedFile(std::move(*file));
}

void LevelEditor::LoadLevelData(const std::string& path) {
    std::optional<LevelFile> file = SaveLoad::LoadAutoLevel(path);
    if (!file) {
        InitializeLevelData();
        return;
    }
    TakeLoadedFile(std::move(*file));
    // An autosave of a level whose file is gone has no slot left to save into.
    if (GameVar::levelNumber >= 0 && !SaveLoad::Folder().FileExists(SaveLoad::LevelPath(GameVar::levelNumber))) {
        Log::Info("Editor: the autosave's level file is gone; saving will ask for a name");
        // -1 stands for a level without a slot: NewLevelName and PollNameEntry then store it as a
        // new level instead of writing to a number.
        GameVar::levelNumber = -1;
    }
}

// ---- saving --------------------------------------------------------------------------------

void LevelEditor::SaveLevel() {
    // The name comes from the profile's level list. If the number is not listed, the level is
    // still saved, with the name left empty.
    std::string name;
    if (GameVar::levelNumber >= 0) {
        const PlayerProfile profile = SaveLoad::LoadProfile();
        if (const std::string* n = profile.LevelList().Find(GameVar::levelNumber)) name = *n;
    }
    SaveLoad::SaveLevel(name, false, *mainData, *subData);
}

void LevelEditor::RenameButton() {
    // Without a slot there is nothing to rename. Otherwise this shares the name entry with saving
    // a new level, and PollNameEntry tells the two apart by the level number.
    if (GameVar::levelNumber != -1) NewLevelName();
}

void LevelEditor::NewLevelName() {
    // An entry that is already open is kept, so a second call cannot replace it and lose the typed
    // text.
    if (keyboard) return;
    if (spawnKeyboard) keyboard = spawnKeyboard(kNameLength);
    if (!keyboard) {
        // No name entry in this scene: the level is saved under the standing name.
        if (GameVar::levelNumber == -1) SaveLoad::SaveNewLevel("NO NAME", *mainData, *subData);
        return;
    }
    if (GameObject* m = newSaveMenu.get()) m->SetActive(true);
    if (GameObject* t = toolCanvas.get()) t->SetActive(false);
    if (Text* t = newSaveText.get()) t->SetText("");
}

// Has to be called repeatedly while a name is being typed. The result is handled in the one call
// that sees the entry confirmed or canceled; the keyboard is gone after that.
void LevelEditor::PollNameEntry() {
    if (!keyboard) return;
    keyboard->Update();
    const std::string text = keyboard->CurrentString();
    if (Text* t = newSaveText.get()) t->SetText(text);
    // The text and both answers are taken before Close and reset, as the keyboard cannot be asked
    // afterwards. If both were true, the name would count as entered.
    const bool entered = keyboard->Entered(), canceled = keyboard->Canceled();
    if (!entered && !canceled) return;
    keyboard->Close();
    keyboard.reset();
    if (GameObject* m = newSaveMenu.get()) m->SetActive(false);
    // A rename typed from the open level menu leaves the tools hidden: the menu shows them
    // again when it closes.
    const GameObject* menu = mainMenu.get();
    if (GameObject* t = toolCanvas.get(); t && !(menu && menu->activeSelf())) t->SetActive(true);
    if (!entered) return;
    // A new level confirmed without text is stored as "NO NAME". A rename without text saves
    // nothing, so the old name stays.
    if (GameVar::levelNumber == -1) SaveLoad::SaveNewLevel(text.empty() ? "NO NAME" : text, *mainData, *subData);
    else if (!text.empty()) SaveLoad::SaveLevel(text, true, *mainData, *subData);
}

void LevelEditor::AutoSave() {
    // Until an autosave has succeeded a single change is enough; after that it takes five.
    if (autoChanges < (autoSaved ? 5 : 1)) return;
    // Reset before the wait begins, so changes made during the delay count towards the next
    // autosave.
    autoChanges = 0;
    StartRoutine(AutoSaveCo());
}

Routine LevelEditor::AutoSaveCo() {
    co_await WaitSeconds(kAutoSaveDelay);
    // Runs until an autosave has succeeded, so later ones leave the profile's number alone. It
    // moves on by 10 and wraps after 70: 50, 60, 70, 0. The profile is stored before the level is
    // written.
    if (!autoSaved) {
        PlayerProfile profile = SaveLoad::LoadProfile();
        profile.nextAutoSect += 10;
        if (profile.nextAutoSect > 70) profile.nextAutoSect = 0;
        SaveLoad::SaveProfile(profile);
    }
    if (SaveLoad::AutoSaveLevel(*this, false)) {
        // Set on success alone: after a failure the next single change triggers another try.
        autoSaved = true;
        editedSinceExitSave = false;
    }
    // The timer starts again even when saving failed.
    autoSaveTime = autoSaveInterval;
}

void LevelEditor::ExitEditor() {
    Sound(13);
    // The flag is cleared only if the save worked. With no edits since the last successful save,
    // nothing is written.
    if (editedSinceExitSave && SaveLoad::AutoSaveLevel(*this, true)) editedSinceExitSave = false;
    if (Engine::Current().HasScene("Title Screen")) Engine::Current().LoadScene("Title Screen");
}

void LevelEditor::OnApplicationQuit() {
    if (started && editedSinceExitSave && SaveLoad::AutoSaveLevel(*this, true)) editedSinceExitSave = false;
}

void LevelEditor::OnApplicationFocus(bool hasFocus) {
    // Depends on edits since opening and clears no flag, so each loss of focus after an edit
    // writes again, and leaving the editor may still save once more.
    if (!hasFocus && started && editedSinceOpen) SaveLoad::AutoSaveLevel(*this, true);
}

// Returns true only if the file was removed. The title screen is loaded either way, provided that
// scene exists.
bool LevelEditor::DeletePathLevel() {
    bool deleted = false;
    // Only a file path inside the storage folder, naming a plain file, is ever removed.
    if (!loadedPath.empty() && loadedPath.front() == '/') {
        Storage& folder = SaveLoad::Folder();
        if (const auto real = folder.Resolve(loadedPath)) {
            std::error_code ec;
            // Looks at the entry itself without following a link, so a link to a file does not
            // count as a plain file and is kept. Errors arrive in ec instead of being thrown.
            const auto st = std::filesystem::symlink_status(*real, ec);
            if (!ec && std::filesystem::is_regular_file(st)) deleted = folder.Delete(loadedPath);
            else Log::Warning("Editor: not deleting \"" + loadedPath + "\": not a plain file");
        }
    }
    if (Engine::Current().HasScene("Title Screen")) Engine::Current().LoadScene("Title Screen");
    return deleted;
}

// ---- test play -----------------------------------------------------------------------------

void LevelEditor::PlayModeAtStart() {
    if (grabbing) return;
    // Lasts for one test, since ContinueEditor sets it to true again.
    if (PlayMode* pm = playMode()) pm->screenStart = false;
    // CopyLevelData hands this to the play mode, so the test begins in the main area even if the
    // other one is being edited.
    lastMain = true;
    if (Game* g = hub()) g->SetBackground(mainData->background);
    SwitchToPlayMode();
}

void LevelEditor::CopyLevelData() {
    PlayMode* pm = playMode();
    if (!pm) return;
    pm->LoadAreas(*mainData, *subData);
    pm->SetMainEmpty(lastMain);
}

// Hands the screen to the play mode. What the editor needs afterwards, the camera's z and the
// grid's position, is stored here and put back by ContinueEditor.
void LevelEditor::SwitchToPlayMode() {
    PlayMode* pm = playMode();
    if (grabbing || !pm || !mainData) return;
    if (!fore) SwitchLayer();
    CopyLevelData();
    ClearScreen();
    GameVar::UnPause();
    if (Game* g = hub()) {
        g->SetFluidColor({1, 1, 1, 1});
        g->Sound(17);
    }
    if (Camera* cam = camera.get()) cameraDistance = cam->transform().position().z;
    if (Transform* grid = mainGrid.get()) {
        storedGridPos = grid->position();
        const Camera* cam = camera.get();
        const Vector2 centre = cam ? ScreenToWorld({static_cast<float>(cam->pixelWidth()) * 0.5f,
                                                    static_cast<float>(cam->pixelHeight()) * 0.5f})
                                   : Vector2{};
        // The view's centre relative to the grid: a centre of 10, 6 with the grid at -20, -4 gives
        // 30, 10.
        pm->relativeStartPos = Vector3(centre.x, centre.y, 0) - storedGridPos;
        // The play field lies where the grid origin is; the view's centre is found again there.
    }
    pm->playTesting = true;
    pm->startPoint = startPoint;
    // Grid cells start at 0, so -1, -1 is no cell and means that no checkpoint has been reached.
    pm->checkPoint = {-1, -1};
    if (GameObject* c = canvas.get()) c->SetActive(false);
    // The play mode's object is made active before it is started.
    pm->gameObject().SetActive(true);
    pm->StartPlayMode(false);
}

// The way back from SwitchToPlayMode: play objects are switched off first, then camera, grid and
// picture are restored in that order.
void LevelEditor::ContinueEditor() {
    Engine::Current().SetTargetFrameRate(GameVar::maxRefresh);
    switchDelay = 5;
    // Nothing held in play carries over: a move key still down scrolls nothing until it is
    // let go, and a press that began in play never becomes a tool press.
    keysHeldFromPlay_.clear();
    // Remembers which move keys are down at this moment, so that just those wait for their
    // release.
    for (int code : {C_Up_1, C_Up_2, C_Down_1, C_Down_2, C_Left_1, C_Left_2, C_Right_1, C_Right_2})
        if (Input::GetKey(static_cast<KeyCode>(code))) keysHeldFromPlay_.push_back(code);
    pressOnGrid_ = false;
    GameVar::paused = false;
    gameObject().SetActive(true);
    if (PlayMode* pm = playMode()) {
        pm->playTesting = false;
        pm->screenStart = true;
        pm->reallyStarted = false;
        pm->gameObject().SetActive(false);
        if (SpriteRenderer* b = pm->blackout.get()) b->SetColor({0, 0, 0, 0});
        if (SpriteRenderer* d = pm->darkness.get()) d->gameObject().SetActive(false);
    }
    if (GameObject* c = canvas.get()) c->SetActive(true);
    if (Game* g = hub()) {
        g->playing = false;
        g->SetTileAnimation(false);
        g->SetTileColliders(false);
        g->SetFluidColor({1, 1, 1, 0.5f});
        // Tiles left by the test must go before RenderFullScreen draws the editor's own.
        if (PlayMode* pm = playMode(); pm && pm->pr) pm->pr->ClearMapTiles();
    }
    if (Camera* cam = camera.get()) cam->transform().SetPosition({0, 0, cameraDistance});
    // The target position and the zoom are set along with the camera, so no earlier scroll or zoom
    // pulls it away again.
    newCameraPos = {0, 0, cameraDistance};
    zoom = cameraDistance;
    if (Transform* grid = mainGrid.get()) {
        CalibrateScreen();
        // The view's offset lies in the grid, as the camera returns to x 0 and y 0. This brings
        // back the part of the level seen before the test.
        grid->SetPosition(storedGridPos);
    }
    CheckScreenBounds();
    RenderFullScreen();
    if (Tilemap* icons = iconMap.get())
        if (auto* r = icons->GetComponent<Renderer>()) r->SetSortingOrder(10);
    // PlayModeAtStart may have forced this to true; now it matches the edited area again, as does
    // the background below.
    lastMain = main;
    if (Game* g = hub()) g->SetBackground(levelData->background);
}

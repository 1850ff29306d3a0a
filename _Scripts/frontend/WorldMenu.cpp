// The world tab's grid, info box, play and edit hand-over, and delete.
#include "_Scripts/frontend/WorldMenu.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/LevelMenu.h"
#include "_Scripts/frontend/LevelSquare.h"
#include "_Scripts/frontend/MenuUi.h"
#include "_Scripts/frontend/SquareGrid.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/io/Storage.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

namespace {
// Both the resting offset of the grid and the upper limit for a list too short to scroll further.
constexpr float kTop = 140;
constexpr int kColumns = 4;

using namespace menu_ui;

const Words kUploaded{"UPLOADED? YES", "オンライン? YES", "¿PUBLICADO? SÍ"};
}  // namespace

// Fills rows of four from the left. Index 5 is column 1 of row 1, which gives x = 325 - 485 = -160
// and y = -393 - 175 = -568.
kvx::Vector2 WorldMenu::GridPosition(int i) {
    return {static_cast<float>(i % kColumns) * 325 - 485, -static_cast<float>(i / kColumns) * 393 - 175};
}

float WorldMenu::MaxScroll(int n) {
    // Rounds up, so a partly filled row counts as a whole one: 9 squares make 3 rows and a limit
    // of 3 * 393 - 829 = 350, while 8 squares make 2 rows and stay at 140.
    const int rows = (n + kColumns - 1) / kColumns;
    return rows < 3 ? kTop : static_cast<float>(rows) * 393 - 829;
}

void WorldMenu::PlayOn(kvx::AudioSourceComponent* source) {
    if (source) GameVar::PlaySound(source->source());
}

bool WorldMenu::TabShown() const { return gameObject().activeInHierarchy(); }

// ---- pictures ------------------------------------------------------------------------

void WorldMenu::LoadAllImages() {
    // Thumbnails are loaded once and then kept in the map, so later changes to a slot's picture
    // have to be made there directly. The walk needs currentProfile, which LoadWorldSquares sets
    // just before.
    if (generatedThumbs || !currentProfile) return;
    thumbnails.clear();
    for (const auto& [slot, name] : currentProfile->WorldList())
        if (!name.empty()) LoadImage(slot);
    generatedThumbs = true;
}

void WorldMenu::LoadImage(int slot) {
    SquareGrid::LoadThumbnail(thumbnails, slot, SaveLoad::WorldThumbnailPath(slot));
}

void WorldMenu::LoadBigImage(int slot) {
    const auto bytes = SaveLoad::Folder().ReadBytes(SaveLoad::WorldImagePath(slot));
    if (!bytes) return;  // the display keeps its last picture
    auto fresh = SquareGrid::DecodePreview(*bytes, SaveLoad::kWorldImageWidth, SaveLoad::kWorldImageHeight,
                                           SaveLoad::WorldImagePath(slot));
    if (!fresh) return;
    // Replaced only after a successful decode, so a damaged picture file leaves the earlier one on
    // display.
    bigPicture = fresh;
    if (kvx::RawImage* image = bigImage.get()) image->SetTexture(bigPicture);
}

// ---- grid ------------------------------------------------------------------------------

void WorldMenu::LoadWorldSquares() {
    currentProfile = SaveLoad::LoadProfile();
    LoadAllImages();
    kvx::RectTransform* container = worldSquares.get();
    if (container) container->SetAnchoredPosition({0, kTop});
    // Each new square gets a pointer back to this menu, and the squares are collected in
    // currentSquares so that DestroySquares can remove them. The returned count sets how far the
    // grid may scroll.
    const int end = SquareGrid::Fill(container, worldSquare.get(), currentProfile->WorldList(), 0, &GridPosition,
                                     thumbnails, [this](LevelSquare& square) { square.worldMenu = this; },
                                     currentSquares);
    maxScroll = MaxScroll(end);
}

void WorldMenu::DestroySquares() { SquareGrid::Destroy(currentSquares); }

void WorldMenu::ScrollBy(float dy) { SquareGrid::Scroll(worldSquares.get(), dy, kTop, maxScroll); }

void WorldMenu::Update() {
    // While the info box is open it takes Escape for itself and the grid underneath neither
    // scrolls nor leaves the tab.
    if (Shown(worldInfo)) {
        if (kvx::Input::GetKeyDown(kvx::KeyCode::Escape)) CloseWorldInfo();
        return;
    }
    if (kvx::Input::GetKeyDown(kvx::KeyCode::Escape)) {
        if (TitleScreen* title = titleScreen.get()) title->StartButton(false);
        return;
    }
    SquareGrid::ScrollInput(touchTime, lastTouchPos, [this](float dy) { ScrollBy(dy); });
}

// ---- info box --------------------------------------------------------------------------

void WorldMenu::OpenWorldInfo(int number) {
    // -1 is not a slot, and a touch whose counter has passed 20 is not taken as a tap.
    if (number == -1 || touchTime > 20) return;
    const std::optional<WorldFile> world = SaveLoad::LoadWorld(number);
    PlayOn(selectSound.get());
    Show(worldInfo, true);
    LoadBigImage(number);
    // Play, edit, delete and upload all act on this slot, so it is set even when the world could
    // not be loaded.
    worldNumber = number;
    for (auto& b : infoButtons)
        if (kvx::GameObject* o = b.get())
            if (auto* button = o->GetComponent<kvx::Button>()) button->SetInteractable(world.has_value());
    if (!world) {
        if (KVXText* t = worldTitle.get()) {
            t->SetText("ERROR");
            t->SetColor({1, 0, 0, 1});
        }
        for (KVXText* t : {worldCreator.get(), worldDesc.get(), clearText.get(), uploadText.get()})
            if (t) t->SetText("");
        return;
    }
    if (KVXText* t = worldTitle.get()) {
        t->SetText(world->worldName.value_or(""));
        // Black has to be set again here, because an earlier failed load may have left the title
        // red.
        t->SetColor({0, 0, 0, 1});
    }
    if (KVXText* t = worldCreator.get()) t->SetText(world->creator.value_or(""));
    if (KVXText* t = worldDesc.get()) t->SetText(world->description.value_or(""));
    if (KVXText* t = clearText.get()) t->SetText((world->beaten ? kCleared : kNotCleared).Pick());
    if (KVXText* t = uploadText.get()) t->SetText((world->uploaded ? kUploaded : kNotUploaded).Pick());
}

void WorldMenu::CloseWorldInfo() {
    PlayOn(backSound.get());
    Show(deleteBox, false);
    // UploadDeny plays a sound of its own, so it is called only when the upload box is really
    // open.
    if (Shown(uploadBox)) UploadDeny();
    Show(worldInfo, false);
}

// Passes the chosen slot to the next scene through GameVar, so the values are written before
// LoadScene is called. Play and edit differ only in worldPlay, wOnlyPlay and the clearing of
// returnToWorld, which an edit leaves untouched.
void WorldMenu::HandOver(bool play) {
    GameVar::worldNumber = worldNumber;
    GameVar::worldPlay = play;
    GameVar::wOnlyPlay = play;
    GameVar::worldOnline = false;
    if (play) GameVar::returnToWorld = false;
    GameVar::returnType = ReturnType::LocalWorlds;
    PlayOn(selectSound.get());
    kvx::GameObject* root = titleScreen ? titleScreen->levelMenuObject.get() : nullptr;
    if (root) root->SetActive(false);
    gameObject().SetActive(false);
    if (TitleScreen* title = titleScreen.get()) title->LoadScene("World Edit");
    Overlay(true);
}

void WorldMenu::OpenPlayMode() { HandOver(true); }
void WorldMenu::OpenEditor() { HandOver(false); }

// Without a level menu the loading canvas is switched directly; otherwise that menu's loading flag
// and its start or stop call are kept in step.
void WorldMenu::Overlay(bool on) {
    LevelMenu* m = levelMenu.get();
    if (!m) {
        Show(loadCanvas, on);
        return;
    }
    m->loading = on;
    if (on) m->StartLoading();
    else m->StopLoading();
}

// ---- delete --------------------------------------------------------------------------------

void WorldMenu::DeleteDialogue() {
    PlayOn(selectSound.get());
    if (KVXText* t = deleteText.get())
        t->SetText(GameVar::UsedLang() == 22 ? "このマップを削除しますか?" : "ARE YOU SURE YOU WANT TO DELETE THIS WORLD?");
    Show(deleteBox, true);
}

void WorldMenu::DeleteConfirm() {
    PlayOn(selectSound.get());
    // The world's progress under "/wp" stays.
    SquareGrid::DeleteSlot(&PlayerProfile::WorldList, worldNumber,
                           {SaveLoad::WorldPath(worldNumber), SaveLoad::WorldThumbnailPath(worldNumber),
                            SaveLoad::WorldImagePath(worldNumber)});
    // generatedThumbs stays true, so the reload below does not rebuild the map; without this line
    // a new world in the same slot would inherit the old picture.
    thumbnails.erase(worldNumber);
    CloseWorldInfo();
    // The old squares go before the grid is filled again from the changed profile.
    DestroySquares();
    LoadWorldSquares();
}

// Only the question closes; the info box stays open on the same world.
void WorldMenu::DeleteDeny() {
    PlayOn(selectSound.get());
    Show(deleteBox, false);
}

/*
 * Lays out the stored levels as a scrolling grid, keeps their pictures and switches between the
 * level and world tabs. LoadLevelSquares reads the profile, fills the grid and derives the scroll
 * limit that ScrollBy uses. Update handles input while the level tab is active. LateUpdate works
 * on either tab and follows the loading flag, which other methods raise and clear.
 */
#include "_Scripts/frontend/LevelMenu.h"

#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/LevelSquare.h"
#include "_Scripts/frontend/SquareGrid.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "_Scripts/frontend/WorldMenu.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/io/Storage.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

namespace {
constexpr float kTop = 140;
constexpr int kColumns = 5;
}  // namespace

// Five columns 260 apart are centred on x 0, and rows go down by 275. Index 7 is column 2 of row
// 1, which gives (0, -450).
kvx::Vector2 LevelMenu::GridPosition(int i) {
    return {static_cast<float>(i % kColumns) * 260 - 520, -static_cast<float>(i / kColumns) * 275 - 175};
}

// Rows are rounded up, and fewer than four need no scrolling. For n = 15 there are 3 rows and the
// limit stays 140; for n = 16 there are 4 rows and it becomes 4 * 275 - 840 = 260.
float LevelMenu::MaxScroll(int n) {
    const int rows = (n + kColumns - 1) / kColumns;
    return rows < 4 ? kTop : static_cast<float>(rows) * 275 - 840;
}

std::string LevelMenu::ThumbPath(int slot) { return "/Thumb_" + SaveLoad::Padded(slot) + ".png"; }
std::string LevelMenu::BigPath(int slot) { return "/Big_" + SaveLoad::Padded(slot) + ".png"; }

void LevelMenu::PlayOn(kvx::AudioSourceComponent* source) {
    if (source) GameVar::PlaySound(source->source());
}

// ---- pictures ------------------------------------------------------------------------

void LevelMenu::LoadAllImages(const PlayerProfile::SlotList& list) {
    if (generatedThumbs) return;
    thumbnails.clear();
    for (const auto& [slot, name] : list) {
        if (name.empty()) continue;
        LoadImage(slot);
        // The flag rises only when a named slot is found, so a list without names is scanned again
        // on the next call.
        generatedThumbs = true;
    }
}

void LevelMenu::LoadImage(int slot) { SquareGrid::LoadThumbnail(thumbnails, slot, ThumbPath(slot)); }

void LevelMenu::LoadBigImage(int slot) {
    const auto bytes = SaveLoad::Folder().ReadBytes(BigPath(slot));
    if (!bytes) return;
    if (!bigImage) bigImage = kvx::Texture::Create(250, 250);
    // This may replace the texture object, so OpenLevelInfo hands bigImage to the raw image after
    // each load.
    if (auto fresh = SquareGrid::DecodePreview(*bytes, 250, 250, BigPath(slot))) bigImage = fresh;
}

// ---- grid ------------------------------------------------------------------------------

void LevelMenu::LoadLevelSquares() {
    kvx::RectTransform* container = levelSquares.get();
    // Each reload starts at the top, since the old scroll position may lie beyond the new limit.
    if (container) container->SetAnchoredPosition({0, kTop});
    // The copy in memory is replaced by the stored profile, so changes have to be saved before
    // this call.
    currentProfile = SaveLoad::LoadProfile();
    const int end = SquareGrid::Fill(container, levelSquare.get(), currentProfile->LevelList(), hasAutoSave ? 1 : 0,
                                     &GridPosition, thumbnails,
                                     [this](LevelSquare& square) { square.levelMenu = this; }, currentSquares);
    maxScroll = MaxScroll(end);
}

void LevelMenu::DestroySquares() {
    // Both tabs lose their squares, so a caller that stays in the library has to load the world
    // squares again too.
    SquareGrid::Destroy(currentSquares);
    if (WorldMenu* w = worldMenu.get()) w->DestroySquares();
}

void LevelMenu::ScrollBy(float dy) { SquareGrid::Scroll(levelSquares.get(), dy, kTop, maxScroll); }

// ---- frame -------------------------------------------------------------------------------

void LevelMenu::Start() {
    if (!bigImage) {
        bigImage = kvx::Texture::Create(250, 250);
        bigImage->SetFilterMode(kvx::FilterMode::Point);
    }
}

void LevelMenu::Update() {
    if (!levelTabActive) return;
    kvx::GameObject* info = levelInfo.get();
    // While the info box is open it takes all input: Escape closes the box instead of leaving the
    // library, and the grid does not scroll.
    if (info && info->activeInHierarchy()) {
        if (kvx::Input::GetKeyDown(kvx::KeyCode::Escape)) CloseLevelinfo();
        return;
    }
    if (kvx::Input::GetKeyDown(kvx::KeyCode::Escape)) {
        if (TitleScreen* title = titleScreen.get()) title->StartButton(false);
        return;
    }
    SquareGrid::ScrollInput(touchTime, lastTouchPos, [this](float dy) { ScrollBy(dy); });
}

void LevelMenu::LateUpdate() {
    // This runs in every frame without loading, so clearing the flag is enough to take the loading
    // display away.
    if (!loading) StopLoading();
    if (extraLoadAnimation > 0) {
        extraLoadAnimation -= kvx::Time::deltaTime();
        if (extraLoadAnimation <= 0) {
            // Set to exactly 0 because the spin test below compares for equality. The icon thus
            // stands upright for the first 0.1 seconds and then begins to turn.
            extraLoadAnimation = 0;
            if (kvx::GameObject* icon = loadingIcon.get())
                icon->transform().SetLocalRotation(kvx::Quaternion::Euler(0, 0, 0));
        }
    }
    if (loading && extraLoadAnimation == 0)
        if (kvx::GameObject* icon = loadingIcon.get())
            icon->transform().SetLocalRotation(kvx::Quaternion::Euler(0, 0, -360 * kvx::Time::time()));
}

void LevelMenu::StartLoading() {
    loading = true;
    if (auto* o = loadCanvas.get()) o->SetActive(true);
    if (auto* o = loadingBackground.get()) o->SetActive(false);
    if (auto* o = loadingIcon.get()) o->SetActive(true);
    extraLoadAnimation = 0.1f;
}

void LevelMenu::StopLoading() {
    if (auto* o = loadingIcon.get()) o->SetActive(false);
    if (auto* o = loadingBackground.get()) o->SetActive(true);
    if (auto* o = loadCanvas.get()) o->SetActive(false);
}

void LevelMenu::SetTabLevel() {
    PlayOn(selectSound.get());
    if (auto* o = levelTab.get()) o->SetActive(true);
    if (auto* o = worldTab.get()) o->SetActive(false);
    if (auto* o = levelTabLit.get()) o->SetActive(true);
    if (auto* o = worldTabLit.get()) o->SetActive(false);
    levelTabActive = true;
}

void LevelMenu::SetTabWorld() {
    PlayOn(selectSound.get());
    if (auto* o = levelTab.get()) o->SetActive(false);
    if (auto* o = worldTab.get()) o->SetActive(true);
    if (auto* o = levelTabLit.get()) o->SetActive(false);
    if (auto* o = worldTabLit.get()) o->SetActive(true);
    // Besides stopping this menu's Update, the flag makes the delete and upload methods leave
    // early, as the world tab has its own.
    levelTabActive = false;
    if (WorldMenu* w = worldMenu.get()) {
        // The world squares are rebuilt on each opening; the old ones go first so that they do not
        // pile up.
        w->DestroySquares();
        w->LoadWorldSquares();
    }
}

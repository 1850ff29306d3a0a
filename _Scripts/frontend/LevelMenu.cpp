#include "_Scripts/frontend/LevelMenu.h"

#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/LevelSquare.h"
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
constexpr float kKeyScrollSpeed = 800;
}  // namespace

kvx::Vector2 LevelMenu::GridPosition(int i) {
    return {static_cast<float>(i % kColumns) * 260 - 520, -static_cast<float>(i / kColumns) * 275 - 175};
}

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
        generatedThumbs = true;
    }
}

void LevelMenu::LoadImage(int slot) {
    const auto bytes = SaveLoad::Folder().ReadBytes(ThumbPath(slot));
    if (!bytes) return;
    auto texture = kvx::Texture::Create(15, 10);
    texture->SetFilterMode(kvx::FilterMode::Point);
    if (!texture->LoadImage(*bytes)) {
        kvx::Log::Warning("thumbnail not readable: " + ThumbPath(slot));
        return;
    }
    thumbnails[slot] = texture;
}

void LevelMenu::LoadBigImage(int slot) {
    const auto bytes = SaveLoad::Folder().ReadBytes(BigPath(slot));
    if (!bytes) return;
    if (!bigImage) bigImage = kvx::Texture::Create(250, 250);
    auto fresh = kvx::Texture::Create(250, 250);
    fresh->SetFilterMode(kvx::FilterMode::Point);
    if (!fresh->LoadImage(*bytes)) {
        kvx::Log::Warning("preview not readable: " + BigPath(slot));
        return;
    }
    fresh->SetWrapMode(kvx::TextureWrapMode::Clamp);
    bigImage = fresh;
}

// ---- grid ------------------------------------------------------------------------------

void LevelMenu::LoadLevelSquares() {
    kvx::RectTransform* container = levelSquares.get();
    if (container) container->SetAnchoredPosition({0, kTop});
    currentProfile = SaveLoad::LoadProfile();
    int index = hasAutoSave ? 1 : 0;
    const kvx::GameObject* tmpl = levelSquare.get();
    for (const auto& [slot, name] : currentProfile->LevelList()) {
        if (name.empty()) continue;
        if (tmpl && container) {
            kvx::GameObject* o = kvx::Instantiate(*tmpl, &container->transform());
            o->SetActive(true);
            if (auto* rt = o->GetComponent<kvx::RectTransform>()) rt->SetAnchoredPosition(GridPosition(index));
            o->transform().SetLocalScale({1, 1, 1});
            if (auto* square = o->GetComponent<LevelSquare>()) {
                square->levelMenu = this;
                square->nameText = o->GetComponentInChildren<KVXText>(true);
                square->image = o->GetComponentInChildren<kvx::RawImage>(true);
                if (auto* button = o->GetComponent<kvx::Button>()) {
                    button->onClick().RemoveAllListeners();
                    button->onClick().AddListener([h = kvx::Handle<LevelSquare>(square)] {
                        if (LevelSquare* s = h.get()) s->OpenLevelInfo();
                    });
                }
                square->levelNumber = slot;
                // A level name is the player's text: drawn as plain text, never as markup.
                if (KVXText* label = square->nameText.get()) label->SetText(name);
                if (kvx::RawImage* image = square->image.get()) {
                    auto it = thumbnails.find(slot);
                    image->SetTexture(it == thumbnails.end() ? nullptr : it->second);
                    image->gameObject().SetActive(it != thumbnails.end());
                }
                currentSquares.emplace_back(square);
            }
        }
        ++index;
    }
    maxScroll = MaxScroll(index);
}

void LevelMenu::DestroySquares() {
    for (auto& square : currentSquares)
        if (LevelSquare* s = square.get()) kvx::Destroy(&s->gameObject());
    currentSquares.clear();
    if (WorldMenu* w = worldMenu.get()) w->DestroySquares();
}

void LevelMenu::ScrollBy(float dy) {
    kvx::RectTransform* container = levelSquares.get();
    if (!container) return;
    kvx::Vector2 p = container->anchoredPosition();
    p.y += dy;
    if (p.y < kTop) p = {0, kTop};
    else if (p.y > maxScroll) p = {0, maxScroll};
    container->SetAnchoredPosition(p);
}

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
    if (info && info->activeInHierarchy()) {
        if (kvx::Input::GetKeyDown(kvx::KeyCode::Escape)) CloseLevelinfo();
        return;
    }
    if (kvx::Input::GetKeyDown(kvx::KeyCode::Escape)) {
        if (TitleScreen* title = titleScreen.get()) title->StartButton(false);
        return;
    }
    const float dt = kvx::Time::deltaTime();
    if (kvx::Input::GetKey(kvx::KeyCode::Down)) ScrollBy(kKeyScrollSpeed * dt);
    if (kvx::Input::GetKey(kvx::KeyCode::Up)) ScrollBy(-kKeyScrollSpeed * dt);
    const kvx::Vector2 wheel = kvx::Input::mouseScrollDelta();
    if (wheel.y != 0) ScrollBy(-100 * wheel.y);

    const int fingers = kvx::Input::touchCount();
    if (fingers == 0) {
        touchTime = 0;
    } else if (fingers == 1) {
        ++touchTime;
        const kvx::Touch t = kvx::Input::GetTouch(0);
        if (t.phase == kvx::TouchPhase::Began) {
            lastTouchPos = t.position;
        } else if (t.phase == kvx::TouchPhase::Moved) {
            ScrollBy((t.position.y - lastTouchPos.y) / 0.6f);
            lastTouchPos = t.position;
        }
    }
}

void LevelMenu::LateUpdate() {
    if (!loading) StopLoading();
    if (extraLoadAnimation > 0) {
        extraLoadAnimation -= kvx::Time::deltaTime();
        if (extraLoadAnimation <= 0) {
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
    levelTabActive = true;
}

void LevelMenu::SetTabWorld() {
    PlayOn(selectSound.get());
    if (auto* o = levelTab.get()) o->SetActive(false);
    if (auto* o = worldTab.get()) o->SetActive(true);
    levelTabActive = false;
    if (WorldMenu* w = worldMenu.get()) {
        w->DestroySquares();
        w->LoadWorldSquares();
    }
}

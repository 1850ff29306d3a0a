// The world tab's grid, info box, play and edit hand-over, and delete.
#include "_Scripts/frontend/WorldMenu.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/LevelMenu.h"
#include "_Scripts/frontend/LevelSquare.h"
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
constexpr float kTop = 140;
constexpr int kColumns = 4;
constexpr float kKeyScrollSpeed = 800;

struct Words {
    const char* en;
    const char* ja;
    const char* es;
    std::string Pick() const {
        const int lang = GameVar::UsedLang();
        return lang == 22 ? ja : lang == 34 ? es : en;
    }
};
const Words kCleared{"CLEARED? YES", "クリア? YES", "¿SUPERADO? SÍ"};
const Words kNotCleared{"CLEARED? NO", "クリア? NO", "¿SUPERADO? NO"};
const Words kUploaded{"UPLOADED? YES", "オンライン? YES", "¿PUBLICADO? SÍ"};
const Words kNotUploaded{"UPLOADED? NO", "オンライン? NO", "¿PUBLICADO? NO"};

void Show(const kvx::Handle<kvx::GameObject>& o, bool on) {
    if (kvx::GameObject* g = o.get()) g->SetActive(on);
}
bool Shown(const kvx::Handle<kvx::GameObject>& o) {
    const kvx::GameObject* g = o.get();
    return g && g->activeInHierarchy();
}
}  // namespace

kvx::Vector2 WorldMenu::GridPosition(int i) {
    return {static_cast<float>(i % kColumns) * 325 - 485, -static_cast<float>(i / kColumns) * 393 - 175};
}

float WorldMenu::MaxScroll(int n) {
    const int rows = (n + kColumns - 1) / kColumns;
    return rows < 3 ? kTop : static_cast<float>(rows) * 393 - 829;
}

void WorldMenu::PlayOn(kvx::AudioSourceComponent* source) {
    if (source) GameVar::PlaySound(source->source());
}

bool WorldMenu::TabShown() const { return gameObject().activeInHierarchy(); }

// ---- pictures ------------------------------------------------------------------------

void WorldMenu::LoadAllImages() {
    if (generatedThumbs || !currentProfile) return;
    thumbnails.clear();
    for (const auto& [slot, name] : currentProfile->WorldList())
        if (!name.empty()) LoadImage(slot);
    generatedThumbs = true;
}

void WorldMenu::LoadImage(int slot) {
    const auto bytes = SaveLoad::Folder().ReadBytes(SaveLoad::WorldThumbnailPath(slot));
    if (!bytes) return;
    auto texture = kvx::Texture::Create(15, 10);
    texture->SetFilterMode(kvx::FilterMode::Point);
    if (!texture->LoadImage(*bytes)) {
        kvx::Log::Warning("thumbnail not readable: " + SaveLoad::WorldThumbnailPath(slot));
        return;
    }
    thumbnails[slot] = texture;
}

void WorldMenu::LoadBigImage(int slot) {
    const auto bytes = SaveLoad::Folder().ReadBytes(SaveLoad::WorldImagePath(slot));
    if (!bytes) return;  // the display keeps its last picture
    auto fresh = kvx::Texture::Create(SaveLoad::kWorldImageWidth, SaveLoad::kWorldImageHeight);
    fresh->SetFilterMode(kvx::FilterMode::Point);
    if (!fresh->LoadImage(*bytes)) {
        kvx::Log::Warning("preview not readable: " + SaveLoad::WorldImagePath(slot));
        return;
    }
    fresh->SetWrapMode(kvx::TextureWrapMode::Clamp);
    bigPicture = fresh;
    if (kvx::RawImage* image = bigImage.get()) image->SetTexture(bigPicture);
}

// ---- grid ------------------------------------------------------------------------------

void WorldMenu::LoadWorldSquares() {
    currentProfile = SaveLoad::LoadProfile();
    LoadAllImages();
    kvx::RectTransform* container = worldSquares.get();
    if (container) container->SetAnchoredPosition({0, kTop});
    int index = 0;
    const kvx::GameObject* tmpl = worldSquare.get();
    for (const auto& [slot, name] : currentProfile->WorldList()) {
        if (name.empty()) continue;
        if (tmpl && container) {
            kvx::GameObject* o = kvx::Instantiate(*tmpl, &container->transform());
            o->SetActive(true);
            if (auto* rt = o->GetComponent<kvx::RectTransform>()) rt->SetAnchoredPosition(GridPosition(index));
            o->transform().SetLocalScale({1, 1, 1});
            if (auto* square = o->GetComponent<LevelSquare>()) {
                square->worldMenu = this;
                square->nameText = o->GetComponentInChildren<KVXText>(true);
                square->image = o->GetComponentInChildren<kvx::RawImage>(true);
                if (auto* button = o->GetComponent<kvx::Button>()) {
                    button->onClick().RemoveAllListeners();
                    button->onClick().AddListener([h = kvx::Handle<LevelSquare>(square)] {
                        if (LevelSquare* s = h.get()) s->OpenLevelInfo();
                    });
                }
                square->levelNumber = slot;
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

void WorldMenu::DestroySquares() {
    for (auto& square : currentSquares)
        if (LevelSquare* s = square.get()) kvx::Destroy(&s->gameObject());
    currentSquares.clear();
}

void WorldMenu::ScrollBy(float dy) {
    kvx::RectTransform* container = worldSquares.get();
    if (!container) return;
    kvx::Vector2 p = container->anchoredPosition();
    p.y += dy;
    if (p.y < kTop) p = {0, kTop};
    else if (p.y > maxScroll) p = {0, maxScroll};
    container->SetAnchoredPosition(p);
}

void WorldMenu::Update() {
    if (Shown(worldInfo)) {
        if (kvx::Input::GetKeyDown(kvx::KeyCode::Escape)) CloseWorldInfo();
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

// ---- info box --------------------------------------------------------------------------

void WorldMenu::OpenWorldInfo(int number) {
    if (number == -1 || touchTime > 20) return;
    const std::optional<WorldFile> world = SaveLoad::LoadWorld(number);
    PlayOn(selectSound.get());
    Show(worldInfo, true);
    LoadBigImage(number);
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
    if (Shown(uploadBox)) UploadDeny();
    Show(worldInfo, false);
}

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
    PlayerProfile profile = SaveLoad::LoadProfile();
    if (profile.WorldList().ContainsKey(worldNumber)) {
        profile.WorldList().Remove(worldNumber);
        SaveLoad::SaveProfile(profile);
    }
    // The world's progress under "/wp" stays.
    kvx::Storage& folder = SaveLoad::Folder();
    for (const std::string& path : {SaveLoad::WorldPath(worldNumber), SaveLoad::WorldThumbnailPath(worldNumber),
                                    SaveLoad::WorldImagePath(worldNumber)})
        if (folder.FileExists(path) && !folder.Delete(path)) kvx::Log::Warning("could not delete " + path);
    thumbnails.erase(worldNumber);
    CloseWorldInfo();
    DestroySquares();
    LoadWorldSquares();
}

void WorldMenu::DeleteDeny() {
    PlayOn(selectSound.get());
    Show(deleteBox, false);
}

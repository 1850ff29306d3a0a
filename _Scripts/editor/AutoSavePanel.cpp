/*
 * Lists the autosaves found in storage as a scrolling grid of squares and reopens the chosen one
 * in the editor. OpenButton() builds the list, a click on a square calls Choose(), which sets it
 * aside in load, and ConfirmButton() passes it to the editor through GameVar. Leaving the panel
 * destroys the squares and drops the choice. Update() scrolls by keys or by one finger, within the
 * limit worked out when the list was built.
 */
#include "_Scripts/editor/AutoSavePanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/LevelMenu.h"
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

using namespace kvx;

namespace {
// Zero-padded to match the autosave file names, so 7 gives "0007".
std::string Number(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04d", n);
    return buf;
}
} // namespace

// Five squares to a row, 260 apart across and 275 down. Index 7 is column 2 of row 1, which gives
// (0, -450).
Vector2 AutoSavePanel::SquarePos(int i) {
    return {static_cast<float>(i % 5) * 260 - 520, static_cast<float>(i / 5) * -275 - 175};
}

float AutoSavePanel::MaxScroll(int squares) {
    // The extra one counts cell 0, which stays free because squares are placed from index 1. With
    // 14 squares there are 3 rows and no scrolling; with 15 there are 4 and the limit is 4 * 275 -
    // 840 = 260.
    const int b = 1 + squares;
    const int c = (b + 4) / 5;
    return c < 4 ? kTop : static_cast<float>(c) * 275 - 840;
}

void AutoSavePanel::OpenButton() {
    gameObject().SetActive(true);
    LoadLevelSquares();
}

void AutoSavePanel::ReturnButton() {
    DestroySquares();
    load.reset();
    if (GameObject* b = autoSaveBox.get()) b->SetActive(false);
    gameObject().SetActive(false);
}

// The library hides (or reopens) with the panel inside it: it never comes back open.
void AutoSavePanel::OnDisable() {
    DestroySquares();
    load.reset();
    if (GameObject* b = autoSaveBox.get()) b->SetActive(false);
    if (gameObject().activeSelf()) gameObject().SetActive(false);
}

void AutoSavePanel::DenyButton() {
    if (GameObject* b = autoSaveBox.get()) b->SetActive(false);
    load.reset();
}

void AutoSavePanel::Choose(std::size_t index) {
    if (index >= currentSquares.size()) return;
    // A copy, so the choice does not depend on the list staying as it is.
    load = currentSquares[index];
    if (GameObject* b = autoSaveBox.get()) b->SetActive(true);
}

void AutoSavePanel::ConfirmButton() {
    if (!load) return;
    if (LevelMenu* m = levelMenu.get()) {
        m->gameObject().SetActive(false);
        if (AudioSourceComponent* s = m->selectSound.get()) GameVar::PlaySound(s->source());
    }
    GameVar::autoLoadPath = load->levelNumber < 0 ? "exit" : Number(load->levelNumber);
    // This is the slot the level was made from, not the number of the autosave file, which travels
    // in autoLoadPath.
    GameVar::levelNumber = load->autoSlot;
    // Clears the flags that an earlier play session may have left set.
    GameVar::worldPlay = GameVar::wOnlyPlay = GameVar::online = GameVar::playFromWorld = GameVar::onlyPlay = false;
    if (GameObject* c = loadCanvas.get()) c->SetActive(true);
    if (TitleScreen* t = titleScreen.get()) t->LoadScene("Editor Scene");
}

// Returns null when the picture is missing, unreadable or not decodable; the autosave then still
// gets a square, with its image hidden.
std::shared_ptr<Texture> AutoSavePanel::LoadImage(const std::string& numString) {
    const std::string path = "/AutoSave/Thumb_" + numString + ".png";
    if (!SaveLoad::Folder().FileExists(path)) return nullptr;
    const auto bytes = SaveLoad::Folder().ReadBytes(path);
    if (!bytes) return nullptr;
    auto texture = Texture::Create(15, 10);
    texture->SetFilterMode(FilterMode::Point);
    if (!texture->LoadImage(*bytes)) {
        Log::Warning("autosave thumbnail not readable: " + path);
        return nullptr;
    }
    return texture;
}

void AutoSavePanel::LoadLevelSquares() {
    // The panel may be opened again with squares still listed, so the old ones go before new ones
    // are added.
    DestroySquares();
    SetScroll(kTop);
    SaveLoad::Folder().CreateFolder("/AutoSave");
    std::vector<std::string> names{"exit"};
    for (int i = 0; i < kNumbered; ++i) names.push_back(Number(i));
    int n = 0;
    for (const std::string& name : names) {
        if (!SaveLoad::Folder().FileExists("/AutoSave/level_" + name + ".kvx")) continue;
        // A file that does not load gives no square and leaves no gap.
        const std::optional<LevelFile> file = SaveLoad::LoadAutoLevel(name);
        if (!file) continue;
        Square sq;
        sq.levelNumber = name == "exit" ? -1 : std::stoi(name);
        sq.autoSlot = file->autoId;
        sq.dateStamp = file->dateStamp.value_or("");
        sq.timeStamp = file->timeStamp.value_or("");
        sq.thumbnail = LoadImage(name);
        // Counted only after a successful load, so positions start at 1 and have no holes.
        ++n;
        const GameObject* tmpl = levelSquare.get();
        RectTransform* content = levelSquares.get();
        if (tmpl && content) {
            GameObject* o = Instantiate(*tmpl, &content->transform());
            o->SetActive(true);
            if (auto* r = o->GetComponent<RectTransform>()) r->SetAnchoredPosition(SquarePos(n));
            o->transform().SetLocalScale({1, 1, 1});
            if (KVXText* t = o->GetComponentInChildren<KVXText>(true)) t->SetText(sq.dateStamp + "\n" + sq.timeStamp);
            if (RawImage* img = o->GetComponentInChildren<RawImage>(true)) {
                img->SetTexture(sq.thumbnail);
                img->gameObject().SetActive(sq.thumbnail != nullptr);
            }
            if (Button* b = o->GetComponent<Button>()) {
                b->onClick().RemoveAllListeners();
                // The handle lets a late click find the panel gone instead of using a dead
                // pointer. The size is read before this square is appended below, so it equals the
                // square's own index.
                b->onClick().AddListener([h = Handle<AutoSavePanel>(this), i = currentSquares.size()] {
                    if (AutoSavePanel* p = h.get()) p->Choose(i);
                });
            }
            sq.object = o;
        }
        // Stored even when no object could be made, which keeps the list in step with the files
        // that loaded.
        currentSquares.push_back(std::move(sq));
    }
    maxScroll = MaxScroll(n);
}

void AutoSavePanel::DestroySquares() {
    for (Square& s : currentSquares)
        if (GameObject* o = s.object.get()) Destroy(o);
    currentSquares.clear();
}

float AutoSavePanel::Scroll() const {
    const RectTransform* c = levelSquares.get();
    return c ? c->anchoredPosition().y : kTop;
}

void AutoSavePanel::SetScroll(float y) {
    if (RectTransform* c = levelSquares.get()) c->SetAnchoredPosition({c->anchoredPosition().x, y});
}

void AutoSavePanel::Update() {
    const float dt = Time::deltaTime();
    // The speed is 800 units a second, scaled by the frame time so that it does not depend on the
    // frame rate.
    if (Input::GetKey(KeyCode::Down)) SetScroll(std::min(maxScroll, Scroll() + 800 * dt));
    if (Input::GetKey(KeyCode::Up)) SetScroll(std::max(kTop, Scroll() - 800 * dt));
    if (Input::touchCount() == 1) {
        const Touch t = Input::GetTouch(0);
        if (t.phase == TouchPhase::Began) {
            // Remembering the starting point keeps the first move from jumping by the distance to
            // an earlier touch.
            lastTouchPos = t.position;
        } else if (t.phase == TouchPhase::Moved) {
            // The drag is enlarged by 1 / 0.6, so 30 units of finger travel scroll by 50. The
            // upper bound is held at kTop or more because std::clamp needs its bounds in order.
            SetScroll(std::clamp(Scroll() + (t.position.y - lastTouchPos.y) / 0.6f, kTop, std::max(kTop, maxScroll)));
            lastTouchPos = t.position;
        }
    }
}

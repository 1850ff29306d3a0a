/*
 * Builds and removes clickable squares for named slots, scrolls their container, and handles a
 * slot's pictures and files. The functions keep no state of their own: the caller holds the
 * texture map, the square handles and the touch state. LoadThumbnail has to run before Fill, which
 * looks up a slot's texture just once, while building its square. Fill appends to the handle
 * vector and Destroy empties it, so rebuilding a grid without Destroy leaves the old squares
 * beside the new ones.
 */
#include "_Scripts/frontend/SquareGrid.h"

#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/LevelSquare.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/io/Storage.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

namespace SquareGrid {
namespace {
constexpr float kKeyScrollSpeed = 800;
}  // namespace

int Fill(kvx::RectTransform* container, const kvx::GameObject* tmpl, const PlayerProfile::SlotList& list,
         int first, kvx::Vector2 (*place)(int index), const Thumbnails& thumbnails,
         const std::function<void(LevelSquare&)>& bind, std::vector<kvx::Handle<LevelSquare>>& squares) {
    // Grid positions follow the named slots, not the slot numbers: with first = 1 and slots 0 "A",
    // 1 "" and 2 "B", the squares take positions 1 and 2 and the result is 3.
    int index = first;
    for (const auto& [slot, name] : list) {
        if (name.empty()) continue;
        if (tmpl && container) {
            kvx::GameObject* o = kvx::Instantiate(*tmpl, &container->transform());
            o->SetActive(true);
            if (auto* rt = o->GetComponent<kvx::RectTransform>()) rt->SetAnchoredPosition(place(index));
            o->transform().SetLocalScale({1, 1, 1});
            if (auto* square = o->GetComponent<LevelSquare>()) {
                bind(*square);
                square->nameText = o->GetComponentInChildren<KVXText>(true);
                square->image = o->GetComponentInChildren<kvx::RawImage>(true);
                if (auto* button = o->GetComponent<kvx::Button>()) {
                    // Clears whatever listeners the copy brought along, so a click runs just the
                    // one added here. That one holds a handle, not a pointer, so it does nothing
                    // once the square is gone.
                    button->onClick().RemoveAllListeners();
                    button->onClick().AddListener([h = kvx::Handle<LevelSquare>(square)] {
                        if (LevelSquare* s = h.get()) s->OpenLevelInfo();
                    });
                }
                square->levelNumber = slot;
                // A name is the player's text: drawn as plain text, never as markup.
                if (KVXText* label = square->nameText.get()) label->SetText(name);
                if (kvx::RawImage* image = square->image.get()) {
                    // Without a thumbnail the picture object is hidden rather than left showing
                    // the template's own image.
                    auto it = thumbnails.find(slot);
                    image->SetTexture(it == thumbnails.end() ? nullptr : it->second);
                    image->gameObject().SetActive(it != thumbnails.end());
                }
                // Destroy reaches only what is recorded here, so the template needs a LevelSquare
                // component.
                squares.emplace_back(square);
            }
        }
        ++index;
    }
    return index;
}

void Destroy(std::vector<kvx::Handle<LevelSquare>>& squares) {
    // Handles whose square is already gone give null and are skipped; clearing the vector makes a
    // second call harmless.
    for (auto& square : squares)
        if (LevelSquare* s = square.get()) kvx::Destroy(&s->gameObject());
    squares.clear();
}

void Scroll(kvx::RectTransform* container, float dy, float top, float maxScroll) {
    if (!container) return;
    kvx::Vector2 p = container->anchoredPosition();
    p.y += dy;
    // Hitting a limit also puts x back to 0; between the limits x is kept. With limits 0 and 500,
    // a move of 40 from 480 ends at 500. Needs top <= maxScroll, as one call applies just one
    // limit.
    if (p.y < top) p = {0, top};
    else if (p.y > maxScroll) p = {0, maxScroll};
    container->SetAnchoredPosition(p);
}

void ScrollInput(int& touchTime, kvx::Vector2& lastTouchPos, const std::function<void(float)>& scrollBy) {
    const float dt = kvx::Time::deltaTime();
    // Keys are scaled by frame time to give the same speed at any frame rate; the wheel below
    // reports a distance per frame and is not.
    if (kvx::Input::GetKey(kvx::KeyCode::Down)) scrollBy(kKeyScrollSpeed * dt);
    if (kvx::Input::GetKey(kvx::KeyCode::Up)) scrollBy(-kKeyScrollSpeed * dt);
    const kvx::Vector2 wheel = kvx::Input::mouseScrollDelta();
    if (wheel.y != 0) scrollBy(-100 * wheel.y);
    const int fingers = kvx::Input::touchCount();
    if (fingers == 0) {
        touchTime = 0;
    } else if (fingers == 1) {
        ++touchTime;
        const kvx::Touch t = kvx::Input::GetTouch(0);
        // The start position is stored without scrolling, so the first move is measured from the
        // finger and not from where an earlier drag ended.
        if (t.phase == kvx::TouchPhase::Began) {
            lastTouchPos = t.position;
        } else if (t.phase == kvx::TouchPhase::Moved) {
            // The content moves further than the finger: 30 units of drag scroll by 50.
            scrollBy((t.position.y - lastTouchPos.y) / 0.6f);
            lastTouchPos = t.position;
        }
    }
}

void LoadThumbnail(Thumbnails& thumbnails, int slot, const std::string& path) {
    const auto bytes = SaveLoad::Folder().ReadBytes(path);
    // On this return and the one below, a texture already stored for the slot stays in the map.
    if (!bytes) return;
    auto texture = kvx::Texture::Create(15, 10);
    texture->SetFilterMode(kvx::FilterMode::Point);
    if (!texture->LoadImage(*bytes)) {
        kvx::Log::Warning("thumbnail not readable: " + path);
        return;
    }
    thumbnails[slot] = texture;
}

std::shared_ptr<kvx::Texture> DecodePreview(const std::vector<std::uint8_t>& bytes, int width, int height,
                                            const std::string& path) {
    auto fresh = kvx::Texture::Create(width, height);
    fresh->SetFilterMode(kvx::FilterMode::Point);
    if (!fresh->LoadImage(bytes)) {
        kvx::Log::Warning("preview not readable: " + path);
        return nullptr;
    }
    // Clamping stops filtering or rounding at the border from picking up pixels of the opposite
    // edge.
    fresh->SetWrapMode(kvx::TextureWrapMode::Clamp);
    return fresh;
}

// The member pointer picks which of the profile's lists to edit, so one function serves them all.
void DeleteSlot(PlayerProfile::SlotList& (PlayerProfile::*list)() const, int slot,
                std::initializer_list<std::string> paths) {
    PlayerProfile profile = SaveLoad::LoadProfile();
    // The profile is saved before the files go, so a failed delete leaves a stray file rather than
    // a listed slot without one. The files are removed even if the slot was not listed, and one
    // failure does not stop the rest.
    if ((profile.*list)().ContainsKey(slot)) {
        (profile.*list)().Remove(slot);
        SaveLoad::SaveProfile(profile);
    }
    kvx::Storage& folder = SaveLoad::Folder();
    for (const std::string& path : paths)
        if (folder.FileExists(path) && !folder.Delete(path)) kvx::Log::Warning("could not delete " + path);
}

} // namespace SquareGrid

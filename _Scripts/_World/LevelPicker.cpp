/*
 * Runs the level choice from opening to answer. Open resets the view and lists the local slots; a
 * tapped square, or the search tab after a download, fills level, levelId and online and calls
 * OpenLevelInfo, which draws the previews. SelectLevel or Close then answers the requester. The
 * local list is read again from the profile at each page turn, and squares find their slot through
 * SlotOf.
 */
#include "_Scripts/_World/LevelPicker.h"

#include <algorithm>

#include "_Scripts/_World/WSearchTab.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Storage.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Selectable.h"

using namespace kvx;

namespace {

void Show(const Handle<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->SetActive(shown);
}
void Play(const Handle<AudioSourceComponent>& s) {
    if (AudioSourceComponent* a = s.get()) GameVar::PlaySound(a->source());
}

// The thumbnail the library stored with a level; none when it is missing or unreadable.
std::shared_ptr<Texture> Thumbnail(int slot) {
    const auto bytes = SaveLoad::Folder().ReadBytes(SaveLoad::ThumbnailPath(slot));
    if (!bytes) return nullptr;
    auto texture = Texture::Create(SaveLoad::kThumbWidth, SaveLoad::kThumbHeight);
    // Point filtering keeps the small picture's pixels sharp when it is scaled up.
    texture->SetFilterMode(FilterMode::Point);
    if (!texture->LoadImage(*bytes)) {
        Log::Warning("thumbnail not readable: " + SaveLoad::ThumbnailPath(slot));
        return nullptr;
    }
    return texture;
}

} // namespace

void LevelPicker::Open(ILevelRequester& levelRequester) {
    // A base address of one character or less counts as unset.
    if (!GameVar::urlBase || GameVar::urlBase->size() <= 1) GameVar::urlBase = ServerProtocol::DefaultBaseAddress();
    Show(levelInfo, false);
    SetTab(0);
    requester = &levelRequester;
    gameObject().SetActive(true);
    RefreshLocal();
}

void LevelPicker::SetTab(int index) {
    online = index == 1;
    // Exactly one tab and its panel stay visible; an index other than 0 or 1 would hide both.
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        Show(tabs[i], static_cast<int>(i) == index);
        Show(panels[i], static_cast<int>(i) == index);
    }
    if (index == 1)
        if (WSearchTab* s = searchTab.get()) s->OpenTab();
}

void LevelPicker::OpenLevelInfo() {
    Play(selectSound);
    if (level) {
        // Undoes the disabled button and red title that an earlier failed load may have left.
        if (Selectable* b = selectButton.get()) b->SetInteractable(true);
        GenerateLevelImage();
        if (KVXText* t = titleText.get()) {
            t->SetText(level->levelName.value_or(""));
            t->SetColor({0, 0, 0, 1});
        }
        Show(levelInfo, true);
        return;
    }
    if (KVXText* t = titleText.get()) {
        t->SetText("ERROR");
        t->SetColor({1, 0, 0, 1});
    }
    if (Selectable* b = selectButton.get()) b->SetInteractable(false);
}

void LevelPicker::CloseLevelInfo() {
    Play(backSound);
    Show(levelInfo, false);
}

void LevelPicker::SelectLevel() {
    Play(selectSound);
    if (ILevelRequester* r = requester.get(); r && level) r->ReceiveLevel(*this);
    // Closes with false, because Close(true) would also send CancelReceive after the level was
    // delivered.
    Close(false);
}

// playSound also marks a cancel: only then is the requester told that nothing was chosen.
void LevelPicker::Close(bool playSound) {
    if (playSound) {
        Play(backSound);
        if (ILevelRequester* r = requester.get()) r->CancelReceive(*this);
    }
    gameObject().SetActive(false);
}

void LevelPicker::GenerateLevelImage() {
    if (!level) return;
    // Each area's texture is created once and redrawn for later levels. The lambda takes it by
    // reference, so the new texture is stored in the member.
    auto paint = [](std::shared_ptr<Texture>& texture, const Handle<RawImage>& image, const std::optional<CompressedLevelData>& data) {
        if (!texture) texture = Texture::Create(250, 250);
        if (!texture) return;
        texture->SetWrapMode(TextureWrapMode::Clamp);
        if (std::optional<LevelData> area = data ? SaveLoad::DecompressLevelData(*data) : std::nullopt) SaveLoad::GenerateLevelImage(*texture, *area);
        else Log::Warning("A level area of the picked level does not read; its preview stays as it was");
        if (RawImage* r = image.get()) r->SetTexture(texture);
    };
    paint(mainTexture_, bigImage, level->mainData);
    paint(subTexture_, bigImage2, level->subData);
}

// ---- the local tab ----------------------------------------------------------------------------

void LevelPicker::RefreshLocal() {
    localSlots_.clear();
    const PlayerProfile profile = SaveLoad::LoadProfile();
    for (const auto& [slot, name] : profile.LevelList()) localSlots_.push_back(slot);
    // Rounds up: 17 slots give (17 + 7) / 8 = 3 pages. An empty library still has one page, which
    // keeps the clamp below valid and the text at 1/1.
    const int pages = std::max(1, (static_cast<int>(localSlots_.size()) + kSquaresPerPage - 1) / kSquaresPerPage);
    // LocalPage adds its amount unchecked and relies on this: from the last of 3 pages, 2 + 1
    // becomes 2 again. It also covers a library that has shrunk.
    localPage_ = std::clamp(localPage_, 0, pages - 1);
    for (int i = 0; i < kSquaresPerPage; ++i) {
        const int slot = SlotOf(i);
        Show(squares[static_cast<std::size_t>(i)].obj, slot >= 0);
        if (slot < 0) continue;
        const Square& square = squares[static_cast<std::size_t>(i)];
        const std::string* name = profile.LevelList().Find(slot);
        if (KVXText* t = square.nameText.get()) t->SetText(name ? *name : std::string());
        // A missing thumbnail is passed on as null rather than skipped, so a reused square does
        // not keep the previous page's picture.
        if (RawImage* image = square.image.get()) image->SetTexture(Thumbnail(slot));
    }
    if (KVXText* t = pageText.get()) t->SetText(std::to_string(localPage_ + 1) + "/" + std::to_string(pages));
}

int LevelPicker::SlotOf(int number) const {
    // Square 2 on page index 1 is entry 10. Squares beyond the list's end give -1, which
    // RefreshLocal uses to hide them.
    const int at = localPage_ * kSquaresPerPage + number;
    return number >= 0 && number < kSquaresPerPage && at < static_cast<int>(localSlots_.size()) ? localSlots_[static_cast<std::size_t>(at)] : -1;
}

void LevelPicker::LocalPage(int amount) {
    localPage_ += amount;
    RefreshLocal();
}

void LevelPicker::LocalSquare(int number) {
    const int slot = SlotOf(number);
    if (slot < 0) return;
    std::optional<LevelFile> file = SaveLoad::LoadLevel(slot);
    // A slot that cannot be read clears the previous choice, so OpenLevelInfo takes its error
    // branch and SelectLevel delivers nothing.
    level = file ? std::make_shared<LevelFile>(std::move(*file)) : nullptr;
    levelId = slot;
    // Tells the requester that levelId is a local slot and not a server id.
    online = false;
    OpenLevelInfo();
}

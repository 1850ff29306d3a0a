// The online world information: texts and preview, statistics, play, keeping and likes.

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/LevelMenu.h"
#include "_Scripts/frontend/MenuUi.h"
#include "_Scripts/frontend/OnlineInfo.h"
#include "_Scripts/frontend/OnlineManager.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "_Scripts/frontend/WorldMenu.h"
#include "_Scripts/frontend/WorldPanel.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"

using namespace menu_ui;

// The pointer is borrowed from the slot and lasts only while something still owns that world. Null
// means an empty slot or an index out of range.
WorldFile* WorldPanel::CurrentWorld() {
    if (currentIndex < 0 || static_cast<std::size_t>(currentIndex) >= worlds.size()) return nullptr;
    return worlds[static_cast<std::size_t>(currentIndex)].get();
}

// Gives 0 for an index out of range or an empty card, and LikeWorld refuses ids of 0 and below.
int WorldPanel::CurrentId() const {
    if (currentIndex < 0 || static_cast<std::size_t>(currentIndex) >= worldIds.size()) return 0;
    return worldIds[static_cast<std::size_t>(currentIndex)];
}

bool WorldPanel::CurrentSaved() const {
    // Without a valid slot the answer is "saved", which disables the save button and makes
    // SaveOnlineWorld return.
    if (currentIndex < 0 || static_cast<std::size_t>(currentIndex) >= worlds.size()) return true;
    const auto& slot = worlds[static_cast<std::size_t>(currentIndex)];
    // The flag belongs to the file in the slot, while savedWorlds remembers ids. A world kept and
    // then downloaded afresh has a new file, and is still recognised by its id.
    return (slot && slot->saved) || Holds(GameVar::savedWorlds, CurrentId());
}

bool WorldPanel::InfoShown() const {
    // Tests the whole hierarchy, so the information also counts as closed when a parent of it is
    // hidden.
    const kvx::GameObject* o = worldInfo.get();
    return o && o->activeInHierarchy();
}

std::string WorldPanel::CreatorLine(const WorldFile& world, int lang) {
    return OnlineInfo::CreatorLine(world.creator.value_or(""), world.creatorGuid.value_or(""), lang, "\n");
}

// The pointer is taken by value so that the file stays alive while the slots are rewritten and the
// texts are read from it. The slot must be filled before UpdateLikeButton, which finds the id and
// the saved state there.
void WorldPanel::OpenWorldInfo(std::shared_ptr<WorldFile> file, int worldId) {
    if (!file) return;
    const WorldFile& world = *file;
    OnlineMenu* m = om.get();
    if (m) m->PlaySelect();
    GameVar::worldOnlineId = worldId;
    // Set before the statistics are requested, because GetStats drops a reply whose id differs
    // from this one.
    shownId = worldId;
    // The search opens its world without a card of its own: it takes the current one.
    if (currentIndex >= 0 && static_cast<std::size_t>(currentIndex) < worlds.size()) {
        worlds[static_cast<std::size_t>(currentIndex)] = file;
        worldIds[static_cast<std::size_t>(currentIndex)] = worldId;
    }
    SetText(titleText, world.worldName.value_or(""));
    SetText(descText, world.description.value_or(""));
    const int lang = GameVar::UsedLang();
    SetText(creatorText, CreatorLine(world, lang));
    // With lang 34 and id 57 the text is "MUNDO 57"; a lang other than 22 or 34 gives "WORLD 57".
    SetText(idText, std::string(lang == 22 ? "マップ " : lang == 34 ? "MUNDO " : "WORLD ") + std::to_string(worldId));
    // The numbers come only with the reply to GetStats, so those of the world opened before are
    // cleared now.
    OnlineInfo::ClearStats(downloadText, likeText, clearText);
    Show(worldInfo, true);
    UpdateWorldStats(worldId);
    UpdateLikeButton();
    GenerateWorldImage(world);
}

void WorldPanel::CloseWorldInfo() {
    if (OnlineMenu* m = om.get())
        if (kvx::AudioSourceComponent* s = m->backSound.get()) s->Play();
    Show(worldInfo, false);
    // No opened world matches 0, so a statistics reply that arrives after closing is dropped.
    shownId = 0;
}

void WorldPanel::GenerateWorldImage(const WorldFile& world) {
    kvx::RawImage* image = bigThumb.get();
    if (!image) return;
    // A world without maps still gets a picture, made from an empty list, so the preview of the
    // previous world does not stay on screen.
    preview_ = world.datas ? SaveLoad::GenerateWorldImage(*world.datas) : SaveLoad::GenerateWorldImage({});
    preview_->SetWrapMode(kvx::TextureWrapMode::Clamp);
    image->SetTexture(preview_);
}

void WorldPanel::GenerateWorldImage(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= worlds.size() || !worlds[static_cast<std::size_t>(index)]) return;
    GenerateWorldImage(*worlds[static_cast<std::size_t>(index)]);
}

// Everything here follows from the current slot, so it has to be called again after the slot, the
// profile's lists or the saved mark change.
void WorldPanel::UpdateLikeButton() {
    const OnlineMenu* m = om.get();
    if (!m) return;
    const int id = CurrentId();
    if (kvx::Image* image = likeImage.get()) image->SetColor(Holds(m->profile.LikedWorlds(), id) ? likeOn : likeOff);
    Show(winIcon, Holds(m->profile.ClearedWorlds(), id));
    const bool saved = CurrentSaved();
    if (kvx::Button* b = saveButton.get()) b->SetInteractable(!saved);
    if (KVXText* t = saveText.get()) t->SetText(saved ? 1 : 0);
}

// ---- statistics ------------------------------------------------------------------------------

void WorldPanel::UpdateWorldStats(int worldId) {
    if (OnlineMenu* m = om.get()) m->StartRoutine(GetStats(worldId));
}

kvx::Routine WorldPanel::GetStats(int worldId) {
    kvx::HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::WorldStats(worldId)));
    // The member's panel state may change during this wait, so it is compared again afterwards
    // rather than before the request.
    co_await kvx::WaitDone(request.shared());
    // Another world opened meanwhile, or the information closed: not these numbers.
    if (worldId != shownId || !InfoShown()) co_return;
    OnlineInfo::ShowStats(downloadText, likeText, clearText, request.shared()->Text());
}

void WorldPanel::AddToOnlineStat(int worldId, int stat, int amount) {
    // Stat 1 is sent once for an id in incWorlds: a world that was played and is then kept adds 1,
    // not 2. The id is noted before the request goes out, so a failed request is not repeated.
    if (stat == 1) {
        if (Holds(GameVar::incWorlds, worldId)) return;
        GameVar::incWorlds.push_back(worldId);
    }
    OnlineMenu* m = om.get();
    // Play hides the screen and leaves the scene, which would end a routine and cancel
    // its request: the play is sent on its own, its reply not awaited.
    if (!m || !m->gameObject().activeInHierarchy()) {
        ServerProtocol::Get(ServerProtocol::AddWorldStat(worldId, stat, amount));
        return;
    }
    m->StartRoutine(AddStat(worldId, stat, amount));
}

kvx::Routine WorldPanel::AddStat(int worldId, int stat, int amount) {
    kvx::HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::AddWorldStat(worldId, stat, amount)));
    co_await kvx::WaitDone(request.shared());
    // Looked up after the wait, since the menu may have gone in the meantime.
    OnlineMenu* m = om.get();
    // The liked list changes only once the server has accepted: amount 1 adds the id, -1 removes
    // it, and a failed request leaves the star as it was.
    if (m && request.shared()->Succeeded() && stat == 2) {
        // The like belongs to the world it was sent for, whatever is open now.
        OnlineInfo::SetLiked(m->profile.LikedWorlds(), worldId, amount > 0);
        if (!SaveLoad::SaveProfile(m->profile)) kvx::Log::Error("profile not saved after a like");
        UpdateLikeButton();
    }
    // Fetches the new totals. If another world is open by then, GetStats sees that the id is not
    // shownId and drops them.
    if (InfoShown()) UpdateWorldStats(worldId);
}

void WorldPanel::LikeWorld() {
    // The liked list is updated only when the reply comes, so a second press before that would
    // still see the old state and send the same change twice. The delay holds such presses back
    // for two seconds.
    if (likeDelay > 0) return;
    const OnlineMenu* m = om.get();
    const int id = CurrentId();
    if (!m || id <= 0) return;
    if (Holds(m->profile.LikedWorlds(), id)) UnlikeWorld();
    else AddToOnlineStat(id, 2, 1);
    likeDelay = kLikeDelay;
}

void WorldPanel::UnlikeWorld() { AddToOnlineStat(CurrentId(), 2, -1); }

// ---- keep and play ---------------------------------------------------------------------------

void WorldPanel::SaveOnlineWorld() {
    WorldFile* world = CurrentWorld();
    if (!world || CurrentSaved()) return;
    if (OnlineMenu* m = om.get()) m->PlaySelect();
    const int id = CurrentId();
    // The kept copy gets the library's marks; the card's world stays as downloaded.
    std::optional<WorldFile> copy = SaveLoad::DeserializeWorldBytes(OnlineManager::StoredBytes(*world));
    if (copy) copy->saved = true;
    // A copy that could not be decoded gives -1, the same value range as a failed keep, so both
    // take the branch without a slot.
    const int slot = copy ? SaveLoad::SaveOnlineWorld(*copy, id) : -1;
    if (slot >= 0) {
        // Marked kept only once a slot holds it, so a full library can be cleared and the
        // keep tried again.
        world->saved = true;
        // The id outlasts the card, whose world is dropped when the page or the order changes.
        GameVar::savedWorlds.push_back(id);
        if (OnlineMenu* m = om.get())
            if (TitleScreen* t = m->titleScreen.get())
                if (LevelMenu* lm = t->levelMenu.get())
                    if (WorldMenu* wm = lm->worldMenu.get()) wm->LoadImage(slot);
    } else {
        kvx::Log::Warning("online world " + std::to_string(id) + " not kept: no free slot");
    }
    UpdateLikeButton();
    AddToOnlineStat(id, 1, 1);
}

void WorldPanel::OpenPlayMode() {
    WorldFile* world = CurrentWorld();
    OnlineMenu* m = om.get();
    if (!world || !m) return;
    const int id = CurrentId();
    // Read before the world is moved away below. A kept world sends no play, as keeping it has
    // already sent its 1.
    const bool sendPlay = !world->saved;
    m->gameObject().SetActive(false);
    m->PlaySelect();
    GameVar::worldOnline = true;
    GameVar::challengeMode = false;
    // Copied before the move, which may leave the source without its guid.
    GameVar::worldGuid = world->worldGuid;
    // The screen is left behind: the card hands its world over.
    GameVar::onlineWorld = std::move(*world);
    // Clears the slot so that no card offers the emptied file. From here on the world pointer must
    // not be used; the index is valid because CurrentWorld found a world there.
    worlds[static_cast<std::size_t>(currentIndex)].reset();
    GameVar::playFromWorld = false;
    GameVar::returnToWorld = false;
    GameVar::worldPlay = true;
    GameVar::wOnlyPlay = true;
    GameVar::worldNumber = id;
    GameVar::worldOnlineId = id;
    // Tab 0 returns to the search and the other tabs to the online worlds; the order is remembered
    // only for tab 2.
    GameVar::returnType = m->currentTab == 0 ? ReturnType::Search : ReturnType::OnlineWorlds;
    if (m->currentTab == 2) GameVar::returnSort = SortValue();
    // Stops at 9: a count of 8 still becomes 9, and 9 stays.
    if (GameVar::playCount <= 8) ++GameVar::playCount;
    if (TitleScreen* t = m->titleScreen.get()) t->LoadScene("World Edit");
    m->StartLoading();
    // Sent once the screen is hidden, so that it goes without a routine of the screen.
    if (sendPlay) AddToOnlineStat(id, 1, 1);
}

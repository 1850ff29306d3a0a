// The online world lists: set-up, orders, paging, the four cards and their downloads.
#include "_Scripts/frontend/WorldPanel.h"

#include <algorithm>

#include "_Scripts/_LevelSort/LevelSort.h"
#include "_Scripts/_LevelSort/WorldSortLiked.h"
#include "_Scripts/_LevelSort/WorldSortNewest.h"
#include "_Scripts/_LevelSort/WorldSortPopular.h"
#include "_Scripts/_LevelSort/WorldSortRandom.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/frontend/ListPaging.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Dropdown.h"

// Holds one empty line per card from the start, so a card index is valid before Open or
// ClearWorldCards has run. An empty line means the card has nothing to download.
std::vector<std::string> WorldPanel::worldCovers(WorldPanel::kCards);

namespace {
void Show(const kvx::Handle<kvx::GameObject>& o, bool on) {
    if (kvx::GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

// The position in the array is the order's number: SetUpPanel casts LevelSortType to this index
// and ForceWorldSort clamps to 0 to 3, so a sorter put in another place would answer to the wrong
// entry.
void WorldPanel::MakeSorters() {
    worldSorts[0] = std::make_unique<WorldSortRandom>();
    worldSorts[1] = std::make_unique<WorldSortNewest>();
    worldSorts[2] = std::make_unique<WorldSortPopular>();
    worldSorts[3] = std::make_unique<WorldSortLiked>();
}

WorldPanel::WorldPanel() : worlds(kCards), worldIds(kCards, 0) { MakeSorters(); }

// Takes over the scene handles but starts with blank cards, woke false and no current sorter, so
// the copy's own SetUpPanel still runs. Sharing the sorters would leave their wp pointing at the
// source panel.
WorldPanel::WorldPanel(const WorldPanel& o)
    : kvx::Component(o), om(o.om), nextWorldsButton(o.nextWorldsButton), nextButton(o.nextButton),
      previousButton(o.previousButton), pageText(o.pageText), sortDropdownEN(o.sortDropdownEN),
      sortDropdownJP(o.sortDropdownJP), sortDropdownES(o.sortDropdownES), worldCards(o.worldCards),
      worldTexts(o.worldTexts), creatorTexts(o.creatorTexts), worldInfo(o.worldInfo), winIcon(o.winIcon),
      titleText(o.titleText), creatorText(o.creatorText), idText(o.idText), descText(o.descText),
      downloadText(o.downloadText), likeText(o.likeText), clearText(o.clearText), likeImage(o.likeImage),
      likeOn(o.likeOn), likeOff(o.likeOff), bigThumb(o.bigThumb), saveButton(o.saveButton), saveText(o.saveText),
      worlds(kCards), worldIds(kCards, 0) {
    MakeSorters();
}

void WorldPanel::Awake() { SetUpPanel(); }

void WorldPanel::SetUpPanel() {
    // The flag is set only once om is there, so a call that comes too early changes nothing and a
    // later one can still do the work. Awake, Open, ForceWorldSort and SetWorldSort all call this,
    // whichever comes first.
    if (woke || !om) return;
    woke = true;
    for (auto& s : worldSorts) {
        s->om = om.get();
        s->wp = this;
    }
    // A plain pointer into worldSorts, which owns the sorter; it must not outlive or replace that
    // entry.
    worldSort = worldSorts[static_cast<int>(LevelSortType::Newest)].get();
    sortDropdown = ListPaging::LanguageDropdown(sortDropdownEN, sortDropdownJP, sortDropdownES);
}

int WorldPanel::SortValue() const { return ListPaging::SortValue(sortDropdown); }

// Pages count from 0 inside and from 1 on screen, hence page 0 with the text 1.
void WorldPanel::Reset() {
    page = 0;
    offset = 0;
    SetPageText(1);
}

void WorldPanel::Open() {
    SetUpPanel();
    // The blanks must be in place before UpdateWorlds is called at the end, or they would wipe
    // what the fetch stores.
    worlds.assign(kCards, nullptr);
    worldIds.assign(kCards, 0);
    worldCovers.assign(kCards, std::string());
    gameObject().SetActive(true);
    Reset();
    ShowPageText(true);
    DisableButtons();
    // Still null when SetUpPanel returned early for want of om.
    if (worldSort) worldSort->UpdateWorlds();
}

void WorldPanel::Close() { gameObject().SetActive(false); }

// Changes the order without asking the server; the worlds come with a later fetch, such as the one
// in Open.
void WorldPanel::ForceWorldSort(int sortType) {
    SetUpPanel();
    ClearWorldCards();
    // Setting the drop-down calls SetWorldSort, which must not fetch.
    needUpdate = false;
    // The clamp keeps the drop-down on one of its four entries: 7 selects 3, and -1 selects 0.
    if (kvx::Dropdown* d = sortDropdown.get()) d->SetValue(std::clamp(sortType, 0, 3));
    ListPaging::UseSort(*this, worldSort, worldSorts, sortType);
    needUpdate = true;
}

// The argument is ignored: the order is read back from the drop-down of the language in use.
void WorldPanel::SetWorldSort(int) {
    SetUpPanel();
    if (OnlineMenu* m = om.get()) m->PlaySelect();
    ClearWorldCards();
    ListPaging::UseSort(*this, worldSort, worldSorts, SortValue());
    // False only while ForceWorldSort is moving the drop-down, so that a change made by code
    // empties the cards but sends no request.
    if (needUpdate) worldSort->UpdateWorlds();
}

void WorldPanel::NextButton() {
    // The lambda looks up worldSort when it is called, so the fetch goes to the order that is
    // current then.
    ListPaging::Turn(*this, 1, [this] { worldSort->UpdateWorlds(); });
}

void WorldPanel::PreviousButton() {
    ListPaging::Turn(*this, -1, [this] { worldSort->UpdateWorlds(); });
}

void WorldPanel::NextLevelsButton() {
    ListPaging::Restart(*this, [this] { worldSort->UpdateWorlds(); });
}

void WorldPanel::EnableButtons() {
    if (worldSort) worldSort->EnableButtons();
}

void WorldPanel::DisableButtons() { ShowButtons(false, false, false); }

void WorldPanel::ShowButtons(bool next, bool previous, bool more) {
    ListPaging::ShowButtons(nextButton, previousButton, nextWorldsButton, pageText, next, previous, more);
}

void WorldPanel::SetPageText(int shown) { ListPaging::SetPageText(pageText, shown); }

void WorldPanel::ShowPageText(bool on) { ListPaging::ShowPageText(pageText, on); }

// ---- cards ---------------------------------------------------------------------------------

void WorldPanel::ClearWorldCards() {
    // The vectors are public and may have been left shorter than the card count; the loop below
    // indexes all four places.
    if (worlds.size() < kCards) worlds.assign(kCards, nullptr);
    if (worldIds.size() < kCards) worldIds.assign(kCards, 0);
    worldCovers.resize(kCards);
    for (std::size_t i = 0; i < kCards; ++i) {
        Show(worldCards[i], false);
        // Id 0, no world and an empty cover line together mark an empty card, on which
        // OpenWorldInfo does nothing.
        worldIds[i] = 0;
        worlds[i].reset();
        worldCovers[i].clear();
    }
}

void WorldPanel::StoreCover(const std::string& cover, int index) {
    if (index < 0 || index >= kCards) return;
    const auto i = static_cast<std::size_t>(index);
    const std::optional<ServerProtocol::WorldCover> line = ServerProtocol::ReadWorldCover(cover);
    if (!line) {
        Show(worldCards[i], false);
        return;
    }
    worldIds[i] = line->id;
    // Drops the world of the card's previous cover; otherwise a click would open that one instead
    // of downloading the new one.
    worlds[i].reset();
    // Kept whole because GetWorld later reads the id from its first field.
    worldCovers[i] = line->line;
    // Names are the players' text: plain, never markup.
    if (KVXText* t = worldTexts[i].get()) t->SetText(line->name);
    if (KVXText* t = creatorTexts[i].get()) t->SetText(line->creator);
    Show(worldCards[i], true);
}

void WorldPanel::OpenWorldInfo(int index) {
    if (index < 0 || index >= kCards || static_cast<std::size_t>(index) >= worlds.size()) return;
    const auto i = static_cast<std::size_t>(index);
    // A world downloaded earlier opens at once without a request. currentIndex is set first
    // because the other overload writes the world into that slot and the like and save buttons
    // read it from there.
    if (worlds[i]) {
        currentIndex = index;
        OpenWorldInfo(worlds[i], worldIds[i]);
        return;
    }
    if (worldCovers[i].empty()) return;
    if (OnlineMenu* m = om.get()) m->StartRoutine(GetWorld(index, worldCovers[i]));
}

// The cover is taken by value because the routine outlives the call: a reference into worldCovers
// could change or be cleared while the download is awaited.
kvx::Routine WorldPanel::GetWorld(int storeIndex, std::string cover) {
    const std::optional<int> id = ServerProtocol::ReadInt(ServerProtocol::Fields(cover)[0]);
    if (!id) co_return;
    kvx::Log::Info("Requested ID: " + std::to_string(*id));
    OnlineMenu* m = om.get();
    if (m) m->StartLoading();
    kvx::HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::World(*id)));
    co_await kvx::WaitDone(request.shared());
    const kvx::HttpRequest& r = *request.shared();
    if (!r.Succeeded()) {
        kvx::Log::Error("world download failed: " + r.Error());
        co_return;
    }
    // The reference stays valid because the request handle lives in the routine's frame until it
    // ends.
    const std::string& text = r.Text();
    const ServerProtocol::DownloadReply reply = ServerProtocol::ReadDownload(text);
    kvx::Log::Info("World ID: " + std::string(ServerProtocol::Fields(text)[0]));
    kvx::Log::Info("World String Length: " + std::to_string(text.size()));
    const auto i = static_cast<std::size_t>(storeIndex);
    // Written before StoreWorldData, which takes the id for its check from this slot.
    worldIds[i] = reply.id.value_or(0);
    if (reply.notFound || !reply.id) {
        kvx::Log::Error("world not valid");
        co_return;
    }
    if (!reply.bytes) co_return;  // no second field, or not Base64
    if (!reply.bytes->empty()) StoreWorldData(storeIndex, *reply.bytes);
    if (m) m->StopLoading();
    // Still null when the bytes were empty or did not make a usable world; then nothing opens.
    if (worlds[i]) {
        currentIndex = storeIndex;
        OpenWorldInfo(worlds[i], worldIds[i]);
    }
}

void WorldPanel::StoreWorldData(int index, std::span<const std::uint8_t> data) {
    if (index < 0 || static_cast<std::size_t>(index) >= worlds.size()) return;
    // The bytes are wrapped in a reply again so that they go through the same DownloadedWorld
    // check as other downloads.
    ServerProtocol::DownloadReply reply;
    reply.id = worldIds[static_cast<std::size_t>(index)];
    reply.bytes = std::vector<std::uint8_t>(data.begin(), data.end());
    // Validated like every download: maps, grid shapes and item numbers the game can build.
    std::optional<WorldFile> file = ServerProtocol::DownloadedWorld(reply);
    if (!file) kvx::Log::Error("downloaded world " + std::to_string(*reply.id) + " is not usable");
    // A failed check writes null over whatever the slot held, so an older world is never shown
    // under the new id.
    worlds[static_cast<std::size_t>(index)] = file ? std::make_shared<WorldFile>(std::move(*file)) : nullptr;
}

void WorldPanel::Update() {
    // Runs down from kLikeDelay and may end slightly below zero, which is why LikeWorld tests for
    // greater than zero. At 0.016 s a frame the two seconds take about 125 frames.
    if (likeDelay > 0) likeDelay -= kvx::Time::deltaTime();
}

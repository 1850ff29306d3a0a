/*
 * Runs the search tab: player input sets terms or an id, a routine asks the server, and the answer
 * fills the result bars or opens one level or world. Terms pass from the keyboard through Update
 * into the text widgets, and SearchButton reads them back from there when the send flags allow it.
 * Paging reuses the last terms with a new page offset. The routines wait across frames, so they
 * look up the menu again after the wait. The mode string decides between the level and world
 * variants.
 */
#include "_Scripts/frontend/SearchTab.h"

#include <algorithm>
#include <cctype>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/editor/Keyboard.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "_Scripts/frontend/WorldPanel.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"

namespace {
void Show(const kvx::Handle<kvx::GameObject>& o, bool on) {
    if (kvx::GameObject* g = o.get()) g->SetActive(on);
}
const kvx::Color kPrompt{0.7f, 0.7f, 0.7f, 1};
const kvx::Color kTyped{1, 1, 1, 1};
int Lang() { return GameVar::UsedLang(); }
}  // namespace

// Start, SetMode and OpenTab all call this, so the dropdown is chosen whichever runs first; woke_
// makes later calls do nothing, which keeps a term being typed from losing its typeMode.
void SearchTab::SetUp() {
    if (woke_) return;
    woke_ = true;
    typeMode = "none";
    const int lang = Lang();
    sortDropdown = lang == 22 ? sortDropdownJP : lang == 34 ? sortDropdownES : sortDropdownEN;
    for (kvx::Dropdown* d : {sortDropdownEN.get(), sortDropdownJP.get(), sortDropdownES.get()})
        if (d) d->gameObject().SetActive(d == sortDropdown.get());
}

void SearchTab::Start() { SetUp(); }

std::string SearchTab::Word() const {
    const bool level = mode == "level";
    const int lang = Lang();
    if (lang == 22) return level ? "コース" : "マップ";
    if (lang == 34) return level ? "NIVEL" : "MUNDO";
    return level ? "LEVEL" : "WORLD";
}

// The prompt goes into the same widget the typed term is read from, so sendLevel must drop with it
// or SearchButton would send the prompt as a title.
void SearchTab::SetLevelDefault() {
    const int lang = Lang();
    const bool level = mode == "level";
    if (KVXText* t = levelText.get()) {
        t->SetText(lang == 22   ? (level ? "コース名" : "マップ名")
                   : lang == 34 ? (level ? "NOMBRE DEL NIVEL" : "NOMBRE DEL MUNDO")
                                : "ENTER TITLE HERE");
        t->SetColor(kPrompt);
    }
    sendLevel = false;
}

void SearchTab::SetUserDefault() {
    const int lang = Lang();
    if (KVXText* t = userText.get()) {
        t->SetText(lang == 22 ? "クリエイター名" : lang == 34 ? "NOMBRE DEL CREADOR" : "ENTER CREATOR HERE");
        t->SetColor(kPrompt);
    }
    sendUser = false;
}

// The argument is ignored: the dropdown's value decides, 1 for worlds and anything else, or no
// dropdown, for levels.
void SearchTab::SetMode(int) {
    SetUp();
    const int value = sortDropdown ? sortDropdown->value() : 0;
    mode = value == 1 ? "world" : "level";
    const int lang = Lang();
    const std::string word = Word();
    if (KVXText* t = explanation.get())
        t->SetText(lang == 22   ? word + "を探す:"
                   : lang == 34 ? "BUSCAR PARA UN " + word + ":"
                                : "SEARCH FOR A " + word + " BY TITLE, CREATOR, OR BOTH:");
    if (KVXText* t = idExplain.get())
        t->SetText(lang == 22 ? word + "番号:" : lang == 34 ? "NÚMERO DEL " + word + ":" : "ENTER A " + word + " ID TO PLAY:");
    if (KVXText* t = enterText.get()) t->SetText(lang == 22 ? "エンター" : "ENTER");
    if (KVXText* t = cancelText.get()) t->SetText(lang == 22 ? "キャンセル" : lang == 34 ? "CANCELAR" : "CANCEL");
    // TakeTerms refuses terms equal to the last ones and knows nothing of the mode, so without
    // this the same title could not be searched as a world right after a level search.
    lastLevel.clear();
    lastUser.clear();
    SetLevelDefault();
    SetUserDefault();
    HideResults();
    idInput.clear();
    if (kvx::Text* t = idInputText.get()) t->SetText("");
}

void SearchTab::OpenTab() {
    SetUp();
    if (OnlineMenu* m = onlineMenu.get()) m->StopLoading();
    HideResults();
    SetLevelDefault();
    SetUserDefault();
    if (kvx::Dropdown* d = sortDropdown.get()) {
        // Set without notifying, since SetMode is called directly below and reads this value.
        d->SetValueWithoutNotify(0);
        d->RefreshShownValue();
    }
    SetMode(0);
    coolDown = 0;
    lastLevel.clear();
    lastUser.clear();
}

// ---- terms -----------------------------------------------------------------------------------

void SearchTab::SetLevelButton() {
    // One keyboard serves both terms, so neither button works until Update has closed it.
    if (keyboard) return;
    if (KVXText* t = levelText.get()) {
        t->SetText("");
        t->SetColor(kTyped);
    }
    OpenKeyboard(22);
    typeMode = "level";
}

void SearchTab::SetUserButton() {
    if (keyboard) return;
    if (KVXText* t = userText.get()) {
        t->SetText("");
        t->SetColor(kTyped);
    }
    OpenKeyboard(16);
    typeMode = "user";
}

void SearchTab::OpenKeyboard(int maxLength) {
    Show(entryBar, true);
    if (KVXText* t = entryText.get()) t->SetText("");
    TitleScreen* t = titleScreen.get();
    Keyboard* k = t ? t->SpawnKeyboard() : nullptr;
    if (k) k->maxLength = maxLength;
    keyboard = k;
}

void SearchTab::CloseKeyboard() {
    Show(entryBar, false);
    if (Keyboard* k = keyboard.get()) kvx::Destroy(&k->gameObject());
    // The empty handle re-enables the two term buttons and SearchButton, and stops Update from
    // reading the destroyed keyboard.
    keyboard = kvx::Handle<Keyboard>();
}

void SearchTab::Update() {
    // Counted before the early return, so the cool-down also runs while no keyboard is open, the
    // only time a search can go out.
    CountDown(kvx::Time::deltaTime());
    Keyboard* k = keyboard.get();
    if (!k) return;
    if (KVXText* t = entryText.get()) t->SetText(k->currentString);
    // The result holds its own copy of the text, so the keyboard can be destroyed before the text
    // is shown.
    const Typed typed = ReadKeyboard(*k);
    if (typed.kind == Typed::Typing) return;
    CloseKeyboard();
    if (typed.kind == Typed::Text) {
        if (KVXText* t = (typed.level ? levelText : userText).get()) t->SetText(typed.text);
    } else if (typed.level) {
        SetLevelDefault();
    } else {
        SetUserDefault();
    }
}

// ---- searching -------------------------------------------------------------------------------

void SearchTab::SearchButton() {
    const std::string levelTerm = sendLevel && levelText ? levelText->text() : "";
    const std::string userTerm = sendUser && userText ? userText->text() : "";
    if (TakeTerms(static_cast<bool>(keyboard), levelTerm, userTerm)) Search();
}

void SearchTab::Search() {
    if (OnlineMenu* m = onlineMenu.get()) m->StartLoading();
    // The routines take the terms by value because they outlive this call; references would follow
    // lastLevel and lastUser as later searches change them.
    if (mode == "world") StartRoutine(GetResultsW(lastLevel, lastUser));
    else StartRoutine(GetResults(lastLevel, lastUser));
}

kvx::Routine SearchTab::GetResults(std::string levelTerm, std::string userTerm) {
    // The flags are read again here, so when paging resends the last terms, one that has been put
    // back to its prompt is left out.
    const std::string address =
        ServerProtocol::LevelSearch(sendLevel ? levelTerm : "", sendUser ? userTerm : "", pageOffset);
    kvx::HttpRequestHandle request(ServerProtocol::Get(address));
    co_await kvx::WaitDone(request.shared());
    TakeResults(request.shared()->Text());
}

kvx::Routine SearchTab::GetResultsW(std::string worldTerm, std::string userTerm) {
    const std::string address =
        ServerProtocol::WorldSearch(sendLevel ? worldTerm : "", sendUser ? userTerm : "", pageOffset);
    kvx::HttpRequestHandle request(ServerProtocol::Get(address));
    co_await kvx::WaitDone(request.shared());
    TakeResults(request.shared()->Text());
}

void SearchTab::TakeResults(const std::string& reply) {
    if (OnlineMenu* m = onlineMenu.get()) m->StopLoading();
    // After a step forward an empty reply keeps the lines already held on view; a new search that
    // finds nothing clears the bars.
    if (reply.empty()) {
        if (fromPrevious) DisplayResults();
        else HideResults();
        return;
    }
    searchResults = SearchResults::SplitLines(reply);
    DisplayResults();
}

void SearchTab::DisplayResults() {
    // Screens are numbered across server pages from 1: page 2, screen 3 shows 12 * 2 + 3 + 1 = 28.
    SearchResults::Display(resultBars, searchResults, currentOffset, backButton, nextButton, numberText,
                           kScreensPerPage * pageOffset + currentOffset + 1);
}

void SearchTab::HideResults() { SearchResults::Hide(resultBars, backButton, nextButton, numberText); }

void SearchTab::AddToOffset(int amount) {
    switch (Turn(amount)) {
    case Step::Screen: DisplayResults(); break;
    // This goes straight to Search, past TakeTerms, which would refuse the unchanged terms and, if
    // it took them, reset the page.
    case Step::Fetch:
        HideResults();
        Search();
        break;
    case Step::Stay: break;
    }
}

void SearchTab::ResultButton(int number) {
    const std::size_t at = static_cast<std::size_t>(number + 4 * currentOffset);
    if (number < 0 || at >= searchResults.size()) return;
    const std::optional<int> id = ServerProtocol::ReadInt(ServerProtocol::Fields(searchResults[at])[0]);
    if (!id) return;
    if (mode == "world") StartRoutine(GetWorld(*id));
    else StartRoutine(GetLevel(*id));
}

// ---- id entry ---------------------------------------------------------------------------------

void SearchTab::OpenIdMenu() {
    HideResults();
    SetLevelDefault();
    SetUserDefault();
    idInput.clear();
    if (kvx::Text* t = idInputText.get()) t->SetText("");
    Show(idMenu, true);
}

void SearchTab::EnterNumber(const std::string& key) {
    if (OnlineMenu* m = onlineMenu.get())
        if (kvx::AudioSourceComponent* s = m->keySound.get()) s->Play();
    if (key == "BACK") {
        if (!idInput.empty()) idInput.pop_back();
    } else {
        idInput += key;
        // Seven digits stay below ten million and so fit an int. The cut comes before the digit
        // filter: "123456" with key "78" becomes "1234567".
        if (idInput.size() > kMaxIdDigits) idInput.resize(kMaxIdDigits);
        idInput.erase(std::remove_if(idInput.begin(), idInput.end(),
                                     [](char c) { return c < '0' || c > '9'; }),
                      idInput.end());
    }
    if (kvx::Text* t = idInputText.get()) t->SetText(idInput);
}

void SearchTab::EnterIdButton() {
    if (idInput.empty()) return;
    const std::optional<int> id = ServerProtocol::ReadInt(idInput);
    // Leading zeros are accepted ("007" is 7), but an id of 0 is refused before anything is sent.
    if (!id || *id <= 0) return;
    if (OnlineMenu* m = onlineMenu.get()) m->StartLoading();
    if (mode == "world") StartRoutine(GetWorld(*id));
    else StartRoutine(GetLevel(*id));
}

void SearchTab::CancelIdButton() {
    idInput.clear();
    if (kvx::Text* t = idInputText.get()) t->SetText("");
    Show(idMenu, false);
}

kvx::Routine SearchTab::GetLevel(int number) {
    kvx::HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::Level(number)));
    co_await kvx::WaitDone(request.shared());
    // Looked up only after the wait, as the menu may be gone by then; loading stops before the
    // checks so that every exit below ends it.
    OnlineMenu* m = onlineMenu.get();
    if (m) m->StopLoading();
    const kvx::HttpRequest& r = *request.shared();
    if (!r.Succeeded()) {
        kvx::Log::Error("level download failed: " + r.Error());
        co_return;
    }
    const ServerProtocol::DownloadReply reply = ServerProtocol::ReadDownload(r.Text());
    if (reply.notFound || !reply.id) {
        kvx::Log::Error("level not valid");
        co_return;
    }
    std::optional<LevelFile> file = ServerProtocol::DownloadedLevel(reply);
    if (!file || !OnlineMenu::UsableDownload(*file)) {
        kvx::Log::Error("downloaded level " + std::to_string(*reply.id) + " is not usable");
        co_return;
    }
    if (!m) co_return;
    auto level = std::make_shared<LevelFile>(std::move(*file));
    // The level takes the first card slot, so levels, levelIds and currentIndex all describe the
    // level that is opened.
    m->levels[0] = level;
    m->levelIds[0] = *reply.id;
    m->currentIndex = 0;
    m->OpenLevelInfo(level, *reply.id);
}

kvx::Routine SearchTab::GetWorld(int number) {
    kvx::HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::World(number)));
    co_await kvx::WaitDone(request.shared());
    OnlineMenu* m = onlineMenu.get();
    if (m) m->StopLoading();
    const kvx::HttpRequest& r = *request.shared();
    if (!r.Succeeded()) {
        kvx::Log::Error("world download failed: " + r.Error());
        co_return;
    }
    const ServerProtocol::DownloadReply reply = ServerProtocol::ReadDownload(r.Text());
    if (reply.notFound || !reply.id) {
        kvx::Log::Error("world not valid");
        co_return;
    }
    std::optional<WorldFile> file = ServerProtocol::DownloadedWorld(reply);
    WorldPanel* panel = m ? m->wp.get() : nullptr;
    if (!file || !panel) co_return;
    auto world = std::make_shared<WorldFile>(std::move(*file));
    // The world panel's cards give way to this one world.
    panel->worlds.assign(WorldPanel::kCards, nullptr);
    // Both lists are refilled to kCards entries together, so an index valid for one stays valid
    // for the other, and unused slots hold null and 0.
    panel->worldIds.assign(WorldPanel::kCards, 0);
    panel->worlds[0] = world;
    panel->worldIds[0] = *reply.id;
    panel->currentIndex = 0;
    panel->OpenWorldInfo(world, *reply.id);
}

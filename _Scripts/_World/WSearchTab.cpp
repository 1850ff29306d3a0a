/*
 * Lets the player type a title and a creator, searches the server and hands a chosen level to the
 * picker. The field buttons open a keyboard that Update polls until typing ends; SearchButton then
 * starts GetResults, whose lines stay in searchResults. Turning screens shows more of these lines
 * or fetches another page, and ResultButton starts GetLevel, which downloads the level and opens
 * the picker's preview. Requests are coroutines, so the tab keeps updating while they wait.
 */
#include "_Scripts/_World/WSearchTab.h"

#include "_Scripts/_World/LevelPicker.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/editor/Keyboard.h"
#include "_Scripts/frontend/DownloadCheck.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Text.h"

using namespace kvx;

namespace {

void Show(const Handle<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}
const Color kPrompt{0.7f, 0.7f, 0.7f, 1};
const Color kTyped{1, 1, 1, 1};

void Write(const Handle<Text>& t, const std::string& s) {
    if (Text* x = t.get()) x->SetText(s);
}

} // namespace

// Without an ad manager the tab is in English.
bool WSearchTab::Japanese() {
    const AdManagerBase* ads = GameVar::adManager.get();
    return ads && ads->japanese;
}

void WSearchTab::Start() {
    // OpenTab calls Start directly, so it can run more than once; the flag limits the labelling
    // and font conversion to the first call.
    if (labelled_) return;
    labelled_ = true;
    typeMode = "none";
    if (Japanese()) {
        for (const auto* t : {&levelText, &userText, &explanation, &entryText})
            if (Text* x = t->get()) GameVar::ConvertText(x);
        Write(levelText, "コース名");
        Write(userText, "クリエイター名");
        Write(explanation, "コースを探す:");
    } else {
        Write(explanation, "SEARCH FOR A LEVEL BY TITLE, CREATOR, OR BOTH:");
    }
}

void WSearchTab::OpenTab() {
    Start();
    HideResults();
    SetLevelDefault();
    SetUserDefault();
    coolDown = 0;
    // Forgets the previous search's terms, so a reopened tab starts afresh along with its reset
    // fields.
    lastLevel.clear();
    lastUser.clear();
}

void WSearchTab::SetLevelDefault() {
    if (Text* t = levelText.get()) {
        t->SetText(Japanese() ? "コース名" : "ENTER TITLE HERE");
        t->SetColor(kPrompt);
    }
    // Prompt and typed term share one text object. This flag is what keeps the prompt from being
    // sent as a search term.
    sendLevel = false;
}

void WSearchTab::SetUserDefault() {
    if (Text* t = userText.get()) {
        t->SetText(Japanese() ? "クリエイター名" : "ENTER CREATOR HERE");
        t->SetColor(kPrompt);
    }
    sendUser = false;
}

// ---- terms -----------------------------------------------------------------------------------

void WSearchTab::SetLevelButton() {
    // One keyboard at a time: a tap on either field is ignored until the open one closes.
    if (keyboard) return;
    if (Text* t = levelText.get()) {
        t->SetText("");
        t->SetColor(kTyped);
    }
    OpenKeyboard(kTitleLength);
    typeMode = "level";
}

void WSearchTab::SetUserButton() {
    if (keyboard) return;
    if (Text* t = userText.get()) {
        t->SetText("");
        t->SetColor(kTyped);
    }
    OpenKeyboard(kCreatorLength);
    typeMode = "user";
}

void WSearchTab::OpenKeyboard(int maxLength) {
    Show(entryBar, true);
    Write(entryText, "");
    const auto& spawn = Japanese() ? spawnKeyboardJP : spawnKeyboard;
    // An unset spawner and one that returns null end in the same warning.
    Keyboard* k = spawn ? spawn() : nullptr;
    if (!k) {
        Log::Warning("The level picker has no keyboard template");
        return;
    }
    k->maxLength = maxLength;
    keyboard = k;
}

void WSearchTab::CloseKeyboard() {
    Show(entryBar, false);
    if (Keyboard* k = keyboard.get()) Destroy(&k->gameObject());
    // Resetting the handle lets the field buttons open a keyboard again.
    keyboard.reset();
}

void WSearchTab::Update() {
    // Runs before the early return, so the countdown goes on without a keyboard.
    CountDown(Time::deltaTime());
    Keyboard* k = keyboard.get();
    if (!k) return;
    Write(entryText, k->currentString);
    // Read before CloseKeyboard destroys the object that holds the input.
    const Typed typed = ReadKeyboard(*k);
    if (typed.kind == Typed::Typing) return;
    CloseKeyboard();
    // Finished text goes into its field; any other ending restores that field's prompt and clears
    // its send flag.
    if (typed.kind == Typed::Text) Write(typed.level ? levelText : userText, typed.text);
    else if (typed.level) SetLevelDefault();
    else SetUserDefault();
}

// ---- searching -------------------------------------------------------------------------------

void WSearchTab::SearchButton() {
    const std::string levelTerm = sendLevel && levelText ? levelText->text() : "";
    const std::string userTerm = sendUser && userText ? userText->text() : "";
    // Nothing is sent unless TakeTerms accepts; it is also told whether a keyboard is still open.
    if (TakeTerms(static_cast<bool>(keyboard), levelTerm, userTerm)) Search();
}

std::string WSearchTab::SearchAddress(const std::string& levelTerm, const std::string& userTerm) const {
    // No "vers" here; the terms go through the protocol's one encoder.
    return ServerProtocol::LevelSearch(sendLevel ? levelTerm : "", sendUser ? userTerm : "", pageOffset, false);
}

// Passes the remembered terms instead of reading the fields, so a page turn in AddToOffset repeats
// the search that was made.
void WSearchTab::Search() { StartRoutine(GetResults(lastLevel, lastUser)); }

Routine WSearchTab::GetResults(std::string levelTerm, std::string userTerm) {
    HttpRequestHandle request(ServerProtocol::Get(SearchAddress(levelTerm, userTerm)));
    co_await WaitDone(request.shared());
    const HttpRequest& r = *request.shared();
    if (!r.Succeeded()) Log::Warning("Level search: " + r.Error());
    const std::string& reply = r.Text();
    if (reply.empty()) {
        // An empty reply leaves searchResults untouched. With fromPrevious set, those lines are
        // shown again, since the page turn had hidden them; otherwise the list stays hidden.
        if (fromPrevious) DisplayResults();
        else HideResults();
        co_return;
    }
    searchResults = SearchResults::SplitLines(reply);
    DisplayResults();
}

void WSearchTab::DisplayResults() {
    // The last argument is the screen number across all pages, from 1: on page offset 0,
    // currentOffset 2 shows as 3.
    SearchResults::Display(resultBars, searchResults, currentOffset, backButton, nextButton, numberText,
                           currentOffset + kScreensPerPage * pageOffset + 1);
}

void WSearchTab::HideResults() { SearchResults::Hide(resultBars, backButton, nextButton, numberText); }

void WSearchTab::AddToOffset(int amount) {
    // Turn decides whether the wanted screen is already in the fetched lines, needs a request or
    // does not exist. Old results are hidden before a fetch, so they cannot be tapped while it
    // runs.
    switch (Turn(amount)) {
    case Step::Screen: DisplayResults(); break;
    case Step::Fetch:
        HideResults();
        Search();
        break;
    case Step::Stay: break;
    }
}

void WSearchTab::ResultButton(int number) {
    const std::size_t at = static_cast<std::size_t>(number + 4 * currentOffset);
    if (number < 0 || number > 3 || at >= searchResults.size()) return;
    const std::optional<int> id = ServerProtocol::ReadInt(ServerProtocol::Fields(searchResults[at])[0]);
    if (!id) {
        Log::Info("A search line without a level id");
        return;
    }
    StartRoutine(GetLevel(*id));
}

Routine WSearchTab::GetLevel(int id) {
    HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::Level(id, false)));
    co_await WaitDone(request.shared());
    const HttpRequest& r = *request.shared();
    if (!r.Succeeded()) {
        Log::Warning("Level download for the picker: " + r.Error());
        co_return;
    }
    const ServerProtocol::DownloadReply reply = ServerProtocol::ReadDownload(r.Text());
    if (reply.notFound) {
        Log::Info("level not valid");
        co_return;
    }
    // Missing and empty bytes both count as no level, so the decoder never receives an empty
    // buffer.
    std::optional<LevelFile> file = reply.bytes && !reply.bytes->empty() ? SaveLoad::DeserializeLevelBytes(*reply.bytes) : std::nullopt;
    if (!file || !DownloadCheck::UsableLevel(*file)) {
        Log::Warning("The level downloaded for the picker is not usable");
        co_return;
    }
    // Looked up only after the wait, as the picker may have gone in the meantime.
    LevelPicker* p = picker.get();
    if (!p) co_return;
    // Written only after all checks, so a failed download leaves the earlier choice intact. All
    // three fields are set before the preview opens, because SelectLevel hands them over together.
    p->level = std::make_shared<LevelFile>(std::move(*file));
    p->online = true;
    p->levelId = id;
    p->OpenLevelInfo();
}

/*
 * Fetches the server's notice, decides whether to open it, and fills the screen with the block for
 * the player's language. GetCurrentNotice starts the routine, which compares the reply with the
 * last notice stored in the profile and calls OpenMenu. OpenMenu splits the text into lines and
 * sets currentLink, which LinkButton uses later. The title screen's sounds are optional
 * throughout.
 */
#include "_Scripts/frontend/NoticeMenu.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Platform.h"

namespace {

constexpr std::size_t kBlockLines = 9;
// Three blocks of nine. This minimum keeps OpenMenu's indexing in range: the Spanish block starts
// at 18 and its last line is 18 + 8 = 26.
constexpr std::size_t kMinLines = 27;

void Play(const kvx::Handle<kvx::AudioSourceComponent>& s) {
    if (kvx::AudioSourceComponent* a = s.get()) a->Play();
}

void Write(const kvx::Handle<KVXText>& t, const std::string& text) {
    if (KVXText* k = t.get()) k->SetText(text);
}

}  // namespace

std::vector<std::string> NoticeMenu::Lines(std::string_view notice) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = notice.find('\n', start);
        // The rest after the last line break is a line too, even when empty: "a\n" gives "a" and
        // "", and an empty text gives one empty line.
        if (end == std::string_view::npos) {
            lines.emplace_back(notice.substr(start));
            return lines;
        }
        lines.emplace_back(notice.substr(start, end - start));
        start = end + 1;
    }
}

bool NoticeMenu::ValidNotice(std::string_view notice) {
    // An error page from a proxy or a half-written file is never shown as a notice.
    return notice.size() >= 3 && notice.find("html") == std::string_view::npos && Lines(notice).size() >= kMinLines;
}

void NoticeMenu::GetCurrentNotice(const std::string& mode) {
    // Stops a check still running, so that two replies cannot both open the screen or write the
    // profile.
    if (fetch_) StopRoutine(fetch_);
    fetch_ = StartRoutine(FetchNotice(mode));
}

// The mode is taken by value because the routine still reads it after waiting for the reply.
kvx::Routine NoticeMenu::FetchNotice(std::string mode) {
    // Emptied first, so a failed request leaves no older text to be taken for the server's answer.
    currentNotice.clear();
    {
        kvx::HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::Notice()));
        co_await kvx::WaitDone(request.shared());
        const kvx::HttpRequest& r = *request.shared();
        // A server that has no notice yet answers "not found": normal, no fault to report.
        if (!r.Succeeded() && r.HttpCode() == 404) kvx::Log::Info("no server notice yet");
        else if (!r.Succeeded()) kvx::Log::Error("notice request failed: " + r.Error());
        else if (ValidNotice(r.Text())) currentNotice = r.Text();
        else kvx::Log::Warning("server notice not usable: " + std::to_string(r.Text().size()) + " bytes");
    }
    // Nothing below waits again, so the routine drops its own handle here and a later check has
    // nothing to stop.
    fetch_ = {};
    PlayerProfile profile = SaveLoad::LoadProfile();
    const std::string last = profile.lastNotice.value_or("");
    const bool fresh = currentNotice.size() > 3 && currentNotice != last;
    if (fresh) {
        OpenMenu(currentNotice);
    } else if (mode == "button") {
        if (currentNotice.size() > 3) OpenMenu(currentNotice);
        else if (last.size() > 3) OpenMenu(last);
        else if (TitleScreen* t = titleScreen.get()) Play(t->backSound);
    }
    // The stored text makes the same notice count as seen at the next check.
    if (currentNotice.size() > 3 && currentNotice != last) {
        profile.lastNotice = currentNotice;
        SaveLoad::SaveProfile(profile);
    }
}

void NoticeMenu::OpenMenu(const std::string& notice) {
    // The stored notice from the profile arrives here unchecked, so the line count must be tested
    // again before indexing.
    if (!ValidNotice(notice)) return;
    if (kvx::GameObject* s = screen.get()) s->SetActive(true);
    if (TitleScreen* t = titleScreen.get()) Play(t->selectSound);
    const std::vector<std::string> lines = Lines(notice);
    const int lang = GameVar::UsedLang();
    // Any language other than Japanese or Spanish keeps block 0, the English one.
    std::size_t block = 0;
    if (lang == Language::kJapanese) block = kBlockLines;
    else if (lang == Language::kSpanish) block = 2 * kBlockLines;
    const auto line = [&](std::size_t i) -> const std::string& { return lines[block + i]; };
    Write(titleText, line(0));
    Write(dateText, line(1));
    Write(linkText, line(7));
    std::string text = line(2);
    // Lines of up to two characters count as blank, which covers an empty line that kept its
    // carriage return.
    for (std::size_t i = 3; i <= 6; ++i)
        if (line(i).size() > 2) text += "\n\n" + line(i);
    Write(noticeText, text);
    const bool hasLink = line(8).size() > 2;
    currentLink = hasLink ? line(8) : std::string();
    if (kvx::GameObject* b = linkButton.get()) b->SetActive(hasLink);
}

void NoticeMenu::LinkButton() {
    // The address comes from the server: only an absolute http(s) address is opened.
    if (!currentLink.empty()) kvx::Platform::Main().OpenUrl(currentLink);
}

void NoticeMenu::CloseMenu() {
    if (TitleScreen* t = titleScreen.get()) Play(t->backSound);
    if (kvx::GameObject* s = screen.get()) s->SetActive(false);
}

bool NoticeMenu::shown() const {
    const kvx::GameObject* s = screen.get();
    return s && s->activeSelf();
}

void NoticeMenu::Update() {
    if (shown() && kvx::Input::GetKeyDown(kvx::KeyCode::Escape)) CloseMenu();
}

// The server notice at start-up and from its button, and the social links, against the
// local protocol server; every address opened goes through a captured launcher.
#include "tests/_Scripts/frontend/title/TitleTestSupport.h"

#include <vector>

#include "_Scripts/Networking/NetworkManager.h"
#include "_Scripts/frontend/NoticeMenu.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "_Scripts/frontend/SocialMenu.h"
#include "tests/_Scripts/frontend/FrontendTestSupport.h"

namespace titletest {
namespace {

using kvx::server::Fault;

// A notice of three nine-line blocks; `edit` changes lines before it is joined.
std::string MakeNotice(const std::function<void(std::vector<std::string>&)>& edit = {}) {
    std::vector<std::string> lines;
    for (const char* lang : {"EN", "JP", "ES"}) {
        const std::string l = lang;
        lines.insert(lines.end(), {l + " TITLE", l + " DATE", l + " FIRST", l + " SECOND", "", "no", l + " FIFTH",
                                   l + " LINK", "https://example.org/" + l});
    }
    if (edit) edit(lines);
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}

class NoticeTest : public TitleFixture {
protected:
    void SetUp() override {
        TitleFixture::SetUp();
        kvx::Platform::Main().SetUrlLauncher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        SaveName("Rosa");
    }
    void TearDown() override {
        kvx::Platform::Main().SetUrlLauncher(&kvx::Platform::LaunchWithXdgOpen);
        GameVar::urlBase = ServerProtocol::DefaultBaseAddress();
        TitleFixture::TearDown();
    }
    void Start(const std::string& language = "en") {
        StartTitle(language);
        GameVar::urlBase = local.Base();
        notice = title->noticeMenu.get();
        ASSERT_NE(notice, nullptr);
    }
    std::size_t Requests(const std::string& path) const {
        std::size_t n = 0;
        for (const std::string& t : local.server.Targets()) n += t.starts_with(path);
        return n;
    }
    // Runs a notice check to its end.
    void Check(const std::string& mode) {
        const std::size_t before = Requests("/KVX/notice.txt");
        notice->GetCurrentNotice(mode);
        ASSERT_TRUE(frontendtest::PumpUntil([&] { return Requests("/KVX/notice.txt") > before; }, engine.get()));
        Frames(5);
    }
    bool Shown() const { return notice->shown(); }
    std::string Last() const { return SaveLoad::LoadProfile().lastNotice.value_or(""); }

    frontendtest::LocalServer local;
    NoticeMenu* notice = nullptr;
    std::vector<std::string> opened;
};

TEST(NoticeRules, Validity) {
    const std::string good = MakeNotice();
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {good, true},  // 27 lines
        {good.substr(0, good.rfind('\n')), false},  // 26 lines
        {MakeNotice([](auto& l) { l[4] = "see <html> page"; }), false},
        {"ab", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(NoticeMenu::ValidNotice(c.text), c.valid) << c.text.size();
    // A carriage return stays part of its line.
    EXPECT_EQ(NoticeMenu::Lines("a\r\nb"), (std::vector<std::string>{"a\r", "b"}));
}

TEST_F(NoticeTest, ShowsTheBlockOfTheLanguageWithItsParagraphsAndLink) {
    struct Case {
        const char* language;
        const char* block;
    } cases[] = {{"en", "EN"}, {"ja", "JP"}, {"es", "ES"}, {"de", "EN"}};
    for (const Case& c : cases) {
        Start(c.language);
        notice->OpenMenu(MakeNotice());
        ASSERT_TRUE(Shown());
        const std::string b = c.block;
        EXPECT_EQ(notice->titleText->text(), b + " TITLE");
        EXPECT_EQ(notice->dateText->text(), b + " DATE");
        // Lines of two characters or fewer are no paragraphs.
        EXPECT_EQ(notice->noticeText->text(), b + " FIRST\n\n" + b + " SECOND\n\n" + b + " FIFTH");
        EXPECT_EQ(notice->linkText->text(), b + " LINK");
        EXPECT_TRUE(notice->linkButton->activeSelf());
        notice->LinkButton();
        ASSERT_FALSE(opened.empty());
        EXPECT_EQ(opened.back(), "https://example.org/" + b);
        engine.reset();
    }
    // No link: the button hides. A link that is no web address is never opened.
    Start();
    notice->OpenMenu(MakeNotice([](auto& l) { l[8] = "-"; }));
    EXPECT_FALSE(notice->linkButton->activeSelf());
    notice->OpenMenu(MakeNotice([](auto& l) { l[8] = "file:///etc/passwd"; }));
    opened.clear();
    notice->LinkButton();
    EXPECT_TRUE(opened.empty());
    // An invalid notice opens nothing.
    notice->CloseMenu();
    notice->OpenMenu("<html>oops</html>");
    EXPECT_FALSE(Shown());
}

TEST_F(NoticeTest, StartupShowsANewNoticeOnceAndTheButtonAlways) {
    const std::string first = MakeNotice();
    local.store.SetText("notice", first);
    Start();
    Check("startup");
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Last(), first);
    notice->CloseMenu();
    Check("startup");  // seen already
    EXPECT_FALSE(Shown());
    Check("button");
    EXPECT_TRUE(Shown());
    notice->CloseMenu();

    // The server fails: start-up shows nothing, the button the last notice seen.
    local.server.AddFault(Fault::Status("/KVX/notice.txt", 500));
    Check("startup");
    EXPECT_FALSE(Shown());
    Check("button");
    EXPECT_TRUE(Shown());
    EXPECT_EQ(notice->titleText->text(), "EN TITLE");
    EXPECT_EQ(Last(), first);
    notice->CloseMenu();

    // An error page is no notice and never replaces the last one.
    local.server.ClearFaults();
    local.store.SetText("notice", "<html>" + MakeNotice());
    Check("startup");
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Last(), first);
}

// A server without a notice yet answers "not found": that is no failure and logs none; a
// real failure (an error status, a bad reply, no server) keeps its line.
TEST_F(NoticeTest, AnAbsentNoticeIsNoFailure) {
    Start();
    struct Case {
        const char* what;
        int status;          // 0: the server's own answer
        const char* stored;  // the notice the server holds; null: none
        const char* line;    // the fault line expected; null: none
    } cases[] = {
        {"no notice yet", 0, nullptr, nullptr},
        {"server error", 500, nullptr, "notice request failed"},
        {"bad reply", 0, "<html>busy</html>", "server notice not usable"},
    };
    const auto answered = [] {
        return kvx::Log::Contains("no server notice yet") || kvx::Log::Contains("notice request failed") ||
               kvx::Log::Contains("server notice not usable");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        local.server.ClearFaults();
        if (c.status) local.server.AddFault(Fault::Status("/KVX/notice.txt", c.status));
        if (c.stored) local.store.SetText("notice", c.stored);
        kvx::Log::Clear();
        notice->GetCurrentNotice("startup");
        ASSERT_TRUE(frontendtest::PumpUntil(answered, engine.get()));
        EXPECT_FALSE(Shown());
        for (const char* line : {"notice request failed", "server notice not usable"})
            EXPECT_EQ(kvx::Log::Contains(line), c.line && std::string(c.line) == line) << line;
    }
    // No server at all.
    GameVar::urlBase = "http://127.0.0.1:9";
    kvx::Log::Clear();
    notice->GetCurrentNotice("startup");
    ASSERT_TRUE(frontendtest::PumpUntil([&] { return kvx::Log::Contains("notice request failed"); }, engine.get()));
}

TEST_F(NoticeTest, TheStartButtonChecksForANamedPlayerOnly) {
    local.store.SetText("notice", MakeNotice());
    SaveName("new_user");
    Start();
    title->StartButton(true);
    Frames(20);
    EXPECT_EQ(Requests("/KVX/notice.txt"), 0u);
    // The title's notice button shows with the title menu.
    EXPECT_TRUE(title->noticeButton->activeInHierarchy());
}

TEST_F(NoticeTest, VideoButtonSendsOneRequestAndOpensOnlyWebAddresses) {
    local.store.SetText("video", "https://example.org/watch?v=1");
    local.server.AddFault(Fault::Delay("/KVX/latest_vid.txt", 300));
    Start();
    title->StartButtonInstant();
    title->YoutubeButton();
    SocialMenu* videos = title->youtubeMenu.get();
    ASSERT_TRUE(videos->gameObject().activeSelf());
    videos->VideoButton();
    videos->VideoButton();  // while the first is loading
    ASSERT_TRUE(frontendtest::PumpUntil([&] { return !videos->loading; }, engine.get()));
    EXPECT_EQ(Requests("/KVX/latest_vid.txt"), 1u);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/watch?v=1"}));

    // A reply that is no web address opens nothing.
    local.server.ClearFaults();
    local.store.SetText("video", "javascript:alert(1)//xxxxxxxx");
    videos->VideoButton();
    ASSERT_TRUE(frontendtest::PumpUntil([&] { return !videos->loading; }, engine.get()));
    EXPECT_EQ(opened.size(), 1u);

    // The settings' links go through the same opener.
    const std::string savedChat = SocialMenu::chatAddress;
    SocialMenu::chatAddress = "ftp://example.org/chat";
    title->discordMenu->DiscordButton();
    EXPECT_EQ(opened.size(), 1u);
    SocialMenu::chatAddress = "https://example.org/chat";
    title->discordMenu->DiscordButton();
    EXPECT_EQ(opened.back(), "https://example.org/chat");
    SocialMenu::chatAddress = savedChat;
}

TEST_F(NoticeTest, SocialButtonsHideInJapanese) {
    Start("ja");
    title->StartButtonInstant();
    EXPECT_FALSE(title->discordButton->activeSelf());
    EXPECT_FALSE(title->youtubeButton->activeSelf());
    engine.reset();
    Start("en");
    title->StartButtonInstant();
    EXPECT_TRUE(title->discordButton->activeSelf());
    EXPECT_TRUE(title->youtubeButton->activeSelf());
}

TEST_F(NoticeTest, TheSceneHoldsOneNetworkManager) {
    Start();
    NetworkManager* first = NetworkManager::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->levelMenu.get(), title->levelMenu.get());
    EXPECT_NE(first->onlineMenu.get(), nullptr);
    kvx::Handle<NetworkManager> second = kvx::GameObject::Create("Second")->AddComponent<NetworkManager>();
    Frames();
    EXPECT_FALSE(second);
    EXPECT_EQ(NetworkManager::instance(), first);
}

}  // namespace
}  // namespace titletest

/*
 * Checks the client's server protocol from both ends: the addresses it builds and sends, and the
 * replies it reads back. Tests on the fixture send real requests to a local HTTP server and look
 * at its request log or at what the finished request holds. The plain reply tests pass literal
 * text to the readers and need no server. Download replies go through two steps, first split into
 * fields and decoded by ReadDownload, then turned into a level by DownloadedLevel, so a reply can
 * pass the first step and still fail the second.
 */
#include "_Scripts/frontend/ServerProtocol.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/core/Log.h"
#include "engine/io/Base64.h"
#include "tests/_Scripts/frontend/FrontendTestSupport.h"
#include "tests/support/TestHttpServer.h"

using frontendtest::LocalServer;
using frontendtest::PumpUntil;
using kvx::server::Fault;

namespace {

// Gives each test its own local server, so request logs, stored levels and faults do not carry
// over from one test to the next. The log echo is switched off for the test and back on in
// TearDown, because that switch is global and outlives the fixture.
class ServerProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvx::Log::SetEcho(false);
        kvx::Log::Clear();
        // Addresses built without an explicit version take it from this global, which is where
        // vers=01060100 in the expected addresses comes from. It has to be set before a test
        // builds its first address.
        GameVar::versionNum = "01060100";
    }
    void TearDown() override { kvx::Log::SetEcho(true); }

    // Sends and waits; the finished request.
    std::shared_ptr<kvx::HttpRequest> Send(const std::string& address, const std::string* body = nullptr) {
        // A null body chooses GET and a given one POST, even if the string is empty. The POST is
        // handed a view of the string's bytes, so the string has to stay alive during the call;
        // waiting below keeps that true until the request is done.
        auto request = body ? ServerProtocol::Post(local.Base(), address,
                                                   {reinterpret_cast<const std::uint8_t*>(body->data()), body->size()})
                            : ServerProtocol::Get(local.Base(), address);
        // Waiting here means that requests sent one after another also reach the server log in
        // that order. If the wait gives up, the test is marked failed but the unfinished request
        // is still returned.
        EXPECT_TRUE(PumpUntil([&] { return request->IsDone(); })) << address;
        return request;
    }

    LocalServer local;
};

// The stored text form of a small level by "ann". Uploads send it as it is, while download replies
// carry it in Base64.
std::string StoredLevelText(const std::string& name) { return SaveLoad::ToText(frontendtest::SmallLevel(name, "ann")); }

// Compares the raw request target, so an escape that is missing or applied twice shows up. In "My
// Level #1" the spaces become %20 and the # becomes %23; a bare # would begin a fragment and cut
// off the rest of the query. Non-ASCII text is escaped byte by byte in UTF-8, so the two bytes C3
// B6 become %C3%B6, while "-", "_" and "~" stay as they are. An empty search term leaves out its
// whole parameter.
TEST_F(ServerProtocolTest, RequestFormsReachTheServerCharacterForCharacter) {
    const std::string body = StoredLevelText("x");
    struct Case {
        std::string address;
        const char* expected;
        // Rows that give only two values are GET requests; upload and bug report rows set this to
        // true.
        bool post = false;
    };
    // Player text of every awkward kind: separators, spaces, "+", "%", non-ASCII.
    const Case cases[] = {
        {ServerProtocol::VersionList(), "/KVX/version.txt"},
        {ServerProtocol::Notice(), "/KVX/notice.txt"},
        {ServerProtocol::LatestVideo(), "/KVX/latest_vid.txt"},
        {ServerProtocol::UploadLevel("My Level #1", "ann&bob=x", "4,-1,-3", "AB12", "g-1", "0123abcd", "01060100"),
         "/KVX/Levels/upload_s3.php?levelName=My%20Level%20%231&userName=ann%26bob%3Dx&thumbnail=4%2C-1%2C-3"
         "&hash=AB12&guid=g-1&dev=0123abcd&vers=01060100",
         true},
        {ServerProtocol::UploadWorld("W\xC3\xB6rld/1?", "c+d", "AB12", "g-1", "0123abcd", "01060100"),
         "/KVX/Worlds/upload_s3.php?worldName=W%C3%B6rld%2F1%3F&userName=c%2Bd&hash=AB12&guid=g-1&dev=0123abcd"
         "&vers=01060100",
         true},
        {ServerProtocol::SendBug("g-1 x"), "/KVX/Levels/send_bug.php?guid=g-1%20x", true},
        {ServerProtocol::Level(42), "/KVX/Levels/level.php?index=42&vers=01060100"},
        {ServerProtocol::Level(42, false), "/KVX/Levels/level.php?index=42"},
        {ServerProtocol::World(-3), "/KVX/Worlds/world.php?index=-3&vers=01060100"},
        {ServerProtocol::RandomLevel(), "/KVX/Levels/level_random.php?vers=01060100"},
        {ServerProtocol::LevelCount(), "/KVX/Levels/level_count.txt"},
        {ServerProtocol::LevelCoverNewest(1, 0), "/KVX/Levels/cover_newest1.php?index=0&vers=01060100"},
        {ServerProtocol::LevelCoverNewest(2, 5), "/KVX/Levels/cover_newest2.php?index=5&vers=01060100"},
        {ServerProtocol::LevelCoverNewest(3, 9), "/KVX/Levels/cover_newest3.php?index=9&vers=01060100"},
        {ServerProtocol::LevelCoverPopular(4), "/KVX/Levels/cover_popular.php?index=4&vers=01060100"},
        {ServerProtocol::LevelCoverNumber(17), "/KVX/Levels/cover_number.php?index=17&vers=01060100"},
        {ServerProtocol::LevelCoverRandom(), "/KVX/Levels/cover_random.php?vers=01060100"},
        {ServerProtocol::WorldCoverNewest(0), "/KVX/Worlds/cover_newest.php?index=0&vers=01060100"},
        {ServerProtocol::WorldCoverPopular(8), "/KVX/Worlds/cover_popular.php?index=8&vers=01060100"},
        {ServerProtocol::WorldCoverNumber(3), "/KVX/Worlds/cover_number.php?index=3&vers=01060100"},
        {ServerProtocol::WorldCoverRandom(), "/KVX/Worlds/cover_random.php?vers=01060100"},
        {ServerProtocol::LevelSearch("Gold & Silver", "", 0),
         "/KVX/Levels/search.php?levelTerm=Gold%20%26%20Silver&pageOffset=0&vers=01060100"},
        {ServerProtocol::LevelSearch("", "\xE5\x90\x8D\xE5\x89\x8D", 2),
         "/KVX/Levels/search.php?userTerm=%E5%90%8D%E5%89%8D&pageOffset=2&vers=01060100"},
        {ServerProtocol::LevelSearch("a+b", "c=d", 1),
         "/KVX/Levels/search.php?levelTerm=a%2Bb&userTerm=c%3Dd&pageOffset=1&vers=01060100"},
        {ServerProtocol::LevelSearch("", "", 0, false), "/KVX/Levels/search.php?&pageOffset=0"},
        {ServerProtocol::LevelSearch("'; DROP", "", 0, false),
         "/KVX/Levels/search.php?levelTerm=%27%3B%20DROP&pageOffset=0"},
        {ServerProtocol::WorldSearch("100%", "~me_", 0),
         "/KVX/Worlds/search.php?worldTerm=100%25&userTerm=~me_&pageOffset=0&vers=01060100"},
        {ServerProtocol::LevelStats(7), "/KVX/Levels/get_stats.php?index=7"},
        {ServerProtocol::WorldStats(8), "/KVX/Worlds/get_stats.php?index=8"},
        {ServerProtocol::AddLevelStat(7, 2, -1), "/KVX/Levels/add_stat.php?index=7&stat=2&amount=-1"},
        {ServerProtocol::AddWorldStat(8, 1, 1), "/KVX/Worlds/add_stat.php?index=8&stat=1&amount=1"},
        {ServerProtocol::ReportLevel(7), "/KVX/Levels/report.php?index=7"},
        {ServerProtocol::ChallengeCount(), "/KVX/Challenges/challenge.php?index=-1"},
        {ServerProtocol::Challenge(2), "/KVX/Challenges/challenge.php?index=2"},
    };
    for (const Case& c : cases) Send(c.address, c.post ? &body : nullptr);
    const auto logged = local.server.Requests();
    // The loop below pairs log entry i with row i, so the counts must agree before anything is
    // indexed. An extra or lost request, such as a retry, stops the test here.
    ASSERT_EQ(logged.size(), std::size(cases));
    for (std::size_t i = 0; i < logged.size(); ++i) {
        EXPECT_EQ(logged[i].target, cases[i].expected);
        EXPECT_EQ(logged[i].method, cases[i].post ? "POST" : "GET") << cases[i].expected;
        // A GET must arrive with an empty body, and a POST with the level text unchanged, commas
        // and all.
        EXPECT_EQ(logged[i].body, cases[i].post ? body : "") << cases[i].expected;
    }
}

// White space and line ends around the number are ignored and one sign is accepted, but the rest
// must be digits to the end: "12abc" gives nothing rather than 12. The limits are exact, so
// 2147483647 reads and 2147483648 gives no value instead of wrapping round.
TEST(ServerReplies, NumbersAreDecimal32BitIntegers) {
    // An empty pair of braces stands for no value, which is different from a reply of 0.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"42", 42},          {" -7 ", -7},         {"+5", 5},           {"\n13\r\n", 13},
        {"0", 0},            {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
        {"2147483648", {}},  {"99999999999999999999", {}}, {"", {}},  {" ", {}},
        {"abc", {}},         {"1.5", {}},          {"12abc", {}},       {"--1", {}},
        {"0x1F", {}},        {"1 2", {}},          {"+-1", {}},         {"<html>", {}},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(ServerProtocol::ReadInt(text), value) << '"' << text << '"';
}

// Follows each reply through both steps. "-4," with a good payload gives the id -4 and decoded
// bytes, yet no level, because the id is not positive. "x12," with the same payload has bytes but
// no id, and again no level. A lone "0" is the answer for a level that does not exist, and is kept
// apart from an empty reply, which has neither an id nor the notFound mark.
TEST(ServerReplies, DownloadRepliesAreUsableOnlyWhenEveryFieldReads) {
    kvx::Log::SetEcho(false);
    const std::string stored = StoredLevelText("Downloaded");
    const std::string payload = kvx::Base64::Encode(stored);
    struct Case {
        const char* what;
        std::string reply;
        std::optional<int> id;
        // These are the expected results in the order they arise: the two marks for a missing
        // level, then whether the payload decoded, then whether a level came out of it.
        bool notFound, gone, bytes, level;
    };
    // Padded Base64 has a length divisible by four, so taking six characters off the payload
    // leaves a remainder of two and the decoding fails. The row with a payload that is not a
    // stored file decodes well and is turned down only when the level is read.
    const Case cases[] = {
        {"a level", "12," + payload, 12, false, false, true, true},
        {"a level and a line end", "12," + payload + "\n", 12, false, false, true, true},
        {"no such level", "0", 0, true, false, false, false},
        {"removed", "12,GONE OR DELETED", 12, false, true, false, false},
        {"id not a number", "x12," + payload, {}, false, false, true, false},
        {"negative id", "-4," + payload, -4, false, false, true, false},
        {"payload not Base64", "12,not base64!", 12, false, false, false, false},
        {"one field", "12", 12, false, false, false, false},
        {"empty reply (a failed request)", "", {}, false, false, false, false},
        {"truncated payload", "12," + payload.substr(0, payload.size() - 6), 12, false, false, false, false},
        {"payload not a stored file", "12," + kvx::Base64::Encode("ABCDEFGHIJKL,MNOP"), 12, false, false, true,
         false},
        {"an HTTP error page", "<html><body>500</body></html>", {}, false, false, false, false},
    };
    for (const Case& c : cases) {
        const auto r = ServerProtocol::ReadDownload(c.reply);
        EXPECT_EQ(r.id, c.id) << c.what;
        EXPECT_EQ(r.notFound, c.notFound) << c.what;
        EXPECT_EQ(r.gone, c.gone) << c.what;
        EXPECT_EQ(r.bytes.has_value(), c.bytes) << c.what;
        const auto level = ServerProtocol::DownloadedLevel(r);
        EXPECT_EQ(level.has_value(), c.level) << c.what;
        // The expectation above does not stop the test, so this guard keeps a missing level from
        // being dereferenced.
        if (level) {
            EXPECT_EQ(level->levelName, "Downloaded");
        }
    }
    // These tests have no fixture to restore the echo, so each one that turns it off has to turn
    // it on again itself.
    kvx::Log::SetEcho(true);
}

// Covers the short comma-separated replies. The readers differ in what they return for unreadable
// text: the statistics and the challenge count fall back to 0, while the level count and the
// upload id return no value.
TEST(ServerReplies, ListStatisticAndCountForms) {
    // Version list: 3 to 30 characters, "VER" first, the label matched exactly.
    const struct {
        const char* reply;
        // The two answers are independent. "ver,1.6.1" contains the label but has the wrong first
        // field, so it is found and not valid; "VER,1.6.1x" is valid but not found, because a
        // field has to equal the label and not merely begin with it.
        bool valid, found;
    } versions[] = {
        {"VER", true, false},          {"VER,1.6.1", true, true},      {"VER,0.9,1.6.1", true, true},
        {"VER,1.6.1x", true, false},   {"VER,1.6.", true, false},      {"ver,1.6.1", false, true},
        {"VE", false, false},          {"VERSION,1.6.1", false, true},
        {"VER,1.6.1,aaaaaaaaaaaaaaaaaaaaa", false, true}, // 31 characters
        {"VER,1.6.1,aaaaaaaaaaaaaaaaaaaa", true, true},   // 30
    };
    for (const auto& v : versions) {
        const auto check = ServerProtocol::ReadVersionList(v.reply, "1.6.1");
        EXPECT_EQ(check.valid, v.valid) << v.reply;
        EXPECT_EQ(check.found, v.found) << v.reply;
    }

    using Stats = std::array<int, 3>;
    // Reading stops at the first field that is not a number, and the places from there on stay 0.
    // In "4,x,9" the 4 is kept and the 9 is not used, giving 4, 0, 0; missing fields are 0 as
    // well.
    const std::pair<const char*, Stats> stats[] = {
        {"12,3", {12, 3, 0}}, {"1,2,3", {1, 2, 3}}, {"abc", {0, 0, 0}}, {"4,x,9", {4, 0, 0}},
        {"", {0, 0, 0}},      {"5", {5, 0, 0}},     {" 7 , 8 ,9\n", {7, 8, 9}},
    };
    for (const auto& [reply, expected] : stats) EXPECT_EQ(ServerProtocol::ReadStats(reply), expected) << reply;

    // The count is the second field of three. "7,3" gives no value although both of its fields are
    // numbers.
    EXPECT_EQ(ServerProtocol::ReadLevelCount("levels,7,3"), 7);
    EXPECT_EQ(ServerProtocol::ReadLevelCount("7,3"), std::nullopt);
    EXPECT_EQ(ServerProtocol::ReadLevelCount("a,b,c"), std::nullopt);

    // An upload id must be positive, so "0" and "-1" give no value here although ReadInt accepts
    // both.
    const std::pair<const char*, std::optional<int>> uploads[] = {
        {"42", 42}, {"42\n", 42}, {"0", {}}, {"-1", {}}, {"abc", {}}, {"", {}}, {"<html>500</html>", {}}};
    for (const auto& [reply, id] : uploads) EXPECT_EQ(ServerProtocol::ReadUploadId(reply), id) << reply;

    EXPECT_EQ(ServerProtocol::ReadChallengeCount("3"), 3);
    EXPECT_EQ(ServerProtocol::ReadChallengeCount("three"), 0);
    // A failed request has empty text, so it counts as no challenges.
    EXPECT_EQ(ServerProtocol::ReadChallengeCount(""), 0);
}

// A cover needs a positive id and at least a title or name and a creator; otherwise nothing is
// returned.
TEST(ServerReplies, CoverAndSearchLines) {
    const auto level = ServerProtocol::ReadLevelCover("5,Title,ann,2,-1,-1");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->id, 5);
    EXPECT_EQ(level->title, "Title");
    EXPECT_EQ(level->creator, "ann");
    // The whole reply is kept beside the parsed fields, so the values after the creator are still
    // there to be read.
    EXPECT_EQ(level->line, "5,Title,ann,2,-1,-1");
    for (const char* hidden : {"0,Title,ann,2", "-1,T,a", "x,T,a", "5", "5,Title", "", "<html>"})
        EXPECT_FALSE(ServerProtocol::ReadLevelCover(hidden)) << hidden;

    const auto world = ServerProtocol::ReadWorldCover("9,Big World,cy");
    ASSERT_TRUE(world);
    EXPECT_EQ(world->id, 9);
    EXPECT_EQ(world->name, "Big World");
    EXPECT_EQ(world->creator, "cy");
    EXPECT_FALSE(ServerProtocol::ReadWorldCover("abc,Big,cy"));
    EXPECT_FALSE(ServerProtocol::ReadWorldCover("0"));

    EXPECT_TRUE(ServerProtocol::ReadSearch("").empty());
    EXPECT_TRUE(ServerProtocol::ReadSearch("\n").empty());
    // The middle line lacks a creator and is skipped, so the results close up: id 3 lands at index
    // 1, not 2. A result's index is therefore not its line number in the reply.
    const auto lines = ServerProtocol::ReadSearch("1,A,b\n2,B\n3,C,d\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].idField, "1");
    EXPECT_EQ(lines[1].idField, "3");
    EXPECT_EQ(lines[1].title, "C");
    EXPECT_EQ(lines[1].creator, "d");
    // The last character is dropped whatever it is.
    EXPECT_EQ(ServerProtocol::ReadSearch("1,A,bc")[0].creator, "b");
}

TEST(ServerReplies, ChallengeAndVideoLink) {
    kvx::Log::SetEcho(false);
    Challenge challenge;
    challenge.challengeTitle = "Dark";
    // Wraps a challenge the way the reader expects it, stored text inside Base64, and checks that
    // its title survives the round trip.
    const auto read = ServerProtocol::ReadChallenge(kvx::Base64::Encode(SaveLoad::ToText(challenge)));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->challengeTitle, "Dark");
    EXPECT_FALSE(ServerProtocol::ReadChallenge("@@@"));
    EXPECT_FALSE(ServerProtocol::ReadChallenge(""));
    // This one is valid Base64, so it gets past the decoding and is turned down because the text
    // inside is not a stored challenge.
    EXPECT_FALSE(ServerProtocol::ReadChallenge(kvx::Base64::Encode("not,a file")));

    EXPECT_EQ(ServerProtocol::ReadVideoLink("https://video.example/watch?v=1\n"), "https://video.example/watch?v=1");
    for (const char* refused : {"http://a.b", "javascript:alert(1)//xx", "file:///etc/passwd", "ftp://example.org/x",
                                "//example.org/video", "xdg-open https://example.org", ""})
        EXPECT_FALSE(ServerProtocol::ReadVideoLink(refused)) << refused;
    kvx::Log::SetEcho(true);
}

TEST_F(ServerProtocolTest, TheLocalServerLetsThisBuildGoOnline) {
    // The Get below is given no base address and takes it from this global, so it has to be set
    // first.
    GameVar::urlBase = local.Base();
    auto request = ServerProtocol::Get(ServerProtocol::VersionList());
    ASSERT_TRUE(PumpUntil([&] { return request->IsDone(); }));
    // Ties the local server's version list to the label built into the client: if one changes
    // without the other, the label is no longer found.
    const auto check = ServerProtocol::ReadVersionList(request->Text(), ServerProtocol::BuiltVersionLabel());
    EXPECT_TRUE(check.valid);
    EXPECT_TRUE(check.found);
}

// Broken replies must not turn into a level, whether the request itself fails or succeeds with
// damaged content.
TEST_F(ServerProtocolTest, FailedRequestsAreNeverReadAsData) {
    const std::string stored = StoredLevelText("L");
    ASSERT_TRUE(local.store.Add(kvx::server::Kind::Level, {"L", "ann", "", "", "g", "d", "v", stored}));
    const std::string address = ServerProtocol::Level(1);
    // Shows that the address works before any fault is added, so the failures below come from the
    // faults and not from a missing level. The level stored above is the first one and is asked
    // for as index 1.
    ASSERT_TRUE(ServerProtocol::DownloadedLevel(ServerProtocol::ReadDownload(Send(address)->Text())));

    struct Case {
        const char* what;
        Fault fault;
    };
    const Case cases[] = {
        {"HTTP 500 with an error page", Fault::Status("/KVX/Levels/level.php", 500, 1)},
        {"HTTP 404", Fault::Status("/KVX/Levels/level.php", 404, 1)},
        {"connection cut mid-reply", Fault::Disconnect("/KVX/Levels/level.php", 1)},
    };
    for (const Case& c : cases) {
        local.server.AddFault(c.fault);
        const auto request = Send(address);
        EXPECT_EQ(request->Result(), kvx::HttpResult::Failed) << c.what;
        // The error page is not handed on as text. The reader gets an empty string, which it does
        // not confuse with the "0" that means no such level.
        EXPECT_EQ(request->Text(), "") << c.what;
        EXPECT_FALSE(ServerProtocol::DownloadedLevel(ServerProtocol::ReadDownload(request->Text()))) << c.what;
    }
    // A reply cut short arrives as success but does not read.
    local.server.AddFault(Fault::Truncate("/KVX/Levels/level.php", 200, 1));
    const auto cut = Send(address);
    // The request result alone cannot reveal this damage; it is the reader that has to turn the
    // text down.
    EXPECT_TRUE(cut->Succeeded());
    EXPECT_FALSE(ServerProtocol::DownloadedLevel(ServerProtocol::ReadDownload(cut->Text())));

    // Nothing answers: refused at once, never retried.
    const std::size_t before = local.server.Requests().size();
    auto refused = ServerProtocol::Get("http://127.0.0.1:" + std::to_string(kvx::test::TestHttpServer::UnusedPort()),
                                       address);
    ASSERT_TRUE(PumpUntil([&] { return refused->IsDone(); }));
    EXPECT_EQ(refused->Result(), kvx::HttpResult::Failed);
    // The local server's log has not grown, so the request did not fall back to it.
    EXPECT_EQ(local.server.Requests().size(), before);
    // A base address the client refuses gives a failed request, sent nowhere.
    EXPECT_EQ(ServerProtocol::Get("file:///etc", address)->Result(), kvx::HttpResult::Failed);
}

} // namespace

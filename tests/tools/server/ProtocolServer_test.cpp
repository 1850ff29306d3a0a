/*
 * Runs a real server on the loopback address and compares its replies with exact expected text.
 * The fixture opens a ServerStore on a database file, starts a ProtocolServer on top of it and
 * sends each request through a new HTTP client. Tests also call the store directly, to remove
 * entries, set texts or read counts behind the server's back. Each test has its own directory, so
 * ids start at 1, and many expectations rely on the order of the uploads before them. The parsing
 * helpers are also checked directly, without a server.
 */
#include "tools/server/ProtocolServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <thread>
#include <vector>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/io/Base64.h"
#include "engine/io/Sha256.h"

using kvx::server::Fault;
using kvx::server::Kind;
using kvx::server::ProtocolServer;
using kvx::server::ServerStore;

namespace {

// A container is the SHA-256 of the JSON in upper-case hex, a comma, and the JSON in Base64. The
// digest is 64 characters long, which is why the tests take body.substr(0, 64) as the hash
// parameter.
std::string Container(const std::string& json) { return kvx::Sha256::HexUpper(json) + "," + kvx::Base64::Encode(json); }

// Gives 151 comma-separated fields: the background and 150 cells. Every seventh cell from the
// first is -3, the others are -1. The refusal test cuts off the last field to get an invalid 150.
std::string Thumbnail(int background = 4) {
    std::string t = std::to_string(background);
    for (int i = 0; i < 150; ++i) t += i % 7 == 0 ? ",-3" : ",-1";
    return t;
}

// Names and thumbnails hold commas, spaces, quotes and percent signs, which must be encoded before
// they go into a query string. The function sits in httplib's detail namespace, so it is not part
// of the library's public interface.
std::string Escape(const std::string& s) { return httplib::detail::encode_query_param(s); }

struct Answer {
    int status = 0; // 0: no reply (transport error)
    std::string body;
};

class ProtocolServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvx::Log::SetEcho(false);
        // The process id and the test name keep tests that run in parallel out of each other's
        // directories. A leftover directory of the same name is removed first, because an old
        // database would shift the expected ids.
        dir = std::filesystem::temp_directory_path() /
              ("kvx-server-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Open();
    }
    void TearDown() override {
        Close();
        std::filesystem::remove_all(dir);
        kvx::Log::SetEcho(true);
    }
    // The server works on a reference to the store, so the store must exist first. Port 0 lets the
    // system pick a free port, and the clients ask Port() for it on each request. The restart test
    // calls this again on the same file.
    void Open() {
        store = std::make_unique<ServerStore>((dir / "server.sqlite").string());
        ASSERT_TRUE(store->Valid()) << store->Error();
        server = std::make_unique<ProtocolServer>(*store);
        ASSERT_TRUE(server->Start(0));
    }
    // Reverse order of Open: the server goes first, while the store it refers to is still alive.
    void Close() {
        server.reset();
        store.reset();
    }

    // A missing response becomes a default Answer with status 0, so tests can tell a broken
    // connection from an HTTP error. The read timeout of five seconds keeps a stuck server from
    // hanging the run.
    Answer Get(const std::string& target) {
        httplib::Client client("127.0.0.1", server->Port());
        client.set_read_timeout(5, 0);
        auto res = client.Get(target.c_str());
        return res ? Answer{res->status, res->body} : Answer{};
    }
    Answer Post(const std::string& target, const std::string& body) {
        httplib::Client client("127.0.0.1", server->Port());
        client.set_read_timeout(5, 0);
        auto res = client.Post(target.c_str(), body, "application/octet-stream");
        return res ? Answer{res->status, res->body} : Answer{};
    }
    // Uploads a level file made of `json`; returns the reply body.
    std::string UploadLevel(const std::string& name, const std::string& user, const std::string& json) {
        // The hash parameter is cut from the body itself, so the two agree by construction. Tests
        // that need a mismatch build their own target.
        const std::string body = Container(json);
        return Post("/KVX/Levels/upload_s3.php?levelName=" + Escape(name) + "&userName=" + Escape(user) +
                        "&thumbnail=" + Escape(Thumbnail()) + "&hash=" + body.substr(0, 64) +
                        "&guid=g-1&dev=d-1&vers=01060100",
                    body)
            .body;
    }
    // Differs from a level upload in having no thumbnail. Worlds have their own ids, so the first
    // world is 1 even after several levels.
    std::string UploadWorld(const std::string& name, const std::string& user, const std::string& json) {
        const std::string body = Container(json);
        return Post("/KVX/Worlds/upload_s3.php?worldName=" + Escape(name) + "&userName=" + Escape(user) +
                        "&hash=" + body.substr(0, 64) + "&guid=g-1&dev=d-1&vers=01060100",
                    body)
            .body;
    }

    std::filesystem::path dir;
    // Members are destroyed in reverse order of declaration, so with the store declared before the
    // server, the server would still go first if Close had not run.
    std::unique_ptr<ServerStore> store;
    std::unique_ptr<ProtocolServer> server;
};

TEST_F(ProtocolServerTest, EveryEndpointAnswersInItsReplyForm) {
    ASSERT_EQ(UploadLevel("First", "ann", R"({"levelName":"First"})"), "1");
    ASSERT_EQ(UploadLevel("Second, with comma", "bob", R"({"levelName":"Second"})"), "2");
    ASSERT_EQ(UploadLevel("Third", "ann", R"({"levelName":"Third"})"), "3");
    ASSERT_EQ(UploadWorld("Big World", "cy", R"({"worldName":"Big"})"), "1");
    // Removing level 3 after its upload gives the table a gap at the top. The id still counts as
    // the highest, so level_count reads levels,3,2: highest id 3, two levels left.
    ASSERT_TRUE(store->Remove(Kind::Level, 3));
    ASSERT_TRUE(store->SetText("notice", "EN\nJP\nES"));
    ASSERT_TRUE(store->SetText("video", "https://video.example/latest"));
    ASSERT_TRUE(store->SetText("version", "VER,1.6.1"));
    ASSERT_TRUE(store->AddChallenge(Container(R"({"challengeTitle":"C"})")).has_value());
    // The comma in the uploaded name is replaced by a space, and the space that followed it stays,
    // hence two spaces. Otherwise the name would split into two fields of the reply.
    const std::string cover2 = "2,Second  with comma,bob," + Thumbnail();

    struct Case {
        std::string target;
        int status;
        std::string body;
    };
    // The rows run from top to bottom against one store, so they are not independent. The popular
    // rows come before any add_stat and find level 2 ahead of level 1 with no likes on either. The
    // later get_stats rows depend on the add_stat rows above them: level 2 gets one count for stat
    // 2 and one for stat 1, which gives 1,1,0. A new row that changes a count must be placed with
    // this in mind.
    const Case cases[] = {
        {"/KVX/version.txt", 200, "VER,1.6.1"},
        {"/KVX/notice.txt", 200, "EN\nJP\nES"},
        {"/KVX/latest_vid.txt", 200, "https://video.example/latest"},
        {"/KVX/Levels/level.php?index=1&vers=01060100", 200,
         "1," + kvx::Base64::Encode(Container(R"({"levelName":"First"})"))},
        {"/KVX/Levels/level.php?index=3&vers=01060100", 200, "3,GONE OR DELETED"},
        {"/KVX/Levels/level.php?index=99&vers=01060100", 200, "0"},
        {"/KVX/Levels/level.php?index=x1&vers=01060100", 200, "0"},
        {"/KVX/Worlds/world.php?index=1&vers=01060100", 200,
         "1," + kvx::Base64::Encode(Container(R"({"worldName":"Big"})"))},
        {"/KVX/Levels/level_count.txt", 200, "levels,3,2"},
        // Newest place p is id (highest - p): place 0 is the removed level 3.
        {"/KVX/Levels/cover_newest1.php?index=0&vers=01060100", 200, "0"},
        {"/KVX/Levels/cover_newest2.php?index=1&vers=01060100", 200, cover2},
        {"/KVX/Levels/cover_newest3.php?index=2&vers=01060100", 200, "1,First,ann," + Thumbnail()},
        {"/KVX/Levels/cover_newest1.php?index=-1&vers=01060100", 200, "0"},
        {"/KVX/Levels/cover_number.php?index=2&vers=01060100", 200, cover2},
        {"/KVX/Levels/cover_popular.php?index=0&vers=01060100", 200, cover2},
        {"/KVX/Levels/cover_popular.php?index=2&vers=01060100", 200, "0"},
        {"/KVX/Worlds/cover_newest.php?index=0&vers=01060100", 200, "1,Big World,cy"},
        {"/KVX/Worlds/cover_number.php?index=1&vers=01060100", 200, "1,Big World,cy"},
        {"/KVX/Worlds/cover_popular.php?index=0&vers=01060100", 200, "1,Big World,cy"},
        {"/KVX/Worlds/cover_random.php?vers=01060100", 200, "1,Big World,cy"},
        {"/KVX/Levels/search.php?userTerm=AN&pageOffset=0&vers=01060100", 200, "1,First,ann\n"},
        {"/KVX/Levels/search.php?&pageOffset=0&vers=01060100", 200, "2,Second  with comma,bob\n1,First,ann\n"},
        {"/KVX/Levels/search.php?levelTerm=%25&pageOffset=0&vers=01060100", 200, ""},
        {"/KVX/Levels/search.php?&pageOffset=1&vers=01060100", 200, ""},
        {"/KVX/Levels/search.php?&pageOffset=-1", 400, ""},
        {"/KVX/Worlds/search.php?worldTerm=big&pageOffset=0&vers=01060100", 200, "1,Big World,cy\n"},
        {"/KVX/Levels/add_stat.php?index=2&stat=2&amount=1", 200, "1"},
        {"/KVX/Levels/add_stat.php?index=2&stat=1&amount=1", 200, "1"},
        {"/KVX/Levels/add_stat.php?index=1&stat=2&amount=-1", 200, "1"}, // never below 0
        {"/KVX/Levels/add_stat.php?index=2&stat=1&amount=-1", 400, ""},
        {"/KVX/Levels/add_stat.php?index=2&stat=4&amount=1", 400, ""},
        {"/KVX/Levels/add_stat.php?index=3&stat=1&amount=1", 404, ""},
        {"/KVX/Levels/get_stats.php?index=2", 200, "1,1,0"},
        {"/KVX/Levels/get_stats.php?index=1", 200, "0,0,0"},
        {"/KVX/Levels/get_stats.php?index=77", 200, "0,0,0"},
        {"/KVX/Worlds/add_stat.php?index=1&stat=3&amount=1", 200, "1"},
        {"/KVX/Worlds/get_stats.php?index=1", 200, "0,0,1"},
        {"/KVX/Levels/report.php?index=2", 200, "1"},
        {"/KVX/Levels/report.php?index=50", 404, ""},
        {"/KVX/Challenges/challenge.php?index=-1", 200, "1"},
        {"/KVX/Challenges/challenge.php?index=0", 200, kvx::Base64::Encode(Container(R"({"challengeTitle":"C"})"))},
        {"/KVX/Challenges/challenge.php?index=1", 404, ""},
        {"/KVX/Levels/nothing.php?index=1", 404, ""},
    };
    for (const Case& c : cases) {
        const Answer a = Get(c.target);
        EXPECT_EQ(a.status, c.status) << c.target;
        // Only bodies of 200 replies are compared. The empty strings in the 400 and 404 rows are
        // fillers and say nothing about what the server sends.
        if (c.status == 200) {
            EXPECT_EQ(a.body, c.body) << c.target;
        }
    }
    EXPECT_EQ(store->ReportCount(2), 1);
    // After the like, level 2 leads the popular list; a random level is never the removed one.
    for (int i = 0; i < 20; ++i) {
        // A random reply cannot be compared exactly, so the draw is repeated. If all three ids
        // were drawn evenly, twenty draws would miss level 3 with a chance of (2/3)^20, about
        // 0.0003.
        const std::string r = Get("/KVX/Levels/level_random.php?vers=01060100").body;
        EXPECT_TRUE(r.starts_with("1,") || r.starts_with("2,")) << r;
        const std::string c = Get("/KVX/Levels/cover_random.php?vers=01060100").body;
        EXPECT_TRUE(c.starts_with("1,First") || c.starts_with("2,Second")) << c;
    }
}

TEST_F(ProtocolServerTest, UploadsAreRefusedUnlessTheyCheckOut) {
    const std::string json = R"({"levelName":"L"})";
    const std::string body = Container(json);
    const std::string hash = body.substr(0, 64);
    // The sound request. Other level rows reuse it with a different body or repeat it with one
    // parameter changed, so that a refusal can be traced to that one change.
    const std::string good = "/KVX/Levels/upload_s3.php?levelName=L&userName=u&thumbnail=" + Escape(Thumbnail()) +
                             "&hash=" + hash + "&guid=g&dev=d&vers=01060100";
    struct Case {
        const char* what;
        std::string target;
        std::string body;
        std::string reply;
    };
    // One hex digit is swapped for another, so the body keeps its length and its form and only the
    // digest is off.
    std::string wrongDigest = body;
    wrongDigest[3] = wrongDigest[3] == 'A' ? 'B' : 'A';
    const Case cases[] = {
        {"a good upload", good, body, "1"},
        {"hash parameter not the body's", "/KVX/Levels/upload_s3.php?levelName=L&userName=u&thumbnail=" +
                                              Escape(Thumbnail()) + "&hash=" + std::string(64, 'A') +
                                              "&guid=g&dev=d&vers=1",
         body, "0"},
        {"digest does not match the content", good, wrongDigest, "0"},
        {"body not Base64", good, hash + ",@@@@", "0"},
        {"body of one field", good, "ABCDEFGHIJKL", "0"},
        {"empty body", good, "", "0"},
        {"thumbnail of 150 fields", "/KVX/Levels/upload_s3.php?levelName=L&userName=u&thumbnail=" +
                                        Escape(Thumbnail().substr(0, Thumbnail().rfind(','))) + "&hash=" + hash +
                                        "&guid=g&dev=d&vers=1",
         body, "0"},
        {"thumbnail not numbers", "/KVX/Levels/upload_s3.php?levelName=L&userName=u&thumbnail=a,b&hash=" + hash +
                                      "&guid=g&dev=d&vers=1",
         body, "0"},
        {"name of 23 characters", "/KVX/Levels/upload_s3.php?levelName=" + std::string(23, 'n') +
                                      "&userName=u&thumbnail=" + Escape(Thumbnail()) + "&hash=" + hash +
                                      "&guid=g&dev=d&vers=1",
         body, "0"},
        {"creator not UTF-8", "/KVX/Levels/upload_s3.php?levelName=L&userName=%FF&thumbnail=" + Escape(Thumbnail()) +
                                  "&hash=" + hash + "&guid=g&dev=d&vers=1",
         body, "0"},
        {"no dev", "/KVX/Levels/upload_s3.php?levelName=L&userName=u&thumbnail=" + Escape(Thumbnail()) +
                       "&hash=" + hash + "&guid=g&vers=1",
         body, "0"},
        {"bug report", "/KVX/Levels/send_bug.php?guid=g", body, "1"},
        {"bug report of a broken file", "/KVX/Levels/send_bug.php?guid=g", "nonsense,here", "0"},
        {"world upload without a name", "/KVX/Worlds/upload_s3.php?userName=u&hash=" + hash + "&guid=g&dev=d&vers=1",
         body, "0"},
    };
    // Only the reply text is compared, with "1" for accepted and "0" for refused. The first row
    // takes level id 1. The accepted bug report also answers "1" but uses up no level id, as the
    // next upload shows. That upload repeats the first one's content, so equal files are not
    // merged.
    for (const Case& c : cases) EXPECT_EQ(Post(c.target, c.body).body, c.reply) << c.what;
    // Refusals take no id: the next good upload is 2.
    EXPECT_EQ(Post(good, body).body, "2");
    EXPECT_EQ(store->HighestId(Kind::World), 0);

    // A body over the cap is refused before it is read (the connection may be cut
    // while the client still writes).
    const Answer huge = Post(good, std::string(ProtocolServer::kMaxBodyBytes + 1, 'A'));
    // Both outcomes count as a refusal: 413 if the client got to read the reply, 0 if the
    // connection was cut while it was still sending. The highest id afterwards shows that nothing
    // was stored.
    EXPECT_TRUE(huge.status == 413 || huge.status == 0) << huge.status;
    EXPECT_EQ(store->HighestId(Kind::Level), 2);
}

TEST_F(ProtocolServerTest, PlayerTextNeverChangesAQuery) {
    // Pasted into a query as it stands, this term would close the string and its OR would match
    // all rows. Treated as plain text it matches no name, so the expected body is empty.
    const std::string evil = "x' OR '1'='1'; DROP TABLE levels; --";
    ASSERT_EQ(UploadLevel("Robert'); DROP", "o'hara", R"({"a":1})"), "1");
    ASSERT_EQ(UploadLevel("100%_done", "ann", R"({"a":2})"), "2");
    EXPECT_EQ(Get("/KVX/Levels/search.php?levelTerm=" + Escape(evil) + "&pageOffset=0").body, "");
    EXPECT_EQ(Get("/KVX/Levels/search.php?levelTerm=" + Escape("'); DROP") + "&pageOffset=0").body,
              "1,Robert'); DROP,o'hara\n");
    // LIKE wildcards in a term match themselves only.
    EXPECT_EQ(Get("/KVX/Levels/search.php?levelTerm=" + Escape("%_") + "&pageOffset=0").body, "2,100%_done,ann\n");
    // Only "100%_done" contains an underscore. As a wildcard, _ would stand for any one character
    // and match both levels.
    EXPECT_EQ(Get("/KVX/Levels/search.php?levelTerm=_&pageOffset=0").body, "2,100%_done,ann\n");
    EXPECT_EQ(Get("/KVX/Levels/level.php?index=1%20OR%201=1").body, "0");
    // The number is larger than 2147483647, the highest ParseId accepts, so the reply is the same
    // "0" as for text that is no number. It must not wrap round to some valid id.
    EXPECT_EQ(Get("/KVX/Levels/level.php?index=99999999999").body, "0");
    EXPECT_EQ(store->HighestId(Kind::Level), 2);
}

TEST_F(ProtocolServerTest, SearchPagesHoldFortyEightLinesNewestFirst) {
    // Fifty uploads are two more than a page holds, so both a full and a partly filled page occur.
    // Each id is asserted, since the page contents below are derived from them.
    for (int i = 1; i <= 50; ++i) ASSERT_EQ(UploadLevel("lvl" + std::to_string(i), "u", "{\"n\":" + std::to_string(i) + "}"), std::to_string(i));
    const std::string page0 = Get("/KVX/Levels/search.php?levelTerm=lvl&pageOffset=0").body;
    const std::string page1 = Get("/KVX/Levels/search.php?levelTerm=lvl&pageOffset=1").body;
    // Each result line ends in a newline, so counting newlines counts lines. Page 0 holds ids 50
    // down to 3, which is 48 lines, and leaves 2 and 1 for page 1.
    EXPECT_EQ(std::count(page0.begin(), page0.end(), '\n'), 48);
    EXPECT_TRUE(page0.starts_with("50,lvl50,u\n"));
    EXPECT_EQ(page1, "2,lvl2,u\n1,lvl1,u\n");
}

TEST_F(ProtocolServerTest, StateSurvivesARestart) {
    ASSERT_EQ(UploadLevel("Kept", "ann", R"({"k":1})"), "1");
    ASSERT_EQ(Get("/KVX/Levels/add_stat.php?index=1&stat=2&amount=1").body, "1");
    // Removed after it received a like: the reopened store must still know both the removal and
    // the count, which is why get_stats is expected to answer 0,1,0 for a level that is gone.
    ASSERT_TRUE(store->Remove(Kind::Level, 1));
    ASSERT_EQ(UploadLevel("Also kept", "bob", R"({"k":2})"), "2");
    Close();
    Open();
    EXPECT_EQ(Get("/KVX/Levels/level.php?index=1&vers=1").body, "1,GONE OR DELETED");
    EXPECT_EQ(Get("/KVX/Levels/level.php?index=2&vers=1").body, "2," + kvx::Base64::Encode(Container(R"({"k":2})")));
    EXPECT_EQ(Get("/KVX/Levels/get_stats.php?index=1").body, "0,1,0");
    // Ids are never given twice, even after the highest was removed and the server restarted.
    ASSERT_TRUE(store->Remove(Kind::Level, 2));
    Close();
    Open();
    EXPECT_EQ(UploadLevel("New", "cy", R"({"k":3})"), "3");
}

TEST_F(ProtocolServerTest, FaultsSpoilTheirPathForTheGivenCount) {
    // The last argument is the number of requests the fault applies to. The faults below that
    // leave it out stay active until ClearFaults.
    server->AddFault(Fault::Status("/KVX/version.txt", 500, 1));
    const Answer error = Get("/KVX/version.txt");
    EXPECT_EQ(error.status, 500);
    EXPECT_NE(error.body.find("<html>"), std::string::npos);
    EXPECT_EQ(Get("/KVX/version.txt").body, ProtocolServer::kDefaultVersionList); // spent after one request

    // The untouched reply would be levels,0,0, and the first four bytes of it are "leve". The
    // fault cuts the body but still lets a complete response through.
    server->AddFault(Fault::Truncate("/KVX/Levels/level_count.txt", 4));
    EXPECT_EQ(Get("/KVX/Levels/level_count.txt").body, "leve");
    EXPECT_EQ(Get("/KVX/Levels/level_count.txt").body, "leve"); // every request until cleared
    EXPECT_EQ(Get("/KVX/version.txt").body, ProtocolServer::kDefaultVersionList); // other paths untouched

    // The byte 0xFF cannot occur in valid UTF-8, so this also shows that a replaced body is sent
    // byte for byte.
    server->AddFault(Fault::Body("/KVX/notice.txt", "12,x,\xFF"));
    EXPECT_EQ(Get("/KVX/notice.txt").body, "12,x,\xFF");

    server->AddFault(Fault::Disconnect("/KVX/latest_vid.txt"));
    EXPECT_EQ(Get("/KVX/latest_vid.txt").status, 0);

    // The fault names the path without a query, yet it applies to a request with ?index=1. After
    // the wait the normal reply follows, so the delay alone is what changes.
    server->AddFault(Fault::Delay("/KVX/Levels/get_stats.php", 300, 1));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Get("/KVX/Levels/get_stats.php?index=1").body, "0,0,0");
    // Only a lower bound is checked, because a busy machine may take longer. The steady clock does
    // not jump when the system time is set.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));

    server->ClearFaults();
    EXPECT_EQ(Get("/KVX/Levels/level_count.txt").body, "levels,0,0");
    // The log holds every request as it arrived, faults or not.
    const auto targets = server->Targets();
    // Nine requests were made since the server started, including the one that was cut off. The
    // log counts from 0, so notice.txt, the sixth, is at index 5. An added request above shifts
    // these positions.
    ASSERT_EQ(targets.size(), 9u);
    EXPECT_EQ(targets[5], "/KVX/notice.txt");
    EXPECT_EQ(targets[7], "/KVX/Levels/get_stats.php?index=1");
}

TEST(ProtocolServerValues, StrictReaders) {
    using kvx::server::ParseId;
    // ParseId checks the form and the int range, not whether an id makes sense. It accepts -1,
    // which challenge.php answers, so endpoints that need a non-negative number must check that
    // themselves.
    EXPECT_EQ(ParseId("42"), 42);
    EXPECT_EQ(ParseId("-1"), -1);
    EXPECT_EQ(ParseId("2147483647"), 2147483647);
    for (const char* bad : {"", "+1", " 1", "1 ", "2147483648", "1e3", "0x10", "12abc", "-"})
        EXPECT_FALSE(ParseId(bad).has_value()) << bad;
    // Comma, line feed and carriage return separate fields and lines in the replies, so each
    // becomes one space and a name cannot add a field or a line.
    EXPECT_EQ(kvx::server::LineField("a,b\nc\rd"), "a b c d");
    // The query is split at & and = before decoding, so the encoded %26 and %3D end up inside the
    // value of name. A malformed escape such as %G1% stays as it is, and a name without = gets an
    // empty value.
    const auto params = kvx::server::ParseQuery("/p.php?index=1%20OR%201=1&name=a%26b%3Dc+d&bad=%G1%&empty=&flag");
    const std::multimap<std::string, std::string> expected = {
        {"index", "1 OR 1=1"}, {"name", "a&b=c d"}, {"bad", "%G1%"}, {"empty", ""}, {"flag", ""}};
    EXPECT_EQ(params, expected);
}

} // namespace

namespace {

// Bounded garbage: random paths, parameters and bodies; the server answers every one.
TEST_F(ProtocolServerTest, GarbageRequestsAreAnsweredAndChangeNothing) {
    ASSERT_EQ(UploadLevel("Keep", "ann", R"({"k":1})"), "1");
    // The fixed seed makes a given build send the same requests on each run, so a failure can be
    // repeated.
    std::mt19937 rng(20261227);
    const std::vector<std::string> paths = {"/KVX/Levels/level.php",      "/KVX/Levels/upload_s3.php",
                                            "/KVX/Worlds/upload_s3.php",  "/KVX/Levels/search.php",
                                            "/KVX/Levels/add_stat.php",   "/KVX/Challenges/challenge.php",
                                            "/KVX/Levels/cover_newest2.php", "/KVX/Worlds/get_stats.php",
                                            "/KVX/Levels/send_bug.php",   "/KVX/../etc/passwd"};
    const std::vector<std::string> names = {"index", "stat", "amount", "levelName", "userName", "thumbnail",
                                            "hash", "guid", "dev", "vers", "pageOffset", "levelTerm"};
    // Lengths run from 0 to maxLength inclusive, and the bytes cover the full range, including
    // zero bytes and invalid UTF-8.
    const auto junk = [&](std::size_t maxLength) {
        std::string s(rng() % (maxLength + 1), '\0');
        for (char& c : s) c = static_cast<char>(rng() % 256);
        return s;
    };
    for (int i = 0; i < 200; ++i) {
        std::string target = paths[rng() % paths.size()] + "?";
        // Adds zero to five parameters, possibly the same name twice. About half the values are
        // junk, the rest numbers that may be negative.
        for (int p = static_cast<int>(rng() % 6); p > 0; --p)
            target += names[rng() % names.size()] + "=" + Escape(rng() % 2 ? junk(12) : std::to_string(int(rng()))) + "&";
        const Answer a = rng() % 2 ? Get(target) : Post(target, junk(300));
        // Refusals such as 400 or 404 are fine here. Status 0 would mean that no reply came, and
        // 500 that a request broke the handler.
        ASSERT_NE(a.status, 0) << target;
        ASSERT_NE(a.status, 500) << target;
    }
    // The upload paths are among the targets, so an unchanged highest id means that no garbage
    // upload was accepted.
    EXPECT_EQ(store->HighestId(Kind::Level), 1);
    EXPECT_EQ(store->HighestId(Kind::World), 0);
    EXPECT_EQ(Get("/KVX/Levels/level.php?index=1").body, "1," + kvx::Base64::Encode(Container(R"({"k":1})")));
}

} // namespace

namespace {

TEST_F(ProtocolServerTest, SeveralClientsAtOnceGetDistinctIds) {
    constexpr int kClients = 4, kEach = 25;
    // The outer vector gets its full size before the threads start, and each thread appends only
    // to its own entry, so no lock is needed. The counter c is captured by value because the loop
    // goes on changing it.
    std::vector<std::vector<int>> ids(kClients);
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            for (int i = 0; i < kEach; ++i) {
                const std::string reply =
                    UploadLevel("c" + std::to_string(c), "u", "{\"c\":" + std::to_string(c * 100 + i) + "}");
                // A refused or lost upload adds no id. The merged list is then shorter than
                // expected, and the comparison after the join fails.
                if (const auto id = kvx::server::ParseId(reply)) ids[c].push_back(*id);
                // Sent after the thread's own upload has returned, so level 1 exists by then. All
                // threads raise the same counter, which puts competing updates on one row.
                Get("/KVX/Levels/add_stat.php?index=1&stat=1&amount=1");
            }
        });
    for (auto& t : clients) t.join();
    std::vector<int> all;
    for (const auto& v : ids) all.insert(all.end(), v.begin(), v.end());
    // Which client gets which id depends on timing, so the ids are sorted before the comparison.
    // They must be exactly 1 to 4 * 25 = 100, which exposes both a duplicate and a gap.
    std::sort(all.begin(), all.end());
    std::vector<int> expected(kClients * kEach);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(all, expected);
    // One count per upload gives 100,0,0. A lower first number would mean that two simultaneous
    // updates overwrote each other.
    EXPECT_EQ(Get("/KVX/Levels/get_stats.php?index=1").body, std::to_string(kClients * kEach) + ",0,0");
}

} // namespace

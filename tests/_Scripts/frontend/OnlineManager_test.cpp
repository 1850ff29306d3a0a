/*
 * Runs OnlineManager's uploads against a local protocol server and checks both what is sent and
 * what is reported back. A test makes the stored bytes of a level or world, starts the upload with
 * an Uploader as owner and receiver, and pumps until a result arrives. The pump has to do two
 * things: engine frames carry the start delay on, and polls move the HTTP request. The server's
 * request log shows what was sent, and faults replace its replies. Address, platform, version and
 * log are global state, so the fixture sets them up again for each test.
 */
#include "_Scripts/frontend/OnlineManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Storage.h"
#include "engine/platform/Platform.h"
#include "tests/_Scripts/frontend/FrontendTestSupport.h"

using frontendtest::LocalServer;
using frontendtest::PumpUntil;
using kvx::server::Fault;

namespace {

using Result = std::pair<std::string, std::string>;

class Uploader : public kvx::Component, public IOnlineCaller {
    KVX_COMPONENT(Uploader)
public:
    // Shared so that a test can hold on to the list and read it after the component has been
    // destroyed.
    std::shared_ptr<std::vector<Result>> results = std::make_shared<std::vector<Result>>();
    void OnlineRequestFinished(const std::string& type, const std::string& result) override {
        results->emplace_back(type, result);
    }
};

std::string Escape(std::string_view s) { return kvx::HttpClient::EscapeQueryValue(s); }
// This and Text copy byte for byte without decoding, so malformed input reaches the upload
// unchanged.
std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }
std::string Text(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

class OnlineManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvx::Log::SetEcho(false);
        // Lines left by an earlier test could otherwise satisfy a Log::Contains check.
        kvx::Log::Clear();
        GameVar::versionNum = "01060100";
        OnlineManager::urlBase = local.Base();
        // The process id keeps test processes that run side by side out of each other's folder.
        // Tests of one process share the name, which is why TearDown removes the folder.
        folder = std::filesystem::temp_directory_path() / ("kvx-online-" + std::to_string(::getpid()));
        storage = std::make_unique<kvx::Storage>(folder);
        platform = std::make_unique<kvx::Platform>(*storage);
        OnlineManager::SetPlatform(platform.get());
        host = kvx::GameObject::Create("library")->AddComponent<Uploader>();
    }
    void TearDown() override {
        // OnlineManager lets go of the platform before its folder is removed and before the
        // fixture destroys it.
        OnlineManager::SetPlatform(nullptr);
        std::filesystem::remove_all(folder);
        kvx::Log::SetEcho(true);
    }
    // Returns at once if a result is already there, so a test that uploads again must clear the
    // list first or wait for a larger count.
    bool WaitForResult() {
        return PumpUntil([&] { return !host->results->empty(); }, &engine);
    }

    LocalServer local;
    kvx::Engine engine;
    std::filesystem::path folder;
    std::unique_ptr<kvx::Storage> storage;
    std::unique_ptr<kvx::Platform> platform;
    Uploader* host = nullptr;
};

TEST_F(OnlineManagerTest, LevelUploadRoundTripCutsTheNamesButSendsTheBytesUnchanged) {
    // One character more than the 22 that are sent.
    const std::string longName = "Twenty-three characters";                 // 23
    // The limit is 16 code points, not bytes. The kana takes three bytes, so a cut at 16 bytes
    // would leave 13 letters after it instead of the 15 expected below.
    const std::string longCreator = "\xE3\x81\x82" + std::string(16, 'b');  // 17 code points
    LevelFile file = frontendtest::SmallLevel(longName, longCreator);
    // Taken before the upload, which shortens the names in `file` itself; the bytes keep the full
    // ones.
    const std::vector<std::uint8_t> bytes = OnlineManager::StoredBytes(file);
    const std::string hash = Text(bytes).substr(0, 64);

    OnlineManager::TryUploadLevel(*host, *host, file, bytes);
    // A delay of 0 still waits for a later frame.
    ServerProtocol::Poll();
    EXPECT_TRUE(local.server.Requests().empty());
    ASSERT_TRUE(WaitForResult());
    EXPECT_EQ(*host->results, (std::vector<Result>{{"upload", "1"}}));

    const std::string thumbnail = SaveLoad::GenerateThumbnailText(
        *SaveLoad::DecompressLevelData(*file.mainData), PreviewPalette::FromItems(GameVar::items));
    const std::string device = platform->DeviceUniqueIdentifier();
    EXPECT_EQ(device.size(), 32u); // the platform's random id, kept in its folder
    const auto logged = local.server.Requests();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].method, "POST");
    // The whole target is compared, so the order and the escaping of the parameters count too: a
    // space becomes %20 and the kana its three escaped bytes.
    EXPECT_EQ(logged[0].target, "/KVX/Levels/upload_s3.php?levelName=Twenty-three%20character&userName=%E3%81%82" +
                                    std::string(15, 'b') + "&thumbnail=" + Escape(thumbnail) + "&hash=" + hash +
                                    "&guid=guid-1&dev=" + device + "&vers=01060100");
    EXPECT_EQ(logged[0].body, Text(bytes));
    EXPECT_EQ(file.levelName, "Twenty-three character");
    EXPECT_EQ(file.creator, "\xE3\x81\x82" + std::string(15, 'b'));

    // What the server hands out again is the stored file as it was sent.
    auto download = ServerProtocol::Get(local.Base(), ServerProtocol::Level(1));
    ASSERT_TRUE(PumpUntil([&] { return download->IsDone(); }));
    const auto level = ServerProtocol::DownloadedLevel(ServerProtocol::ReadDownload(download->Text()));
    ASSERT_TRUE(level);
    // All 23 characters come back, as only the names in the address were cut.
    EXPECT_EQ(level->levelName, longName);
    EXPECT_EQ(OnlineManager::StoredBytes(*level), bytes);
}

TEST_F(OnlineManagerTest, WorldAndBugUploadsGoToTheirAddresses) {
    WorldFile world("My World", "someone", "guid-w", "desc", {});
    const auto worldBytes = OnlineManager::StoredBytes(world);
    OnlineManager::TryUploadWorld(*host, *host, world, worldBytes, 0.2f);
    engine.RunFrames(6); // 0.1 s: still waiting
    // Gives a request that started too early the chance to go out, so that the empty log below
    // means something.
    ServerProtocol::Poll();
    EXPECT_TRUE(local.server.Requests().empty());
    ASSERT_TRUE(WaitForResult());

    LevelFile bug = frontendtest::SmallLevel("Bugged", "ann");
    const auto bugBytes = OnlineManager::StoredBytes(bug);
    OnlineManager::TryUploadBugLevel(*host, *host, bug, bugBytes);
    // The world's result is still in the list, so the bug report's is the second.
    ASSERT_TRUE(PumpUntil([&] { return host->results->size() == 2; }, &engine));

    EXPECT_EQ(*host->results, (std::vector<Result>{{"uploadw", "1"}, {"upload bug", "1"}}));
    const auto logged = local.server.Requests();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].target, "/KVX/Worlds/upload_s3.php?worldName=My%20World&userName=someone&hash=" +
                                    Text(worldBytes).substr(0, 64) + "&guid=guid-w&dev=" +
                                    platform->DeviceUniqueIdentifier() + "&vers=01060100");
    EXPECT_EQ(logged[0].body, Text(worldBytes));
    // A bug report carries the guid alone in its address, without names, hash, device or version.
    EXPECT_EQ(logged[1].target, "/KVX/Levels/send_bug.php?guid=guid-1");
    EXPECT_EQ(logged[1].body, Text(bugBytes));
}

TEST_F(OnlineManagerTest, BytesThatFailTheContainerCheckSendNothing) {
    LevelFile level = frontendtest::SmallLevel("L", "ann");
    WorldFile world("W", "ann", "g", "", {});
    std::string wrongHash = Text(OnlineManager::StoredBytes(level));
    // Changes one character whatever it was, 'A' to 'B' and anything else to 'A'. Length and
    // content stay intact, so only the comparison of the hash can fail.
    wrongHash[0] = wrongHash[0] == 'A' ? 'B' : 'A';
    const std::string cases[] = {wrongHash, "ABCDEFGHIJKLMNOP", "AB,CD", "", "ABCDEFGHIJ,@@@@"};
    for (const std::string& bad : cases) {
        host->results->clear();
        OnlineManager::TryUploadLevel(*host, *host, level, Bytes(bad));
        OnlineManager::TryUploadWorld(*host, *host, world, Bytes(bad));
        OnlineManager::TryUploadBugLevel(*host, *host, level, Bytes(bad));
        ASSERT_TRUE(PumpUntil([&] { return host->results->size() == 3; }, &engine));
        // The bug upload is started last but reports first, because the level and world uploads
        // wait for a later frame before they go on.
        EXPECT_EQ(*host->results,
                  (std::vector<Result>{{"upload bug", "failed"}, {"upload", "failed"}, {"uploadw", "failed"}}))
            << bad;
    }
    EXPECT_TRUE(local.server.Requests().empty());
    EXPECT_TRUE(kvx::Log::Contains("Hash too short or didn't match..."));
}

TEST_F(OnlineManagerTest, ReplyOutcomes) {
    struct Case {
        const char* what;
        std::optional<Fault> fault;
        std::string result;
        const char* logLine;
    };
    const std::string path = "/KVX/Levels/upload_s3.php";
    // The first row must stay first: it has no fault, and its id is 1 because the store is still
    // empty. 4294967297 is 2^32 + 1, which would wrap to the valid-looking id 1 in 32 bits, so it
    // has to count as 0. The last two rows bring no usable reply, hence a log line without a code.
    const Case cases[] = {
        {"a new id", std::nullopt, "1", nullptr},
        {"42 with a line end", Fault::Body(path, "42\n", 1), "42", nullptr},
        {"0", Fault::Body(path, "0", 1), "failed", "level not uploaded with code: 0"},
        {"negative", Fault::Body(path, "-5", 1), "failed", "level not uploaded with code: -5"},
        {"not a number", Fault::Body(path, "id=7", 1), "failed", "level not uploaded with code: 0"},
        {"out of range", Fault::Body(path, "4294967297", 1), "failed", "level not uploaded with code: 0"},
        {"HTTP 500", Fault::Status(path, 500, 1), "failed", "level not uploaded"},
        {"connection cut", Fault::Disconnect(path, 1), "failed", "level not uploaded"},
    };
    LevelFile file = frontendtest::SmallLevel("L", "ann");
    const auto bytes = OnlineManager::StoredBytes(file);
    for (const Case& c : cases) {
        // Cleared for each case, as neighbouring rows expect the same line and an old one would
        // hide a missing one.
        kvx::Log::Clear();
        host->results->clear();
        if (c.fault) local.server.AddFault(*c.fault);
        OnlineManager::TryUploadLevel(*host, *host, file, bytes);
        ASSERT_TRUE(WaitForResult()) << c.what;
        EXPECT_EQ(*host->results, (std::vector<Result>{{"upload", c.result}})) << c.what;
        if (c.logLine) {
            EXPECT_TRUE(kvx::Log::Contains(c.logLine)) << c.what;
        }
    }
    // Worlds log their own line.
    WorldFile world("W", "ann", "g", "", {});
    host->results->clear();
    local.server.AddFault(Fault::Body("/KVX/Worlds/upload_s3.php", "0", 1));
    OnlineManager::TryUploadWorld(*host, *host, world, OnlineManager::StoredBytes(world));
    ASSERT_TRUE(WaitForResult());
    EXPECT_EQ(*host->results, (std::vector<Result>{{"uploadw", "failed"}}));
    EXPECT_TRUE(kvx::Log::Contains("world not uploaded with code: 0"));
    // One request per upload: nothing is retried.
    EXPECT_EQ(local.server.Requests().size(), std::size(cases) + 1);
}

TEST_F(OnlineManagerTest, AnUploadWhoseOwnerIsDestroyedReportsNothing) {
    // Holds the reply back so that the owner can be destroyed while the request is still under
    // way.
    local.server.AddFault(Fault::Delay("/KVX/Levels/send_bug.php", 400, 1));
    LevelFile bug = frontendtest::SmallLevel("Bugged", "ann");
    OnlineManager::TryUploadBugLevel(*host, *host, bug, OnlineManager::StoredBytes(bug));
    // Waits until the server has seen the request; destroying the owner sooner would test an
    // upload that was never sent.
    ASSERT_TRUE(PumpUntil([&] { return !local.server.Requests().empty(); }, &engine));
    // `host` must not be used once its object is destroyed, so the list is fetched before that.
    const auto results = host->results;
    kvx::Destroy(&host->gameObject());
    engine.RunFrames(2);
    // Only when no request is in flight does an empty list prove that the answer was dropped and
    // is not just late.
    ASSERT_TRUE(PumpUntil([&] { return kvx::HttpClient::Main().InFlight() == 0; }, &engine));
    EXPECT_TRUE(results->empty());
}

} // namespace

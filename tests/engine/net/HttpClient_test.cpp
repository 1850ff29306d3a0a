/*
 * Runs HttpClient against a small local server and checks what a request reports once it ends:
 * result, status code, text and error. A test starts a request, then calls Poll repeatedly until
 * the request is done. Held replies let a test fix the moment of an answer, so overlap, cancelling
 * and time-outs do not hang on timing luck. The server's record of received requests shows what
 * was really sent, or that nothing was.
 */
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "tests/support/TestHttpServer.h"

using kvx::HttpClient;
using kvx::HttpRequest;
using kvx::HttpRequestHandle;
using kvx::HttpResult;
using kvx::test::TestGate;
using kvx::test::TestHttpReply;
using kvx::test::TestHttpRequest;
using kvx::test::TestHttpServer;

namespace {

// Polls like the engine's frame loop until the condition holds (or a generous deadline).
bool PollUntil(HttpClient& client, const std::function<bool()>& done) {
    // steady_clock is not moved by changes to the system time, so the limit is a true 20 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is tested before the first Poll, so one that already holds returns true
    // without polling. On a time-out the result is false and the caller's ASSERT ends the test
    // instead of hanging.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The server is declared first so that the client (and its connections) goes first.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvx::Log::SetEcho(false);
        kvx::Log::Clear();
        // Created here and not as a plain member, so tests can destroy it early; it needs the
        // address of the running server.
        client = std::make_unique<HttpClient>(server.BaseAddress());
    }
    void TearDown() override {
        // The client goes before echo returns, so anything logged while it shuts down stays quiet.
        client.reset();
        kvx::Log::SetEcho(true);
    }
    TestHttpServer server;
    std::unique_ptr<HttpClient> client;
};

TEST_F(HttpClientTest, GetReturnsTheTextReply) {
    server.Get("/KVX/version.txt", 200, "VER,01060100,01050000");
    auto request = client->Get("/KVX/version.txt");
    // No Poll has run yet, so the request must still be open, however fast the server answers.
    EXPECT_FALSE(request->IsDone());
    ASSERT_TRUE(PollUntil(*client, [&] { return request->IsDone(); }));
    EXPECT_EQ(request->Result(), HttpResult::Success);
    EXPECT_EQ(request->Text(), "VER,01060100,01050000");
    EXPECT_EQ(request->HttpCode(), 200);
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(client->InFlight(), 0u);
}

TEST_F(HttpClientTest, PostSendsTheRawBodyAndTheQueryAsWritten) {
    std::string received;
    server.Post("/KVX/Levels/upload_s3.php", [&](const TestHttpRequest& r) {
        received = r.body;
        return TestHttpReply{200, "42"};
    });
    // Binary bytes, a NUL and invalid UTF-8 included: nothing may be re-encoded.
    const std::string body = std::string("ABCD,", 5) + std::string("\0\xFF\xFE\r\n+/=", 9);
    // Only the values are escaped, while the separators are written by the caller. The "&" in "My
    // Level&1" becomes %26; left alone it would start another parameter.
    const std::string path = "/KVX/Levels/upload_s3.php?levelName=" + HttpClient::EscapeQueryValue("My Level&1") +
                             "&userName=" + HttpClient::EscapeQueryValue("\xE3\x81\x82") + "&vers=01060100";
    auto request = client->Post(path, body);
    ASSERT_TRUE(PollUntil(*client, [&] { return request->IsDone(); }));
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->Text(), "42");
    // Compares length and every byte: a body cut at its first NUL would arrive as just "ABCD,".
    EXPECT_EQ(received, body);

    const auto log = server.Received();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "POST");
    // The target arrives exactly as it was passed in: the client does not escape a second time,
    // which would turn %20 into %2520.
    EXPECT_EQ(log[0].target, "/KVX/Levels/upload_s3.php?levelName=My%20Level%261&userName=%E3%81%82&vers=01060100");
    EXPECT_EQ(log[0].contentType, "application/octet-stream");
}

TEST_F(HttpClientTest, StatusOutside2xxFailsAndReadsAsEmpty) {
    // 204 succeeds although it has no body, so empty text alone does not mean failure. A 302
    // counts as failed, and its code stays readable.
    const std::pair<int, HttpResult> cases[] = {
        {204, HttpResult::Success}, {302, HttpResult::Failed}, {404, HttpResult::Failed},
        {500, HttpResult::Failed},  {503, HttpResult::Failed},
    };
    for (const auto& [status, result] : cases) {
        SCOPED_TRACE(status);
        const std::string path = "/status" + std::to_string(status);
        server.Get(path, status, status == 204 ? "" : "server says no");
        auto request = client->Get(path);
        ASSERT_TRUE(PollUntil(*client, [&] { return request->IsDone(); }));
        EXPECT_EQ(request->Result(), result);
        EXPECT_EQ(request->HttpCode(), status);
        // The error replies carry "server says no", which must not reach Text, where a caller
        // could take it for data.
        EXPECT_EQ(request->Text(), "");
        if (result == HttpResult::Failed) {
            // The error message names the status, so a log line made from it says which one it
            // was.
            EXPECT_NE(request->Error().find(std::to_string(status)), std::string::npos);
        }
    }
}

TEST(HttpClientNoServer, RefusedConnectionFails) {
    HttpClient client("http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()));
    auto request = client.Get("/KVX/notice.txt");
    ASSERT_TRUE(PollUntil(client, [&] { return request->IsDone(); }));
    EXPECT_EQ(request->Result(), HttpResult::Failed);
    // No reply came, so there is no status: 0 together with Failed tells a connection error from
    // an error reply.
    EXPECT_EQ(request->HttpCode(), 0);
    EXPECT_FALSE(request->Error().empty());
    EXPECT_EQ(request->Text(), "");
}

TEST_F(HttpClientTest, SeveralInFlightEachGetsItsOwnReply) {
    // Each gate holds back its reply until Open is called, so the test and not the network decides
    // which request finishes first.
    auto slowGate = server.GetHeld("/KVX/Challenges/slow", 200, "slow reply");
    auto fastGate = server.GetHeld("/KVX/Challenges/fast", 200, "fast reply");
    auto slow = client->Get("/KVX/Challenges/slow");
    auto fast = client->Get("/KVX/Challenges/fast");
    EXPECT_EQ(client->InFlight(), 2u);
    // Both reach the server before either is answered: they really are in flight together.
    ASSERT_TRUE(PollUntil(*client, [&] { return slowGate->Arrived() == 1 && fastGate->Arrived() == 1; }));

    // The request started second is answered first, so replies cannot be matched to requests by
    // their order of starting.
    fastGate->Open();
    ASSERT_TRUE(PollUntil(*client, [&] { return fast->IsDone(); }));
    EXPECT_EQ(fast->Text(), "fast reply");
    EXPECT_FALSE(slow->IsDone());

    slowGate->Open();
    ASSERT_TRUE(PollUntil(*client, [&] { return slow->IsDone(); }));
    EXPECT_EQ(slow->Text(), "slow reply");
}

// A component holds the handle; destroying it mid-request abandons the reply for good.
TEST_F(HttpClientTest, OwnerDestroyedMidRequestNeverReadsTheReply) {
    auto gate = server.GetHeld("/KVX/Levels/level.php", 200, "7,QUJD");
    std::shared_ptr<HttpRequest> observer;
    {
        struct Owner {
            HttpRequestHandle request;
        };
        auto owner = std::make_unique<Owner>();
        owner->request = client->Get("/KVX/Levels/level.php?index=7&vers=01060100");
        // A second owner of the request object, kept so its state can still be read after the
        // handle is gone. It does not keep the request going: the end of the handle cancels it.
        observer = owner->request.shared();
        ASSERT_TRUE(PollUntil(*client, [&] { return gate->Arrived() == 1; }));
        EXPECT_FALSE(owner->request.IsDone());
    } // owner destroyed
    // Cancelled as soon as the handle is destroyed, before another Poll. The count of requests in
    // flight is checked only after one.
    EXPECT_EQ(observer->Result(), HttpResult::Cancelled);
    EXPECT_TRUE(observer->IsDone());
    client->Poll();
    EXPECT_EQ(client->InFlight(), 0u);

    gate->Open(); // the server answers after all
    // 50 rounds of 2 ms give the late reply at least 100 ms to arrive and be wrongly delivered.
    for (int i = 0; i < 50; ++i) {
        client->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(observer->Result(), HttpResult::Cancelled);
    EXPECT_EQ(observer->Text(), "");

    // A finished request is not touched by its handle going away.
    server.Get("/KVX/notice.txt", 200, "notice");
    std::shared_ptr<HttpRequest> finished;
    {
        HttpRequestHandle handle = client->Get("/KVX/notice.txt");
        finished = handle.shared();
        ASSERT_TRUE(PollUntil(*client, [&] { return handle.IsDone(); }));
    }
    EXPECT_EQ(finished->Result(), HttpResult::Success);
    EXPECT_EQ(finished->Text(), "notice");
}

TEST_F(HttpClientTest, ClientDestroyedWithRequestsInFlightCancelsThem) {
    auto gate = server.GetHeld("/held", 200, "late");
    auto request = client->Get("/held");
    ASSERT_TRUE(PollUntil(*client, [&] { return gate->Arrived() == 1; }));
    // The client goes first here, and the request stays readable after it, so an owner that
    // outlives the client sees Cancelled and not a request that never ends.
    client.reset();
    EXPECT_EQ(request->Result(), HttpResult::Cancelled);
    gate->Open();
}

TEST_F(HttpClientTest, TimeOutFails) {
    auto gate = server.GetHeld("/KVX/latest_vid.txt", 200, "https://example.org/v");
    // One second is far below the 20 seconds of PollUntil. The gate opens only after the checks,
    // so the time-out is what ends this request.
    client->SetTimeoutSeconds(1);
    auto request = client->Get("/KVX/latest_vid.txt");
    ASSERT_TRUE(PollUntil(*client, [&] { return request->IsDone(); }));
    EXPECT_EQ(request->Result(), HttpResult::Failed);
    EXPECT_EQ(request->Text(), "");
    gate->Open();
    // The time-out belongs to one client: a new one starts with the default.
    EXPECT_EQ(HttpClient(server.BaseAddress()).TimeoutSeconds(), HttpClient::kDefaultTimeoutSeconds);
}

TEST_F(HttpClientTest, OnlyTheServerAddressIsContacted) {
    server.Get("/x", 200, "ok");
    // The path is joined to the server address, so it must start with "/": a leading "@" would
    // turn that address into user info before another host, and ":81" would change the port. A
    // line break would add a header line, and spaces or non-ASCII bytes must be escaped
    // beforehand.
    const std::string refused[] = {
        "",
        "x",
        "KVX/version.txt",
        "http://127.0.0.1:1/x",
        "@evil.example/x",
        ":81/x",
        "/a b",
        "/x\r\nHost: evil.example",
        "/\xE3\x81\x82",
    };
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        auto request = client->Get(path);
        // A refused request is already done when it is returned, without a Poll, so callers need
        // no separate error path.
        EXPECT_TRUE(request->IsDone());
        EXPECT_EQ(request->Result(), HttpResult::Failed);
        auto post = client->Post(path, std::string("body"));
        EXPECT_EQ(post->Result(), HttpResult::Failed);
    }
    EXPECT_EQ(client->InFlight(), 0u);
    client->Poll();
    EXPECT_TRUE(server.Received().empty());
    EXPECT_TRUE(kvx::Log::Contains("refused request path"));
}

TEST(HttpClientBase, AcceptsOnlySchemeAndHost) {
    kvx::Log::SetEcho(false);
    HttpClient client;
    EXPECT_EQ(client.Get("/KVX/version.txt")->Result(), HttpResult::Failed); // no address yet
    // The closing slash is dropped, because request paths bring their own.
    EXPECT_TRUE(client.SetBaseAddress("https://example.org/"));
    EXPECT_EQ(client.BaseAddress(), "https://example.org");
    EXPECT_TRUE(client.SetBaseAddress("http://127.0.0.1:8080"));
    // User info, a path, a query, a space, a missing host and other schemes are each refused, and
    // the last good address stays in use.
    for (const char* bad : {"", "example.org", "ftp://example.org", "file:///tmp", "http://user:pw@example.org",
                            "http://example.org/KVX", "http://example.org?x=1", "http://exa mple.org", "http://"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(client.SetBaseAddress(bad));
        EXPECT_EQ(client.BaseAddress(), "http://127.0.0.1:8080");
    }
    kvx::Log::SetEcho(true);
}

TEST(HttpClientEscape, EncodesQueryValues) {
    EXPECT_EQ(HttpClient::EscapeQueryValue("AZaz09-_.~"), "AZaz09-_.~");
    // "+" must be escaped too, since form decoding reads a bare one as a space.
    EXPECT_EQ(HttpClient::EscapeQueryValue("a b&c=d/e?f+g#h%"), "a%20b%26c%3Dd%2Fe%3Ff%2Bg%23h%25");
    // Escaping works on bytes, so one three-byte character becomes three escapes.
    EXPECT_EQ(HttpClient::EscapeQueryValue("\xE3\x81\x82"), "%E3%81%82");
    EXPECT_EQ(HttpClient::EscapeQueryValue(std::string("\0,", 2)), "%00%2C");
}

} // namespace

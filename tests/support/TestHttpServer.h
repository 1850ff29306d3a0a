#pragma once
// A real HTTP server for client tests: cpp-httplib on 127.0.0.1 with an ephemeral
// port, running on its own thread. Each test sets the routes it needs; a route can
// answer with any status and body, or hold its reply until the test opens a gate.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace kvx::test {

struct TestHttpRequest {
    std::string method;
    std::string path;   // without the query
    std::string target; // path and query exactly as sent
    std::string body;
    std::string contentType;
};

struct TestHttpReply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
};

// Holds replies back until opened (or until the server stops).
class TestGate {
public:
    void Open();
    // Blocks the server thread; counts the request as arrived first.
    void Wait();
    int Arrived() const;

private:
    friend class TestHttpServer;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
    int arrived_ = 0;
};

class TestHttpServer {
public:
    using Route = std::function<TestHttpReply(const TestHttpRequest&)>;

    TestHttpServer(); // listening when the constructor returns
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int Port() const { return port_; }
    std::string BaseAddress() const { return "http://127.0.0.1:" + std::to_string(port_); }

    void Get(const std::string& path, Route route);
    void Post(const std::string& path, Route route);
    // A fixed reply.
    void Get(const std::string& path, int status, std::string body);
    // A route that waits at the returned gate before it answers.
    std::shared_ptr<TestGate> GetHeld(const std::string& path, int status, std::string body);

    // Every request the server received, in arrival order.
    std::vector<TestHttpRequest> Received() const;

    void Stop();

    // A port on 127.0.0.1 where nothing listens (for refused connections).
    static int UnusedPort();

private:
    void Add(const std::string& method, const std::string& path, Route route);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<bool> listenEnded_{false};
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Route> routes_; // (method, path)
    std::vector<TestHttpRequest> received_;
    std::vector<std::shared_ptr<TestGate>> gates_;
};

} // namespace kvx::test

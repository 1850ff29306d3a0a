/*
 * Serves canned HTTP replies to client tests from a background thread. One handler records each
 * request, looks up its route by method and path, and runs that route to get the reply. The mutex
 * guards the routes, the recorded requests and the gates, which the test thread and the server's
 * threads share. Stopping opens the gates before it joins the thread.
 */
#include "tests/support/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <stdexcept>

namespace kvx::test {

// The flag changes under the mutex so that a waiter cannot miss the wake-up between testing it and
// going to sleep. A gate never closes again, so later requests pass straight through.
void TestGate::Open() {
    {
        std::lock_guard lock(mutex_);
        open_ = true;
    }
    cv_.notify_all();
}

void TestGate::Wait() {
    std::unique_lock lock(mutex_);
    ++arrived_;
    cv_.notify_all();
    cv_.wait(lock, [this] { return open_; });
}

int TestGate::Arrived() const {
    std::lock_guard lock(mutex_);
    return arrived_;
}

TestHttpServer::TestHttpServer() : server_(std::make_unique<httplib::Server>()) {
    // One catch-all handler per method; the routes live in this object, under its
    // mutex, so a test may add routes while the server runs.
    const auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        TestHttpRequest request{req.method, req.path, req.target, req.body, req.get_header_value("Content-Type")};
        // The route is copied under the lock but called after its release. A held route blocks at
        // its gate, and if it still had the mutex, Add, Received and Stop would block too, and
        // Stop could not open that gate.
        Route route;
        {
            std::lock_guard lock(mutex_);
            received_.push_back(request);
            auto it = routes_.find({req.method, req.path});
            if (it != routes_.end()) route = it->second;
        }
        // An empty route means no exact match for method and path; the request has been recorded
        // all the same.
        if (!route) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        const TestHttpReply reply = route(request);
        res.status = reply.status;
        res.set_content(reply.body, reply.contentType.c_str());
    };
    server_->Get(".*", handle);
    server_->Post(".*", handle);
    // An idle kept-alive connection is dropped after a second, which shortens the wait when the
    // server stops.
    server_->set_keep_alive_timeout(1);
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("test HTTP server: cannot bind 127.0.0.1");
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        // Set once listening returns, so the constructor's wait loop also ends if the accept loop
        // fails to start.
        listenEnded_ = true;
    });
    // stop() is a no-op until the accept loop runs; wait for it so Stop never hangs.
    while (!server_->is_running() && !listenEnded_) std::this_thread::yield();
}

TestHttpServer::~TestHttpServer() { Stop(); }

void TestHttpServer::Add(const std::string& method, const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    routes_[{method, path}] = std::move(route);
}

void TestHttpServer::Get(const std::string& path, Route route) { Add("GET", path, std::move(route)); }

void TestHttpServer::Post(const std::string& path, Route route) { Add("POST", path, std::move(route)); }

void TestHttpServer::Get(const std::string& path, int status, std::string body) {
    Get(path, [status, body](const TestHttpRequest&) { return TestHttpReply{status, body}; });
}

std::shared_ptr<TestGate> TestHttpServer::GetHeld(const std::string& path, int status, std::string body) {
    auto gate = std::make_shared<TestGate>();
    {
        // The lock must end before Get is called, since Add takes the same non-recursive mutex.
        std::lock_guard lock(mutex_);
        gates_.push_back(gate);
    }
    Get(path, [gate, status, body](const TestHttpRequest&) {
        gate->Wait();
        return TestHttpReply{status, body};
    });
    return gate;
}

std::vector<TestHttpRequest> TestHttpServer::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

// A handler still waiting at a gate would keep the join from finishing, so the gates open first.
// The lock is released before the join because running handlers need it. A second call, such as
// the destructor's, finds no joinable thread and skips the shutdown.
void TestHttpServer::Stop() {
    {
        std::lock_guard lock(mutex_);
        for (auto& gate : gates_) gate->Open();
    }
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

int TestHttpServer::UnusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system to choose a free port, which getsockname then reads back; 0 is
    // returned if any step fails.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd); // bound but never listening: connections are refused
    return port;
}

} // namespace kvx::test

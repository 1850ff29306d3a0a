#pragma once
// The game's own protocol server: plain HTTP on 127.0.0.1 (a given port, or an
// ephemeral one for tests), answering every address the client requests in its reply
// forms, with its state in a ServerStore.
//
// It keeps the raw request log (method and target exactly as they arrived), so tests
// can compare the client's request forms character for character, and it can be told
// to misbehave (error status, truncated or replaced body, delay, a connection cut
// mid-reply) for the client's failure tests.
//
// Requests are untrusted: every number is parsed strictly, every text is bound as a
// statement parameter, bodies are capped, and a stored file is accepted only when its
// container checks out and names the hash it was sent with.
#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tools/server/ServerStore.h"

namespace httplib {
class Server;
}

namespace kvx::server {

struct LoggedRequest {
    std::string method;
    std::string target; // path and query exactly as sent
    std::string body;
};

// Applies to the requests of one path (without the query; "" for every path).
struct Fault {
    std::string path;
    // These two replace the answer, and the request has no effect (nothing is stored).
    int status = 0;                         // answer with this status and an HTML error page
    std::optional<std::string> body;        // answer 200 with this body (malformed fields)
    std::optional<std::size_t> truncateTo;  // cut the answer to this many bytes
    int delayMs = 0;                        // wait before answering (at most kMaxDelayMs)
    bool disconnect = false;                // send the headers, then close mid-reply
    int times = -1;                         // how many requests it spoils; -1 every one

    static Fault Status(std::string path, int status, int times = -1) {
        Fault f;
        f.path = std::move(path), f.status = status, f.times = times;
        return f;
    }
    static Fault Body(std::string path, std::string body, int times = -1) {
        Fault f;
        f.path = std::move(path), f.body = std::move(body), f.times = times;
        return f;
    }
    static Fault Truncate(std::string path, std::size_t bytes, int times = -1) {
        Fault f;
        f.path = std::move(path), f.truncateTo = bytes, f.times = times;
        return f;
    }
    static Fault Delay(std::string path, int ms, int times = -1) {
        Fault f;
        f.path = std::move(path), f.delayMs = ms, f.times = times;
        return f;
    }
    static Fault Disconnect(std::string path, int times = -1) {
        Fault f;
        f.path = std::move(path), f.disconnect = true, f.times = times;
        return f;
    }
};

struct Reply {
    int status = 200;
    std::string body;
};

class ProtocolServer {
public:
    static constexpr std::size_t kMaxBodyBytes = std::size_t{32} << 20;
    static constexpr std::size_t kMaxLoggedRequests = 100000;
    static constexpr int kMaxDelayMs = 15000;
    static constexpr int kMaxNameLength = 22;    // code points
    static constexpr int kMaxCreatorLength = 16; // code points
    // The version list served until one is set: the game as built beside it.
#ifdef KVX_SERVER_VERSION_LIST
    static constexpr std::string_view kDefaultVersionList = KVX_SERVER_VERSION_LIST;
#else
    static constexpr std::string_view kDefaultVersionList = "VER";
#endif

    explicit ProtocolServer(ServerStore& store);
    ~ProtocolServer();
    ProtocolServer(const ProtocolServer&) = delete;
    ProtocolServer& operator=(const ProtocolServer&) = delete;

    // Binds 127.0.0.1 (port 0: any free port) and serves on a thread of its own;
    // false when the port cannot be bound.
    bool Start(int port = 0);
    void Stop();
    int Port() const { return port_; }
    std::string BaseAddress() const { return "http://127.0.0.1:" + std::to_string(port_); }

    void AddFault(Fault fault);
    void ClearFaults();

    std::vector<LoggedRequest> Requests() const;
    std::vector<std::string> Targets() const;
    void ClearRequests();
    // Whether the log keeps requests (on by default, for tests); a long-running server
    // turns it off so that upload bodies do not pile up in memory.
    void SetKeepLog(bool keep);
    // Called for every request as it arrives (the executable prints them).
    void SetRequestListener(std::function<void(const LoggedRequest&)> listener);

    // The answer to one request, without faults; `params` holds the decoded query.
    Reply Answer(const std::string& method, const std::string& path,
                 const std::multimap<std::string, std::string>& params, const std::string& body);

private:
    std::optional<Fault> TakeFault(const std::string& path);
    Reply Upload(Kind kind, const std::multimap<std::string, std::string>& params, const std::string& body);
    Reply UploadBug(const std::multimap<std::string, std::string>& params, const std::string& body);

    ServerStore& store_;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    std::atomic<bool> listenEnded_{false};
    int port_ = 0;

    mutable std::mutex mutex_;
    std::vector<Fault> faults_;
    std::deque<LoggedRequest> log_;
    bool keepLog_ = true;
    std::function<void(const LoggedRequest&)> listener_;
};

// ---- reading request values (exposed for tests) ------------------------------------
// The parameters of a request target, decoded ("%HH", "+" a space); each pair splits
// at its first "=". The HTTP library's own reader is lenient, which an id must not be.
std::multimap<std::string, std::string> ParseQuery(std::string_view target);
std::string DecodeQueryComponent(std::string_view text);
// A decimal 32-bit integer with an optional "-", nothing else around it.
std::optional<int> ParseId(std::string_view text);
// The stored file's container: 64 hex digits, ",", Base64 of JSON whose SHA-256 they
// are. The hash, or none.
std::optional<std::string> ContainerHash(std::string_view body);
// A thumbnail text: exactly 151 comma-separated 32-bit integers.
bool ValidThumbnail(std::string_view text);
// A text field of a reply line: the protocol has no quoting, so "," and line breaks
// would shift the fields after it; they are written as spaces.
std::string LineField(std::string_view text);

} // namespace kvx::server

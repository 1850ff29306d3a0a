#pragma once
// HTTP client for the game server, on the libcurl multi interface.
//
// Requests never block: Get and Post start a transfer and return at once; the engine's
// HttpSystem (engine/net/HttpSystem.h, part of the standard assembly) calls Poll() once
// per frame, which moves every transfer on and finishes those whose reply has arrived. A routine waits for a request with
//     co_await kvx::WaitDone(request);          // engine/core/Routine.h
// (for an HttpRequestHandle: co_await kvx::WaitDone(handle.shared())).
// Several requests may be in flight; each reply lands only in its own request.
//
// Only the configured server is contacted: a request names a path below the base
// address ("/KVX/version.txt", "/KVX/Levels/level.php?index=5&vers=1"); absolute
// addresses, other hosts and redirects are refused.
//
// "Failed" means a transport error (no connection, time-out, ...) or a status outside
// 2xx; a failed request reads as an empty reply. All calls come from the main thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

enum class HttpResult { InProgress, Success, Failed, Cancelled };

class HttpRequest {
public:
    // Finished, failed or cancelled.
    bool IsDone() const { return result_ != HttpResult::InProgress; }
    HttpResult Result() const { return result_; }
    bool Succeeded() const { return result_ == HttpResult::Success; }
    // The reply after success; "" in every other case.
    const std::string& Text() const { return text_; }
    // The HTTP status of the reply, 0 when none arrived.
    long HttpCode() const { return httpCode_; }
    // Why the request failed ("" after success).
    const std::string& Error() const { return error_; }
    const std::string& Path() const { return path_; }
    // Abandons the request: its reply is never read. No effect once done.
    void Cancel();

private:
    friend class HttpClient;
    HttpResult result_ = HttpResult::InProgress;
    long httpCode_ = 0;
    std::string text_;
    std::string error_;
    std::string path_;
};

// Owns a request for a component or routine: cancels it when destroyed (or given
// another request) before it is done, so a reply never reaches an owner that is gone.
class HttpRequestHandle {
public:
    HttpRequestHandle() = default;
    HttpRequestHandle(std::shared_ptr<HttpRequest> request) : request_(std::move(request)) {}
    HttpRequestHandle(HttpRequestHandle&&) noexcept = default;
    HttpRequestHandle& operator=(HttpRequestHandle&& other) noexcept;
    HttpRequestHandle(const HttpRequestHandle&) = delete;
    HttpRequestHandle& operator=(const HttpRequestHandle&) = delete;
    ~HttpRequestHandle() { CancelIfRunning(); }

    HttpRequest* get() const { return request_.get(); }
    HttpRequest* operator->() const { return request_.get(); }
    HttpRequest& operator*() const { return *request_; }
    explicit operator bool() const { return static_cast<bool>(request_); }
    // An empty handle counts as done.
    bool IsDone() const { return !request_ || request_->IsDone(); }
    const std::shared_ptr<HttpRequest>& shared() const { return request_; }

private:
    void CancelIfRunning() {
        if (request_) request_->Cancel();
    }
    std::shared_ptr<HttpRequest> request_;
};

class HttpClient {
public:
    // The whole request, and the connection to the server within it.
    static constexpr long kDefaultTimeoutSeconds = 60;
    static constexpr long kConnectTimeoutSeconds = 10;
    // A reply larger than this fails (the largest game files are far smaller).
    static constexpr std::size_t kMaxReplyBytes = std::size_t{64} << 20;

    // The shared client of the game; its base address is the server setting.
    static HttpClient& Main();

    explicit HttpClient(std::string_view baseAddress = {});
    ~HttpClient(); // requests still in flight end as Cancelled
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Scheme and host (and port) of the server, such as "https://example.org"; a
    // trailing "/" is dropped. False (with a log line) for anything else; the old
    // address is then kept.
    bool SetBaseAddress(std::string_view baseAddress);
    const std::string& BaseAddress() const { return base_; }

    // Applies to requests started afterwards.
    void SetTimeoutSeconds(long seconds) { timeoutSeconds_ = seconds; }
    long TimeoutSeconds() const { return timeoutSeconds_; }

    // A request that has already failed with `error`, for a caller that cannot send.
    static std::shared_ptr<HttpRequest> FailedRequest(std::string_view path, std::string error);

    // A refused path gives a request that has already failed; never null.
    std::shared_ptr<HttpRequest> Get(std::string_view path);
    std::shared_ptr<HttpRequest> Post(std::string_view path, std::span<const std::uint8_t> body);
    std::shared_ptr<HttpRequest> Post(std::string_view path, std::string_view body);

    // Moves every transfer on without waiting; finishes and drops the completed ones.
    void Poll();
    std::size_t InFlight() const { return transfers_.size(); }

    // Percent-encoding of one query value (everything but A-Z a-z 0-9 - _ . ~).
    static std::string EscapeQueryValue(std::string_view value);

private:
    struct Transfer;
    std::shared_ptr<HttpRequest> Start(std::string_view path, bool post, std::span<const std::uint8_t> body);
    static std::shared_ptr<HttpRequest> Refused(std::string_view path, std::string error);
    void Finish(Transfer& transfer, int curlCode);
    void Drop(Transfer& transfer);

    void* multi_ = nullptr; // CURLM*
    std::string base_;
    std::string baseScheme_, baseHost_, basePort_;
    long timeoutSeconds_ = kDefaultTimeoutSeconds;
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

} // namespace kvx

/*
 * Runs GET and POST requests against one configured server on a libcurl multi handle, driven by
 * repeated Poll calls. Start checks the path, builds a Transfer around an easy handle and gives
 * the caller a shared HttpRequest. Poll moves the sockets on, Finish copies the outcome into that
 * request and Drop frees the handle. Caller and transfer share the HttpRequest, so either may let
 * go of it first. Cancel merely marks the request, and the next Poll removes its transfer. The
 * transfer list has no lock.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <optional>

#include "engine/core/Log.h"

namespace kvx {

namespace {

CURLM* Multi(void* p) { return static_cast<CURLM*>(p); }

// Scheme, host and port of an address as libcurl reads it.
struct UrlParts {
    std::string scheme, host, port, path, query, fragment;
    bool hasUser = false;
};

std::optional<UrlParts> ParseUrl(const std::string& url) {
    CURLU* u = curl_url();
    if (!u) return std::nullopt;
    std::optional<UrlParts> parts;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        UrlParts p;
        // libcurl allocates the returned string, so it is copied and freed here. For an absent
        // part the call fails, which leaves `out` untouched and returns false.
        const auto get = [&](CURLUPart part, std::string& out, unsigned flags = 0) {
            char* value = nullptr;
            const bool ok = curl_url_get(u, part, &value, flags) == CURLUE_OK;
            if (ok && value) out = value;
            curl_free(value);
            return ok;
        };
        get(CURLUPART_SCHEME, p.scheme);
        get(CURLUPART_HOST, p.host);
        get(CURLUPART_PORT, p.port, CURLU_DEFAULT_PORT);
        get(CURLUPART_PATH, p.path);
        get(CURLUPART_QUERY, p.query);
        get(CURLUPART_FRAGMENT, p.fragment);
        std::string ignored;
        p.hasUser = get(CURLUPART_USER, ignored) || get(CURLUPART_PASSWORD, ignored);
        parts = std::move(p);
    }
    curl_url_cleanup(u);
    return parts;
}

// What may stand in a request path: printable ASCII without spaces (query values
// are percent-encoded by the caller).
bool PrintableAscii(std::string_view text) {
    // An empty text passes, so Start tests for an empty path on its own.
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7F;
    });
}

// The global set-up must come before other libcurl calls and runs once per process, however many
// clients are built.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// State of one request in flight. libcurl keeps raw pointers into this object (error buffer, write
// target, POST body, private pointer), so it needs a fixed address and must outlive its easy
// handle. It has no destructor: Drop has to free `easy` and `headers`.
struct HttpClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::shared_ptr<HttpRequest> request;
    // libcurl does not copy the bytes given as CURLOPT_POSTFIELDS, so they stay here until the
    // handle is gone.
    std::vector<std::uint8_t> body;
    std::string reply;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};

    static size_t OnData(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const size_t n = size * count;
        // Checked before appending, so the buffer never passes the limit; a reply of exactly 64 <<
        // 20 = 67108864 bytes still fits.
        if (self->reply.size() + n > kMaxReplyBytes) {
            // libcurl will report just a write error, so this flag tells Finish the real reason.
            self->tooLarge = true;
            return 0; // makes libcurl stop the transfer
        }
        self->reply.append(data, n);
        return n;
    }
};

// ---- request and handle --------------------------------------------------------

void HttpRequest::Cancel() {
    if (result_ != HttpResult::InProgress) return;
    result_ = HttpResult::Cancelled;
    error_ = "cancelled";
}

HttpRequestHandle& HttpRequestHandle::operator=(HttpRequestHandle&& other) noexcept {
    if (this != &other) {
        // The old request is cancelled before its pointer is replaced; otherwise its transfer
        // would run on with no owner. `other` ends up empty, so its destructor cancels nothing.
        CancelIfRunning();
        request_ = std::move(other.request_);
    }
    return *this;
}

// ---- client ----------------------------------------------------------------------

HttpClient& HttpClient::Main() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient(std::string_view baseAddress) {
    GlobalInit();
    multi_ = curl_multi_init();
    // `multi_` stays null then: Start returns failed requests and Poll does nothing.
    if (!multi_) Log::Error("HTTP: cannot start libcurl");
    if (!baseAddress.empty()) SetBaseAddress(baseAddress);
}

HttpClient::~HttpClient() {
    // Each easy handle leaves the multi handle before curl_multi_cleanup, the order libcurl
    // requires. Callers that still hold a request see it as Cancelled.
    for (auto& t : transfers_) {
        t->request->Cancel();
        Drop(*t);
    }
    transfers_.clear();
    if (multi_) curl_multi_cleanup(Multi(multi_));
}

bool HttpClient::SetBaseAddress(std::string_view baseAddress) {
    std::string base(baseAddress);
    while (!base.empty() && base.back() == '/') base.pop_back();
    const auto parts = PrintableAscii(base) ? ParseUrl(base) : std::nullopt;
    // libcurl reports "/" as the path of an address that has none, so both forms count as no path.
    // The "://" must stand in the text itself, not just in libcurl's reading of it.
    const bool ok = parts && (parts->scheme == "http" || parts->scheme == "https") && !parts->host.empty() &&
                    !parts->hasUser && (parts->path.empty() || parts->path == "/") && parts->query.empty() &&
                    parts->fragment.empty() && base.find("://") != std::string::npos;
    if (!ok) {
        Log::Error("HTTP: refused server address \"" + std::string(PrintableAscii(base) ? base : "(unprintable)") +
                   "\"; it must be http(s)://host[:port]");
        return false;
    }
    // The address and its three parts change together, after all checks, because Start compares
    // every request with the parts. Transfers already running keep the URL they began with.
    base_ = std::move(base);
    baseScheme_ = parts->scheme;
    baseHost_ = parts->host;
    basePort_ = parts->port;
    return true;
}

// The request is done from the start and has no transfer, so a waiting caller goes on at once and
// Poll never meets it.
std::shared_ptr<HttpRequest> HttpClient::Refused(std::string_view path, std::string error) {
    auto request = std::make_shared<HttpRequest>();
    request->path_ = PrintableAscii(path) ? std::string(path) : std::string("(unprintable)");
    request->result_ = HttpResult::Failed;
    request->error_ = std::move(error);
    return request;
}

std::shared_ptr<HttpRequest> HttpClient::FailedRequest(std::string_view path, std::string error) {
    return Refused(path, std::move(error));
}

std::shared_ptr<HttpRequest> HttpClient::Get(std::string_view path) { return Start(path, false, {}); }

std::shared_ptr<HttpRequest> HttpClient::Post(std::string_view path, std::span<const std::uint8_t> body) {
    return Start(path, true, body);
}

std::shared_ptr<HttpRequest> HttpClient::Post(std::string_view path, std::string_view body) {
    // Views the characters as bytes without copying; Start makes the copy before it returns.
    return Start(path, true, {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()});
}

std::shared_ptr<HttpRequest> HttpClient::Start(std::string_view path, bool post, std::span<const std::uint8_t> body) {
    if (base_.empty()) {
        Log::Warning("HTTP: no server address set; request not sent");
        return Refused(path, "no server address set");
    }
    if (!multi_) return Refused(path, "HTTP client not available");
    if (path.empty() || path.front() != '/' || !PrintableAscii(path)) {
        Log::Error("HTTP: refused request path \"" + std::string(PrintableAscii(path) ? path : "(unprintable)") +
                   "\"; it must be a path below the server address");
        return Refused(path, "refused path");
    }
    const std::string url = base_ + std::string(path);
    // Belt and braces: whatever the path holds, the address must still name the server.
    const auto parts = ParseUrl(url);
    // Both ports come from ParseUrl, so a base address without one still compares as 80 or 443.
    if (!parts || parts->scheme != baseScheme_ || parts->host != baseHost_ || parts->port != basePort_ ||
        parts->hasUser) {
        Log::Error("HTTP: refused request path \"" + std::string(path) + "\"; it leaves the server address");
        return Refused(path, "refused path");
    }

    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::make_shared<HttpRequest>();
    transfer->request->path_ = std::string(path);
    transfer->easy = curl_easy_init();
    if (!transfer->easy) return Refused(path, "cannot start a transfer");
    CURL* e = transfer->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect therefore ends in Finish as a failure, for example "HTTP error 302".
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT, timeoutSeconds_);
    // Connecting may not outlast the whole request: a time-out of 5 gives min(10, 5) = 5. For
    // libcurl a time-out of 0 means no limit, so the connect limit of 10 then stands alone.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT,
                     timeoutSeconds_ > 0 ? std::min(kConnectTimeoutSeconds, timeoutSeconds_) : kConnectTimeoutSeconds);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, transfer->error);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, transfer.get());
    // Poll gets from a finished easy handle back to its Transfer through this pointer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, transfer.get());
    if (post) {
        transfer->body.assign(body.begin(), body.end());
        // data() of an empty vector may be null, and libcurl would then ask its read callback for
        // the body. A non-null pointer with length 0 sends an empty body.
        static const char kEmpty[] = "";
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDS,
                         transfer->body.empty() ? kEmpty : reinterpret_cast<const char*>(transfer->body.data()));
        // Without an explicit size libcurl would use strlen and cut binary data at its first zero
        // byte.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->body.size()));
        transfer->headers = curl_slist_append(transfer->headers, "Content-Type: application/octet-stream");
        // No "Expect: 100-continue" round trip before the body.
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, transfer->headers);
    }
    if (curl_multi_add_handle(Multi(multi_), e) != CURLM_OK) {
        Drop(*transfer);
        return Refused(path, "cannot start a transfer");
    }
    // Copied first, because the move on the next line leaves `transfer` null.
    auto request = transfer->request;
    transfers_.push_back(std::move(transfer));
    return request;
}

// The easy handle leaves the multi handle, is cleaned up, and only then is the header list it
// refers to freed. Nulling both fields makes a second call harmless and marks the transfer for the
// last sweep in Poll.
void HttpClient::Drop(Transfer& t) {
    if (t.easy) {
        if (multi_) curl_multi_remove_handle(Multi(multi_), t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    curl_slist_free_all(t.headers);
    t.headers = nullptr;
}

// Needs the easy handle, so it must run before Drop. The status is stored for failures too, so a
// caller can tell 404 from 500.
void HttpClient::Finish(Transfer& t, int curlCode) {
    HttpRequest& r = *t.request;
    long code = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
    r.httpCode_ = code;
    if (curlCode != CURLE_OK) {
        r.result_ = HttpResult::Failed;
        // The most specific reason wins: the size limit, then libcurl's detailed message, then its
        // general text for the code.
        r.error_ = t.tooLarge ? std::string("reply too large")
                   : t.error[0] ? std::string(t.error)
                                : std::string(curl_easy_strerror(static_cast<CURLcode>(curlCode)));
    } else if (code < 200 || code > 299) {
        r.result_ = HttpResult::Failed;
        r.error_ = "HTTP error " + std::to_string(code);
    } else {
        r.result_ = HttpResult::Success;
        // The reply is handed over on success alone; in the other branches a partial body or error
        // page dies with the Transfer.
        r.text_ = std::move(t.reply);
    }
}

void HttpClient::Poll() {
    if (!multi_ || transfers_.empty()) return;
    // Cancelled requests go first, so no byte of their reply is read any more.
    std::erase_if(transfers_, [this](const std::unique_ptr<Transfer>& t) {
        if (t->request->Result() != HttpResult::Cancelled) return false;
        // libcurl must let go of its pointers before erase_if destroys the Transfer they lead to.
        Drop(*t);
        return true;
    });
    int running = 0;
    // Does what the sockets allow now and returns; OnData is called from inside. Completions are
    // read from the message queue below, not from `running`.
    curl_multi_perform(Multi(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        // Read the result before the handle goes; `msg` is invalid after removal.
        const int code = msg->data.result;
        if (t) {
            Finish(*t, code);
            Drop(*t);
        }
    }
    // Finished transfers, recognised by the handle that Drop nulled, are erased in one pass after
    // the message loop.
    std::erase_if(transfers_, [](const std::unique_ptr<Transfer>& t) { return t->easy == nullptr; });
}

std::string HttpClient::EscapeQueryValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    // Works byte by byte, so a two-byte UTF-8 character such as C3 A9 becomes "%C3%A9". The
    // unsigned type keeps c >> 4 within 0 to 15; a negative char would index outside kHex.
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace kvx

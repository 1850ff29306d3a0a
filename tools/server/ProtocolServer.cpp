#include "tools/server/ProtocolServer.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>

#include "engine/io/Base64.h"
#include "engine/io/Sha256.h"
#include "engine/io/Utf8.h"

namespace kvx::server {

namespace {

using Params = std::multimap<std::string, std::string>;

// The pointer leads into `params` and is good only as long as that map lives. Null means the name
// is absent, which callers can tell apart from a name sent with an empty value.
const std::string* Param(const Params& params, const std::string& name) {
    const auto it = params.find(name);
    return it == params.end() ? nullptr : &it->second;
}

// A missing parameter and a malformed number both come back as none, so callers treat the two
// alike.
std::optional<int> IdParam(const Params& params, const std::string& name) {
    const std::string* value = Param(params, name);
    return value ? ParseId(*value) : std::nullopt;
}

Reply Text(std::string body) { return Reply{200, std::move(body)}; }
// Builds the error page for Answer and for status faults alike. Codes without a text of their own
// fall back by range: 502 reads "Internal Server Error", 403 reads "Error".
Reply Status(int status) {
    const char* reason = status == 400   ? "Bad Request"
                         : status == 404 ? "Not Found"
                         : status == 405 ? "Method Not Allowed"
                         : status == 413 ? "Payload Too Large"
                         : status == 503 ? "Service Unavailable"
                         : status >= 500 ? "Internal Server Error"
                                         : "Error";
    return Reply{status, "<html><head><title>" + std::to_string(status) + " " + reason +
                             "</title></head><body><h1>" + std::to_string(status) + " " + reason +
                             "</h1></body></html>\n"};
}

// Level cover line: id, title, creator, then the thumbnail's 151 fields.
std::string LevelCoverLine(const std::optional<Cover>& c) {
    if (!c) return "0";
    // The thumbnail goes out as stored, because its commas are the field separators here: 3 fields
    // and 151 more make 154. LineField would turn those commas into spaces.
    return std::to_string(c->id) + "," + LineField(c->name) + "," + LineField(c->creator) + "," + c->thumbnail;
}

std::string WorldCoverLine(const std::optional<Cover>& c) {
    if (!c) return "0";
    return std::to_string(c->id) + "," + LineField(c->name) + "," + LineField(c->creator);
}

// Three forms: "0" for an unknown id, "7,GONE OR DELETED" for a removed one, and "7," with Base64
// for a live one. The stored body is the whole container, with a comma of its own, so encoding it
// again leaves exactly one comma in the line.
std::string DownloadLine(const std::optional<Download>& d) {
    if (!d) return "0";
    if (d->removed) return std::to_string(d->id) + ",GONE OR DELETED";
    return std::to_string(d->id) + "," + Base64::Encode(d->body);
}

// The length counts code points, not bytes, so accented letters cost no more than plain ones.
// Validity is tested before the count.
bool ValidName(const std::string* text, std::size_t maxLength) {
    return text && Utf8::IsValid(*text) && Utf8::CodePointCount(*text) <= maxLength;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

std::string DecodeQueryComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            // One byte at a time: a character sent as several "%HH" groups comes together again as
            // its UTF-8 bytes.
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            // An incomplete or non-hex escape is kept as it stands, so "50%" stays "50%" and "%4"
            // stays "%4".
            out += c;
        }
    }
    return out;
}

// Splits first and decodes afterwards, so an encoded "%26" or "%3D" ends up inside a value instead
// of cutting it. "?a=1&&b&c=x=y" gives a="1", b="" and c="x=y"; the empty pair is skipped.
std::multimap<std::string, std::string> ParseQuery(std::string_view target) {
    std::multimap<std::string, std::string> params;
    const std::size_t q = target.find('?');
    if (q == std::string_view::npos) return params;
    std::string_view query = target.substr(q + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        if (!pair.empty()) {
            const std::size_t eq = pair.find('=');
            params.emplace(DecodeQueryComponent(pair.substr(0, eq)),
                           eq == std::string_view::npos ? std::string() : DecodeQueryComponent(pair.substr(eq + 1)));
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return params;
}

std::optional<int> ParseId(std::string_view text) {
    // Eleven characters is the length of "-2147483648", the longest 32-bit value.
    if (text.empty() || text.size() > 11) return std::nullopt;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    // from_chars stops at the first character it cannot use, so "12x" gives no error but ends
    // early; comparing `end` with `last` rejects it. A value such as "2147483648" fails through
    // `ec`.
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}

// The checks run from cheap to costly: comma positions, hex digits, Base64, then SHA-256. The
// digest covers the decoded JSON, not its Base64 text.
std::optional<std::string> ContainerHash(std::string_view body) {
    const std::size_t comma = body.find(',');
    // The comma must sit at index 64, right after the digest, which also makes substr(65) below
    // valid. A second comma is refused.
    if (comma != 64 || body.find(',', comma + 1) != std::string_view::npos) return std::nullopt;
    const std::string_view hash = body.substr(0, 64);
    // Upper case only, because the digest is compared as text with the output of HexUpper.
    if (!std::all_of(hash.begin(), hash.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }))
        return std::nullopt;
    std::string json, error;
    if (!Base64::Decode(body.substr(65), json, error) || json.empty()) return std::nullopt;
    if (Sha256::HexUpper(json) != hash) return std::nullopt;
    return std::string(hash);
}

// ParseId refuses an empty field, so a doubled or trailing comma fails the whole text. 151 fields
// mean exactly 150 commas.
bool ValidThumbnail(std::string_view text) {
    int fields = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view field = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
        if (!ParseId(field)) return false;
        ++fields;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return fields == 151;
}

std::string LineField(std::string_view text) {
    std::string out(text);
    std::replace_if(out.begin(), out.end(), [](char c) { return c == ',' || c == '\n' || c == '\r'; }, ' ');
    return out;
}

ProtocolServer::ProtocolServer(ServerStore& store) : store_(store) {}

ProtocolServer::~ProtocolServer() { Stop(); }

// Returns false if already started. A failed bind clears http_ again, so Start can be retried, and
// so it can after Stop.
bool ProtocolServer::Start(int port) {
    if (http_) return false;
    http_ = std::make_unique<httplib::Server>();
    const auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        // Logged before any fault is looked up, so a spoiled request shows in the log too.
        LoggedRequest logged{req.method, req.target, req.body};
        std::function<void(const LoggedRequest&)> listener;
        {
            std::lock_guard lock(mutex_);
            if (keepLog_) {
                // At the limit the oldest entry makes room for the new one.
                if (log_.size() >= kMaxLoggedRequests) log_.pop_front();
                log_.push_back(logged);
            }
            // Copied so that it runs without the lock; a listener may then call Requests or
            // AddFault without blocking on mutex_.
            listener = listener_;
        }
        if (listener) listener(logged);

        // A fault that only delays, truncates or disconnects still lets Answer run, so an upload
        // is stored even though the client sees a broken reply.
        const std::optional<Fault> fault = TakeFault(req.path);
        if (fault && fault->delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(fault->delayMs, kMaxDelayMs)));
        // A replaced answer stands for the whole request: the request itself has no effect.
        Reply reply;
        // The status wins when a fault sets both a status and a body.
        if (fault && fault->status) reply = Status(fault->status);
        else if (fault && fault->body) reply = Reply{200, *fault->body};
        else reply = Answer(req.method, req.path, ParseQuery(req.target), req.body);
        // The smaller of the two sizes, since resize would otherwise pad a short reply with zero
        // bytes.
        if (fault && fault->truncateTo) reply.body.resize(std::min(reply.body.size(), *fault->truncateTo));
        res.status = reply.status;
        if (fault && fault->disconnect) {
            // Promise more than is sent, then give up: the client sees the
            // connection close in the middle of the reply.
            res.set_content_provider(
                reply.body.size() + 64, "text/plain",
                [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
            return;
        }
        res.set_content(reply.body, reply.status == 200 ? "text/plain; charset=utf-8" : "text/html");
    };
    // The patterns match every path, so unknown addresses reach Answer and get its 404 page.
    http_->Get(".*", handle);
    http_->Post(".*", handle);
    // The library itself refuses a body above 32 MiB, before the handler runs; such a request is
    // not logged.
    http_->set_payload_max_length(kMaxBodyBytes);
    // One request per connection: on loopback a new connection costs next to nothing,
    // and Stop never waits for an idle client's connection to time out.
    http_->set_keep_alive_max_count(1);
    // Headers and body go out in separate writes; without this each reply waits for a
    // delayed acknowledgement.
    http_->set_tcp_nodelay(true);
    http_->set_read_timeout(10, 0);
    http_->set_write_timeout(10, 0);
    if (port == 0) {
        port_ = http_->bind_to_any_port("127.0.0.1");
    } else {
        port_ = http_->bind_to_port("127.0.0.1", port) ? port : -1;
    }
    // Port() reads 0 after a failed bind, never a negative number.
    if (port_ <= 0) {
        port_ = 0;
        http_.reset();
        return false;
    }
    // Must come before the thread starts. Reset later, it could overwrite the true of a listen
    // that ended at once, and the wait below would not finish.
    listenEnded_ = false;
    thread_ = std::thread([this] {
        http_->listen_after_bind();
        listenEnded_ = true;
    });
    // stop() does nothing before the accept loop runs; wait for it so Stop never hangs.
    while (!http_->is_running() && !listenEnded_) std::this_thread::yield();
    return true;
}

// Does nothing when not started, so the destructor may follow an explicit Stop. The join comes
// before the reset because the thread still uses http_.
void ProtocolServer::Stop() {
    if (!http_) return;
    http_->stop();
    if (thread_.joinable()) thread_.join();
    http_.reset();
}

void ProtocolServer::AddFault(Fault fault) {
    std::lock_guard lock(mutex_);
    faults_.push_back(std::move(fault));
}

void ProtocolServer::ClearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

// Takes the earliest added fault that fits the path; a later one for the same path waits until the
// first is used up.
std::optional<Fault> ProtocolServer::TakeFault(const std::string& path) {
    std::lock_guard lock(mutex_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (!it->path.empty() && it->path != path) continue;
        Fault fault = *it;
        // With times = 2 the first request leaves 1 and the second reaches 0 and erases the entry,
        // which is why `fault` is a copy. -1 skips the countdown and stays until ClearFaults.
        if (it->times > 0 && --it->times == 0) faults_.erase(it);
        return fault;
    }
    return std::nullopt;
}

std::vector<LoggedRequest> ProtocolServer::Requests() const {
    std::lock_guard lock(mutex_);
    return {log_.begin(), log_.end()};
}

std::vector<std::string> ProtocolServer::Targets() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> targets;
    for (const auto& r : log_) targets.push_back(r.target);
    return targets;
}

void ProtocolServer::ClearRequests() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

void ProtocolServer::SetKeepLog(bool keep) {
    std::lock_guard lock(mutex_);
    keepLog_ = keep;
    if (!keep) log_.clear();
}

// A request already past its copy of the old listener may still call it after this returns.
void ProtocolServer::SetRequestListener(std::function<void(const LoggedRequest&)> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

// A refused upload is answered with status 200 and "0", an accepted one with its new id. All
// checks come before the store is touched.
Reply ProtocolServer::Upload(Kind kind, const Params& params, const std::string& body) {
    const bool level = kind == Kind::Level;
    const std::string* name = Param(params, level ? "levelName" : "worldName");
    const std::string* user = Param(params, "userName");
    const std::string* thumbnail = level ? Param(params, "thumbnail") : nullptr;
    const std::string* hash = Param(params, "hash");
    const std::string* guid = Param(params, "guid");
    const std::string* dev = Param(params, "dev");
    const std::string* vers = Param(params, "vers");
    // Name and user are limited in code points, the other fields in bytes.
    if (!ValidName(name, kMaxNameLength) || !ValidName(user, kMaxCreatorLength) || !hash || !guid || !dev || !vers ||
        guid->size() > 64 || dev->size() > 64 || vers->size() > 16)
        return Text("0");
    if (level && (!thumbnail || !ValidThumbnail(*thumbnail))) return Text("0");
    const auto bodyHash = ContainerHash(body);
    // The body must match its own digest, and that digest the `hash` parameter, compared by case.
    if (!bodyHash || *bodyHash != *hash) return Text("0");
    // The qualifier is needed because this method's name hides the struct. The values are
    // positional, so their order must follow the struct's fields.
    server::Upload upload{*name, *user, level ? *thumbnail : std::string(), *hash, *guid, *dev, *vers, body};
    const auto id = store_.Add(kind, upload);
    return Text(id ? std::to_string(*id) : "0");
}

Reply ProtocolServer::UploadBug(const Params& params, const std::string& body) {
    const std::string* guid = Param(params, "guid");
    if (!guid || guid->size() > 64 || !ContainerHash(body)) return Text("0");
    const auto id = store_.AddBug(*guid, body);
    return Text(id ? std::to_string(*id) : "0");
}

// Paths are compared exactly. Depending on the address, a bad or missing number gives either "0"
// or a 400, so keep each form when changing a branch.
Reply ProtocolServer::Answer(const std::string& method, const std::string& path, const Params& params,
                             const std::string& body) {
    if (method == "POST") {
        if (path == "/KVX/Levels/upload_s3.php") return Upload(Kind::Level, params, body);
        if (path == "/KVX/Worlds/upload_s3.php") return Upload(Kind::World, params, body);
        if (path == "/KVX/Levels/send_bug.php") return UploadBug(params, body);
        return Status(404);
    }
    if (method != "GET") return Status(405);

    if (path == "/KVX/version.txt")
        return Text(store_.Text("version").value_or(std::string(kDefaultVersionList)));
    if (path == "/KVX/notice.txt" || path == "/KVX/latest_vid.txt") {
        const auto text = store_.Text(path == "/KVX/notice.txt" ? "notice" : "video");
        return text ? Text(*text) : Status(404);
    }

    const bool levels = path.starts_with("/KVX/Levels/");
    const bool worlds = path.starts_with("/KVX/Worlds/");
    if (levels || worlds) {
        const Kind kind = levels ? Kind::Level : Kind::World;
        // Both prefixes are 12 characters long, so one offset serves levels and worlds.
        const std::string file = path.substr(12);
        const auto cover = [&](const std::optional<Cover>& c) {
            return Text(levels ? LevelCoverLine(c) : WorldCoverLine(c));
        };
        const auto index = IdParam(params, "index");

        if (file == (levels ? "level.php" : "world.php"))
            return Text(index && *index > 0 ? DownloadLine(store_.Get(kind, *index)) : "0");
        if (levels && file == "level_random.php") return Text(DownloadLine(store_.Random(kind)));
        if (levels && file == "level_count.txt")
            return Text("levels," + std::to_string(store_.HighestId(kind)) + "," +
                        std::to_string(store_.LiveCount(kind)));
        const bool newest = file == "cover_newest.php" ||
                            (levels && (file == "cover_newest1.php" || file == "cover_newest2.php" ||
                                        file == "cover_newest3.php"));
        if (newest) {
            if (!index || *index < 0) return cover(std::nullopt);
            // Counts back by id, not by live row: with highest id 10, index 3 asks for id 7, and
            // if 7 was removed the answer is "0". Index is not negative here, so the subtraction
            // cannot overflow.
            const int id = store_.HighestId(kind) - *index;
            return cover(id > 0 ? store_.CoverById(kind, id) : std::nullopt);
        }
        if (file == "cover_popular.php")
            return cover(index && *index >= 0 ? store_.PopularCover(kind, *index) : std::nullopt);
        if (file == "cover_number.php")
            return cover(index && *index > 0 ? store_.CoverById(kind, *index) : std::nullopt);
        if (file == "cover_random.php") return cover(store_.RandomCover(kind));
        if (file == "search.php") {
            const std::string* nameTerm = Param(params, levels ? "levelTerm" : "worldTerm");
            const std::string* userTerm = Param(params, "userTerm");
            const auto page = IdParam(params, "pageOffset");
            if (!page || *page < 0) return Status(400);
            std::string out;
            // A missing term becomes an empty one, which matches every name.
            for (const SearchLine& line :
                 store_.Search(kind, nameTerm ? *nameTerm : "", userTerm ? *userTerm : "", *page))
                out += std::to_string(line.id) + "," + LineField(line.name) + "," + LineField(line.creator) + "\n";
            return Text(out);
        }
        if (file == "get_stats.php") {
            if (!index) return Status(400);
            // An unknown id reads as "0,0,0", not as an error.
            const auto stats = store_.Stats(kind, *index).value_or(std::array<int, 3>{0, 0, 0});
            return Text(std::to_string(stats[0]) + "," + std::to_string(stats[1]) + "," + std::to_string(stats[2]));
        }
        if (file == "add_stat.php") {
            const auto stat = IdParam(params, "stat");
            const auto amount = IdParam(params, "amount");
            if (!index || !stat || !amount) return Status(400);
            // Stats 1 and 3 can only go up by one; stat 2 can also be taken back with -1.
            const bool valid = (*stat == 1 || *stat == 3) ? *amount == 1 : *stat == 2 && (*amount == 1 || *amount == -1);
            if (!valid) return Status(400);
            return store_.AddStat(kind, *index, *stat, *amount) ? Text("1") : Status(404);
        }
        if (levels && file == "report.php") {
            if (!index) return Status(400);
            return store_.Report(*index) ? Text("1") : Status(404);
        }
        return Status(404);
    }

    if (path == "/KVX/Challenges/challenge.php") {
        const auto index = IdParam(params, "index");
        if (!index) return Status(400);
        // Index -1 asks for the number of challenges; other negative values end in a 404.
        if (*index == -1) return Text(std::to_string(store_.ChallengeCount()));
        const auto challenge = *index >= 0 ? store_.Challenge(*index) : std::nullopt;
        return challenge ? Text(Base64::Encode(*challenge)) : Status(404);
    }
    return Status(404);
}

} // namespace kvx::server

/*
 * Builds the request addresses, sends them through one shared HTTP client and turns the text
 * replies into typed values. The address functions return a path with its query and no host; Get
 * and Post set the host on the client just before sending. Most replies are split at commas by
 * Fields and have their numbers read by ReadInt, which refuses malformed ones. Bad input comes
 * back as an empty optional, a flag, a zero or a skipped line. Downloads take two steps:
 * ReadDownload first, then DownloadedLevel or DownloadedWorld.
 */
#include "_Scripts/frontend/ServerProtocol.h"

#include "_Scripts/frontend/DownloadCheck.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/core/Log.h"
#include "engine/io/Base64.h"
#include "engine/io/Utf8.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Platform.h"

#ifndef KVX_SERVER_URL
#define KVX_SERVER_URL "http://127.0.0.1:47210"
#endif

namespace {

const std::string& Vers() { return GameVar::versionNum; }

// The result is a view into the given text, which must outlive it. Only these four ASCII
// characters count as space.
std::string_view Trim(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

std::span<const std::uint8_t> AsBytes(const std::vector<std::uint8_t>& bytes) { return bytes; }

} // namespace

#ifndef KVX_VERSION_LABEL
#define KVX_VERSION_LABEL "1.6.1"
#endif

namespace {
// Made on first use, so it is ready even if other static data asks for it during start-up.
std::string& RunBaseAddress() {
    static std::string address;
    return address;
}
} // namespace

std::string ServerProtocol::DefaultBaseAddress() {
    const std::string& run = RunBaseAddress();
    return run.empty() ? std::string(KVX_SERVER_URL) : run;
}

void ServerProtocol::SetBaseAddressForRun(std::string address) { RunBaseAddress() = std::move(address); }
std::string ServerProtocol::BuiltVersionLabel() { return KVX_VERSION_LABEL; }

// ---- addresses -----------------------------------------------------------------------

ServerProtocol::Query& ServerProtocol::Query::Add(std::string_view name, std::string_view value) {
    // The path already ends in "?", so the first pair goes without "&": index 5 with stat 2 gives
    // "index=5&stat=2". Only values are escaped, so names must be plain query text.
    if (!first_) text_ += '&';
    first_ = false;
    text_ += name;
    text_ += '=';
    text_ += kvx::HttpClient::EscapeQueryValue(value);
    return *this;
}

ServerProtocol::Query& ServerProtocol::Query::Add(std::string_view name, int value) {
    return Add(name, std::to_string(value));
}

std::string ServerProtocol::VersionList() { return "/KVX/version.txt"; }
std::string ServerProtocol::Notice() { return "/KVX/notice.txt"; }
std::string ServerProtocol::LatestVideo() { return "/KVX/latest_vid.txt"; }

// Seven string views in a row: swapped arguments still compile, so calls must keep this order.
std::string ServerProtocol::UploadLevel(std::string_view levelName, std::string_view userName,
                                        std::string_view thumbnail, std::string_view hash, std::string_view guid,
                                        std::string_view device, std::string_view version) {
    return Query("/KVX/Levels/upload_s3.php?")
        .Add("levelName", levelName)
        .Add("userName", userName)
        .Add("thumbnail", thumbnail)
        .Add("hash", hash)
        .Add("guid", guid)
        .Add("dev", device)
        .Add("vers", version);
}

std::string ServerProtocol::UploadWorld(std::string_view worldName, std::string_view userName, std::string_view hash,
                                        std::string_view guid, std::string_view device, std::string_view version) {
    return Query("/KVX/Worlds/upload_s3.php?")
        .Add("worldName", worldName)
        .Add("userName", userName)
        .Add("hash", hash)
        .Add("guid", guid)
        .Add("dev", device)
        .Add("vers", version);
}

std::string ServerProtocol::SendBug(std::string_view guid) {
    return Query("/KVX/Levels/send_bug.php?").Add("guid", guid);
}

std::string ServerProtocol::Level(int id, bool withVersion) {
    Query q("/KVX/Levels/level.php?");
    q.Add("index", id);
    if (withVersion) q.Add("vers", Vers());
    return q;
}

std::string ServerProtocol::World(int id) { return Query("/KVX/Worlds/world.php?").Add("index", id).Add("vers", Vers()); }
std::string ServerProtocol::RandomLevel() { return Query("/KVX/Levels/level_random.php?").Add("vers", Vers()); }
std::string ServerProtocol::LevelCount() { return "/KVX/Levels/level_count.txt"; }

std::string ServerProtocol::LevelCoverNewest(int endpoint, int place) {
    // An endpoint outside 1 to 3 falls back to 1, so 5 asks cover_newest1.php and no other number
    // reaches the path.
    const int n = endpoint < 1 || endpoint > 3 ? 1 : endpoint;
    return Query("/KVX/Levels/cover_newest" + std::to_string(n) + ".php?").Add("index", place).Add("vers", Vers());
}

std::string ServerProtocol::LevelCoverPopular(int place) {
    return Query("/KVX/Levels/cover_popular.php?").Add("index", place).Add("vers", Vers());
}
std::string ServerProtocol::LevelCoverNumber(int id) {
    return Query("/KVX/Levels/cover_number.php?").Add("index", id).Add("vers", Vers());
}
std::string ServerProtocol::LevelCoverRandom() { return Query("/KVX/Levels/cover_random.php?").Add("vers", Vers()); }
std::string ServerProtocol::WorldCoverNewest(int place) {
    return Query("/KVX/Worlds/cover_newest.php?").Add("index", place).Add("vers", Vers());
}
std::string ServerProtocol::WorldCoverPopular(int place) {
    return Query("/KVX/Worlds/cover_popular.php?").Add("index", place).Add("vers", Vers());
}
std::string ServerProtocol::WorldCoverNumber(int id) {
    return Query("/KVX/Worlds/cover_number.php?").Add("index", id).Add("vers", Vers());
}
std::string ServerProtocol::WorldCoverRandom() { return Query("/KVX/Worlds/cover_random.php?").Add("vers", Vers()); }

namespace {
// The search forms: the title term first when set, the creator term after "&" only when
// a title term stands before it, then "&pageOffset=" in every case.
std::string Search(std::string path, std::string_view termName, std::string_view term, std::string_view userTerm,
                   int pageOffset, bool withVersion) {
    std::string s = std::move(path);
    // Title "cat", creator "bob" and page 2 give "levelTerm=cat&userTerm=bob&pageOffset=2"; with
    // neither term the query starts with "&pageOffset=" directly after the "?".
    if (!term.empty()) s += std::string(termName) + "=" + kvx::HttpClient::EscapeQueryValue(term);
    if (!userTerm.empty()) s += std::string(term.empty() ? "" : "&") + "userTerm=" + kvx::HttpClient::EscapeQueryValue(userTerm);
    s += "&pageOffset=" + std::to_string(pageOffset);
    if (withVersion) s += "&vers=" + kvx::HttpClient::EscapeQueryValue(GameVar::versionNum);
    return s;
}
} // namespace

std::string ServerProtocol::LevelSearch(std::string_view levelTerm, std::string_view userTerm, int pageOffset,
                                        bool withVersion) {
    return Search("/KVX/Levels/search.php?", "levelTerm", levelTerm, userTerm, pageOffset, withVersion);
}

std::string ServerProtocol::WorldSearch(std::string_view worldTerm, std::string_view userTerm, int pageOffset) {
    return Search("/KVX/Worlds/search.php?", "worldTerm", worldTerm, userTerm, pageOffset, true);
}

std::string ServerProtocol::LevelStats(int id) { return Query("/KVX/Levels/get_stats.php?").Add("index", id); }
std::string ServerProtocol::WorldStats(int id) { return Query("/KVX/Worlds/get_stats.php?").Add("index", id); }

std::string ServerProtocol::AddLevelStat(int id, int stat, int amount) {
    return Query("/KVX/Levels/add_stat.php?").Add("index", id).Add("stat", stat).Add("amount", amount);
}
std::string ServerProtocol::AddWorldStat(int id, int stat, int amount) {
    return Query("/KVX/Worlds/add_stat.php?").Add("index", id).Add("stat", stat).Add("amount", amount);
}
std::string ServerProtocol::ReportLevel(int id) { return Query("/KVX/Levels/report.php?").Add("index", id); }
// The count comes from the same script as the challenges, with -1 in place of a position;
// ReadChallengeCount reads the answer.
std::string ServerProtocol::ChallengeCount() { return "/KVX/Challenges/challenge.php?index=-1"; }
std::string ServerProtocol::Challenge(int place) {
    return "/KVX/Challenges/challenge.php?index=" + std::to_string(place);
}

// ---- sending ---------------------------------------------------------------------------

namespace {
kvx::HttpClient* ClientFor(const std::string& baseAddress) {
    kvx::HttpClient& client = kvx::HttpClient::Main();
    // The main client is shared: a base address set here stays for later requests until a call
    // brings a different one. An address the client refuses gives null.
    if (client.BaseAddress() == baseAddress || client.SetBaseAddress(baseAddress)) return &client;
    return nullptr;
}
} // namespace

std::shared_ptr<kvx::HttpRequest> ServerProtocol::Get(const std::string& baseAddress, std::string_view address) {
    kvx::HttpClient* client = ClientFor(baseAddress);
    // A refused base address gives a failed request, not null, so callers can wait on it and read
    // its error like any other.
    if (!client) return kvx::HttpClient::FailedRequest(address, "refused server address");
    return client->Get(address);
}

std::shared_ptr<kvx::HttpRequest> ServerProtocol::Get(std::string_view address) {
    return Get(GameVar::urlBase.value_or(""), address);
}

std::shared_ptr<kvx::HttpRequest> ServerProtocol::Post(const std::string& baseAddress, std::string_view address,
                                                       std::span<const std::uint8_t> body) {
    kvx::HttpClient* client = ClientFor(baseAddress);
    if (!client) return kvx::HttpClient::FailedRequest(address, "refused server address");
    return client->Post(address, body);
}

void ServerProtocol::Poll() { kvx::HttpClient::Main().Poll(); }

// ---- reading replies ----------------------------------------------------------------------

std::vector<std::string_view> ServerProtocol::Fields(std::string_view reply) {
    // There is at least one field even for an empty text, which is why the readers below use
    // fields[0] unchecked. Empty fields are kept: "5,,x" gives "5", "" and "x". The views point
    // into the reply, so it must outlive them.
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = reply.find(',', start);
        if (comma == std::string_view::npos) {
            fields.push_back(reply.substr(start));
            return fields;
        }
        fields.push_back(reply.substr(start, comma - start));
        start = comma + 1;
    }
}

std::optional<int> ServerProtocol::ReadInt(std::string_view field) {
    std::string_view t = Trim(field);
    bool negative = false;
    // The sign is taken off by hand because from_chars does not accept "+".
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    // A digit must follow the sign: from_chars takes a "-" itself, so "+-5" would otherwise read
    // as -5.
    if (t.empty() || t.front() < '0' || t.front() > '9') return std::nullopt;
    long long value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The whole field must be used up, so "12a" is refused and not read as 12.
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    if (negative) value = -value;
    // Checked after the sign is applied, in the wider type, so -2147483648 is accepted while
    // 2147483648 is not.
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

ServerProtocol::VersionCheck ServerProtocol::ReadVersionList(std::string_view reply, std::string_view versionLabel) {
    VersionCheck check;
    const auto fields = Fields(reply);
    const std::size_t length = kvx::Utf8::CodePointCount(reply);
    // The length counts code points of the whole reply, and 3 to 30 pass: "VER,1.6.1" has 9.
    check.valid = !fields.empty() && length > 2 && length <= 30 && fields[0] == "VER";
    // An exact match without trimming, and independent of valid: a label can be found in a reply
    // that is not valid.
    for (std::string_view f : fields)
        if (f == versionLabel) check.found = true;
    return check;
}

ServerProtocol::DownloadReply ServerProtocol::ReadDownload(std::string_view reply) {
    DownloadReply r;
    const auto fields = Fields(reply);
    r.id = ReadInt(fields[0]);
    // Only a bare "0" counts as not found; "0" with a line end still reads as id 0, which
    // DownloadedLevel and DownloadedWorld refuse.
    r.notFound = fields[0] == "0";
    if (fields.size() < 2) return r;
    const std::string_view payload = fields[1];
    // Tested before decoding, so the notice is not taken for Base64 data; bytes stays unset here
    // and when decoding fails.
    r.gone = Trim(payload) == "GONE OR DELETED";
    if (r.gone) return r;
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (kvx::Base64::Decode(payload, bytes, error)) {
        r.bytes = std::move(bytes);
    } else {
        kvx::Log::Warning("download reply: " + error);
    }
    return r;
}

std::optional<LevelFile> ServerProtocol::DownloadedLevel(const DownloadReply& reply) {
    // Whatever ReadDownload can leave unset is refused here, so callers may pass any reply on
    // without checking it first.
    if (!reply.id || *reply.id <= 0 || !reply.bytes || reply.bytes->empty()) return std::nullopt;
    std::optional<LevelFile> file = SaveLoad::DeserializeLevelBytes(AsBytes(*reply.bytes));
    if (file && !DownloadCheck::UsableLevel(*file)) {
        kvx::Log::Warning("downloaded level " + std::to_string(*reply.id) + " is not usable");
        return std::nullopt;
    }
    return file;
}

std::optional<WorldFile> ServerProtocol::DownloadedWorld(const DownloadReply& reply) {
    if (!reply.id || *reply.id <= 0 || !reply.bytes || reply.bytes->empty()) return std::nullopt;
    std::optional<WorldFile> file = SaveLoad::DeserializeWorldBytes(AsBytes(*reply.bytes));
    if (file && !DownloadCheck::UsableWorld(*file)) {
        kvx::Log::Warning("downloaded world " + std::to_string(*reply.id) + " is not usable");
        return std::nullopt;
    }
    return file;
}

std::optional<ServerProtocol::LevelCover> ServerProtocol::ReadLevelCover(std::string_view line) {
    const auto fields = Fields(line);
    const auto id = ReadInt(fields[0]);
    if (!id || *id <= 0 || fields.size() < 3) return std::nullopt;
    return LevelCover{*id, std::string(line), std::string(fields[1]), std::string(fields[2])};
}

std::optional<ServerProtocol::WorldCover> ServerProtocol::ReadWorldCover(std::string_view line) {
    const auto fields = Fields(line);
    const auto id = ReadInt(fields[0]);
    if (!id || *id <= 0 || fields.size() < 3) return std::nullopt;
    // The third field is trimmed, as it can carry the line end when it is the last one.
    return WorldCover{*id, std::string(line), std::string(fields[1]), std::string(Trim(fields[2]))};
}

std::vector<ServerProtocol::SearchLine> ServerProtocol::ReadSearch(std::string_view reply) {
    std::vector<SearchLine> lines;
    if (reply.empty()) return lines;
    // The final character is dropped unseen, as SplitLines does. Lines with fewer than three
    // fields are skipped below, so an index here may differ from the line's place in the reply.
    reply.remove_suffix(1);
    std::size_t start = 0;
    while (start <= reply.size()) {
        // Without a further line break find gives npos, and min turns it into the end of the text;
        // start then passes size() and ends the loop. "1,a,b\n2,c,d" gives ends 5 and 11.
        const std::size_t end = std::min(reply.find('\n', start), reply.size());
        const auto fields = Fields(reply.substr(start, end - start));
        if (fields.size() > 2)
            lines.push_back({std::string(fields[0]), std::string(fields[1]), std::string(fields[2])});
        start = end + 1;
    }
    return lines;
}

std::array<int, 3> ServerProtocol::ReadStats(std::string_view reply) {
    std::array<int, 3> stats{0, 0, 0};
    const auto fields = Fields(reply);
    for (std::size_t i = 0; i < 3 && i < fields.size(); ++i) {
        const auto n = ReadInt(fields[i]);
        // Reading stops at the first bad field, and the rest stay 0: "5,x,7" gives 5, 0, 0.
        if (!n) break;
        stats[i] = *n;
    }
    return stats;
}

std::optional<int> ServerProtocol::ReadLevelCount(std::string_view reply) {
    const auto fields = Fields(reply);
    // The count is the second of at least three fields: "a,120,b" gives 120, "a,120" nothing.
    if (fields.size() <= 2) return std::nullopt;
    return ReadInt(fields[1]);
}

std::optional<int> ServerProtocol::ReadUploadId(std::string_view reply) {
    // The whole reply must be one positive number, so an error text or 0 yields no id.
    const auto id = ReadInt(reply);
    if (!id || *id <= 0) return std::nullopt;
    return id;
}

// An unreadable reply counts as no challenges.
int ServerProtocol::ReadChallengeCount(std::string_view reply) { return ReadInt(reply).value_or(0); }

std::optional<::Challenge> ServerProtocol::ReadChallenge(std::string_view reply) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    // The whole reply is Base64 here, with no id field before it as in a download.
    if (!kvx::Base64::Decode(reply, bytes, error)) {
        kvx::Log::Warning("challenge reply: " + error);
        return std::nullopt;
    }
    if (bytes.empty()) return std::nullopt;
    // The leading :: is needed: inside ServerProtocol, Challenge names the address function.
    std::optional<::Challenge> challenge = SaveLoad::DeserializeChallengeBytes(AsBytes(bytes));
    if (challenge && !DownloadCheck::UsableChallenge(*challenge)) {
        kvx::Log::Warning("challenge reply: not usable");
        return std::nullopt;
    }
    return challenge;
}

std::optional<std::string> ServerProtocol::ReadVideoLink(std::string_view reply) {
    const std::string_view link = Trim(reply);
    // The length is that of the untrimmed reply, so white space counts towards the 11 characters
    // needed; the address test and the result use the trimmed link.
    if (reply.size() <= 10 || !kvx::Platform::IsWebAddress(link)) return std::nullopt;
    return std::string(link);
}

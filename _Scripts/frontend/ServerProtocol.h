#pragma once
// The client side of the game server's protocol: the address of every request with
// its parameters in their fixed order, sending on a base address, and the readers of
// every reply form. The screens that talk to the server (online menu, search, lists,
// world panel, challenges, notices, world play) build on this unit; uploads go through
// OnlineManager.
//
// Addresses are the part after the base address: a path, and for scripts "?" and the
// parameters as name=value joined by "&". Every value goes through the one encoder
// (HttpClient::EscapeQueryValue: UTF-8 bytes, unreserved characters literal, "%HH"
// upper case); numbers are plain decimal.
//
// Replies are untrusted text. Fields are split on "," with no quoting; a number is a
// decimal 32-bit integer with an optional sign and white space around it; anything
// else in a number field, or a Base64 field that does not decode, makes the reply
// unusable, and the readers say so instead of guessing. A failed request (transport
// error or a status outside 2xx, such as an HTTP error page) is never read as data:
// the HTTP client hands it over as an empty reply.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Challenge Generation/Challenge.h"
#include "_Scripts/data/LevelFile.h"
#include "_Scripts/data/WorldFile.h"

namespace kvx {
class HttpRequest;
}

class ServerProtocol {
public:
    // The server base address: the one the game is built with, unless a test has set
    // another for the run (a local server on a free port); empty restores the built one.
    static std::string DefaultBaseAddress();
    static void SetBaseAddressForRun(std::string address);
    // The version label the game is built with (the title's label; the version check
    // looks for it in the server's list).
    static std::string BuiltVersionLabel();

    // Request address builder: the path, then each parameter in the order added.
    class Query {
    public:
        explicit Query(std::string path) : text_(std::move(path)) {}
        Query& Add(std::string_view name, std::string_view value);
        Query& Add(std::string_view name, int value);
        const std::string& Text() const { return text_; }
        operator std::string() const { return text_; }

    private:
        std::string text_;
        bool first_ = true;
    };

    // ---- addresses --------------------------------------------------------------
    static std::string VersionList();
    static std::string Notice();
    static std::string LatestVideo();
    static std::string UploadLevel(std::string_view levelName, std::string_view userName, std::string_view thumbnail,
                                   std::string_view hash, std::string_view guid, std::string_view device,
                                   std::string_view version);
    static std::string UploadWorld(std::string_view worldName, std::string_view userName, std::string_view hash,
                                   std::string_view guid, std::string_view device, std::string_view version);
    static std::string SendBug(std::string_view guid);
    // The level picker's search tab sends these two without "vers".
    static std::string Level(int id, bool withVersion = true);
    static std::string World(int id);
    static std::string RandomLevel();
    static std::string LevelCount();
    // endpoint: 1, 2 or 3 (three equal copies of the newest list).
    static std::string LevelCoverNewest(int endpoint, int place);
    static std::string LevelCoverPopular(int place);
    static std::string LevelCoverNumber(int id);
    static std::string LevelCoverRandom();
    static std::string WorldCoverNewest(int place);
    static std::string WorldCoverPopular(int place);
    static std::string WorldCoverNumber(int id);
    static std::string WorldCoverRandom();
    // An empty term is left out.
    static std::string LevelSearch(std::string_view levelTerm, std::string_view userTerm, int pageOffset,
                                   bool withVersion = true);
    static std::string WorldSearch(std::string_view worldTerm, std::string_view userTerm, int pageOffset);
    static std::string LevelStats(int id);
    static std::string WorldStats(int id);
    // stat: 1 play or download, 2 like, 3 clear; amount 1, or -1 to take a like back.
    static std::string AddLevelStat(int id, int stat, int amount);
    static std::string AddWorldStat(int id, int stat, int amount);
    static std::string ReportLevel(int id);
    static std::string ChallengeCount();
    static std::string Challenge(int place);

    // ---- sending ----------------------------------------------------------------
    // On the game's HTTP client with the given base address; a base address the
    // client refuses gives a request that has already failed.
    static std::shared_ptr<kvx::HttpRequest> Get(const std::string& baseAddress, std::string_view address);
    // On GameVar::urlBase, the base of every request but the uploads.
    static std::shared_ptr<kvx::HttpRequest> Get(std::string_view address);
    static std::shared_ptr<kvx::HttpRequest> Post(const std::string& baseAddress, std::string_view address,
                                                  std::span<const std::uint8_t> body);
    // Moves every request on; the frame loop calls it once a frame.
    static void Poll();

    // ---- reading replies --------------------------------------------------------
    static std::vector<std::string_view> Fields(std::string_view reply);
    static std::optional<int> ReadInt(std::string_view field);

    struct VersionCheck {
        bool valid = false; // 3 to 30 characters, first field "VER"
        bool found = false; // a field equals the label exactly
    };
    static VersionCheck ReadVersionList(std::string_view reply, std::string_view versionLabel);

    // A download reply: "id,Base64 of the stored file".
    struct DownloadReply {
        std::optional<int> id; // field 0 as a number
        bool notFound = false; // field 0 is "0"
        bool gone = false;     // field 1 is "GONE OR DELETED"
        std::optional<std::vector<std::uint8_t>> bytes; // field 1 decoded; none when missing or not Base64
    };
    static DownloadReply ReadDownload(std::string_view reply);
    // The file in a usable download: id above 0, bytes that are not empty and read as a
    // stored file. None otherwise.
    static std::optional<LevelFile> DownloadedLevel(const DownloadReply& reply);
    static std::optional<WorldFile> DownloadedWorld(const DownloadReply& reply);

    struct LevelCover {
        int id = 0;
        std::string line;  // the whole line, for the card's thumbnail
        std::string title; // field 1
        std::string creator;
    };
    // None (the card stays hidden) unless field 0 is above 0 and the title and creator
    // fields are there.
    static std::optional<LevelCover> ReadLevelCover(std::string_view line);
    struct WorldCover {
        int id = 0;
        std::string line;
        std::string name;
        std::string creator;
    };
    static std::optional<WorldCover> ReadWorldCover(std::string_view line);

    struct SearchLine {
        std::string idField; // field 0 as sent; choosing the line requests it
        std::string title;
        std::string creator;
    };
    static constexpr int kSearchPageLines = 48;
    // Lines of more than two fields; the reply's last character is not part of them.
    static std::vector<SearchLine> ReadSearch(std::string_view reply);

    // Downloads, likes, clears; reading stops at the first missing or non-numeric field.
    static std::array<int, 3> ReadStats(std::string_view reply);
    // Field 1 of a reply of more than two fields, when it is a number.
    static std::optional<int> ReadLevelCount(std::string_view reply);
    // The new id (above 0), or none: the upload failed.
    static std::optional<int> ReadUploadId(std::string_view reply);
    // Not a number counts as 0.
    static int ReadChallengeCount(std::string_view reply);
    static std::optional<::Challenge> ReadChallenge(std::string_view reply);
    // The link to open: longer than 10 characters and an absolute http(s) address.
    static std::optional<std::string> ReadVideoLink(std::string_view reply);
};

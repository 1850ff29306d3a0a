#pragma once
// The protocol server's state in one SQLite database: levels, worlds, bug-report
// levels, reports, challenges and the served texts (version list, notice, video link).
//
// Ids come from AUTOINCREMENT and are never reused, so the newest list's place p is
// always the level with id (highest id - p); a removed level keeps its row and its id.
// Every statement is prepared with bound parameters: no request text ever becomes SQL.
// All calls are serialised by one mutex, so the HTTP threads may share a store.
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace kvx::server {

enum class Kind { Level, World };

struct Upload {
    std::string name;
    std::string creator;
    std::string thumbnail; // levels only
    std::string hash;
    std::string guid;
    std::string device;
    std::string version;
    std::string body; // the stored file's bytes as sent
};

struct Cover {
    int id = 0;
    std::string name;
    std::string creator;
    std::string thumbnail; // levels only
};

struct Download {
    int id = 0;
    bool removed = false;
    std::string body;
};

struct SearchLine {
    int id = 0;
    std::string name;
    std::string creator;
};

class ServerStore {
public:
    static constexpr int kSearchPage = 48;

    // Opens (creating when missing) the database file; ":memory:" keeps nothing.
    // Valid() is false, with the reason in Error(), when the file cannot be used.
    explicit ServerStore(const std::string& file);
    ~ServerStore();
    ServerStore(const ServerStore&) = delete;
    ServerStore& operator=(const ServerStore&) = delete;

    bool Valid() const { return db_ != nullptr; }
    const std::string& Error() const { return error_; }

    // The new id, or none when the store refused it (full id range, write error).
    std::optional<int> Add(Kind kind, const Upload& upload);
    std::optional<int> AddBug(std::string_view guid, std::string_view body);
    std::optional<Download> Get(Kind kind, int id);
    // A random level or world that is not removed.
    std::optional<Download> Random(Kind kind);
    std::optional<Cover> CoverById(Kind kind, int id);
    std::optional<Cover> RandomCover(Kind kind);
    // Place 0 is the most liked (then the most downloaded, then the newest).
    std::optional<Cover> PopularCover(Kind kind, std::int64_t place);
    // The highest id ever given (0 when none).
    int HighestId(Kind kind);
    int LiveCount(Kind kind);
    // Terms match anywhere in the name or creator, ignoring ASCII case; an empty term
    // matches everything. Newest first, one page of kSearchPage lines.
    std::vector<SearchLine> Search(Kind kind, std::string_view nameTerm, std::string_view creatorTerm,
                                   std::int64_t page);
    // Downloads, likes, clears; none for an unknown id.
    std::optional<std::array<int, 3>> Stats(Kind kind, int id);
    // stat 1 downloads, 2 likes, 3 clears; a count never goes below 0. False for an
    // unknown or removed id.
    bool AddStat(Kind kind, int id, int stat, int amount);
    bool Report(int levelId);
    int ReportCount(int levelId);
    // Marks a level or world as removed: downloads answer "GONE OR DELETED".
    bool Remove(Kind kind, int id);

    int ChallengeCount();
    std::optional<std::string> Challenge(int place);
    // Appends a stored challenge file; returns its place.
    std::optional<int> AddChallenge(std::string_view body);

    std::optional<std::string> Text(std::string_view name);
    bool SetText(std::string_view name, std::string_view value);

private:
    bool Exec(const char* sql);
    std::optional<Cover> OneCover(const std::string& sql, std::int64_t arg);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::string error_;
};

} // namespace kvx::server

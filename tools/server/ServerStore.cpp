/*
 * Keeps levels, worlds, bug reports, level reports, challenges and named texts in one SQLite
 * database. The methods share the connection db_; those that run a statement hold mutex_ for the
 * whole of it, while Random, RandomCover and the cover lookups leave the locking to the methods
 * they call. If the database could not be opened, db_ is null and calls return an empty result,
 * zero or false. Removing a level or world only sets a flag, so ids stay taken and counts, covers
 * and searches must filter on `removed`.
 */
#include "tools/server/ServerStore.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <random>

#include "engine/core/Log.h"

namespace kvx::server {

namespace {

// SQL cannot take a table name as a bound parameter, so it is joined into the text; it comes from
// these two literals and not from a request.
const char* Table(Kind kind) { return kind == Kind::Level ? "levels" : "worlds"; }

// Whole seconds since the Unix epoch, as kept in the `created` columns.
std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// One prepared statement; finalised when it goes out of scope.
class Statement {
public:
    // A failed prepare is logged and leaves stmt_ null. Binding then does nothing and Step returns
    // false, so callers can chain the binds and test only Step or Run.
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) {
            Log::Error(std::string("server store: ") + sqlite3_errmsg(db));
            stmt_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return stmt_ != nullptr; }
    // Parameters count from 1, as in "?1", while the result columns in Int and Str count from 0.
    Statement& Bind(int i, std::int64_t v) {
        if (stmt_) sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    Statement& Bind(int i, std::string_view v) {
        // SQLITE_TRANSIENT makes SQLite take its own copy. Search binds temporary strings that are
        // gone before Step runs, so a borrowed pointer would dangle.
        if (stmt_) sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindBlob(int i, std::string_view v) {
        if (stmt_) sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True while a row is there.
    bool Step() {
        if (!stmt_) return false;
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) Log::Error(std::string("server store: ") + sqlite3_errmsg(db_));
        // Step returns false both at the end and on an error; done_ is what tells them apart, and
        // Run reports it.
        done_ = rc == SQLITE_DONE;
        return false;
    }
    // Runs a statement without rows; true when it completed.
    bool Run() {
        Step();
        return done_;
    }
    // Int and Str do not check stmt_ and are meant for use only after Step returned true.
    std::int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    // Copies by byte count, so zero bytes inside a body survive. The pointer comes back null for
    // NULL and for an empty blob, and both become an empty string.
    std::string Str(int col) const {
        const void* p = sqlite3_column_blob(stmt_, col);
        const int n = sqlite3_column_bytes(stmt_, col);
        return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool done_ = false;
};

// A LIKE pattern matching the term anywhere, with the term's own wildcards escaped.
std::string Contains(std::string_view term) {
    std::string p = "%";
    for (char c : term) {
        // The backslash is escaped as well, since it is the ESCAPE character in Search. "50%_a"
        // becomes "%50\%\_a%", and an empty term becomes "%%", which matches any text.
        if (c == '%' || c == '_' || c == '\\') p += '\\';
        p += c;
    }
    return p + "%";
}

} // namespace

ServerStore::ServerStore(const std::string& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite can hand back a connection even when opening fails. Its message is read before
        // the close, which ends the connection the message belongs to.
        error_ = db_ ? sqlite3_errmsg(db_) : "cannot open the database";
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // Waits up to five seconds for a lock held by another connection before giving up.
    sqlite3_busy_timeout(db_, 5000);
    // The chain stops at the first failure, so the message read below belongs to that step. IF NOT
    // EXISTS leaves an existing table untouched, so a column added here would not reach a database
    // made earlier. AUTOINCREMENT keeps ids from being handed out twice.
    const bool ok = Exec("PRAGMA journal_mode=WAL") &&
                    Exec("CREATE TABLE IF NOT EXISTS levels(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
                         "creator TEXT NOT NULL, thumbnail TEXT NOT NULL, hash TEXT NOT NULL, guid TEXT NOT NULL, "
                         "dev TEXT NOT NULL, vers TEXT NOT NULL, body BLOB NOT NULL, created INTEGER NOT NULL, "
                         "downloads INTEGER NOT NULL DEFAULT 0, likes INTEGER NOT NULL DEFAULT 0, "
                         "clears INTEGER NOT NULL DEFAULT 0, removed INTEGER NOT NULL DEFAULT 0)") &&
                    Exec("CREATE TABLE IF NOT EXISTS worlds(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
                         "creator TEXT NOT NULL, thumbnail TEXT NOT NULL DEFAULT '', hash TEXT NOT NULL, "
                         "guid TEXT NOT NULL, dev TEXT NOT NULL, vers TEXT NOT NULL, body BLOB NOT NULL, "
                         "created INTEGER NOT NULL, downloads INTEGER NOT NULL DEFAULT 0, "
                         "likes INTEGER NOT NULL DEFAULT 0, clears INTEGER NOT NULL DEFAULT 0, "
                         "removed INTEGER NOT NULL DEFAULT 0)") &&
                    Exec("CREATE TABLE IF NOT EXISTS bugs(id INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT NOT NULL, "
                         "body BLOB NOT NULL, created INTEGER NOT NULL)") &&
                    Exec("CREATE TABLE IF NOT EXISTS reports(id INTEGER PRIMARY KEY AUTOINCREMENT, "
                         "level INTEGER NOT NULL, created INTEGER NOT NULL)") &&
                    Exec("CREATE TABLE IF NOT EXISTS challenges(place INTEGER PRIMARY KEY, body BLOB NOT NULL)") &&
                    Exec("CREATE TABLE IF NOT EXISTS texts(name TEXT PRIMARY KEY, value TEXT NOT NULL)") &&
                    Exec("CREATE INDEX IF NOT EXISTS levels_popular ON levels(removed, likes DESC, downloads DESC, "
                         "id DESC)") &&
                    Exec("CREATE INDEX IF NOT EXISTS worlds_popular ON worlds(removed, likes DESC, downloads DESC, "
                         "id DESC)");
    if (!ok) {
        error_ = sqlite3_errmsg(db_);
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

ServerStore::~ServerStore() {
    if (db_) sqlite3_close(db_);
}

// Used only while the constructor sets up the tables, so it takes no lock. The message is
// allocated by SQLite and has to go back through sqlite3_free.
bool ServerStore::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    Log::Error(std::string("server store: ") + (message ? message : "error"));
    sqlite3_free(message);
    return false;
}

std::optional<int> ServerStore::Add(Kind kind, const Upload& u) {
    std::lock_guard lock(mutex_);
    if (!db_) return std::nullopt;
    // Ids travel as 32-bit integers; the store is full before it would pass that.
    {
        // Removed rows still count towards the maximum. The lock is held from here to the insert,
        // so no other thread using this store can take an id in between.
        Statement s(db_, std::string("SELECT IFNULL(MAX(id), 0) FROM ") + Table(kind));
        if (!s.Step() || s.Int(0) >= INT_MAX) return std::nullopt;
    }
    Statement s(db_, std::string("INSERT INTO ") + Table(kind) +
                         "(name, creator, thumbnail, hash, guid, dev, vers, body, created) "
                         "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    // The numbers follow the column list above. The body is bound as a blob, the other fields as
    // text and the time as an integer.
    s.Bind(1, u.name).Bind(2, u.creator).Bind(3, u.thumbnail).Bind(4, u.hash).Bind(5, u.guid).Bind(6, u.device);
    s.Bind(7, u.version).BindBlob(8, u.body).Bind(9, Now());
    if (!s.Run()) return std::nullopt;
    // The last row id belongs to the connection, so it must be read under the same lock as the
    // insert, or another thread's insert could replace it.
    return static_cast<int>(sqlite3_last_insert_rowid(db_));
}

// Bug reports have a table and an id sequence of their own, apart from levels and worlds.
std::optional<int> ServerStore::AddBug(std::string_view guid, std::string_view body) {
    std::lock_guard lock(mutex_);
    if (!db_) return std::nullopt;
    Statement s(db_, "INSERT INTO bugs(guid, body, created) VALUES(?1, ?2, ?3)");
    s.Bind(1, guid).BindBlob(2, body).Bind(3, Now());
    if (!s.Run()) return std::nullopt;
    const auto id = sqlite3_last_insert_rowid(db_);
    if (id > INT_MAX) return std::nullopt;
    return static_cast<int>(id);
}

// Does not filter removed rows: the flag goes back to the caller, which can then tell a deleted
// item from an id that never existed. The download counter is left alone; AddStat changes it.
std::optional<Download> ServerStore::Get(Kind kind, int id) {
    std::lock_guard lock(mutex_);
    if (!db_) return std::nullopt;
    Statement s(db_, std::string("SELECT id, removed, body FROM ") + Table(kind) + " WHERE id = ?1");
    s.Bind(1, id);
    if (!s.Step()) return std::nullopt;
    return Download{static_cast<int>(s.Int(0)), s.Int(1) != 0, s.Str(2)};
}

// Takes no lock here, because RandomCover and Get lock for themselves. An item removed between the
// two calls comes back with its removed flag set.
std::optional<Download> ServerStore::Random(Kind kind) {
    std::optional<Cover> cover = RandomCover(kind);
    if (!cover) return std::nullopt;
    return Get(kind, cover->id);
}

// The query must select id, name, creator and thumbnail in that order and use "?1" as its one
// parameter. No row gives none.
std::optional<Cover> ServerStore::OneCover(const std::string& sql, std::int64_t arg) {
    std::lock_guard lock(mutex_);
    if (!db_) return std::nullopt;
    Statement s(db_, sql);
    s.Bind(1, arg);
    if (!s.Step()) return std::nullopt;
    return Cover{static_cast<int>(s.Int(0)), s.Str(1), s.Str(2), s.Str(3)};
}

std::optional<Cover> ServerStore::CoverById(Kind kind, int id) {
    return OneCover(std::string("SELECT id, name, creator, thumbnail FROM ") + Table(kind) +
                        " WHERE id = ?1 AND removed = 0",
                    id);
}

// HighestId counts removed rows, so the starting id may lie above every live one. With live ids 2
// and 6 and highest id 10, a start of 4 gives 6, while a start of 8 finds nothing and the second
// query, from 1, gives 2.
std::optional<Cover> ServerStore::RandomCover(Kind kind) {
    const int highest = HighestId(kind);
    if (highest <= 0) return std::nullopt;
    // One generator per thread, so drawing a number needs no lock.
    static thread_local std::mt19937 rng{std::random_device{}()};
    const int start = std::uniform_int_distribution<int>(1, highest)(rng);
    // The first live row from a random id on, wrapping round. Both walk the key: the
    // "+" keeps the planner off the popular index, which would mean a sort of every row.
    const std::string select = std::string("SELECT id, name, creator, thumbnail FROM ") + Table(kind);
    if (auto cover = OneCover(select + " WHERE +removed = 0 AND id >= ?1 ORDER BY id LIMIT 1", start)) return cover;
    return OneCover(select + " WHERE +removed = 0 AND id >= ?1 ORDER BY id LIMIT 1", 1);
}

// `place` counts from 0, and one past the last live row gives none. Ties in likes go to the higher
// downloads, then to the higher id. The order repeats the columns of the popular index, which lets
// SQLite read the rows already sorted; change both together.
std::optional<Cover> ServerStore::PopularCover(Kind kind, std::int64_t place) {
    if (place < 0) return std::nullopt;
    return OneCover(std::string("SELECT id, name, creator, thumbnail FROM ") + Table(kind) +
                        " WHERE removed = 0 ORDER BY likes DESC, downloads DESC, id DESC LIMIT 1 OFFSET ?1",
                    place);
}

// MAX over an empty table is NULL, which IFNULL turns into 0. Removed rows count too.
int ServerStore::HighestId(Kind kind) {
    std::lock_guard lock(mutex_);
    if (!db_) return 0;
    Statement s(db_, std::string("SELECT IFNULL(MAX(id), 0) FROM ") + Table(kind));
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

int ServerStore::LiveCount(Kind kind) {
    std::lock_guard lock(mutex_);
    if (!db_) return 0;
    Statement s(db_, std::string("SELECT COUNT(*) FROM ") + Table(kind) + " WHERE removed = 0");
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

// Both terms must match, and the newest ids come first. By SQLite's default, LIKE ignores case for
// ASCII letters only.
std::vector<SearchLine> ServerStore::Search(Kind kind, std::string_view nameTerm, std::string_view creatorTerm,
                                            std::int64_t page) {
    std::vector<SearchLine> lines;
    std::lock_guard lock(mutex_);
    if (!db_ || page < 0 || page > INT_MAX) return lines;
    Statement s(db_, std::string("SELECT id, name, creator FROM ") + Table(kind) +
                         " WHERE +removed = 0 AND name LIKE ?1 ESCAPE '\\' AND creator LIKE ?2 ESCAPE '\\' "
                         "ORDER BY id DESC LIMIT ?3 OFFSET ?4");
    // Page 0 starts at the first match and page 2 skips 2 * kSearchPage rows. `page` is 64-bit, so
    // the product is not worked out in 32 bits.
    s.Bind(1, Contains(nameTerm)).Bind(2, Contains(creatorTerm)).Bind(3, kSearchPage).Bind(4, page * kSearchPage);
    while (s.Step()) lines.push_back({static_cast<int>(s.Int(0)), s.Str(1), s.Str(2)});
    return lines;
}

// Removed rows still report their numbers; only an unknown id gives none.
std::optional<std::array<int, 3>> ServerStore::Stats(Kind kind, int id) {
    std::lock_guard lock(mutex_);
    if (!db_) return std::nullopt;
    Statement s(db_, std::string("SELECT downloads, likes, clears FROM ") + Table(kind) + " WHERE id = ?1");
    s.Bind(1, id);
    if (!s.Step()) return std::nullopt;
    return std::array<int, 3>{static_cast<int>(s.Int(0)), static_cast<int>(s.Int(1)), static_cast<int>(s.Int(2))};
}

bool ServerStore::AddStat(Kind kind, int id, int stat, int amount) {
    // The column name is joined into the SQL below, so it is picked from literals, and any other
    // stat is refused.
    const char* column = stat == 1 ? "downloads" : stat == 2 ? "likes" : stat == 3 ? "clears" : nullptr;
    if (!column) return false;
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    const std::string c = column;
    // The result is held between 0 and 2147483647: a like taken back at 0 stays at 0, and a full
    // counter stays full, so replies always fit a 32-bit integer.
    Statement s(db_, std::string("UPDATE ") + Table(kind) + " SET " + c + " = MIN(MAX(" + c +
                         " + ?1, 0), 2147483647) WHERE id = ?2 AND removed = 0");
    s.Bind(1, amount).Bind(2, id);
    // An UPDATE that matches no row also completes, so the change count is what shows that a live
    // row with this id was there.
    return s.Run() && sqlite3_changes(db_) == 1;
}

// The level must exist, but a removed one can still be reported. Each call adds a row, so repeated
// reports add up in ReportCount.
bool ServerStore::Report(int levelId) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    {
        Statement s(db_, "SELECT 1 FROM levels WHERE id = ?1");
        s.Bind(1, levelId);
        if (!s.Step()) return false;
    }
    Statement s(db_, "INSERT INTO reports(level, created) VALUES(?1, ?2)");
    s.Bind(1, levelId).Bind(2, Now());
    return s.Run();
}

int ServerStore::ReportCount(int levelId) {
    std::lock_guard lock(mutex_);
    if (!db_) return 0;
    Statement s(db_, "SELECT COUNT(*) FROM reports WHERE level = ?1");
    s.Bind(1, levelId);
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

// The row and its body stay in the table. Removing an item twice returns true both times, because
// SQLite counts the matched row even when its value stays the same.
bool ServerStore::Remove(Kind kind, int id) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    Statement s(db_, std::string("UPDATE ") + Table(kind) + " SET removed = 1 WHERE id = ?1");
    s.Bind(1, id);
    return s.Run() && sqlite3_changes(db_) == 1;
}

int ServerStore::ChallengeCount() {
    std::lock_guard lock(mutex_);
    if (!db_) return 0;
    Statement s(db_, "SELECT COUNT(*) FROM challenges");
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

// Places count from 0, as AddChallenge gives them out.
std::optional<std::string> ServerStore::Challenge(int place) {
    std::lock_guard lock(mutex_);
    if (!db_) return std::nullopt;
    Statement s(db_, "SELECT body FROM challenges WHERE place = ?1");
    s.Bind(1, place);
    if (!s.Step()) return std::nullopt;
    return s.Str(0);
}

std::optional<int> ServerStore::AddChallenge(std::string_view body) {
    std::lock_guard lock(mutex_);
    if (!db_) return std::nullopt;
    // The place is the number of rows so far, worked out in the insert itself: the first challenge
    // gets 0, the next 1. Places stay without gaps only as long as no row is deleted; after a
    // deletion the count could hit a place already in use.
    Statement s(db_, "INSERT INTO challenges(place, body) SELECT COUNT(*), ?1 FROM challenges");
    s.BindBlob(1, body);
    if (!s.Run()) return std::nullopt;
    // `place` is the integer primary key and so the row id, which is why this returns the place.
    return static_cast<int>(sqlite3_last_insert_rowid(db_));
}

// None means the text was never set; one set to an empty string comes back as an empty string.
std::optional<std::string> ServerStore::Text(std::string_view name) {
    std::lock_guard lock(mutex_);
    if (!db_) return std::nullopt;
    Statement s(db_, "SELECT value FROM texts WHERE name = ?1");
    s.Bind(1, name);
    if (!s.Step()) return std::nullopt;
    return s.Str(0);
}

bool ServerStore::SetText(std::string_view name, std::string_view value) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    // The name is the primary key, so setting a text again replaces its value instead of adding a
    // second row.
    Statement s(db_, "INSERT INTO texts(name, value) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET value = ?2");
    s.Bind(1, name).Bind(2, value);
    return s.Run();
}

} // namespace kvx::server

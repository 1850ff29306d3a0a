/*
 * Turns game paths into real files under one root folder and reads, writes, moves, deletes and
 * lists them through system calls and std::filesystem. A game path goes through Resolve first, and
 * the work is done on the path it gives back. Writes run through PendingWrite: BeginWrite opens a
 * temporary file beside the target, Append fills it and Commit renames it into place. Its
 * descriptor doubles as its state, -1 meaning empty, failed, finished or moved from. The shared
 * instance takes its folder name once, so the name has to be set before Main() first runs.
 */
#include "engine/io/Storage.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/io/Utf8.h"

namespace kvx {
namespace fs = std::filesystem;

namespace {

// A path as it may be shown in a log line: control bytes written as \xNN.
std::string Printable(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7F) {
            // A newline (0x0A) comes out as the four characters \x0A: the high half 0 and the low
            // half 10 each pick a digit. A name with control bytes therefore cannot break up a log
            // line.
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

void Fail(std::string_view what, std::string_view path, const std::string& reason) {
    Log::Error("Storage: " + std::string(what) + " " + Printable(path) + ": " + reason);
}

// Reads up to `limit` bytes of a regular file.
std::optional<std::vector<std::uint8_t>> ReadFile(const fs::path& real, std::string_view path, std::size_t limit) {
    const int fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail("cannot read", path, ErrnoText(errno));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Fail("cannot read", path, "not a file");
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    // The size from fstat is only a first guess for the buffer; the loop below decides how much is
    // really read.
    bytes.resize(std::min<std::size_t>(limit, static_cast<std::size_t>(st.st_size)));
    std::size_t done = 0;
    // The file may grow or shrink while it is read; read until EOF or the limit.
    for (;;) {
        // A full buffer does not prove the end of the file, so it grows by up to 64 KiB and reads
        // again. A 100000-byte file without a limit fills the buffer, which grows to 165536; the
        // next read returns 0 and the final resize cuts it back to 100000. With a limit of 16 the
        // loop stops here after 16 bytes.
        if (done == bytes.size()) {
            if (done >= limit) break;
            bytes.resize(std::min(limit, done + 65536));
        }
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, because close may overwrite errno.
            const int err = errno;
            ::close(fd);
            Fail("cannot read", path, ErrnoText(err));
            return std::nullopt;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

// A rename changes the folder, not the file, so it is the folder that has to be flushed to make a
// new name last.
bool SyncFolderAt(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

// Tries XDG_DATA_HOME, HOME, the user's passwd entry and last the temporary folder. Relative
// values are passed over, since they would make the place depend on the working directory. With
// HOME=/home/u and the name "demo" the result is /home/u/.local/share/demo.
fs::path Storage::DefaultRoot(std::string_view folderName) {
    const fs::path name{std::string(folderName)};
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return fs::path(xdg) / name;
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') home = pw->pw_dir;
    }
    // Checked again because the passwd lookup may have failed and left `home` null or relative.
    if (home && home[0] == '/') return fs::path(home) / ".local" / "share" / name;
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    Log::Warning("Storage: no home folder; keeping data under " + (tmp / name).string());
    return (ec ? fs::path("/tmp") : tmp) / name;
}

namespace {
// Held in a function so that it is constructed on first use, even when another file's static
// initialiser calls in early.
std::string& MainName() {
    static std::string name;
    return name;
}
bool& MainMade() {
    static bool made = false;
    return made;
}
} // namespace

bool Storage::SetMainFolderName(std::string_view folderName) {
    // The explicit length 3 keeps the NUL in the set of refused characters; a plain C string would
    // end before it.
    const bool plain = !folderName.empty() && folderName != "." && folderName != ".." &&
                       folderName.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
    if (!plain) {
        Log::Error("Storage: refused data folder name \"" + Printable(folderName) + "\"");
        return false;
    }
    if (MainMade()) {
        // Setting the same name again is harmless and succeeds; only a different one is refused.
        if (folderName == MainName()) return true;
        Log::Error("Storage: the data folder is already in use; its name cannot change now");
        return false;
    }
    MainName() = std::string(folderName);
    return true;
}

const std::string& Storage::MainFolderName() { return MainName(); }

Storage& Storage::Main() {
    // The initialiser runs once, on the first call. It raises the flag before it reads the name,
    // so from then on SetMainFolderName accepts no other name.
    static Storage storage = [] {
        MainMade() = true;
        if (MainName().empty()) {
            // The application forgot to name its folder; keep its data apart from others'.
            Log::Error("Storage: no data folder name was set; using \"unnamed\"");
            MainName() = "unnamed";
        }
        return Storage(DefaultRoot(MainName()));
    }();
    return storage;
}

Storage::Storage(fs::path root) : root_(std::move(root)) {
    std::error_code ec;
    // The error code is not looked at: the is_directory test covers both a folder that was there
    // already and one that could not be made. A failure is only logged, and later operations then
    // fail one by one.
    fs::create_directories(root_, ec);
    if (!fs::is_directory(root_, ec)) Log::Error("Storage: cannot create the data folder " + root_.string());
}

// Builds the real path part by part from the root. Empty parts and "." are dropped, so "/a//b/./"
// gives root/a/b, and "/" gives the root itself, which is why BeginWrite and Move compare the
// result with root_. Any ".." is refused, even one that would stay inside, such as "/a/../b". The
// check is on the text alone; the file need not exist.
std::optional<fs::path> Storage::Resolve(std::string_view path) const {
    const auto refuse = [&](const char* why) {
        Log::Error("Storage: refused path \"" + Printable(path) + "\" (" + why + ")");
        return std::nullopt;
    };
    if (path.empty() || path.front() != '/') return refuse("must begin with /");
    if (path.find('\0') != std::string_view::npos) return refuse("NUL byte");
    fs::path real = root_;
    std::size_t pos = 0;
    while (pos < path.size()) {
        std::size_t end = path.find('/', pos);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(pos, end - pos);
        // Steps over the slash; after the last part this passes the end of the path and stops the
        // loop.
        pos = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") return refuse("leaves the data folder");
        real /= std::string(part);
    }
    return real;
}

bool Storage::FileExists(std::string_view path) const {
    const auto real = Resolve(path);
    // The overload with an error code does not throw on a file system error; such an error counts
    // as "no".
    std::error_code ec;
    return real && fs::is_regular_file(*real, ec);
}

bool Storage::FolderExists(std::string_view path) const {
    const auto real = Resolve(path);
    std::error_code ec;
    return real && fs::is_directory(*real, ec);
}

std::optional<std::vector<std::uint8_t>> Storage::ReadBytes(std::string_view path) const {
    const auto real = Resolve(path);
    if (!real) return std::nullopt;
    // The largest size_t stands for no limit.
    return ReadFile(*real, path, static_cast<std::size_t>(-1));
}

std::optional<std::string> Storage::ReadText(std::string_view path) const {
    const auto bytes = ReadBytes(path);
    if (!bytes) return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // The view points into `bytes`, so the text is copied out before that buffer goes away. The
    // encoding is not checked here.
    return std::string(Utf8::SkipBom(text));
}

std::optional<std::vector<std::uint8_t>> Storage::ReadFirstBytes(std::string_view path, std::size_t count) const {
    const auto real = Resolve(path);
    if (!real) return std::nullopt;
    return ReadFile(*real, path, count);
}

// Taking the descriptor away from `other` leaves it inert, so its destructor neither closes the
// file nor deletes the temporary one.
Storage::PendingWrite::PendingWrite(PendingWrite&& other) noexcept
    : storage_(other.storage_),
      fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      real_(std::move(other.real_)),
      temp_(std::move(other.temp_)),
      size_(std::exchange(other.size_, 0)) {}

Storage::PendingWrite& Storage::PendingWrite::operator=(PendingWrite&& other) noexcept {
    // Without this test a self-assignment would abandon the object's own write. Otherwise an
    // unfinished write held here is dropped before the new one is taken over.
    if (this != &other) {
        Abandon();
        storage_ = other.storage_;
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        real_ = std::move(other.real_);
        temp_ = std::move(other.temp_);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

// Does nothing once fd_ is -1, so it can be called repeatedly and after Commit.
void Storage::PendingWrite::Abandon() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
}

bool Storage::PendingWrite::Fail(int err) {
    Abandon();
    // The member Fail(int) hides the free function here, hence the qualified name. `err` was
    // passed by value, so the close and unlink in Abandon cannot change it.
    kvx::Fail("cannot write", path_, ErrnoText(err));
    return false;
}

// On failure the result has no descriptor: ok() is false, and Append and Commit return false
// without a second log line. Folders are not created here, so the target's folder must exist. The
// result keeps a pointer to this Storage, which must outlive its use.
Storage::PendingWrite Storage::BeginWrite(std::string_view path) {
    PendingWrite w;
    w.storage_ = this;
    w.path_ = std::string(path);
    const auto real = Resolve(path);
    if (!real) return w;
    if (*real == root_) {
        kvx::Fail("cannot write", path, "no file name");
        return w;
    }
    w.real_ = *real;
    // The same folder means the same file system, which rename needs to replace the target in one
    // step. mkstemp writes the real name over the six X's.
    std::string temp = (real->parent_path() / (std::string(kTempPrefix) + "XXXXXX")).string();
    if (Fails(WriteStep::Open)) {
        kvx::Fail("cannot write", path, ErrnoText(ENOSPC));
        return w;
    }
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        kvx::Fail("cannot write", path, ErrnoText(errno));
        return w;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    w.fd_ = fd;
    w.temp_ = std::move(temp);
    return w;
}

Storage::PendingWrite Storage::BeginWrite(std::string_view path, std::span<const std::uint8_t> bytes) {
    PendingWrite w = BeginWrite(path);
    // The result can be ignored: a failed Append closes the descriptor, and Commit then returns
    // false.
    w.Append(bytes);
    return w;
}

bool Storage::PendingWrite::Append(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) return false;
    if (storage_->Fails(WriteStep::Write)) {
        // A full disk stops part-way: leave half of the data in the temporary file.
        ssize_t written = ::write(fd_, bytes.data(), bytes.size() / 2);
        (void)written;
        return Fail(ENOSPC);
    }
    // write may take fewer bytes than it was given, so the rest is offered again; an interrupted
    // call is simply repeated.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(errno);
        done += static_cast<std::size_t>(n);
    }
#ifdef __linux__
    // Starts the disk on the new data without waiting; Commit's fsync then has less to wait for.
    if (bytes.size() >= 65536) ::sync_file_range(fd_, static_cast<off_t>(size_), static_cast<off_t>(bytes.size()), SYNC_FILE_RANGE_WRITE);
#endif
    // Raised only after the range call above, which needs the old value as its offset: after 70000
    // bytes, a further 100000 start at 70000.
    size_ += bytes.size();
    return true;
}

bool Storage::PendingWrite::Commit(Flush flush) {
    if (fd_ < 0) return false;
    // The flush comes before the rename. The other way round, a power cut could leave the target's
    // name on data that never reached the disk.
    if (flush != Flush::None) {
        if (storage_->Fails(WriteStep::Sync)) return Fail(EIO);
        if (::fsync(fd_) != 0) return Fail(errno);
    }
    // fd_ is cleared before the close so that the destructor cannot close the number a second
    // time. Abandon then does nothing, so the failure paths below delete the temporary file
    // themselves.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp_.c_str());
        kvx::Fail("cannot write", path_, ErrnoText(err));
        return false;
    }
    const auto failAfterClose = [&](int err) {
        ::unlink(temp_.c_str());
        kvx::Fail("cannot write", path_, ErrnoText(err));
        return false;
    };
    if (storage_->Fails(WriteStep::Rename)) return failAfterClose(EIO);
    if (::rename(temp_.c_str(), real_.c_str()) != 0) return failAfterClose(errno);
    if (flush == Flush::All) SyncFolderAt(real_.parent_path());
    return true;
}

bool Storage::Write(std::string_view path, std::span<const std::uint8_t> bytes, Flush flush) {
    PendingWrite w = BeginWrite(path, bytes);
    return w.Commit(flush);
}

bool Storage::WriteText(std::string_view path, std::string_view text, Flush flush) {
    return Write(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, flush);
}

bool Storage::SyncFolder(std::string_view folder) {
    const auto real = Resolve(folder);
    return real && SyncFolderAt(*real);
}

bool Storage::Copy(std::string_view from, std::string_view to) {
    // The whole file is held in memory between the read and the write.
    const auto bytes = ReadBytes(from);
    return bytes && Write(to, *bytes);
}

bool Storage::Move(std::string_view from, std::string_view to) {
    const auto realFrom = Resolve(from);
    const auto realTo = Resolve(to);
    if (!realFrom || !realTo) return false;
    if (*realFrom == root_ || *realTo == root_) {
        Fail("cannot move", from, "the data folder itself");
        return false;
    }
    std::error_code ec;
    fs::rename(*realFrom, *realTo, ec);
    if (ec) {
        Fail("cannot move", from, ec.message() + " (to " + Printable(to) + ")");
        return false;
    }
    SyncFolderAt(realTo->parent_path());
    return true;
}

bool Storage::Delete(std::string_view path) {
    const auto real = Resolve(path);
    if (!real) return false;
    std::error_code ec;
    // symlink_status looks at a link itself, so a link to a folder is removed as a link and a
    // dangling one is not taken for missing.
    const fs::file_status st = fs::symlink_status(*real, ec);
    if (st.type() == fs::file_type::not_found) return true;
    if (st.type() == fs::file_type::directory) {
        Fail("cannot delete", path, "is a folder");
        return false;
    }
    // False without an error means that the file vanished after the check, which counts as
    // deleted.
    if (!fs::remove(*real, ec) && ec) {
        Fail("cannot delete", path, ec.message());
        return false;
    }
    return true;
}

std::vector<std::string> Storage::List(std::string_view folder, EntryKind kind) const {
    std::vector<std::string> names;
    const auto real = Resolve(folder);
    if (!real) return names;
    std::error_code ec;
    fs::directory_iterator it(*real, ec);
    if (ec) {
        Fail("cannot list", folder, ec.message());
        return names;
    }
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) {
            Fail("cannot list", folder, ec.message());
            break;
        }
        // Kept apart from `ec`, so an entry whose type cannot be read is left out without ending
        // the listing.
        std::error_code typeEc;
        const bool match = kind == EntryKind::File ? it->is_regular_file(typeEc) : it->is_directory(typeEc);
        std::string name = it->path().filename().string();
        if (match && !name.starts_with(kTempPrefix)) names.push_back(std::move(name));
    }
    // Directory order is unspecified. Sorting is by bytes, so "level_10" comes before "level_2".
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Storage::ListFiles(std::string_view folder) const { return List(folder, EntryKind::File); }

std::vector<std::string> Storage::ListFolders(std::string_view folder) const { return List(folder, EntryKind::Folder); }

bool Storage::CreateFolder(std::string_view path) {
    const auto real = Resolve(path);
    if (!real) return false;
    std::error_code ec;
    fs::create_directories(*real, ec);
    // is_directory sets `ec` anew. If it is clear while the answer is false, something other than
    // a folder has that name.
    if (fs::is_directory(*real, ec)) return true;
    Fail("cannot create folder", path, ec ? ec.message() : "a file has that name");
    return false;
}

} // namespace kvx

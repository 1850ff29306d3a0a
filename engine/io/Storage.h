#pragma once
// The application's private storage folder.
//
// Paths are the game's own names, beginning with "/" and relative to the root:
// "/level_0001.kvx", "/wp/online_0042.kwp", "/AutoSave/". Some of them carry numbers
// that come from the server, so every path is checked first: a path that is empty,
// lacks the leading "/", holds a NUL byte or a ".." part is refused with a log line
// and a failure result, and no operation ever touches anything outside the root.
//
// Writes are atomic: the data go to a temporary file in the same folder (a name no
// game file can have), are flushed to disk, and the temporary file is then renamed
// over the target. A failed write reports false and leaves the old file as it was.
// A crash leaves the old file or the new one, whatever the flush level; the level says
// how much of a finished write is sure to outlast a power cut.
//
// Failures are logged and reported (false, an empty optional, an empty list); nothing
// throws.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

class Storage {
public:
    // The per-user data folder of an application: $XDG_DATA_HOME (when absolute) or
    // ~/.local/share, then the folder name.
    static std::filesystem::path DefaultRoot(std::string_view folderName);
    // The application's folder name under the data folder, which the application sets
    // before the first use of Main(). False (with a log line) for a name that is not one
    // plain folder name, or once Main() exists.
    static bool SetMainFolderName(std::string_view folderName);
    static const std::string& MainFolderName();
    // The shared instance on DefaultRoot(MainFolderName()), created on first use.
    static Storage& Main();

    // Creates the root folder (with parents) when missing.
    explicit Storage(std::filesystem::path root);

    const std::filesystem::path& Root() const { return root_; }

    bool FileExists(std::string_view path) const;
    bool FolderExists(std::string_view path) const;

    std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view path) const;
    // The whole file as text; a leading UTF-8 byte-order mark is skipped.
    std::optional<std::string> ReadText(std::string_view path) const;
    // At most the first `count` bytes (fewer when the file is shorter).
    std::optional<std::vector<std::uint8_t>> ReadFirstBytes(std::string_view path, std::size_t count) const;

    // What a write flushes to disk before it returns.
    enum class Flush {
        All,   // the data, then the folder entry: the new file outlasts a power cut
        Data,  // the data only: the new file is safe once the folder is synced (SyncFolder)
        None,  // nothing: for files that can be made again from others, such as previews
    };

    bool Write(std::string_view path, std::span<const std::uint8_t> bytes, Flush flush = Flush::All);
    bool WriteText(std::string_view path, std::string_view text, Flush flush = Flush::All);
    // Makes the renames done in a folder outlast a power cut (one flush for many writes).
    bool SyncFolder(std::string_view folder);

    // A write in two halves, so that other work overlaps the disk's: Begin puts the data
    // in the temporary file and starts writing them to disk, Commit waits for the disk
    // and renames. A write that is never committed leaves no trace.
    class PendingWrite {
    public:
        PendingWrite() = default;
        PendingWrite(PendingWrite&& other) noexcept;
        PendingWrite& operator=(PendingWrite&& other) noexcept;
        PendingWrite(const PendingWrite&) = delete;
        PendingWrite& operator=(const PendingWrite&) = delete;
        ~PendingWrite() { Abandon(); }

        // False when a step failed already (the failure is logged).
        bool ok() const { return fd_ >= 0; }
        // Adds data at the end, and starts the disk on them; false (logged, the write
        // abandoned) when they cannot be written.
        bool Append(std::span<const std::uint8_t> bytes);
        // Flushes as asked, renames over the target; false (logged) when a step fails.
        bool Commit(Flush flush = Flush::All);

    private:
        friend class Storage;
        void Abandon();
        bool Fail(int err);

        const Storage* storage_ = nullptr;
        int fd_ = -1;
        std::string path_;  // the game path, for log lines
        std::filesystem::path real_, temp_;
        std::size_t size_ = 0;  // bytes appended
    };
    // An empty pending write, to Append to; and one holding `bytes` already.
    PendingWrite BeginWrite(std::string_view path);
    PendingWrite BeginWrite(std::string_view path, std::span<const std::uint8_t> bytes);
    // Copies a file over `to` (atomically, like Write).
    bool Copy(std::string_view from, std::string_view to);
    // Moves or renames a file or folder; an existing target file is replaced.
    bool Move(std::string_view from, std::string_view to);
    // Deletes a file; a missing file counts as deleted. Folders are not deleted.
    bool Delete(std::string_view path);

    // Names (without folder) of the files, or the sub-folders, directly in a folder, sorted.
    std::vector<std::string> ListFiles(std::string_view folder) const;
    std::vector<std::string> ListFolders(std::string_view folder) const;
    // Creates a folder and its parents; true when it exists afterwards.
    bool CreateFolder(std::string_view path);

    // The real location of a game path, or nullopt (with a log line) when it is refused.
    std::optional<std::filesystem::path> Resolve(std::string_view path) const;

    // Temporary files of unfinished writes begin with this; listings leave them out.
    static constexpr std::string_view kTempPrefix = ".~kvxtmp-";

    // Steps of a write where a test can inject a failure.
    enum class WriteStep { Open, Write, Sync, Rename };
    // Returns true to make that step fail (as if the disk were full). Tests only.
    using FaultHook = std::function<bool(WriteStep)>;
    void SetFaultHook(FaultHook hook) { fault_ = std::move(hook); }

private:
    enum class EntryKind { File, Folder };
    std::vector<std::string> List(std::string_view folder, EntryKind kind) const;
    bool Fails(WriteStep step) const { return fault_ && fault_(step); }

    std::filesystem::path root_;
    FaultHook fault_;
};

} // namespace kvx

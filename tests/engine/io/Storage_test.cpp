/*
 * Checks Storage against a real folder on disk, comparing what its calls report with what the
 * filesystem itself shows. The fixture roots a storage one level below a fresh temporary folder,
 * so tests can list both levels by raw name and notice a stray or temporary file. Failures are
 * provoked through a fault hook that breaks one chosen step of a write, and messages are read back
 * from the shared log. The last two tests need no folder: they check how the default root follows
 * the environment and which main folder names are accepted.
 */
#include "engine/io/Storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace fs = std::filesystem;
using kvx::Storage;

namespace {

// Copies the view's full length, so NUL bytes are kept, and a char of 0x80 or above keeps its byte
// value: '\xEF' becomes 239.
std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Reads the file without going through Storage, so a check made with it does not depend on the
// code under test. A file that cannot be opened reads as empty.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A storage rooted in a fresh folder "data" inside a fresh temporary folder, so a
// test can see whether anything was written beside the root.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X in place with a unique ending, so it needs a writable
        // string, and outer takes the name only after the call.
        std::string tmpl = (fs::temp_directory_path() / "kvx-storage-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        outer = tmpl;
        // The root is not created here. A path that climbs one step out of it lands in outer,
        // where RawNames can see it.
        storage = std::make_unique<Storage>(outer / "data");
        // The log is shared by the whole process: echo is off to keep expected failures quiet, and
        // clearing stops Contains from finding an earlier test's message.
        kvx::Log::SetEcho(false);
        kvx::Log::Clear();
    }
    void TearDown() override {
        kvx::Log::SetEcho(true);
        // The error_code overload reports a failure instead of throwing, so a clean-up that goes
        // wrong does not fail the test.
        std::error_code ec;
        fs::remove_all(outer, ec);
    }
    // Every name in a real folder, temporary files included.
    std::vector<std::string> RawNames(const fs::path& folder) {
        // directory_iterator gives no fixed order, so the names are sorted before they are
        // compared with a literal list.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path outer;
    std::unique_ptr<Storage> storage;
};

TEST_F(StorageTest, WritesReadsAndReplacesWholeFiles) {
    ASSERT_TRUE(storage->WriteText("/level_0001.kvx", "\xEF\xBB\xBFhash,payload"));
    EXPECT_TRUE(storage->FileExists("/level_0001.kvx"));
    EXPECT_FALSE(storage->FolderExists("/level_0001.kvx"));
    EXPECT_EQ(Slurp(outer / "data" / "level_0001.kvx"), "\xEF\xBB\xBFhash,payload");

    EXPECT_EQ(storage->ReadText("/level_0001.kvx"), "hash,payload"); // byte-order mark skipped
    EXPECT_EQ(storage->ReadBytes("/level_0001.kvx")->size(), 15u);   // bytes unchanged
    // Counts raw bytes: 7 covers the three of the mark and the four of "hash". Asking for more
    // than the file holds, as with 2048 next, returns the 15 there are.
    EXPECT_EQ(storage->ReadFirstBytes("/level_0001.kvx", 7), Bytes("\xEF\xBB\xBFhash"));
    EXPECT_EQ(storage->ReadFirstBytes("/level_0001.kvx", 2048)->size(), 15u);

    // The explicit length of 8 carries the NUL into the file; without it the string would end
    // after "new". The new content is shorter than the old 15 bytes, so leftovers of the old file
    // would show.
    ASSERT_TRUE(storage->Write("/level_0001.kvx", Bytes(std::string("new\0data", 8))));
    EXPECT_EQ(storage->ReadBytes("/level_0001.kvx"), Bytes(std::string("new\0data", 8)));
    // An empty file gives a result of size 0, while a missing one gives no result at all.
    ASSERT_TRUE(storage->Write("/empty.kvx", {}));
    EXPECT_EQ(storage->ReadBytes("/empty.kvx")->size(), 0u);

    EXPECT_FALSE(storage->ReadBytes("/missing.kvx"));
    EXPECT_FALSE(storage->FileExists("/missing.kvx"));
    EXPECT_EQ(RawNames(outer / "data"), (std::vector<std::string>{"empty.kvx", "level_0001.kvx"}));
}

TEST_F(StorageTest, RefusesPathsThatLeaveTheDataFolder) {
    // Gives Copy and Move below a source that exists, so their failure can only come from the
    // refused target. Its text is read again at the end to show that no attempt changed it.
    ASSERT_TRUE(storage->WriteText("/inside.kvx", "keep"));
    // The entry with a NUL is 26 bytes long: 11 of an existing name, the NUL, then 14 that climb
    // out. Cut at the NUL it would name the existing file, so the path has to be judged at its
    // full length.
    const std::vector<std::string> bad = {
        "",
        "level_0001.kvx",          // not a game name
        "/..",
        "/../escaped.kvx",
        "/wp/../../escaped.kvx",
        "/AutoSave/../../escaped.kvx",
        "/../data/inside.kvx",     // would land inside again, still refused
        std::string("/inside.kvx\0/../../escaped", 26),
        "/wp/online_../../../escaped.kwp/..",
    };
    for (const std::string& path : bad) {
        SCOPED_TRACE(path);
        // Cleared for each path, so the message found after the write belongs to this path and not
        // to the one before.
        kvx::Log::Clear();
        EXPECT_FALSE(storage->WriteText(path, "x"));
        EXPECT_TRUE(kvx::Log::Contains("refused path"));
        EXPECT_FALSE(storage->ReadBytes(path));
        EXPECT_FALSE(storage->ReadFirstBytes(path, 4));
        EXPECT_FALSE(storage->FileExists(path));
        EXPECT_FALSE(storage->FolderExists(path));
        EXPECT_FALSE(storage->CreateFolder(path));
        EXPECT_FALSE(storage->Delete(path));
        EXPECT_FALSE(storage->Copy("/inside.kvx", path));
        EXPECT_FALSE(storage->Move("/inside.kvx", path));
        EXPECT_FALSE(storage->Copy(path, "/copy.kvx"));
        EXPECT_TRUE(storage->ListFiles(path).empty());
    }
    // An escaped file would appear here beside "data", and a copy made from a refused source would
    // appear in the next listing.
    EXPECT_EQ(RawNames(outer), std::vector<std::string>{"data"});
    EXPECT_EQ(RawNames(outer / "data"), std::vector<std::string>{"inside.kvx"});
    EXPECT_EQ(storage->ReadText("/inside.kvx"), "keep");

    // Harmless spellings stay inside and work.
    EXPECT_TRUE(storage->WriteText("//wp_x.kvx", "a"));
    // Empty and "." parts drop out of a path, so both spellings name the one file "wp_x.kvx".
    EXPECT_TRUE(storage->FileExists("/./wp_x.kvx"));
    EXPECT_TRUE(fs::exists(outer / "data" / "wp_x.kvx"));
}

TEST_F(StorageTest, FailedWriteLeavesTheOldFileIntact) {
    ASSERT_TRUE(storage->CreateFolder("/AutoSave"));
    ASSERT_TRUE(storage->WriteText("/AutoSave/.player_profile.kvp", "old profile"));
    for (auto step : {Storage::WriteStep::Open, Storage::WriteStep::Write, Storage::WriteStep::Sync,
                      Storage::WriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        // The hook is asked at each step of a write and returning true makes that step fail, so
        // every round breaks the same write one step later.
        storage->SetFaultHook([step](Storage::WriteStep s) { return s == step; });
        kvx::Log::Clear();
        EXPECT_FALSE(storage->WriteText("/AutoSave/.player_profile.kvp", "a much longer new profile text"));
        EXPECT_TRUE(kvx::Log::Contains("/AutoSave/.player_profile.kvp"));
        EXPECT_EQ(storage->ReadText("/AutoSave/.player_profile.kvp"), "old profile");
        // No temporary file is left behind.
        EXPECT_EQ(RawNames(outer / "data" / "AutoSave"), std::vector<std::string>{".player_profile.kvp"});
    }
    // An empty hook ends the faults; the same path must then be writable, so the failures left
    // nothing in the way.
    storage->SetFaultHook(nullptr);
    EXPECT_TRUE(storage->WriteText("/AutoSave/.player_profile.kvp", "new"));
    EXPECT_EQ(storage->ReadText("/AutoSave/.player_profile.kvp"), "new");
}

// A staged write shows nothing until it is committed, and one never committed (or whose
// commit fails) leaves the old file and no temporary file; every flush level replaces.
TEST_F(StorageTest, PendingWriteReplacesOnlyWhenCommitted) {
    ASSERT_TRUE(storage->WriteText("/level_0001.kvx", "old"));
    const std::vector<std::uint8_t> big(200000, 'n');  // large enough to start write-back early
    {
        Storage::PendingWrite w = storage->BeginWrite("/level_0001.kvx", big);
        ASSERT_TRUE(w.ok());
        EXPECT_EQ(storage->ReadText("/level_0001.kvx"), "old");
        // Moving hands the staged write over: w is no longer ok and its Commit does nothing. At
        // the end of the block the new owner is destroyed uncommitted, which discards the staged
        // data.
        Storage::PendingWrite moved = std::move(w);
        EXPECT_FALSE(w.ok());
        EXPECT_FALSE(w.Commit());
    }
    EXPECT_EQ(storage->ReadText("/level_0001.kvx"), "old");
    EXPECT_EQ(RawNames(outer / "data"), std::vector<std::string>{"level_0001.kvx"});

    storage->SetFaultHook([](Storage::WriteStep s) { return s == Storage::WriteStep::Sync; });
    // The Sync fault stops this commit, so Flush::Data does go through the sync step. The pending
    // write is a temporary and is gone by the end of the statement, before the folder is listed.
    EXPECT_FALSE(storage->BeginWrite("/level_0001.kvx", big).Commit(Storage::Flush::Data));
    storage->SetFaultHook(nullptr);
    EXPECT_EQ(storage->ReadText("/level_0001.kvx"), "old");
    EXPECT_EQ(RawNames(outer / "data"), std::vector<std::string>{"level_0001.kvx"});

    for (auto flush : {Storage::Flush::All, Storage::Flush::Data, Storage::Flush::None}) {
        SCOPED_TRACE(static_cast<int>(flush));
        // The flush value is part of the text, so a round that replaced nothing would still read
        // back the text of the round before.
        const std::string text = "new " + std::to_string(static_cast<int>(flush));
        // The vector from Bytes dies at the end of this line, so the pending write must not need
        // the caller's buffer when Commit runs.
        Storage::PendingWrite w = storage->BeginWrite("/level_0001.kvx", Bytes(text));
        EXPECT_TRUE(w.Commit(flush));
        EXPECT_FALSE(w.Commit(flush)) << "a write commits once";
        EXPECT_EQ(storage->ReadText("/level_0001.kvx"), text);
        EXPECT_EQ(RawNames(outer / "data"), std::vector<std::string>{"level_0001.kvx"});
    }
    EXPECT_TRUE(storage->SyncFolder("/"));
    EXPECT_FALSE(storage->SyncFolder("/../x"));
    // A refused path still yields a PendingWrite, one that is not ok, so callers test ok() or the
    // result of Commit.
    EXPECT_FALSE(storage->BeginWrite("/../level_0001.kvx", big).ok());
}

TEST_F(StorageTest, WriteNeedsItsFolderAndNeverReplacesAFolder) {
    // A write does not create its parent folder; CreateFolder must come first, and it makes the
    // missing levels in between, here "wp", "deep" and "er".
    EXPECT_FALSE(storage->WriteText("/wp/local_0001.kwp", "x"));
    ASSERT_TRUE(storage->CreateFolder("/wp/deep/er"));
    EXPECT_TRUE(storage->FolderExists("/wp/deep"));
    EXPECT_TRUE(storage->CreateFolder("/wp")); // already there
    EXPECT_TRUE(storage->WriteText("/wp/local_0001.kwp", "x"));
    EXPECT_FALSE(storage->WriteText("/wp/deep", "x"));
    EXPECT_TRUE(storage->FolderExists("/wp/deep/er"));
    EXPECT_FALSE(storage->CreateFolder("/wp/local_0001.kwp")); // a file has that name
    // Neither failed write left a temporary file beside the real names.
    EXPECT_EQ(RawNames(outer / "data" / "wp"), (std::vector<std::string>{"deep", "local_0001.kwp"}));
}

TEST_F(StorageTest, CopiesMovesDeletesAndLists) {
    ASSERT_TRUE(storage->CreateFolder("/AutoSave"));
    ASSERT_TRUE(storage->CreateFolder("/OLD"));
    ASSERT_TRUE(storage->WriteText("/player_profile.kvp", "v2"));
    ASSERT_TRUE(storage->WriteText("/AutoSave/.player_profile.kvp", "v1"));
    ASSERT_TRUE(storage->WriteText("/progress_01.chp", "p"));
    ASSERT_TRUE(storage->WriteText("/Thumb_0003.png", "t"));
    // A temporary file left by a crash mid-write is not a game file.
    std::ofstream(outer / "data" / (std::string(Storage::kTempPrefix) + "Ab12Cd")) << "partial";

    // The target already holds "v1", so this also shows that Copy replaces an existing file.
    EXPECT_TRUE(storage->Copy("/player_profile.kvp", "/AutoSave/.player_profile.kvp"));
    EXPECT_EQ(storage->ReadText("/AutoSave/.player_profile.kvp"), "v2");
    EXPECT_EQ(storage->ReadText("/player_profile.kvp"), "v2");
    EXPECT_FALSE(storage->Copy("/missing.kvx", "/AutoSave/x.kvx"));
    EXPECT_FALSE(storage->FileExists("/AutoSave/x.kvx"));

    EXPECT_TRUE(storage->Move("/progress_01.chp", "/OLD/progress_01.chp"));
    EXPECT_FALSE(storage->FileExists("/progress_01.chp"));
    EXPECT_EQ(storage->ReadText("/OLD/progress_01.chp"), "p");
    // The source went away with the first move, so a second one has nothing to take.
    EXPECT_FALSE(storage->Move("/progress_01.chp", "/OLD/again.chp"));

    // Names come back sorted by byte value, upper case first, without folders and without the
    // temporary file placed above. A leading dot alone does not hide a name, as the AutoSave
    // listing shows.
    EXPECT_EQ(storage->ListFiles("/"), (std::vector<std::string>{"Thumb_0003.png", "player_profile.kvp"}));
    EXPECT_EQ(storage->ListFolders("/"), (std::vector<std::string>{"AutoSave", "OLD"}));
    EXPECT_EQ(storage->ListFiles("/AutoSave"), std::vector<std::string>{".player_profile.kvp"});
    EXPECT_TRUE(storage->ListFiles("/Bugs").empty()); // missing folder

    EXPECT_TRUE(storage->Delete("/Thumb_0003.png"));
    EXPECT_FALSE(storage->FileExists("/Thumb_0003.png"));
    // Delete answers whether the file is absent afterwards, so a missing file counts as success. A
    // folder is refused and stays.
    EXPECT_TRUE(storage->Delete("/Thumb_0003.png")); // already gone
    EXPECT_FALSE(storage->Delete("/OLD"));
    EXPECT_TRUE(storage->FolderExists("/OLD"));
}

TEST(StorageRoot, FollowsTheUserDataFolder) {
    // Copies the value into a string, because the pointer from getenv may no longer be valid after
    // the setenv calls below.
    const auto keep = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = keep("XDG_DATA_HOME"), home = keep("HOME");
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // Only an absolute XDG_DATA_HOME is used. Unset, relative and empty values all fall back to
    // ".local/share" below HOME.
    for (const Case& c : {Case{"/x/share", "/home/p", "/x/share/app"}, Case{nullptr, "/home/p", "/home/p/.local/share/app"},
                          Case{"relative/share", "/home/p", "/home/p/.local/share/app"},
                          Case{"", "/home/p", "/home/p/.local/share/app"}}) {
        SCOPED_TRACE(c.expected);
        // A null pointer means unset and "" means set but empty, two different states of the
        // environment.
        c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(Storage::DefaultRoot("app"), fs::path(c.expected));
    }
    // The environment belongs to the whole process, so the former values go back for later tests.
    // The loop uses EXPECT, not ASSERT, so a mismatch cannot skip this.
    xdg ? ::setenv("XDG_DATA_HOME", xdg->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");
}

TEST(StorageRoot, TheFolderNameIsOnePlainName) {
    kvx::Log::SetEcho(false);
    for (const char* bad : {"", ".", "..", "a/b", "/abs", "a\\b"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Storage::SetMainFolderName(bad));
    }
    // The length of 3 keeps the NUL inside the name; as a C string it would be the acceptable name
    // "a".
    EXPECT_FALSE(Storage::SetMainFolderName(std::string_view("a\0b", 3)));
    kvx::Log::SetEcho(true);
    // The name is static state, so it stays "some-app" for whatever runs later in this process.
    EXPECT_TRUE(Storage::SetMainFolderName("some-app"));
    EXPECT_EQ(Storage::MainFolderName(), "some-app");
}

} // namespace

/*
 * Lets tests run the file operations on a real temporary directory. The fixture hands SaveLoad a
 * Storage on that directory and makes EditorLinks return its own fake editors, so the code under
 * test reaches both through globals. A test sets the fakes' fields as input and afterwards reads
 * the calls they recorded, or the files on disk. A derived fixture with its own SetUp or TearDown
 * has to call these too.
 */
#pragma once
// A fresh data folder per test for the file operations, the shared state they read
// reset, and fakes of the two editors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "_Scripts/data/EditorSaves.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/core/Log.h"
#include "engine/io/Storage.h"

namespace filestest {

inline LevelData EmptyArea(int background = 2) {
    LevelData area;
    area.FillEmptyMarks();
    area.waterLevel = -1;
    area.waterType = -1;
    area.background = background;
    area.startPos = {3, 3};
    return area;
}

class FakeLevelEditor : public ILevelEditorSaves {
public:
    std::vector<int> phases;  // every savingPhase set, in order
    int namesAsked = 0;
    int nextAutoSlot = 0;
    std::string loadedName = "Loaded";
    bool loadedUp = false, loadedUp2 = false, loadedSaved = false;
    // The two areas differ in background, 1 against 3, so a test can tell when they are swapped.
    LevelData main = EmptyArea(1), sub = EmptyArea(3);

    void NewLevelName() override { ++namesAsked; }
    void SetSavingPhase(int phase) override { phases.push_back(phase); }
    int NextAutoSlot() const override { return nextAutoSlot; }
    void SetNextAutoSlot(int slot) override { nextAutoSlot = slot; }
    std::string LoadedName() const override { return loadedName; }
    bool LoadedUp() const override { return loadedUp; }
    bool LoadedUp2() const override { return loadedUp2; }
    bool LoadedSaved() const override { return loadedSaved; }
    // Returned by reference, so changes a test makes to main or sub show without another setter.
    const LevelData& MainData() const override { return main; }
    const LevelData& SubData() const override { return sub; }
};

class FakeWorldEditor : public IWorldEditorSaves {
public:
    std::vector<int> phases;
    int namesAsked = 0;
    int lives = 5;

    void NewWorldName() override { ++namesAsked; }
    void SetSavingPhase(int phase) override { phases.push_back(phase); }
    int Lives() const override { return lives; }
};

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvx::Log::SetEcho(false);
        kvx::Log::Clear();
        // mkdtemp writes the unique name over the X characters in place, so root is taken from
        // pattern only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "kvx-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        folder = std::make_unique<kvx::Storage>(root);
        SaveLoad::SetFolder(folder.get());
        // These are statics that outlive a test, so values left by an earlier one would otherwise
        // leak in.
        GameVar::levelNumber = -1;
        GameVar::worldNumber = -1;
        GameVar::worldOnline = false;
        GameVar::worldOnlineId = 0;
        GameVar::worldGuid.reset();
        GameVar::challenge.reset();
        GameVar::challengeIndex = 0;
        GameVar::challengeProgress.reset();
        // The links capture this fixture, so TearDown must clear them before it is destroyed.
        EditorLinks::levelEditor = [this] { return &levelEditor; };
        EditorLinks::worldEditor = [this] { return &worldEditor; };
    }
    void TearDown() override {
        EditorLinks::levelEditor = nullptr;
        EditorLinks::worldEditor = nullptr;
        // SaveLoad was given a plain pointer, so it is detached before the Storage it points to is
        // freed.
        SaveLoad::SetFolder(nullptr);
        folder.reset();
        std::error_code ec;
        // With the error code a failed removal does not throw out of TearDown.
        std::filesystem::remove_all(root, ec);
        kvx::Log::SetEcho(true);
    }

    // The raw content of a file of the data folder; "" when missing.
    std::string Raw(const std::string& path) const {
        // Paths start with a slash, which is cut off: joining root with an absolute path would
        // drop root, while "/a/b" becomes a/b below it. An empty path makes substr throw.
        std::ifstream in(root / path.substr(1), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void WriteRaw(const std::string& path, const std::string& bytes) const {
        std::filesystem::create_directories((root / path.substr(1)).parent_path());
        std::ofstream(root / path.substr(1), std::ios::binary) << bytes;
    }
    bool Exists(const std::string& path) const { return std::filesystem::exists(root / path.substr(1)); }
    // Names of the files directly in a folder of the data folder, hidden ones included.
    std::vector<std::string> Names(const std::string& folderPath = "/") const {
        std::vector<std::string> names;
        // Directory order is unspecified, so the names are sorted below to be comparable with a
        // fixed list.
        for (const auto& e : std::filesystem::directory_iterator(root / folderPath.substr(1)))
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path root;
    std::unique_ptr<kvx::Storage> folder;
    FakeLevelEditor levelEditor;
    FakeWorldEditor worldEditor;
};

} // namespace filestest

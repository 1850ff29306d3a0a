// Level and world files: names, free slots, saving new and again, keeping downloads,
// loading, flag and id changes, and the atomic write under every save.
#include <gtest/gtest.h>

#include <functional>

#include "_Scripts/data/WorldFile.h"
#include "tests/_Scripts/data/FilesTestSupport.h"

namespace {

using filestest::DataFolderTest;
using filestest::EmptyArea;

// The helpers go around the save methods under test. PutLevel fills a slot with a bare file
// through SaveToFile, and Profile loads the stored profile anew on each call, so the checks see
// what reached the disk and not a record in memory.
class SaveLoadFilesTest : public DataFolderTest {
protected:
    // A level file in a slot, written directly.
    void PutLevel(int slot, const std::string& name) {
        LevelFile file(name, "someone", "guid", EmptyArea(), EmptyArea());
        ASSERT_TRUE(SaveLoad::SaveToFile(file, SaveLoad::LevelPath(slot)));
    }
    // Falls back to a default profile, so a test can check that an entry is absent even when no
    // profile was ever saved.
    PlayerProfile Profile() {
        auto p = SaveLoad::LoadFromFile<PlayerProfile>(SaveLoad::kProfilePath);
        return p ? std::move(*p) : PlayerProfile();
    }
    // The maps are held by unique_ptr, which cannot be copied out of an initializer list, so they
    // are pushed one by one.
    static WorldMaps TwoMaps() {
        WorldMaps maps;
        maps.push_back(std::make_unique<WorldData>());
        maps.push_back(std::make_unique<WorldData>());
        return maps;
    }
};

// Padding sets a least width and longer numbers pass through whole: 3 becomes 0003, while 51234
// keeps its five digits. Challenge files use two digits, the others shown here four. A minus sign
// comes in front of the padded digits and is not counted among them.
TEST(SaveLoadFileNames, SlotsAndIndexesArePaddedButNeverCut) {
    EXPECT_EQ(SaveLoad::LevelPath(12), "/level_0012.kvx");
    EXPECT_EQ(SaveLoad::WorldPath(0), "/world_0000.kwx");
    EXPECT_EQ(SaveLoad::LevelPath(9999), "/level_9999.kvx");
    EXPECT_EQ(SaveLoad::WorldProgressPath(3, false), "/wp/local_0003.kwp");
    EXPECT_EQ(SaveLoad::WorldProgressPath(51234, true), "/wp/online_51234.kwp");
    EXPECT_EQ(SaveLoad::ChallengeProgressPath(4), "/progress_04.chp");
    EXPECT_EQ(SaveLoad::ChallengeProgressPath(12), "/progress_12.chp");
    EXPECT_EQ(SaveLoad::SpecialHatPath(7), "/hat_0007.hat");
    EXPECT_EQ(SaveLoad::Padded(-1), "-0001");
}

TEST_F(SaveLoadFilesTest, NewLevelFillsTheFirstGapAndIsListedWithItsFile) {
    // Slots 0, 1 and 3 are taken, so the first save goes to 2. That closes the gap, and the second
    // one goes to 4.
    PutLevel(0, "a");
    PutLevel(1, "b");
    PutLevel(3, "d");
    PlayerProfile profile("maker");
    ASSERT_TRUE(SaveLoad::SaveProfile(profile));

    ASSERT_TRUE(SaveLoad::SaveNewLevel("Cave", levelEditor.main, levelEditor.sub));
    EXPECT_EQ(GameVar::levelNumber, 2);
    EXPECT_EQ(levelEditor.phases, (std::vector<int>{1, 2}));
    const auto file = SaveLoad::LoadLevel(2);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->levelName, "Cave");
    // Creator and guid are not arguments of SaveNewLevel; they come from the profile stored above,
    // which must be saved first.
    EXPECT_EQ(file->creator, "maker");
    EXPECT_EQ(file->creatorGuid, profile.guid);
    EXPECT_FALSE(file->beaten);
    EXPECT_EQ(file->onlineId, -1);
    EXPECT_TRUE(file->allowOtherMaps);
    ASSERT_TRUE(file->mainData);
    EXPECT_EQ(file->mainData->background, 1);
    EXPECT_EQ(*Profile().LevelList().Find(2), "Cave");
    EXPECT_TRUE(Exists("/Thumb_0002.png"));
    EXPECT_TRUE(Exists("/Big_0002.png"));

    // The next one goes after the last.
    ASSERT_TRUE(SaveLoad::SaveNewLevel("Next", levelEditor.main, levelEditor.sub));
    EXPECT_EQ(GameVar::levelNumber, 4);
}

TEST_F(SaveLoadFilesTest, NewLevelWhoseFileCannotBeWrittenTakesNoSlotAndNoListEntry) {
    // A folder does not count as a taken slot, so slot 0 is still chosen and the write there
    // fails. The level number, the list entry and the previews must therefore depend on the file
    // having been written.
    std::filesystem::create_directories(root / "level_0000.kvx");  // a folder where the file would go
    ASSERT_FALSE(SaveLoad::SaveNewLevel("Lost", levelEditor.main, levelEditor.sub));
    EXPECT_EQ(GameVar::levelNumber, -1);
    EXPECT_FALSE(Profile().LevelList().ContainsKey(0));
    // The editor hears of the failure instead of staying on "saving", and the slot
    // keeps no previews of a level it does not hold.
    EXPECT_EQ(levelEditor.phases, (std::vector<int>{kSaving, kSaveFailed}));
    EXPECT_FALSE(Exists("/Thumb_0000.png"));
    EXPECT_FALSE(Exists("/Big_0000.png"));
}

TEST_F(SaveLoadFilesTest, FailedSavesEndTheSavingPhaseAndKeepTheSlotAsItWas) {
    // Returning true makes that step of a write fail. The hook stays in force until it is replaced
    // by nullptr.
    auto refuseWrites = [](kvx::Storage::WriteStep step) { return step == kvx::Storage::WriteStep::Write; };
    WorldMaps maps = TwoMaps();
    // A re-save of a level and of a world: the old file and its previews stay as they were.
    PutLevel(3, "Before");
    // The thumbnail shows an empty area rather than the editor's level, and its bytes are kept so
    // that the check below can show it was not touched by the failed save. No big image is made,
    // so one that exists afterwards would come from that save.
    ASSERT_TRUE(SaveLoad::GenerateThumbnail(3, EmptyArea()));
    const std::string thumb = Raw("/Thumb_0003.png");
    GameVar::levelNumber = 3;
    folder->SetFaultHook(refuseWrites);
    EXPECT_FALSE(SaveLoad::SaveLevel("After", false, levelEditor.main, levelEditor.sub));
    EXPECT_FALSE(SaveLoad::SaveNewWorld("W", "d", "e", maps));
    folder->SetFaultHook(nullptr);
    EXPECT_EQ(levelEditor.phases, (std::vector<int>{kSaving, kSaveFailed}));
    EXPECT_EQ(worldEditor.phases, (std::vector<int>{kSaving, kSaveFailed}));
    EXPECT_EQ(SaveLoad::LoadLevel(3)->levelName, "Before");
    EXPECT_EQ(Raw("/Thumb_0003.png"), thumb);
    EXPECT_FALSE(Exists("/Big_0003.png"));
    EXPECT_FALSE(Exists("/ThumbW_0000.png"));
    EXPECT_EQ(GameVar::worldNumber, -1);
}

// A re-save takes uploaded, uploaded2 and saved from the file already in the slot and gives the
// other members the values of a new file. When the old file cannot be read, those three are false
// as well, but the save itself still succeeds.
TEST_F(SaveLoadFilesTest, SavingAgainKeepsTheUploadFlagsAndResetsTheRest) {
    struct Case {
        const char* what;
        std::string oldFile;  // "good", "long report", "reordered", "cut", "damaged" or "missing"
        bool flagsKept;
    };
    // The flags have to be found wherever they stand in the old file. A look at its end alone
    // would miss them in the second case, where 20000 characters of bug report follow, and in the
    // third, where they come first.
    const Case cases[] = {{"old file read", "good", true},
                          {"a bug report longer than the end that is read first", "long report", true},
                          {"flags written before the areas", "reordered", true},
                          {"old file cut short", "cut", false},
                          {"old file damaged", "damaged", false},
                          {"old file missing", "missing", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before left a file in this slot, which would spoil the "missing" case, as that
        // one writes nothing.
        SaveLoad::Folder().Delete(SaveLoad::LevelPath(5));
        if (c.oldFile == "good" || c.oldFile == "long report" || c.oldFile == "cut") {
            LevelFile old("Old", "x", "y", EmptyArea(), EmptyArea());
            // Every flag starts out true, the id is 77 and allowOtherMaps is false, so a member
            // that should be reset but is carried over shows up below.
            old.beaten = old.uploaded = old.uploaded2 = old.saved = old.lost = old.bugReported = true;
            old.onlineId = 77;
            old.allowOtherMaps = false;
            old.bugInfo.emplace().description = c.oldFile == "long report" ? std::string(20000, 'x') : "crash";
            ASSERT_TRUE(SaveLoad::SaveToFile(old, SaveLoad::LevelPath(5)));
            // The first 300 characters are kept, so the container starts correctly but its data
            // break off.
            if (c.oldFile == "cut") WriteRaw(SaveLoad::LevelPath(5), Raw(SaveLoad::LevelPath(5)).substr(0, 300));
        } else if (c.oldFile == "reordered") {
            // MakeContainer wraps the text as a regular save would, so this file is readable and
            // differs just in its member order and its null areas.
            WriteRaw(SaveLoad::LevelPath(5),
                     SaveLoad::MakeContainer("{\"uploaded\":true,\"saved\":true,\"uploaded2\":true,\"levelName\":\"Old\","
                                             "\"beaten\":true,\"mainData\":null,\"subData\":null}"));
        } else if (c.oldFile == "damaged") {
            WriteRaw(SaveLoad::LevelPath(5), "broken");
        }
        PlayerProfile profile("maker");
        profile.LevelList().Set(5, "Old");
        // A second entry is needed to see the order: if renaming removed 5 and added it at the
        // end, 6 would come first.
        profile.LevelList().Set(6, "Other");
        ASSERT_TRUE(SaveLoad::SaveProfile(profile));
        GameVar::levelNumber = 5;

        // With false the new name goes into the file but not into the profile's list, so the two
        // differ until the save below passes true.
        ASSERT_TRUE(SaveLoad::SaveLevel("Renamed", false, levelEditor.main, levelEditor.sub));
        auto file = SaveLoad::LoadLevel(5);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->levelName, "Renamed");
        EXPECT_EQ(file->uploaded, c.flagsKept);
        EXPECT_EQ(file->uploaded2, c.flagsKept);
        EXPECT_EQ(file->saved, c.flagsKept);
        EXPECT_FALSE(file->beaten);
        EXPECT_FALSE(file->lost);
        EXPECT_FALSE(file->bugReported);
        EXPECT_FALSE(file->bugInfo);
        EXPECT_EQ(file->onlineId, -1);
        EXPECT_TRUE(file->allowOtherMaps);
        EXPECT_EQ(*Profile().LevelList().Find(5), "Old");  // without changeName the list stays

        ASSERT_TRUE(SaveLoad::SaveLevel("Renamed", true, levelEditor.main, levelEditor.sub));
        const PlayerProfile after = Profile();
        EXPECT_EQ(*after.LevelList().Find(5), "Renamed");
        EXPECT_EQ(after.LevelList().begin()->first, 5);  // a renamed level keeps its place
    }
}

// Without a current slot, both SaveLevel overloads ask the level editor for a name, which makes
// two requests, and SaveWorld asks the world editor. No saving phase begins, and no file appears
// in the folder.
TEST_F(SaveLoadFilesTest, SavingWithoutASlotAsksTheEditorForANameAndWritesNothing) {
    EXPECT_FALSE(SaveLoad::SaveLevel("x", true, levelEditor.main, levelEditor.sub));
    EXPECT_FALSE(SaveLoad::SaveLevel(levelEditor.main, levelEditor.sub));
    EXPECT_EQ(levelEditor.namesAsked, 2);
    EXPECT_TRUE(levelEditor.phases.empty());
    EXPECT_FALSE(SaveLoad::SaveWorld("w", "", "", false, {}));
    EXPECT_EQ(worldEditor.namesAsked, 1);
    EXPECT_TRUE(Names().empty());
}

TEST_F(SaveLoadFilesTest, KeepingADownloadMarksTheCallersRecord) {
    PutLevel(0, "mine");
    LevelFile level("Online", "other", "g", EmptyArea(), EmptyArea());
    // Slot 0 is taken, so the download goes to 1, and that slot is the return value. The record is
    // passed in to be changed: beaten, uploaded and the id are set on the caller's object before
    // it is written, so the object and the file agree.
    EXPECT_EQ(SaveLoad::SaveOnlineLevel(level, 4321), 1);
    EXPECT_TRUE(level.beaten);
    EXPECT_TRUE(level.uploaded);
    EXPECT_EQ(level.onlineId, 4321);
    EXPECT_EQ(Json::Write(*SaveLoad::LoadLevel(1)), Json::Write(level));
    EXPECT_EQ(*Profile().LevelList().Find(1), "Online");
    // The file holds exactly the record's container, also when it goes to disk in pieces.
    LevelData full = EmptyArea();
    // Varied numbers fill the front layer, for example 9 at x = 1, y = 2, which brings the file
    // above 2 MiB, the size checked below.
    for (int x = 0; x < LevelData::kWidth; ++x)
        for (int y = 0; y < LevelData::kHeight; ++y) full.Cell(x, y)[0] = (x * 7 + y) % 300;
    LevelFile big("Big", "other", "g", full, EmptyArea());
    ASSERT_EQ(SaveLoad::SaveOnlineLevel(big, 5), 2);
    const std::vector<std::uint8_t> bytes = SaveLoad::LoadLevelBytes(2);
    EXPECT_GT(bytes.size(), std::size_t{2} << 20);
    // The comparison sits inside EXPECT_TRUE, so a failure does not print two texts of over 2 MiB.
    EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == SaveLoad::ToText(big));

    WorldFile world("Far", "other", "g", "desc", TwoMaps());
    world.onlineId = 99;
    // The id passed here does not replace the 99 that the record already has, whereas the level
    // above took the id it was given.
    EXPECT_EQ(SaveLoad::SaveOnlineWorld(world, 12345), 0);
    EXPECT_TRUE(world.beaten);
    EXPECT_TRUE(world.uploaded);
    EXPECT_EQ(world.onlineId, 99);  // the id it was downloaded with
    EXPECT_EQ(SaveLoad::LoadWorld(0)->onlineId, 99);
    EXPECT_EQ(*Profile().WorldList().Find(0), "Far");
    EXPECT_TRUE(Exists("/ThumbW_0000.png"));
    EXPECT_TRUE(Exists("/BigW_0000.png"));
}

TEST_F(SaveLoadFilesTest, WorldsAreSavedNewThenAgainWithANewGuidKeepingOnlyUploaded) {
    const WorldMaps maps = TwoMaps();
    ASSERT_TRUE(SaveLoad::SaveNewWorld("Isles", "d", "The end", maps));
    EXPECT_EQ(GameVar::worldNumber, 0);
    EXPECT_EQ(worldEditor.phases, (std::vector<int>{1, 2}));
    auto first = SaveLoad::LoadWorld(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->ending, "The end");
    EXPECT_EQ(first->lives, 5);
    EXPECT_EQ(first->datas->size(), 2u);
    // LoadWorld also sets GameVar::worldGuid, so this holds for the world loaded last.
    EXPECT_EQ(GameVar::worldGuid, first->worldGuid);

    first->uploaded = first->beaten = first->saved = true;
    first->onlineId = 8;
    // This overload writes the record as it stands, which puts the flags and the id 8 into the
    // file for the next save to find.
    ASSERT_TRUE(SaveLoad::SaveWorld(*first, 0));
    // The lives come from the world editor at the time of saving, not from the old file, which has
    // 5.
    worldEditor.lives = 2;
    ASSERT_TRUE(SaveLoad::SaveWorld("Isles 2", "d2", "", true, maps));
    const auto again = SaveLoad::LoadWorld(0);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->uploaded);
    EXPECT_FALSE(again->beaten);
    EXPECT_FALSE(again->saved);
    EXPECT_EQ(again->onlineId, -1);
    EXPECT_EQ(again->lives, 2);
    // Each save under a name makes a new guid, so data tied to the old one no longer matches the
    // world.
    EXPECT_NE(again->worldGuid, first->worldGuid);
    EXPECT_EQ(GameVar::worldGuid, again->worldGuid);
    EXPECT_EQ(*Profile().WorldList().Find(0), "Isles 2");
}

TEST_F(SaveLoadFilesTest, OneMemberIsChangedByNameAndAnUnknownNameRewritesTheFileUnchanged) {
    PutLevel(2, "flags");
    const std::string before = Raw("/level_0002.kvx");
    // Every flag is set and then cleared again, so after the loop the file must match the text
    // kept in before, byte for byte. This also shows that loading and writing a level changes
    // nothing else in it.
    for (const char* name : {"uploaded2", "uploaded", "bugReported", "beaten", "saved", "lost"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(SaveLoad::SetLevelBool(2, name, true));
        const std::string json = Json::Write(*SaveLoad::LoadLevel(2));
        EXPECT_NE(json.find("\"" + std::string(name) + "\":true"), std::string::npos);
        ASSERT_TRUE(SaveLoad::SetLevelBool(2, name, false));
    }
    // allowOtherMaps is true in a new file, so it is switched the other way round, off and then on
    // again.
    ASSERT_TRUE(SaveLoad::SetLevelBool(2, "allowOtherMaps", false));
    EXPECT_FALSE(SaveLoad::LoadLevel(2)->allowOtherMaps);
    ASSERT_TRUE(SaveLoad::SetLevelBool(2, "allowOtherMaps", true));
    EXPECT_EQ(Raw("/level_0002.kvx"), before);
    // Names are matched with their letter case, so "Beaten" is unknown. The call still returns
    // true, because the rewrite itself succeeds.
    ASSERT_TRUE(SaveLoad::SetLevelBool(2, "Beaten", true));
    EXPECT_EQ(Raw("/level_0002.kvx"), before);

    ASSERT_TRUE(SaveLoad::SetLevelOnlineId(2, 555));
    EXPECT_EQ(SaveLoad::LoadLevel(2)->onlineId, 555);
    ASSERT_TRUE(SaveLoad::SetLevelBool(2, "bugReported", true));
    ASSERT_TRUE(SaveLoad::ClearLevelBugInfo(2));
    EXPECT_FALSE(SaveLoad::LoadLevel(2)->bugInfo);

    WorldFile world("W", "c", "g", "", TwoMaps());
    ASSERT_TRUE(SaveLoad::SaveToFile(world, SaveLoad::WorldPath(1)));
    ASSERT_TRUE(SaveLoad::SetWorldBool(1, "saved", true));
    ASSERT_TRUE(SaveLoad::SetWorldOnlineId(1, 31));
    EXPECT_TRUE(SaveLoad::LoadWorld(1)->saved);
    EXPECT_EQ(SaveLoad::LoadWorld(1)->onlineId, 31);

    // A missing or damaged file is left alone.
    WriteRaw("/level_0004.kvx", "damaged");
    EXPECT_FALSE(SaveLoad::SetLevelBool(4, "beaten", true));
    EXPECT_EQ(Raw("/level_0004.kvx"), "damaged");
    // A change needs a file that loads; a missing one makes the call fail and must not be created
    // by it.
    EXPECT_FALSE(SaveLoad::SetLevelOnlineId(8, 1));
    EXPECT_FALSE(SaveLoad::SetWorldBool(8, "beaten", true));
    EXPECT_FALSE(Exists("/level_0008.kvx"));
    EXPECT_FALSE(Exists("/world_0008.kwx"));
}

TEST_F(SaveLoadFilesTest, LoadsAndBytes) {
    EXPECT_FALSE(SaveLoad::LoadLevel(12));
    EXPECT_TRUE(kvx::Log::Contains("File 0012 doesn't exist"));
    EXPECT_FALSE(SaveLoad::LoadWorld(12));
    EXPECT_TRUE(kvx::Log::Contains("File doesn't exist"));
    EXPECT_TRUE(SaveLoad::LoadLevelBytes(12).empty());

    // A known value beforehand shows whether the failed load below touches the global.
    GameVar::worldGuid = "before";
    WriteRaw("/world_0001.kwx", "damaged");
    EXPECT_FALSE(SaveLoad::LoadWorld(1));
    EXPECT_EQ(GameVar::worldGuid, "before");  // only a world that loads sets it

    PutLevel(3, "bytes");
    const std::string raw = Raw("/level_0003.kvx");
    const std::vector<std::uint8_t> bytes = SaveLoad::LoadLevelBytes(3);
    // The bytes are the stored container, not the decoded JSON, and its first 64 characters are
    // the hash.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), raw);
    EXPECT_EQ(SaveLoad::GetHashFromBytes(bytes), raw.substr(0, 64));
}

TEST_F(SaveLoadFilesTest, AWriteStoppedBeforeItsRenameLeavesThePreviousFileLoadable) {
    PutLevel(3, "Before");
    PlayerProfile profile("maker");
    profile.LevelList().Set(3, "Before");
    ASSERT_TRUE(SaveLoad::SaveProfile(profile));
    const std::string before = Raw("/level_0003.kvx");
    GameVar::levelNumber = 3;

    // The process dies after writing the new data but before the rename: the data
    // stay behind in the temporary file only.
    folder->SetFaultHook([](kvx::Storage::WriteStep step) { return step == kvx::Storage::WriteStep::Rename; });
    // The list is to be renamed as well, but it must keep "Before": the profile may change only
    // once the level file is in place.
    EXPECT_FALSE(SaveLoad::SaveLevel("After", true, levelEditor.main, levelEditor.sub));
    folder->SetFaultHook(nullptr);
    // The name gets the storage's own prefix and an arbitrary ending. The content is a complete,
    // loadable level, so it is the name alone that can keep it out of the list and the slot
    // search.
    const std::string leftover = std::string(kvx::Storage::kTempPrefix) + "Qx81Zt";
    WriteRaw("/" + leftover, SaveLoad::ToText(LevelFile("After", "m", "g", EmptyArea(), EmptyArea())));

    EXPECT_EQ(Raw("/level_0003.kvx"), before);
    EXPECT_EQ(SaveLoad::LoadLevel(3)->levelName, "Before");
    EXPECT_EQ(*Profile().LevelList().Find(3), "Before");
    // The temporary file is neither a level for the list nor a taken slot.
    PlayerProfile rebuilt;
    EXPECT_EQ(SaveLoad::RebuildLevelList(rebuilt, true), "RELOADED LEVELS!");
    EXPECT_EQ(rebuilt.LevelList().Count(), 1u);
    // A real file lies in slot 3 and none in 0, so the new level has to get 0.
    GameVar::levelNumber = -1;
    ASSERT_TRUE(SaveLoad::SaveNewLevel("New", levelEditor.main, levelEditor.sub));
    EXPECT_EQ(GameVar::levelNumber, 0);
}

TEST_F(SaveLoadFilesTest, SaveToFileCreatesAMissingFolder) {
    ChallengeHat hat;
    // Two folder levels are missing here, so both wp and deeper have to be created.
    ASSERT_TRUE(SaveLoad::SaveToFile(hat, "/wp/deeper/x.hat"));
    EXPECT_TRUE(SaveLoad::LoadFromFile<ChallengeHat>("/wp/deeper/x.hat"));
}

} // namespace

// A re-save keeps the previews on disk when they would show the same thing, and draws
// them anew after any change they show, or when one of them is missing or was written
// some other way.
TEST_F(SaveLoadFilesTest, ReSavingKeepsPreviewsThatStillShowTheLevel) {
    // The catalogue gives every item its own colour, red rising by 0.05 per item, so exchanging an
    // item changes the picture. It is global and is emptied again at the end.
    GameVar::items.assign(20, Item());
    for (int n = 0; n < 20; ++n) GameVar::items[n].thumbnailColor = {n / 20.0f, 0.5f, 0.2f, 1};
    levelEditor.main.Cell(4, 4)[0] = 3;
    // Later cases change and then remove this object, so it has to be there before the first save.
    levelEditor.main.SetPlacement(6, 6, std::make_unique<Placement>());
    // This save draws both previews and sets the state that the first case is compared with. The
    // folder is empty, so the slot is 0, which the file names below rely on.
    ASSERT_TRUE(SaveLoad::SaveNewLevel("Kept", levelEditor.main, levelEditor.sub));
    const int slot = GameVar::levelNumber;
    struct Case {
        const char* what;
        std::function<void()> change;
        bool redrawn;
    };
    // The cases run in order on the same level and their changes add up, so each one is measured
    // against the save before it. The order matters: the object's colour is changed before the
    // object is removed, and the catalogue cases alter item 4, which the front item case has put
    // into the level.
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"the sub area", [&] { levelEditor.sub.Cell(1, 1)[0] = 7; }, false},
        {"a carried layer", [&] { levelEditor.main.Cell(4, 4)[9] = 7; }, false},
        {"an object's options", [&] { levelEditor.main.Placement(6, 6)->optionData = {1}; }, false},
        {"a front item", [&] { levelEditor.main.Cell(4, 4)[0] = 4; }, true},
        {"a back colour", [&] { levelEditor.main.Cell(9, 9)[5] = 2; }, true},
        {"an object's colour", [&] { levelEditor.main.Placement(6, 6)->color = 3; }, true},
        {"an object removed", [&] { levelEditor.main.SetPlacement(6, 6, nullptr); }, true},
        {"the start", [&] { levelEditor.main.startPos = {5, 9}; }, true},
        {"the background", [&] { levelEditor.main.background = 4; }, true},
        {"a catalogue colour", [] { GameVar::items[4].thumbnailColor.g = 0.9f; }, true},
        {"a catalogue colour change", [] { GameVar::items[4].colorChange = true; }, true},
        {"a missing thumbnail", [&] { std::filesystem::remove(root / "Thumb_0000.png"); }, true},
        {"a missing image", [&] { std::filesystem::remove(root / "Big_0000.png"); }, true},
        {"a thumbnail written alone", [&] { SaveLoad::GenerateThumbnail(slot, levelEditor.main); }, true},
        {"another data folder", [&] { SaveLoad::SetFolder(folder.get()); }, true},
    };
    for (const Case& c : cases) {
        // Marks in place of the pictures show whether they are written again.
        WriteRaw("/Thumb_0000.png", "mark");
        // The marks go in before the change, so the missing-file cases delete the mark itself. A
        // mark alone does not cause a redraw, as the first case shows: an altered file passes
        // unnoticed, an absent one does not.
        WriteRaw("/Big_0000.png", "mark");
        c.change();
        GameVar::levelNumber = slot;
        ASSERT_TRUE(SaveLoad::SaveLevel("Kept", false, levelEditor.main, levelEditor.sub)) << c.what;
        EXPECT_EQ(Raw("/Thumb_0000.png") != "mark", c.redrawn) << c.what;
        // Both previews are redrawn together. For the thumbnail written alone this is the telling
        // check, since GenerateThumbnail has already replaced the other mark.
        EXPECT_EQ(Raw("/Big_0000.png") != "mark", c.redrawn) << c.what;
        EXPECT_TRUE(SaveLoad::LoadLevel(slot)) << c.what;
    }
    GameVar::items.clear();
}

// The profile file with its backup: the load with its two fallbacks and what each
// leaves on disk, and the hat and like operations.
#include <gtest/gtest.h>

#include "tests/_Scripts/data/FilesTestSupport.h"

namespace {

using filestest::DataFolderTest;

// Both paths are relative to the test's data folder. The backup lies in a subfolder, under the
// same file name with a dot in front.
constexpr const char* kMain = "/player_profile.kvp";
constexpr const char* kBackup = "/AutoSave/.player_profile.kvp";

class SaveLoadProfileTest : public DataFolderTest {
protected:
    // Gives the complete container text of a profile with a known guid, so that a test can put it
    // on disk itself and later compare the raw bytes.
    std::string ProfileText(const std::string& name, const std::string& guid) {
        PlayerProfile p(name);
        p.guid = guid;
        return SaveLoad::ToText(p);
    }
    // Reads one file directly, past the fallbacks of LoadProfile, so the result tells what that
    // file itself holds.
    std::optional<PlayerProfile> Stored(const char* path) { return SaveLoad::LoadFromFile<PlayerProfile>(path); }
    // Files set aside in "/AutoSave", with their content.
    std::vector<std::string> Aside() {
        // A file set aside is known by its content alone, as the rest of its name is not checked.
        // The list is sorted here, and the expected one in the test, so the order in which the
        // folder names its files does not matter.
        std::vector<std::string> contents;
        if (!Exists("/AutoSave")) return contents;
        for (const std::string& name : Names("/AutoSave"))
            if (name.starts_with(".damaged-")) contents.push_back(Raw("/AutoSave/" + name));
        std::sort(contents.begin(), contents.end());
        return contents;
    }
};

const std::string kGuidA = "aaaaaaaa-0000-4000-8000-000000000001";
const std::string kGuidB = "bbbbbbbb-0000-4000-8000-000000000002";

TEST_F(SaveLoadProfileTest, LoadFallsBackWithoutEverDestroyingTheOnlyGoodCopy) {
    struct Case {
        const char* what;
        std::string main, backup;  // file content; "" for no file
        std::string name;          // expected creator name ("new_user": a new profile)
        std::vector<std::string> aside;
        const char* logged;  // the line that says which case it was; nullptr: none
    };
    const std::string goodA = ProfileText("alice", kGuidA);
    const std::string goodB = ProfileText("bella", kGuidB);
    // Index 80 lies in the Base64 body: the hash takes 0 to 63 and the comma 64. Putting in 'A',
    // or 'B' where an 'A' stood, keeps the character valid Base64 but different, so it is the hash
    // comparison that rejects the file.
    std::string brokenA = goodA;
    brokenA[80] = brokenA[80] == 'A' ? 'B' : 'A';  // one damaged byte
    const std::string brokenB = goodB.substr(0, goodB.size() / 2);  // cut short
    // The row with both files broken expects the autosave line too: it tells that the backup was
    // turned to, not that it could be read.
    const Case cases[] = {
        {"main loads", goodA, goodB, "alice", {}, nullptr},
        {"main broken, backup loads", brokenA, goodB, "bella", {brokenA}, "loaded from autosave"},
        {"main missing, backup loads", "", goodB, "bella", {}, "loaded from autosave"},
        {"both broken", brokenA, brokenB, "new_user", {brokenA, brokenB}, "loaded from autosave"},
        {"main broken, no backup", brokenA, "", "new_user", {brokenA}, "profile unreadable and no backup; a new profile is made"},
        {"both missing", "", "", "new_user", {}, "no profile yet; a new profile is made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest runs SetUp and TearDown once for the whole test, so they are called by hand
        // between rows. A row without a main or backup file depends on those of the row before
        // being gone.
        TearDown();
        SetUp();
        // No stored profile lists this level, so an entry 4 in the loaded profile's LevelList can
        // only come from a rebuild from the level files.
        WriteRaw("/level_0004.kvx", SaveLoad::ToText(LevelFile("Found", "x", "y", filestest::EmptyArea(), filestest::EmptyArea())));
        if (!c.main.empty()) WriteRaw(kMain, c.main);
        if (!c.backup.empty()) WriteRaw(kBackup, c.backup);

        kvx::Log::Clear();
        const PlayerProfile p = SaveLoad::LoadProfile();
        if (c.logged) EXPECT_TRUE(kvx::Log::Contains(c.logged));
        // The null check comes first because a std::string must not be made from nullptr. The
        // conversion is needed as well, since == on two const char* compares addresses.
        if (!c.logged || std::string(c.logged) != "loaded from autosave")
            EXPECT_FALSE(kvx::Log::Contains("loaded from autosave"));
        EXPECT_FALSE(kvx::Log::Contains("doesn't exist"));  // a file not there yet is no error
        EXPECT_EQ(p.creatorName, c.name);
        ASSERT_TRUE(p.guid);
        EXPECT_EQ(p.guid->size(), 36u);
        // Whichever way the load went, the main file must now hold exactly the profile that was
        // returned. Otherwise the next load would give another one.
        const auto onDisk = Stored(kMain);
        ASSERT_TRUE(onDisk);
        EXPECT_EQ(Json::Write(*onDisk), Json::Write(p));
        std::vector<std::string> expectedAside = c.aside;
        std::sort(expectedAside.begin(), expectedAside.end());
        EXPECT_EQ(Aside(), expectedAside);

        if (c.name == "alice") {
            EXPECT_EQ(Raw(kMain), goodA);  // nothing rewritten
            EXPECT_EQ(Raw(kBackup), goodB);
            EXPECT_FALSE(p.LevelList().ContainsKey(4));  // no rebuild for a good file
        } else if (c.name == "bella") {
            EXPECT_TRUE(kvx::Log::Contains("loaded from autosave"));
            EXPECT_EQ(*p.guid, kGuidB);
            EXPECT_EQ(Raw(kBackup), goodB);  // the good copy is untouched
            EXPECT_EQ(*p.LevelList().Find(4), "Found");
        } else {
            // The new profile gets a guid of its own; the one in the damaged main file is not
            // carried over.
            EXPECT_NE(*p.guid, kGuidA);
            const auto backup = Stored(kBackup);
            ASSERT_TRUE(backup);  // both files hold the new profile
            EXPECT_EQ(backup->guid, p.guid);
            EXPECT_EQ(*p.LevelList().Find(4), "Found");
        }
        // The next load is a plain one.
        kvx::Log::Clear();
        // The same guid again shows that the recovered or new profile was stored by the first load
        // and not made afresh.
        EXPECT_EQ(SaveLoad::LoadProfile().guid, p.guid);
        EXPECT_FALSE(kvx::Log::Contains("loaded from autosave"));
    }
}

TEST_F(SaveLoadProfileTest, AMissingOrShortGuidIsReplacedAndSavedAtOnce) {
    // The list type is spelled out because nullptr and the string literals have no common type to
    // deduce.
    for (const char* guid : std::initializer_list<const char*>{"", "x", nullptr}) {
        SCOPED_TRACE(guid ? guid : "null");
        PlayerProfile stored("carl");
        if (guid) stored.guid = guid;
        else stored.guid.reset();
        ASSERT_TRUE(SaveLoad::SaveToFile(stored, kMain));
        const PlayerProfile p = SaveLoad::LoadProfile();
        ASSERT_TRUE(p.guid);
        EXPECT_EQ(p.guid->size(), 36u);
        // The new guid must be on disk as well as in the returned profile, or the player would get
        // a different one at each start.
        EXPECT_EQ(Stored(kMain)->guid, p.guid);
    }
}

// An absent name in a slot list is written as null; such a profile must still load,
// keeping its guid, instead of being replaced by a new player.
TEST_F(SaveLoadProfileTest, ANullNameInASlotListKeepsTheProfile) {
    // The JSON is written by hand to get the nulls in, and MakeContainer adds a matching hash, so
    // the load gets as far as reading the record.
    const std::string json = "{\"creatorName\":\"fay\",\"guid\":\"" + kGuidA +
                             "\",\"LevelList\":{\"3\":null,\"5\":\"Five\"},\"WorldList\":{\"0\":null}}";
    WriteRaw(kMain, SaveLoad::MakeContainer(json));
    const PlayerProfile p = SaveLoad::LoadProfile();
    EXPECT_EQ(p.creatorName, "fay");
    EXPECT_EQ(p.guid, kGuidA);
    // A null name keeps its slot: Find gives an entry, and its text is empty.
    ASSERT_NE(p.LevelList().Find(3), nullptr);
    EXPECT_EQ(*p.LevelList().Find(3), "");
    EXPECT_EQ(*p.LevelList().Find(5), "Five");
    ASSERT_NE(p.WorldList().Find(0), nullptr);
    EXPECT_EQ(*p.WorldList().Find(0), "");
}

TEST_F(SaveLoadProfileTest, TheBackupHoldsTheVersionBeforeTheLastSave) {
    PlayerProfile p("dana");
    // The volume serves as a version number. The first save has no earlier file to keep, so no
    // backup appears; after the saves of 1, 2 and 3 the main file holds 3 and the backup 2.
    p.musicVolume = 1;
    ASSERT_TRUE(SaveLoad::SaveProfile(p));
    EXPECT_FALSE(Exists(kBackup));
    p.musicVolume = 2;
    ASSERT_TRUE(SaveLoad::SaveProfile(p));
    p.musicVolume = 3;
    ASSERT_TRUE(SaveLoad::SaveProfile(p));
    EXPECT_EQ(Stored(kMain)->musicVolume, 3);
    EXPECT_EQ(Stored(kBackup)->musicVolume, 2);
}

TEST_F(SaveLoadProfileTest, HatsAndLikesWriteOnlyWhenSomethingChanges) {
    PlayerProfile p("eve");
    p.unlockedHats = Json::Array<int>{4};
    p.LikedLevels().push_back(10);
    ASSERT_TRUE(SaveLoad::SaveProfile(p));
    WriteRaw(kBackup, "marker");  // any save would put the main file here

    // Hat 4 and level 10 are already in the profile, so both calls must leave the files alone,
    // which the marker in the backup shows.
    SaveLoad::UnlockHat(4);
    SaveLoad::LikeLevel(10);
    EXPECT_EQ(Raw(kBackup), "marker");
    EXPECT_TRUE(SaveLoad::CheckLikedLevel(10));
    EXPECT_FALSE(SaveLoad::CheckLikedLevel(11));

    SaveLoad::UnlockHat(9);
    SaveLoad::LikeLevel(11);
    EXPECT_EQ(*Stored(kMain)->unlockedHats, (Json::Array<int>{4, 9}));
    EXPECT_EQ(Stored(kMain)->LikedLevels(), (std::vector<int>{10, 11}));
}

TEST_F(SaveLoadProfileTest, FixHatsDropsNegativeNumbersInOrder) {
    PlayerProfile p("finn");
    p.unlockedHats = Json::Array<int>{3, -1, 5};
    ASSERT_TRUE(SaveLoad::SaveProfile(p));
    // FixHats works on the stored profile, not on p, and returns what it saved: 3, -1, 5 becomes
    // 3, 5, with the flag set.
    const PlayerProfile fixed = SaveLoad::FixHats();
    EXPECT_EQ(*fixed.unlockedHats, (Json::Array<int>{3, 5}));
    EXPECT_TRUE(fixed.fixedHats);
    EXPECT_EQ(Json::Write(*Stored(kMain)), Json::Write(fixed));

    // With no hat list there is nothing to filter: the list stays absent instead of becoming an
    // empty one, and the flag is set all the same.
    p.unlockedHats.reset();
    ASSERT_TRUE(SaveLoad::SaveProfile(p));
    EXPECT_FALSE(SaveLoad::FixHats().unlockedHats);
    EXPECT_TRUE(Stored(kMain)->fixedHats);
}

TEST_F(SaveLoadProfileTest, UnlockAllHatsUnlocksDistinctHatsAndStopsWhenNoneIsLeft) {
    PlayerProfile p("gus");
    // Hats 0 to 49 are unlocked beforehand, which leaves 50 to 54. The call must end once these
    // are used up, even though it was asked for more.
    p.unlockedHats.emplace();
    for (int hat = 0; hat < 50; ++hat) p.unlockedHats->push_back(hat);
    ASSERT_TRUE(SaveLoad::SaveProfile(p));
    SaveLoad::UnlockAllHats(45);  // ten asked, five left
    const auto stored = Stored(kMain);
    std::vector<int> hats(stored->unlockedHats->begin(), stored->unlockedHats->end());
    // The order in which hats are unlocked is left open. After sorting, 55 entries that each equal
    // their index prove that none is missing and none is there twice.
    std::sort(hats.begin(), hats.end());
    ASSERT_EQ(hats.size(), 55u);
    for (int hat = 0; hat < 55; ++hat) EXPECT_EQ(hats[hat], hat);
}

} // namespace

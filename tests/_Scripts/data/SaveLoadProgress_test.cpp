// World and challenge progress files, the classic run kept in the profile, and the
// earned-hat files.
#include <gtest/gtest.h>

#include "Challenge Generation/Challenge.h"
#include "_Scripts/data/ChallengeProgress.h"
#include "_Scripts/data/WorldProgress.h"
#include "tests/_Scripts/data/FilesTestSupport.h"

namespace {

using filestest::DataFolderTest;

class SaveLoadProgressTest : public DataFolderTest {};

TEST_F(SaveLoadProgressTest, WorldProgressIsStampedAndFiledByTheWorldsNumber) {
    // The save takes just the progress and the online flag; the number, online id and guid come
    // from GameVar, which each row sets first.
    struct Case {
        bool online;
        int worldNumber, worldOnlineId;
        const char* path;  // nullptr: nothing written
        int fileIndex;
    };
    // The third row is online with an id that differs from the world number, and the fourth is
    // offline with a negative number. Both are refused, so no file appears and a load finds
    // nothing.
    for (const Case& c : {Case{false, 3, 0, "/wp/local_0003.kwp", 3}, Case{true, 51234, 51234, "/wp/online_51234.kwp", 51234},
                          Case{true, 51234, -1, nullptr, 0}, Case{false, -1, 7, nullptr, 0}}) {
        SCOPED_TRACE(c.path ? c.path : "no number");
        GameVar::worldOnline = c.online;
        GameVar::worldNumber = c.worldNumber;
        GameVar::worldOnlineId = c.worldOnlineId;
        GameVar::worldGuid = "world-guid";
        WorldProgress progress;
        progress.lives = 4;
        progress.ClearNormal(1, 2, 3);
        EXPECT_EQ(SaveLoad::SaveWorldProgress(progress, c.online), c.path != nullptr);
        if (!c.path) {
            EXPECT_FALSE(SaveLoad::LoadWorldProgress(c.worldNumber, c.online));
            continue;
        }
        // The save stamps the caller's object too, not just the file.
        EXPECT_EQ(progress.fileIndex, c.fileIndex);
        const auto loaded = SaveLoad::LoadWorldProgress(-99, c.online);  // the slot argument is not consulted
        ASSERT_TRUE(loaded);
        // The test never sets a guid on the progress itself, so this one was taken from GameVar
        // during the save.
        EXPECT_EQ(loaded->worldGuid, "world-guid");
        EXPECT_EQ(loaded->fileIndex, c.fileIndex);
        EXPECT_EQ(loaded->lives, 4);
        EXPECT_EQ(loaded->ClearedNormal(), std::vector<std::string>{"1,2,3"});
        // The reset takes no argument either and finds the file through GameVar, so the globals
        // must still be those of the save.
        SaveLoad::ResetWorldProgress();
        EXPECT_FALSE(Exists(c.path));
        EXPECT_FALSE(SaveLoad::LoadWorldProgress(c.worldNumber, c.online));
        EXPECT_TRUE(kvx::Log::Contains("File doesn't exist"));
    }
    // A refused number must not be turned into a file name.
    EXPECT_FALSE(Exists("/wp/local_-0001.kwp"));
}

TEST_F(SaveLoadProgressTest, AMissingOrDamagedChallengeProgressIsReplacedByANewOne) {
    // The empty text stands for no file at all. In both cases the load returns a new record and
    // also writes it under the number asked for, here 4, although the record's own index is still
    // 0.
    for (const char* content : {"", "damaged"}) {
        SCOPED_TRACE(*content ? content : "missing");
        if (*content) WriteRaw("/progress_04.chp", content);
        else SaveLoad::Folder().Delete("/progress_04.chp");
        const ChallengeProgress fresh = SaveLoad::LoadChallengeProgress(4);
        EXPECT_EQ(fresh.challengeID, -1);
        EXPECT_EQ(fresh.challengeIndex, 0);
        EXPECT_EQ(Raw("/progress_04.chp"), SaveLoad::ToText(fresh));
    }

    Challenge challenge;
    challenge.challengeNumber = 31;
    challenge.lifeCount = 9;
    // The counters are set to 2 and 5 so that Initialize has something to clear: both return to 0,
    // while the lives come from the challenge's lifeCount of 9 and the ID from its number, 31.
    ChallengeProgress run = SaveLoad::LoadChallengeProgress(12);
    run.continuesUsed = 2;
    run.levelsBeaten = 5;
    run.Initialize(12, challenge);
    EXPECT_EQ(Json::Write(run), R"({"challengeIndex":12,"challengeID":31,"levelsBeaten":0,"lives":9,"continuesUsed":0})");
    run.levelsBeaten = 2;
    ASSERT_TRUE(SaveLoad::SaveChallengeProgress(run));
    EXPECT_EQ(Json::Write(SaveLoad::LoadChallengeProgress(12)), Json::Write(run));

    // A lost run of a server challenge removes its file.
    GameVar::challenge.emplace().challengeNumber = 31;
    GameVar::challengeIndex = 12;
    GameVar::challengeProgress = run;
    SaveLoad::ResetChallengeProgress();
    EXPECT_FALSE(Exists("/progress_12.chp"));
    EXPECT_EQ(GameVar::challengeProgress->levelsBeaten, 0);
    EXPECT_EQ(GameVar::challengeProgress->lives, 0);
    // The run of a numbered challenge stays out of the profile, which is not even created here.
    EXPECT_FALSE(Exists("/player_profile.kvp"));
}

TEST_F(SaveLoadProgressTest, TheClassicRunLivesInTheProfile) {
    PlayerProfile profile("hana");
    profile.musicVolume = 3;
    ASSERT_TRUE(SaveLoad::SaveProfile(profile));
    ChallengeProgress classic;
    // Index -1 marks the classic run, which is saved into the profile's own fields instead of a
    // progress file.
    classic.challengeIndex = -1;
    classic.levelsBeaten = 4;
    classic.lives = 7;
    ASSERT_TRUE(SaveLoad::SaveChallengeProgress(classic));
    // The expected profile is the first one with just these two fields changed, so comparing the
    // whole JSON also catches a save that drops the music volume.
    profile.levelsBeaten = 4;
    profile.lives = 7;
    EXPECT_EQ(Json::Write(SaveLoad::LoadProfile()), Json::Write(profile));  // nothing else changed
    // Both ways of padding -1 into a file name are ruled out.
    EXPECT_FALSE(Exists("/progress_-1.chp"));
    EXPECT_FALSE(Exists("/progress_-01.chp"));

    GameVar::challengeProgress = classic;
    SaveLoad::ResetChallengeProgress();
    const PlayerProfile after = SaveLoad::LoadProfile();
    EXPECT_EQ(after.levelsBeaten, 0);
    EXPECT_EQ(after.lives, 0);
    EXPECT_EQ(GameVar::challengeProgress->lives, 0);
}

TEST_F(SaveLoadProgressTest, AnEarnedHatIsStoredOnceAndListedOnlyAfterItsFile) {
    ChallengeHat hat;
    hat.hatName = "Goggles";
    hat.hatNumber = 7;
    hat.rarity = 2;
    hat.hatBytes = Json::Bytes{1, 2, 3, 255};
    hat.hasSmol = true;
    hat.smolBytes = Json::Bytes{9};

    EXPECT_TRUE(SaveLoad::SaveSpecialHat(hat));
    // The second call for hat 7 returns false and adds no second entry to the list.
    EXPECT_FALSE(SaveLoad::SaveSpecialHat(hat));
    EXPECT_EQ(SaveLoad::LoadProfile().SpecialHats(), std::vector<int>{7});
    const auto loaded = SaveLoad::LoadSpecialHat(7);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(Json::Equal(*loaded, hat));
    EXPECT_TRUE(Exists("/hat_0007.hat"));

    // A hat whose file cannot be written is not listed, so it can be earned again.
    hat.hatNumber = 8;
    // A folder standing where the file should go makes the write fail.
    std::filesystem::create_directories(root / "hat_0008.hat");
    EXPECT_FALSE(SaveLoad::SaveSpecialHat(hat));
    EXPECT_EQ(SaveLoad::LoadProfile().SpecialHats(), std::vector<int>{7});

    EXPECT_FALSE(SaveLoad::LoadSpecialHat(9));
    EXPECT_TRUE(kvx::Log::Contains("File doesn't exist"));
    // The file exists but is no container, so the load must give nothing instead of a half-filled
    // hat.
    WriteRaw("/hat_0010.hat", "damaged");
    EXPECT_FALSE(SaveLoad::LoadSpecialHat(10));
}

} // namespace

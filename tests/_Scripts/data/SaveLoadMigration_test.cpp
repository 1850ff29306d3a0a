// The migration of legacy files, end to end on the fixture files, with a quit at any frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Challenge Generation/ChallengeHat.h"
#include "_Scripts/data/LoadOld.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tests/_Scripts/data/FilesTestSupport.h"
#include "tests/_Scripts/data/LegacyTestSupport.h"

namespace {

using legacytest::Fixture;

// Stands in for the title screen: starts the routine on itself and records when it
// hands control back.
class Title final : public kvx::Component {
    KVX_COMPONENT(Title)
public:
    std::int64_t finishedAt = -1;
    void Start() override {
        StartRoutine(SaveLoad::MigrateOldFiles([this] { finishedAt = kvx::Time::frameCount(); }));
    }
};

class MigrationTest : public filestest::DataFolderTest {
protected:
    legacytest::TestCatalogue catalogue;

    void Put(const std::string& fixture, const std::string& path) { WriteRaw(path, Fixture(fixture)); }
    void PutLegacyFiles(const std::string& profileFixture = "player_profile.kpp") {
        Put(profileFixture, "/player_profile.kpp");
        Put("level_00.kvx", "/level_00.kvx");
        Put("level_03.kvx", "/level_03.kvx");
        Put("level_05.kvx", "/level_05.kvx");  // cut short
        Put("hat_0007.hat", "/hat_0007.hat");   // hat 12 of the profile has no file
        Put("progress_01.chp", "/progress_01.chp");
        WriteRaw("/Thumb_00.png", "old preview");
        WriteRaw("/Big_00.png", "old preview");
    }

    // Runs the title screen for up to `frames` frames, then quits (the engine goes, and
    // the routine with it). The frame the migration finished in, or -1.
    std::int64_t Run(int frames) {
        kvx::Engine engine;
        Title* title = kvx::GameObject::Create("Title Screen")->AddComponent<Title>();
        for (int i = 0; i < frames && title->finishedAt < 0; ++i) engine.Frame(1.0f / 60);
        return title->finishedAt;
    }

    PlayerProfile SavedProfile() {
        std::optional<PlayerProfile> p = SaveLoad::LoadFromFile<PlayerProfile>(SaveLoad::kProfilePath);
        EXPECT_TRUE(p);
        return p ? std::move(*p) : PlayerProfile();
    }

    // The state every finished migration of PutLegacyFiles ends in.
    void ExpectMigrated() {
        EXPECT_FALSE(Exists("/player_profile.kpp"));
        for (const char* moved : {"/player_profile.kpp", "/level_00.kvx", "/level_03.kvx", "/level_05.kvx",
                                  "/progress_01.chp", "/hat_0007.hat"})
            EXPECT_TRUE(Exists(std::string("/OLD") + moved)) << moved;
        EXPECT_EQ(Raw("/OLD/level_03.kvx"), Fixture("level_03.kvx")) << "moved unchanged";
        for (const char* gone : {"/level_00.kvx", "/level_03.kvx", "/level_05.kvx", "/progress_01.chp", "/Thumb_00.png",
                                 "/Big_00.png", "/level_0005.kvx"})
            EXPECT_FALSE(Exists(gone)) << gone;

        std::optional<LevelFile> old = SaveLoad::LoadLevel(0);
        ASSERT_TRUE(old);
        EXPECT_EQ(old->levelName, "Old Times");
        std::optional<LevelFile> stored = SaveLoad::LoadLevel(3);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->onlineId, 1234);
        EXPECT_EQ(stored->mainData->placements->size(), 2u);
        EXPECT_TRUE(Exists("/Thumb_0003.png")) << "new previews";

        std::optional<ChallengeHat> hat = SaveLoad::LoadSpecialHat(7);
        ASSERT_TRUE(hat) << "written again as a container";
        EXPECT_EQ(hat->hatName, "Goggles");
        EXPECT_EQ(hat->smolBytes, (Json::Bytes{255, 0, 128, 1}));

        PlayerProfile p = SavedProfile();
        EXPECT_EQ(p.creatorName, "Old Player");
        EXPECT_EQ(p.guid, "0f8fad5b-d9cb-469f-a165-70867728950e");
        EXPECT_EQ(p.musicVolume, 7);
        EXPECT_FALSE(p.levelNames);
        EXPECT_FALSE(p.levelDescriptions);
        EXPECT_FALSE(p.levelNumbers);
        EXPECT_EQ(p.SpecialHats(), (std::vector<int>{7, 12}));
        EXPECT_EQ(p.LevelList().Count(), 3u);
        EXPECT_EQ(p.LevelList()[0], "Old Times");
        EXPECT_EQ(p.LevelList()[3], "Stored Level");
        EXPECT_EQ(p.LevelList()[42], "Not a file");
        EXPECT_FALSE(p.LevelList().ContainsKey(5));
    }
};

TEST_F(MigrationTest, LegacyFilesEndToEnd) {
    PutLegacyFiles();
    // Slot 0 with the profile in frame 1, one slot per frame to 99, three progress files,
    // two hats, then the end.
    EXPECT_EQ(Run(200), 1 + 99 + 3 + 2 + 1);
    ExpectMigrated();
    EXPECT_TRUE(kvx::Log::Contains("Old level 05 cannot be read; it is kept in /OLD"));

    // Nothing left to do: a later start only hands control back.
    kvx::Log::Clear();
    EXPECT_EQ(Run(5), 1);
    ExpectMigrated();
}

TEST_F(MigrationTest, AProfileWithoutHatsEndsAfterTheLastProgressFile) {
    Put("player_profile_noguid.kpp", "/player_profile.kpp");
    EXPECT_EQ(Run(200), 1 + 99 + 3 + 1);
    PlayerProfile p = SavedProfile();
    ASSERT_TRUE(p.guid);
    EXPECT_EQ(p.guid->size(), 36u);
    EXPECT_EQ(p.LevelList().Count(), 1u);
}

TEST_F(MigrationTest, AQuitAtAnyPointLosesNothingAndALaterStartFinishes) {
    // Quit after frame 1 (profile and slot 0), in the middle of the slots, between the
    // progress files, and between the two hats.
    for (int quitAfter : {1, 4, 101, 104, 105}) {
        SCOPED_TRACE(quitAfter);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        PutLegacyFiles();
        ASSERT_EQ(Run(quitAfter), -1);

        // What was done so far is saved: the profile lists every level already moved.
        PlayerProfile partial = SavedProfile();
        EXPECT_EQ(partial.creatorName, "Old Player");
        EXPECT_TRUE(Exists("/player_profile.kpp")) << "still there, so the next start goes on";
        if (!Exists("/level_03.kvx")) {
            EXPECT_TRUE(partial.LevelList().ContainsKey(3));
        }
        EXPECT_TRUE(partial.LevelList().ContainsKey(0));

        EXPECT_GT(Run(200), 0);
        ExpectMigrated();
    }
}

TEST_F(MigrationTest, AnUnreadableProfileStillMigratesTheLevels) {
    PutLegacyFiles();
    WriteRaw("/player_profile.kpp", std::string("\0\1\2 broken", 10));
    WriteRaw("/hat_0007.hat", std::string("\0garbage", 8));
    EXPECT_GT(Run(200), 0);
    EXPECT_FALSE(Exists("/player_profile.kpp"));
    EXPECT_TRUE(Exists("/OLD/player_profile.kpp"));
    PlayerProfile p = SavedProfile();
    EXPECT_EQ(p.creatorName, "new_user");
    EXPECT_EQ(p.LevelList()[0], "Old Times");
    EXPECT_EQ(p.LevelList()[3], "Stored Level");
    EXPECT_TRUE(Exists("/hat_0007.hat")) << "not listed without the old profile: left alone";
    EXPECT_TRUE(kvx::Log::Contains("The old profile cannot be read"));
}

TEST_F(MigrationTest, AnUnreadableHatIsMovedAside) {
    PutLegacyFiles();
    WriteRaw("/hat_0012.hat", std::string("\0garbage", 8));
    EXPECT_GT(Run(200), 0);
    EXPECT_TRUE(Exists("/OLD/hat_0012.hat"));
    EXPECT_FALSE(Exists("/hat_0012.hat"));
    EXPECT_TRUE(SaveLoad::LoadSpecialHat(7));
    EXPECT_TRUE(kvx::Log::Contains("Old hat 12 cannot be read"));
    EXPECT_FALSE(Exists("/player_profile.kpp"));
}

TEST_F(MigrationTest, AFailedWriteKeepsTheLegacyFilesForTheNextStart) {
    PutLegacyFiles();
    // The disk fills up while the levels are written.
    int writes = 0;
    folder->SetFaultHook([&](kvx::Storage::WriteStep step) { return step == kvx::Storage::WriteStep::Write && ++writes > 3; });
    EXPECT_GT(Run(200), 0) << "the title screen still finishes starting";
    EXPECT_TRUE(kvx::Log::Contains("the next start tries again"));
    EXPECT_TRUE(Exists("/player_profile.kpp"));
    folder->SetFaultHook(nullptr);
    EXPECT_GT(Run(200), 0);
    ExpectMigrated();
}

} // namespace

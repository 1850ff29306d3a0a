/*
 * Checks that files in the legacy formats are read into today's structures: profile, levels, hats
 * and challenge progress. Each test copies a fixture into the data folder under the name the
 * loader expects, then calls LoadOld and compares the fields. Levels come in two forms: one
 * already holds the compressed areas and is returned as stored, while the oldest is a flat list of
 * floats that SaveLoad converts cell by cell through number tables. Missing, damaged or mismatched
 * files must give an empty result. The conversion relies on item kinds and flags, so a test
 * catalogue is installed for each test.
 */
#include "_Scripts/data/LoadOld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "_Scripts/data/Level.h"
#include "_Scripts/data/SaveLoad.h"
#include "tests/_Scripts/data/FilesTestSupport.h"
#include "tests/_Scripts/data/LegacyTestSupport.h"

namespace {

using legacytest::Fixture;

class LoadOldTest : public filestest::DataFolderTest {
protected:
    // As a fixture member it is installed before each test body and puts the previous catalogue
    // back when the fixture is destroyed.
    legacytest::TestCatalogue catalogue;

    void Put(const std::string& fixture, const std::string& path) { WriteRaw(path, Fixture(fixture)); }

    // The main area of a converted old level, as the game will open it.
    LevelData ConvertedFixture() {
        Put("level_00.kvx", "/level_00.kvx");
        std::optional<LevelFile> file = LoadOld::LoadLevel(0);
        EXPECT_TRUE(file);
        // GoogleTest's ASSERT macros need a function returning void, so this helper records the
        // failure with EXPECT and returns an empty area itself.
        if (!file) return {};
        EXPECT_EQ(file->levelName, "Old Times");
        EXPECT_EQ(file->creator, "Old Player");
        EXPECT_EQ(file->creatorGuid, "");
        EXPECT_FALSE(file->beaten) << "the old flags are not carried over";
        std::optional<LevelData> sub = SaveLoad::DecompressLevelData(*file->subData);
        EXPECT_TRUE(sub);
        if (sub) {
            // The second area's settings are separate from the main one's, which has water level
            // 12.5 and type 1 in the same fixture.
            EXPECT_EQ(sub->waterLevel, -1);
            EXPECT_EQ(sub->waterType, -1);
            EXPECT_EQ(sub->background, 2);
            EXPECT_EQ(sub->Block(5, 5, 0), -1);
        }
        std::optional<LevelData> main = SaveLoad::DecompressLevelData(*file->mainData);
        EXPECT_TRUE(main);
        return main ? std::move(*main) : LevelData();
    }
};

TEST_F(LoadOldTest, OldProfile) {
    EXPECT_FALSE(LoadOld::LoadProfile()) << "no file";
    Put("player_profile.kpp", "/player_profile.kpp");
    std::optional<PlayerProfile> p = LoadOld::LoadProfile();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->creatorName, "Old Player");
    EXPECT_EQ(p->guid, "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(p->buttonScale, 1.25f);
    EXPECT_TRUE(p->muteAudio);
    EXPECT_EQ(p->musicVolume, 7);
    EXPECT_EQ(p->currentHat, 4);
    ASSERT_TRUE(p->unlockedHats);
    EXPECT_EQ(*p->unlockedHats, (Json::Array<int>{3, -1, 5}));
    ASSERT_TRUE(p->levelNames);
    EXPECT_EQ(p->levelNames->size(), 3u);
    EXPECT_EQ(p->SpecialHats(), (std::vector<int>{7, 12}));
    EXPECT_EQ(p->LikedLevels(), (std::vector<int>{11, 12}));
    ASSERT_TRUE(p->LevelList().ContainsKey(42));
    EXPECT_EQ(p->LevelList()[42], "Not a file");
    // The stored bindings replace the defaults; the others keep them.
    EXPECT_EQ(p->Keybind1()[Keybind::PlayLeft], 276);
    EXPECT_EQ(p->Keybind1()[Keybind::PlayJump], 119);
    EXPECT_EQ(p->Keybind1()[Keybind::PlayRight], 100);

    Put("player_profile_noguid.kpp", "/player_profile.kpp");
    p = LoadOld::LoadProfile();
    ASSERT_TRUE(p && p->guid);
    // Only the length is checked: 32 hexadecimal digits and 4 hyphens make the 36 characters of a
    // guid in text form.
    EXPECT_EQ(p->guid->size(), 36u) << "a guid of one character is replaced";
    EXPECT_TRUE(p->SpecialHats().empty());

    // Content that cannot be parsed gives the same empty result as a missing file.
    WriteRaw("/player_profile.kpp", "not a stream");
    EXPECT_FALSE(LoadOld::LoadProfile());
}

TEST_F(LoadOldTest, StoredLevelComesBackUnchanged) {
    Put("level_03.kvx", "/level_03.kvx");
    std::optional<LevelFile> file = LoadOld::LoadLevel(3);
    // On failure the collected log lines are printed, since the optional itself carries no reason.
    ASSERT_TRUE(file) << ::testing::PrintToString(kvx::Log::Lines());
    EXPECT_EQ(file->levelName, "Stored Level");
    // The flag survives here because this form is taken over as stored; the converted oldest form
    // drops it.
    EXPECT_TRUE(file->beaten);
    EXPECT_FALSE(file->allowOtherMaps);
    EXPECT_EQ(file->onlineId, 1234);
    EXPECT_FALSE(file->bugInfo);
    // These are asserted, not just expected, because the lines below dereference them and must not
    // run if one is empty.
    ASSERT_TRUE(file->mainData && file->mainData->blocks && file->mainData->placements);
    const CompressedLevelData& main = *file->mainData;
    EXPECT_EQ(main.blocks->rows, 3u);
    EXPECT_EQ((*main.blocks)(1, 6), 75);
    EXPECT_EQ(main.waterLevel, 3.5f);
    EXPECT_EQ(main.background, 7);
    EXPECT_EQ(main.startY, 4);
    ASSERT_TRUE(main.defaultStatus && main.playerStatus);
    EXPECT_EQ(main.defaultStatus->gravity, 0.5f);
    EXPECT_TRUE(main.defaultStatus->dark);
    EXPECT_EQ(main.playerStatus->storedHands, (std::vector<int>{30}));
    ASSERT_EQ(main.placements->size(), 2u);
    const LocatedPlacement& located = *(*main.placements)[0];
    EXPECT_EQ(located.x, 2);
    EXPECT_EQ(located.y, 3);
    const Placement& sign = *located.placement;
    EXPECT_EQ(sign.type, 81);
    EXPECT_EQ(sign.optionData, (std::vector<float>{1, 2.5f}));
    EXPECT_TRUE(sign.linked);
    EXPECT_EQ(sign.OtherPos(), (kvx::Vector2Int{4, 6}));
    ASSERT_TRUE(sign.texts);
    // Japanese text checks that strings beyond ASCII are decoded properly.
    EXPECT_EQ((*sign.texts)[1], "\u3053\u3093\u306b\u3061\u306f");
    ASSERT_TRUE(sign.inner);
    EXPECT_EQ(sign.inner->enemyHP, 3);
    ASSERT_EQ(sign.Modifiers().size(), 1u);
    EXPECT_EQ(sign.Modifiers()[0].type, 200);
    EXPECT_EQ(sign.Modifiers()[0].optionData, (std::vector<float>{0.5f}));
    EXPECT_TRUE((*main.placements)[1]->placement->enemyFlip);
    ASSERT_TRUE(main.platforms && main.platforms->ContainsKey("1,2,5,2"));
    // Matching fields are not enough: the stored area also has to unpack into a grid.
    EXPECT_TRUE(SaveLoad::DecompressLevelData(main));
    ASSERT_TRUE(file->subData && file->subData->blocks);
    // An area without stored cells has a block table with zero rows, not an absent table.
    EXPECT_EQ(file->subData->blocks->rows, 0u);
}

TEST_F(LoadOldTest, UnreadableFilesGiveNothing) {
    EXPECT_FALSE(LoadOld::LoadLevel(9)) << "missing";
    Put("level_05.kvx", "/level_05.kvx");  // cut short
    EXPECT_FALSE(LoadOld::LoadLevel(5));
    EXPECT_TRUE(kvx::Log::Contains("unreadable"));
    // The file name fits a level but the content is a hat, so the loader has to go by the class in
    // the stream. The level stored under a hat's name below checks the reverse.
    Put("hat_0007.hat", "/level_06.kvx");  // a stream of another class
    EXPECT_FALSE(LoadOld::LoadLevel(6));
    EXPECT_FALSE(LoadOld::LoadOldLevel("/level_06.kvx"));
    Put("level_03.kvx", "/hat_0003.hat");
    EXPECT_FALSE(LoadOld::LoadSpecialHat(3));
}

TEST_F(LoadOldTest, HatAndProgress) {
    EXPECT_FALSE(LoadOld::LoadSpecialHat(7));
    Put("hat_0007.hat", "/hat_0007.hat");
    std::optional<ChallengeHat> hat = LoadOld::LoadSpecialHat(7);
    ASSERT_TRUE(hat);
    EXPECT_EQ(hat->hatName, "Goggles");
    EXPECT_EQ(hat->hatNumber, 7);
    EXPECT_EQ(hat->rarity, 2);
    EXPECT_TRUE(hat->hasSmol);
    ASSERT_TRUE(hat->hatBytes && hat->smolBytes);
    EXPECT_EQ(hat->hatBytes->size(), 64u);
    EXPECT_EQ((*hat->hatBytes)[3], 21);
    // Values above 127 come back as 128 and 255, so the bytes are read as unsigned.
    EXPECT_EQ(*hat->smolBytes, (Json::Bytes{255, 0, 128, 1}));
    EXPECT_FALSE(LoadOld::IsContainerFile("/hat_0007.hat"));

    Put("progress_01.chp", "/progress_01.chp");
    std::optional<ChallengeProgress> progress = LoadOld::LoadChallengeProgress(1);
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->challengeID, 17);
    EXPECT_EQ(progress->lives, 4);
}

// ---- the oldest layout, cell by cell ------------------------------------------------

TEST_F(LoadOldTest, OldLevelConversion) {
    LevelData main = ConvertedFixture();
    // The expected values of layers 0, 1 and 2 of one cell. An empty front is -1, while its shape
    // and colour are 0.
    struct Layers {
        int x, y;
        int front, shape, colour;
    };
    for (Layers c : {
             Layers{1, 1, 10, 7, 0},   // ground 47: kind 2, shape 7
             Layers{1, 2, 0, 13, 0},   // ground 19
             Layers{3, 1, 4, 3, 5},    // a block turned 90 degrees, colour 5
             Layers{4, 1, 94, 7, 2},   // a decoration replaces the ground under it
             Layers{6, 1, -1, 0, 0},   // an old block that became nothing
             Layers{6, 2, -1, 0, 0},   // a decoration missing from the table
             Layers{6, 4, 4, 0, 0},    // a turn that is not a quarter: 0
         }) {
        EXPECT_EQ(main.Block(c.x, c.y, 0), c.front) << c.x << "," << c.y;
        EXPECT_EQ(main.Block(c.x, c.y, 1), c.shape) << c.x << "," << c.y;
        EXPECT_EQ(main.Block(c.x, c.y, 2), c.colour) << c.x << "," << c.y;
    }
    EXPECT_EQ(main.Block(4, 2, 6), 75);  // icon with value 3: turn 1
    EXPECT_EQ(main.Block(4, 2, 7), 1);
    EXPECT_EQ(main.Block(4, 3, 8), 121);  // fluid stored as 1
    EXPECT_EQ(main.Block(1, 1, 8), -1);   // stored without a fluid
    EXPECT_EQ(main.Block(9, 9, 8), -1);   // never stored

    // Blocks 70 and 71 both become item 77, told apart by option 0.
    ASSERT_TRUE(main.Placement(2, 1) && main.Placement(2, 2));
    EXPECT_EQ(main.Placement(2, 1)->type, 77);
    // The test catalogue gives item 77 two options with a default of 9. Neither expected list
    // contains a 9, so conversion has to fill both options.
    EXPECT_EQ(main.Placement(2, 1)->optionData, (std::vector<float>{0, 2}));
    EXPECT_EQ(main.Placement(2, 2)->optionData, (std::vector<float>{1, 3}));
    // A container holding 105: the enemy-table entry of 5.
    ASSERT_TRUE(main.Placement(3, 2) && main.Placement(3, 2)->inner);
    EXPECT_EQ(main.Placement(3, 2)->type, 56);
    // 105 less 100 is 5, the number looked up in the enemy table, which gives item 64. The
    // catalogue marks item 56 as able to contain enemies.
    EXPECT_EQ(main.Placement(3, 2)->inner->type, 64);
    // A block object and an enemy on one cell: only the enemy, holding block 1.
    ASSERT_TRUE(main.Placement(3, 3));
    EXPECT_EQ(main.Placement(3, 3)->type, 62);
    ASSERT_TRUE(main.Placement(3, 3)->inner);
    // Old block 1 becomes item 2. It can go inside because the catalogue marks enemy 62 as able to
    // contain objects.
    EXPECT_EQ(main.Placement(3, 3)->inner->type, 2);
    // A door keeps its link.
    ASSERT_TRUE(main.Placement(5, 1));
    EXPECT_EQ(main.Placement(5, 1)->type, 23);
    EXPECT_EQ(main.Placement(5, 1)->OtherPos(), (kvx::Vector2Int{8, 9}));
    EXPECT_TRUE(main.Placement(5, 1)->linked);
    EXPECT_FALSE(main.Placement(6, 1));
    EXPECT_FALSE(main.Placement(6, 3)) << "an enemy missing from the table";

    // Two rows with the same end cells give one two-point object.
    EXPECT_EQ(main.platforms.Count(), 2u);
    ASSERT_TRUE(main.platforms.ContainsKey("10,10,14,10"));
    EXPECT_EQ(main.platforms["10,10,14,10"].type, 54);
    EXPECT_EQ(main.platforms["20,5,20,9"].type, 118);

    EXPECT_EQ(main.waterLevel, 12.5f);
    EXPECT_EQ(main.waterType, 1);
    EXPECT_EQ(main.background, 4);
    EXPECT_EQ(main.timer, 200);
    EXPECT_EQ(main.startPos, (kvx::Vector2Int{7, 8}));
    ASSERT_TRUE(main.defaultStatus);
    EXPECT_EQ(main.defaultStatus->music, -2);
    EXPECT_TRUE(kvx::Log::Contains("loaded old level..."));
    EXPECT_TRUE(kvx::Log::Contains("old numbers without a conversion left out"));
}

TEST_F(LoadOldTest, DecompressingHostileRows) {
    // Each row takes 22 floats, with x in column 20, y in column 21 and the ground in column 0.
    // The 5 floats left over are too few for a row and must not be read as one.
    std::vector<float> comp(22 * 4 + 5, 0.0f);  // four rows and a stray tail
    auto row = [&](int r, float x, float y, float ground) {
        comp[r * 22 + 20] = x;
        comp[r * 22 + 21] = y;
        comp[r * 22 + 0] = ground;
    };
    row(0, 2, 3, 41);
    row(1, 250, 0, 1);           // off the grid
    row(2, NAN, 1, 1);           // not a number
    // Converting NaN or a float beyond the range of int to int is undefined in C++, so coordinates
    // have to be checked while they are still floats.
    row(3, 3e30f, -4e30f, 1);    // beyond any int
    OldLevelGrid grid = SaveLoad::DecompressOldLevel(comp);
    EXPECT_EQ(grid.Get(2, 3, 0), 41);
    EXPECT_EQ(grid.Get(2, 3, 12), -1) << "fluid 0 as stored is none";
    EXPECT_EQ(grid.Get(2, 3, 5), 0);
    EXPECT_EQ(grid.Get(0, 0, 0), -1);
    // Rows 1 to 3 are counted, and the stray tail is not.
    EXPECT_TRUE(kvx::Log::Contains("3 stored cells off the grid skipped"));

    // Conversion of unreadable numbers never crashes and leaves the cells empty.
    Level level;
    level.compData = comp;
    level.compData[1] = NAN;  // block value of the good row
    LevelFile file = SaveLoad::ConvertLevel(level);
    std::optional<LevelData> main = SaveLoad::DecompressLevelData(*file.mainData);
    ASSERT_TRUE(main);
    // The NaN in the block column does not spoil the ground beside it. 41 and the 47 of the
    // fixture share front 10, and their shapes 1 and 7 are what remains after taking off 40.
    EXPECT_EQ(main->Block(2, 3, 0), 10);  // 41: kind 2, shape 1
    EXPECT_EQ(main->Block(2, 3, 1), 1);
}

} // namespace

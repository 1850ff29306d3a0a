// Autosave rotation and stamps, and the rebuild of the library lists from the files
// of the data folder, reading only each file's header.
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "tests/_Scripts/data/FilesTestSupport.h"

namespace {

using filestest::DataFolderTest;
using filestest::EmptyArea;

// Carries the usedLang that an autosave reads through GameVar::adManager to choose its date
// format.
struct FakeAdManager : kvx::Trackable, AdManagerBase {};

class SaveLoadAutoSaveTest : public DataFolderTest {
protected:
    // The global pointer may still refer to a manager that was a local of the test body and is
    // gone by now, so it is cleared before the base class tears down the rest.
    void TearDown() override {
        GameVar::adManager = nullptr;
        DataFolderTest::TearDown();
    }
    // AutoSaveLevel is given no profile, so the section has to reach it through the saved one.
    // Each call replaces the stored profile.
    void Section(int section) {
        PlayerProfile p("ivy");
        p.nextAutoSect = section;
        ASSERT_TRUE(SaveLoad::SaveProfile(p));
    }
    kvx::ManualClock clock;
};

TEST_F(SaveLoadAutoSaveTest, PeriodicAutosavesRotateFourSlotsInTheSectionAndExitHasItsOwnFile) {
    Section(70);
    levelEditor.nextAutoSlot = 3;
    ASSERT_TRUE(SaveLoad::AutoSaveLevel(levelEditor, false, &clock));
    // The file number is section plus slot, 70 + 3 = 73, and after slot 3 the rotation wraps to 0.
    EXPECT_TRUE(Exists("/AutoSave/level_0073.kvx"));
    EXPECT_TRUE(Exists("/AutoSave/Thumb_0073.png"));
    EXPECT_EQ(levelEditor.nextAutoSlot, 0);

    Section(10);
    std::vector<std::string> written;
    // Starting from slot 0, the five saves go to 10, 11, 12, 13 and 10 again, which leaves slot 1
    // as the next one.
    for (int i = 0; i < 5; ++i) {
        levelEditor.loadedName = "save " + std::to_string(i);
        ASSERT_TRUE(SaveLoad::AutoSaveLevel(levelEditor, false, &clock));
    }
    for (const char* n : {"0010", "0011", "0012", "0013"}) EXPECT_TRUE(SaveLoad::LoadAutoLevel(n)) << n;
    EXPECT_EQ(SaveLoad::LoadAutoLevel("0010")->levelName, "save 4");  // the fifth replaced the first
    EXPECT_EQ(levelEditor.nextAutoSlot, 1);

    EXPECT_FALSE(SaveLoad::LoadAutoLevel("exit"));
    EXPECT_TRUE(kvx::Log::Contains("File exit doesn't exist"));
    ASSERT_TRUE(SaveLoad::AutoSaveLevel(levelEditor, true, &clock));
    EXPECT_EQ(levelEditor.nextAutoSlot, 1);  // an exit autosave leaves the rotation alone
    EXPECT_TRUE(Exists("/AutoSave/Thumb_exit.png"));
    const auto exit = SaveLoad::LoadAutoLevel("exit");
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->creator, "ivy");
    // The differing backgrounds show that the main and sub areas are not swapped on the way to the
    // file.
    EXPECT_EQ(exit->mainData->background, 1);
    EXPECT_EQ(exit->subData->background, 3);
}

TEST_F(SaveLoadAutoSaveTest, AnAutosaveCarriesTheEditedSlotAndItsFlags) {
    Section(0);
    // The editor flags stay set for both saves below; whether they reach the file depends on
    // GameVar::levelNumber alone.
    levelEditor.loadedUp = levelEditor.loadedUp2 = levelEditor.loadedSaved = true;
    ASSERT_TRUE(SaveLoad::AutoSaveLevel(levelEditor, true, &clock));
    auto file = SaveLoad::LoadAutoLevel("exit");
    EXPECT_EQ(file->autoId, -1);  // no slot: the flags of a new file
    EXPECT_FALSE(file->uploaded || file->uploaded2 || file->saved);

    GameVar::levelNumber = 5;
    ASSERT_TRUE(SaveLoad::AutoSaveLevel(levelEditor, true, &clock));
    file = SaveLoad::LoadAutoLevel("exit");
    EXPECT_EQ(file->autoId, 5);
    EXPECT_TRUE(file->uploaded && file->uploaded2 && file->saved);
    EXPECT_EQ(file->levelName, "Loaded");
}

TEST_F(SaveLoadAutoSaveTest, StampsFollowTheLanguageAndTheEngineClock) {
    // Language 22 puts the year first and does not pad month or day; the other two languages tried
    // give day, month and year with two-digit padding. The literals are split after each escaped
    // character because a digit that follows directly, as in \xB4 and 3, would be read as part of
    // the hex escape.
    const kvx::LocalDateTime march{2024, 3, 5, 14, 7, 30, 0};
    EXPECT_EQ(SaveLoad::DateStamp(march, 22), "2024\xE5\xB9\xB4" "3\xE6\x9C\x88" "5\xE6\x97\xA5");
    EXPECT_EQ(SaveLoad::DateStamp(march, 10), "05-03-2024");
    EXPECT_EQ(SaveLoad::DateStamp(march, 34), "05-03-2024");
    EXPECT_EQ(SaveLoad::DateStamp({2024, 12, 25, 9, 5, 0, 0}, 22), "2024\xE5\xB9\xB4" "12\xE6\x9C\x88" "25\xE6\x97\xA5");
    EXPECT_EQ(SaveLoad::TimeStamp(march), "14:07");
    EXPECT_EQ(SaveLoad::TimeStamp({2024, 1, 1, 0, 3, 0, 0}), "00:03");

    // Without a clock of its own, the autosave reads the running engine's clock.
    Section(0);
    auto engineClock = std::make_unique<kvx::ManualClock>();
    // The date is set before the move, after which engineClock no longer points to the clock.
    engineClock->SetDate(march);
    kvx::Engine engine({}, std::move(engineClock));
    FakeAdManager japanese;
    japanese.usedLang = 22;
    GameVar::adManager = &japanese;
    // No clock is passed here, in contrast to the tests above, so the stamps must come from the
    // clock that the engine was given.
    ASSERT_TRUE(SaveLoad::AutoSaveLevel(levelEditor, true));
    auto file = SaveLoad::LoadAutoLevel("exit");
    EXPECT_EQ(file->dateStamp, SaveLoad::DateStamp(march, 22));
    EXPECT_EQ(file->timeStamp, "14:07");
    japanese.usedLang = 34;
    ASSERT_TRUE(SaveLoad::AutoSaveLevel(levelEditor, true));
    EXPECT_EQ(SaveLoad::LoadAutoLevel("exit")->dateStamp, "05-03-2024");
}

// The name is the value of the first member, whatever that member is called. A null there gives an
// empty name instead of the next string in the text, and a value cut off before its closing quote
// gives the part that is present. The case with zero bytes needs the sv suffix, because a view
// made from a plain literal would end at the first zero.
TEST(SaveLoadHeader, NameIsTheFirstMembersTextWithEscapesDecoded) {
    using namespace std::literals;
    struct Case {
        std::string_view header;
        const char* name;
    };
    const Case cases[] = {
        {R"({"levelName":"Cave","creator":"ann")", "Cave"},
        {R"({"levelName":"Say \"hi\" \\ o\/","creator":"ann")", "Say \"hi\" \\ o/"},
        {R"({"worldName":"Caf\u00e9 \ud83d\ude00 \t","x":1)", "Caf\xC3\xA9 \xF0\x9F\x98\x80 \t"},
        {R"({"levelName":"Caf)" "\xC3\xA9" R"(","x":1)", "Caf\xC3\xA9"},
        {R"({"levelName":null,"creator":"ann")", ""},  // not the creator
        {R"({"levelName":"cut off by the header's end)", "cut off by the header's end"},
        {"{\"levelName\":\"a\0\0\0"sv, "a"},  // the unfilled rest of a header buffer
        {R"({"levelName")", ""},
        {R"({"a)", ""},
        {"no quotes at all", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header));
        EXPECT_EQ(SaveLoad::NameFromHeader(c.header), c.name);
    }
}

class SaveLoadRebuildTest : public DataFolderTest {
protected:
    // The files are copied into the test's own folder because the test goes on to delete one and
    // add another.
    void CopyLibrary() {
        const auto from = std::filesystem::path(KVX_TEST_DATA_DIR) / "files" / "library";
        for (const auto& e : std::filesystem::directory_iterator(from))
            std::filesystem::copy_file(e.path(), root / e.path().filename());
    }
};

TEST_F(SaveLoadRebuildTest, HeaderIsTheStartOfTheJsonReadFromTheFirstBytesOnly) {
    LevelFile big("Big level", "ann", "g", EmptyArea(), EmptyArea());
    big.mainData->blocks = Json::Table<int>(2000, 14);  // a file far longer than its header
    ASSERT_TRUE(SaveLoad::SaveToFile(big, "/level_0001.kvx"));
    const std::string json = Json::Write(big);
    const std::string header = SaveLoad::LoadFileHeader("/level_0001.kvx");
    // The 2000 by 14 block table makes the JSON much longer than 333 characters, so the cut is
    // really exercised, and the name still lies within it.
    EXPECT_EQ(header, json.substr(0, 333));
    EXPECT_EQ(SaveLoad::NameFromHeader(header), "Big level");

    // A file shorter than the header is read whole.
    ChallengeHat small;
    ASSERT_TRUE(SaveLoad::SaveToFile(small, "/small.hat"));
    EXPECT_EQ(SaveLoad::LoadFileHeader("/small.hat"), Json::Write(small));

    // An empty log entry means that some line must be logged, without fixing its wording. A comma
    // alone is not enough: "A,B,C" is refused with the same message as text without one.
    const struct {
        const char* content;
        const char* log;
    } broken[] = {{"no comma anywhere", "Insufficient data chunks"},
                  {"A,B,C", "Insufficient data chunks"},
                  {"ABCD,!!!!!!!!", ""}};
    for (const auto& b : broken) {
        SCOPED_TRACE(b.content);
        kvx::Log::Clear();
        WriteRaw("/broken.kvx", b.content);
        EXPECT_EQ(SaveLoad::LoadFileHeader("/broken.kvx"), "");
        EXPECT_FALSE(kvx::Log::Lines().empty());
        if (*b.log) {
            EXPECT_TRUE(kvx::Log::Contains(b.log));
        }
    }
    EXPECT_EQ(SaveLoad::LoadFileHeader("/missing.kvx"), "");
    EXPECT_TRUE(kvx::Log::Contains("File doesn't exist"));
}

TEST_F(SaveLoadRebuildTest, ListsAreRebuiltFromTheFilesOfTheFolder) {
    CopyLibrary();
    PlayerProfile profile;
    // These two entries tell the modes of RebuildLevelList apart: 12 has a file with another name,
    // 40 has no file.
    profile.LevelList().Set(12, "Kept name");
    profile.LevelList().Set(40, "No file");

    // With false, existing entries are kept and just the missing ones added: 7, 9 and 10 join 12
    // and 40, five in all. The file that cannot be listed is named in the result, and the others
    // are still handled.
    EXPECT_EQ(SaveLoad::RebuildLevelList(profile, false), "ERROR ON FILE level_00.kvx");
    const auto& levels = profile.LevelList();
    EXPECT_EQ(*levels.Find(7), "Seven");
    EXPECT_EQ(*levels.Find(9), "0009");   // unreadable: named by its digits
    EXPECT_EQ(*levels.Find(10), "0010");  // a null name: named by its digits
    EXPECT_EQ(*levels.Find(12), "Kept name");
    EXPECT_EQ(*levels.Find(40), "No file");
    EXPECT_FALSE(levels.ContainsKey(11));  // "level_0011.kvx.bak" is not a level file
    EXPECT_EQ(levels.Count(), 5u);
    EXPECT_EQ(profile.WorldList().Count(), 1u);
    EXPECT_EQ(*profile.WorldList().Find(3), "Caf\xC3\xA9 \"Three\" \\ \xF0\x9F\x98\x80");

    // With true the list starts empty, so 12 takes the name in its file and 40 disappears. The
    // reference levels still shows the result, so the same list object has to be refilled.
    EXPECT_EQ(SaveLoad::RebuildLevelList(profile, true), "ERROR ON FILE level_00.kvx");
    EXPECT_EQ(*levels.Find(12), "Twelve");  // a short file still gives its name
    EXPECT_FALSE(levels.ContainsKey(40));
    EXPECT_EQ(levels.Count(), 4u);
    EXPECT_EQ(levels.begin()->first, 7);  // in the order of the listing

    // Only the data folder itself is listed.
    std::filesystem::remove(root / "level_00.kvx");
    std::filesystem::create_directories(root / "AutoSave");
    std::filesystem::copy_file(root / "level_0007.kvx", root / "AutoSave" / "level_0020.kvx");
    EXPECT_EQ(SaveLoad::RebuildLevelList(profile, true), "RELOADED LEVELS!");
    EXPECT_FALSE(levels.ContainsKey(20));
}

} // namespace

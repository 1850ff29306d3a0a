/*
 * Tests the text container that records are saved in, which is an upper-case SHA-256 hash, a comma
 * and the Base64 of the record's JSON, and the two forms of a level area. Loading checks the
 * container, reads the JSON into a stored form and decompresses it into the full grid that play
 * and the editor use; saving goes the other way. The tests feed in broken, hand-written and
 * generated data and compare values, exact bytes and log lines. The log is shared by the whole
 * process, so the fixture empties it before each test, and tests that count lines clear it again.
 */
#include "_Scripts/data/SaveLoad.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Challenge Generation/Challenge.h"
#include "engine/core/Log.h"
#include "engine/io/Base64.h"
#include "engine/io/Sha256.h"

namespace {

// The smallest record the container can carry. Members pairs each JSON name with a member pointer,
// so a JSON member not listed there is passed over.
struct Minimal {
    int n = 0;
    static auto Members() { return std::make_tuple(Json::Field("n", &Minimal::n)); }
};

// The span only points into the string, which must outlive it. A temporary may be passed as long
// as the span is used up within the same full expression.
std::span<const std::uint8_t> AsBytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

class SaveLoadTest : public ::testing::Test {
protected:
    // Many cases fail on purpose, so the echo of the log is off while a test runs and is switched
    // back on by TearDown.
    void SetUp() override {
        kvx::Log::SetEcho(false);
        kvx::Log::Clear();
    }
    void TearDown() override { kvx::Log::SetEcho(true); }
};

// An area with no filled cell. The empty marks are -1 in layers 0, 3, 6 and 8 and 0 in the others;
// these four layers decide whether a cell counts as filled. Both statuses are present with their
// defaults, unlike in a bare LevelData.
LevelData EmptyArea() {
    LevelData area;
    area.FillEmptyMarks();
    area.waterLevel = -1;
    area.waterType = -1;
    area.background = 2;
    area.startPos = {3, 3};
    area.defaultStatus = EnvironmentStatus();
    area.playerStatus = PlayerStatus();
    return area;
}

// Both areas with blocks, objects with modifiers and inner objects, awkward texts and floats.
LevelFile FullLevel() {
    LevelData main = EmptyArea();
    for (int x = 0; x < 6; ++x) {
        // Cell points at the layers of one cell, which lie next to each other, so the index is the
        // layer number.
        int* cell = main.Cell(x, 0);
        cell[0] = 1;
        cell[1] = x == 0 ? 11 : x == 5 ? 12 : 14;
        cell[2] = 3;
        cell[11] = 77;  // carried layer
    }
    // This cell is filled by layer 8 alone and must still get a row of its own.
    main.Cell(0, 5)[8] = 90;
    auto sign = std::make_unique<Placement>();
    sign->type = 150;
    // The floats cover a value with no exact binary form, a whole number, a tiny one that is
    // written with an exponent, and a negative one.
    sign->optionData = {0.1f, 120.0f, 1e-5f, -3.75f};
    sign->texts = std::vector<std::optional<std::string>>{std::string("Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"),
                                                           std::string("line\xE2\x80\xA8next \"q\" \\ \t"),
                                                           std::nullopt};
    sign->linked = true;
    sign->otherX = 7;
    sign->otherY = 8;
    main.SetPlacement(2, 1, std::move(sign));
    auto chest = std::make_unique<Placement>();
    chest->type = 60;
    chest->rotation = 3;
    chest->enemyHP = 3;
    chest->enemyFlip = true;
    Placement coin;
    coin.type = 61;
    coin.grown = true;
    chest->SetInner(&coin);
    ModifierPlacement wheels(210, 1, 2, std::make_unique<Placement>(coin));
    wheels.optionData = {2.5f};
    // An empty list of texts is not the same as no list, and both must survive the round trip.
    wheels.texts = std::vector<std::optional<std::string>>{};
    chest->AddModifier(std::move(wheels));
    chest->AddModifier(211, 0, 0, nullptr);
    // The last cell of the 250 by 250 grid, so an index that is off by one shows up here.
    main.SetPlacement(249, 249, std::move(chest));
    Placement rail;
    rail.type = 80;
    rail.optionData = {1.5f};
    main.platforms.Add("10,20,14,20", rail);
    main.platforms.Add("2,5,8,9", Placement());
    main.timer = 300;
    main.defaultStatus->music = 14;
    main.defaultStatus->gravity = 0.3f;
    main.playerStatus->handUpgrade = 120;
    main.playerStatus->storeHands = true;
    main.playerStatus->storedHands = {120, 121};

    // The second area gets values of its own, so a mix-up of the two areas cannot go unnoticed.
    LevelData sub = EmptyArea();
    sub.Cell(100, 200)[3] = 5;
    sub.Cell(100, 200)[4] = 4;
    auto pot = std::make_unique<Placement>();
    pot->type = 300;
    sub.SetPlacement(100, 201, std::move(pot));
    sub.waterLevel = 40.5f;
    sub.waterType = 2;
    sub.defaultStatus->weather = 2;
    sub.defaultStatus->dark = true;

    LevelFile file("Level \xE2\x80\xA9 One", "Maker", "0f8fad5b-d9cb-469f-a165-70867728950e", main, sub);
    file.onlineId = 1234;
    file.dateStamp = "2024-01-02";
    file.bugInfo = BugInfo();
    file.bugInfo->description = "falls through\nfloor";
    return file;
}

} // namespace

// JSON of Minimal with `n`, padded with a member it skips so that a large file's hash
// is checked on a thread of its own while the record is read.
std::string MinimalJson(int n, bool large) {
    // The pad alone is as long as the limit for hashing on a thread, so the JSON around it is
    // certain to pass that limit.
    const std::string pad = large ? ",\"pad\":\"" + std::string(kvx::Sha256::Pending::kThreadBytes, 'x') + "\"" : "";
    return "{\"n\":" + std::to_string(n) + pad + "}";
}

TEST_F(SaveLoadTest, ContainerChecksRunInOrderWithTheirLogLines) {
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large" : "small");
        const std::string json = MinimalJson(5, large);
        const std::string hash = kvx::Sha256::HexUpper(json);
        const std::string body = kvx::Base64::Encode(json);
        // The hash is compared with regard to case: the right digits in lower case are refused.
        std::string lower = hash;
        for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The rows follow the order of the checks: length, number of parts, Base64, hash. Nine
        // characters are too short, while ten get past the length check and fail for want of a
        // comma. Nine characters of the body are no multiple of four, so they fail on length
        // before any character is looked at. A final line break is accepted.
        const struct {
            std::string text;
            const char* log;  // nullptr: loads
        } cases[] = {
            {"", "Data too short"},
            {"012345678", "Data too short"},
            {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "Data too short"},  // 10 bytes, 5 characters
            {"0123456789", "Insufficient data chunks"},
            {hash + "," + body + ",", "Insufficient data chunks"},
            {hash + body, "Insufficient data chunks"},
            {hash + "," + body.substr(0, 9), "Invalid length for a Base-64 char array or string."},
            {hash + ",Zm9v!A==", "The input is not a valid Base-64 string"},
            {lower + "," + body, "Hash doesn't match"},
            {hash + "," + kvx::Base64::Encode(MinimalJson(6, large)), "Hash doesn't match"},
            // A body that is no record: the hash's complaint, not the reader's.
            {hash + "," + kvx::Base64::Encode(json.substr(0, json.size() - 1)), "Hash doesn't match"},
            {hash.substr(1) + "," + body, "Hash doesn't match"},
            {hash + "," + body, nullptr},
            {hash + "," + body + "\n", nullptr},
            {hash + "," + body + "\r\n", nullptr},
        };
        for (const auto& c : cases) {
            kvx::Log::Clear();
            auto record = SaveLoad::LoadFromText<Minimal>(c.text);
            // The hash query goes through the same checks as the load but returns the stored hash,
            // or an empty text with the same log line on failure.
            const std::string stored = SaveLoad::GetHashFromBytes(AsBytes(c.text));
            if (!c.log) {
                ASSERT_TRUE(record) << c.text.substr(0, 90);
                EXPECT_EQ(record->n, 5);
                EXPECT_EQ(stored, hash);
                EXPECT_TRUE(kvx::Log::Lines().empty());
            } else {
                EXPECT_FALSE(record) << c.text.substr(0, 90);
                EXPECT_EQ(stored, "") << c.text.substr(0, 90);
                const auto lines = kvx::Log::Lines();
                ASSERT_EQ(lines.size(), 2u) << c.text.substr(0, 90);  // once for the load, once for the hash query
                // rfind with position 0 tests for a prefix, so the log line may go on with further
                // details.
                EXPECT_EQ(lines[0].rfind(c.log, 0), 0u) << lines[0];
                EXPECT_EQ(lines[1], lines[0]);
            }
        }
    }
}

TEST_F(SaveLoadTest, JsonFailuresAreLoggedAndNullIsNoRecord) {
    for (const bool large : {false, true}) {
        // Six characters are cut off the front of {"n":0}, which leaves the closing brace, with
        // the pad before it if large. The result is {"n":"five"}: well-formed JSON with a text
        // where a number belongs.
        const std::string bad = "{\"n\":\"five\"" + MinimalJson(0, large).substr(6);
        kvx::Log::Clear();
        // MakeContainer hashes the bad JSON itself, so the hash matches and the complaint has to
        // come from the reader.
        EXPECT_FALSE(SaveLoad::LoadFromText<Minimal>(SaveLoad::MakeContainer(bad)));
        ASSERT_EQ(kvx::Log::Lines().size(), 1u);
        EXPECT_NE(kvx::Log::Lines()[0].find("JSON error"), std::string::npos);
        // The hash query does not read the JSON.
        EXPECT_EQ(SaveLoad::GetHashFromBytes(AsBytes(SaveLoad::MakeContainer(bad))), kvx::Sha256::HexUpper(bad));
    }

    kvx::Log::Clear();
    // A JSON null is read without error and gives no record, so the caller gets an empty result
    // and the log stays empty.
    EXPECT_FALSE(SaveLoad::LoadFromText<Minimal>(SaveLoad::MakeContainer("null")));
    EXPECT_TRUE(kvx::Log::Lines().empty());

    // A byte-order mark before the container is skipped.
    auto withBom = "\xEF\xBB\xBF" + SaveLoad::ToText(Minimal{3});
    ASSERT_TRUE(SaveLoad::LoadFromBytes<Minimal>(AsBytes(withBom)));
}

TEST_F(SaveLoadTest, FullLevelRoundTripsByteForByte) {
    const LevelFile file = FullLevel();
    const std::string text = SaveLoad::ToText(file);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    auto back = SaveLoad::DeserializeLevelBytes(AsBytes(text));
    ASSERT_TRUE(back);
    EXPECT_TRUE(kvx::Log::Lines().empty());
    // Equal values and equal text are both needed: the first finds a field lost in reading, the
    // second a change in how it is written.
    EXPECT_TRUE(Json::Equal(file, *back));
    EXPECT_EQ(SaveLoad::ToText(*back), text);

    const std::string json = Json::Write(file);
    // These fragments pin the written form. U+2028 and U+2029 are escaped while other non-ASCII
    // text stays as UTF-8, and floats take the shortest digits that read back the same. A row is
    // the twelve layers followed by x and y; the row of (0,5) stands between those of (0,0) and
    // (1,0), as x is the outer order.
    for (const char* part : {"\"optionData\":[0.1,120.0,1e-05,-3.75]", "line\\u2028next \\\"q\\\" \\\\ \\t",
                             "Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC", "\"levelName\":\"Level \\u2029 One\"",
                             "\"texts\":[\"Caf", "\",null]", "\"linked\":true", "\"gravity\":0.3",
                             "\"platforms\":{\"10,20,14,20\":{", "\"playerStatus\":{\"maxHealth\":3,\"handUpgrade\":120",
                             "\"storedHands\":[120,121]},\"defaultStatus\":{\"music\":14",
                             "[1,11,3,-1,0,0,-1,0,-1,0,0,77,0,0],[-1,0,0,-1,0,0,-1,0,90,0,0,0,0,5],[1,14,3", "\"Modifiers\":[{\"type\":210"})
        EXPECT_NE(json.find(part), std::string::npos) << part;

    // Through the working form and back again: the same stored bytes.
    auto main = SaveLoad::DecompressLevelData(*back->mainData);
    auto sub = SaveLoad::DecompressLevelData(*back->subData);
    ASSERT_TRUE(main && sub);
    EXPECT_TRUE(main->Placement(2, 1)->linked);
    // Only the areas pass through the working form; the other fields are set again by hand,
    // because the constructor does not take them.
    LevelFile again(*file.levelName, *file.creator, *file.creatorGuid, *main, *sub);
    again.onlineId = file.onlineId;
    again.dateStamp = file.dateStamp;
    again.bugInfo = BugInfo();
    again.bugInfo->description = file.bugInfo->description;
    EXPECT_EQ(SaveLoad::ToText(again), text);
}

TEST_F(SaveLoadTest, HandWrittenFixtureLoads) {
    // Binary mode keeps the line break at the end as it is in the file, which matters for the byte
    // checks below.
    std::ifstream in(std::filesystem::path(KVX_TEST_DATA_DIR) / "levels" / "handwritten.kvx", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // Makes sure that the fixture still ends in a line break, so that loading it also covers that
    // case.
    ASSERT_EQ(text.back(), '\n');
    auto file = SaveLoad::DeserializeLevelBytes(AsBytes(text));
    ASSERT_TRUE(file) << (kvx::Log::Lines().empty() ? "" : kvx::Log::Lines()[0]);
    EXPECT_EQ(file->levelName, "Hand Made");
    EXPECT_FALSE(file->creatorGuid);
    EXPECT_FALSE(file->allowOtherMaps);
    EXPECT_EQ(file->autoId, -1);  // absent: constructor default
    // A SHA-256 in hex is 64 characters long, so the first 64 of the file are its hash.
    EXPECT_EQ(SaveLoad::GetHashFromBytes(AsBytes(text)), text.substr(0, 64));

    auto main = SaveLoad::DecompressLevelData(*file->mainData);
    ASSERT_TRUE(main);
    EXPECT_EQ(main->Block(2, 3, 1), 15);
    EXPECT_EQ(main->Block(7, 1, 3), 5);
    EXPECT_EQ(main->Block(0, 0, 0), -1);
    const Placement* p = main->Placement(2, 4);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->optionData, (std::vector<float>{2.5f, 1.0f}));
    EXPECT_EQ(p->inner->type, 8);
    EXPECT_EQ(p->inner->enemyHP, 1);
    EXPECT_EQ((*p->texts)[1], "\xE2\x80\xA8");
    EXPECT_EQ(p->Modifiers().at(0).type, 200);
    EXPECT_EQ(main->platforms.Find("1,1,6,1")->type, 70);
    EXPECT_EQ(main->timer, 120);
    EXPECT_EQ(main->startPos, (kvx::Vector2Int{3, 3}));
    EXPECT_EQ(main->playerStatus->maxHealth, 5);
    EXPECT_EQ(main->playerStatus->handUpgrade, -1);
    EXPECT_EQ(main->defaultStatus->music, -2);

    // The sub area is stored empty ("blocks":[]) and still decompresses.
    auto sub = SaveLoad::DecompressLevelData(*file->subData);
    ASSERT_TRUE(sub);
    // Without any row, each cell takes its empty marks: -1 in layer 8 and 0 in layer 9.
    EXPECT_EQ(sub->Block(0, 0, 8), -1);
    EXPECT_EQ(sub->Block(0, 0, 9), 0);
    EXPECT_EQ(sub->defaultStatus->gravity, 1.0f);
}

TEST_F(SaveLoadTest, CompressionStoresFilledCellsInOrder) {
    LevelData area = EmptyArea();
    // The cells are filled out of order on purpose. The stored rows must come out by x and then by
    // y: (0,5), (1,1), (1,2), (4,4).
    area.Cell(1, 2)[0] = 1;
    area.Cell(1, 1)[0] = 1;
    area.Cell(0, 5)[3] = 2;
    area.Cell(4, 4)[8] = 9;   // fluid only: a row, no object
    area.Cell(8, 8)[1] = 3;   // shape only: not stored
    area.SetPlacement(6, 6, std::make_unique<Placement>());  // object only: an entry, no row
    // A gravity of 0 is replaced by 1 when the area is stored.
    area.defaultStatus->gravity = 0;
    CompressedLevelData stored = SaveLoad::CompressLevelData(area);
    ASSERT_EQ(stored.blocks->rows, 4u);
    const std::pair<int, int> cells[] = {{0, 5}, {1, 1}, {1, 2}, {4, 4}};
    for (std::size_t r = 0; r < 4; ++r) {
        // Columns 0 to 11 are the layers, so the coordinates are in 12 and 13.
        EXPECT_EQ((*stored.blocks)(r, 12), cells[r].first);
        EXPECT_EQ((*stored.blocks)(r, 13), cells[r].second);
    }
    ASSERT_EQ(stored.placements->size(), 1u);
    EXPECT_EQ((*stored.placements)[0]->x, 6);
    EXPECT_EQ(stored.defaultStatus->gravity, 1.0f);
    // The stored form has an object of its own and does not share the area's; the source area
    // keeps its objects.
    EXPECT_NE((*stored.placements)[0]->placement.get(), area.Placement(6, 6));

    auto back = SaveLoad::DecompressLevelData(stored);
    ASSERT_TRUE(back);
    // The shape at (8,8) is lost: none of the four marked layers was set, so the cell got no row
    // and comes back empty.
    EXPECT_EQ(back->Block(8, 8, 1), 0);
    EXPECT_EQ(back->Block(4, 4, 8), 9);
    EXPECT_TRUE(back->Placement(6, 6));

    // The returned area owns its objects: play cannot change the stored level.
    back->Placement(6, 6)->type = 99;
    EXPECT_EQ((*stored.placements)[0]->placement->type, 0);

    const LevelData empty = EmptyArea();
    CompressedLevelData none = SaveLoad::CompressLevelData(empty);
    EXPECT_EQ(Json::Write(none).rfind("{\"blocks\":[],\"placements\":[],\"platforms\":{},", 0), 0u);
}

TEST_F(SaveLoadTest, NullStatusesDecompressAsDefaults) {
    // Both statuses are null and the platforms are left out altogether; the area must still come
    // back with default statuses and an empty platform list.
    std::optional<CompressedLevelData> stored;
    std::string error;
    ASSERT_TRUE(Json::Read("{\"blocks\":[],\"placements\":[],\"playerStatus\":null,\"defaultStatus\":null}", stored,
                           error));
    auto area = SaveLoad::DecompressLevelData(*stored);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->defaultStatus->music, -2);
    EXPECT_EQ(area->defaultStatus->weather, -1);
    EXPECT_EQ(area->defaultStatus->gravity, 1);
    EXPECT_EQ(area->playerStatus->maxHealth, 3);
    EXPECT_EQ(area->playerStatus->bottomUpgrade, -1);
    EXPECT_EQ(area->platforms.Count(), 0u);
}

TEST_F(SaveLoadTest, BrokenStoredAreasFailWithoutWritingOffTheGrid) {
    // Holds the twelve layer values; a case completes the row with x and y.
    const char* row = "[1,0,0,-1,0,0,-1,0,-1,0,0,0,";
    // In turn: no blocks, no placements, a row of 13 numbers and so without y, x past the last
    // column, a negative y, a null object entry, and two objects off the grid. Valid indices run
    // from 0 to 249.
    const std::string cases[] = {
        "{\"placements\":[]}",
        "{\"blocks\":[]}",
        "{\"blocks\":[[1,0,0,-1,0,0,-1,0,-1,0,0,0,3]],\"placements\":[]}",
        std::string("{\"blocks\":[") + row + "250,0]],\"placements\":[]}",
        std::string("{\"blocks\":[") + row + "0,-1]],\"placements\":[]}",
        "{\"blocks\":[],\"placements\":[null]}",
        "{\"blocks\":[],\"placements\":[{\"placement\":{},\"x\":0,\"y\":250}]}",
        "{\"blocks\":[],\"placements\":[{\"placement\":{},\"x\":-1,\"y\":0}]}",
    };
    for (const auto& json : cases) {
        std::optional<CompressedLevelData> stored;
        std::string error;
        // The JSON has to be readable in each case, so that it is the decompression that refuses
        // the area.
        ASSERT_TRUE(Json::Read(json, stored, error)) << json << error;
        kvx::Log::Clear();
        EXPECT_FALSE(SaveLoad::DecompressLevelData(*stored)) << json;
        EXPECT_TRUE(kvx::Log::Contains("Stored area not valid")) << json;
    }
    // Extra columns are allowed; a null object entry's placement clears nothing else.
    std::optional<CompressedLevelData> wide;
    std::string error;
    // The 99 is a fifteenth column, which is ignored, and the object entry names a cell but
    // carries no object.
    ASSERT_TRUE(Json::Read(std::string("{\"blocks\":[") + row + "4,5,99]],\"placements\":[{\"x\":1,\"y\":1}]}", wide,
                           error));
    auto area = SaveLoad::DecompressLevelData(*wide);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->Block(4, 5, 0), 1);
    EXPECT_FALSE(area->Placement(1, 1));
}

// Files from elsewhere may list rows in any order, or a cell twice: the area is the same
// as cell by cell in file order (the last row of a cell wins), and cells without a row
// are empty.
TEST_F(SaveLoadTest, BlockRowsInAnyOrderDecompressAlike) {
    // Builds a row with the given front layer; its other marked layers are empty.
    auto row = [](int front, int x, int y) {
        return "[" + std::to_string(front) + ",0,0,-1,0,0,-1,0,-1,0,0,0," + std::to_string(x) + "," + std::to_string(y) + "]";
    };
    struct Case {
        std::string rows;
        // The front layer expected at (0,1) and at (1,5). In the third case (1,5) has no row, so
        // it must be -1.
        int at01, at15;
    };
    const Case cases[] = {
        {row(4, 0, 1) + "," + row(7, 1, 5), 4, 7},  // as written
        {row(7, 1, 5) + "," + row(4, 0, 1), 4, 7},  // out of order
        {row(4, 0, 1) + "," + row(5, 0, 1), 5, -1},  // a cell twice
        {row(4, 0, 1) + "," + row(7, 1, 5) + "," + row(8, 0, 1), 8, 7},
    };
    // Layer buffers are kept with the last area's values in them (here, first, all 77s):
    // every cell of a new area must be written all the same.
    {
        // The area is destroyed at the end of this block, so its buffer can be handed to the next
        // area with the 77s still in it.
        LevelData junk;
        std::fill(junk.blocks.begin(), junk.blocks.end(), 77);
    }
    for (const Case& c : cases) {
        std::optional<CompressedLevelData> stored;
        std::string error;
        ASSERT_TRUE(Json::Read("{\"blocks\":[" + c.rows + "],\"placements\":[]}", stored, error)) << error;
        auto area = SaveLoad::DecompressLevelData(*stored);
        ASSERT_TRUE(area) << c.rows;
        EXPECT_EQ(area->Block(0, 1, 0), c.at01) << c.rows;
        EXPECT_EQ(area->Block(1, 5, 0), c.at15) << c.rows;
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{0, 2}, std::pair{249, 249}}) {
            EXPECT_EQ(area->Block(x, y, 0), -1);
            EXPECT_EQ(area->Block(x, y, 3), -1);
            EXPECT_EQ(area->Block(x, y, 6), -1);
            EXPECT_EQ(area->Block(x, y, 8), -1);
            EXPECT_EQ(area->Block(x, y, 1), 0);
        }
        const LevelData empty = EmptyArea();
        // Differing cells are counted and checked once, so a failure gives one message instead of
        // up to 62,500. The two cells that the rows may fill are left out.
        int differ = 0;
        for (int x = 0; x < LevelData::kWidth; ++x)
            for (int y = 0; y < LevelData::kHeight; ++y)
                if ((x != 0 || y != 1) && (x != 1 || y != 5))
                    differ += !std::equal(area->Cell(x, y), area->Cell(x, y) + LevelData::kLayers, empty.Cell(x, y));
        EXPECT_EQ(differ, 0) << c.rows;
    }
}

TEST_F(SaveLoadTest, ChallengePayloadDecodes) {
    // The challenge type 9 has no named value and must be kept as a number, and the unknown field
    // is skipped.
    const std::string json =
        "{\"challengeTitle\":\"Sky\",\"challengeNumber\":12,\"challengeTypes\":[0,2,9],\"lifeCount\":5,"
        "\"levelType\":1,\"levelCount\":8,\"levels\":[3,4],\"hats\":[{\"hatName\":\"Crown\",\"hatNumber\":501,"
        "\"hatBytes\":\"AAEC/w==\",\"hasSmol\":true,\"smolBytes\":null}],\"iconBytes\":\"\","
        "\"timeLimit\":90.5,\"beforeReplace\":[{\"type\":5,\"rotation\":-1}],\"afterReplace\":[{\"type\":6}],"
        "\"gravityMult\":0.5,\"unknownField\":[1]}";
    auto c = SaveLoad::DeserializeChallengeBytes(AsBytes(SaveLoad::MakeContainer(json)));
    ASSERT_TRUE(c) << (kvx::Log::Lines().empty() ? "" : kvx::Log::Lines()[0]);
    EXPECT_EQ(c->challengeTitle, "Sky");
    EXPECT_FALSE(c->challengeTitleJP);
    EXPECT_EQ(c->challengeTypes,
              (std::vector<ChallengeType>{ChallengeType::OneHP, ChallengeType::TimeLimit, static_cast<ChallengeType>(9)}));
    EXPECT_EQ(c->levelType, ChallengeLevelType::Selected);
    ASSERT_TRUE(c->hats);
    ASSERT_EQ(c->hats->size(), 1u);
    // In Base64, AAEC stands for the bytes 0, 1, 2 and /w== for 255.
    EXPECT_EQ((*c->hats)[0].hatBytes, (Json::Bytes{0, 1, 2, 255}));
    EXPECT_FALSE((*c->hats)[0].smolBytes);
    EXPECT_EQ(c->iconBytes, Json::Bytes{});
    EXPECT_EQ((*c->beforeReplace)[0].rotation, -1);
    EXPECT_EQ((*c->afterReplace)[0].type, 6);
    EXPECT_EQ(c->gravityMult, 0.5f);
    // Writing names each field of a hat, also those missing from the input: the other names become
    // null and the rarity 0.
    EXPECT_EQ(Json::Write(*c).find("\"hats\":[{\"hatName\":\"Crown\",\"hatNameJP\":null,\"hatNameES\":null,"
                                   "\"hatNumber\":501,\"rarity\":0,\"hatBytes\":\"AAEC/w==\",\"hasSmol\":true,"
                                   "\"smolBytes\":null}]") != std::string::npos,
              true);
}

TEST_F(SaveLoadTest, AnEmptyAreaReadBackEqualsTheOneWritten) {
    // An empty table is stored as [] without its column count.
    CompressedLevelData stored = SaveLoad::CompressLevelData(EmptyArea());
    std::optional<CompressedLevelData> back;
    std::string error;
    ASSERT_TRUE(Json::Read(Json::Write(stored), back, error)) << error;
    ASSERT_TRUE(back);
    EXPECT_EQ(back->blocks->rows, 0u);
    // The two tables may differ in their column count, because [] cannot carry one. The comparison
    // must not take that for a difference.
    EXPECT_TRUE(Json::Equal(stored, *back));
}

namespace {

// Every cell of both areas filled with numbers of every length and sign, many objects
// with options, modifiers, inner objects and texts: what the fast readers and writers
// of the container take their short ways through.
LevelFile DenseLevel() {
    // The smallest int is written as a subtraction because the literal 2147483648 does not fit an
    // int, and the minus sign is applied only afterwards.
    const int wide[] = {0, 7, -1, 42, 999, 1000, -1000, 65535, 123456789, 2147483647, -2147483647 - 1, -57};
    auto area = [&](int seed) {
        LevelData a = EmptyArea();
        for (int x = 0; x < LevelData::kWidth; ++x)
            for (int y = 0; y < LevelData::kHeight; ++y) {
                // With seed 1, for example, cell (0,4) is skipped, as 4 * 17 + 1 is 69, three
                // times 23.
                if ((x * 31 + y * 17 + seed) % 23 == 0) continue;  // some cells stay empty
                int* cell = a.Cell(x, y);
                // Values are mostly below 300, with one from the table wherever the sum divides by
                // 13. With seed 1, cell (0,0) gets 1 to 12. Everything follows from the indices
                // and the seed alone, so each run builds the same level.
                for (int l = 0; l < LevelData::kLayers; ++l)
                    cell[l] = (x + y + l + seed) % 13 == 0 ? wide[(x * 3 + y + l) % 12] : (x * 7 + y * 3 + l + seed) % 300;
            }
        for (int i = 0; i < 1500; ++i) {
            // Each object gets a cell of its own. Both products repeat after 250 steps, and i /
            // 250 then moves y on by one: with seed 1, object 0 is at (1,0) and object 250 at
            // (1,1).
            const int x = (i * 37 + seed) % LevelData::kWidth, y = (i * 53 + i / 250) % LevelData::kHeight;
            auto p = std::make_unique<Placement>();
            p->type = 100 + i % 200;
            p->rotation = i % 4;
            p->enemyHP = wide[i % 12];
            // The options mix exact values, long fractions and both ends of the exponent form; for
            // i of 0 the fourth one is a negative zero.
            p->optionData = {0.5f, static_cast<float>(i), 1.25f, -0.1f * static_cast<float>(i), 3e-7f, 1e9f};
            if (i % 5 == 0) {
                Placement pocket;
                pocket.type = 61;
                pocket.optionData = {static_cast<float>(i) / 7};
                p->SetInner(&pocket);
                p->AddModifier(210, i % 4, 1, std::make_unique<Placement>(pocket));
            }
            if (i % 9 == 0)
                p->texts = std::vector<std::optional<std::string>>{std::string("Sign \xC3\xA9 \"") + std::to_string(i),
                                                                   std::nullopt, std::string("tab\there\n")};
            a.SetPlacement(x, y, std::move(p));
        }
        for (int i = 0; i < 50; ++i)
            a.platforms.Add(std::to_string(i) + ",10," + std::to_string(i + 5) + ",12", Placement());
        a.waterLevel = 12.75f;
        a.startPos = {seed, 200};
        return a;
    };
    // The seeds 1 and 2 make the two areas differ.
    return LevelFile("Dense \xE2\x80\xA8 level", "Maker", "guid", area(1), area(2));
}

} // namespace

// The container of a large level is pinned: faster readers and writers must not change
// one byte of what is saved, and what is read back writes the same bytes again.
TEST_F(SaveLoadTest, DenseLevelBytesArePinned) {
    const LevelFile file = DenseLevel();
    const std::string text = SaveLoad::ToText(file);
    // The digest covers the whole container text, so it changes with any change to the JSON form,
    // the Base64, the header or the data built by DenseLevel.
    EXPECT_EQ(kvx::Sha256::HexUpper(text), "1D3FA7B650C003D50A35BC23A4C61981ED550B59083FC3D63D2A89A46FC0C771");
    auto back = SaveLoad::DeserializeLevelBytes(AsBytes(text));
    ASSERT_TRUE(back);
    EXPECT_TRUE(Json::Equal(file, *back));
    EXPECT_EQ(SaveLoad::ToText(*back), text);
    auto main = SaveLoad::DecompressLevelData(*back->mainData);
    auto sub = SaveLoad::DecompressLevelData(*back->subData);
    ASSERT_TRUE(main && sub);
    // Storing the decompressed areas again must give the same text, so the way through the working
    // form loses nothing either.
    EXPECT_EQ(SaveLoad::ToText(LevelFile("Dense \xE2\x80\xA8 level", "Maker", "guid", *main, *sub)), text);
}

// The editor drops the file it opens: its areas take the stored objects instead of
// copies and come out the same; a broken stored form fails before anything is taken.
TEST_F(SaveLoadTest, ADroppedStoredFormGivesItsObjectsToTheArea) {
    const std::string text = SaveLoad::ToText(DenseLevel());
    auto file = SaveLoad::DeserializeLevelBytes(AsBytes(text));
    ASSERT_TRUE(file);
    // The rvalue overload moves the objects out, but the optional itself still holds a value. That
    // is why mainData may be looked at below: its entries remain, without their objects, and its
    // platforms are gone.
    auto main = SaveLoad::DecompressLevelData(std::move(*file->mainData));
    auto sub = SaveLoad::DecompressLevelData(std::move(*file->subData));
    ASSERT_TRUE(main && sub);
    EXPECT_EQ(SaveLoad::ToText(LevelFile("Dense \xE2\x80\xA8 level", "Maker", "guid", *main, *sub)), text);
    EXPECT_FALSE(file->mainData->placements->front()->placement);
    EXPECT_EQ(file->mainData->platforms->Count(), 0u);

    std::optional<CompressedLevelData> broken;
    std::string error;
    // The first entry is good and the second null. A decompression that took objects while still
    // checking would have emptied the first one by the time it failed.
    ASSERT_TRUE(Json::Read("{\"blocks\":[],\"placements\":[{\"placement\":{\"type\":5},\"x\":1,\"y\":1},null]}", broken,
                           error));
    EXPECT_FALSE(SaveLoad::DecompressLevelData(std::move(*broken)));
    ASSERT_TRUE(broken->placements->front()->placement);
    EXPECT_EQ(broken->placements->front()->placement->type, 5);
}

// Saves write the areas straight from their working form: the text must be the one of
// the stored form, whatever the areas hold and whatever else the record carries.
TEST_F(SaveLoadTest, LevelJsonFromTheWorkingFormMatchesTheStoredForm) {
    // The dense areas come from the stored form, so the test starts from working areas that
    // LevelFile and WriteLevelJson can both write.
    const LevelFile dense = DenseLevel();
    const std::optional<LevelData> main = SaveLoad::DecompressLevelData(*dense.mainData);
    const std::optional<LevelData> sub = SaveLoad::DecompressLevelData(*dense.subData);
    ASSERT_TRUE(main && sub);
    LevelData bare;  // no cells filled, no objects, no statuses
    bare.FillEmptyMarks();
    LevelData settled = EmptyArea();
    // Without statuses the area takes a different path in the writer than one that has them, and
    // both writers must agree on the result.
    settled.defaultStatus.reset();
    settled.playerStatus.reset();
    settled.timer = 90;
    settled.Cell(249, 249)[8] = 3;  // filled by its fourth marked layer alone
    // Takes the file by value and returns the changed copy, so the expected record and the head
    // get the same extra fields.
    auto marked = [](LevelFile file) {
        file.uploaded = true;
        file.onlineId = 12;
        file.autoId = 3;
        file.dateStamp = "2026-12-28";
        file.bugInfo = BugInfo();
        file.bugInfo->description = "falls \"through\"";
        return file;
    };
    struct Case {
        const char* name;
        // The areas are held by reference, so main, sub, bare and settled must outlive the table.
        const LevelData& main;
        const LevelData& sub;
    };
    const Case cases[] = {{"dense", *main, *sub}, {"bare", bare, bare}, {"settled", settled, *main}};
    // One buffer for all, as saves keep it: a short text after a long one ends where it ends.
    std::string buffer = "text of an earlier save";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference text takes the long way: the LevelFile constructor brings the areas into
        // their stored form and Json::Write writes that.
        const std::string expected = Json::Write(marked(LevelFile("Name \xE2\x80\xA9", "Maker", "guid", c.main, c.sub)));
        LevelFile head = marked(LevelFile());
        head.levelName = "Name \xE2\x80\xA9";
        head.creator = "Maker";
        head.creatorGuid = "guid";
        head.mainData = SaveLoad::CompressLevelData(settled);  // the record's own areas are not written
        // The dense level comes first and fills the buffer with a long text, so leftovers would
        // show in the much shorter bare case after it.
        EXPECT_EQ(SaveLoad::WriteLevelJson(buffer, head, c.main, c.sub), expected);
    }
}

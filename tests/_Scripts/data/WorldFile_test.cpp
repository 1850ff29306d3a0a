/*
 * Checks how a world is built, stored, read back and cleaned. Dot and SampleMaps make worlds in
 * memory, which go through Json::Write and the SaveLoad text container and back, and are then
 * compared by content and by stored text. Nested writes JSON arrays of chosen dimensions so that
 * wrongly shaped grids can be fed to the reader. The cleaning test passes a callback in place of
 * stored level files and looks at which placements are left in the file's own maps.
 */
#include "_Scripts/data/WorldFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "_Scripts/data/SaveLoad.h"
#include "engine/core/Log.h"
#include "tests/_Scripts/data/WorldTestItems.h"

namespace {

using namespace worldtest;

// Makes a level dot at posZ 1. The two texts are positional: first the level name, then the
// creator, and CleanLevels compares both with the level in that slot.
std::unique_ptr<WorldPlacement> Dot(int level, std::string name, std::string creator, bool online = false) {
    auto dot = std::make_unique<WorldPlacement>(WorldItem::kLevelDot, 1);
    dot->levelNumber = level;
    dot->online = online;
    dot->texts = std::vector<Json::Text>{std::move(name), std::move(creator)};
    return dot;
}

// A world of three map slots: a filled map 0, none, and an unused map 2.
WorldMaps SampleMaps() {
    WorldMaps maps;
    auto first = std::make_unique<WorldData>();
    // The quotes in the name make the writer escape them; a missing escape would break the round
    // trip.
    first->worldName = "Start \"isle\"";
    // All five layers of the corner cell are set here; the layers with -1 are empty. This cell is
    // the [0,0,2,-1,-1] that the stored form starts its ground grid with.
    first->ground[0][0] = {kGrass, kGrass, kDirt, -1, -1};
    // The last column and row, so an index that stops short of 31 would lose it.
    first->toppers[31][31][2] = WorldItem::kLadderLeft;
    first->connections[0][0] = 9;
    first->placements[4][5] = Dot(3, "Hill", "ann");
    auto sign = std::make_unique<WorldPlacement>(kSign, 2);
    // One text where a dot has two, so the length of the list has to survive storing as well.
    sign->texts = std::vector<Json::Text>{"Welcome"};
    first->placements[6][7] = std::move(sign);
    first->startX = 4;
    first->startY = 5;
    first->music = 3;
    maps.push_back(std::move(first));
    // A null slot keeps its place: map 2 stays at index 2 and the stored list has null between two
    // objects.
    maps.push_back(nullptr);
    auto unused = std::make_unique<WorldData>();
    // An unused map is still an object with its own fields, which is different from a null slot.
    unused->isUsed = false;
    unused->fluidType = kGhostFluid;
    maps.push_back(std::move(unused));
    return maps;
}

// Lower-case hexadecimal groups of 8, 4, 4, 4 and 12 digits joined by hyphens.
bool IsGuidText(const std::string& text) {
    // 32 digits and 4 hyphens make 36 characters.
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Each hyphen follows its group: 8, then 8+1+4 = 13, then 18 and 23.
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

TEST(WorldFileTest, MadeFromMapsCopiesThemAndGetsANewGuid) {
    WorldMaps maps = SampleMaps();
    WorldFile file("World", "ann", "guid-ann", "desc", maps);
    EXPECT_EQ(file.worldName, "World");
    EXPECT_EQ(file.creator, "ann");
    EXPECT_EQ(file.creatorGuid, "guid-ann");
    EXPECT_EQ(file.description, "desc");
    EXPECT_EQ(file.ending, "");
    EXPECT_EQ(file.lives, 0);
    EXPECT_FALSE(file.beaten || file.uploaded || file.saved);
    EXPECT_EQ(file.onlineId, -1);
    // Asserted rather than expected, because the next line dereferences the optional.
    ASSERT_TRUE(file.worldGuid);
    EXPECT_TRUE(IsGuidText(*file.worldGuid)) << *file.worldGuid;
    // A second file from the same maps must get another guid, so the guid cannot be derived from
    // the content.
    EXPECT_NE(WorldFile("W", "a", "g", "d", maps).worldGuid, file.worldGuid);

    ASSERT_TRUE(file.datas);
    ASSERT_EQ(file.datas->size(), 3u);
    // An empty slot, an index one past the end and a negative index all give nullptr, so callers
    // need only one check.
    EXPECT_EQ(file.Map(1), nullptr);
    EXPECT_EQ(file.Map(3), nullptr);
    EXPECT_EQ(file.Map(-1), nullptr);
    // A different address with equal content shows a copy. The edit below then reaches down to a
    // placement's text, which a shallow copy would share with the source map.
    ASSERT_NE(file.Map(0), maps[0].get());
    EXPECT_TRUE(Json::Equal(*file.Map(0), *maps[0]));
    file.Map(0)->placements[4][5]->texts->at(0) = "Changed";
    EXPECT_EQ(maps[0]->placements[4][5]->texts->at(0), "Hill");

    // A default file has no guid, ending or maps at all, while the constructor above gives an
    // empty but present ending. Only onlineId has the same -1 in both.
    const WorldFile empty;
    EXPECT_FALSE(empty.worldGuid || empty.ending || empty.datas);
    EXPECT_EQ(empty.onlineId, -1);
}

TEST(WorldFileTest, StoredFormRoundTripsInMemberOrder) {
    WorldFile file("World", "ann", "guid-ann", "desc", SampleMaps());
    // These differ from the values a new file starts with, so a member that is skipped in writing
    // or reading shows up.
    file.lives = 5;
    file.uploaded = true;
    file.onlineId = 77;

    const std::string json = Json::Write(file);
    // Members in declaration order; grids nested x first; empty cells null.
    const char* order[] = {"\"worldName\":",
                           "\"creator\":",
                           "\"creatorGuid\":",
                           "\"description\":",
                           "\"worldGuid\":",
                           "\"ending\":",
                           "\"lives\":5",
                           "\"datas\":[{\"worldName\":",
                           "\"ground\":[[[0,0,2,-1,-1],[-1,",
                           "\"toppers\":[[[",
                           "\"placements\":[[null,",
                           "\"connections\":[[9,0,",
                           "\"startX\":4",
                           "\"startY\":5",
                           "\"fluidType\":1",
                           "\"isUsed\":true",
                           "\"music\":3",
                           "},null,{",
                           "\"beaten\":false",
                           "\"uploaded\":true",
                           "\"saved\":false",
                           "\"onlineId\":77}"};
    // The search for each part starts where the one before was found. A member written too early
    // is then not found, or only found later, and the parts after it fail.
    std::size_t at = 0;
    for (const char* part : order) {
        const std::size_t found = json.find(part, at);
        ASSERT_NE(found, std::string::npos) << part;
        at = found;
    }
    // The whole object for Dot(3, "Hill", "ann") is matched as one string, so an extra, missing or
    // reordered member inside a placement fails too.
    EXPECT_NE(json.find("{\"type\":7,\"posZ\":1,\"otherX\":0,\"otherY\":0,\"online\":false,\"levelNumber\":3,"
                        "\"texts\":[\"Hill\",\"ann\"]}"),
              std::string::npos);

    const std::string text = SaveLoad::ToText(file);
    const std::optional<WorldFile> back = SaveLoad::LoadFromText<WorldFile>(text);
    ASSERT_TRUE(back);
    EXPECT_TRUE(Json::Equal(*back, file));
    // Writing the read file again must give the same text, so nothing in the container may vary
    // from one save to the next.
    EXPECT_EQ(SaveLoad::ToText(*back), text);

    // A download's bytes read the same way; a damaged one reads as none.
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    EXPECT_TRUE(SaveLoad::DeserializeWorldBytes(bytes));
    std::vector<std::uint8_t> damaged = bytes;
    // The swap always changes the byte, whatever it was, and leaves the length alone: an 'A'
    // becomes 'B' and anything else becomes 'A'.
    damaged[70] = damaged[70] == 'A' ? 'B' : 'A';
    // The failed read below is expected, so the log's echo is off for that call and back on after
    // it.
    kvx::Log::SetEcho(false);
    EXPECT_FALSE(SaveLoad::DeserializeWorldBytes(damaged));
    kvx::Log::SetEcho(true);
}

TEST(WorldFileTest, MissingMembersKeepTheirDefaults) {
    std::optional<WorldFile> file;
    std::string error;
    // Holds an empty slot, a map with only two members and a member the format does not know. None
    // of these is an error.
    ASSERT_TRUE(Json::Read(R"({"worldName":"w","datas":[null,{"worldName":"m","startY":9}],"Unknown":1})", file, error))
        << error;
    EXPECT_EQ(file->onlineId, -1);
    EXPECT_FALSE(file->worldGuid);
    ASSERT_EQ(file->datas->size(), 2u);
    EXPECT_EQ(file->Map(0), nullptr);
    // The reference points into the map owned by file, so file has to outlive it.
    const WorldData& map = *file->Map(1);
    // startX is not in the text and keeps its default of 1, while startY beside it takes the 9
    // that was read.
    EXPECT_EQ(map.startX, 1);
    EXPECT_EQ(map.startY, 9);
    EXPECT_EQ(map.fluidType, 1);
    EXPECT_TRUE(map.isUsed);
    // A grid left out of the text stays full of -1, the empty cell, and not of 0, which is a real
    // item number.
    EXPECT_EQ(map.ground[31][31][4], -1);
    EXPECT_EQ(map.toppers[0][0][0], -1);
}

// Builds a nested array text of the given shape filled with `value`.
std::string Nested(const std::vector<int>& shape, const std::string& value, std::size_t level = 0) {
    // Each level of recursion uses up one dimension, and the value is written once none is left.
    // Nested({2, 3}, "0") gives [[0,0,0],[0,0,0]].
    if (level == shape.size()) return value;
    std::string out = "[";
    for (int i = 0; i < shape[level]; ++i)
        out += (i ? "," : "") + Nested(shape, value, level + 1);
    return out + "]";
}

TEST(WorldFileTest, WrongShapesAndTooManyMapsAreReadErrors) {
    const std::string map = "{\"worldName\":\"m\"}";
    std::string nineMaps = "[";
    for (int i = 0; i < 9; ++i)
        nineMaps += (i ? "," : "") + map;
    nineMaps += "]";
    // The null counts as a slot: with the seven maps added below, the list is exactly at the limit
    // of eight.
    std::string eightMaps = "[null";
    for (int i = 1; i < 8; ++i)
        eightMaps += "," + map;
    eightMaps += "]";

    struct Case {
        const char* what;
        std::string datas;
        bool ok;
    };
    // The shape cases each differ from an accepted grid in one dimension or in depth, so a failure
    // points at a single check. A grid given as null is refused as well, although a map given as
    // null is allowed.
    const Case cases[] = {
        {"eight maps", eightMaps, true},
        {"a full ground grid", "[{\"ground\":" + Nested({32, 32, 5}, "0") + "}]", true},
        {"nine maps", nineMaps, false},
        {"ground 31 columns", "[{\"ground\":" + Nested({31, 32, 5}, "0") + "}]", false},
        {"ground 33 rows", "[{\"ground\":" + Nested({32, 33, 5}, "0") + "}]", false},
        {"ground 4 layers", "[{\"ground\":" + Nested({32, 32, 4}, "0") + "}]", false},
        {"toppers 5 slots", "[{\"toppers\":" + Nested({32, 32, 5}, "0") + "}]", false},
        {"connections 3D", "[{\"connections\":" + Nested({32, 32, 1}, "0") + "}]", false},
        {"placements 31 rows", "[{\"placements\":" + Nested({32, 31}, "null") + "}]", false},
        {"ground null", "[{\"ground\":null}]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<WorldFile> file;
        std::string error;
        EXPECT_EQ(Json::Read("{\"datas\":" + c.datas + "}", file, error), c.ok) << error;
        // A refused text must leave the result empty, not a half-filled file.
        EXPECT_EQ(file.has_value(), c.ok);
    }

    // Through the container: a neutral result and a log line naming the fault.
    kvx::Log::Clear();
    // The container itself is well formed here, so the refusal comes from the nine maps inside it.
    EXPECT_FALSE(SaveLoad::LoadFromText<WorldFile>(SaveLoad::MakeContainer("{\"datas\":" + nineMaps + "}")));
    EXPECT_TRUE(kvx::Log::Contains("at most 8 maps"));
}

TEST(WorldFileTest, CleanLevelsRemovesLocalDotsWhoseLevelChanged) {
    WorldMaps maps;
    maps.push_back(std::make_unique<WorldData>());
    maps.push_back(nullptr);
    maps.push_back(std::make_unique<WorldData>());
    // The references stay good because each map is held by its own pointer in the list.
    WorldData& a = *maps[0];
    WorldData& b = *maps[2];
    a.placements[1][1] = Dot(0, "Same", "ann");           // kept
    a.placements[2][1] = Dot(1, "Old name", "ann");       // renamed: removed
    a.placements[3][1] = Dot(2, "Gone", "ann");           // file missing: removed
    a.placements[4][1] = Dot(3, "Other", "ann");          // another creator now: removed
    a.placements[5][1] = Dot(404, "Online", "bob", true); // online: kept
    auto sign = std::make_unique<WorldPlacement>(kSign, 1);
    a.placements[6][1] = std::move(sign);       // no level: kept
    b.placements[7][7] = Dot(0, "Same", "ann"); // kept
    auto bare = std::make_unique<WorldPlacement>(WorldItem::kLevelDot, 1);
    bare->levelNumber = 0; // no texts at all: removed
    b.placements[8][8] = std::move(bare);

    WorldFile file("W", "ann", "g", "d", maps);
    // Slot 2 is left out on purpose; the callback answers nullopt for it, which stands for a
    // missing level file. Slot 1 has another name and slot 3 another creator than the dots that
    // point to them.
    std::map<int, std::pair<std::string, std::string>> slots = {
        {0, {"Same", "ann"}}, {1, {"New name", "ann"}}, {3, {"Other", "carl"}}};
    std::vector<int> asked;
    const int removed = file.CleanLevels([&](int slot) -> std::optional<LevelFile> {
        asked.push_back(slot);
        auto it = slots.find(slot);
        if (it == slots.end()) return std::nullopt;
        LevelFile level;
        level.levelName = it->second.first;
        level.creator = it->second.second;
        return level;
    });
    // Three go from the first map, at (2,1), (3,1) and (4,1), and one from the last, at (8,8). The
    // null map between them is passed over.
    EXPECT_EQ(removed, 4);
    // An online dot is kept without asking for its number, as 404 is no local slot.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), 404), 0);
    // The results are read through the file, since it cleans its own copies and the source maps a
    // and b keep every dot.
    const WorldData& ca = *file.Map(0);
    EXPECT_NE(ca.Placement(1, 1), nullptr);
    EXPECT_EQ(ca.Placement(2, 1), nullptr);
    EXPECT_EQ(ca.Placement(3, 1), nullptr);
    EXPECT_EQ(ca.Placement(4, 1), nullptr);
    EXPECT_NE(ca.Placement(5, 1), nullptr);
    EXPECT_NE(ca.Placement(6, 1), nullptr);
    EXPECT_NE(file.Map(2)->Placement(7, 7), nullptr);
    EXPECT_EQ(file.Map(2)->Placement(8, 8), nullptr);
}

} // namespace

/*
 * Checks the packing of cell coordinates into integer keys and the index that PlatformData builds
 * from a table of placements keyed by text such as "10,20,14,20". Rebuild parses each key, files
 * the platform under its corner and middle cells, and keeps a pointer to its placement. The tests
 * then look cells and packed keys up again, and follow the rendered marks across rebuilds.
 */
#include "_Scripts/data/PlatformData.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/Log.h"

TEST(PlatformData, PackedKeys) {
    // Each coordinate takes one byte, the first one highest: 3 * 256 + 7 = 775, and 1, 2, 3, 4
    // give 0x01020304 = 16909060.
    EXPECT_EQ(PlatformData::GetIndex(3, 7), 775u);
    EXPECT_EQ(PlatformData::GetIndex(1, 2, 3, 4), 16909060u);
    // Just the low eight bits count, so 256 packs like 0 and -1 like 255.
    EXPECT_EQ(PlatformData::GetIndex(256, 7), PlatformData::GetIndex(0, 7));
    EXPECT_EQ(PlatformData::GetIndex(-1, 0), PlatformData::GetIndex(255, 0));
    EXPECT_EQ(PlatformData::GetIndex(249, 249, 0, 255), 0xF9F900FFu);

    EXPECT_EQ(PlatformData::GetCoords4(16909060), (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(PlatformData::GetCoords4(0xF9F900FFu), (std::array<int, 4>{249, 249, 0, 255}));
    // Each result is the caller's own: unpacking again leaves a kept one as it was.
    const auto& kept = PlatformData::GetCoords2(775);
    EXPECT_EQ(kept, (std::array<int, 4>{3, 7, 0, 0}));
    PlatformData::GetCoords4(16909060);
    PlatformData::GetCoords2(1);
    EXPECT_EQ(kept, (std::array<int, 4>{3, 7, 0, 0}));
}

// A platform is registered five times, for four corners and the middle. Corners that coincide
// repeat in the list of their cell: with equal y values each end is listed twice, and "0,0,0,0"
// puts all five into one cell. A middle that falls on a half goes to the even neighbour.
TEST(PlatformData, RebuildRegistersCornersAndTheMiddleCell) {
    const struct {
        const char* key;
        std::map<std::pair<int, int>, int> cells;  // cell -> times registered
    } cases[] = {
        {"10,20,14,20", {{{10, 20}, 2}, {{14, 20}, 2}, {{12, 20}, 1}}},
        {"10,20,15,20", {{{10, 20}, 2}, {{15, 20}, 2}, {{12, 20}, 1}}},  // 12.5 rounds to 12
        {"11,20,16,20", {{{11, 20}, 2}, {{16, 20}, 2}, {{14, 20}, 1}}},  // 13.5 rounds to 14
        {"2,5,8,9", {{{2, 9}, 1}, {{8, 9}, 1}, {{2, 5}, 1}, {{8, 5}, 1}, {{5, 7}, 1}}},
        {"4,9,4,3", {{{4, 9}, 2}, {{4, 3}, 2}, {{4, 6}, 1}}},
        {"0,0,0,0", {{{0, 0}, 5}}},
        {"1,2,3,4,extra", {{{1, 4}, 1}, {{3, 4}, 1}, {{1, 2}, 1}, {{3, 2}, 1}, {{2, 3}, 1}}},
    };
    for (const auto& c : cases) {
        OrderedDictionary<std::string, Placement> table;
        table.Add(c.key, Placement());
        PlatformData index;
        index.Rebuild(table, true);
        int x1, y1, x2, y2;
        ASSERT_TRUE(PlatformData::ParseKey(c.key, x1, y1, x2, y2));
        const std::uint32_t p = PlatformData::GetIndex(x1, y1, x2, y2);
        std::size_t total = 0;
        for (const auto& [cell, times] : c.cells) {
            const auto* list = index.GetPlatforms(cell.first, cell.second);
            ASSERT_TRUE(list) << c.key;
            EXPECT_EQ(list->size(), static_cast<std::size_t>(times)) << c.key;
            for (auto k : *list) EXPECT_EQ(k, p);
            total += list->size();
        }
        EXPECT_EQ(total, 5u) << c.key;
        EXPECT_EQ(index.endPoints.Count(), c.cells.size()) << c.key;
        // The index holds the address of the table's own record, so the table has to outlive it
        // and keep that record in place.
        EXPECT_EQ(*index.playPlats.Find(p), table.Find(c.key));
    }
    PlatformData index;
    EXPECT_EQ(index.GetPlatforms(0, 0), nullptr);
}

TEST(PlatformData, BadKeysAreSkippedWithALogLine) {
    kvx::Log::SetEcho(false);
    kvx::Log::Clear();
    OrderedDictionary<std::string, Placement> table;
    for (const char* key : {"1,2,3", "a,b,c,d", "-1,0,2,2", "300,1,2,3", "1,2,3,250", "1,,3,4", " 1,2,3,4", ""})
        table.Add(key, Placement());
    Placement first, second;
    first.type = 1;
    second.type = 2;
    table.Add("5,5,9,5", first);
    table.Add("05,5,9,5", second);  // packs to the same key: the first entry stays
    PlatformData index;
    index.Rebuild(table, true);
    // One line for each of the eight bad keys; the duplicate is dropped without one.
    EXPECT_EQ(kvx::Log::Lines().size(), 8u);
    EXPECT_TRUE(kvx::Log::Contains("\"300,1,2,3\""));
    ASSERT_EQ(index.playPlats.Count(), 1u);
    EXPECT_EQ((*index.playPlats.Find(PlatformData::GetIndex(5, 5, 9, 5)))->type, 1);
    // (7,5) is the middle of both entries, so the duplicate still registers its cells although
    // playPlats keeps the first placement.
    EXPECT_EQ(index.GetPlatforms(7, 5)->size(), 2u);
    kvx::Log::SetEcho(true);
}

TEST(PlatformData, RenderedMarks) {
    PlatformData index;
    index.SetRendered(7, true);
    index.SetRendered(7, true);
    index.SetRendered(9, false);
    EXPECT_EQ(index.platformRendered.size(), 1u);
    EXPECT_TRUE(index.IsPlatformRendered(7));

    OrderedDictionary<std::string, Placement> table;
    table.Add("1,1,4,1", Placement());
    index.Rebuild(table, false);
    // The second argument of Rebuild decides whether the marks are dropped: false keeps 7, true
    // clears it.
    EXPECT_TRUE(index.IsPlatformRendered(7));
    index.Rebuild(table, true);
    EXPECT_FALSE(index.IsPlatformRendered(7));
    index.SetRendered(8, true);
    index.SetRendered(8, false);
    EXPECT_TRUE(index.platformRendered.empty());
}

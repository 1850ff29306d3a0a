/*
 * Checks the state of one play-through of a world: how it starts from a WorldFile, how cleared
 * cells are recorded, and how it is stored. The constructor takes the guid, lives and start cell
 * from the file, later calls add cleared cells and walked paths, and the stored form holds all of
 * it in a fixed member order. Cleared cells are kept as "map,x,y" strings in two lists, one for
 * normal and one for secret clears.
 */
#include "_Scripts/data/WorldProgress.h"

#include <gtest/gtest.h>

#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/data/WorldFile.h"

namespace {

TEST(WorldProgressTest, ANewRunStartsOnTheFirstMapsStartCell) {
    WorldMaps maps;
    maps.push_back(std::make_unique<WorldData>());
    maps[0]->startX = 12;
    maps[0]->startY = 30;
    WorldFile file("W", "ann", "g", "d", maps);
    file.lives = 7;

    const WorldProgress progress(file);
    EXPECT_EQ(progress.worldGuid, file.worldGuid);
    EXPECT_EQ(progress.lives, 7);
    EXPECT_EQ(progress.worldKeys, 0);
    EXPECT_EQ(progress.fileIndex, 0);
    EXPECT_EQ(progress.currentWorld, 0);
    EXPECT_EQ(progress.playerPosX, 12);
    EXPECT_EQ(progress.playerPosY, 30);
    // Both grids must exist before they are dereferenced below; a default-made progress has
    // neither.
    ASSERT_TRUE(progress.pathWalk && progress.visitedWorld);
    for (const auto& map : *progress.pathWalk)
        for (const auto& column : map)
            for (bool walked : column)
                ASSERT_FALSE(walked);
    for (bool visited : *progress.visitedWorld)
        EXPECT_FALSE(visited);
    EXPECT_TRUE(progress.ClearedNormal().empty());

    // A world whose first map is missing starts where a new map would.
    WorldFile holes;
    // The list exists but its only slot is null, so there is no start cell to copy and the
    // position falls back to 1, 1.
    holes.datas = WorldMaps();
    holes.datas->push_back(nullptr);
    const WorldProgress fromHoles(holes);
    EXPECT_EQ(fromHoles.playerPosX, 1);
    EXPECT_EQ(fromHoles.playerPosY, 1);
}

TEST(WorldProgressTest, ClearedKeysAreAddedOnce) {
    WorldProgress progress;
    progress.ClearNormal(2, 5, 17);
    // The same key again is ignored, but the secret list below still takes it: duplicates are
    // checked per list.
    progress.ClearNormal(2, 5, 17);
    progress.ClearSecret(2, 5, 17);
    progress.ClearSecret(0, 31, 0);
    EXPECT_EQ(progress.ClearedNormal(), (std::vector<std::string>{"2,5,17"}));
    EXPECT_EQ(progress.ClearedSecret(), (std::vector<std::string>{"2,5,17", "0,31,0"}));
    // This cell was cleared only as a secret, so IsCleared looks in both lists.
    EXPECT_TRUE(progress.IsCleared(0, 31, 0));
    EXPECT_FALSE(progress.IsCleared(0, 3, 10)); // "0,3,10" is not "0,31,0"

    WorldProgress::PathGrid grid{};
    grid[7][31][31] = true;
    progress.SetPathWalk(grid);
    // Changed after the call to show that SetPathWalk copied the grid.
    grid[7][31][31] = false;
    EXPECT_TRUE((*progress.pathWalk)[7][31][31]);
}

TEST(WorldProgressTest, StoredFormCarriesTheListsAfterTheFields) {
    WorldFile file;
    file.worldGuid = "abc";
    file.lives = 3;
    WorldProgress progress(file);
    progress.fileIndex = 51234;
    progress.worldKeys = 2;
    (*progress.pathWalk)[1][2][3] = true;
    (*progress.visitedWorld)[4] = true;
    progress.ClearNormal(1, 2, 3);
    progress.ClearSecret(4, 5, 6);

    const std::string json = Json::Write(progress);
    // A find result of 0 means that the text begins with these members, so nothing may come before
    // the guid.
    EXPECT_EQ(json.rfind("{\"worldGuid\":\"abc\",\"fileIndex\":51234,\"lives\":3,\"worldKeys\":2,", 0), 0u);
    EXPECT_NE(json.find("\"visitedWorld\":[false,false,false,false,true,false,false,false],"
                        "\"ClearedNormal\":[\"1,2,3\"],\"ClearedSecret\":[\"4,5,6\"]}"),
              std::string::npos);

    const auto back = SaveLoad::LoadFromText<WorldProgress>(SaveLoad::ToText(progress));
    ASSERT_TRUE(back);
    EXPECT_TRUE(Json::Equal(*back, progress));
    // The lists are compared on their own too, as they are read through methods and not as plain
    // fields.
    EXPECT_EQ(back->ClearedSecret(), (std::vector<std::string>{"4,5,6"}));

    // An empty progress has no grids; its lists are still written as arrays.
    EXPECT_EQ(Json::Write(WorldProgress()),
              "{\"worldGuid\":null,\"fileIndex\":0,\"lives\":0,\"worldKeys\":0,\"playerPosX\":0,\"playerPosY\":0,"
              "\"currentWorld\":0,\"pathWalk\":null,\"visitedWorld\":null,\"ClearedNormal\":[],\"ClearedSecret\":[]}");

    std::optional<WorldProgress> bad;
    std::string error;
    // Nine flags for eight map slots are refused, and so is the 1 by 1 by 1 path grid below,
    // rather than being cut or padded.
    EXPECT_FALSE(Json::Read(R"({"visitedWorld":[true,true,true,true,true,true,true,true,true]})", bad, error));
    EXPECT_FALSE(Json::Read(R"({"pathWalk":[[[true]]]})", bad, error));
}

} // namespace

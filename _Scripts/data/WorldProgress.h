#pragma once
// One player's progress through one world: lives, keys, the walker's cell and map,
// the cells opened for walking, the maps visited and the level dots cleared.
//
// A cleared level dot is kept as the text "map,x,y". The two cleared lists are
// reached through the properties ClearedNormal and ClearedSecret, which are stored
// after the fields and filled in place when a file is read.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "_Scripts/data/JsonBinding.h"

class WorldFile;

class WorldProgress {
public:
    static constexpr int kMaps = 8;
    static constexpr int kSize = 32;
    using PathGrid = std::array<std::array<std::array<bool, kSize>, kSize>, kMaps>; // [map][x][y]

    Json::Text worldGuid;
    int fileIndex = 0; // local slot or online id, stamped when saved
    int lives = 0;
    int worldKeys = 0;
    int playerPosX = 0;
    int playerPosY = 0;
    int currentWorld = 0;
    std::optional<PathGrid> pathWalk;
    std::optional<std::array<bool, kMaps>> visitedWorld;

    // Every field at its zero value (no grids), as a file is read into.
    WorldProgress() = default;
    // A new run of the world: its guid and lives, on the start cell of map 0.
    explicit WorldProgress(const WorldFile& file);

    std::vector<std::string>& ClearedNormal() { return clearedNormal; }
    const std::vector<std::string>& ClearedNormal() const { return clearedNormal; }
    std::vector<std::string>& ClearedSecret() { return clearedSecret; }
    const std::vector<std::string>& ClearedSecret() const { return clearedSecret; }

    void SetPathWalk(const PathGrid& grid) { pathWalk = grid; }
    // Adds the key of the level dot unless the list holds it.
    void ClearNormal(int mapNumber, int x, int y);
    void ClearSecret(int mapNumber, int x, int y);
    // The key is in either list.
    bool IsCleared(int mapNumber, int x, int y) const;

    static std::string ClearedKey(int mapNumber, int x, int y);

    static auto Members() {
        return std::make_tuple(
            Json::Field("worldGuid", &WorldProgress::worldGuid), Json::Field("fileIndex", &WorldProgress::fileIndex),
            Json::Field("lives", &WorldProgress::lives), Json::Field("worldKeys", &WorldProgress::worldKeys),
            Json::Field("playerPosX", &WorldProgress::playerPosX),
            Json::Field("playerPosY", &WorldProgress::playerPosY),
            Json::Field("currentWorld", &WorldProgress::currentWorld),
            Json::Field("pathWalk", &WorldProgress::pathWalk),
            Json::Field("visitedWorld", &WorldProgress::visitedWorld),
            Json::Collection(
                "ClearedNormal", [](auto& p) -> auto& { return p.clearedNormal; }),
            Json::Collection(
                "ClearedSecret", [](auto& p) -> auto& { return p.clearedSecret; }));
    }

private:
    std::vector<std::string> clearedNormal;
    std::vector<std::string> clearedSecret;
};

#pragma once
// Auto-tiling rules of a ground, slope or decoration item: which of the 20 tile
// pieces a cell shows from the four neighbours it joins.
//
// The edge mask of a cell has one bit per joined neighbour: 8 above (y + 1),
// 4 below (y - 1), 2 left (x - 1), 1 right (x + 1). A neighbour joins only with a
// side that its own shape fills (slope pieces 16-19 fill two sides).
//
// Pieces: 0-8 the filled area from top left to bottom right, 9-12 the ends of a
// one-cell run (up, down, left, right), 13 vertical and 14 horizontal run, 15 single,
// 16-19 slopes (top left, top right, bottom left, bottom right).
#include <array>
#include <cstdint>
#include <vector>

#include "_Scripts/data/OrderedDictionary.h"

class TileSet {
public:
    // A tile of the item's asset, as an id into the tile table the catalogue loads; -1 none.
    using Tile = int;

    bool useTileSet = false;
    bool tileOtherColors = false;
    bool tilePaths = false;
    Tile fullTL = -1, fullTM = -1, fullTR = -1;
    Tile fullML = -1, fullMM = -1, fullMR = -1;
    Tile fullBL = -1, fullBM = -1, fullBR = -1;
    Tile endU = -1, endD = -1, endL = -1, endR = -1;
    Tile vert = -1, hori = -1;
    Tile single = -1;
    Tile slopeTL = -1, slopeTR = -1, slopeBL = -1, slopeBR = -1;
    std::vector<int> extraConnections;

    std::vector<Tile> tiles;          // by piece number
    std::vector<int> edgeTilesFull;   // piece by edge mask
    OrderedDictionary<int, int> edgeTilesSlope;

    // Edge bit a neighbour contributes, by its neighbour shape (full, 16, 17, 18, 19).
    static constexpr std::array<int, 5> edgeUp = {8, 8, 8, 0, 0};
    static constexpr std::array<int, 5> edgeDown = {4, 0, 0, 4, 4};
    static constexpr std::array<int, 5> edgeLeft = {2, 2, 0, 2, 0};
    static constexpr std::array<int, 5> edgeRight = {1, 0, 1, 0, 1};

    // Whether a number is a world-map item of type Path; installed by the world-map
    // catalogue (without it no neighbour joins as a path).
    static bool (*isPathItem)(int number);

    // Builds the piece list and the mask tables; nothing when the set is not in use.
    void Initialize(int item);
    int Item() const { return item; }

    // The neighbour shape of a shape layer value: 0 full, 1-4 the slopes 16-19.
    // Values past the last piece (a broken file) count as full.
    static int GetShape(int rotation);

    // Edge bit of one neighbour: its item number (-1 none), neighbour shape and colour,
    // and the colour of the cell being tiled.
    int GetEdgeUp(int typeO, int shapeO, int colorO, int color) const;
    int GetEdgeDown(int typeO, int shapeO, int colorO, int color) const;
    int GetEdgeLeft(int typeO, int shapeO, int colorO, int color) const;
    int GetEdgeRight(int typeO, int shapeO, int colorO, int color) const;
    // Neighbours in the order above, below, left, right.
    int GetEdges(const std::array<int, 4>& typeO, const std::array<int, 4>& shapeO,
                 const std::array<int, 4>& colorO, int color) const;

    // The piece of a ground or decoration cell, and of a slope cell.
    int GetTileFull(int edges) const;
    int GetTileSlope(int edges) const;

    static constexpr std::array<int, 16> kEdgeTilesFull = {15, 11, 12, 14, 9, 0, 2, 1, 10, 6, 8, 7, 13, 3, 5, 4};

private:
    bool Joins(int typeO, int colorO, int color) const;
    int EdgeBit(const std::array<int, 5>& table, int typeO, int shapeO, int colorO, int color) const;

    int item = 0;
};

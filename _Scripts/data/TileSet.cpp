/*
 * Turns the four neighbours of a cell into the number of the piece it shows. Each neighbour's
 * item, shape and colour give one bit or none, the bits are or-ed into a mask of 0-15, and the
 * mask picks a full piece or a slope. Initialize has to run first, since the joining test compares
 * neighbours with the item number it stores.
 */
#include "_Scripts/data/TileSet.h"

#include <algorithm>

bool (*TileSet::isPathItem)(int number) = nullptr;

void TileSet::Initialize(int item_) {
    if (!useTileSet) return;
    item = item_;
    // The position in this list is the piece number, so endU must stay at 9 and slopeTL at 16.
    tiles = {fullTL, fullTM, fullTR, fullML, fullMM, fullMR, fullBL, fullBM, fullBR, endU,
             endD,   endL,   endR,   vert,   hori,   single, slopeTL, slopeTR, slopeBL, slopeBR};
    edgeTilesFull.assign(kEdgeTilesFull.begin(), kEdgeTilesFull.end());
    // Emptied first, so that a repeated call does not add the same masks twice.
    edgeTilesSlope.Clear();
    edgeTilesSlope.Add(5, 16);   // below and right
    edgeTilesSlope.Add(6, 17);   // below and left
    edgeTilesSlope.Add(9, 18);   // above and right
    edgeTilesSlope.Add(10, 19);  // above and left
}

// Piece 18 gives 3, its index in the four edge tables.
int TileSet::GetShape(int rotation) {
    if (rotation < 16 || rotation > 19) return 0;
    return rotation - 15;
}

// The colour test also applies to paths and extra connections: a listed item of another colour
// joins only with tileOtherColors.
bool TileSet::Joins(int typeO, int colorO, int color) const {
    if (typeO < 0) return false;
    if (typeO != item) {
        const bool path = tilePaths && isPathItem && isPathItem(typeO);
        const bool extra = std::find(extraConnections.begin(), extraConnections.end(), typeO) != extraConnections.end();
        if (!path && !extra) return false;
    }
    return colorO == color || tileOtherColors;
}

// The range check comes first because shapeO indexes the table.
int TileSet::EdgeBit(const std::array<int, 5>& table, int typeO, int shapeO, int colorO, int color) const {
    if (shapeO < 0 || shapeO > 4 || !Joins(typeO, colorO, color)) return 0;
    return table[static_cast<std::size_t>(shapeO)];
}

int TileSet::GetEdgeUp(int typeO, int shapeO, int colorO, int color) const {
    return EdgeBit(edgeUp, typeO, shapeO, colorO, color);
}
int TileSet::GetEdgeDown(int typeO, int shapeO, int colorO, int color) const {
    return EdgeBit(edgeDown, typeO, shapeO, colorO, color);
}
int TileSet::GetEdgeLeft(int typeO, int shapeO, int colorO, int color) const {
    return EdgeBit(edgeLeft, typeO, shapeO, colorO, color);
}
int TileSet::GetEdgeRight(int typeO, int shapeO, int colorO, int color) const {
    return EdgeBit(edgeRight, typeO, shapeO, colorO, color);
}

// Full joined neighbours below and to the right give 4 | 1 = 5: piece 0 for a ground cell, 16 for
// a slope.
int TileSet::GetEdges(const std::array<int, 4>& typeO, const std::array<int, 4>& shapeO,
                      const std::array<int, 4>& colorO, int color) const {
    return GetEdgeUp(typeO[0], shapeO[0], colorO[0], color) | GetEdgeDown(typeO[1], shapeO[1], colorO[1], color) |
           GetEdgeLeft(typeO[2], shapeO[2], colorO[2], color) | GetEdgeRight(typeO[3], shapeO[3], colorO[3], color);
}

int TileSet::GetTileFull(int edges) const { return kEdgeTilesFull[static_cast<std::size_t>(edges & 15)]; }

// A slope piece needs exactly two adjoining sides; any other mask falls back to the full table, as
// 7 does to piece 1.
int TileSet::GetTileSlope(int edges) const {
    switch (edges & 15) {
    case 5: return 16;
    case 6: return 17;
    case 9: return 18;
    case 10: return 19;
    default: return GetTileFull(edges);
    }
}

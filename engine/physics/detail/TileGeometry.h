#pragma once
// Geometry of tile-map colliders in cell units (cell (x, y) spans [x, x + 1)).
//
// Outline(): the boundary of the filled cells of a window, as chains that do not cross
// chunk edges. Cell polygons are snapped to 1/1024 of a cell so shared edges match
// exactly; edges shared by two filled cells cancel (also partially, where a slope meets
// a full cell); the rest is linked into closed loops (solid on the left), cut into runs
// owned by one chunk, and collinear runs of edges are merged. A run that is not a whole
// loop keeps the neighbouring vertices as ghosts, so a body sliding from one chunk's
// chain onto the next sees one smooth surface.
//
// FilledShapes(): the filled area of one chunk as convex pieces (rectangles merged over
// full cells, sprite polygons split into convex parts) for trigger maps.
//
// CellPolygons(): the polygons of one cell, for queries.
#include <vector>

#include "engine/core/Vector.h"
#include "engine/physics/TileColliderSource.h"

namespace kvx::detail {

struct TileChain {
    int chunk = -1;
    bool loop = false;
    std::vector<Vector2> points;
    Vector2 prev, next; // ghosts of open chains
};

struct ChunkLayout {
    Vector2Int cellMin;
    Vector2Int cellCount;
    int chunkSize = 16;
    int chunksX = 0;
    int ChunkOf(int x, int y) const {
        return ((y - cellMin.y) / chunkSize) * chunksX + (x - cellMin.x) / chunkSize;
    }
};

// Builds chains owned by the chunks listed in `owned` (all chunks when empty).
void Outline(const TileColliderSource& src, const ChunkLayout& layout, const std::vector<int>& owned,
             std::vector<TileChain>& out);

// Polygons (counter-clockwise, cell units) of one cell; none for empty cells.
void CellPolygons(const TileColliderSource& src, int x, int y, std::vector<std::vector<Vector2>>& out);

// Convex pieces of the filled area of chunk `chunk`.
void FilledShapes(const TileColliderSource& src, const ChunkLayout& layout, int chunk,
                  std::vector<std::vector<Vector2>>& out);

} // namespace kvx::detail

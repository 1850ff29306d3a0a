#pragma once
// The frame of the tile maps beneath it: cell (x, y) covers the local square from
// (x, y) * cellSize to (x + 1, y + 1) * cellSize, and the object's position is the lower
// left corner of cell (0, 0).
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace kvx {

class Grid final : public Component {
    KVX_COMPONENT(Grid)
public:
    Grid() = default;

    Vector3 cellSize() const { return cellSize_; }
    // Components at or below 0 fall back to 1 for x and y (z may be 0: flat cells).
    void SetCellSize(Vector3 size);

    Vector3 CellToLocal(Vector3Int cell) const;
    Vector3Int LocalToCell(Vector3 local) const;
    Vector3 CellToWorld(Vector3Int cell) const;
    Vector3Int WorldToCell(Vector3 world) const;
    Vector3 GetCellCenterLocal(Vector3Int cell) const;
    Vector3 GetCellCenterWorld(Vector3Int cell) const;

private:
    Vector3 cellSize_{1, 1, 0};
};

} // namespace kvx

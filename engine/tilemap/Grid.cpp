/*
 * Converts between cells, local space and world space by scaling with the cell size; the world
 * versions wrap the local ones in the object's transform.
 */
#include "engine/tilemap/Grid.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace kvx {

void Grid::SetCellSize(Vector3 s) {
    cellSize_ = {s.x > 0 ? s.x : 1.0f, s.y > 0 ? s.y : 1.0f, s.z > 0 ? s.z : 0.0f};
}

Vector3 Grid::CellToLocal(Vector3Int c) const {
    return {c.x * cellSize_.x, c.y * cellSize_.y, c.z * cellSize_.z};
}

Vector3Int Grid::LocalToCell(Vector3 p) const {
    // Rounds down, not towards zero: with cell size 1, x = -0.3 gives cell -1. A flat grid has z
    // size 0 and skips that division.
    return {static_cast<int>(std::floor(p.x / cellSize_.x)), static_cast<int>(std::floor(p.y / cellSize_.y)),
            cellSize_.z > 0 ? static_cast<int>(std::floor(p.z / cellSize_.z)) : 0};
}

Vector3 Grid::CellToWorld(Vector3Int c) const { return transform().TransformPoint(CellToLocal(c)); }

Vector3Int Grid::WorldToCell(Vector3 w) const { return LocalToCell(transform().InverseTransformPoint(w)); }

Vector3 Grid::GetCellCenterLocal(Vector3Int c) const { return CellToLocal(c) + Vector3{cellSize_.x, cellSize_.y, 0} * 0.5f; }

Vector3 Grid::GetCellCenterWorld(Vector3Int c) const { return transform().TransformPoint(GetCellCenterLocal(c)); }

} // namespace kvx

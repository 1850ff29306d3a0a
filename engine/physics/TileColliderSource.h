#pragma once
// What a tile map tells its collider, cell by cell. The tile map implements this (as a
// component on the same object, or passed to TilemapCollider::SetSource) and calls
// TilemapCollider::MarkCellDirty when a cell's collider type, shape or transform
// changes; the collider rebuilds the touched chunks once before the next step.
//
// Cell (x, y) covers [x, x + 1) x [y, y + 1) in cell units; local coordinates are cell
// units times colliderCellSize().
#include <span>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector.h"

namespace kvx {

enum class TileColliderType : unsigned char {
    None = 0,   // no collider
    Sprite = 1, // the outlines of the tile sprite's physics shape
    Grid = 2,   // the whole cell
};

class TileColliderSource {
public:
    virtual ~TileColliderSource() = default;
    // Cells that may hold colliders: [min, min + count) on both axes.
    virtual Vector2Int colliderCellMin() const = 0;
    virtual Vector2Int colliderCellCount() const = 0;
    virtual Vector2 colliderCellSize() const { return {1, 1}; }
    virtual TileColliderType GetColliderType(int x, int y) const = 0;
    // The types of the cells [x0, x0 + w) x [y0, y0 + h), cell (x, y) into
    // out[(y - y0) * stride + (x - x0)]: what GetColliderType gives, for a whole window at
    // once. Sources with a faster way than cell by cell override it.
    virtual void GetColliderTypes(int x0, int y0, int w, int h, TileColliderType* out, int stride) const {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out[y * stride + x] = GetColliderType(x0 + x, y0 + y);
    }
    // The same for outlining: a sprite cell may read as Grid where its one outline, under
    // its cell transform, is the whole cell (IsWholeCellOutline), as it collides the same;
    // sources that know their tiles' outlines answer this faster than cell by cell.
    virtual void GetOutlineTypes(int x0, int y0, int w, int h, TileColliderType* out, int stride) const {
        GetColliderTypes(x0, y0, w, h, out, stride);
    }
    // Sprite cells: outlines in cell units about the cell centre (a full cell spans
    // -0.5 .. 0.5), before the cell transform. Any winding.
    virtual int GetSpriteShapeCount(int x, int y) const = 0;
    virtual std::span<const Vector2> GetSpriteShape(int x, int y, int index) const = 0;
    // Rotation and mirroring of the cell about its centre (translation in cell units).
    // Grid cells always fill the whole cell.
    virtual Matrix4x4 GetCellTransform(int /*x*/, int /*y*/) const { return Matrix4x4::identity(); }
};

// Whether a sprite outline (cell units about the centre), turned by a cell transform (as
// GetCellTransform gives it), is exactly the whole cell: its four corners in turn.
bool IsWholeCellOutline(std::span<const Vector2> outline, const Matrix4x4& cellTransform);

} // namespace kvx

#pragma once
// One tile layer of the play field over the 250 x 250 grid, behind one set of cell
// operations. Chunked: the layer is cut into chunkWidth x chunkWidth chunks, each its own
// tile map made from the reference map (with its own collider), so a write to one cell
// touches only its chunk's map and collider. Shell: the reference map is the layer.
//
// A build fills a layer with SetAreaTiles from whole-area arrays of tiles, turns and
// colours: one block write per chunk. (Chunk data gathered with AddActiveChunk and
// SetTileData per cell is written the same way by SetTilesBlock.)
//
// Colliders: a chunked layer is the collider source of the one TilemapCollider on its own
// object, which cuts the area along the layer's own chunks and rebuilds only the chunks
// whose cells changed, once before the next step. (A collider per chunk map would make
// every empty corner of every map's own collider area get built at each open.)
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"
#include "engine/physics/TileColliderSource.h"
#include "engine/tilemap/BoundsInt.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/tilemap/TileBase.h"

namespace kvx {
class GameObject;
class Tilemap;
class TilemapCollider;
} // namespace kvx

class ChunkMap final : public kvx::Component, public kvx::TileColliderSource {
    KVX_COMPONENT(ChunkMap)
public:
    static constexpr int kArea = 250;

    // Shell: the layer itself. Chunked: a template object holding a Tilemap (and its
    // renderer and collider) that every chunk copies.
    kvx::Handle<kvx::Tilemap> refMap;
    bool shell = false;
    int chunkWidth = 25;
    int rowLength = 10;
    // Grid origin for world positions (the play grid object); the object's own parent when unset.
    kvx::Handle<kvx::Transform> origin;

    std::vector<std::uint32_t> activeChunks;
    std::unordered_map<std::uint32_t, std::vector<const kvx::TileBase*>> chunkData;

    void Start() override { EnsureMaps(); }

    // ---- single cells (z 0) ----
    void SetTile(int x, int y, const std::shared_ptr<kvx::TileBase>& tile);
    void SetTile(kvx::Vector3 worldPos, const std::shared_ptr<kvx::TileBase>& tile);
    std::shared_ptr<kvx::TileBase> GetTile(int x, int y) const;
    std::shared_ptr<kvx::TileBase> GetTile(kvx::Vector3 worldPos) const;
    // Without taking a reference, for identity tests (the power flood reads cells in its
    // inner loop: no division, no call out of this header on the way to the cell).
    const kvx::TileBase* PeekTile(int x, int y) const {
        const kvx::Tilemap* m = MapOf(x, y);
        return m ? m->PeekTile({x, y, 0}) : nullptr;
    }
    // The tile when it is a plain tile, else none.
    std::shared_ptr<kvx::TileBase> GetExactlyTile(int x, int y) const;
    std::shared_ptr<kvx::TileBase> GetExactlyTile(kvx::Vector3 worldPos) const;
    // Another tile in a filled cell that keeps the cell's turn (a lit arrow still points
    // its way); between tiles of one collider type the collider is left alone.
    void SwapTile(int x, int y, const std::shared_ptr<kvx::TileBase>& tile);
    void RotateTile(int x, int y, float degrees);
    // Colour entry `colorNumber` of the hub's colour table; colour 0 locks the cell's colour
    // again. False (nothing written) for a number outside the table.
    bool ColorTile(int x, int y, int colorNumber);
    bool ColorTile(int x, int y, int colorNumber, std::span<const kvx::Color> colors);

    // ---- whole layer ----
    void ClearAllTiles();
    void PauseAnimation() { SetAnimationRate(0); }
    void PlayAnimation() { SetAnimationRate(1); }
    void SetAnimationRate(float rate);
    void SetCollidersEnabled(bool on);

    // ---- building ----
    void ClearActiveChunks() { activeChunks.clear(); }
    void AddActiveChunk(int x, int y);
    void SetTileData(int x, int y, const kvx::TileBase* tile);
    int ChunkIndex(int v) const;
    std::uint32_t ChunkKey(int x, int y) const;
    int EntryOf(int x, int y) const;
    // Shell: tiles go into the map over the area. Chunked: each active chunk inside the
    // area gets its chunk data in one block write (tiles unused); the active list empties.
    void SetTilesBlock(const kvx::BoundsInt& area, std::span<const kvx::TileBase* const> tiles);
    // The whole area in one go, tiles and paints [x + kArea * y] (see Tilemap::CellPaint):
    // a chunked layer writes each chunk that holds or gets a tile in one block write.
    void SetAreaTiles(std::span<const kvx::TileBase* const> tiles, std::span<const kvx::Tilemap::CellPaint> paints,
                      std::span<const kvx::Matrix4x4> matrices, std::span<const kvx::Color> colors);

    // The map that holds a cell (the layer itself in shell mode); null before the maps exist.
    kvx::Tilemap* MapOf(int x, int y) const {
        EnsureMaps();
        if (shell) return refMap.get();
        if (raw_.empty()) return nullptr;
        return raw_[static_cast<std::size_t>(ChunkOfCell(x)) * static_cast<std::size_t>(rowLength) + ChunkOfCell(y)];
    }
    kvx::Tilemap* ChunkMapAt(int cx, int cy) const;
    kvx::Vector2Int CellOf(kvx::Vector3 worldPos) const;
    int mapCount() const { return static_cast<int>(maps_.size()); }
    // The layer's collider, or null (shell layers and layers without one).
    kvx::TilemapCollider* collider() const;

    // ---- collider source: the whole area, cell by cell through the chunk maps ----
    kvx::Vector2Int colliderCellMin() const override { return {0, 0}; }
    kvx::Vector2Int colliderCellCount() const override { return {kArea, kArea}; }
    kvx::TileColliderType GetColliderType(int x, int y) const override;  // also the plain cell query
    void GetColliderTypes(int x0, int y0, int w, int h, kvx::TileColliderType* out, int stride) const override;
    void GetOutlineTypes(int x0, int y0, int w, int h, kvx::TileColliderType* out, int stride) const override;
    int GetSpriteShapeCount(int x, int y) const override;
    std::span<const kvx::Vector2> GetSpriteShape(int x, int y, int index) const override;
    kvx::Matrix4x4 GetCellTransform(int x, int y) const override;

private:
    // The collider or outline types of a window, map by map.
    void TypesByMap(int x0, int y0, int w, int h, kvx::TileColliderType* out, int stride, bool outline) const;
    void EnsureMaps() const {
        if (!made_) MakeMaps();
    }
    void MakeMaps() const;
    // The chunk row or column of a cell coordinate, clamped to the chunks.
    int ChunkOfCell(int v) const {
        const int i = v < 0 ? 0 : v >= kArea ? kArea + 1 : v + 1;
        return cellChunk_[static_cast<std::size_t>(i)];
    }
    void Dirty(int xMin, int yMin, int xMax, int yMax) const;

    mutable std::vector<kvx::Handle<kvx::Tilemap>> maps_; // [cx * rowLength + cy]
    // The same maps for the per-cell paths (collider outlines read every cell): the chunk
    // maps are children of this object and go only with it.
    mutable std::vector<kvx::Tilemap*> raw_;
    mutable std::vector<std::uint8_t> cellChunk_;  // [v + 1] for v in -1..kArea
    mutable bool made_ = false;
};

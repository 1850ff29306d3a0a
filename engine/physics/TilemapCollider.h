#pragma once
// Colliders of a tile map, built per square chunk of cells (kChunkSize a side unless set) from a
// TileColliderSource (the tile map on the same object unless another is set).
//
// Solid maps (not triggers) become one-sided chains around the filled area, so bodies
// slide along floors across cell and chunk seams without catching: a chain that leaves
// its chunk is cut at the chunk edge and continues, through ghost vertices, into the
// next chunk's chain. Queries (overlap point/circle/box/collider, ray starts and
// closest point) treat the map as a filled area by testing the cells themselves, so a
// point deep inside a wall is inside.
//
// Trigger maps (fluids) become filled shapes (merged rectangles and sprite polygons) so
// a body wholly inside still touches them.
//
// Chunks marked dirty are rebuilt once, before the next step (or the next query).
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/TileColliderSource.h"

class b2Shape;
struct b2Transform;

namespace kvx {

class TilemapCollider final : public Collider {
    KVX_COMPONENT(TilemapCollider)
public:
    static constexpr int kChunkSize = 16;

    TilemapCollider() = default;
    TilemapCollider(const TilemapCollider& o) : Collider(o), source_(o.source_), chunkSize_(o.chunkSize_) {}

    TileColliderSource* source() const;
    void SetSource(TileColliderSource* source);

    // Side of a collider chunk in cells (kChunkSize unless set). A source cut into chunks
    // of its own sets theirs, so a cell change rebuilds that one chunk, and fewer outlines
    // are cut at seams (each cut adds an edge to the outline crossing it).
    int chunkSize() const { return chunkSize_; }
    void SetChunkSize(int cells);

    void MarkCellDirty(int x, int y);
    // Inclusive cell range.
    void MarkCellsDirty(int xMin, int yMin, int xMax, int yMax);
    void MarkAllDirty();
    // Rebuilds dirty chunks now instead of before the next step.
    void RebuildDirtyChunks();

    int chunkCountX() const { return trt_.chunksX; }
    int chunkCountY() const { return trt_.chunksY; }
    int dirtyChunkCount() const { return static_cast<int>(trt_.dirtyList.size()); }
    // Number of chunk builds since the collider was enabled (tests watch rebuilds).
    std::uint64_t chunkBuildCount() const { return trt_.builds; }
    int shapeCount() const;
    int edgeCount() const;

    // Filled-area test in world space.
    bool IsFilledAt(Vector2 worldPoint) const;

protected:
    void BuildShapes(detail::ShapeBuilder&, const detail::Affine2&) const override {}
    void CreateFixtures() override;
    void DestroyFixtures() override;
    void RefreshGeometry() override;
    bool ContainsPoint(Vector2 worldPoint) const override;
    void CollectFixtures(std::vector<b2Fixture*>& out) const override;
    bool OwnsStaticBodies() const override { return true; }
    void MoveStaticBodies() override;

private:
    friend class PhysicsWorld;
    friend struct detail::QueryAccess;

    struct Chunk {
        b2Body* body = nullptr; // own static body, or none when on a RigidBody
        std::vector<b2Fixture*> fixtures;
        bool dirty = true;
        int edges = 0;
    };
    struct TileRuntime {
        TileRuntime() = default;
        TileRuntime(const TileRuntime&) {}
        TileRuntime& operator=(TileRuntime&&) = default;
        std::vector<Chunk> chunks;
        std::vector<int> dirtyList;
        Vector2Int cellMin;
        Vector2Int cellCount;
        int chunksX = 0, chunksY = 0;
        int chunkSize = 0;    // of the current layout
        bool queued = false;  // in the world's list of maps with dirty chunks
        bool layoutDirty = false; // check whether the source's cell range changed
        bool trigger = false;
        int proxy = -1;       // in the world's area tree
        Vector2 builtOffset;
        std::uint64_t builds = 0;
    };

    void Layout();
    void BuildChunks(const std::vector<int>& which);
    void ClearChunk(Chunk& c);
    void MarkChunk(int cx, int cy);
    void Queue();
    b2Body* ChunkBody(Chunk& c);
    // Filled-area overlap with a world-space shape.
    bool OverlapsShape(const b2Shape& shape, const b2Transform& xf) const;
    void UpdateAreaProxy();

    mutable Handle<TileColliderSource> source_;
    TileRuntime trt_;
    int chunkSize_ = kChunkSize;
};

} // namespace kvx

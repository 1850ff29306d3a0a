#pragma once
// A layer of tiles on the grid of its parent Grid object (cell size 1 without one).
//
// Cells are stored in flat arrays, chunk by chunk (kChunkSize x kChunkSize cells per chunk,
// made on first write), never as an object per cell: per cell a tile (an index into the
// map's table of the tiles it holds), a colour and a transform matrix (indices into tables
// of the distinct values, so a chunk stays small) and flags. Writing a tile gives the cell the tile's colour,
// transform and flags; LockColor and LockTransform make later colour and transform writes
// ignored.
//
// Each cell has kZSlots stacked slots, z 0 to kZSlots - 1 (a map's toppers stand over its
// ground in the same cell), drawn in z order; other z values read empty and ignore writes.
// The forms without a z mean z 0. A chunk holds the arrays of slot 0 itself and makes those
// of a higher slot on the first write there, so maps that use only z 0 pay nothing for the
// others. Colliders come from slot 0 only.
//
// Every chunk carries a version that changes with any write to it and a geometry version
// that changes only when the collider of one of its slot-0 cells may have changed (while
// the object has no TilemapCollider, with any tile or transform write there, as nothing
// tells the shapes apart then). A write that keeps the collider (a tile swapped for one of
// the same collider shape, with the same transform) leaves the TilemapCollider alone, so
// art that toggles every frame costs no rebuild. The map is the collider source of a
// TilemapCollider on its object and tells it which cells changed. Chunks a renderer has
// cached keep a short log of their changed cells, so the renderer patches those cells
// instead of rebuilding the chunk.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Bounds.h"
#include "engine/tilemap/BoundsInt.h"
#include "engine/tilemap/TileBase.h"
#include "engine/tilemap/detail/ValueTable.h"

namespace kvx {

class Grid;
class TilemapCollider;

class Tilemap final : public Component, public TileColliderSource {
    KVX_COMPONENT(Tilemap)
public:
    static constexpr int kChunkShift = 4;
    static constexpr int kChunkSize = 1 << kChunkShift;
    static constexpr int kChunkCells = kChunkSize * kChunkSize;
    // How many chunks the written area may span per axis; writes beyond are refused.
    static constexpr int kMaxChunkSpan = 1024;
    // A map covers chunks 0 to kInitialChunks - 1 on both axes (cells 0 to 255) from its
    // first write, and reports that area to its collider even while empty, so an area of
    // the usual size never changes the collider's layout.
    static constexpr int kInitialChunks = 16;

    // Stacked slots per cell: z 0 to kZSlots - 1. Four, as a world-map cell stacks up to
    // four toppers (walls and ladders, one per side) in one layer.
    static constexpr int kZSlots = 4;
    static constexpr bool ValidZ(int z) { return static_cast<unsigned>(z) < static_cast<unsigned>(kZSlots); }

    // The cells of one slot of a chunk.
    struct Layer {
        std::array<std::uint16_t, kChunkCells> tile{};   // 0: empty
        std::array<std::uint16_t, kChunkCells> color{};  // 0: white
        std::array<std::uint16_t, kChunkCells> matrix{}; // 0: identity
        std::array<TileFlags, kChunkCells> flags{};
    };
    // The last changes of a chunk, oldest first overwritten: cell ids (z * kChunkCells +
    // index) with the chunk version each change made.
    struct ChangeLog {
        static constexpr int kSize = 64;
        std::array<std::uint64_t, kSize> version{};
        std::array<std::uint16_t, kSize> cell{};
        int next = 0, used = 0;
        // Every change after this chunk version is in the log.
        std::uint64_t complete = 0;
    };
    struct Chunk {
        Chunk() = default;
        Chunk(const Chunk& other);
        Layer base; // z 0
        int count = 0; // filled cells, all slots
        std::uint64_t version = 0;
        std::uint64_t geometryVersion = 0;
        std::array<std::unique_ptr<Layer>, kZSlots - 1> upper; // z 1 and up, made on first write
        // Made when a renderer first caches the chunk; until then nobody needs the cells.
        mutable std::unique_ptr<ChangeLog> log;

        // Back to a chunk never written.
        void Reset();

        const Layer* layer(int z) const { return z == 0 ? &base : upper[static_cast<std::size_t>(z - 1)].get(); }
        Layer* layer(int z) { return z == 0 ? &base : upper[static_cast<std::size_t>(z - 1)].get(); }
    };
    struct PaletteEntry {
        std::shared_ptr<TileBase> tile;
        std::uint32_t refs = 0;
        TileData data;
        std::uint16_t matrixIndex = 0;
        std::uint16_t colorIndex = 0;
        bool animated = false;
        TileAnimationData animation;
        // Collider outlines in cell units, made on first use for the cell size and anchor.
        mutable std::vector<std::vector<Vector2>> shapes;
        mutable Vector3 shapesCellSize;
        mutable Vector3 shapesAnchor;
        mutable bool shapesReady = false;
    };
    struct CacheEntry {
        std::uint32_t tag = 0; // 0: empty
        std::uint16_t index = 0;
    };

    Tilemap();
    Tilemap(const Tilemap& other);
    ~Tilemap() override;

    // ---- single cells ----
    // A null tile empties the cell.
    void SetTile(Vector3Int cell, std::shared_ptr<TileBase> tile);
    // Puts another tile into a filled cell and keeps the cell's colour, transform and flags
    // (a state change of one piece of art, such as a switch that lights). False, and
    // nothing written, for an empty cell or a null tile. The result tells whether the
    // cell's collider shape may have changed.
    bool SwapTile(Vector3Int cell, const std::shared_ptr<TileBase>& tile, bool* colliderChanged = nullptr);
    std::shared_ptr<TileBase> GetTile(Vector3Int cell) const;
    template <class T>
    std::shared_ptr<T> GetTile(Vector3Int cell) const {
        return std::dynamic_pointer_cast<T>(GetTile(cell));
    }
    // The tile without taking a reference: for identity tests in hot loops.
    const TileBase* PeekTile(Vector3Int cell) const;
    bool HasTile(Vector3Int cell) const { return PeekTile(cell) != nullptr; }
    // The sprite shown now (the current frame of an animated tile).
    std::shared_ptr<Sprite> GetSprite(Vector3Int cell) const;
    TileColliderType GetColliderType(Vector3Int cell) const;
    // Empty cells read white, identity and no flags, and ignore writes.
    Color GetColor(Vector3Int cell) const;
    void SetColor(Vector3Int cell, Color color);
    Matrix4x4 GetTransformMatrix(Vector3Int cell) const;
    void SetTransformMatrix(Vector3Int cell, const Matrix4x4& m);
    TileFlags GetTileFlags(Vector3Int cell) const;
    void SetTileFlags(Vector3Int cell, TileFlags flags);
    void AddTileFlags(Vector3Int cell, TileFlags flags) { SetTileFlags(cell, GetTileFlags(cell) | flags); }
    void RemoveTileFlags(Vector3Int cell, TileFlags flags) { SetTileFlags(cell, GetTileFlags(cell) & ~flags); }

    // ---- blocks ----
    // tiles in order x fastest, then y, then z; fewer tiles than cells refuses the write.
    void SetTilesBlock(const BoundsInt& area, std::span<const std::shared_ptr<TileBase>> tiles);
    // The same from plain pointers to tiles held in shared_ptrs elsewhere (a catalogue):
    // building the array then costs no reference counting.
    void SetTilesBlock(const BoundsInt& area, std::span<const TileBase* const> tiles);
    // What a block write gives a filled cell after its tile, as these single-cell calls in
    // this order would: SetTransformMatrix(matrices[matrix - 1]), RemoveTileFlags(clear),
    // SetColor(colors[color - 1]), AddTileFlags(set); index 0 (or one past its table)
    // skips its write. A whole field with its colours and turns is then one write a layer.
    struct CellPaint {
        std::uint16_t matrix = 0;
        std::uint16_t color = 0;
        TileFlags clear = TileFlags::None;
        TileFlags set = TileFlags::None;
    };
    // tiles and paints in the block order above, z 0 only; fewer of either than cells
    // refuses the write. rowStride: how far apart the rows lie in both arrays (0: the
    // area's width), so a part of a larger array is written in place.
    void SetTilesBlock(const BoundsInt& area, std::span<const TileBase* const> tiles, std::span<const CellPaint> paints,
                       std::span<const Matrix4x4> matrices, std::span<const Color> colors, std::size_t rowStride = 0);
    std::vector<std::shared_ptr<TileBase>> GetTilesBlock(const BoundsInt& area) const;
    void SetTiles(std::span<const Vector3Int> cells, std::span<const std::shared_ptr<TileBase>> tiles);
    void ClearAllTiles();
    // Reads the sprite, collider and animation of every held tile again (after tiles were
    // edited); cells keep their own colour, transform and flags.
    void RefreshAllTiles();

    // Cells holding a tile.
    int cellCount() const { return cellCount_; }
    // Distinct tiles held.
    int GetUsedTilesCount() const { return static_cast<int>(paletteIndex_.size()); }
    // The smallest box holding every filled cell (size 0 when empty).
    BoundsInt cellBounds() const;

    // ---- the whole map ----
    // Tint over every cell's colour.
    Color color() const { return color_; }
    void SetColor(Color c);
    // Multiplies the frame time for animated tiles; 0 holds them on their frame.
    float animationFrameRate() const { return animationFrameRate_; }
    void SetAnimationFrameRate(float rate) { animationFrameRate_ = rate; }
    float animationTime() const { return animationTime_; }
    // Where in its cell a tile's sprite pivot sits, as a fraction of the cell.
    Vector3 tileAnchor() const { return tileAnchor_; }
    void SetTileAnchor(Vector3 a);

    // ---- conversions (through the parent Grid's cell size and this object's transform) ----
    Vector3 cellSize() const;
    Vector3 CellToLocal(Vector3Int cell) const;
    Vector3Int LocalToCell(Vector3 local) const;
    Vector3 CellToWorld(Vector3Int cell) const;
    Vector3Int WorldToCell(Vector3 world) const;
    Vector3 GetCellCenterLocal(Vector3Int cell) const;
    Vector3 GetCellCenterWorld(Vector3Int cell) const;

    // ---- change tracking and chunks ----
    std::uint64_t version() const { return version_; }
    std::uint64_t geometryVersion() const { return geometryVersion_; }
    // Arithmetic shifts floor negative cells too.
    static Vector2Int ChunkOf(Vector3Int cell) { return {cell.x >> kChunkShift, cell.y >> kChunkShift}; }
    // The cells of a chunk, all slots.
    static BoundsInt ChunkCells(Vector2Int chunk);
    // Chunks holding at least one tile.
    std::vector<Vector2Int> ChunkCoords() const;
    // 0 for a chunk never written.
    std::uint64_t ChunkVersion(Vector2Int chunk) const;
    std::uint64_t ChunkGeometryVersion(Vector2Int chunk) const;
    const Chunk* FindChunk(Vector2Int chunk) const;
    // The cells of a cached chunk that changed after its version `since` (ids z *
    // kChunkCells + index, possibly repeated); false when the log cannot tell (too many
    // changes, a change of the whole chunk, or no log started by WatchChunk yet) and the
    // chunk must be read whole.
    bool ChangedCellsSince(Vector2Int chunk, std::uint64_t since, std::vector<std::uint16_t>& out) const;
    // Starts logging the chunk's changes from its current version (a renderer caching it).
    void WatchChunk(Vector2Int chunk) const;
    // The chunk coordinates ever written (min and max inclusive); false when none.
    bool ChunkSpan(Vector2Int& min, Vector2Int& max) const;
    // Local box around the chunks that hold tiles, one cell wider on each side.
    bool LocalContentBounds(Bounds& out) const;
    const PaletteEntry& paletteEntry(std::uint16_t index) const { return palette_[index]; }
    const Matrix4x4& matrixAt(std::uint16_t index) const { return matrices_[index]; }
    const Color& colorAt(std::uint16_t index) const { return colors_[index]; }
    // The sprite a palette entry shows now.
    const std::shared_ptr<Sprite>& CurrentSprite(const PaletteEntry& entry) const;

    void Update() override;

    // ---- collider source (cells in the written chunk span) ----
    Vector2Int colliderCellMin() const override;
    Vector2Int colliderCellCount() const override;
    Vector2 colliderCellSize() const override;
    TileColliderType GetColliderType(int x, int y) const override { return GetColliderType(Vector3Int{x, y, 0}); }
    void GetColliderTypes(int x0, int y0, int w, int h, TileColliderType* out, int stride) const override;
    void GetOutlineTypes(int x0, int y0, int w, int h, TileColliderType* out, int stride) const override;
    int GetSpriteShapeCount(int x, int y) const override;
    std::span<const Vector2> GetSpriteShape(int x, int y, int index) const override;
    Matrix4x4 GetCellTransform(int x, int y) const override;

private:
    TilemapCollider* collider() const;
    void MarkColliderCells(int xMin, int yMin, int xMax, int yMax) const;
    // Sprite outlines of a held tile in cell units about the cell centre.
    const std::vector<std::vector<Vector2>>& ColliderShapes(const PaletteEntry& entry) const;

    Chunk* GetChunk(Vector2Int chunk, bool create);
    bool Grow(Vector2Int chunk);
    // 0 when the tile cannot be held (no shared_ptr owns it, or the table is full).
    std::uint16_t Acquire(const TileBase* tile, const std::shared_ptr<TileBase>* owner);
    // Held tiles with equal keys make the same collider in a cell.
    static constexpr std::uint32_t kNoCollider = 0, kGridCollider = 1, kKeyUnknown = 0xffffffffu;
    std::uint32_t ColliderKey(std::uint16_t tile) const {
        const std::uint32_t key = colliderKeys_[tile];
        return key != kKeyUnknown ? key : FindColliderKey(tile);
    }
    std::uint32_t FindColliderKey(std::uint16_t tile) const;
    // Whether writing `tile` over a z 0 cell holding oldTile with matrix oldMatrix changes
    // the cell's collider.
    bool ColliderChanges(std::uint16_t oldTile, std::uint16_t oldMatrix, std::uint16_t tile) const {
        const std::uint32_t before = ColliderKey(oldTile), after = ColliderKey(tile);
        if (before != after) return true;
        // No collider, or the whole cell: the transform does not shape it.
        return after > kGridCollider && oldMatrix != palette_[tile].matrixIndex;
    }
    Layer* GetLayer(Chunk& chunk, int z, bool create);
    [[gnu::noinline]] static Layer* MakeLayer(Chunk& chunk, int z);
    // Calls body(z) with z a constant 0 for slot 0, so the common case carries no slot.
    template <class Body>
    static void WithSlot(int z, Body&& body) {
        if (z == 0) [[likely]]
            body(std::integral_constant<int, 0>{});
        else
            body(z);
    }
    // The slot arrays holding a cell; null for an unwritten chunk or slot, or a bad z.
    const Layer* FindLayer(Vector3Int cell) const;
    struct NoPaint {
        const CellPaint* operator()(std::size_t) const { return nullptr; }
    };
    template <class Get, class Paint = NoPaint>
    void WriteBlock(const BoundsInt& area, Get&& tileAt, Paint&& paintAt = {}, std::span<const Matrix4x4> matrices = {},
                    std::span<const Color> colors = {}, std::size_t rowStride = 0);
    // Returns whether the cell's collider may have changed (a turned sprite outline).
    // The last table entries looked up in a painted block write and the map's index of
    // each (a field paints runs of one colour).
    struct PaintLookups {
        std::uint64_t compactions = 0;
        std::uint16_t matrix = 0, matrixIndex = 0, color = 0, colorIndex = 0;
    };
    bool PaintCell(Layer& layer, int z, int i, const CellPaint& paint, std::span<const Matrix4x4> matrices,
                   std::span<const Color> colors, bool hasCollider, PaintLookups& last);
    void Release(std::uint16_t index);
    std::uint16_t MatrixIndex(const Matrix4x4& m);
    std::uint16_t ColorIndex(const Color& c);
    [[gnu::noinline]] std::uint16_t MatrixIndexSlow(const Matrix4x4& m, std::size_t slot, std::uint32_t tag);
    [[gnu::noinline]] std::uint16_t ColorIndexSlow(const Color& c, std::size_t slot, std::uint32_t tag);
    // Drop the values no cell or tile uses any more (when a table is full).
    void CompactColors();
    void CompactMatrices();
    // Every slot array of every chunk.
    template <class F>
    void ForEachLayer(F&& f) {
        for (const auto& c : chunks_)
            if (c) {
                f(c->base);
                for (const auto& l : c->upper)
                    if (l) f(*l);
            }
    }
    void ReadTile(PaletteEntry& entry, Vector3Int cell);
    // Returns whether the cell's collider changed; unchecked (check false), any write to
    // slot 0 counts as a change.
    bool WriteCell(Chunk& chunk, Layer& layer, int z, int index, std::uint16_t tile, bool check);
    void MarkAllColliderCells() const;
    // A change of one cell, or of the whole chunk (index -1).
    void Touch(Chunk& chunk, bool geometry, int z, int index);
    [[gnu::noinline]] static void Note(ChangeLog& log, std::uint64_t version, int cell);
    const Grid* grid() const;
    static int CellIndex(Vector3Int cell) {
        return (cell.x & (kChunkSize - 1)) + kChunkSize * (cell.y & (kChunkSize - 1));
    }

    std::vector<std::unique_ptr<Chunk>> chunks_; // dirWidth_ x dirHeight_ directory
    // Chunks of the map before its last ClearAllTiles, emptied on reuse: a map that is
    // cleared and filled again (a play field rebuilt) takes no new memory.
    std::vector<std::unique_ptr<Chunk>> spare_;
    // The chunk of the last cell looked up: per-cell calls come in runs on one cell or chunk.
    mutable Vector2Int lastCoord_;
    mutable Chunk* lastChunk_ = nullptr;
    Vector2Int dirOrigin_;
    int dirWidth_ = 0, dirHeight_ = 0;
    bool spanWarned_ = false;

    std::vector<PaletteEntry> palette_; // entry 0 stands for empty
    std::vector<std::uint16_t> freeSlots_;
    std::unordered_map<const TileBase*, std::uint16_t> paletteIndex_;
    // Small direct-mapped caches in front of the tile and matrix lookups (block writes and
    // per-cell turns hit a handful of values over and over).
    static constexpr std::size_t kCacheSlots = 256;
    std::array<std::uint16_t, kCacheSlots> tileCache_{};
    // Per held tile its collider key, found on first use; and the distinct sprite outlines
    // held, whose keys run from kGridCollider + 1 on.
    mutable std::vector<std::uint32_t> colliderKeys_;
    mutable std::vector<std::vector<std::vector<Vector2>>> outlines_;
    detail::ValueTable<Matrix4x4> matrices_{Matrix4x4::identity()};
    std::array<CacheEntry, kCacheSlots> matrixCache_{};
    detail::ValueTable<Color> colors_{Color::white()};
    std::array<CacheEntry, kCacheSlots> colorCache_{};

    int cellCount_ = 0;
    std::uint64_t compactions_ = 0;  // value tables renumbered so far
    std::uint64_t counter_ = 0;
    std::uint64_t version_ = 0;
    std::uint64_t geometryVersion_ = 0;

    Color color_ = Color::white();
    float animationFrameRate_ = 1.0f;
    float animationTime_ = 0.0f;
    Vector3 tileAnchor_{0.5f, 0.5f, 0};
    mutable Handle<TilemapCollider> collider_;
    mutable std::int64_t colliderLookupFrame_ = -1;
    // The grid as last looked up, with the frame and the parent of that look-up.
    mutable Handle<Grid> grid_;
    mutable std::int64_t gridLookupFrame_ = -1;
    mutable const Transform* gridParent_ = nullptr;
};

} // namespace kvx

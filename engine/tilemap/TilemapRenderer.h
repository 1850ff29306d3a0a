#pragma once
// Draws the Tilemap on the same object, chunk by chunk: only the chunks the camera sees are
// touched, and each chunk's quads are kept. A chunk in which a few cells changed has those
// cells' quads patched; one with many changes is rebuilt. Cached chunks not seen for
// maxFrameAge frames are dropped once more than maxChunkCount are kept.
//
// Stacked slots are drawn in z order over every visible chunk: all of slot 0, then all of
// slot 1 and so on, so a higher slot covers a lower one even where a sprite reaches into
// the neighbouring chunk.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"

namespace kvx {

class Texture;
class Tilemap;

class TilemapRenderer final : public Renderer {
    KVX_COMPONENT(TilemapRenderer)
public:
    TilemapRenderer() = default;
    // Settings only; the cached draw data are made again.
    TilemapRenderer(const TilemapRenderer& other);

    int maxChunkCount() const { return maxChunkCount_; }
    void SetMaxChunkCount(int n) { maxChunkCount_ = n < 0 ? 0 : n; }
    int maxFrameAge() const { return maxFrameAge_; }
    void SetMaxFrameAge(int frames) { maxFrameAge_ = frames < 0 ? 0 : frames; }
    // Extra margin around the view, in cells, for sprites that reach beyond their cell.
    float chunkCullingMargin() const { return margin_; }
    void SetChunkCullingMargin(float cells) { margin_ = cells < 0 ? 0 : cells; }

    // The tile map's whole-map tint.
    Color color() const override;
    void SetColor(Color c) override;

    bool GetWorldBounds(Bounds& out) const override;
    void Draw(RenderContext& context) override;

    int cachedChunkCount() const { return static_cast<int>(cache_.size()); }
    // Chunks whose changed cells were patched in place since the renderer was made.
    std::uint64_t chunkPatchCount() const { return patches_; }

private:
    struct Batch {
        std::shared_ptr<Texture> texture;
        std::vector<LocalVertex> vertices; // four per quad
        std::vector<std::uint16_t> cells;  // the cell of each quad
    };
    // Where a cell is drawn from: kNoQuad, kAnimatedQuad (drawn every frame from the map),
    // or batch index << 16 | quad index.
    static constexpr std::uint32_t kNoQuad = 0xffffffffu, kAnimatedQuad = 0xfffffffeu;
    struct CachedLayer {
        std::vector<Batch> batches;
        std::vector<int> animated; // cell indices drawn every frame
        std::vector<std::uint32_t> slot; // per cell
    };
    struct CachedChunk {
        std::uint64_t version = 0;
        std::uint64_t lastFrame = 0;
        std::vector<CachedLayer> layers; // one per slot up to the highest written
    };

    Tilemap* map() const;
    // Brings a visible chunk's cache up to date; null when it draws nothing.
    CachedChunk* Refresh(RenderContext& ctx, const Tilemap& map, Vector2Int coord);
    void DrawLayer(RenderContext& ctx, const Tilemap& map, Vector2Int coord, const CachedChunk& cc, int z,
                   const Matrix4x4& localToWorld) const;
    void Build(const Tilemap& map, Vector2Int coord, CachedChunk& out) const;
    // Rewrites the quads of the given cells from the map; false when it cannot.
    bool Patch(const Tilemap& map, Vector2Int coord, CachedChunk& cc, const std::vector<std::uint16_t>& cells) const;
    void Evict(std::uint64_t frame);

    int maxChunkCount_ = 16;
    int maxFrameAge_ = 16;
    float margin_ = 1.0f;
    mutable Handle<Tilemap> map_;
    std::unordered_map<std::int64_t, CachedChunk> cache_;
    std::uint64_t patches_ = 0;
    // Scratch of Draw: the visible chunks and their caches, the changed cells of one chunk.
    std::vector<std::pair<Vector2Int, CachedChunk*>> visible_;
    std::vector<std::uint16_t> changed_;
};

} // namespace kvx

#pragma once
// Draws the Tilemap on the same object, chunk by chunk: only the chunks the camera sees are
// touched, and each chunk's quads are kept and rebuilt only when the chunk changed. Cached
// chunks not seen for maxFrameAge frames are dropped once more than maxChunkCount are kept.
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

private:
    struct Batch {
        std::shared_ptr<Texture> texture;
        std::vector<LocalVertex> vertices; // four per quad
    };
    struct CachedChunk {
        std::uint64_t version = 0;
        std::uint64_t lastFrame = 0;
        std::vector<Batch> batches;
        std::vector<int> animated; // cell indices drawn every frame
    };

    Tilemap* map() const;
    void DrawChunk(RenderContext& ctx, const Tilemap& map, Vector2Int coord, const Matrix4x4& localToWorld);
    void Build(const Tilemap& map, Vector2Int coord, CachedChunk& out) const;
    void Evict(std::uint64_t frame);

    int maxChunkCount_ = 16;
    int maxFrameAge_ = 16;
    float margin_ = 1.0f;
    mutable Handle<Tilemap> map_;
    std::unordered_map<std::int64_t, CachedChunk> cache_;
};

} // namespace kvx

#include "engine/tilemap/TilemapRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/tilemap/Tilemap.h"

namespace kvx {

namespace {
std::int64_t Key(Vector2Int c) {
    return (static_cast<std::int64_t>(c.x) << 32) ^ static_cast<std::int64_t>(static_cast<std::uint32_t>(c.y));
}

// The four corners of a cell's sprite in the map's local plane.
void CellQuad(const Tilemap& map, const Tilemap::Chunk& chunk, int i, Vector2Int coord, const Sprite& sprite,
              Vector3 cellSize, Vector3 anchor, LocalVertex (&out)[4]) {
    const int cx = coord.x * Tilemap::kChunkSize + i % Tilemap::kChunkSize;
    const int cy = coord.y * Tilemap::kChunkSize + i / Tilemap::kChunkSize;
    const float ox = (static_cast<float>(cx) + anchor.x) * cellSize.x;
    const float oy = (static_cast<float>(cy) + anchor.y) * cellSize.y;
    const Matrix4x4& m = map.matrixAt(chunk.matrix[static_cast<std::size_t>(i)]);
    const Bounds b = sprite.bounds();
    const Vector2 uv0 = sprite.uvMin(), uv1 = sprite.uvMax();
    const Color32 color = map.colorAt(chunk.color[static_cast<std::size_t>(i)]);
    const float xs[4] = {b.min.x, b.max.x, b.max.x, b.min.x};
    const float ys[4] = {b.min.y, b.min.y, b.max.y, b.max.y};
    const float us[4] = {uv0.x, uv1.x, uv1.x, uv0.x};
    const float vs[4] = {uv0.y, uv0.y, uv1.y, uv1.y};
    for (int k = 0; k < 4; ++k) {
        const Vector3 p = m.MultiplyPoint3x4({xs[k], ys[k], 0});
        out[k] = {ox + p.x, oy + p.y, us[k], vs[k], color};
    }
}
} // namespace

TilemapRenderer::TilemapRenderer(const TilemapRenderer& o)
    : Renderer(o), maxChunkCount_(o.maxChunkCount_), maxFrameAge_(o.maxFrameAge_), margin_(o.margin_) {}

Tilemap* TilemapRenderer::map() const {
    if (!map_) map_ = GetComponent<Tilemap>();
    return map_.get();
}

Color TilemapRenderer::color() const {
    const Tilemap* m = map();
    return m ? m->color() : Color::white();
}

void TilemapRenderer::SetColor(Color c) {
    if (Tilemap* m = map()) m->SetColor(c);
}

bool TilemapRenderer::GetWorldBounds(Bounds& out) const {
    const Tilemap* m = map();
    Bounds local;
    if (!m || !m->LocalContentBounds(local)) return false;
    const Matrix4x4 w = transform().localToWorldMatrix();
    out = {w.MultiplyPoint3x4(local.min), w.MultiplyPoint3x4(local.min)};
    out.Encapsulate(w.MultiplyPoint3x4({local.max.x, local.min.y, 0}));
    out.Encapsulate(w.MultiplyPoint3x4({local.max.x, local.max.y, 0}));
    out.Encapsulate(w.MultiplyPoint3x4({local.min.x, local.max.y, 0}));
    return true;
}

void TilemapRenderer::Build(const Tilemap& map, Vector2Int coord, CachedChunk& out) const {
    out.batches.clear();
    out.animated.clear();
    const Tilemap::Chunk* chunk = map.FindChunk(coord);
    if (!chunk) return;
    out.version = chunk->version;
    const Vector3 cs = map.cellSize();
    const Vector3 anchor = map.tileAnchor();
    for (int i = 0; i < Tilemap::kChunkCells; ++i) {
        const std::uint16_t t = chunk->tile[static_cast<std::size_t>(i)];
        if (!t) continue;
        const Tilemap::PaletteEntry& e = map.paletteEntry(t);
        if (e.animated) {
            out.animated.push_back(i);
            continue;
        }
        const Sprite* sprite = e.data.sprite.get();
        if (!sprite || !sprite->texture()) continue;
        Batch* batch = nullptr;
        for (Batch& b : out.batches)
            if (b.texture == sprite->texture()) batch = &b;
        if (!batch) {
            out.batches.push_back({sprite->texture(), {}});
            batch = &out.batches.back();
            batch->vertices.reserve(Tilemap::kChunkCells * 4);
        }
        LocalVertex q[4];
        CellQuad(map, *chunk, i, coord, *sprite, cs, anchor, q);
        batch->vertices.insert(batch->vertices.end(), q, q + 4);
    }
}

void TilemapRenderer::DrawChunk(RenderContext& ctx, const Tilemap& map, Vector2Int coord,
                                const Matrix4x4& localToWorld) {
    const Tilemap::Chunk* chunk = map.FindChunk(coord);
    if (!chunk || chunk->count == 0) return;
    auto [it, fresh] = cache_.try_emplace(Key(coord));
    CachedChunk& cc = it->second;
    if (fresh || cc.version != chunk->version) {
        Build(map, coord, cc);
        ++ctx.stats().chunksBuilt;
    }
    cc.lastFrame = ctx.frame();
    ++ctx.stats().chunksDrawn;
    const Color tint = map.color();
    for (const Batch& b : cc.batches)
        ctx.DrawQuads(b.texture.get(), localToWorld, b.vertices.data(), static_cast<int>(b.vertices.size() / 4), tint);
    if (cc.animated.empty()) return;
    const Vector3 cs = map.cellSize();
    const Vector3 anchor = map.tileAnchor();
    for (int i : cc.animated) {
        const auto& sprite = map.CurrentSprite(map.paletteEntry(chunk->tile[static_cast<std::size_t>(i)]));
        if (!sprite || !sprite->texture()) continue;
        LocalVertex q[4];
        CellQuad(map, *chunk, i, coord, *sprite, cs, anchor, q);
        ctx.DrawQuads(sprite->texture().get(), localToWorld, q, 1, tint);
    }
}

void TilemapRenderer::Draw(RenderContext& ctx) {
    Tilemap* m = map();
    if (!m) return;
    const Matrix4x4 localToWorld = transform().localToWorldMatrix();
    Vector2Int span0, span1;
    if (!m->ChunkSpan(span0, span1)) return;
    Rect view;
    if (ctx.view().VisibleRectOnPlane(localToWorld, view)) {
        const Vector3 cs = m->cellSize();
        const float chunkW = cs.x * Tilemap::kChunkSize, chunkH = cs.y * Tilemap::kChunkSize;
        const float mx = margin_ * cs.x, my = margin_ * cs.y;
        // Clamp in float first: a far zoom can reach beyond int range.
        const auto chunkIndex = [](float v, float size, int lo, int hi) {
            return static_cast<int>(std::clamp(std::floor(v / size), static_cast<float>(lo), static_cast<float>(hi)));
        };
        const int x0 = chunkIndex(view.xMin() - mx, chunkW, span0.x - 1, span1.x + 1);
        const int x1 = chunkIndex(view.xMax() + mx, chunkW, span0.x - 1, span1.x + 1);
        const int y0 = chunkIndex(view.yMin() - my, chunkH, span0.y - 1, span1.y + 1);
        const int y1 = chunkIndex(view.yMax() + my, chunkH, span0.y - 1, span1.y + 1);
        for (int cy = std::max(y0, span0.y); cy <= std::min(y1, span1.y); ++cy)
            for (int cx = std::max(x0, span0.x); cx <= std::min(x1, span1.x); ++cx)
                DrawChunk(ctx, *m, {cx, cy}, localToWorld);
    } else {
        // Seen edge-on or from behind: test each chunk's box instead.
        const Vector3 cs = m->cellSize();
        for (Vector2Int c : m->ChunkCoords()) {
            const Vector3 a{(c.x * Tilemap::kChunkSize - 1) * cs.x, (c.y * Tilemap::kChunkSize - 1) * cs.y, 0};
            const Vector3 b{((c.x + 1) * Tilemap::kChunkSize + 1) * cs.x, ((c.y + 1) * Tilemap::kChunkSize + 1) * cs.y, 0};
            Bounds wb{localToWorld.MultiplyPoint3x4(a), localToWorld.MultiplyPoint3x4(a)};
            wb.Encapsulate(localToWorld.MultiplyPoint3x4({b.x, a.y, 0}));
            wb.Encapsulate(localToWorld.MultiplyPoint3x4(b));
            wb.Encapsulate(localToWorld.MultiplyPoint3x4({a.x, b.y, 0}));
            if (ctx.view().IsVisible(wb)) DrawChunk(ctx, *m, c, localToWorld);
        }
    }
    Evict(ctx.frame());
}

void TilemapRenderer::Evict(std::uint64_t frame) {
    if (static_cast<int>(cache_.size()) <= maxChunkCount_) return;
    for (auto it = cache_.begin(); it != cache_.end();)
        if (frame - it->second.lastFrame > static_cast<std::uint64_t>(maxFrameAge_)) it = cache_.erase(it);
        else ++it;
}

} // namespace kvx

/*
 * Turns tile cells into textured quads in the map's local plane and hands them to the render
 * context. Draw picks the chunks in view and passes each through Refresh, which compares the
 * cached version with the map's and calls Patch or Build when they differ. Both write the same
 * structure: quads batched by texture, plus a per-cell slot value that lets Patch find a cell's
 * quad again. DrawLayer then submits the batches and resolves animated cells from the map, and
 * Evict runs last, once Draw holds no more pointers into the cache.
 */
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
    // x fills the upper 32 bits and y the lower. The unsigned cast keeps the sign bits of a
    // negative y out of x's half: (1, -1) gives 0x00000001ffffffff.
    return (static_cast<std::int64_t>(c.x) << 32) ^ static_cast<std::int64_t>(static_cast<std::uint32_t>(c.y));
}

// The four corners of a cell's sprite in the map's local plane.
void CellQuad(const Tilemap& map, const Tilemap::Layer& layer, int i, Vector2Int coord, const Sprite& sprite,
              Vector3 cellSize, Vector3 anchor, LocalVertex* out) {
    // Cells run row by row within a chunk, so the remainder is the column and the quotient the
    // row. Negative chunks work too: cell 0 of chunk -1 lies at -kChunkSize.
    const int cx = coord.x * Tilemap::kChunkSize + i % Tilemap::kChunkSize;
    const int cy = coord.y * Tilemap::kChunkSize + i / Tilemap::kChunkSize;
    const float ox = (static_cast<float>(cx) + anchor.x) * cellSize.x;
    const float oy = (static_cast<float>(cy) + anchor.y) * cellSize.y;
    const Matrix4x4& m = map.matrixAt(layer.matrix[static_cast<std::size_t>(i)]);
    const Bounds b = sprite.bounds();
    const Vector2 uv0 = sprite.uvMin(), uv1 = sprite.uvMax();
    const Color32 color = map.colorAt(layer.color[static_cast<std::size_t>(i)]);
    const float xs[4] = {b.min.x, b.max.x, b.max.x, b.min.x};
    const float ys[4] = {b.min.y, b.min.y, b.max.y, b.max.y};
    const float us[4] = {uv0.x, uv1.x, uv1.x, uv0.x};
    const float vs[4] = {uv0.y, uv0.y, uv1.y, uv1.y};
    for (int k = 0; k < 4; ++k) {
        // The cell's matrix acts on the sprite's own corners before the cell offset is added, so a
        // rotation or flip happens about the anchor point and not about the map's origin.
        const Vector3 p = m.MultiplyPoint3x4({xs[k], ys[k], 0});
        out[k] = {ox + p.x, oy + p.y, us[k], vs[k], color};
    }
}
} // namespace

// map_ stays empty as well, so the copy looks up the Tilemap of its own object instead of drawing
// the source's.
TilemapRenderer::TilemapRenderer(const TilemapRenderer& o)
    : Renderer(o), maxChunkCount_(o.maxChunkCount_), maxFrameAge_(o.maxFrameAge_), margin_(o.margin_) {}

Tilemap* TilemapRenderer::map() const {
    // Looked up on first use and kept. As long as no Tilemap is found, each call searches again,
    // so callers must handle null.
    if (!map_) map_ = GetComponent<Tilemap>();
    return map_.get();
}

Color TilemapRenderer::color() const {
    const Tilemap* m = map();
    return m ? m->color() : Color::white();
}

void TilemapRenderer::SetColor(Color c) {
    // The tint is stored in the map alone; without a map the call has no effect.
    if (Tilemap* m = map()) m->SetColor(c);
}

bool TilemapRenderer::GetWorldBounds(Bounds& out) const {
    const Tilemap* m = map();
    Bounds local;
    if (!m || !m->LocalContentBounds(local)) return false;
    const Matrix4x4 w = transform().localToWorldMatrix();
    // The box starts as a single transformed corner and grows by the other three, so it also
    // encloses a rotated map. Starting from an empty box at zero would pull the world origin in.
    out = {w.MultiplyPoint3x4(local.min), w.MultiplyPoint3x4(local.min)};
    out.Encapsulate(w.MultiplyPoint3x4({local.max.x, local.min.y, 0}));
    out.Encapsulate(w.MultiplyPoint3x4({local.max.x, local.max.y, 0}));
    out.Encapsulate(w.MultiplyPoint3x4({local.min.x, local.max.y, 0}));
    return true;
}

namespace {

// The batch of a texture in a cached slot, made when missing.
template <class Batches>
std::size_t BatchFor(Batches& batches, const std::shared_ptr<Texture>& texture) {
    for (std::size_t b = 0; b < batches.size(); ++b)
        if (batches[b].texture == texture) return b;
    batches.push_back({texture, {}, {}});
    // A cell has at most one quad per layer, so this capacity covers the fullest batch and later
    // additions don't reallocate.
    batches.back().vertices.reserve(Tilemap::kChunkCells * 4);
    // An index rather than a pointer, because it goes into the slot values and stays valid when
    // the batch vector grows.
    return batches.size() - 1;
}

} // namespace

void TilemapRenderer::Build(const Tilemap& map, Vector2Int coord, CachedChunk& out) const {
    const Tilemap::Chunk* chunk = map.FindChunk(coord);
    if (!chunk) return;
    out.version = chunk->version;
    int layers = 1;
    // Ends at the highest slot present, with at least one layer. If only slots 0 and 2 exist,
    // layers becomes 3 and layer 1 stays empty, so z can index the vector directly.
    for (int z = 1; z < Tilemap::kZSlots; ++z)
        if (chunk->layer(z)) layers = z + 1;
    out.layers.resize(static_cast<std::size_t>(layers));
    const Vector3 cs = map.cellSize();
    const Vector3 anchor = map.tileAnchor();
    for (int z = 0; z < layers; ++z) {
        CachedLayer& cl = out.layers[static_cast<std::size_t>(z)];
        // A rebuild reuses the cached entry, so the old quads must go before new ones are
        // appended.
        cl.batches.clear();
        cl.animated.clear();
        cl.slot.assign(Tilemap::kChunkCells, kNoQuad);
        const Tilemap::Layer* layer = chunk->layer(z);
        if (!layer) continue;
        for (int i = 0; i < Tilemap::kChunkCells; ++i) {
            const std::uint16_t t = layer->tile[static_cast<std::size_t>(i)];
            if (!t) continue;
            const Tilemap::PaletteEntry& e = map.paletteEntry(t);
            // Only the cell index is kept, since the sprite to show is asked for at draw time.
            if (e.animated) {
                cl.slot[static_cast<std::size_t>(i)] = kAnimatedQuad;
                cl.animated.push_back(i);
                continue;
            }
            const Sprite* sprite = e.data.sprite.get();
            if (!sprite || !sprite->texture()) continue;
            const std::size_t b = BatchFor(cl.batches, sprite->texture());
            Batch& batch = cl.batches[b];
            // Taken before the push, so the size is the index of the quad about to be added. The
            // third quad of batch 1 gets 1 << 16 | 2, that is 0x00010002.
            cl.slot[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(b << 16 | batch.cells.size());
            batch.cells.push_back(static_cast<std::uint16_t>(i));
            batch.vertices.resize(batch.vertices.size() + 4);
            CellQuad(map, *layer, i, coord, *sprite, cs, anchor, batch.vertices.data() + batch.vertices.size() - 4);
        }
    }
}

bool TilemapRenderer::Patch(const Tilemap& map, Vector2Int coord, CachedChunk& cc,
                            const std::vector<std::uint16_t>& cells) const {
    const Tilemap::Chunk* chunk = map.FindChunk(coord);
    if (!chunk) return false;
    const Vector3 cs = map.cellSize();
    const Vector3 anchor = map.tileAnchor();
    for (std::uint16_t id : cells) {
        // An id packs both positions as z * kChunkCells + i.
        const int z = id / Tilemap::kChunkCells, i = id % Tilemap::kChunkCells;
        const auto k = static_cast<std::size_t>(i);
        // A change may be in a slot above those cached. Only the layers just added have an empty
        // slot table, so existing ones keep theirs. The reference to the layer is taken afterwards
        // because the resize can move them.
        if (static_cast<std::size_t>(z) >= cc.layers.size()) {
            cc.layers.resize(static_cast<std::size_t>(z) + 1);
            for (CachedLayer& l : cc.layers)
                if (l.slot.empty()) l.slot.assign(Tilemap::kChunkCells, kNoQuad);
        }
        CachedLayer& cl = cc.layers[static_cast<std::size_t>(z)];
        const Tilemap::Layer* layer = chunk->layer(z);
        const std::uint16_t t = layer ? layer->tile[k] : 0;
        const Tilemap::PaletteEntry* e = t ? &map.paletteEntry(t) : nullptr;
        const Sprite* sprite = e && !e->animated ? e->data.sprite.get() : nullptr;
        if (sprite && !sprite->texture()) sprite = nullptr;
        // The test against kAnimatedQuad below must come before the slot is split, as the two
        // marker values would give a batch index far out of range.
        const std::uint32_t slot = cl.slot[k];
        // The common swap: new art from the same texture, drawn where the old quad was.
        if (sprite && slot < kAnimatedQuad && cl.batches[slot >> 16].texture == sprite->texture()) {
            CellQuad(map, *layer, i, coord, *sprite, cs, anchor, cl.batches[slot >> 16].vertices.data() + (slot & 0xffff) * 4);
            continue;
        }
        // Still animated, so the listed index already suffices, whichever tile it now holds.
        if (e && e->animated && slot == kAnimatedQuad) continue;
        // Take the old quad out: the batch's last quad fills its place.
        if (slot == kAnimatedQuad) {
            cl.animated.erase(std::find(cl.animated.begin(), cl.animated.end(), i));
        } else if (slot != kNoQuad) {
            Batch& batch = cl.batches[slot >> 16];
            // With cells {5, 9, 12} and q = 0, the last quad moves to the front, slot[12] is
            // pointed at quad 0, and the list becomes {12, 9}. A batch emptied this way stays in
            // the vector, because removing it would shift the batch indices held in other slots.
            const std::size_t q = slot & 0xffff, last = batch.cells.size() - 1;
            if (q != last) {
                std::copy_n(batch.vertices.begin() + static_cast<std::ptrdiff_t>(last * 4), 4,
                            batch.vertices.begin() + static_cast<std::ptrdiff_t>(q * 4));
                batch.cells[q] = batch.cells[last];
                cl.slot[batch.cells[q]] = (slot & 0xffff0000u) | static_cast<std::uint32_t>(q);
            }
            batch.cells.pop_back();
            batch.vertices.resize(last * 4);
        }
        // An erased cell, or one whose sprite has no texture, ends with this value.
        cl.slot[k] = kNoQuad;
        if (e && e->animated) {
            cl.slot[k] = kAnimatedQuad;
            cl.animated.push_back(i);
        } else if (sprite) {
            const std::size_t b = BatchFor(cl.batches, sprite->texture());
            Batch& batch = cl.batches[b];
            cl.slot[k] = static_cast<std::uint32_t>(b << 16 | batch.cells.size());
            batch.cells.push_back(static_cast<std::uint16_t>(i));
            batch.vertices.resize(batch.vertices.size() + 4);
            CellQuad(map, *layer, i, coord, *sprite, cs, anchor, batch.vertices.data() + batch.vertices.size() - 4);
        }
    }
    // Recorded after the last cell, so the next Refresh asks only for later changes.
    cc.version = chunk->version;
    return true;
}

TilemapRenderer::CachedChunk* TilemapRenderer::Refresh(RenderContext& ctx, const Tilemap& map, Vector2Int coord) {
    const Tilemap::Chunk* chunk = map.FindChunk(coord);
    // An empty chunk gets no cache entry. One it already has isn't stamped with this frame and so
    // ages towards eviction.
    if (!chunk || chunk->count == 0) return nullptr;
    auto [it, fresh] = cache_.try_emplace(Key(coord));
    CachedChunk& cc = it->second;
    if (fresh || cc.version != chunk->version) {
        // A fresh entry has nothing to patch. Otherwise the map must be able to list the changes
        // since the cached version; if it can't, the chunk is built anew.
        if (!fresh && map.ChangedCellsSince(coord, cc.version, changed_) && Patch(map, coord, cc, changed_)) {
            ++patches_;
        } else {
            map.WatchChunk(coord);
            Build(map, coord, cc);
            ++ctx.stats().chunksBuilt;
        }
    }
    cc.lastFrame = ctx.frame();
    ++ctx.stats().chunksDrawn;
    return &cc;
}

void TilemapRenderer::DrawLayer(RenderContext& ctx, const Tilemap& map, Vector2Int coord, const CachedChunk& cc,
                                int z, const Matrix4x4& localToWorld) const {
    const CachedLayer& cl = cc.layers[static_cast<std::size_t>(z)];
    // Applied at submission and not stored in the vertices, so a new map tint needs no rebuild;
    // per-cell colours are in the vertices.
    const Color tint = map.color();
    for (const Batch& b : cl.batches)
        if (!b.cells.empty())
            ctx.DrawQuads(b.texture.get(), localToWorld, b.vertices.data(), static_cast<int>(b.cells.size()), tint);
    if (cl.animated.empty()) return;
    const Tilemap::Layer* layer = map.FindChunk(coord)->layer(z);
    const Vector3 cs = map.cellSize();
    const Vector3 anchor = map.tileAnchor();
    // Drawn after the layer's batches, one call per cell, so animated tiles cover still ones of
    // the same slot where they overlap.
    for (int i : cl.animated) {
        const auto& sprite = map.CurrentSprite(map.paletteEntry(layer->tile[static_cast<std::size_t>(i)]));
        if (!sprite || !sprite->texture()) continue;
        LocalVertex q[4];
        CellQuad(map, *layer, i, coord, *sprite, cs, anchor, q);
        ctx.DrawQuads(sprite->texture().get(), localToWorld, q, 1, tint);
    }
}

void TilemapRenderer::Draw(RenderContext& ctx) {
    Tilemap* m = map();
    if (!m) return;
    const Matrix4x4 localToWorld = transform().localToWorldMatrix();
    Vector2Int span0, span1;
    if (!m->ChunkSpan(span0, span1)) return;
    visible_.clear();
    Rect view;
    // The view is taken into the map's local plane, so chunk indices follow from dividing by the
    // chunk's size.
    if (ctx.view().VisibleRectOnPlane(localToWorld, view)) {
        const Vector3 cs = m->cellSize();
        const float chunkW = cs.x * Tilemap::kChunkSize, chunkH = cs.y * Tilemap::kChunkSize;
        const float mx = margin_ * cs.x, my = margin_ * cs.y;
        // Clamp in float first: a far zoom can reach beyond int range.
        const auto chunkIndex = [](float v, float size, int lo, int hi) {
            // Floor, not truncation, so that -0.5 falls in chunk -1. The limits reach one chunk
            // past the span so that a view wholly outside selects nothing: with a span of 0 to 3
            // and a view over 10 to 12, both ends become 4 and the loop doesn't run.
            return static_cast<int>(std::clamp(std::floor(v / size), static_cast<float>(lo), static_cast<float>(hi)));
        };
        const int x0 = chunkIndex(view.xMin() - mx, chunkW, span0.x - 1, span1.x + 1);
        const int x1 = chunkIndex(view.xMax() + mx, chunkW, span0.x - 1, span1.x + 1);
        const int y0 = chunkIndex(view.yMin() - my, chunkH, span0.y - 1, span1.y + 1);
        const int y1 = chunkIndex(view.yMax() + my, chunkH, span0.y - 1, span1.y + 1);
        for (int cy = std::max(y0, span0.y); cy <= std::min(y1, span1.y); ++cy)
            for (int cx = std::max(x0, span0.x); cx <= std::min(x1, span1.x); ++cx)
                if (CachedChunk* cc = Refresh(ctx, *m, {cx, cy})) visible_.push_back({{cx, cy}, cc});
    } else {
        // Seen edge-on or from behind: test each chunk's box instead.
        const Vector3 cs = m->cellSize();
        for (Vector2Int c : m->ChunkCoords()) {
            // The box is one cell larger than the chunk on each side, for sprites that reach over
            // its edge.
            const Vector3 a{(c.x * Tilemap::kChunkSize - 1) * cs.x, (c.y * Tilemap::kChunkSize - 1) * cs.y, 0};
            const Vector3 b{((c.x + 1) * Tilemap::kChunkSize + 1) * cs.x, ((c.y + 1) * Tilemap::kChunkSize + 1) * cs.y, 0};
            Bounds wb{localToWorld.MultiplyPoint3x4(a), localToWorld.MultiplyPoint3x4(a)};
            wb.Encapsulate(localToWorld.MultiplyPoint3x4({b.x, a.y, 0}));
            wb.Encapsulate(localToWorld.MultiplyPoint3x4(b));
            wb.Encapsulate(localToWorld.MultiplyPoint3x4({a.x, b.y, 0}));
            if (!ctx.view().IsVisible(wb)) continue;
            // Pointers to unordered_map values survive insertions, so those gathered earlier stay
            // valid while later chunks are added.
            if (CachedChunk* cc = Refresh(ctx, *m, c)) visible_.push_back({c, cc});
        }
    }
    std::size_t slots = 0;
    for (const auto& v : visible_) slots = std::max(slots, v.second->layers.size());
    for (std::size_t z = 0; z < slots; ++z)
        for (const auto& [coord, cc] : visible_)
            if (z < cc->layers.size()) DrawLayer(ctx, *m, coord, *cc, static_cast<int>(z), localToWorld);
    // Evict may erase entries, so the pointers are dropped first.
    visible_.clear();
    Evict(ctx.frame());
}

void TilemapRenderer::Evict(std::uint64_t frame) {
    if (static_cast<int>(cache_.size()) <= maxChunkCount_) return;
    // Age alone decides, so the cache can stay above the limit while its chunks are recent. With a
    // maxFrameAge_ of 16, a chunk last drawn in frame 100 is kept in frame 116 and dropped in 117.
    // Chunks drawn this frame have age 0 and always stay.
    for (auto it = cache_.begin(); it != cache_.end();)
        if (frame - it->second.lastFrame > static_cast<std::uint64_t>(maxFrameAge_)) it = cache_.erase(it);
        else ++it;
}

} // namespace kvx

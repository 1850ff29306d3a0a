/*
 * Turns the cells of a tile source into Box2D fixtures, one chunk of cells at a time, and answers
 * filled-area queries from the cells themselves. The marking calls build nothing: they note chunk
 * indices in a dirty list and queue the collider with its world. A later rebuild lays the chunk
 * grid out again if the cell range, chunk size or trigger state differs, then replaces the
 * fixtures of the listed chunks. The grid must be laid out before chunks are built, because
 * building reads its stored range and sizes. Queries go straight to the source and transform, so
 * they don't depend on which chunks have been rebuilt.
 */
#include "engine/physics/TilemapCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/Box2DGlue.h"
#include "engine/physics/detail/ConvexDecomposition.h"
#include "engine/physics/detail/TileGeometry.h"

namespace kvx {

using detail::Affine2;
using detail::ToB2;

namespace {

// The six floats are in the order a, b, c, d, tx, ty, the same order in which RefreshGeometry
// writes rt_.toBody.
Affine2 Stored(const float* m) { return {m[0], m[1], m[2], m[3], m[4], m[5]}; }

// Cell units -> the collider's local space.
Affine2 CellToLocal(const TileColliderSource& src, Vector2 offset) {
    // Scales first, then shifts: with cell size 0.5 and offset (1, 0), cell corner (2, 3) lands at
    // (2, 1.5).
    const Vector2 s = src.colliderCellSize();
    return {s.x, 0, 0, s.y, offset.x, offset.y};
}

// Even-odd test: counts the edges crossed by a ray from p towards +x, flipping the answer at each
// crossing, so either winding works.
bool PointInPolygon(const std::vector<Vector2>& poly, Vector2 p) {
    bool inside = false;
    // j trails i by one and starts at the last point, which closes the polygon. For an empty
    // polygon j wraps around, but the loop body never runs.
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vector2 a = poly[i], b = poly[j];
        // The first half holds only if the ends lie on different sides of p.y, so horizontal edges
        // are skipped and the division never sees a zero height. A vertex exactly at p.y counts as
        // below, so a ray passing through it is not counted twice.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

} // namespace

// Falls back to the component on the same object and keeps it in the mutable handle. If none is
// found, null is stored and the next call searches again, so a source added later is still picked
// up.
TileColliderSource* TilemapCollider::source() const {
    if (TileColliderSource* s = source_.get()) return s;
    TileColliderSource* own = gameObject().GetComponent<TileColliderSource>();
    source_ = own;
    return own;
}

// Every chunk must be rebuilt even if the new source has the same cell range, since its cells may
// differ.
void TilemapCollider::SetSource(TileColliderSource* source) {
    source_ = source;
    MarkAllDirty();
}

// ---- dirty tracking ---------------------------------------------------------------------------

void TilemapCollider::MarkChunk(int cx, int cy) {
    // Callers may pass neighbours beyond the grid; those are dropped here.
    if (cx < 0 || cy < 0 || cx >= trt_.chunksX || cy >= trt_.chunksY) return;
    Chunk& c = trt_.chunks[static_cast<std::size_t>(cy * trt_.chunksX + cx)];
    // The flag keeps an index from entering dirtyList twice; BuildChunks clears it, so the chunk
    // can be marked again afterwards.
    if (!c.dirty) {
        c.dirty = true;
        trt_.dirtyList.push_back(cy * trt_.chunksX + cx);
    }
    Queue();
}

void TilemapCollider::Queue() {
    // Set even while the collider is not simulated; only the entry in the world's list needs a
    // live world.
    rt_.geometryDirty = true;
    if (!trt_.queued && rt_.world && rt_.simulated) {
        trt_.queued = true;
        rt_.world->dirtyTilemaps_.push_back(this);
    }
}

void TilemapCollider::SetChunkSize(int cells) {
    cells = std::clamp(cells, 1, 1024);
    if (cells == chunkSize_) return;
    // The current grid keeps its old size in trt_.chunkSize until RebuildDirtyChunks sees that the
    // two differ and lays out again.
    chunkSize_ = cells;
    MarkAllDirty();
}

void TilemapCollider::MarkCellDirty(int x, int y) { MarkCellsDirty(x, y, x, y); }

void TilemapCollider::MarkCellsDirty(int xMin, int yMin, int xMax, int yMax) {
    if (trt_.chunksX == 0 || xMin < trt_.cellMin.x || yMin < trt_.cellMin.y ||
        xMax >= trt_.cellMin.x + trt_.cellCount.x || yMax >= trt_.cellMin.y + trt_.cellCount.y) {
        // Outside the cells laid out so far: the source may have grown.
        trt_.layoutDirty = true;
        Queue();
        // Without a grid there is no chunk to mark, and the chunk size divided by below may still
        // be 0.
        if (trt_.chunksX == 0) return;
    }
    const int k = trt_.chunkSize;
    // A cell on a chunk's edge also shapes the neighbour's outline (shared sides, ghosts).
    const int cx0 = static_cast<int>(std::floor(static_cast<float>(xMin - 1 - trt_.cellMin.x) / k));
    // The range is widened by one cell on both sides. With chunks of 16 starting at cell 0, cell
    // 15 gives 14 / 16 and 16 / 16, so chunks 0 and 1 are marked; cell 8 marks chunk 0 alone.
    const int cx1 = static_cast<int>(std::floor(static_cast<float>(xMax + 1 - trt_.cellMin.x) / k));
    const int cy0 = static_cast<int>(std::floor(static_cast<float>(yMin - 1 - trt_.cellMin.y) / k));
    const int cy1 = static_cast<int>(std::floor(static_cast<float>(yMax + 1 - trt_.cellMin.y) / k));
    // Widening at the map's border can give chunk -1 or one past the last, so the loops are
    // clamped to the grid.
    for (int cy = std::max(cy0, 0); cy <= std::min(cy1, trt_.chunksY - 1); ++cy)
        for (int cx = std::max(cx0, 0); cx <= std::min(cx1, trt_.chunksX - 1); ++cx) MarkChunk(cx, cy);
}

void TilemapCollider::MarkAllDirty() {
    trt_.layoutDirty = true; // the cell range is checked again too
    for (int cy = 0; cy < trt_.chunksY; ++cy)
        for (int cx = 0; cx < trt_.chunksX; ++cx) MarkChunk(cx, cy);
    // With no chunks the loops above do nothing, so this call is what gets the cell range looked
    // at again.
    Queue();
}

int TilemapCollider::shapeCount() const {
    int n = 0;
    for (const Chunk& c : trt_.chunks) n += static_cast<int>(c.fixtures.size());
    return n;
}

int TilemapCollider::edgeCount() const {
    int n = 0;
    // Counted when the chunk was built: a chain counts once per edge, any other shape once.
    for (const Chunk& c : trt_.chunks) n += c.edges;
    return n;
}

// ---- building ---------------------------------------------------------------------------------

namespace {
// Compared with edgeCount() rather than the number of fixtures, because Box2D keeps a broad-phase
// proxy for each edge of a chain. Destroying a proxy searches the buffer of moved proxies, which
// adds up when many go at once.
constexpr std::size_t kManyFixtures = 256;
} // namespace

// Drops all chunks and starts a new grid with every chunk listed as dirty; it builds no fixtures
// itself. Without a source, or with an empty cell range, it leaves a grid of zero chunks and an
// empty list.
void TilemapCollider::Layout() {
    if (rt_.world && static_cast<std::size_t>(edgeCount()) > kManyFixtures) rt_.world->FlushMovedProxies();
    for (Chunk& c : trt_.chunks) ClearChunk(c);
    trt_.chunks.clear();
    trt_.dirtyList.clear();
    trt_.chunksX = trt_.chunksY = 0;
    // Remembered so that the chunks of one grid are all built the same way and RebuildDirtyChunks
    // can notice a later change.
    trt_.trigger = isTrigger();
    const TileColliderSource* src = source();
    if (!src) return;
    trt_.cellMin = src->colliderCellMin();
    trt_.cellCount = src->colliderCellCount();
    if (trt_.cellCount.x <= 0 || trt_.cellCount.y <= 0) return;
    trt_.chunkSize = chunkSize_;
    // Rounds up so that a partly filled last chunk exists: 33 cells in chunks of 16 give (33 + 15)
    // / 16 = 3.
    trt_.chunksX = (trt_.cellCount.x + chunkSize_ - 1) / chunkSize_;
    trt_.chunksY = (trt_.cellCount.y + chunkSize_ - 1) / chunkSize_;
    trt_.chunks.resize(static_cast<std::size_t>(trt_.chunksX * trt_.chunksY));
    // New chunks start with dirty already set, so MarkChunk would skip them; they have to be
    // listed here.
    for (int i = 0; i < trt_.chunksX * trt_.chunksY; ++i) trt_.dirtyList.push_back(i);
}

// On a RigidBody the fixtures go on its Box2D body. Otherwise the chunk gets a static body of its
// own at the object's pose, created on first use.
b2Body* TilemapCollider::ChunkBody(Chunk& c) {
    if (rt_.body) return rt_.b2body;
    if (!c.body) {
        const detail::Pose2 pose = detail::PoseOf(transform());
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToB2(pose.position);
        def.angle = pose.angle;
        c.body = rt_.world->b2world().CreateBody(&def);
    }
    return c.body;
}

void TilemapCollider::ClearChunk(Chunk& c) {
    // The chunk's own body takes its fixtures with it in one go (one by one, each would
    // search the body's list of fixtures).
    if (!c.body || !rt_.world)
        for (b2Fixture* f : c.fixtures) f->GetBody()->DestroyFixture(f);
    // These pointers are dead once the body is destroyed, so they must not outlive it in the
    // chunk.
    c.fixtures.clear();
    if (c.body && rt_.world) rt_.world->b2world().DestroyBody(c.body);
    c.body = nullptr;
    c.edges = 0;
}

// Replaces the fixtures of the chunks in `which`, whose indices must belong to the current grid.
// The old fixtures of all of them go first; then solid maps add chains and triggers add filled
// polygons, handed to Box2D chunk by chunk through flush.
void TilemapCollider::BuildChunks(const std::vector<int>& which) {
    const TileColliderSource* src = source();
    if (!src || !rt_.world || which.empty()) return;
    rt_.world->ForgetExtraTouches(*this);
    detail::ChunkLayout layout;
    layout.cellMin = trt_.cellMin;
    layout.cellCount = trt_.cellCount;
    layout.chunkSize = trt_.chunkSize;
    layout.chunksX = trt_.chunksX;
    // Applied right to left: cell units to the collider's local space, then to the space of the
    // body that holds the fixtures.
    const Affine2 toBody = Stored(rt_.toBody) * CellToLocal(*src, offset());

    b2FixtureDef def;
    def.density = 0; // tile maps add no mass to a body they ride on
    def.friction = friction();
    def.restitution = bounciness();
    def.isSensor = trt_.trigger;
    // Converted to Collider* before becoming an integer, so code reading it back must cast to
    // Collider* and not to TilemapCollider*.
    def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<Collider*>(this));
    std::vector<detail::ShapeSpec> shapes;
    detail::ShapeBuilder builder(shapes);
    detail::ShapeStorage storage;
    auto flush = [&](int chunk) {
        if (shapes.empty()) return; // an empty chunk gets no body
        Chunk& c = trt_.chunks[static_cast<std::size_t>(chunk)];
        b2Body* body = ChunkBody(c);
        for (const auto& s : shapes) {
            // CreateFixture clones the shape, so the one storage can be reused for the next.
            def.shape = storage.Make(s);
            c.fixtures.push_back(body->CreateFixture(&def));
            // An open chain of 5 points counts 4 edges, a loop of 5 points counts 5, since its
            // last point joins the first.
            c.edges += s.kind == detail::ShapeSpec::Chain ? static_cast<int>(s.chain.size()) - (s.loop ? 0 : 1) : 1;
        }
        shapes.clear();
    };

    if (which.size() > 4) rt_.world->FlushMovedProxies();
    for (int idx : which) {
        Chunk& c = trt_.chunks[static_cast<std::size_t>(idx)];
        ClearChunk(c);
        c.dirty = false;
    }
    // A negative determinant means an odd number of mirrored axes, such as a scale of (-1, 1);
    // mirroring both axes is just a half turn.
    const bool mirrored = toBody.det() < 0;
    if (!trt_.trigger) {
        std::vector<detail::TileChain> chains;
        const bool all = static_cast<int>(which.size()) == trt_.chunksX * trt_.chunksY;
        if (all) {
            detail::Outline(*src, layout, {}, chains);
        } else {
            // One chunk at a time keeps each window small.
            std::vector<int> one(1);
            for (int idx : which) {
                one[0] = idx;
                detail::Outline(*src, layout, one, chains);
            }
        }
        // Brings the chains of a chunk together, so the loop below can add them all with one
        // flush; stable, so they keep their order within the chunk.
        std::stable_sort(chains.begin(), chains.end(),
                         [](const detail::TileChain& a, const detail::TileChain& b) { return a.chunk < b.chunk; });
        std::vector<b2Vec2> pts;
        for (std::size_t i = 0; i < chains.size();) {
            const int chunk = chains[i].chunk;
            // Advances the outer loop's index too, leaving it at the first chain of the next
            // chunk.
            for (; i < chains.size() && chains[i].chunk == chunk; ++i) {
                const auto& ch = chains[i];
                pts.clear();
                for (const Vector2& p : ch.points) pts.push_back(toBody.Apply(p));
                b2Vec2 prev = toBody.Apply(ch.prev), next = toBody.Apply(ch.next);
                if (mirrored) {
                    // Mirroring flips the winding; keep the solid side behind the surface.
                    std::reverse(pts.begin(), pts.end());
                    // The chain now runs from its old end, so the ghosts trade places: P, [A B C],
                    // N becomes N, [C B A], P.
                    std::swap(prev, next);
                }
                if (ch.loop) builder.Loop(pts);
                else builder.OpenChain(pts, prev, next);
            }
            flush(chunk);
        }
    } else {
        std::vector<std::vector<Vector2>> polys;
        std::vector<b2Vec2> pts;
        for (int idx : which) {
            polys.clear();
            detail::FilledShapes(*src, layout, idx, polys);
            for (const auto& poly : polys) {
                pts.clear();
                for (const Vector2& p : poly) pts.push_back(toBody.Apply(p));
                // Mirroring reverses a quad's winding, so only unmirrored ones are handed over
                // directly.
                if (pts.size() == 4 && !mirrored) builder.ConvexPolygon(pts.data(), 4);
                else builder.SimplePolygon(pts.data(), static_cast<int>(pts.size()));
            }
            flush(idx);
        }
    }
    // Counts chunks, including those that turned out empty: a call with three indices adds 3.
    trt_.builds += which.size();
    // The offset is not part of rt_.toBody, so RefreshGeometry needs it to tell whether the
    // fixtures still fit.
    trt_.builtOffset = offset();
    if (rt_.body) rt_.body->AfterFixturesChanged(false);
}

void TilemapCollider::RebuildDirtyChunks() {
    trt_.queued = false;
    if (!rt_.simulated) return;
    const TileColliderSource* src = source();
    // The source is asked for its range only after something hinted at a change. A source that has
    // gone counts as a change too, so that Layout removes the old chunks.
    const bool rangeChanged = trt_.layoutDirty && (!src || src->colliderCellMin() != trt_.cellMin ||
                                                   src->colliderCellCount() != trt_.cellCount);
    // Layout replaces the dirty list with every chunk of the new grid, so the marks collected so
    // far are not lost.
    if (rangeChanged || trt_.trigger != isTrigger() || trt_.chunkSize != chunkSize_) Layout();
    trt_.layoutDirty = false;
    if (trt_.dirtyList.empty()) return;
    std::vector<int> which;
    which.swap(trt_.dirtyList);
    BuildChunks(which);
    UpdateAreaProxy();
}

void TilemapCollider::CreateFixtures() {
    Layout();
    std::vector<int> all;
    all.swap(trt_.dirtyList);
    BuildChunks(all);
    UpdateAreaProxy();
}

// Leaves a grid of zero chunks, so later marks find no chunk until Layout runs again. Edges are
// counted before the chunks go, as the count comes from them.
void TilemapCollider::DestroyFixtures() {
    if (rt_.world) rt_.world->ForgetExtraTouches(*this);
    if (rt_.world && static_cast<std::size_t>(edgeCount()) > kManyFixtures) rt_.world->FlushMovedProxies();
    for (Chunk& c : trt_.chunks) ClearChunk(c);
    trt_.chunks.clear();
    trt_.dirtyList.clear();
    trt_.chunksX = trt_.chunksY = 0;
    if (trt_.proxy >= 0 && rt_.world) rt_.world->areaTree_->DestroyProxy(trt_.proxy);
    trt_.proxy = -1;
    if (trt_.queued && rt_.world) {
        auto& list = rt_.world->dirtyTilemaps_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    trt_.queued = false;
}

void TilemapCollider::RefreshGeometry() {
    if (!rt_.simulated) return;
    const Affine2 a = ComputeToBody();
    const Affine2 old = Stored(rt_.toBody);
    const float m[6] = {a.a, a.b, a.c, a.d, a.tx, a.ty};
    // Stored before the rebuild below, because BuildChunks reads its transform from here.
    std::copy(m, m + 6, rt_.toBody);
    bool same = true;
    const float o[6] = {old.a, old.b, old.c, old.d, old.tx, old.ty};
    // The tolerance is relative for large values and absolute for small ones: 200 may differ by
    // 0.002, 0.5 by 0.00001. Rounding noise therefore doesn't rebuild the whole map.
    for (int i = 0; i < 6 && same; ++i) same = std::fabs(o[i] - m[i]) <= 1e-5f * std::max(1.0f, std::fabs(m[i]));
    // If neither has changed, only chunks that were already dirty are rebuilt.
    if (!same || offset() != trt_.builtOffset) MarkAllDirty();
    RebuildDirtyChunks();
}

void TilemapCollider::MoveStaticBodies() {
    // Fixtures on a RigidBody move along with it and have no chunk bodies to place.
    if (rt_.body) return;
    const detail::Pose2 pose = detail::PoseOf(transform());
    const b2Vec2 p = ToB2(pose.position);
    bool movedAny = false;
    for (Chunk& c : trt_.chunks)
        if (c.body && (!(c.body->GetPosition() == p) || c.body->GetAngle() != pose.angle)) {
            // The exact comparison above keeps resting chunks from being pushed through Box2D's
            // broad phase for nothing.
            c.body->SetTransform(p, pose.angle);
            movedAny = true;
        }
    if (movedAny) UpdateAreaProxy();
}

void TilemapCollider::CollectFixtures(std::vector<b2Fixture*>& out) const {
    // Appends, keeping what the caller already has in the list.
    for (const Chunk& c : trt_.chunks) out.insert(out.end(), c.fixtures.begin(), c.fixtures.end());
}

// Puts a world-space box around the whole cell range, empty cells included, into the world's area
// tree. With no source or no chunks there is no entry and proxy is -1.
void TilemapCollider::UpdateAreaProxy() {
    if (!rt_.world) return;
    const TileColliderSource* src = source();
    if (!src || trt_.chunksX == 0) {
        if (trt_.proxy >= 0) rt_.world->areaTree_->DestroyProxy(trt_.proxy);
        trt_.proxy = -1;
        return;
    }
    const Affine2 toWorld = Affine2::FromMatrix(transform().localToWorldMatrix()) * CellToLocal(*src, offset());
    const float x0 = static_cast<float>(trt_.cellMin.x), y0 = static_cast<float>(trt_.cellMin.y);
    const float x1 = x0 + static_cast<float>(trt_.cellCount.x), y1 = y0 + static_cast<float>(trt_.cellCount.y);
    const b2Vec2 c[4] = {toWorld.Apply(x0, y0), toWorld.Apply(x1, y0), toWorld.Apply(x1, y1), toWorld.Apply(x0, y1)};
    b2AABB box;
    box.lowerBound = box.upperBound = c[0];
    // All four corners are needed because the map may be turned: a 2 x 2 map at 45 degrees needs a
    // box about 2.83 wide.
    for (const b2Vec2& p : c) {
        box.lowerBound = b2Min(box.lowerBound, p);
        box.upperBound = b2Max(box.upperBound, p);
    }
    if (trt_.proxy >= 0) rt_.world->areaTree_->DestroyProxy(trt_.proxy);
    trt_.proxy = rt_.world->areaTree_->CreateProxy(box, this);
}

// ---- filled-area queries ------------------------------------------------------------------------

bool TilemapCollider::IsFilledAt(Vector2 worldPoint) const {
    const TileColliderSource* src = source();
    if (!src || !rt_.simulated) return false;
    // The point is brought into cell units, where finding its cell is just a matter of rounding
    // down.
    const Affine2 toCell = (Affine2::FromMatrix(transform().localToWorldMatrix()) * CellToLocal(*src, offset())).inverse();
    const b2Vec2 p = toCell.Apply(worldPoint);
    // floor, not a plain cast: -0.3 lies in cell -1, while a cast would give 0.
    const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
    const Vector2Int lo = src->colliderCellMin(), n = src->colliderCellCount();
    // Checked first, so the source is never asked about a cell outside its own range.
    if (x < lo.x || y < lo.y || x >= lo.x + n.x || y >= lo.y + n.y) return false;
    const TileColliderType t = src->GetColliderType(x, y);
    if (t == TileColliderType::None) return false;
    if (t == TileColliderType::Grid) return true;
    std::vector<std::vector<Vector2>> polys;
    // These polygons are in the same cell units as p, so no further transform is needed; lying in
    // one of them is enough.
    detail::CellPolygons(*src, x, y, polys);
    for (const auto& poly : polys)
        if (PointInPolygon(poly, {p.x, p.y})) return true;
    return false;
}

bool TilemapCollider::ContainsPoint(Vector2 worldPoint) const { return IsFilledAt(worldPoint); }

// Narrows the search to the cells under the shape's bounding box, then tests each filled cell
// exactly in world space and stops at the first overlap.
bool TilemapCollider::OverlapsShape(const b2Shape& shape, const b2Transform& xf) const {
    const TileColliderSource* src = source();
    if (!src || !rt_.simulated) return false;
    const Affine2 toWorld = Affine2::FromMatrix(transform().localToWorldMatrix()) * CellToLocal(*src, offset());
    const Affine2 toCell = toWorld.inverse();
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    const b2Vec2 corners[4] = {box.lowerBound, {box.upperBound.x, box.lowerBound.y}, box.upperBound,
                               {box.lowerBound.x, box.upperBound.y}};
    // Starts inside out, so the first corner sets all four limits. On a turned map the result can
    // cover more cells than the shape touches; the exact test sorts those out.
    float cx0 = 1e30f, cy0 = 1e30f, cx1 = -1e30f, cy1 = -1e30f;
    for (const b2Vec2& c : corners) {
        const b2Vec2 q = toCell.Apply(c.x, c.y);
        cx0 = std::min(cx0, q.x);
        cy0 = std::min(cy0, q.y);
        cx1 = std::max(cx1, q.x);
        cy1 = std::max(cy1, q.y);
    }
    const Vector2Int lo = src->colliderCellMin(), n = src->colliderCellCount();
    // Clamped to the source's range. A shape beside the map gives an empty loop: with cells 0 to 9
    // and a box over cell 12, x0 is 12 and x1 is 9.
    const int x0 = std::max(static_cast<int>(std::floor(cx0)), lo.x), y0 = std::max(static_cast<int>(std::floor(cy0)), lo.y);
    const int x1 = std::min(static_cast<int>(std::floor(cx1)), lo.x + n.x - 1);
    const int y1 = std::min(static_cast<int>(std::floor(cy1)), lo.y + n.y - 1);
    b2Transform identity;
    identity.SetIdentity();
    std::vector<detail::ShapeSpec> shapes;
    detail::ShapeBuilder builder(shapes);
    detail::ShapeStorage storage;
    std::vector<std::vector<Vector2>> polys;
    std::vector<b2Vec2> pts;
    auto overlaps = [&]() {
        for (const auto& s : shapes) {
            const b2Shape* poly = storage.Make(s);
            storage.polygon.m_radius = 0; // the surface itself, not Box2D's skin
            // The cell shapes are already in world space, hence the identity transform. The query
            // shape keeps its own radius, which a circle needs to have any size.
            if (b2TestOverlap(poly, 0, &shape, 0, identity, xf)) return true;
        }
        return false;
    };
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const TileColliderType t = src->GetColliderType(x, y);
            if (t == TileColliderType::None) continue;
            // Emptied for each cell, so that overlaps() tests this cell's shapes alone.
            shapes.clear();
            if (t == TileColliderType::Grid) {
                const float fx = static_cast<float>(x), fy = static_cast<float>(y);
                const b2Vec2 q[4] = {toWorld.Apply(fx, fy), toWorld.Apply(fx + 1, fy), toWorld.Apply(fx + 1, fy + 1),
                                     toWorld.Apply(fx, fy + 1)};
                builder.ConvexPolygon(q, 4);
            } else {
                polys.clear();
                detail::CellPolygons(*src, x, y, polys);
                for (const auto& poly : polys) {
                    pts.clear();
                    for (const Vector2& p : poly) pts.push_back(toWorld.Apply(p));
                    builder.SimplePolygon(pts.data(), static_cast<int>(pts.size()));
                }
            }
            if (overlaps()) return true;
        }
    return false;
}

} // namespace kvx

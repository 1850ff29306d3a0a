/*
 * Converts tile cells into collision geometry: boundary chains per chunk through Outline, and
 * filled polygons through CellPolygons and FilledShapes. OutlineBuilder classifies the cells of a
 * window, emits directed edges with solid on their left, cancels sides shared by touching solids,
 * and joins the remaining edges end to end into chains. Points are snapped to an integer grid
 * first, so matching is exact. Edges from chunks that are not being rebuilt carry owner -1: they
 * take part in the walk to supply ghost vertices but produce no chain.
 */
#include "engine/physics/detail/TileGeometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

namespace kvx {

// Maps the four points with m and requires each to lie within 1e-4 of a corner of the unit square
// centred on the origin. Winding does not matter, so mirrored cells qualify as well.
bool IsWholeCellOutline(std::span<const Vector2> outline, const Matrix4x4& m) {
    if (outline.size() != 4) return false;
    const float a = m.m(0, 0), b = m.m(1, 0), c = m.m(0, 1), d = m.m(1, 1), tx = m.m(0, 3), ty = m.m(1, 3);
    int corner[4];
    for (int i = 0; i < 4; ++i) {
        const Vector2 p = outline[static_cast<std::size_t>(i)];
        const float u = a * p.x + c * p.y + tx, v = b * p.x + d * p.y + ty;
        const bool right = std::fabs(u - 0.5f) < 1e-4f, top = std::fabs(v - 0.5f) < 1e-4f;
        if (!right && std::fabs(u + 0.5f) >= 1e-4f) return false;
        if (!top && std::fabs(v + 0.5f) >= 1e-4f) return false;
        // Corners numbered counter-clockwise from the lower left.
        corner[i] = top ? (right ? 2 : 3) : (right ? 1 : 0);
    }
    // The four corners in turn, either way round (a crossed order is no square).
    const int step = (corner[1] - corner[0] + 4) % 4;
    // Counter-clockwise order steps by 1 and clockwise by 3: corners 0, 3, 2, 1 give (3 - 0 + 4) %
    // 4 = 3. A repeated corner gives 0 and a diagonal 2, and both are refused.
    if (step != 1 && step != 3) return false;
    for (int i = 1; i < 4; ++i)
        if ((corner[(i + 1) % 4] - corner[i] + 4) % 4 != step) return false;
    return true;
}

} // namespace kvx

namespace kvx::detail {

namespace {

constexpr int Q = 1024; // snapping grid per cell

// A point in snapped units, Q to a cell. Integers let edges from different cells meet by plain
// equality.
struct IP {
    std::int32_t x = 0, y = 0;
    friend bool operator==(IP a, IP b) { return a.x == b.x && a.y == b.y; }
};

// Directed from p to q with solid on the left; cancelling and walking both depend on that
// direction.
struct Edge {
    IP p, q;
    int owner = -1;
    int nextSame = -1; // next edge starting at the same point
    bool run = false;  // several whole cell sides in a row: a ghost takes the one at its end
};

// A piece of a cell side lying on a grid line, whose exposure depends on the cell across.
struct Piece {
    std::uint64_t seg = 0; // orientation, line and unit index
    int lo = 0, hi = 0;    // along the line, lo < hi
    int dir = 0;           // +1 along the line's axis, -1 against
    int owner = -1;
};

enum Kind : std::uint8_t { Empty = 0, Full = 1, Shape = 2 };

std::uint64_t PointKey(IP p) {
    // The casts through uint32 stop a negative y from spreading its sign bits over the half that
    // holds x.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) | static_cast<std::uint32_t>(p.y);
}

// Rounds towards minus infinity for positive b: FloorDiv(-1, 1024) is -1, where plain division
// gives 0 and would put the point in the wrong cell.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Orientation sits in bit 63, line in bits 31 to 62 and unit below. Adding 2^30 keeps negative
// values non-negative, which holds for line and unit from -2^30 up to but not including 2^30.
// ResolvePieces takes the line back out, so both must change together.
std::uint64_t SegKey(bool vertical, int line, int unit) {
    return (static_cast<std::uint64_t>(vertical) << 63) |
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(line + (1 << 30))) << 31) |
           static_cast<std::uint32_t>(unit + (1 << 30));
}

std::int64_t Cross(IP o, IP a, IP b) {
    // Widened before multiplying, as products of snapped coordinates can exceed 32 bits.
    return static_cast<std::int64_t>(a.x - o.x) * (b.y - o.y) - static_cast<std::int64_t>(a.y - o.y) * (b.x - o.x);
}

// Transformed sprite outlines of a cell in cell units, counter-clockwise, into out[used]
// on (reusing the vectors there, as a whole field's cells go through one pool); returns
// the count of out's vectors in use.
std::size_t AppendSpriteOutlines(const TileColliderSource& src, int x, int y, std::vector<std::vector<Vector2>>& out,
                                 std::size_t used) {
    const int n = src.GetSpriteShapeCount(x, y);
    if (n <= 0) return used;
    const Matrix4x4 m = src.GetCellTransform(x, y);
    const float a = m.m(0, 0), b = m.m(1, 0), c = m.m(0, 1), d = m.m(1, 1), tx = m.m(0, 3), ty = m.m(1, 3);
    for (int i = 0; i < n; ++i) {
        const auto pts = src.GetSpriteShape(x, y, i);
        if (pts.size() < 3) continue;
        // The pool grows only when all its vectors are in use; otherwise an old one is cleared and
        // refilled without a new allocation.
        if (used == out.size()) out.emplace_back();
        std::vector<Vector2>& poly = out[used];
        poly.clear();
        for (const Vector2& p : pts)
            poly.push_back({a * p.x + c * p.y + tx + static_cast<float>(x) + 0.5f,
                            b * p.x + d * p.y + ty + static_cast<float>(y) + 0.5f});
        float area = 0;
        for (std::size_t k = 0; k < poly.size(); ++k) {
            const Vector2 p = poly[k], q = poly[(k + 1) % poly.size()];
            area += p.x * q.y - q.x * p.y;
        }
        // Skipping an outline without advancing used leaves its slot for the next one.
        if (std::fabs(area) < 1e-6f) continue;
        // A mirroring cell transform flips the winding, and the rest of the builder counts on
        // solid being on the left.
        if (area < 0) std::reverse(poly.begin(), poly.end());
        ++used;
    }
    return used;
}

void SpriteOutlines(const TileColliderSource& src, int x, int y, std::vector<std::vector<Vector2>>& out) {
    // Appends after what out already holds; the resize cuts off a slot left over when the last
    // outline was skipped.
    out.resize(AppendSpriteOutlines(src, x, y, out, out.size()));
}

class OutlineBuilder {
public:
    // An empty owned list means every chunk is rebuilt. src and layout are kept by reference and
    // must outlive the builder.
    OutlineBuilder(const TileColliderSource& src, const ChunkLayout& layout, const std::vector<int>& owned)
        : src_(src), layout_(layout) {
        const int chunkCount = layout.chunksX * ChunksY();
        ownedFlag_.assign(static_cast<std::size_t>(chunkCount), owned.empty() ? 1 : 0);
        int cx0 = layout.chunksX, cy0 = ChunksY(), cx1 = -1, cy1 = -1;
        if (owned.empty()) {
            cx0 = cy0 = 0;
            cx1 = layout.chunksX - 1;
            cy1 = ChunksY() - 1;
        }
        for (int c : owned) {
            // Chunk numbers outside the layout are ignored; with a layout of no chunks this also
            // skips the modulo by zero below.
            if (c < 0 || c >= chunkCount) continue;
            ownedFlag_[static_cast<std::size_t>(c)] = 1;
            cx0 = std::min(cx0, c % layout.chunksX);
            cx1 = std::max(cx1, c % layout.chunksX);
            cy0 = std::min(cy0, c / layout.chunksX);
            cy1 = std::max(cy1, c / layout.chunksX);
        }
        // No valid chunk was named, or the layout has none, so the bounds were left crossed and
        // Run has nothing to do.
        empty_ = cx1 < cx0;
        // Window: the owned chunks plus a ring of one cell (enough for the ghosts).
        wx0_ = layout.cellMin.x + cx0 * layout.chunkSize - 1;
        // The upper bounds below are exclusive and clipped to the map before the ring is added.
        // With cellMin 0, chunkSize 16 and only chunk column 1 owned, x runs from 15 to 32 on a
        // wide map, and from 15 to 20 on a map 20 cells wide.
        wy0_ = layout.cellMin.y + cy0 * layout.chunkSize - 1;
        wx1_ = std::min(layout.cellMin.x + (cx1 + 1) * layout.chunkSize, layout.cellMin.x + layout.cellCount.x) + 1;
        wy1_ = std::min(layout.cellMin.y + (cy1 + 1) * layout.chunkSize, layout.cellMin.y + layout.cellCount.y) + 1;
    }

    // The order is fixed: edges need the kinds, the two cancelling steps need the pieces and
    // off-grid edges, and the walk needs the complete edge list. The lists are appended to and not
    // cleared, so a builder is meant for one Run.
    void Run(std::vector<TileChain>& out) {
        if (empty_) return;
        ReadKinds();
        EmitEdges();
        ResolvePieces();
        CancelGeneric();
        LinkAndWalk(out);
    }

private:
    int ChunksY() const {
        // Rounds up, so 20 rows in chunks of 16 give 2 chunk rows.
        return layout_.chunksX == 0 ? 0 : (layout_.cellCount.y + layout_.chunkSize - 1) / layout_.chunkSize;
    }
    // Two more than the window, for the padding column on each side.
    int W() const { return wx1_ - wx0_ + 2; }
    // Kind grid covers the window plus one more empty cell all round.
    Kind KindAt(int x, int y) const {
        const int i = (y - wy0_ + 1) * W() + (x - wx0_ + 1);
        if (x < wx0_ - 1 || x > wx1_ || y < wy0_ - 1 || y > wy1_) return Empty;
        return static_cast<Kind>(kinds_[static_cast<std::size_t>(i)]);
    }
    // Gives -1 both outside the map and in chunks that are not being rebuilt; EmitLoop produces no
    // chain for that owner.
    int OwnerOf(int x, int y) const {
        if (x < layout_.cellMin.x || y < layout_.cellMin.y || x >= layout_.cellMin.x + layout_.cellCount.x ||
            y >= layout_.cellMin.y + layout_.cellCount.y)
            return -1;
        const int c = layout_.ChunkOf(x, y);
        return ownedFlag_[static_cast<std::size_t>(c)] ? c : -1;
    }
    bool InSource(int x, int y) const {
        return x >= layout_.cellMin.x && y >= layout_.cellMin.y && x < layout_.cellMin.x + layout_.cellCount.x &&
               y < layout_.cellMin.y + layout_.cellCount.y;
    }

    void ReadKinds() {
        const int h = wy1_ - wy0_ + 2;
        // The 8 extra bytes let BuildRowBits load eight kinds at once from any position in the
        // last row.
        kinds_.assign(static_cast<std::size_t>(W() * h) + 8, Empty);
        // The window's cells that lie in the source, read in one call.
        const int x0 = std::max(wx0_, layout_.cellMin.x), y0 = std::max(wy0_, layout_.cellMin.y);
        const int x1 = std::min(wx1_, layout_.cellMin.x + layout_.cellCount.x);
        const int y1 = std::min(wy1_, layout_.cellMin.y + layout_.cellCount.y);
        // The window misses the map, and the grid stays Empty throughout.
        if (x1 <= x0 || y1 <= y0) return;
        const int w = x1 - x0;
        types_.resize(static_cast<std::size_t>(w) * (y1 - y0));
        src_.GetOutlineTypes(x0, y0, w, y1 - y0, types_.data(), w);
        for (int y = y0; y < y1; ++y) {
            const TileColliderType* from = types_.data() + static_cast<std::size_t>((y - y0) * w);
            std::uint8_t* to = kinds_.data() + static_cast<std::size_t>((y - wy0_ + 1) * W() + (x0 - wx0_ + 1));
            // None, Grid -> Empty, Full in one branch-free pass; sprite cells are marked
            // and read one by one after.
            static_assert(static_cast<int>(TileColliderType::None) == 0 && static_cast<int>(TileColliderType::Sprite) == 1 &&
                          static_cast<int>(TileColliderType::Grid) == 2 && Empty == 0 && Full == 1 && Shape == 2);
            std::uint8_t sprites = 0;
            for (int i = 0; i < w; ++i) {
                const auto t = static_cast<std::uint8_t>(from[i]);
                // None 0 stays 0, Grid 2 becomes 1 (Full) and Sprite 1 becomes 2 (Shape). The
                // Shape mark is provisional, as the loop below replaces it for each sprite cell.
                to[i] = static_cast<std::uint8_t>((t >> 1) | ((t & 1) << 1));
                sprites |= t & 1;
            }
            // Rows without sprites, tracked by the or-ed low bits, skip the slower pass over
            // single cells.
            if (!sprites) continue;
            for (int x = x0; x < x1; ++x) {
                if (from[x - x0] != TileColliderType::Sprite) continue;
                Kind k = Empty;
                const int count = src_.GetSpriteShapeCount(x, y);
                // A sprite without outlines counts as Empty, a single square one as Full, and
                // others are read point by point.
                if (count > 0) k = count == 1 && IsSquareSprite(x, y) ? Full : ReadShape(x, y);
                to[x - x0] = k;
            }
        }
    }

    // Snaps a sprite cell's outlines into shapePoints_; a cell whose one outline is its
    // whole square outlines as a full cell (most block sprites), which takes the fast way.
    Kind ReadShape(int x, int y) {
        // Starts at slot 0 of the pool for each cell, so only the first count vectors belong to
        // this cell.
        const std::size_t count = AppendSpriteOutlines(src_, x, y, cellPolys_, 0);
        const std::size_t first = shapes_.size(), firstPoint = shapePoints_.size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t begin = shapePoints_.size();
            for (const Vector2& v : cellPolys_[i]) {
                const IP p{static_cast<std::int32_t>(std::lround(v.x * Q)), static_cast<std::int32_t>(std::lround(v.y * Q))};
                // Nearby points may snap to the same place; dropping the repeats here and at the
                // closing end keeps zero-length edges out of the walk.
                if (shapePoints_.size() == begin || !(shapePoints_.back() == p)) shapePoints_.push_back(p);
            }
            while (shapePoints_.size() > begin + 1 && shapePoints_[begin] == shapePoints_.back()) shapePoints_.pop_back();
            // An outline that collapses to fewer than three points encloses nothing, so its points
            // are taken back.
            if (shapePoints_.size() < begin + 3) {
                shapePoints_.resize(begin);
                continue;
            }
            shapes_.push_back({x, y, begin, shapePoints_.size()});
        }
        if (shapes_.size() == first + 1 && IsCellSquare(x, y, shapes_.back())) {
            // The record and its points are removed again; otherwise AddShapeEdges would emit the
            // square a second time beside the full cell's own sides.
            shapes_.pop_back();
            shapePoints_.resize(firstPoint);
            return Full;
        }
        // Also returned when all outlines collapsed. A full neighbour then sends its side to the
        // pieces, where nothing cancels it, and the side stays exposed.
        return Shape;
    }

    static constexpr int kNoRun = -2; // owners are chunk numbers or -1 (not rebuilt)
    // An open vertical run in one column: the row where it began and the owner it had there.
    struct SideRun {
        int start = 0, owner = kNoRun;
    };

    // Whether the one sprite outline of a cell, turned, is its whole square, read without
    // building the outline: then it snaps to the cell's corners wherever the cell lies
    // (within a margin far below the snapping grid; cells beyond +-2048 take the long way).
    bool IsSquareSprite(int x, int y) const {
        if (x <= -2048 || y <= -2048 || x >= 2048 || y >= 2048) return false;
        return IsWholeCellOutline(src_.GetSpriteShape(x, y, 0), src_.GetCellTransform(x, y));
    }

    struct CellShape {
        int x = 0, y = 0;
        std::size_t begin = 0, end = 0; // in shapePoints_
    };

    bool IsCellSquare(int x, int y, const CellShape& s) const {
        if (s.end - s.begin != 4) return false;
        // Lower left first and counter-clockwise, matching the winding AppendSpriteOutlines
        // guarantees.
        const IP corners[4] = {{x * Q, y * Q}, {(x + 1) * Q, y * Q}, {(x + 1) * Q, (y + 1) * Q}, {x * Q, (y + 1) * Q}};
        // Counter-clockwise already; only where the loop starts may differ.
        for (int start = 0; start < 4; ++start) {
            bool same = true;
            for (int i = 0; i < 4 && same; ++i) same = shapePoints_[s.begin + static_cast<std::size_t>(i)] == corners[(start + i) % 4];
            if (same) return true;
        }
        return false;
    }

    void AddEdge(IP p, IP q, int owner) { edges_.push_back({p, q, owner, -1}); }

    // line is in whole cells and is scaled here, while lo and hi are already in snapped units. A
    // positive dir runs from lo to hi, a negative one back, so solid stays on the left.
    void EmitPiece(bool vertical, int line, int lo, int hi, int dir, int owner) {
        const int L = line * Q;
        if (vertical) {
            if (dir > 0) AddEdge({L, lo}, {L, hi}, owner);
            else AddEdge({L, hi}, {L, lo}, owner);
        } else {
            if (dir > 0) AddEdge({lo, L}, {hi, L}, owner);
            else AddEdge({hi, L}, {lo, L}, owner);
        }
    }

    // Bit rows of the window: bit i of a row is cell wx0_ + i - 1 (so the pad cell on each
    // side is a bit too), one set each for full, empty and sprite cells.
    using Word = std::uint64_t;
    int Words() const { return (wx1_ - wx0_ + 2 + 63) / 64; }
    // The first position from `from` on (below `end`) whose bit is `value`, else `end`.
    static int Next(const Word* b, int from, int end, bool value) {
        for (int w = from >> 6; (w << 6) < end; ++w) {
            Word word = value ? b[w] : ~b[w];
            // Only the first word needs the bits before `from` masked off.
            if (w == (from >> 6)) word &= ~Word{0} << (from & 63);
            // The min matters when looking for clear bits, since the inverted word also has ones
            // beyond the end of the row.
            if (word) return std::min(end, (w << 6) + std::countr_zero(word));
        }
        return end;
    }
    void BuildRowBits() {
        const int w = W(), h = wy1_ - wy0_ + 2, words = Words();
        for (auto* v : {&fullBits_, &emptyBits_, &shapeBits_}) v->assign(static_cast<std::size_t>(h * words), 0);
        // Eight kinds at a time: Full is bit 0 of its byte, Shape bit 1, Empty neither; the
        // multiply gathers bit 0 of each byte into one byte.
        constexpr Word kLow = 0x0101010101010101ull, kGather = 0x0102040810204080ull;
        for (int r = 0; r < h; ++r) {
            const std::uint8_t* k = kinds_.data() + static_cast<std::size_t>(r * w);
            Word* f = fullBits_.data() + r * words;
            Word* e = emptyBits_.data() + r * words;
            Word* sh = shapeBits_.data() + r * words;
            for (int i = 0; i < w; i += 8) {
                Word v = 0;
                std::memcpy(&v, k + i, 8); // kinds_ holds 8 bytes of slack past its last row
                const int valid = std::min(8, w - i);
                // The last load of a row also picks up kinds from the next row or the slack. With
                // 18 cells the third load starts at 16 and keeps 2 bits.
                const Word keep = valid == 8 ? 0xFFu : (Word{1} << valid) - 1;
                const Word full = ((v & kLow) * kGather) >> 56 & keep;
                const Word shape = (((v >> 1) & kLow) * kGather) >> 56 & keep;
                // Derived from the other two, so within the kept bits each cell is in exactly one
                // set.
                const Word empty = ~(full | shape) & keep;
                // i goes up in eights, so a group of eight bits does not straddle two words.
                f[i >> 6] |= full << (i & 63);
                sh[i >> 6] |= shape << (i & 63);
                e[i >> 6] |= empty << (i & 63);
            }
        }
    }

    // Sides of full cells facing empty ones go in runs along a row or a column (one edge
    // per run within one chunk); against a sprite cell they go through the pieces, cell by
    // cell. Exposed sides are found a word of cells at a time: full & empty across.
    void EmitEdges() {
        // The row sets must exist before the loop reads them; position i stands for cell wx0_ + i
        // - 1.
        BuildRowBits();
        const int words = Words(), n = wx1_ - wx0_, bits = n + 2;
        std::vector<Word>& rightB = scratch_[0];
        std::vector<Word>& leftB = scratch_[1];
        std::vector<Word>& expo = scratch_[2];
        std::vector<Word>& cuts = scratch_[3];
        std::vector<Word>& openR = scratch_[4];
        std::vector<Word>& openL = scratch_[5];
        for (auto* v : {&rightB, &leftB, &expo, &cuts, &openR, &openL}) v->assign(static_cast<std::size_t>(words), 0);
        std::vector<SideRun>& right = colRuns_[0];
        std::vector<SideRun>& left = colRuns_[1];
        right.assign(static_cast<std::size_t>(bits), SideRun());
        left.assign(static_cast<std::size_t>(bits), SideRun());
        std::vector<int>& owners = rowOwners_;
        owners.assign(static_cast<std::size_t>(bits), -1);
        // No earlier owner row exists yet; the first row restarts through its own test on wy0_.
        int lastOwnerRow = -1;
        auto rowOf = [&](std::vector<Word>& v, int y) { return v.data() + (y - wy0_ + 1) * words; };
        // The run covers rows r.start up to but not including y. Right sides go up and left sides
        // go down, which keeps the cell on the left of the edge.
        auto closeCol = [&](SideRun& r, int line, int y, bool up) {
            if (up) AddRun({line * Q, r.start * Q}, {line * Q, y * Q}, r.owner, y - r.start);
            else AddRun({line * Q, y * Q}, {line * Q, r.start * Q}, r.owner, y - r.start);
            r.owner = kNoRun;
        };
        // Vertical sides: runs per column, carried from row to row.
        auto columns = [&](const Word* exposed, std::vector<Word>& open, std::vector<SideRun>& runs, int y, bool up,
                           bool restart) {
            for (int wd = 0; wd < words; ++wd) {
                // Ends are handled before starts, because on restart the same column may do both
                // and the new run would overwrite the old start and owner.
                const Word ends = restart ? open[wd] : open[wd] & ~exposed[wd];
                const Word starts = restart ? exposed[wd] : exposed[wd] & ~open[wd];
                // m & (m - 1) clears the lowest set bit, so the loop visits set bits only.
                for (Word m = ends; m; m &= m - 1) {
                    const int i = (wd << 6) + std::countr_zero(m);
                    // Cell wx0_ + i - 1 has its right side on line wx0_ + i and its left side one
                    // line lower.
                    closeCol(runs[static_cast<std::size_t>(i)], wx0_ + i - (up ? 0 : 1), y, up);
                }
                for (Word m = starts; m; m &= m - 1) {
                    const int i = (wd << 6) + std::countr_zero(m);
                    // The owner is read once at the start; it holds for the whole run since a
                    // change of chunk row forces a restart.
                    runs[static_cast<std::size_t>(i)] = {y, owners[static_cast<std::size_t>(i)]};
                }
                open[wd] = exposed[wd];
            }
        };
        // Horizontal sides: runs of exposed bits, cut where the owner changes.
        auto rows = [&](int line, bool rightward) {
            for (int a = Next(expo.data(), 0, bits, true); a < bits; a = Next(expo.data(), a, bits, true)) {
                // The search for a cut begins at a + 1, as a itself may be one. Exposed bits 3 to
                // 6 with a cut at 5 give the runs 3 to 4 and 5 to 6.
                const int b = std::min(Next(expo.data(), a, bits, false), Next(cuts.data(), a + 1, bits, true));
                const int x0 = wx0_ + a - 1, x1 = wx0_ + b - 1;
                const int owner = owners[static_cast<std::size_t>(a)];
                // Lower sides run rightward and upper sides leftward, again with solid on the
                // left.
                if (rightward) AddRun({x0 * Q, line * Q}, {x1 * Q, line * Q}, owner, x1 - x0);
                else AddRun({x1 * Q, line * Q}, {x0 * Q, line * Q}, owner, x1 - x0);
                a = b;
            }
        };
        // Writes one whole cell side per set bit. A negative side means the lower or left side, a
        // positive one the upper or right side; the direction matches that of the runs, so a
        // sprite edge lying against it points the other way.
        auto pieces = [&](const Word* m, bool vertical, int y, int side) {
            for (int wd = 0; wd < words; ++wd)
                for (Word v = m[wd]; v; v &= v - 1) {
                    const int x = wx0_ + (wd << 6) + std::countr_zero(v) - 1;
                    const int owner = owners[static_cast<std::size_t>(x - wx0_ + 1)];
                    if (!vertical) {
                        const int line = side < 0 ? y : y + 1;
                        pieces_.push_back({SegKey(false, line, x), x * Q, (x + 1) * Q, side < 0 ? 1 : -1, owner});
                    } else {
                        const int line = side > 0 ? x + 1 : x;
                        pieces_.push_back({SegKey(true, line, y), y * Q, (y + 1) * Q, side > 0 ? 1 : -1, owner});
                    }
                }
        };
        std::vector<Word>& tmp = scratch_[6];
        tmp.assign(static_cast<std::size_t>(words), 0);
        // Only the window's own cells (bits 1 .. n) have sides to give.
        std::vector<Word>& inside = scratch_[7];
        inside.assign(static_cast<std::size_t>(words), 0);
        for (int i = 1; i <= n; ++i) inside[static_cast<std::size_t>(i >> 6)] |= Word{1} << (i & 63);
        // Ring cells find Empty padding beyond the window and so get outer sides that may not
        // exist on the map. They belong to no owned chunk, so those sides carry owner -1.
        for (int y = wy0_; y < wy1_; ++y) {
            const Word* F = rowOf(fullBits_, y);
            const Word* E = rowOf(emptyBits_, y);
            const Word* S = rowOf(shapeBits_, y);
            // Row y - 1 exists even for the first window row, thanks to the padding row; the same
            // holds for y + 1 at the top.
            const Word* Eb = rowOf(emptyBits_, y - 1);
            const Word* Sb = rowOf(shapeBits_, y - 1);
            const Word* Ea = rowOf(emptyBits_, y + 1);
            const Word* Sa = rowOf(shapeBits_, y + 1);
            // Rows outside the map share the value -1. Inside it the subtraction is not negative,
            // so the division gives the chunk row.
            const int ownerRow = InSource(layout_.cellMin.x, y) ? (y - layout_.cellMin.y) / layout_.chunkSize : -1;
            // With chunks of 16 rows, a side exposed on rows 14 to 17 becomes one run over 14 and
            // 15 and another over 16 and 17, each with its own owner.
            const bool restart = y == wy0_ || ownerRow != lastOwnerRow;
            if (restart) {
                for (int i = 1; i <= n; ++i) owners[static_cast<std::size_t>(i)] = OwnerOf(wx0_ + i - 1, y);
                std::fill(cuts.begin(), cuts.end(), 0);
                // A cut marks a cell whose owner differs from that of its left neighbour. Owners
                // and cuts depend only on the chunk row, so they are kept until it changes.
                for (int i = 1; i <= n; ++i)
                    if (i == 1 || owners[static_cast<std::size_t>(i)] != owners[static_cast<std::size_t>(i - 1)])
                        cuts[static_cast<std::size_t>(i >> 6)] |= Word{1} << (i & 63);
                lastOwnerRow = ownerRow;
            }
            // tmp holds the current row's full cells here and is zeroed after the loop for the
            // final flush.
            Word* full = tmp.data();
            for (int wd = 0; wd < words; ++wd) full[wd] = F[wd] & inside[wd];
            // Neighbour to the right (bit i + 1) and to the left (bit i - 1) of each bit.
            for (int wd = 0; wd < words; ++wd) {
                // Bit i receives the state of cell i + 1. Bit 63 has that neighbour in the next
                // word, so the lowest bit there is carried in; prevE carries the other way.
                const Word nextE = (E[wd] >> 1) | (wd + 1 < words ? E[wd + 1] << 63 : 0);
                const Word prevE = (E[wd] << 1) | (wd > 0 ? E[wd - 1] >> 63 : 0);
                rightB[wd] = full[wd] & nextE;
                leftB[wd] = full[wd] & prevE;
            }
            columns(rightB.data(), openR, right, y, true, restart);
            columns(leftB.data(), openL, left, y, false, restart);
            for (int wd = 0; wd < words; ++wd) expo[wd] = full[wd] & Eb[wd];
            rows(y, true);
            for (int wd = 0; wd < words; ++wd) expo[wd] = full[wd] & Ea[wd];
            rows(y + 1, false);
            // Sides against sprite cells go to the pieces.
            for (int wd = 0; wd < words; ++wd) expo[wd] = full[wd] & Sb[wd];
            pieces(expo.data(), false, y, -1);
            for (int wd = 0; wd < words; ++wd) expo[wd] = full[wd] & Sa[wd];
            pieces(expo.data(), false, y, 1);
            for (int wd = 0; wd < words; ++wd) {
                const Word nextS = (S[wd] >> 1) | (wd + 1 < words ? S[wd + 1] << 63 : 0);
                expo[wd] = full[wd] & nextS;
            }
            pieces(expo.data(), true, y, 1);
            for (int wd = 0; wd < words; ++wd) {
                const Word prevS = (S[wd] << 1) | (wd > 0 ? S[wd - 1] >> 63 : 0);
                expo[wd] = full[wd] & prevS;
            }
            pieces(expo.data(), true, y, -1);
        }
        // An all-clear row at wy1_ makes every run that is still open close there; without it,
        // sides reaching the last row would be lost.
        std::fill(tmp.begin(), tmp.end(), 0);
        columns(tmp.data(), openR, right, wy1_, true, false);
        columns(tmp.data(), openL, left, wy1_, false, false);
        // Sprite edges look up the kind across the line, which is why they can come last: the
        // kinds are complete and do not change any more.
        for (const CellShape& c : shapes_) AddShapeEdges(c);
    }

    // Marks runs of more than one cell so that GhostEnd can shorten them.
    void AddRun(IP p, IP q, int owner, int cells) { edges_.push_back({p, q, owner, -1, cells > 1}); }

    // Edges on a grid line may touch a neighbouring cell's side and are split by cell; others can
    // only meet an identical edge and wait in generic_. The remainder test also holds for negative
    // coordinates, where a multiple of Q still leaves 0.
    void AddShapeEdges(const CellShape& c) {
        const int owner = OwnerOf(c.x, c.y);
        const std::span<const IP> ip(shapePoints_.data() + c.begin, c.end - c.begin);
        for (std::size_t i = 0; i < ip.size(); ++i) {
            const IP p = ip[i], q = ip[(i + 1) % ip.size()];
            if (p.x == q.x && p.x % Q == 0) {
                const int line = p.x / Q;
                const int dir = q.y > p.y ? 1 : -1;
                SplitOnLine(true, line, std::min(p.y, q.y), std::max(p.y, q.y), dir, owner);
            } else if (p.y == q.y && p.y % Q == 0) {
                const int line = p.y / Q;
                const int dir = q.x > p.x ? 1 : -1;
                SplitOnLine(false, line, std::min(p.x, q.x), std::max(p.x, q.x), dir, owner);
            } else {
                generic_.push_back({p, q, owner, -1});
            }
        }
    }

    // A sprite edge on a grid line, cut at cell corners; each part checks the cell across.
    void SplitOnLine(bool vertical, int line, int lo, int hi, int dir, int owner) {
        // An edge from 512 to 2560 gives 512 to 1024, 1024 to 2048 and 2048 to 2560, for units 0,
        // 1 and 2. Pieces from different cells can then share a segment key.
        for (int unit = FloorDiv(lo, Q); unit * Q < hi; ++unit) {
            const int a = std::max(lo, unit * Q), b = std::min(hi, (unit + 1) * Q);
            if (a >= b) continue;
            // Solid lies left of the direction of travel; the cell across is on the right.
            Kind across;
            // Going up the right-hand cell is at x = line, going down at line - 1. Going right it
            // is the row below the line, going left the row above.
            if (vertical) across = dir > 0 ? KindAt(line, unit) : KindAt(line - 1, unit);
            else across = dir > 0 ? KindAt(unit, line - 1) : KindAt(unit, line);
            // Against a full cell the two sides cancel where they overlap; the full cell
            // put its side in the pieces too, so the parts it alone covers stay.
            if (across == Empty) EmitPiece(vertical, line, a, b, dir, owner);
            else pieces_.push_back({SegKey(vertical, line, unit), a, b, dir, owner});
        }
    }

    // Parts of shared cell sides covered from one side only stay; the rest cancels.
    void ResolvePieces() {
        // Brings all pieces of one cell side together; their order within a group is not defined.
        std::sort(pieces_.begin(), pieces_.end(), [](const Piece& a, const Piece& b) { return a.seg < b.seg; });
        std::vector<int> cuts;
        for (std::size_t i = 0; i < pieces_.size();) {
            std::size_t j = i;
            while (j < pieces_.size() && pieces_[j].seg == pieces_[i].seg) ++j;
            const bool vertical = (pieces_[i].seg >> 63) != 0;
            const int line =
                static_cast<int>(static_cast<std::int64_t>((pieces_[i].seg >> 31) & 0xFFFFFFFFull) - (1 << 30));
            cuts.clear();
            // Every end of a piece becomes a cut, so between two neighbouring cuts a piece covers
            // the whole interval or none of it.
            for (std::size_t k = i; k < j; ++k) {
                cuts.push_back(pieces_[k].lo);
                cuts.push_back(pieces_[k].hi);
            }
            std::sort(cuts.begin(), cuts.end());
            cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
            int runDir = 0, runLo = 0, runOwner = -1;
            for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
                const int a = cuts[c], b = cuts[c + 1];
                // -2 means not covered, because -1 is already a real owner value.
                int plusOwner = -2, minusOwner = -2;
                for (std::size_t k = i; k < j; ++k)
                    if (pieces_[k].lo <= a && pieces_[k].hi >= b) {
                        if (pieces_[k].dir > 0 && plusOwner == -2) plusOwner = pieces_[k].owner;
                        if (pieces_[k].dir < 0 && minusOwner == -2) minusOwner = pieces_[k].owner;
                    }
                int dir = 0, owner = -1;
                // Covered from both directions means solid on both sides, so dir stays 0 and the
                // interval vanishes. A full side over 0 to 1024 going + and a sprite edge over 256
                // to 1024 going - leave only 0 to 256.
                if (plusOwner != -2 && minusOwner == -2) dir = 1, owner = plusOwner;
                else if (minusOwner != -2 && plusOwner == -2) dir = -1, owner = minusOwner;
                // Neighbouring intervals with equal direction and owner are joined and written
                // when either changes, which avoids needless vertices.
                if (dir != runDir || owner != runOwner) {
                    if (runDir != 0) EmitPiece(vertical, line, runLo, a, runDir, runOwner);
                    runDir = dir;
                    runOwner = owner;
                    runLo = a;
                }
            }
            // The last run has no later interval to end it, so it closes at the final cut.
            if (runDir != 0) EmitPiece(vertical, line, runLo, cuts.back(), runDir, runOwner);
            i = j;
        }
    }

    // Sprite edges off the grid lines cancel only against an exact opposite edge.
    void CancelGeneric() {
        if (generic_.empty()) return;
        // Orders the two end points by key, so an edge and its reverse get the same value and sort
        // next to each other.
        auto canon = [](const Edge& e) {
            const bool fwd = PointKey(e.p) < PointKey(e.q);
            return std::pair<std::uint64_t, std::uint64_t>(fwd ? PointKey(e.p) : PointKey(e.q),
                                                           fwd ? PointKey(e.q) : PointKey(e.p));
        };
        std::sort(generic_.begin(), generic_.end(), [&](const Edge& a, const Edge& b) { return canon(a) < canon(b); });
        for (std::size_t i = 0; i < generic_.size();) {
            std::size_t j = i;
            while (j < generic_.size() && canon(generic_[j]) == canon(generic_[i])) ++j;
            // Within a group, forward and backward copies cancel pairwise.
            std::vector<const Edge*> fwd, back;
            for (std::size_t k = i; k < j; ++k)
                (PointKey(generic_[k].p) < PointKey(generic_[k].q) ? fwd : back).push_back(&generic_[k]);
            // Two forward copies and one backward copy give n = 1, and one forward edge survives.
            // Survivors join the edges that go on to the walk.
            const std::size_t n = std::min(fwd.size(), back.size());
            for (std::size_t k = n; k < fwd.size(); ++k) edges_.push_back(*fwd[k]);
            for (std::size_t k = n; k < back.size(); ++k) edges_.push_back(*back[k]);
            i = j;
        }
    }

    // Returns the newest edge starting at p, the head of its nextSame list, or -1. Linear probing
    // ends at a free slot, and the table always has some, as at least half of it is empty.
    int Find(IP p) const {
        const std::uint64_t key = PointKey(p);
        std::size_t h = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask_;
        while (slots_[h] >= 0) {
            if (edges_[static_cast<std::size_t>(slots_[h])].p == p) return slots_[h];
            h = (h + 1) & mask_;
        }
        return -1;
    }

    void LinkAndWalk(std::vector<TileChain>& out) {
        const std::size_t n = edges_.size();
        if (n == 0) return;
        // A power of two, so masking replaces the modulo, and at least twice the edge count: 20
        // edges give 64 slots.
        std::size_t cap = 16;
        while (cap < n * 2) cap <<= 1;
        mask_ = cap - 1;
        slots_.assign(cap, -1);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t key = PointKey(edges_[i].p);
            std::size_t h = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask_;
            while (slots_[h] >= 0 && !(edges_[static_cast<std::size_t>(slots_[h])].p == edges_[i].p))
                h = (h + 1) & mask_;
            // Edges with the same start share one slot. The newer edge takes it and links to the
            // older one, so nothing is lost at corners where several edges begin.
            if (slots_[h] >= 0) edges_[i].nextSame = slots_[h];
            slots_[h] = static_cast<int>(i);
        }
        std::vector<char> used(n, 0);
        std::vector<int> loop;
        for (std::size_t start = 0; start < n; ++start) {
            if (used[start]) continue;
            loop.clear();
            loop.push_back(static_cast<int>(start));
            // Marked at once, but still accepted as a successor below, since coming back to it is
            // how a loop is recognised as closed.
            used[start] = 1;
            int cur = static_cast<int>(start);
            bool closed = false;
            for (;;) {
                const Edge& e = edges_[static_cast<std::size_t>(cur)];
                const std::int64_t dx = e.q.x - e.p.x, dy = e.q.y - e.p.y;
                int best = -1;
                // Lies below -pi, the lowest value atan2 can return, so the first candidate is
                // taken.
                double bestTurn = -10;
                auto consider = [&](int cand) {
                    const Edge& c = edges_[static_cast<std::size_t>(cand)];
                    const std::int64_t vx = c.q.x - c.p.x, vy = c.q.y - c.p.y;
                    // Angle from the current direction to the candidate, positive to the left. The
                    // leftmost way stays with the same solid: going up the right side of cell
                    // (0,0) to (1,1), its top edge turns +90 degrees while the lower edge of cell
                    // (1,1) turns -90, so cells touching at a corner get separate loops.
                    const double turn = std::atan2(static_cast<double>(dx * vy - dy * vx), static_cast<double>(dx * vx + dy * vy));
                    if (turn > bestTurn) {
                        bestTurn = turn;
                        best = cand;
                    }
                };
                // Most corners have one way on; the turn decides only between several.
                const int first = Find(e.q);
                if (first >= 0 && edges_[static_cast<std::size_t>(first)].nextSame < 0) {
                    if (!used[static_cast<std::size_t>(first)] || first == static_cast<int>(start)) best = first;
                } else {
                    for (int c = first; c >= 0; c = edges_[static_cast<std::size_t>(c)].nextSame)
                        if (!used[static_cast<std::size_t>(c)] || c == static_cast<int>(start)) consider(c);
                }
                // No unused edge leads on, so the chain stays open and EmitLoop gives its outer
                // ends extrapolated ghosts.
                if (best < 0) break;
                if (best == static_cast<int>(start)) {
                    closed = true;
                    break;
                }
                used[static_cast<std::size_t>(best)] = 1;
                loop.push_back(best);
                cur = best;
            }
            EmitLoop(loop, closed, out);
        }
    }

    // The far end of the one cell side of `e` at its start (atStart) or its end: the
    // ghost a neighbouring chain sees, the same whether or not the sides were merged.
    static IP GhostEnd(const Edge& e, bool atStart) {
        // An edge that is not a multi-cell run counts as a single side, so its other end is the
        // ghost.
        if (!e.run) return atStart ? e.q : e.p;
        // The signs give a unit step along the axis-aligned run. For a run from (0,0) to (5Q,0)
        // the ghost is (Q,0) at its start and (4Q,0) at its end.
        const int sx = (e.q.x > e.p.x) - (e.q.x < e.p.x), sy = (e.q.y > e.p.y) - (e.q.y < e.p.y);
        return atStart ? IP{e.p.x + sx * Q, e.p.y + sy * Q} : IP{e.q.x - sx * Q, e.q.y - sy * Q};
    }

    // Back from snapped units to cells: 1536 becomes 1.5.
    Vector2 ToCell(IP p) const {
        return {static_cast<float>(p.x) / static_cast<float>(Q), static_cast<float>(p.y) / static_cast<float>(Q)};
    }

    // Drops vertices between collinear edges (the ends of open runs stay).
    static void MergeCollinear(std::vector<IP>& v, bool closed) {
        // Two points have no middle vertex to drop.
        if (v.size() < 3) return;
        std::vector<IP> r;
        r.reserve(v.size());
        const std::size_t n = v.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (!closed && (i == 0 || i + 1 == n)) {
                r.push_back(v[i]);
                continue;
            }
            const IP a = v[(i + n - 1) % n], b = v[i], c = v[(i + 1) % n];
            const std::int64_t dot = static_cast<std::int64_t>(b.x - a.x) * (c.x - b.x) +
                                     static_cast<std::int64_t>(b.y - a.y) * (c.y - b.y);
            // The positive dot product demands that the path carries on the same way; a vertex
            // where it doubles back is in line too but must stay. Of (0,0), (1024,0), (2048,0) the
            // middle one goes.
            if (Cross(a, b, c) == 0 && dot > 0) continue;
            r.push_back(b);
        }
        v.swap(r);
    }

    void EmitLoop(const std::vector<int>& loop, bool closed, std::vector<TileChain>& out) {
        const std::size_t n = loop.size();
        // Wraps the index, so callers may pass positions beyond n after rotating the start.
        auto E = [&](std::size_t i) -> const Edge& { return edges_[static_cast<std::size_t>(loop[i % n])]; };
        bool same = true;
        for (std::size_t i = 1; i < n && same; ++i) same = E(i).owner == E(0).owner;
        std::vector<IP> v;
        if (closed && same) {
            // A loop wholly in chunks that are not being rebuilt was needed for the walk only.
            if (E(0).owner < 0) return;
            // Start points suffice, as each edge ends where the next begins and the last returns
            // to the first.
            for (std::size_t i = 0; i < n; ++i) v.push_back(E(i).p);
            MergeCollinear(v, true);
            if (v.size() < 3) return;
            TileChain c;
            c.chunk = E(0).owner;
            c.loop = true;
            for (IP p : v) c.points.push_back(ToCell(p));
            out.push_back(std::move(c));
            return;
        }
        // Runs of one owner; a closed loop is rotated to start at an owner change.
        std::size_t first = 0;
        // Without the rotation, a stretch of one owner spanning the end of the list would be
        // broken into two chains. A closed loop that gets here has mixed owners, so a change is
        // always found.
        if (closed)
            for (std::size_t i = 0; i < n; ++i)
                if (E(i).owner != E(i + n - 1).owner) {
                    first = i;
                    break;
                }
        for (std::size_t i = 0; i < n;) {
            const int owner = E(first + i).owner;
            std::size_t j = i;
            while (j < n && E(first + j).owner == owner) ++j;
            if (owner >= 0) {
                v.clear();
                for (std::size_t k = i; k < j; ++k) v.push_back(E(first + k).p);
                // An open stretch also needs the end of its last edge, which is where the next
                // owner's chain begins.
                v.push_back(E(first + j - 1).q);
                MergeCollinear(v, false);
                TileChain c;
                c.chunk = owner;
                for (IP p : v) c.points.push_back(ToCell(p));
                // The neighbours along the loop, whatever their owner. At the outer ends of an
                // open chain there is none, so the chain's own end edge is used.
                const Edge& before = (closed || i > 0) ? E(first + i + n - 1) : E(first + i);
                const Edge& after = (closed || j < n) ? E(first + j) : E(first + j - 1);
                // Without a neighbour the end edge is mirrored across its end point: a first edge
                // from (0,0) to (1,0) gives (-1,0), which Box2D sees as the line going straight
                // on.
                c.prev = (closed || i > 0) ? ToCell(GhostEnd(before, false)) : ToCell(before.p) * 2.0f - ToCell(before.q);
                c.next = (closed || j < n) ? ToCell(GhostEnd(after, true)) : ToCell(after.q) * 2.0f - ToCell(after.p);
                out.push_back(std::move(c));
            }
            i = j;
        }
    }

    // Both references belong to the caller of Outline and are used only while Run works.
    const TileColliderSource& src_;
    const ChunkLayout& layout_;
    std::vector<char> ownedFlag_;
    bool empty_ = false;
    // Window in cells, lower bounds inclusive and upper ones exclusive, ring included.
    int wx0_ = 0, wy0_ = 0, wx1_ = 0, wy1_ = 0;
    std::vector<std::uint8_t> kinds_;
    std::vector<TileColliderType> types_;
    // Edges that survive cancelling, filled by EmitEdges, ResolvePieces and CancelGeneric. The
    // list must not grow once LinkAndWalk has indexed it.
    std::vector<Edge> edges_;
    std::vector<Edge> generic_;
    std::vector<Piece> pieces_;
    std::vector<IP> shapePoints_;  // snapped sprite outlines of the window's sprite cells
    std::vector<CellShape> shapes_;
    std::vector<SideRun> colRuns_[2];
    std::vector<Word> fullBits_, emptyBits_, shapeBits_;
    std::vector<Word> scratch_[8];
    std::vector<int> rowOwners_;
    std::vector<std::vector<Vector2>> cellPolys_;
    // Hash table from start point to edge index, with -1 for a free slot; mask_ is its size minus
    // 1.
    std::vector<int> slots_;
    std::size_t mask_ = 0;
};

} // namespace

void Outline(const TileColliderSource& src, const ChunkLayout& layout, const std::vector<int>& owned,
             std::vector<TileChain>& out) {
    // A new builder per call, as its lists start empty. Chains are appended to out, and what it
    // held before stays.
    OutlineBuilder b(src, layout, owned);
    b.Run(out);
}

void CellPolygons(const TileColliderSource& src, int x, int y, std::vector<std::vector<Vector2>>& out) {
    // Appends to out without clearing it. Grid cells give their unit square counter-clockwise,
    // sprite cells their transformed outlines, and cells of other types nothing.
    const TileColliderType t = src.GetColliderType(x, y);
    if (t == TileColliderType::Grid) {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        out.push_back({{fx, fy}, {fx + 1, fy}, {fx + 1, fy + 1}, {fx, fy + 1}});
    } else if (t == TileColliderType::Sprite) {
        SpriteOutlines(src, x, y, out);
    }
}

void FilledShapes(const TileColliderSource& src, const ChunkLayout& layout, int chunk,
                  std::vector<std::vector<Vector2>>& out) {
    const int cx = chunk % layout.chunksX, cy = chunk / layout.chunksX;
    const int x0 = layout.cellMin.x + cx * layout.chunkSize, y0 = layout.cellMin.y + cy * layout.chunkSize;
    // Chunks at the upper edges of the map may be cut short, so the far bounds are clipped to it.
    const int x1 = std::min(x0 + layout.chunkSize, layout.cellMin.x + layout.cellCount.x);
    const int y1 = std::min(y0 + layout.chunkSize, layout.cellMin.y + layout.cellCount.y);
    const int w = x1 - x0, h = y1 - y0;
    // A chunk clipped to nothing would otherwise give a zero or negative buffer size.
    if (w <= 0 || h <= 0) return;
    // Kept between calls: a map's chunks come one after another, most of them empty.
    thread_local std::vector<TileColliderType> types;
    thread_local std::vector<char> full;
    types.resize(static_cast<std::size_t>(w * h));
    src.GetColliderTypes(x0, y0, w, h, types.data(), w);
    if (std::all_of(types.begin(), types.end(), [](TileColliderType t) { return t == TileColliderType::None; })) return;
    // Reset on each call, since the buffer still holds the marks of the previous chunk.
    full.assign(static_cast<std::size_t>(w * h), 0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Index within the clipped chunk, row by row with width w, the layout requested from
            // GetColliderTypes.
            const std::size_t i = static_cast<std::size_t>((y - y0) * w + (x - x0));
            if (types[i] == TileColliderType::Grid) full[i] = 1;
            else if (types[i] == TileColliderType::Sprite) SpriteOutlines(src, x, y, out);
        }
    // Greedy rectangles: widest run along x, then as many rows up as match.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Empty cells, sprite cells and cells already inside a rectangle are all 0 here and
            // start nothing.
            if (!full[static_cast<std::size_t>(y * w + x)]) continue;
            int rw = 0;
            while (x + rw < w && full[static_cast<std::size_t>(y * w + x + rw)]) ++rw;
            int rh = 1;
            // Each further row must be full over the whole width rw. Rows 110 and then 111 give a
            // 2 by 2 rectangle and a single cell at (2,1).
            for (; y + rh < h; ++rh) {
                bool row = true;
                for (int k = 0; k < rw && row; ++k) row = full[static_cast<std::size_t>((y + rh) * w + x + k)] != 0;
                if (!row) break;
            }
            // Clears the covered cells so that later starts cannot overlap this rectangle; each
            // grid cell ends up in exactly one.
            for (int j = 0; j < rh; ++j)
                for (int k = 0; k < rw; ++k) full[static_cast<std::size_t>((y + j) * w + x + k)] = 0;
            // Back from chunk-local positions to map cells, with corners counter-clockwise as for
            // the sprite outlines.
            const float fx = static_cast<float>(x0 + x), fy = static_cast<float>(y0 + y);
            out.push_back({{fx, fy}, {fx + static_cast<float>(rw), fy}, {fx + static_cast<float>(rw), fy + static_cast<float>(rh)},
                           {fx, fy + static_cast<float>(rh)}});
        }
}

} // namespace kvx::detail

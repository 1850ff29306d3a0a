/*
 * Checks that the outline builder turns a grid of tiles into chains that follow the border between
 * solid and empty, split by chunk. A small in-memory grid feeds detail::Outline through the
 * TileColliderSource interface, and the resulting chains are reduced to integer points so they can
 * be compared exactly and in no particular order. One test works out the expected sides cell by
 * cell from random grids; the other compares builds with each other, partial against whole and
 * square sprites against full cells. The seeds are fixed, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/physics/detail/TileGeometry.h"

namespace kvx::detail {
namespace {

// A plain grid source: full cells either as whole-cell colliders or as square sprites
// (turned and mirrored as a tile palette may store them), and slopes.
class Cells final : public TileColliderSource {
public:
    enum Tile : unsigned char { Empty, Full, SquareSprite, Slope };

    // turns_ takes its length from tiles_, which works because tiles_ is declared first; the
    // members must keep that order.
    Cells(int w, int h) : w_(w), h_(h), tiles_(static_cast<std::size_t>(w * h), Empty), turns_(tiles_.size(), 0) {}
    // The low two bits of turn count quarter turns clockwise and the bit worth 4 adds a mirror, so
    // 5 is one quarter turn plus a mirror. Coordinates are not checked and must lie inside the
    // grid.
    void Set(int x, int y, Tile t, int turn = 0) {
        tiles_[I(x, y)] = t;
        turns_[I(x, y)] = static_cast<unsigned char>(turn);
    }
    Tile At(int x, int y) const { return static_cast<Tile>(tiles_[I(x, y)]); }

    Vector2Int colliderCellMin() const override { return {0, 0}; }
    Vector2Int colliderCellCount() const override { return {w_, h_}; }
    TileColliderType GetColliderType(int x, int y) const override {
        return At(x, y) == Empty ? TileColliderType::None
               : At(x, y) == Full ? TileColliderType::Grid
                                  : TileColliderType::Sprite;
    }
    // The bool becomes a count of 1 or 0.
    int GetSpriteShapeCount(int x, int y) const override { return At(x, y) == SquareSprite || At(x, y) == Slope; }
    // The spans point at static arrays, so they stay valid after the call. Points are relative to
    // the cell's centre and run counterclockwise. Tiles without a sprite shape also get the slope
    // here, so callers must ask for the count first.
    std::span<const Vector2> GetSpriteShape(int x, int y, int) const override {
        static const Vector2 square[] = {{0.5f, 0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}};
        static const Vector2 slope[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}};
        if (At(x, y) == SquareSprite) return square;
        return slope;
    }
    Matrix4x4 GetCellTransform(int x, int y) const override {
        const int t = turns_[I(x, y)];
        Matrix4x4 m = Matrix4x4::Rotate(Quaternion::Euler(0, 0, -90.0f * static_cast<float>(t & 3)));
        // A mirror reverses the winding of the shape, so the builder cannot take the order of the
        // points as given.
        if (t & 4) m = m * Matrix4x4::Scale({-1, 1, 1});
        return m;
    }

private:
    std::size_t I(int x, int y) const { return static_cast<std::size_t>(y * w_ + x); }
    int w_, h_;
    std::vector<unsigned char> tiles_, turns_;
};

constexpr int kChunk = 16;

ChunkLayout LayoutOf(const Cells& c) {
    ChunkLayout l;
    l.cellMin = c.colliderCellMin();
    l.cellCount = c.colliderCellCount();
    l.chunkSize = kChunk;
    // Rounds up so that a partly filled last column gets a chunk: 40 cells give (40 + 15) / 16 = 3
    // chunks, the last one 8 cells wide.
    l.chunksX = (l.cellCount.x + kChunk - 1) / kChunk;
    return l;
}

using Point = std::pair<int, int>;
using Side = std::pair<Point, Point>; // directed, solid on the left

// Works in quarter units so that corners compare as integers without float noise: 2.5 becomes 10
// and the cell corner 3 becomes 12.
Point Snap(Vector2 p) { return {static_cast<int>(std::lround(p.x * 4)), static_cast<int>(std::lround(p.y * 4))}; }

// A chain as comparable text-free data: loops start at their lowest point.
using ChainKey = std::tuple<int, bool, std::vector<Point>, Point, Point>;

// A multiset ignores the order of the chains but still shows one that was emitted twice.
std::multiset<ChainKey> Keys(const std::vector<TileChain>& chains) {
    std::multiset<ChainKey> out;
    for (const TileChain& c : chains) {
        std::vector<Point> pts;
        for (Vector2 p : c.points) pts.push_back(Snap(p));
        // A loop may start at any of its corners, so it is rotated to begin at the smallest pair,
        // by x and then y.
        if (c.loop) std::rotate(pts.begin(), std::min_element(pts.begin(), pts.end()), pts.end());
        // Ghost points matter only for open chains. For loops they are blanked, so leftover values
        // cannot make equal loops differ.
        out.insert({c.chunk, c.loop, pts, c.loop ? Point{} : Snap(c.prev), c.loop ? Point{} : Snap(c.next)});
    }
    return out;
}

// An empty owned list asks for the whole grid. The qualified call inside reaches the builder and
// not this wrapper.
std::vector<TileChain> Outline(const Cells& cells, std::vector<int> owned = {}) {
    std::vector<TileChain> out;
    detail::Outline(cells, LayoutOf(cells), owned, out);
    return out;
}

Cells RandomFullCells(unsigned seed, int w, int h) {
    std::mt19937 rng(seed);
    Cells c(w, h);
    // The remainder of the raw generator output is used because the standard library's
    // distributions may differ between platforms, while mt19937 itself does not.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (rng() % 100 < 55) c.Set(x, y, Cells::Full);
    return c;
}

// Full cells only: the chains cover exactly the cell sides between full and empty cells,
// each once, in its direction, owned by the chunk of its full cell; corners stay, straight
// runs are one edge, and an open chain's ghosts are the neighbouring sides' far ends.
TEST(TileOutline, CoversExactlyTheExposedSidesOfARandomGrid) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const Cells cells = RandomFullCells(seed, 40, 37);
        // Cells beyond the edge count as empty, so full cells on the rim expose their outer sides.
        auto full = [&](int x, int y) { return x >= 0 && y >= 0 && x < 40 && y < 37 && cells.At(x, y) == Cells::Full; };
        std::map<Side, int> expected; // side -> owner chunk
        for (int y = 0; y < 37; ++y)
            for (int x = 0; x < 40; ++x) {
                if (!full(x, y)) continue;
                // The grid is three chunks wide, so cell (20, 33) belongs to chunk 2 * 3 + 1 = 7.
                const int owner = (y / kChunk) * 3 + x / kChunk;
                // The four sides run counterclockwise round the cell, which keeps the solid on the
                // left: the bottom goes right, the right side up, the top left and the left side
                // down.
                if (!full(x, y - 1)) expected[{{x, y}, {x + 1, y}}] = owner;
                if (!full(x + 1, y)) expected[{{x + 1, y}, {x + 1, y + 1}}] = owner;
                if (!full(x, y + 1)) expected[{{x + 1, y + 1}, {x, y + 1}}] = owner;
                if (!full(x - 1, y)) expected[{{x, y + 1}, {x, y}}] = owner;
            }
        auto sideKey = [](Point a, Point b) { return Side{{a.first / 4, a.second / 4}, {b.first / 4, b.second / 4}}; };
        std::map<Side, int> got;
        for (const TileChain& c : Outline(cells)) {
            std::vector<Point> pts;
            for (Vector2 p : c.points) pts.push_back(Snap(p));
            const std::size_t n = pts.size();
            // A loop has one edge more than an open chain, the one from its last point back to the
            // first. Adding to i instead of subtracting from n avoids unsigned wrap-around.
            for (std::size_t i = 0; i + (c.loop ? 0 : 1) < n; ++i) {
                const Point a = pts[i], b = pts[(i + 1) % n];
                const int dx = (b.first > a.first) - (b.first < a.first), dy = (b.second > a.second) - (b.second < a.second);
                ASSERT_TRUE(dx == 0 || dy == 0) << "seed " << seed;
                // Splits a merged edge into cell sides, 4 quarter units at a time: from (0, 0) to
                // (12, 0) gives three sides. A slanted edge might never reach b, so the assertion
                // above must come first.
                for (Point p = a; p != b; p = {p.first + dx * 4, p.second + dy * 4}) {
                    const Side s = sideKey(p, {p.first + dx * 4, p.second + dy * 4});
                    EXPECT_TRUE(got.emplace(s, c.chunk).second) << "side covered twice, seed " << seed;
                }
                // No vertex between two edges going the same way.
                if (c.loop || i + 2 < n) {
                    const Point d = pts[(i + 2) % n];
                    const int ex = (d.first > b.first) - (d.first < b.first), ey = (d.second > b.second) - (d.second < b.second);
                    EXPECT_FALSE(ex == dx && ey == dy) << "unmerged straight run, seed " << seed;
                }
            }
            if (!c.loop) {
                const Side before = sideKey(Snap(c.prev), pts.front()), after = sideKey(pts.back(), Snap(c.next));
                // An open chain ends where its neighbour belongs to another chunk, so each ghost
                // side must exist and have a different owner. The count is tested first because
                // operator[] would insert a missing side and spoil the final comparison.
                EXPECT_TRUE(expected.count(before) && expected[before] != c.chunk) << "seed " << seed;
                EXPECT_TRUE(expected.count(after) && expected[after] != c.chunk) << "seed " << seed;
            }
        }
        EXPECT_EQ(got, expected) << "seed " << seed;
    }
}

// Rebuilding some chunks gives exactly their chains of a whole build (ghosts included),
// and full cells given as square sprites, in any turn or mirror, outline as whole cells,
// also where they meet slopes.
TEST(TileOutline, PartialBuildsAndSquareSpritesMatchTheWholeBuild) {
    std::mt19937 rng(7);
    Cells grid(48, 40), sprites(48, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x) {
            const unsigned r = rng() % 100;
            const int turn = static_cast<int>(rng() % 8);
            if (r < 45) {
                grid.Set(x, y, Cells::Full);
                // Odd values become square sprites in one of eight poses and even ones whole-cell
                // colliders, so both kinds meet along shared sides. The turn must leave no trace
                // in the outline.
                sprites.Set(x, y, r % 2 ? Cells::SquareSprite : Cells::Full, turn);
            } else if (r < 60) {
                grid.Set(x, y, Cells::Slope, turn & 3);
                sprites.Set(x, y, Cells::Slope, turn & 3);
            }
        }
    const auto whole = Keys(Outline(grid));
    EXPECT_EQ(Keys(Outline(sprites)), whole);

    // The owned chunks border on chunks that are not rebuilt, such as those around chunk 4. Their
    // cells must still be read, or shared borders would be outlined and the ghosts would be wrong.
    for (const std::vector<int>& owned : {std::vector<int>{0}, {4}, {1, 5}, {8, 10, 11}}) {
        std::multiset<ChainKey> expected;
        for (const ChainKey& k : whole)
            if (std::find(owned.begin(), owned.end(), std::get<0>(k)) != owned.end()) expected.insert(k);
        // The partial build comes from the sprite grid and the expected chains from the plain one,
        // so both properties are tested together.
        EXPECT_EQ(Keys(Outline(sprites, owned)), expected) << "first owned chunk " << owned.front();
    }
}

} // namespace
} // namespace kvx::detail

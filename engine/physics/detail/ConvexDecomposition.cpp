/*
 * Cuts a simple polygon into convex counter-clockwise pieces with a limited vertex count.
 * DecomposeConvex first fixes the winding and removes redundant points, since the later tests read
 * a positive cross product as a convex corner. An outline that is already convex is passed through
 * or split as a fan; others are clipped into triangles held as index lists, so that shared
 * diagonals can be matched exactly when neighbours are merged. Indices become points again only at
 * the end.
 */
#include "engine/physics/detail/ConvexDecomposition.h"

#include <algorithm>
#include <cmath>

namespace kvx::detail {

namespace {

float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Scale-aware tolerance for "collinear" and "same point".
float Tolerance(const std::vector<b2Vec2>& p) {
    // The floor of 1 keeps the tolerance from shrinking to nothing near the origin. With a largest
    // coordinate of 50 it is 5e-5.
    float ext = 0;
    for (const b2Vec2& v : p) ext = std::max(ext, std::max(std::fabs(v.x), std::fabs(v.y)));
    return std::max(ext, 1.0f) * 1e-6f;
}

// Removes one vertex per pass and starts over, because each removal gives its neighbours new
// corners to test. Stops below three points, which DecomposeConvex then rejects.
void Clean(std::vector<b2Vec2>& p) {
    const float eps = Tolerance(p);
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            const b2Vec2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
            const bool same = std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps;
            // The cross product divided by this length is b's distance from line ac. The lower
            // bound avoids dividing by zero at a spike where a equals c, which is then removed.
            const float len = std::max((c - a).Length(), eps);
            if (same || std::fabs(Cross(a, b, c)) / len <= eps) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                break;
            }
        }
    }
}

// Expects a counter-clockwise triangle. Points on its border count as inside, so a vertex touching
// a candidate ear blocks it.
bool PointInTriangle(b2Vec2 p, b2Vec2 a, b2Vec2 b, b2Vec2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Accepts flat corners, which merging can create where two diagonals end.
bool ConvexIndices(const std::vector<b2Vec2>& pts, const std::vector<int>& poly) {
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Cross(pts[static_cast<std::size_t>(poly[i])], pts[static_cast<std::size_t>(poly[(i + 1) % n])],
                  pts[static_cast<std::size_t>(poly[(i + 2) % n])]) < 0)
            return false;
    return true;
}

} // namespace

// Shoelace sum: the unit square (0,0), (1,0), (1,1), (0,1) adds 0 + 1 + 1 + 0 and gives 2.
float SignedArea2(const b2Vec2* pts, int n) {
    float a = 0;
    for (int i = 0; i < n; ++i) {
        const b2Vec2 p = pts[i], q = pts[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a;
}

bool IsConvexCCW(const b2Vec2* pts, int n) {
    if (n < 3) return false;
    for (int i = 0; i < n; ++i)
        if (Cross(pts[i], pts[(i + 1) % n], pts[(i + 2) % n]) < 0) return false;
    // Points all in line pass every turn test with zero, so the area has to rule them out.
    return SignedArea2(pts, n) > 0;
}

// Needs maxVertices of at least 3, as the fan advances by maxVertices - 2.
bool DecomposeConvex(const b2Vec2* in, int n, int maxVertices, std::vector<std::vector<b2Vec2>>& pieces) {
    pieces.clear();
    std::vector<b2Vec2> pts(in, in + n);
    if (SignedArea2(pts.data(), n) < 0) std::reverse(pts.begin(), pts.end());
    Clean(pts);
    const int m = static_cast<int>(pts.size());
    if (m < 3 || SignedArea2(pts.data(), m) <= 0) return false;

    if (IsConvexCCW(pts.data(), m)) {
        if (m <= maxVertices) {
            pieces.push_back(pts);
            return true;
        }
        // Fan of pieces sharing vertex 0.
        for (int start = 1; start < m - 1; start += maxVertices - 2) {
            // With 10 points and a limit of 8, the first piece is 0 to 7 and the second is 0, 7,
            // 8, 9; they share the diagonal from 0 to 7.
            std::vector<b2Vec2> piece{pts[0]};
            for (int k = start; k < std::min(m, start + maxVertices - 1); ++k) piece.push_back(pts[static_cast<std::size_t>(k)]);
            if (piece.size() >= 3) pieces.push_back(std::move(piece));
        }
        return true;
    }

    // Ear clipping.
    std::vector<int> idx(static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i) idx[static_cast<std::size_t>(i)] = i;
    std::vector<std::vector<int>> polys;
    int guard = 0;
    // Each pass removes one index or leaves the loop; the guard is a second bound.
    while (idx.size() > 3 && guard++ < 4 * m * m) {
        const std::size_t k = idx.size();
        bool clipped = false;
        for (std::size_t i = 0; i < k; ++i) {
            const int ia = idx[(i + k - 1) % k], ib = idx[i], ic = idx[(i + 1) % k];
            const b2Vec2 a = pts[static_cast<std::size_t>(ia)], b = pts[static_cast<std::size_t>(ib)],
                         c = pts[static_cast<std::size_t>(ic)];
            if (Cross(a, b, c) <= 0) continue; // reflex or flat
            bool inside = false;
            for (std::size_t j = 0; j < k && !inside; ++j) {
                const int ij = idx[j];
                if (ij == ia || ij == ib || ij == ic) continue;
                inside = PointInTriangle(pts[static_cast<std::size_t>(ij)], a, b, c);
            }
            if (inside) continue;
            polys.push_back({ia, ib, ic});
            // Dropping b turns a to c into a border edge, so a later triangle runs along it the
            // other way. The merge step relies on that opposite direction.
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) break; // self-intersecting input: keep what was clipped
    }
    if (idx.size() == 3) polys.push_back(idx);
    if (polys.empty()) return false;

    // Merge neighbours across shared diagonals while convex and small enough.
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t p = 0; p < polys.size() && !merged; ++p) {
            for (std::size_t q = p + 1; q < polys.size() && !merged; ++q) {
                const auto& P = polys[p];
                const auto& Q = polys[q];
                // The two shared corners count once: two triangles make 3 + 3 - 2 = 4 vertices.
                if (P.size() + Q.size() - 2 > static_cast<std::size_t>(maxVertices)) continue;
                for (std::size_t i = 0; i < P.size() && !merged; ++i) {
                    const int a = P[i], b = P[(i + 1) % P.size()];
                    for (std::size_t j = 0; j < Q.size(); ++j) {
                        if (Q[j] != b || Q[(j + 1) % Q.size()] != a) continue;
                        // P: ... a b ...   Q: ... b a ...  -> walk P from b to a, then Q after a up to b.
                        std::vector<int> u;
                        // For P = 0,1,2 and Q = 0,2,3 the shared edge is 2 to 0; P gives 0,1,2 and
                        // Q adds 3.
                        for (std::size_t s = 0; s < P.size(); ++s) u.push_back(P[(i + 1 + s) % P.size()]);
                        for (std::size_t s = 2; s < Q.size(); ++s) u.push_back(Q[(j + s) % Q.size()]);
                        if (ConvexIndices(pts, u)) {
                            polys[p] = std::move(u);
                            // q is greater than p, so the erase leaves polys[p] in place and the
                            // reference P valid for the loop conditions still to run. The scan
                            // then restarts, as later indices have shifted.
                            polys.erase(polys.begin() + static_cast<std::ptrdiff_t>(q));
                            merged = true;
                        }
                        // Q holds this directed edge once, so further search is pointless even
                        // when the union was not convex.
                        break;
                    }
                }
            }
        }
    }
    for (const auto& poly : polys) {
        std::vector<b2Vec2> piece;
        for (int i : poly) piece.push_back(pts[static_cast<std::size_t>(i)]);
        pieces.push_back(std::move(piece));
    }
    return true;
}

} // namespace kvx::detail

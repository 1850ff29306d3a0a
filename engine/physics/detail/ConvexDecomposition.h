#pragma once
// Splits a simple polygon (concave allowed, either winding) into convex pieces of at
// most `maxVertices` vertices: ear clipping into triangles, then greedy merging of
// neighbours while the union stays convex. Collinear and duplicate points are dropped.
#include <box2d/b2_math.h>

#include <vector>

namespace kvx::detail {

// Each piece is counter-clockwise. Returns false (and no pieces) for degenerate input.
bool DecomposeConvex(const b2Vec2* pts, int n, int maxVertices, std::vector<std::vector<b2Vec2>>& pieces);

// Twice the signed area (positive for counter-clockwise).
float SignedArea2(const b2Vec2* pts, int n);
bool IsConvexCCW(const b2Vec2* pts, int n);

} // namespace kvx::detail

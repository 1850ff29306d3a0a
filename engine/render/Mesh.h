#pragma once
// Triangles with texture coordinates (v up) and optional vertex colours, in local units.
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/Bounds.h"

namespace kvx {

struct Mesh {
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<Color> colors; // empty: white
    std::vector<int> triangles;

    // A rectangle of the given size around the pivot (a fraction of the size), uv 0..1.
    static std::shared_ptr<Mesh> CreateQuad(Vector2 size, Vector2 pivot = {0.5f, 0.5f});
    Bounds bounds() const;
    // Triangles index existing vertices and every vertex has a uv.
    bool valid() const;
};

} // namespace kvx

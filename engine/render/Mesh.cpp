/*
 * Builds rectangle meshes, computes a mesh's local box and checks that its arrays fit together.
 */
#include "engine/render/Mesh.h"

namespace kvx {

std::shared_ptr<Mesh> Mesh::CreateQuad(Vector2 size, Vector2 pivot) {
    auto m = std::make_shared<Mesh>();
    // Size (4, 2) with pivot (0.5, 0.5) gives the corners (-2, -1) and (2, 1).
    const Vector2 mn{-pivot.x * size.x, -pivot.y * size.y};
    const Vector2 mx = mn + size;
    m->vertices = {{mn.x, mn.y, 0}, {mx.x, mn.y, 0}, {mx.x, mx.y, 0}, {mn.x, mx.y, 0}};
    m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

Bounds Mesh::bounds() const {
    if (vertices.empty()) return {};
    // Starting from a vertex keeps the origin out of the box when the mesh lies away from it.
    Bounds b{vertices[0], vertices[0]};
    for (const Vector3& v : vertices) b.Encapsulate(v);
    return b;
}

bool Mesh::valid() const {
    if (uv.size() != vertices.size() || (!colors.empty() && colors.size() != vertices.size())) return false;
    if (triangles.size() % 3 != 0) return false;
    for (int i : triangles)
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) return false;
    return true;
}

} // namespace kvx

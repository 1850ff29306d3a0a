/*
 * Draws a mesh by turning it into convex polygons in world space, with texture coordinates already
 * scaled and offset by the material. With a repeating texture, polygons are cut along whole
 * texture coordinates and the pieces shifted back to 0..1; otherwise the coordinates are clamped.
 * Four-cornered pieces of one colour go to the context as quads, while the rest gather in a
 * triangle list that is sent before the next quad and at the end.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"

namespace kvx {

namespace {

struct Vert {
    Vector3 p;
    Vector2 uv;
    Color c;
};

Vert Mix(const Vert& a, const Vert& b, float t) {
    return {Vector3::LerpUnclamped(a.p, b.p, t), Vector2::LerpUnclamped(a.uv, b.uv, t),
            Color{a.c.r + (b.c.r - a.c.r) * t, a.c.g + (b.c.g - a.c.g) * t, a.c.b + (b.c.b - a.c.b) * t,
                  a.c.a + (b.c.a - a.c.a) * t}};
}

// Keeps the part of a convex polygon where uv[axis] * sign >= limit * sign.
void Clip(std::vector<Vert>& poly, int axis, float limit, float sign, std::vector<Vert>& scratch) {
    // Walks the edges and adds a crossing point where the two ends lie on different sides. With
    // limit 1 and sign -1, an edge from u = 0.5 to u = 1.5 has da = 0.5 and db = -0.5, so t = 0.5
    // and the new corner sits at u = 1. The division is reached only when the sides differ, so da
    // - db is not zero.
    scratch.clear();
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vert& a = poly[i];
        const Vert& b = poly[(i + 1) % n];
        const float da = ((axis == 0 ? a.uv.x : a.uv.y) - limit) * sign;
        const float db = ((axis == 0 ? b.uv.x : b.uv.y) - limit) * sign;
        if (da >= 0) scratch.push_back(a);
        if ((da >= 0) != (db >= 0)) scratch.push_back(Mix(a, b, da / (da - db)));
    }
    poly.swap(scratch);
}

} // namespace

bool MeshRenderer::GetWorldBounds(Bounds& out) const {
    if (!mesh_ || mesh_->vertices.empty() || !material_) return false;
    const Matrix4x4 m = transform().localToWorldMatrix();
    const Bounds local = mesh_->bounds();
    // Under rotation any corner may become the extreme one, so all eight are transformed: this one
    // starts the box and the loop adds the other seven.
    out = {m.MultiplyPoint3x4(local.min), m.MultiplyPoint3x4(local.min)};
    for (int i = 1; i < 8; ++i)
        out.Encapsulate(m.MultiplyPoint3x4({(i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                                            (i & 4) ? local.max.z : local.min.z}));
    return true;
}

void MeshRenderer::Draw(RenderContext& ctx) {
    // vertex() below indexes the mesh arrays unchecked and relies on valid() having passed.
    if (!mesh_ || !material_ || !mesh_->valid()) return;
    const Mesh& mesh = *mesh_;
    const Material& mat = *material_;
    const Texture* tex = mat.mainTexture.get();
    const bool repeat = tex && tex->wrapMode() == TextureWrapMode::Repeat;
    const Matrix4x4 m = transform().localToWorldMatrix();

    std::vector<RenderContext::WorldVertex> out;
    std::vector<int> indices;
    const auto flushTriangles = [&] {
        if (indices.empty()) return;
        ctx.DrawTriangles(tex, out.data(), static_cast<int>(out.size()), indices.data(), static_cast<int>(indices.size()));
        out.clear();
        indices.clear();
    };
    // Rectangles go out as quads (drawn exactly everywhere), other pieces as triangles.
    const auto emitPolygon = [&](std::vector<Vert> p, Vector2 shift) {
        if (p.size() < 3) return;
        // Moves the piece into the first copy of the picture: in the cell at u = 2, a corner at
        // 2.25 becomes 0.25.
        for (Vert& v : p) v.uv = v.uv - shift;
        if (p.size() == 4 && p[0].c == p[1].c && p[0].c == p[2].c && p[0].c == p[3].c) {
            // Start at the lowest texture corner and go along u first.
            std::size_t k = 0;
            for (std::size_t i = 1; i < 4; ++i)
                if (p[i].uv.x + p[i].uv.y < p[k].uv.x + p[k].uv.y) k = i;
            // With a mirrored picture the outline may go along v first. For corners (1, 0), (0,
            // 0), (0, 1), (1, 1), k is 1 and the next u is not larger, so the walk runs backwards
            // as 1, 0, 3, 2 and yields (0, 0), (1, 0), (1, 1), (0, 1).
            const bool forward = p[(k + 1) % 4].uv.x > p[k].uv.x;
            Vector3 corners[4];
            Vector2 uvs[4];
            for (std::size_t i = 0; i < 4; ++i) {
                const Vert& v = p[forward ? (k + i) % 4 : (k + 4 - i) % 4];
                corners[i] = v.p;
                uvs[i] = v.uv;
            }
            // Triangles gathered so far belong to earlier polygons and must be drawn before this
            // quad.
            flushTriangles();
            ctx.DrawQuad(tex, corners, uvs, p[0].c);
            return;
        }
        const int base = static_cast<int>(out.size());
        for (const Vert& v : p) out.push_back({v.p, v.uv, v.c});
        // A fan from the first corner, which works because the pieces are convex: five corners
        // give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
        for (std::size_t k = 1; k + 1 < p.size(); ++k) {
            indices.push_back(base);
            indices.push_back(base + static_cast<int>(k));
            indices.push_back(base + static_cast<int>(k) + 1);
        }
    };
    const auto vertex = [&](int i) {
        const auto idx = static_cast<std::size_t>(i);
        const Vector2 uv = mesh.uv[idx];
        return Vert{m.MultiplyPoint3x4(mesh.vertices[idx]),
                    {uv.x * mat.mainTextureScale.x + mat.mainTextureOffset.x,
                     uv.y * mat.mainTextureScale.y + mat.mainTextureOffset.y},
                    (mesh.colors.empty() ? Color::white() : mesh.colors[idx]) * mat.color};
    };

    // A quad mesh (the usual background) is cut as one rectangle; anything else triangle by triangle.
    std::vector<std::vector<Vert>> polygons;
    // This index order means that vertices 0 to 3 follow the outline, so they can serve as one
    // polygon.
    const bool quad = mesh.vertices.size() == 4 && mesh.triangles == std::vector<int>{0, 1, 2, 0, 2, 3};
    if (quad) {
        polygons.push_back({vertex(0), vertex(1), vertex(2), vertex(3)});
    } else {
        for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
            polygons.push_back({vertex(mesh.triangles[t]), vertex(mesh.triangles[t + 1]), vertex(mesh.triangles[t + 2])});
    }

    std::vector<Vert> poly, scratch;
    for (const auto& shape : polygons) {
        if (!repeat) {
            poly = shape;
            for (Vert& v : poly) v.uv = {std::clamp(v.uv.x, 0.0f, 1.0f), std::clamp(v.uv.y, 0.0f, 1.0f)};
            emitPolygon(poly, {0, 0});
            continue;
        }
        // A repeating picture: cut the shape at whole texture coordinates so that each piece
        // lies within one copy of the picture.
        float u0 = shape[0].uv.x, u1 = u0, v0 = shape[0].uv.y, v1 = v0;
        for (const Vert& v : shape) {
            u0 = std::min(u0, v.uv.x);
            u1 = std::max(u1, v.uv.x);
            v0 = std::min(v0, v.uv.y);
            v1 = std::max(v1, v.uv.y);
        }
        // A range of 0.25 to 2.5 gives cells 0, 1 and 2. When all coordinates equal one whole
        // number, floor and ceil agree, and the max in the loops still leaves one cell to draw.
        const int iu0 = static_cast<int>(std::floor(u0)), iu1 = static_cast<int>(std::ceil(u1));
        const int iv0 = static_cast<int>(std::floor(v0)), iv1 = static_cast<int>(std::ceil(v1));
        int pieces = 0;
        for (int iv = iv0; iv < std::max(iv1, iv0 + 1); ++iv)
            for (int iu = iu0; iu < std::max(iu1, iu0 + 1); ++iu) {
                // The count runs over all cells of one shape, including those where nothing is
                // left after cutting. The break leaves only the inner loop, but the count stays
                // above the limit, so later rows stop at their first cell.
                if (++pieces > kMaxRepeats) break;
                // Clip changes poly in place, so each cell starts again from the whole shape.
                poly = shape;
                Clip(poly, 0, static_cast<float>(iu), 1, scratch);
                Clip(poly, 0, static_cast<float>(iu + 1), -1, scratch);
                Clip(poly, 1, static_cast<float>(iv), 1, scratch);
                Clip(poly, 1, static_cast<float>(iv + 1), -1, scratch);
                emitPolygon(poly, {static_cast<float>(iu), static_cast<float>(iv)});
            }
    }
    flushTriangles();
}

} // namespace kvx

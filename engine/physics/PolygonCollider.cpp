/*
 * Keeps the outlines as they were given and calls GeometryChanged after each accepted edit;
 * BuildShapes later turns them into body-space polygons.
 */
#include "engine/physics/PolygonCollider.h"

#include "engine/core/Log.h"
#include "engine/physics/detail/Box2DGlue.h"

namespace kvx {

const std::vector<Vector2>& PolygonCollider::GetPath(int index) const {
    static const std::vector<Vector2> none;
    // The reference points into paths_, so a later SetPath, SetPathCount or SetPoints can
    // invalidate it.
    if (index < 0 || index >= pathCount()) return none;
    return paths_[static_cast<std::size_t>(index)];
}

void PolygonCollider::SetPath(int index, std::vector<Vector2> points) {
    if (index < 0) {
        Log::Warning("PolygonCollider::SetPath: negative path index");
        return;
    }
    // On a collider with one path, index 3 grows the list to four; paths 1 and 2 stay empty and
    // BuildShapes skips them.
    if (index >= pathCount()) paths_.resize(static_cast<std::size_t>(index) + 1);
    paths_[static_cast<std::size_t>(index)] = std::move(points);
    GeometryChanged();
}

void PolygonCollider::SetPathCount(int count) {
    paths_.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
    GeometryChanged();
}

void PolygonCollider::SetPoints(std::vector<Vector2> points) {
    paths_.clear();
    paths_.push_back(std::move(points));
    GeometryChanged();
}

void PolygonCollider::BuildShapes(detail::ShapeBuilder& out, const detail::Affine2& toBody) const {
    std::vector<b2Vec2> pts;
    for (const auto& path : paths_) {
        if (path.size() < 3) continue;
        pts.clear();
        // The offset is added before toBody, so it is transformed together with the outline.
        for (const Vector2& p : path) pts.push_back(toBody.Apply(p + offset()));
        out.SimplePolygon(pts.data(), static_cast<int>(pts.size()));
    }
}

} // namespace kvx

/*
 * Stores a box as two opposite corners and derives centre, size and extents from them when asked.
 * Nothing sorts the corners, so callers must keep min at or below max on every axis; an inverted
 * box contains no point.
 */
#pragma once
// Axis-aligned box in world space (renderer bounds, culling).
#include <algorithm>

#include "engine/core/Vector.h"

namespace kvx {

struct Bounds {
    Vector3 min;
    Vector3 max;

    static constexpr Bounds FromMinMax(Vector3 mn, Vector3 mx) { return {mn, mx}; }
    static constexpr Bounds FromCenterSize(Vector3 c, Vector3 s) { return {c - s * 0.5f, c + s * 0.5f}; }

    constexpr Vector3 center() const { return (min + max) * 0.5f; }
    constexpr Vector3 size() const { return max - min; }
    constexpr Vector3 extents() const { return (max - min) * 0.5f; }

    void Encapsulate(Vector3 p) {
        min = Vector3::Min(min, p);
        max = Vector3::Max(max, p);
    }
    void Encapsulate(const Bounds& b) {
        min = Vector3::Min(min, b.min);
        max = Vector3::Max(max, b.max);
    }
    // The amount is the total growth per axis, half on each side: Expand(2) turns 0..4 into -1..5.
    // A negative amount shrinks the box and can invert it.
    void Expand(float amount) {
        const Vector3 e{amount * 0.5f, amount * 0.5f, amount * 0.5f};
        min -= e;
        max += e;
    }
    // Closed on every side, so a flat box still contains its own points.
    constexpr bool Contains(Vector3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    // Boxes that merely touch count as intersecting.
    constexpr bool Intersects(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
               max.z >= o.min.z;
    }
};

} // namespace kvx

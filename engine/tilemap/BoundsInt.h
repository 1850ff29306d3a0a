#pragma once
// A box of cells: the lowest cell and the number of cells along each axis.
#include "engine/core/Vector.h"

namespace kvx {

struct BoundsInt {
    Vector3Int position;
    Vector3Int size;

    constexpr Vector3Int min() const { return position; }
    // One past the last cell on each axis.
    constexpr Vector3Int max() const { return position + size; }
    constexpr int volume() const { return size.x > 0 && size.y > 0 && size.z > 0 ? size.x * size.y * size.z : 0; }
    constexpr bool Contains(Vector3Int c) const {
        return c.x >= position.x && c.y >= position.y && c.z >= position.z && c.x < position.x + size.x &&
               c.y < position.y + size.y && c.z < position.z + size.z;
    }
};

constexpr bool operator==(const BoundsInt& a, const BoundsInt& b) { return a.position == b.position && a.size == b.size; }

} // namespace kvx

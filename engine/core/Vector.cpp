/*
 * Writes vectors to a stream as parenthesised, comma-separated components, such as (1, 2.5, 0),
 * using the float precision already set on the stream.
 */
#include "engine/core/Vector.h"

#include <ostream>

namespace kvx {

std::ostream& operator<<(std::ostream& os, Vector2 v) { return os << '(' << v.x << ", " << v.y << ')'; }
std::ostream& operator<<(std::ostream& os, Vector3 v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
std::ostream& operator<<(std::ostream& os, Vector2Int v) { return os << '(' << v.x << ", " << v.y << ')'; }
std::ostream& operator<<(std::ostream& os, Vector3Int v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

} // namespace kvx

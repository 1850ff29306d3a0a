/*
 * Intersects rays with planes and prints both as text.
 */
#include "engine/core/Geometry.h"

#include <ostream>

namespace kvx {

// Solves Dot(normal, origin + t * direction) + distance = 0 for t. With normal (0,1,0), distance
// 0, origin (0,5,0) and direction (0,-1,0), along is -1, toPlane -5 and enter 5.
bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float along = Vector3::Dot(ray.direction, normal);
    const float toPlane = -Vector3::Dot(ray.origin, normal) - distance;
    if (Mathf::Approximately(along, 0.0f)) {
        enter = 0.0f;
        return false;
    }
    enter = toPlane / along;
    // An origin exactly on the plane gives 0 and counts as a miss.
    return enter > 0.0f;
}

std::ostream& operator<<(std::ostream& os, const Ray& r) {
    return os << "Origin: " << r.origin << ", Dir: " << r.direction;
}
std::ostream& operator<<(std::ostream& os, const Ray2D& r) {
    return os << "Origin: " << r.origin << ", Dir: " << r.direction;
}
std::ostream& operator<<(std::ostream& os, const Plane& p) {
    return os << "(normal:" << p.normal << ", distance:" << p.distance << ')';
}

} // namespace kvx

#include "engine/physics/PlatformEffector.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"

namespace kvx {

bool PlatformEffector::AllowsContact(Vector2 n) const {
    const Vector3 up3 = transform().up();
    Vector2 up{up3.x, up3.y};
    if (rotationalOffset != 0) {
        const float a = rotationalOffset * Mathf::Deg2Rad;
        up = {up.x * std::cos(a) - up.y * std::sin(a), up.x * std::sin(a) + up.y * std::cos(a)};
    }
    // Strictly inside the arc: a side contact on a 180-degree platform passes through.
    return Vector2::Angle(up, n) < 0.5f * surfaceArc - 1e-3f;
}

} // namespace kvx

/*
 * Turns an angle and a magnitude into a world-space force and adds it to the body it is given.
 */
#include "engine/physics/AreaEffector.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"

namespace kvx {

Vector2 AreaEffector::WorldForce() const {
    float degrees = forceAngle_;
    if (!useGlobalAngle_) {
        const Vector3 r = transform().rotation() * Vector3::right();
        // Adds the object's own turn: an angle of 90 on an object rotated by 30 gives 120.
        degrees += std::atan2(r.y, r.x) * Mathf::Rad2Deg;
    }
    const float a = degrees * Mathf::Deg2Rad;
    return Vector2{std::cos(a), std::sin(a)} * forceMagnitude_;
}

void AreaEffector::ApplyToBody(RigidBody& body, float) { body.AddForce(WorldForce()); }

} // namespace kvx

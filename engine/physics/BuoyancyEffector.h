#pragma once
// Makes dynamic bodies float in its area (logs in fluids). The fluid surface lies at
// `surfaceLevel` above the effector object's origin (in its y axis, scaled). For each
// touching collider the submerged part is estimated from the collider's world bounds
// (the fraction of its height below the surface times its area); the body gets an
// upward force of density x submerged area x gravity at the centre of the submerged
// part, and drag proportional to the submerged fraction:
//   -linearDrag x fraction x mass x velocity, -angularDrag x fraction x inertia x spin.
// A body floats when its mass per area is below `density`.
#include "engine/physics/Effector.h"

namespace kvx {

class BuoyancyEffector final : public Effector {
    KVX_COMPONENT(BuoyancyEffector)
public:
    float surfaceLevel = 0;
    float density = 1;
    float linearDrag = 1;
    float angularDrag = 1;

    float SurfaceWorldY() const;

protected:
    void ApplyToCollider(RigidBody& body, Collider& other, float dt) override;
};

} // namespace kvx

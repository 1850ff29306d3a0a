/*
 * Applies lift and drag one collider at a time, taking depth from the bounding box and area from
 * the fixtures.
 */
#include "engine/physics/BuoyancyEffector.h"

#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/Box2DGlue.h"

namespace kvx {

float BuoyancyEffector::SurfaceWorldY() const { return transform().TransformPoint({0, surfaceLevel, 0}).y; }

void BuoyancyEffector::ApplyToCollider(RigidBody& body, Collider& other, float) {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) return;
    const Rect box = other.bounds();
    if (box.height <= 0) return;
    // With the surface at 2 and a box from 1 to 5, (2 - 1) / 4 = 0.25. Clamping gives 1 for a
    // fully sunk box.
    const float fraction = Mathf::Clamp01((SurfaceWorldY() - box.yMin()) / box.height);
    if (fraction <= 0) return;
    std::vector<b2Fixture*> fixtures;
    other.CollectFixtures(fixtures);
    float area = 0;
    for (b2Fixture* f : fixtures) {
        b2MassData md;
        // At density 1 a shape's mass equals its area, whatever density the fixture itself has.
        f->GetShape()->ComputeMass(&md, 1.0f);
        area += md.mass;
    }
    const Vector2 g = world->gravity() * body.gravityScale();
    const float gLen = g.magnitude();
    if (gLen <= 0 || area <= 0) return;
    // Points against gravity, so a negative gravity scale turns the lift around too.
    const Vector2 up = g * (-1.0f / gLen);
    // The middle of the sunk part; lift away from the centre of mass also turns the body.
    const Vector2 at{box.center().x, box.yMin() + 0.5f * fraction * box.height};
    body.AddForceAtPosition(up * (density * area * fraction * gLen), at);
    body.AddForce(body.velocity() * (-linearDrag * fraction * body.mass()));
    if (b2Body* b = body.rt_.b2body)
        b->ApplyTorque(-angularDrag * fraction * body.inertia() * b->GetAngularVelocity(), true);
}

} // namespace kvx

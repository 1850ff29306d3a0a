/*
 * Runs trigger areas that carry an effector for a fixed number of 0.02 s steps and checks how the
 * bodies inside them move. In both tests the area's collider is made a trigger, so that bodies can
 * be inside it, and is marked for use by the effector. The expected values are worked out by hand,
 * with tolerances that leave room for the stepwise solver.
 */
#include <gtest/gtest.h>

#include "engine/physics/AreaEffector.h"
#include "engine/physics/BuoyancyEffector.h"
#include "tests/engine/physics/PhysicsScenario.h"

namespace kvx::test {
namespace {

TEST(AreaEffector, PushesOnlySelectedLayersWhileItsColliderIsOn) {
    PhysicsScene s;
    s.world.SetGravity({0, 0});
    GameObject* fan = s.StaticBox("fan", {0, 0}, {10, 10});
    Collider* area = fan->GetComponent<Collider>();
    area->SetIsTrigger(true);
    area->SetUsedByEffector(true);
    auto* e = fan->AddComponent<AreaEffector>();
    e->SetForceAngle(90);
    e->SetForceMagnitude(10);
    // The mask holds one bit per layer. The crate keeps its default layer, so it must stay at rest
    // although it also lies inside the 10 x 10 area.
    e->SetColliderMask(1u << TestLayers::Hero);
    fan->transform().SetRotation(Quaternion::Euler(0, 0, -90)); // the fan's up (angle 90) now points right
    Physics::SyncTransforms();
    GameObject* player = s.DynamicBox("player", {0, 0}, {0.5f, 0.5f});
    player->SetLayer(TestLayers::Hero);
    GameObject* crate = s.DynamicBox("crate", {0, 2}, {0.5f, 0.5f});
    s.Steps(26);
    const Vector2 v = player->GetComponent<RigidBody>()->velocity();
    // An acceleration of 10 over 25 steps of 0.02 s gives 5. One step is worth 0.2, so the
    // tolerance accepts a push that starts one step earlier or later.
    EXPECT_NEAR(v.x, 10.0f * 0.02f * 25, 0.25f) << "force along the effector's own axes, every step";
    EXPECT_NEAR(v.y, 0.0f, 1e-3f);
    EXPECT_NEAR(crate->GetComponent<RigidBody>()->velocity().x, 0.0f, 1e-6f) << "not on a selected layer";
    area->SetEnabled(false);
    const float before = player->GetComponent<RigidBody>()->velocity().x;
    s.Steps(10);
    EXPECT_NEAR(player->GetComponent<RigidBody>()->velocity().x, before, 1e-4f) << "switched off with its collider";
}

TEST(BuoyancyEffector, FloatsALightBodyAtItsSurface) {
    PhysicsScene s;
    GameObject* pool = s.StaticBox("pool", {0, -5}, {20, 10}); // water from y -10 to 0
    pool->GetComponent<Collider>()->SetIsTrigger(true);
    pool->GetComponent<Collider>()->SetUsedByEffector(true);
    auto* b = pool->AddComponent<BuoyancyEffector>();
    b->surfaceLevel = 5; // above the pool's centre: world y 0
    b->density = 1;
    b->linearDrag = 3;
    GameObject* log = s.DynamicBox("log", {0, 2}, {3, 1});
    // The log has an area of 3 x 1 = 3, so at density 1 it displaces a mass of 3 when fully under.
    // A mass of 1.5 balances with its centre at the surface.
    log->GetComponent<RigidBody>()->SetMass(1.5f); // half the water it displaces
    s.Steps(400);
    EXPECT_NEAR(log->transform().position().y, 0.0f, 0.1f) << "half submerged";
    EXPECT_NEAR(log->GetComponent<RigidBody>()->velocity().y, 0.0f, 0.05f);
}

} // namespace
} // namespace kvx::test

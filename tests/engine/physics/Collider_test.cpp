/*
 * Checks that colliders follow the transforms of their objects: scale, rotation, child offsets and
 * edge lines. Each test builds a small scene, changes a transform or lets it run, then steps or
 * syncs physics before it reads bounds, positions or queries.
 */
#include <gtest/gtest.h>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsScenario.h"

namespace kvx::test {
namespace {

TEST(Collider, GeometryFollowsWorldScaleEveryStep) {
    PhysicsScene s;
    s.StaticBox("ground", {0, -0.5f}, {20, 1});
    // The box is 2 high, so at 1.01 its underside starts 0.01 above the ground's top at 0.
    GameObject* hero = s.DynamicBox("hero", {0, 1.01f}, {1, 2});
    auto* log = hero->AddComponent<ContactLog>();
    s.Steps(20);
    // Squashed a little more every step down to 0.15 of its height, it keeps standing.
    for (float sy = 1.0f; sy > 0.15f; sy -= 0.05f) {
        hero->transform().SetLocalScale({1, sy, 1});
        s.Steps(1);
    }
    hero->transform().SetLocalScale({1, 0.15f, 1});
    s.Steps(30);
    const Rect b = hero->GetComponent<Collider>()->bounds();
    // 2 high times a scale of 0.15 gives 0.3.
    EXPECT_NEAR(b.height, 0.3f, 0.03f);
    EXPECT_NEAR(b.yMin(), 0.0f, 0.03f) << "it settled onto the ground";
    // One enter without its exit means that contact still holds.
    EXPECT_EQ(log->Count("CollisionExit"), log->Count("CollisionEnter") - 1) << "touching the ground at the end";
}

TEST(Collider, ChildCollidersFollowTheirOffsetInTheBodyFrame) {
    PhysicsScene s;
    // Without gravity the body stays at the origin, so the points below can be worked out by hand.
    s.world.SetGravity({0, 0});
    GameObject* body = s.DynamicBox("body", {0, 0}, {0.2f, 0.2f});
    GameObject* arm = GameObject::Create("arm", &body->transform());
    arm->transform().SetLocalPosition({2, 0, 0});
    auto* circle = arm->AddComponent<CircleCollider>();
    circle->SetRadius(0.25f);
    EXPECT_EQ(circle->attachedRigidbody(), body->GetComponent<RigidBody>());
    EXPECT_NE(Physics::OverlapPoint({2, 0}), nullptr);
    body->transform().SetLocalScale({2, 2, 1}); // the arm moves out to 4 and its radius doubles
    body->transform().SetRotation(Quaternion::Euler(0, 0, 90));
    s.Steps(1);
    EXPECT_EQ(Physics::OverlapPoint({2, 0}), nullptr);
    // The turn by 90 degrees puts the arm at (0, 4). Its doubled radius of 0.5 reaches 4.5 and
    // covers this point; the old 0.25 would end at 4.25.
    EXPECT_EQ(Physics::OverlapPoint({0, 4.4f}), circle);
    arm->transform().SetLocalPosition({0, 0, 0}); // moved inside the body's frame
    s.Steps(1);
    // The body's own box reaches only 0.2 from the centre, so at 0.4 just the circle can answer.
    EXPECT_EQ(Physics::OverlapPoint({0, 0.4f}), circle);
}

TEST(Collider, CapsuleAndCircleUnderNonUniformScale) {
    PhysicsScene s;
    GameObject* c = GameObject::Create("capsule");
    auto* cap = c->AddComponent<CapsuleCollider>();
    cap->SetSize({1, 2});
    c->transform().SetLocalScale({0.5f, 2, 1});
    // Brings the new scale into physics without a step, so gravity has no part in the result.
    Physics::SyncTransforms();
    const Rect b = cap->bounds();
    EXPECT_NEAR(b.width, 0.5f, 0.03f);
    EXPECT_NEAR(b.height, 4.0f, 0.03f);
    GameObject* o = GameObject::Create("circle");
    o->transform().SetPosition({10, 0, 0});
    auto* circle = o->AddComponent<CircleCollider>();
    o->transform().SetLocalScale({1, 3, 1});
    Physics::SyncTransforms();
    EXPECT_NEAR(circle->bounds().width, 3.0f, 0.01f) << "the larger axis scale wins";
}

TEST(Collider, EdgesCollideFromBothSides) {
    PhysicsScene s;
    GameObject* line = GameObject::Create("line");
    line->AddComponent<EdgeCollider>()->SetPoints({{-5, 0}, {0, 0}, {5, 1}});
    GameObject* above = s.DynamicBox("above", {-2, 1}, {0.5f, 0.5f});
    GameObject* below = s.DynamicBox("below", {-2, -1}, {0.5f, 0.5f});
    // Negative gravity scale makes this box fall upwards, onto the underside of the line.
    below->GetComponent<RigidBody>()->SetGravityScale(-1);
    s.Steps(60);
    // Half the box height, 0.25, separates each centre from the line at 0.
    EXPECT_NEAR(above->transform().position().y, 0.25f, 0.05f);
    EXPECT_NEAR(below->transform().position().y, -0.25f, 0.05f);
    // x = 2.5 is halfway along the piece that rises from 0 to 1, so the ray meets it at 0.5.
    EXPECT_NEAR(Physics::Raycast({2.5f, 5}, {0, -1}).point.y, 0.5f, 1e-3f);
}

} // namespace
} // namespace kvx::test

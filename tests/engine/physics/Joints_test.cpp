/*
 * Exercises hinges fixed to the world, hinges between two bodies, a motor, and a chain copied from
 * a template. A hinge is added to the body that hangs or turns, its anchor is given in that body's
 * local space, and without a connected body it holds on to a world point. The scene is then
 * stepped, and positions, angles or contact calls are compared with values that follow from the
 * layout.
 */
#include <gtest/gtest.h>

#include "engine/physics/HingeJoint.h"
#include "tests/engine/physics/PhysicsScenario.h"

namespace kvx::test {
namespace {

TEST(HingeJoint, PinsToTheWorldWithinLimits) {
    PhysicsScene s;
    GameObject* bar = s.DynamicBox("bar", {1, 0}, {2, 0.2f});
    auto* hinge = bar->AddComponent<HingeJoint>();
    hinge->SetAnchor({-1, 0}); // the bar's left end, at world (0, 0)
    hinge->SetUseLimits(true);
    // Gravity swings the bar clockwise, towards negative angles, so the lower limit is the one
    // that catches it.
    hinge->SetLimits({-30, 10});
    s.Steps(150);
    EXPECT_TRUE(hinge->isConnected());
    EXPECT_NEAR(hinge->connectedAnchor().x, 0.0f, 1e-5f) << "configured from the anchor";
    EXPECT_NEAR(hinge->jointAngle(), -30.0f, 1.0f) << "hangs on its lower limit";
    const Vector3 left = bar->transform().TransformPoint({-1, 0, 0});
    EXPECT_NEAR(left.x, 0.0f, 0.02f);
    EXPECT_NEAR(left.y, 0.0f, 0.02f);
}

TEST(HingeJoint, ConnectedBodyCanChangeAtRunTime) {
    PhysicsScene s;
    GameObject* post = s.KinematicBox("post", {0, 0}, {0.2f, 0.2f});
    GameObject* bob = s.DynamicBox("bob", {0, -1}, {0.2f, 0.2f});
    auto* hinge = bob->AddComponent<HingeJoint>();
    // The anchor lies one unit above the bob's centre, at world (0, 0), which is also the post's
    // centre. The later switch to the post therefore starts with no gap to close.
    hinge->SetAnchor({0, 1});
    s.Steps(10);
    EXPECT_NEAR(bob->transform().position().y, -1.0f, 0.02f) << "hangs from the world point";
    hinge->SetConnectedBody(post->GetComponent<RigidBody>());
    post->GetComponent<RigidBody>()->SetVelocity({2, 0});
    s.Steps(50);
    const Vector3 d = bob->transform().position() - post->transform().position();
    EXPECT_NEAR(d.magnitude(), 1.0f, 0.05f) << "hangs from the post now";
    // 2 units per second for 50 steps of 0.02 s carries the post 2 units.
    EXPECT_GT(post->transform().position().x, 1.9f);
    EXPECT_GT(bob->transform().position().x, 1.0f) << "and follows it";
}

TEST(HingeJoint, MotorTurnsTheBody) {
    PhysicsScene s;
    s.world.SetGravity({0, 0});
    GameObject* wheel = s.DynamicBox("wheel", {0, 0});
    auto* hinge = wheel->AddComponent<HingeJoint>();
    hinge->SetUseMotor(true);
    hinge->SetMotor({90, 1000});
    s.Steps(50);
    EXPECT_NEAR(hinge->jointSpeed(), 90.0f, 0.5f);
    // One second at 90 degrees per second. A single step turns the wheel 1.8 degrees, so the
    // tolerance covers a short spin-up.
    EXPECT_NEAR(wheel->GetComponent<RigidBody>()->rotation(), 90.0f, 3.0f);
}

TEST(HingeJoint, ChainFromATemplateHangsTogetherAndSkipsSelfCollision) {
    PhysicsScene s;
    GameObject* tpl = GameObject::CreateTemplate("vine");
    GameObject* prev = nullptr;
    for (int i = 0; i < 5; ++i) {
        GameObject* seg = GameObject::CreateTemplate("seg" + std::to_string(i), &tpl->transform());
        seg->transform().SetLocalPosition({0, -0.5f * static_cast<float>(i), 0});
        // Segments are 0.6 high but only 0.5 apart, so neighbours overlap by 0.1 and would push
        // each other away if linked bodies collided.
        seg->AddComponent<BoxCollider>()->SetSize({0.2f, 0.6f});
        auto* rb = seg->AddComponent<RigidBody>();
        auto* h = seg->AddComponent<HingeJoint>();
        // Halfway between this segment's centre and the one above it.
        h->SetAnchor({0, 0.25f});
        // The first segment has nothing above it. It becomes kinematic and carries the chain,
        // which is why the link checks start at index 1.
        if (prev) h->SetConnectedBody(prev->GetComponent<RigidBody>());
        else rb->SetBodyType(RigidBodyType::Kinematic);
        prev = seg;
    }
    GameObject* vine = Instantiate(*tpl, Vector3{10, 10, 0}, Quaternion::identity());
    // The third segment has a neighbour on each side, so a collision with either one would be
    // recorded.
    auto* log = vine->transform().GetChild(2)->gameObject().AddComponent<ContactLog>();
    s.Steps(100);
    for (int i = 1; i < 5; ++i) {
        auto* h = vine->transform().GetChild(i)->gameObject().GetComponent<HingeJoint>();
        EXPECT_TRUE(h->isConnected());
        EXPECT_EQ(h->connectedBody(), vine->transform().GetChild(i - 1)->gameObject().GetComponent<RigidBody>())
            << "links point inside the copy";
    }
    const Vector3 bottom = vine->transform().GetChild(4)->position();
    EXPECT_NEAR(bottom.x, 10.0f, 0.05f);
    // The last segment hangs 4 x 0.5 = 2 below the first, which is held at y 10.
    EXPECT_NEAR(bottom.y, 8.0f, 0.1f);
    EXPECT_EQ(log->Count("CollisionEnter"), 0) << "linked segments do not collide";
}

} // namespace
} // namespace kvx::test

/*
 * Checks how a RigidBody and its object's transform follow each other, and how body settings act
 * over fixed steps of 0.02 s. Writes to the transform are taken into the body at the next step,
 * which then writes the new pose back, while writes to the body show on the transform at once.
 * Most tests change a body or transform, advance the scene with Steps and compare poses; the
 * interpolation test drives whole frames instead, because blended poses appear between steps.
 * Gravity is switched off where it would disturb the expected numbers.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "tests/engine/physics/PhysicsScenario.h"

namespace kvx::test {
namespace {

RigidBody* BodyOf(GameObject* o) { return o->GetComponent<RigidBody>(); }

Vector2 Pos(GameObject* o) {
    const Vector3 p = o->transform().position();
    return {p.x, p.y};
}

TEST(RigidBody, TransformWritesAreTeleportsAndStepsWriteBack) {
    PhysicsScene s;
    GameObject* o = s.DynamicBox("box", {0, 0});
    RigidBody* rb = BodyOf(o);
    rb->SetGravityScale(0);
    // With gravity off, one step moves the body by 1 * 0.02 = 0.02.
    rb->SetVelocity({1, 0});
    s.Steps(1);
    EXPECT_NEAR(Pos(o).x, 0.02f, 1e-5f);
    // The step first takes over the new position and then moves on by 0.02, hence 5.02. The 2D
    // body has no z, so the 3 must come from the transform itself.
    o->transform().SetPosition({5, 5, 3});
    s.Steps(1);
    EXPECT_NEAR(rb->position().x, 5.02f, 1e-5f);
    EXPECT_NEAR(rb->position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(o->transform().position().z, 3.0f, 1e-6f) << "z survives the write-back";
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f) << "a teleport keeps the velocity";

    rb->SetPosition({-2, 1});
    EXPECT_NEAR(Pos(o).x, -2.0f, 1e-6f) << "body writes show on the transform at once";
    o->transform().SetRotation(Quaternion::Euler(0, 0, 30));
    s.Steps(1);
    EXPECT_NEAR(rb->rotation(), 30.0f, 1e-3f);
}

TEST(RigidBody, AnglesAreDegrees) {
    PhysicsScene s;
    GameObject* o = s.DynamicBox("box", {0, 0});
    RigidBody* rb = BodyOf(o);
    rb->SetGravityScale(0);
    // Drag would slow the spin. Without it, 90 degrees per second over 50 steps of 0.02 s makes 90
    // degrees.
    rb->SetAngularDrag(0);
    rb->SetAngularVelocity(90);
    EXPECT_NEAR(rb->angularVelocity(), 90.0f, 1e-3f);
    s.Steps(50);
    EXPECT_NEAR(rb->rotation(), 90.0f, 0.05f);
    EXPECT_NEAR(o->transform().eulerAngles().z, 90.0f, 0.05f);
}

// Remembers where game code sees its object during the frame.
class PoseProbe final : public Component {
    KVX_COMPONENT(PoseProbe)
public:
    // Written during Update, so it holds the pose game code saw in the latest frame, not the
    // blended one left for rendering.
    float seenX = 0;
    void Update() override { seenX = transform().position().x; }
};

TEST(RigidBody, InterpolatedPosesAreNotTeleports) {
    PhysicsScene s;
    GameObject* o = s.DynamicBox("hero", {0, 0});
    auto* probe = o->AddComponent<PoseProbe>();
    RigidBody* rb = BodyOf(o);
    rb->SetGravityScale(0);
    rb->SetVelocity({10, 0});
    rb->SetInterpolation(RigidBodyInterpolation::Interpolate);
    // Frames longer than a step leave a remainder, so every frame renders a blend.
    float renderedX = 0;
    for (int i = 0; i < 20; ++i) {
        s.engine.Frame(0.03f);
        renderedX = Pos(o).x;
    }
    // Uses the number of steps actually run, at 0.2 units each, so rounding in the summed frame
    // times cannot upset the expected value.
    const float expected = static_cast<float>(s.engine.fixedStepCount()) * 0.02f * 10.0f;
    EXPECT_NEAR(rb->position().x, expected, 1e-3f) << "blended poses must not pull the body back";
    EXPECT_LT(renderedX, expected) << "the transform shows a blend behind the true pose while rendering";
    // A blend lies between the last two step poses, so it trails the true pose by at most one
    // step, 0.2 units.
    EXPECT_GT(renderedX, expected - 0.2f - 1e-3f);
    s.engine.Frame(0.0f); // a frame without a step: game code sees the true pose
    EXPECT_NEAR(probe->seenX, expected, 1e-3f);
}

// One row of the constraint table; each flag says whether that motion is expected under the push.
struct ConstraintCase {
    RigidBodyConstraints constraints;
    bool xMoves, yMoves, turns;
};

class RigidBodyConstraintsTest : public ::testing::TestWithParam<ConstraintCase> {};

TEST_P(RigidBodyConstraintsTest, FrozenAxesHoldUnderForces) {
    const ConstraintCase& c = GetParam();
    PhysicsScene s;
    GameObject* o = s.DynamicBox("box", {0, 0});
    RigidBody* rb = BodyOf(o);
    rb->SetGravityScale(0);
    rb->SetConstraints(c.constraints);
    for (int i = 0; i < 25; ++i) {
        // The force acts half a unit above the centre, so it pushes along both axes and also turns
        // the body. The point is taken anew from the current position each time, which keeps the
        // lever arm the same while the body moves.
        rb->AddForceAtPosition({20, 20}, rb->position() + Vector2{0, 0.5f});
        s.Steps(1);
    }
    // Comparing two bools tests both directions: a free axis must pass the threshold and a frozen
    // one must stay under it.
    EXPECT_EQ(std::fabs(rb->position().x) > 0.1f, c.xMoves);
    EXPECT_EQ(std::fabs(rb->position().y) > 0.1f, c.yMoves);
    EXPECT_EQ(std::fabs(rb->rotation()) > 1.0f, c.turns);
    EXPECT_EQ(rb->bodyType(), RigidBodyType::Dynamic) << "a frozen body still reports dynamic";
    EXPECT_EQ(rb->constraints(), c.constraints);
}

INSTANTIATE_TEST_SUITE_P(
    Axes, RigidBodyConstraintsTest,
    ::testing::Values(ConstraintCase{RigidBodyConstraints::None, true, true, true},
                      ConstraintCase{RigidBodyConstraints::FreezePositionX, false, true, true},
                      ConstraintCase{RigidBodyConstraints::FreezePositionY, true, false, true},
                      ConstraintCase{RigidBodyConstraints::FreezeRotation, true, true, false},
                      ConstraintCase{RigidBodyConstraints::FreezePositionX | RigidBodyConstraints::FreezeRotation,
                                     false, true, false},
                      ConstraintCase{RigidBodyConstraints::FreezePosition, false, false, true},
                      ConstraintCase{RigidBodyConstraints::FreezeAll, false, false, false}));

TEST(RigidBody, PauseRecordsFreezesAndRestores) {
    PhysicsScene s;
    s.StaticBox("ground", {0, -1}, {40, 1});
    GameObject* o = s.DynamicBox("box", {0, 3});
    RigidBody* rb = BodyOf(o);
    rb->SetConstraints(RigidBodyConstraints::FreezeRotation);
    rb->SetVelocity({3, 4});
    s.Steps(1);
    // Record and freeze, as the pause does.
    const Vector2 v = rb->velocity();
    // Both the velocity and the constraints have to be read before the lines below overwrite them,
    // or there would be nothing to restore.
    const RigidBodyConstraints kept = rb->constraints();
    rb->SetVelocity({});
    rb->SetAngularVelocity(0);
    rb->SetConstraints(RigidBodyConstraints::FreezeAll);
    rb->Sleep();
    const Vector2 frozenAt = rb->position();
    // The rider starts 1.2 above the frozen box and has 0.2 to fall before their centres are 1.0
    // apart. If the frozen box could be pushed, the landing would move it.
    GameObject* rider = s.DynamicBox("rider", {frozenAt.x, frozenAt.y + 1.2f});
    s.Steps(30);
    EXPECT_NEAR(rb->position().x, frozenAt.x, 1e-5f);
    EXPECT_NEAR(rb->position().y, frozenAt.y, 1e-5f) << "a frozen body carries what lands on it";
    EXPECT_NEAR(Pos(rider).y, frozenAt.y + 1.0f, 0.05f);
    // Restore: constraints first, then velocity.
    rb->WakeUp();
    rb->SetConstraints(kept);
    rb->SetVelocity(v);
    EXPECT_EQ(rb->constraints(), RigidBodyConstraints::FreezeRotation);
    EXPECT_NEAR(rb->velocity().x, v.x, 1e-5f);
    s.Steps(1);
    // At 3 units per second one step covers about 0.06, so passing 0.04 shows that the restored
    // velocity is at work.
    EXPECT_GT(rb->position().x, frozenAt.x + 0.04f);
}

TEST(RigidBody, ExplicitMassSurvivesRescaleUntilUpdateMass) {
    PhysicsScene s;
    GameObject* o = s.DynamicBox("hero", {0, 0}, {1, 2});
    RigidBody* rb = BodyOf(o);
    rb->SetMass(3);
    rb->SetCenterOfMass({0, -0.25f});
    s.Steps(1);
    // Scaling both sides by 0.15 cuts the area from 2 to 0.045. An automatic mass would be free to
    // follow that, an explicit one must not.
    o->transform().SetLocalScale({0.15f, 0.15f, 1});
    s.Steps(1);
    EXPECT_FLOAT_EQ(rb->mass(), 3.0f) << "a shrunk hero keeps its mass";
    // The explicit centre is not multiplied by the new scale either.
    EXPECT_NEAR(rb->centerOfMass().y, -0.25f, 1e-6f);
    rb->UpdateMass();
    EXPECT_FLOAT_EQ(rb->mass(), 3.0f) << "explicit mass stays explicit";

    rb->SetUseAutoMass(true);
    // Switching to automatic mass computes it right away from the scaled box, 0.15 wide and 0.3
    // high.
    EXPECT_NEAR(rb->mass(), 0.15f * 0.3f, 1e-3f) << "automatic mass follows the collider area";
    o->transform().SetLocalScale({1, 1, 1});
    s.Steps(1);
    EXPECT_NEAR(rb->mass(), 0.15f * 0.3f, 1e-3f) << "rescaling alone keeps it";
    // Automatic mass is recomputed on request, not on rescaling. At full scale the box is 1 by 2,
    // which gives 2.
    rb->UpdateMass();
    EXPECT_NEAR(rb->mass(), 2.0f, 1e-3f);
    // Drops the explicit offset of -0.25, so the centre returns to the middle of the box.
    rb->ResetCenterOfMass();
    EXPECT_NEAR(rb->centerOfMass().y, 0.0f, 1e-5f);
}

TEST(RigidBody, MoveWithinAStepReachesItsTarget) {
    PhysicsScene s;
    GameObject* k = s.KinematicBox("carrier", {0, 0});
    GameObject* d = s.DynamicBox("load", {10, 0});
    RigidBody* kb = BodyOf(k);
    RigidBody* db = BodyOf(d);
    // A move is a request that the next step carries out, and position and rotation can be asked
    // for together.
    kb->MovePosition({1, 2});
    kb->MoveRotation(45);
    db->MovePosition({11, 1});
    s.Steps(1);
    EXPECT_NEAR(kb->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(kb->position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(kb->rotation(), 45.0f, 1e-2f);
    EXPECT_NEAR(kb->velocity().x, 0.0f, 1e-6f) << "a kinematic mover stops at its target";
    EXPECT_NEAR(db->position().x, 11.0f, 1e-4f);
    EXPECT_NEAR(db->position().y, 1.0f, 1e-4f) << "gravity is off for the moved step";
    // Covering 19 units in one step takes 950 units per second, far above Box2D's default speed
    // limit, so plain velocity would fall short of the target.
    db->MovePosition({30, 1});
    s.Steps(1);
    EXPECT_NEAR(db->position().x, 30.0f, 1e-4f) << "a move too long for one step arrives all the same";
    // A further step without a new request checks that the carrier stays put and does not repeat
    // its last move.
    s.Steps(1);
    EXPECT_NEAR(kb->position().x, 1.0f, 1e-4f);
}

TEST(RigidBody, KinematicMoverPushesDynamicBodies) {
    PhysicsScene s;
    GameObject* pusher = s.KinematicBox("pusher", {0, 0});
    GameObject* crate = s.DynamicBox("crate", {1.5f, 0});
    BodyOf(crate)->SetGravityScale(0);
    for (int i = 1; i <= 25; ++i) {
        // Each step gets its own target 0.04 further on, so the pusher sweeps at 2 units per
        // second and makes contact instead of jumping. It ends at x 1, which should leave the
        // crate near 2.0.
        BodyOf(pusher)->MovePosition({0.04f * static_cast<float>(i), 0});
        s.Steps(1);
    }
    EXPECT_GT(Pos(crate).x, 1.9f);
}

TEST(RigidBody, TypeSwitchKeepsVelocityAndReportsType) {
    PhysicsScene s;
    GameObject* o = s.DynamicBox("box", {0, 0});
    RigidBody* rb = BodyOf(o);
    rb->SetVelocity({2, 0});
    // A kinematic body ignores gravity but goes on moving at its velocity, so x stays 2 and y
    // stays 0 until the switch back.
    rb->SetBodyType(RigidBodyType::Kinematic);
    EXPECT_TRUE(rb->isKinematic());
    s.Steps(10);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f) << "no gravity on a kinematic body";
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-5f);
    rb->SetBodyType(RigidBodyType::Dynamic);
    s.Steps(10);
    EXPECT_LT(rb->velocity().y, -1.0f);
}

TEST(RigidBody, DestroyedBodyHandsCollidersToTheNextBodyUp) {
    PhysicsScene s;
    GameObject* root = s.DynamicBox("root", {0, 0});
    GameObject* part = s.DynamicBox("part", {1, 0});
    part->transform().SetParent(&root->transform());
    RigidBody* rootBody = BodyOf(root);
    rootBody->SetGravityScale(0);
    Collider* partCollider = part->GetComponent<Collider>();
    EXPECT_EQ(partCollider->attachedRigidbody(), BodyOf(part));
    // The collider outlives its body and goes to the nearest body above it in the hierarchy. The
    // hand-over is checked after a step, not straight after Destroy.
    Destroy(BodyOf(part));
    s.Steps(1);
    EXPECT_EQ(partCollider->attachedRigidbody(), rootBody);
    // The offset is recorded before the move, because both objects rise and only their distance
    // must stay constant.
    const float dy = Pos(part).y - Pos(root).y;
    rootBody->SetVelocity({0, 1});
    s.Steps(10);
    EXPECT_NEAR(Pos(part).y - Pos(root).y, dy, 1e-5f) << "the part moves with the assembly";
    EXPECT_GT(Pos(part).y, 0.15f);

    // A detached subtree gets a body of its own.
    part->transform().SetParent(nullptr);
    s.Steps(1);
    EXPECT_EQ(partCollider->attachedRigidbody(), nullptr) << "without a body the collider is static";
    EXPECT_TRUE(partCollider->simulated());
    // The new body takes over the collider already on its object at once, without waiting for a
    // step.
    part->AddComponent<RigidBody>();
    EXPECT_EQ(partCollider->attachedRigidbody(), part->GetComponent<RigidBody>());
    const float y = Pos(part).y;
    s.Steps(10);
    EXPECT_LT(Pos(part).y, y - 0.05f);
}

TEST(RigidBody, DisabledBodyTakesItsCollidersOut) {
    PhysicsScene s;
    GameObject* o = s.DynamicBox("box", {0, 0});
    Collider* c = o->GetComponent<Collider>();
    // Unlike a collider with no body, which counts as static, one whose body is disabled leaves
    // the simulation. Both directions take effect without a step.
    BodyOf(o)->SetEnabled(false);
    EXPECT_FALSE(c->simulated());
    EXPECT_EQ(Physics::OverlapPoint({0, 0}), nullptr);
    BodyOf(o)->SetEnabled(true);
    EXPECT_EQ(Physics::OverlapPoint({0, 0}), c);
}

TEST(RigidBody, NonFiniteInputIsLoggedAndIgnored) {
    PhysicsScene s;
    GameObject* o = s.DynamicBox("box", {1, 2});
    RigidBody* rb = BodyOf(o);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Emptied first, so a message found below must come from the three calls that follow.
    Log::Clear();
    rb->SetPosition({nan, 0});
    rb->SetVelocity({0, nan});
    rb->AddForce({nan, nan});
    EXPECT_TRUE(Log::Contains("non-finite"));
    // These values arrive through the transform and the collider instead of the body's setters, so
    // that route has to filter them too.
    o->transform().SetPosition({nan, 0, 0});
    o->GetComponent<BoxCollider>()->SetSize({nan, 1});
    s.Steps(2); // Box2D would abort on these
    EXPECT_TRUE(std::isfinite(rb->position().x));
    EXPECT_FALSE(Physics::Raycast({nan, 0}, {1, 0}));
}

TEST(RigidBody, SleepAndWake) {
    PhysicsScene s;
    GameObject* o = s.DynamicBox("box", {0, 0});
    RigidBody* rb = BodyOf(o);
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    // Gravity is still on during these steps; sleep alone keeps the body at 0.
    s.Steps(5);
    EXPECT_NEAR(rb->position().y, 0.0f, 1e-6f) << "a sleeping body does not fall";
    rb->WakeUp();
    s.Steps(5);
    EXPECT_LT(rb->position().y, -0.01f);
}

} // namespace
} // namespace kvx::test

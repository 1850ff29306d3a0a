// The rolling object: it reverses at once when stopped dead, turns after its short wait
// when it only slows, takes the direction of a belt that runs against it, starts towards
// the hero when asked to, and rolls back from a wall.
#include <gtest/gtest.h>

#include "../mechanisms/MechanismTestSupport.h"
#include "_Scripts/objects/hazards/RollingObject.h"
#include "_Scripts/objects/mechanisms/ConveyorTop.h"
#include "engine/core/Collision.h"
#include "engine/physics/CircleCollider.h"

namespace {

using namespace kvx;
using mechtest::MechanismTest;

class RollerTest : public MechanismTest {
protected:
    RollingObject* Roller(Vector2 at, int direction) {
        GameObject* o = GameObject::Create("Test Roller");
        o->SetLayer(GameLayers::Dynamic);
        o->transform().SetPosition({at.x, at.y, 0});
        auto* body = o->AddComponent<RigidBody>();
        body->SetGravityScale(3);
        o->AddComponent<CircleCollider>()->SetRadius(0.4f);
        auto* roll = o->AddComponent<RollingObject>();
        roll->direction = direction;
        roll->moveSpeed = 3;
        return roll;
    }
};

TEST_F(RollerTest, ItReversesWhenStoppedAndTurnsWhenSlowAfterItsWait) {
    ASSERT_TRUE(OpenField(""));
    play->RunSeconds(0.1f);
    const struct {
        const char* name;
        int direction;
        float speed, flipDelay;
        int direction2;
        float speed2, flipDelay2;
    } cases[] = {
        {"stopped dead: reverses and pushes the other way", 1, 0, 0, -1, 0, 0.08f},
        {"slow: turns with a push-off", 1, 0.03f, 0, -1, -0.5f, 0.1f},
        {"slow, still waiting: pushes on", 1, 0.03f, 0.05f, 1, 0.03f, 0.03f},
        {"rolling: pushes on", 1, 2, 0, 1, 2, 0},
        {"slow leftwards: turns right", -1, -0.03f, 0, 1, 0.5f, 0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RollingObject* roll = Roller({10, 5}, c.direction);
        play->RunFrames(1);  // started
        RigidBody* body = Body(&roll->gameObject());
        body->SetVelocity({c.speed, 0});
        roll->direction = c.direction;
        roll->flipDelay = c.flipDelay;
        roll->followDelay = 0;
        roll->FixedUpdate();
        EXPECT_EQ(roll->direction, c.direction2);
        EXPECT_NEAR(body->velocity().x, c.speed2, 1e-4f);
        EXPECT_NEAR(roll->flipDelay, c.flipDelay2, 1e-4f);
        Destroy(&roll->gameObject());
    }
}

TEST_F(RollerTest, ABeltRunningAgainstItTurnsItAtOnce) {
    ASSERT_TRUE(OpenField(""));
    RollingObject* roll = Roller({10, 5}, 1);
    play->RunFrames(1);
    roll->direction = 1;
    GameObject* beltObject = GameObject::Create("Test Belt");
    beltObject->AddComponent<ConveyorTop>()->direction = -1;
    auto* beltCollider = beltObject->AddComponent<BoxCollider>();
    Collision touch;
    touch.collider = beltCollider;
    touch.gameObject = beltObject;
    Body(&roll->gameObject())->SetVelocity({2, 0});
    roll->OnCollisionEnter(touch);
    EXPECT_EQ(roll->direction, -1);
    EXPECT_NEAR(Body(&roll->gameObject())->velocity().x, -0.5f, 1e-4f);
    EXPECT_NEAR(roll->flipDelay, 0.1f, 1e-4f);
    roll->OnCollisionEnter(touch);
    EXPECT_NEAR(roll->flipDelay, 0.1f, 1e-4f);
    EXPECT_EQ(roll->direction, -1) << "a belt running with it changes nothing";
}

// Rolling right into the wall at the end of the floor, it comes back; one asked to start
// by following, placed right of the hero, rolls left towards it.
TEST_F(RollerTest, ItRollsBackFromAWallAndStartsTowardsTheHero) {
    ASSERT_TRUE(OpenField("", 20));
    play->RunSeconds(0.1f);
    const Vector3 o = pm().GridOrigin();
    GameObject* wall = GameObject::Create("Test Wall");
    wall->transform().SetPosition({o.x + 16, o.y + 2, 0});
    wall->AddComponent<BoxCollider>()->SetSize({1, 2});
    // A body at rest reverses on its first step, so direction -1 starts it rightwards.
    RollingObject* roll = Roller({o.x + 11, o.y + 1.4f}, -1);
    RollingObject* follower = Roller({o.x + 8, o.y + 1.4f}, 1);
    follower->startByFollowing = true;
    float rightmost = 0, followerStart = o.x + 8, followerLeft = followerStart;
    bool turned = false;
    play->RunSeconds(4, [&] {
        const float x = roll->transform().position().x;
        rightmost = std::max(rightmost, x);
        if (x > o.x + 14 && roll->direction == -1) turned = true;
        followerLeft = std::min(followerLeft, follower->transform().position().x);
    });
    EXPECT_TRUE(turned);
    EXPECT_LT(rightmost, o.x + 15.6f) << "stopped by the wall";
    EXPECT_LT(roll->transform().position().x, rightmost - 1) << "rolling back";
    EXPECT_LT(followerLeft, followerStart - 1) << "towards the hero on its left";
}

} // namespace

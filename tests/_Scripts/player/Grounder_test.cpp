// The ground sensor on its own: a small body resting on a slab tilted by some angle, the
// hero's flags written from the contact normals and from what stays in the trigger.
#include "_Scripts/player/Grounder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace {

using namespace kvx;

class GrounderTest : public ::testing::Test {
protected:
    GrounderTest() { engine.AddSystem<PhysicsWorld>(); }

    // A slab under the origin turned by `degrees`, and the sensor's body resting on it.
    void Build(float degrees, const char* tag, bool withTrigger) {
        GameObject* slab = GameObject::Create("Slab");
        slab->SetTag(tag);
        slab->transform().SetEulerAngles({0, 0, degrees});
        slab->AddComponent<BoxCollider>()->SetSize({20, 1});
        // The hero's controller only receives the flags here; its own loops stay off.
        GameObject* heroObj = GameObject::Create("Hero");
        hero = heroObj->AddComponent<PlayerController>();
        hero->SetEnabled(false);
        sensor = GameObject::Create("Grounder");
        const float r = degrees * 3.14159265f / 180.0f;
        sensor->transform().SetPosition({-std::sin(r) * 0.75f, std::cos(r) * 0.75f, 0});
        sensor->transform().SetEulerAngles({0, 0, degrees});
        auto* body = sensor->AddComponent<RigidBody>();
        body->SetGravityScale(0);
        auto* feet = sensor->AddComponent<BoxCollider>();
        feet->SetSize({0.5f, 0.5f});
        grounder = sensor->AddComponent<Grounder>();
        grounder->player = hero;
        grounder->col = feet;
        if (withTrigger) {
            auto* t = sensor->AddComponent<BoxCollider>();
            t->SetSize({0.4f, 0.2f});
            t->SetOffset({0, -0.3f});
            t->SetIsTrigger(true);
            grounder->trigger = t;
        }
        // Pressed onto the slab along its normal.
        pushDir = {std::sin(r), -std::cos(r)};
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            if (RigidBody* b = sensor ? sensor->GetComponent<RigidBody>() : nullptr) b->AddForce(pushDir * 20);
            engine.RunFrames(1, 0.02f);
        }
    }

    Engine engine;
    PlayerController* hero = nullptr;
    GameObject* sensor = nullptr;
    Grounder* grounder = nullptr;
    Vector2 pushDir;
};

TEST_F(GrounderTest, ContactNormalsGroundUpToJustOverFortyNineDegrees) {
    struct Case {
        float degrees;
        const char* tag;
        bool grounds;
    } cases[] = {{0, "Ground", true},   {40, "Ground", true},  {-49, "Solid", true},  {49.2f, "Ground", false},
                 {90, "Ground", false}, {0, "One Way", true},  {0, "Untagged", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees) + " " + c.tag);
        for (auto* o : GameObject::FindGameObjectsWithTag(c.tag)) Destroy(o);
        Build(c.degrees, c.tag, false);
        Frames(5);
        EXPECT_EQ(hero->grounded, c.grounds);
        EXPECT_EQ(hero->coyote > 0, c.grounds);
        Destroy(sensor);
        Destroy(&hero->gameObject());
        for (auto* o : GameObject::FindGameObjectsWithTag(c.tag)) Destroy(o);
        engine.RunFrames(1, 0.02f);
        sensor = nullptr;
    }
}

TEST_F(GrounderTest, ATaggedColliderInTheTriggerGroundsWhateverTheNormals) {
    // A vertical wall overlapping the trigger: no contact normal grounds, the trigger does.
    Build(90, "Ground", true);
    Frames(5);
    EXPECT_TRUE(hero->grounded);
}

TEST_F(GrounderTest, LosingTheGroundKeepsTheWalkingFlagForOneMoreFrame) {
    Build(0, "Ground", false);
    Frames(3);
    ASSERT_TRUE(hero->grounded && hero->wGrounded);
    sensor->transform().SetPosition({0, 5, 0});
    pushDir = {};
    // The first frame without ground: grounded falls, the walking flag stays.
    for (int i = 0; i < 3 && hero->grounded; ++i) engine.RunFrames(1, 0.02f);
    ASSERT_FALSE(hero->grounded);
    EXPECT_TRUE(hero->wGrounded);
    engine.RunFrames(1, 0.02f);
    EXPECT_TRUE(hero->wGrounded) << "kept through the next frame";
    engine.RunFrames(1, 0.02f);
    EXPECT_FALSE(hero->wGrounded) << "cleared at the start of the second frame after the loss";
}

} // namespace

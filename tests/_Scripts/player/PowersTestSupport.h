#pragma once
// Powers, pickups and weapons against the real hero: an enemy fake derived from the enemy
// base that records what was done to it, loose play objects made on the spot, and the
// hero parked where a test wants it.
#include <string>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/play/ObjectHooks.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/physics/BoxCollider.h"
#include "HeroTestSupport.h"

namespace powerstest {

class FakeEnemy : public Enemy {
    KVX_COMPONENT(FakeEnemy)
public:
    int damageCalls = 0, fireCalls = 0, freezeCalls = 0, massCalls = 0;
    int lastAmount = 0;
    float lastDmgDelay = -1, lastDelay = -1;
    void TakeDamage(int amount, float dmgDelay, float delay, bool squish) override {
        ++damageCalls;
        lastAmount = amount;
        lastDmgDelay = dmgDelay;
        lastDelay = delay;
        Enemy::TakeDamage(amount, dmgDelay, delay, squish);
    }
    void TakeFireDamage(const kvx::Collider*) override { ++fireCalls; }
    void Freeze() override {
        ++freezeCalls;
        Enemy::Freeze();
    }
    void TryUpdateMass() override { ++massCalls; }
};

// A steam cloud stand-in.
class FakeCloud : public kvx::Component, public IFreezable {
    KVX_COMPONENT(FakeCloud)
public:
    int frozen = 0;
    void Freeze() override { ++frozen; }
};

class PowersTest : public herotest::HeroTest {
protected:
    // A loose object at `p` with a box collider, a body of `type` and the placed-object
    // runtime; tagged `tag`.
    kvx::GameObject* Thing(kvx::Vector3 p, kvx::RigidBodyType type, const std::string& tag = "Untagged",
                           kvx::Vector2 size = {0.8f, 0.8f}) {
        kvx::GameObject* o = kvx::GameObject::Create("Thing");
        o->SetTag(tag);
        o->transform().SetPosition(p);
        auto* body = o->AddComponent<kvx::RigidBody>();
        body->SetBodyType(type);
        body->SetGravityScale(0);
        o->AddComponent<kvx::BoxCollider>()->SetSize(size);
        auto* po = o->AddComponent<PlayObject>();
        po->spawned = true;
        return o;
    }
    FakeEnemy* AddEnemy(kvx::Vector3 p, kvx::RigidBodyType type = kvx::RigidBodyType::Kinematic) {
        kvx::GameObject* o = Thing(p, type, "Enemy");
        auto* e = o->AddComponent<FakeEnemy>();
        e->po = o->GetComponent<PlayObject>();
        e->health = 5;
        return e;
    }
    // The hero on the flat field of the "walk" scenario, its spawn invincibility spent.
    // Each call starts a new session with the shared play state reset (loops of cases
    // would otherwise run into the ad pacing of repeated plays).
    PlayerController& Hero() {
        playtest::ResetPlayState();
        EXPECT_TRUE(OpenScenario("walk", false));
        PlayerController& h = *hero();
        h.invinsible = 0;
        return h;
    }
};

} // namespace powerstest

// One touch of the hero is one contact reaction of an enemy, however many of the hero's
// colliders (its body and its feet) meet the enemy during that touch.
#include <gtest/gtest.h>

#include <cmath>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/EBeatBoy.h"
#include "_Scripts/_Enemies/ERoomba.h"
#include "_Scripts/_Enemies/ESpider.h"
#include "engine/input/KeyCode.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "scenes/GameLayers.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;
using enemytest::kRoom;

// A kind that counts the contact reactions it is asked for, and the contacts the engine
// reports between it and the hero's colliders.
template <class Kind>
class Counted final : public Kind {
    KVX_COMPONENT(Counted)
public:
    int reactions = 0;
    int heroContacts = 0;
    void OnCollisionEnter(const Collision& contact) override {
        if (contact.collider && !contact.collider->isTrigger() &&
            (contact.collider->CompareTag("Player") || contact.collider->CompareTag("Grounder")))
            ++heroContacts;
        Kind::OnCollisionEnter(contact);
    }
    void ExtraCollisionEnter(const Collision& contact, bool wasPlayer) override {
        if (wasPlayer) ++reactions;
        Kind::ExtraCollisionEnter(contact, wasPlayer);
    }
};

class HeroTouchTest : public EnemyTest {
protected:
    struct Probe {
        Enemy* enemy = nullptr;
        const int* reactions = nullptr;
        const int* heroContacts = nullptr;
    };
    // A kind of `size` standing on the floor at cell (x, 2), whose shared rule is inert.
    template <class Kind>
    Probe Stand(int x, Vector2 size) {
        GameObject* o = GameObject::Create("Counted Enemy");
        o->SetTag("Enemy");
        o->SetLayer(GameLayers::DynamicEnemy);
        const Vector2 at = Cell(x, 2) + Vector2(0, size.y * 0.5f - 0.5f);
        o->transform().SetPosition({at.x, at.y, 0});
        o->AddComponent<RigidBody>()->SetFreezeRotation(true);
        o->AddComponent<BoxCollider>()->SetSize(size);
        auto* e = o->AddComponent<Counted<Kind>>();
        e->damageType = "Solid";
        e->health = 5;
        e->width = size.x;
        e->height = size.y;
        e->walkSpeed = 0;
        return {e, &e->reactions, &e->heroContacts};
    }
    // The hero, free to move, dropped onto the enemy's edge from 2 above it.
    void LandOnEdge(Enemy& e, float dx) {
        const Vector2 p = At(e);
        ParkHero({p.x + dx, p.y + 2, 0});
        hero()->SetEnabled(true);
        hero()->Body()->SetVelocity({0, -4});
        play->RunSeconds(0.8f);
    }
    // The hero on the floor 2.5 to the enemy's left, running right into it for a second.
    void WalkInto(Enemy& e) {
        const Vector2 p = At(e);
        ParkHero({p.x - 2.5f, Cell(0, 2).y, 0});
        hero()->SetEnabled(true);
        play->RunFrames(10);
        Hold(KeyCode::Right, 0, 1.0f);
        play->RunSeconds(1.2f);
    }
};

// Landing on an edge brings the feet and then the body onto the enemy; running into it brings
// both at once, and the feet lose and find it again while the body pushes. Each is one touch
// and one reaction; a touch after the hero left is a new one. (Landing on the beat boss throws
// the hero off at the feet's touch, before the body can reach it.)
TEST_F(HeroTouchTest, OneTouchOfTheHeroIsOneReaction) {
    enum Kind { BeatBoss, Robot, Spider };
    enum How { Land, Walk };
    struct Case {
        Kind kind;
        How how;
    } cases[] = {{BeatBoss, Walk}, {Robot, Land}, {Robot, Walk}, {Spider, Land}, {Spider, Walk}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.how == Land ? " landing" : " walking"));
        ASSERT_TRUE(OpenWithEnemies(kRoom));
        const Probe probe = c.kind == BeatBoss ? Stand<EBeatBoy>(9, {1.4f, 1.7f})
                            : c.kind == Robot  ? Stand<ERoomba>(9, {0.9f, 0.55f})
                                               : Stand<ESpider>(9, {0.8f, 0.6f});
        play->RunFrames(10);
        Enemy& e = *probe.enemy;
        // A hurt's knock-back would end the touch at once.
        hero()->invinsible = 100;
        const float edge = e.width * 0.5f + 0.3f;
        if (c.how == Land) LandOnEdge(e, edge);
        else WalkInto(e);
        EXPECT_GE(*probe.heroContacts, 2) << "both colliders of the hero met it";
        EXPECT_EQ(*probe.reactions, 1);

        ParkHero({2.5f, 12.5f, 0});
        play->RunFrames(5);
        if (c.how == Land) LandOnEdge(e, edge);
        else WalkInto(e);
        EXPECT_EQ(*probe.reactions, 2) << "the next touch";
    }
}

} // namespace

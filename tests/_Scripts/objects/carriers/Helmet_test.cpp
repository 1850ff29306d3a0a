// Helmets: what one gives its enemy carrier and how it leaves with it; the barnacle's
// from-below rule; a hero taking and wearing one, and the spiked one hurting enemies.
#include <gtest/gtest.h>

#include "CarrierTestSupport.h"
#include "_Scripts/objects/carriers/Helmet.h"

namespace {

using namespace kvx;
using namespace carriertest;

// Helmets are made as level items and then driven by direct calls to CollectBy, Collect and
// CollisionEvent, so no test has to arrange a real contact. Frames are run just where a helmet
// must follow its wearer, renew its rule or leave play.
class HelmetTest : public CarrierTest {
protected:
    // Gives null both when no object could be made and when the item carries no Helmet, so the
    // tests assert the result before using it.
    Helmet* Loose(int item, int x, int y) {
        PlayObject* po = Make(item, x, y);
        return po ? po->GetComponent<Helmet>() : nullptr;
    }
};

TEST_F(HelmetTest, AnEnemyWearingAHelmetTakesItsContactRuleAndIgnoresFire) {
    ASSERT_TRUE(OpenField());
    ParkHero(Cell(2, 1));
    const struct {
        int item;
        const char* rule;
    } cases[] = {{kHelmet, "Solid Top"}, {kSpikeHelmet, "None"}};
    // Each beetle gets its own place four cells further on, at x = 10 and then 14, so the second
    // does not meet what the first left behind.
    int x = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        PlayObject* beetle = Make(kBeetle, x, 1, {{c.item, 0}});
        x += 4;
        ASSERT_NE(beetle, nullptr);
        Enemy* e = beetle->GetComponent<Enemy>();
        // A handle rather than a raw pointer, because the last check of the case asks whether the
        // helmet still exists after its carrier has gone.
        const Handle<Helmet> h(Mod<Helmet>(*beetle));
        ASSERT_TRUE(h.get());
        EXPECT_EQ(e->damageType, c.rule);
        EXPECT_EQ(e->fireDamage, 0);
        EXPECT_EQ(e->helmet.get(), &h->gameObject()) << "the boomerang and sword test this link";
        EXPECT_EQ(&h->col->gameObject(), &h->gameObject());
        EXPECT_FALSE(h->col->enabled());
        // With health at 2, a fire hit that did count would show as a lower number.
        e->health = 2;
        e->TakeFireDamage(beetle->GetComponent<Collider>());
        EXPECT_EQ(e->health, 2) << "fire does not hurt it";
        // "Top" is the expected rule in neither case, so the check two frames later can pass only
        // if something wrote the rule again.
        e->damageType = "Top";
        Frames(2);
        EXPECT_EQ(e->damageType, c.rule) << "set again every frame";
        // The head point lies along the beetle's own up direction, attachWidth from its centre, so
        // the expected place stays right if the beetle is tilted.
        const Vector3 head = beetle->transform().position() + beetle->transform().up() * h->attachWidth;
        EXPECT_NEAR((h->transform().position() - head).magnitude(), 0, 0.05f);
        beetle->ForcedUnRender();
        Frames(2);
        EXPECT_FALSE(h.get()) << "the helmet goes with its carrier";
    }
}

TEST_F(HelmetTest, ABarnacleIsTakenOnlyFromBelowAndUnturned) {
    ASSERT_TRUE(OpenField());
    // Each refusal differs from the accepted case in one respect: 0.5 above is too close where 0.7
    // is enough, 0.7 with a quarter turn fails on the turn, and -1 puts the helmet below the hero.
    const struct {
        float above;
        float turn;
        bool taken;
    } cases[] = {{0.5f, 0, false}, {0.7f, 0, true}, {0.7f, 90, false}, {-1, 0, false}};
    int x = 8;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.above) + " turned " + std::to_string(c.turn));
        ParkHero(Cell(x, 3));
        Helmet* h = Loose(kHelmet, x, 5);
        ASSERT_NE(h, nullptr);
        // The flag alone turns a plain helmet into one that follows the barnacle rule, so no
        // barnacle item is needed.
        h->isBarnacle = true;
        h->rb->SetBodyType(RigidBodyType::Kinematic);
        const Vector3 hero = Hero().transform().position();
        // The offset is measured from the hero's present position and no frame runs before
        // CollectBy, so neither can drift away from the tested distance.
        h->transform().SetPosition(hero + Vector3(0, c.above, 0));
        h->transform().SetRotation(Quaternion::Euler(0, 0, c.turn));
        // The 0.7 case leaves the hero wearing a helmet. Without this reset the later cases would
        // be refused for that reason and would prove nothing about height or turn.
        Hero().helmet.reset();
        h->CollectBy(Hero());
        EXPECT_EQ(Hero().helmet.get() == h, c.taken);
        x += 4;
    }
}

TEST_F(HelmetTest, AHeroWearsTheFirstHelmetAndASpikedOneHurtsEnemies) {
    ASSERT_TRUE(OpenField());
    ParkHero(Cell(6, 3));
    Helmet* spikes = Loose(kSpikeHelmet, 12, 1);
    Helmet* plain = Loose(kHelmet, 16, 1);
    ASSERT_TRUE(spikes && plain);
    // The hero's own pick-up path: a touched trigger tagged "Collect".
    Collider* pick = nullptr;
    // A helmet can carry a solid collider besides its trigger; Collect has to be given the
    // trigger.
    for (Collider* c : spikes->gameObject().GetComponents<Collider>())
        if (c->isTrigger()) pick = c;
    ASSERT_NE(pick, nullptr);
    Hero().Collect(*pick);
    EXPECT_EQ(Hero().helmet.get(), spikes);
    EXPECT_EQ(spikes->rb->bodyType(), RigidBodyType::Kinematic);
    // excludeLayers is a bit mask, so the test looks at the Player bit alone and leaves the other
    // layers open.
    EXPECT_NE(spikes->col->excludeLayers() & (1u << GameLayers::Player), 0u) << "it no longer meets the hero";
    const Vector3 loosePlace = plain->transform().position();
    plain->CollectBy(Hero());
    EXPECT_EQ(Hero().helmet.get(), spikes) << "one helmet at a time";
    Frames(2);
    // Just x is compared, so a loose helmet that settles a little in height still passes, while
    // one pulled to the hero's head would be several units off.
    EXPECT_NEAR(plain->transform().position().x, loosePlace.x, 0.05f);
    const Vector3 head = Hero().transform().position() + Hero().transform().up() * Helmet::kHeadHeight;
    EXPECT_NEAR((spikes->transform().position() - head).magnitude(), 0, 0.05f) << "it rides on the hero's head";

    // Doors and warps clear the view's objects; the worn helmet stays on.
    const Handle<Helmet> worn(spikes);
    // The handle is checked before spikes is used again, since a helmet removed by the clearing
    // would leave that raw pointer dangling.
    pm().ClearScreen();
    Frames(1);
    ASSERT_TRUE(worn.get());
    EXPECT_EQ(Hero().helmet.get(), spikes);

    PlayObject* beetle = Make(kBeetle, 24, 1);
    Enemy* e = beetle->GetComponent<Enemy>();
    e->health = 3;
    Collider* enemyCol = beetle->GetComponent<Collider>();
    // Two calls with no frame between them: the first takes health from 3 to 2, and the second
    // falls within the enemy's damage delay and changes nothing.
    spikes->CollisionEvent(enemyCol);
    EXPECT_EQ(e->health, 2);
    spikes->CollisionEvent(enemyCol);
    EXPECT_EQ(e->health, 2) << "at most once a second";
    // With the delay cleared, an unchanged health of 2 below is due to the helmet having no spikes
    // and not to the wait after the last hit.
    e->damageDelay = 0;
    plain = Loose(kHelmet, 16, 1);  // the clearing took the loose one away
    ASSERT_NE(plain, nullptr);
    plain->player = &Hero();  // worn, but not spiked
    plain->CollisionEvent(enemyCol);
    EXPECT_EQ(e->health, 2);
}

} // namespace

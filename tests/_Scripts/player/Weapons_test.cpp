// The boomerang's flight, the sword's slashes, the freezing touch and the shots.
#include <gtest/gtest.h>

#include <cmath>

#include "PowersTestSupport.h"
#include "_Scripts/player/Boomerang.h"
#include "_Scripts/player/Freeze.h"
#include "_Scripts/player/Projectile.h"
#include "_Scripts/player/SpeedEffect.h"
#include "_Scripts/player/Sword.h"
#include "engine/core/Collision.h"
#include "engine/physics/CircleCollider.h"

namespace {

using namespace kvx;
using powerstest::FakeCloud;
using powerstest::FakeEnemy;
using powerstest::PowersTest;

// The phases run 0 for flying out, 1 for hovering and 2 for coming back. The waits enclose the end
// of the hover: still there 2.17 s after the throw, on its way back by 2.32 s. The hero stands
// still, so start remains a valid reference for the distance flown.
TEST_F(PowersTest, TheBoomerangFliesOutHoversAndComesBack) {
    PlayerController& h = Hero();
    const float start = pos().x;
    h.Boomerang();
    Boomerang* b = h.boomerang.get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->phase, 0);
    EXPECT_FALSE(b->jumpCol->enabled());
    EXPECT_TRUE(b->speed->speeding);
    play->RunSeconds(0.27f);
    EXPECT_EQ(b->phase, 1);
    EXPECT_TRUE(b->jumpCol->enabled()) << "a step while it hovers";
    EXPECT_FALSE(b->speed->speeding);
    // It starts half a unit ahead of the hero and flies 4.5 further, so it hovers about 5 away.
    EXPECT_NEAR(b->transform().position().x, start + 0.5f + 4.5f, 0.35f);
    play->RunSeconds(1.9f);
    EXPECT_EQ(b->phase, 1);
    play->RunSeconds(0.15f);
    EXPECT_EQ(b->phase, 2);
    play->RunSeconds(0.5f);
    // The hero's handle turns false once the boomerang is gone. The raw pointer b must not be read
    // from here on.
    EXPECT_FALSE(h.boomerang) << "caught on its way back";
}

TEST_F(PowersTest, TheBoomerangSpinsWithTheThrowAndRecallsOrVanishes) {
    PlayerController& h = Hero();
    h.direction = -1;
    h.Boomerang();
    Boomerang* b = h.boomerang.get();
    ASSERT_NE(b, nullptr);
    // Three frames keep the turn small. A backward turn then reads as an angle just under 360, a
    // forward one as a small number; after a longer run either could be above 180.
    play->RunFrames(3);
    const float z = b->pivot->transform().localEulerAngles().z;
    EXPECT_GT(z, 180.0f) << "turned backwards when thrown to the left: " << z;
    play->RunSeconds(0.5f);
    ASSERT_EQ(b->phase, 1);
    h.Boomerang();  // pressed again while hovering untouched: it comes back
    // The second press acts on the boomerang already out and does not throw another: it is the
    // same b that changes phase.
    EXPECT_EQ(b->phase, 2);
    play->RunSeconds(0.6f);
    EXPECT_FALSE(h.boomerang);

    h.Boomerang();
    b = h.boomerang.get();
    play->RunSeconds(0.5f);
    // The contact is made by hand with the boomerang's own step as the collider, which spares the
    // test from landing the hero on it.
    Collision stood;
    stood.otherCollider = b->jumpCol.get();
    b->OnCollisionEnter(stood);
    EXPECT_TRUE(b->instantRecall);
    const Vector3 where = b->transform().position();
    // Once stood on, it stays in place for at least 0.15 s and is gone by 0.25 s. The assertion on
    // the handle comes first because b is read right after it.
    play->RunSeconds(0.15f);
    ASSERT_TRUE(h.boomerang);
    EXPECT_EQ(b->transform().position(), where) << "it does not come back once stood on";
    play->RunSeconds(0.1f);
    EXPECT_FALSE(h.boomerang);
}

// Two ways to end without being caught: too far from the hero, and no hero left. A Handle is used
// because it can still be asked after the boomerang is destroyed, which a raw pointer cannot.
TEST_F(PowersTest, TheBoomerangEndsOnItsLeashAndWithItsHero) {
    PlayerController& h = Hero();
    h.Boomerang();
    Handle<Boomerang> b = h.boomerang;
    play->RunSeconds(0.5f);
    // The boomerang hovers about 5 to the right of the hero, so moving the hero 22 to the left
    // puts them about 27 apart, just over the limit of 25.
    ParkHero({pos().x - 22, pos().y, 0});
    play->RunFrames(2);
    EXPECT_FALSE(b) << "more than 25 from the hero";

    Session(320, 180, false);
    ASSERT_TRUE(Open(playtest::kFlatField));
    hero()->Boomerang();
    b = hero()->boomerang;
    ASSERT_TRUE(b);
    Destroy(&hero()->gameObject());
    play->RunFrames(3);
    EXPECT_FALSE(b) << "the hero is gone: no read of it, the boomerang ends";
}

// The enemy stands 3 ahead, on the way to the hover point about 5 ahead, so the boomerang has
// crossed it within the 0.3 s. A bare enemy is hurt once for the whole crossing, not once per
// frame of overlap.
TEST_F(PowersTest, TheBoomerangHurtsEnemiesWithoutHelmetsAndFliesOn) {
    struct Case {
        const char* name;
        bool helmet, blocks;
        int hits;
    };
    for (const Case& c : {Case{"bare", false, false, 1}, Case{"helmet", true, false, 0}, Case{"blocks", false, true, 0}}) {
        SCOPED_TRACE(c.name);
        PlayerController& h = Hero();
        FakeEnemy* e = AddEnemy({pos().x + 3, pos().y, 0}, RigidBodyType::Dynamic);
        // An empty object will do as a helmet: its mere presence is what turns the hit away.
        if (c.helmet) e->helmet = GameObject::Create("Helmet");
        e->blockBoomerang = c.blocks;
        h.Boomerang();
        play->RunSeconds(0.3f);
        EXPECT_EQ(e->damageCalls, c.hits);
        if (c.hits) {
            EXPECT_FLOAT_EQ(e->lastDmgDelay, 2.0f);
            EXPECT_FLOAT_EQ(e->lastDelay, 0.25f);
        }
        ASSERT_TRUE(h.boomerang);
        EXPECT_EQ(h.boomerang->phase, 1) << "it flies on to its full distance";
        play.reset();
    }
}

// The first press starts a slash, the second sets queueSlash and the third finds it already set.
// The queue is a flag and not a count, so two slash sounds follow, not three.
TEST_F(PowersTest, ThreeQuickSlashPressesGiveTwoSlashes) {
    PlayerController& h = Hero();
    ASSERT_TRUE(h.sword);
    EXPECT_FALSE(h.sword->gameObject().activeSelf());
    play->TakeSounds();
    h.SwingSword();
    EXPECT_TRUE(h.sword->slashing);
    EXPECT_TRUE(h.sword->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(h.sword->transform().localPosition().x, 0.5f);
    play->RunFrames(2);
    h.SwingSword();
    EXPECT_TRUE(h.sword->queueSlash);
    h.SwingSword();
    play->RunSeconds(1);
    EXPECT_EQ(CountSound(play->TakeSounds(), 58), 2);
    EXPECT_FALSE(h.sword->slashing);
    EXPECT_FALSE(h.sword->queueSlash);
    EXPECT_FALSE(h.sword->gameObject().activeSelf());
}

// Three targets take the same place 0.7 ahead in turn, and each is destroyed before the next is
// made, so a slash meets one target at a time.
TEST_F(PowersTest, ASlashHurtsBareEnemiesSparksOnHelmetsAndEndsShots) {
    PlayerController& h = Hero();
    FakeEnemy* bare = AddEnemy({pos().x + 0.7f, pos().y, 0}, RigidBodyType::Dynamic);
    h.SwingSword();
    play->RunFrames(4);
    EXPECT_EQ(bare->damageCalls, 1);
    EXPECT_FLOAT_EQ(bare->lastDmgDelay, 2.0f);
    // The slash has to finish first: a press during it would just be queued, and the next target
    // would not be struck within its four frames.
    play->RunSeconds(0.5f);
    Destroy(&bare->gameObject());
    play->RunFrames(1);

    FakeEnemy* helmeted = AddEnemy({pos().x + 0.7f, pos().y, 0}, RigidBodyType::Dynamic);
    helmeted->helmet = GameObject::Create("Helmet");
    play->TakeSounds();
    h.SwingSword();
    play->RunFrames(4);
    EXPECT_EQ(helmeted->damageCalls, 0);
    EXPECT_EQ(CountSound(play->TakeSounds(), 57), 1);
    play->RunSeconds(0.5f);
    Destroy(&helmeted->gameObject());
    play->RunFrames(1);

    GameObject* shotObj = Thing({pos().x + 0.7f, pos().y, 0}, RigidBodyType::Dynamic);
    // Thing makes a solid collider, while the shots in these tests are triggers. Speed 0 keeps
    // this one within the sword's reach.
    shotObj->GetComponent<BoxCollider>()->SetIsTrigger(true);
    shotObj->AddComponent<Projectile>()->speed = 0;
    Handle<GameObject> shot = shotObj;
    h.SwingSword();
    play->RunFrames(4);
    EXPECT_FALSE(shot) << "a shot not tagged as an enemy ends at once";
}

// The enemy and the steam are 4 away from the hero, so a blast of radius 0.5 there cannot touch
// the hero by accident; for the hero's own cases the blast is placed right on the hero.
TEST_F(PowersTest, FreezingTouchesEnemiesTheHeroOnlyWhenAskedAndSteam) {
    struct Case {
        const char* name;
        int target;  // 0 enemy, 1 hero, 2 steam
        bool freezePlayer;
    };
    const Case cases[] = {{"enemy", 0, false}, {"hero, not asked", 1, false}, {"hero", 1, true}, {"steam", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerController& h = Hero();
        Vector3 at{pos().x + 4, pos().y, 0};
        FakeEnemy* e = nullptr;
        FakeCloud* cloud = nullptr;
        if (c.target == 0) e = AddEnemy(at);
        if (c.target == 1) at = {pos().x, pos().y, 0};
        if (c.target == 2) {
            GameObject* steam = GameObject::Create("Steam");
            steam->transform().SetPosition(at);
            steam->AddComponent<BoxCollider>()->SetSize({0.8f, 0.8f});
            cloud = steam->AddComponent<FakeCloud>();
        }
        GameObject* blast = GameObject::Create("Blast");
        blast->transform().SetPosition(at);
        blast->AddComponent<RigidBody>()->SetGravityScale(0);
        auto* area = blast->AddComponent<CircleCollider>();
        area->SetRadius(0.5f);
        area->SetIsTrigger(true);
        blast->AddComponent<Freeze>()->freezePlayer = c.freezePlayer;
        play->TakeSounds();
        play->RunFrames(6);
        const std::vector<int> sounds = play->TakeSounds();
        if (e) {
            // The blast overlaps the enemy for all six frames, yet Freeze() may be called just
            // once. The steam below is held to no such limit: one call or more will do.
            EXPECT_EQ(e->freezeCalls, 1) << "once, however long it stays";
            EXPECT_TRUE(e->frozen);
            EXPECT_EQ(CountSound(sounds, 37), 1);
        }
        if (c.target == 1) {
            EXPECT_EQ(h.frozen, c.freezePlayer);
        }
        if (cloud) {
            EXPECT_GE(cloud->frozen, 1);
        }
        play.reset();
    }
}

// A shot made on the spot at `at`, flying along `up`.
Projectile* Shot(Vector3 at, Vector3 up) {
    GameObject* o = GameObject::Create("Shot");
    o->transform().SetPosition(at);
    // A shot flies along its own up axis, so this sets its course. Without gravity the path stays
    // straight and the times in the tests can be worked out.
    o->transform().SetUp(up);
    o->AddComponent<RigidBody>()->SetGravityScale(0);
    auto* c = o->AddComponent<CircleCollider>();
    c->SetRadius(0.2f);
    c->SetIsTrigger(true);
    auto* p = o->AddComponent<Projectile>();
    p->endSounds = {-1, 6};
    return p;
}

// The timer row ends after about one unit of fall, well before the ground. The pass-through row
// falls 10 units in its second, far below the surface, and must still exist. It also shows that a
// deathTimer of 0 means no time limit.
TEST_F(PowersTest, ShotsEndOnTheirTimerOrShortlyAfterGroundUnlessTheyPassThrough) {
    struct Case {
        const char* name;
        float timer;
        bool passThrough;
        float endsBy;  // seconds; 0: still flying after a second
    };
    // From 2.5 above the ground at 10 a second: ground is met after about 0.2 s.
    const Case cases[] = {{"ground", 0, false, 0.3f}, {"timer", 0.1f, false, 0.12f}, {"pass through", 0, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hero();
        Projectile* shot = Shot({8.5f, 4.5f, 0}, {0, -1, 0});
        shot->deathTimer = c.timer;
        shot->passThrough = c.passThrough;
        Handle<Projectile> h = shot;
        play->TakeSounds();
        play->RunSeconds(c.endsBy > 0 ? c.endsBy : 1.0f);
        EXPECT_EQ(static_cast<bool>(h), c.endsBy == 0);
        if (c.endsBy > 0) {
            EXPECT_EQ(CountSound(play->TakeSounds(), 6), 1) << "its end sound, negative ones skipped";
        }
        play.reset();
    }
}

TEST_F(PowersTest, ShotsHurtEnemiesFireByItsOwnRuleAndPassThroughShotsFlyOn) {
    struct Case {
        const char* name;
        bool fire, passThrough;
    };
    for (const Case c : {Case{"plain", false, false}, Case{"fire", true, false}, Case{"pass through", false, true}}) {
        SCOPED_TRACE(c.name);
        Hero();
        FakeEnemy* e = AddEnemy({10.5f, 2.5f, 0});
        Projectile* shot = Shot({7.5f, 2.5f, 0}, {1, 0, 0});
        shot->hurtEnemies = true;
        shot->isFire = c.fire;
        shot->passThrough = c.passThrough;
        Handle<Projectile> h = shot;
        play->RunSeconds(0.4f);
        // The fake counts fire damage without handing it to the base class, so damageCalls stays 0
        // unless the shot itself also deals ordinary damage.
        EXPECT_EQ(e->fireCalls, c.fire ? 1 : 0);
        EXPECT_EQ(e->damageCalls, c.fire ? 0 : 1);
        if (!c.fire) {
            EXPECT_FLOAT_EQ(e->lastDmgDelay, 1.0f);
            EXPECT_FLOAT_EQ(e->lastDelay, 0.25f);
        }
        EXPECT_EQ(static_cast<bool>(h), c.passThrough) << "ended on the hit unless it passes through";
        play.reset();
    }
}

// The bur is placed out of reach with speed 0 and its contacts are passed in by hand, so the test
// decides what it touches and when. It ends after giving the shield even though passThrough is
// set.
TEST_F(PowersTest, AGoldBurGivesTheHeroItsShieldAndIgnoresEverythingElse) {
    PlayerController& h = Hero();
    Projectile* bur = Shot({pos().x + 6, pos().y + 3, 0}, {1, 0, 0});
    bur->isGoldBur = true;
    bur->passThrough = true;
    bur->speed = 0;
    Handle<Projectile> alive = bur;
    FakeEnemy* e = AddEnemy({pos().x + 3, pos().y, 0});
    bur->OnTriggerStay(*e->GetComponent<BoxCollider>());
    // A frame is run before looking at the handle, so that an end asked for during the contact
    // would have taken effect.
    play->RunFrames(1);
    EXPECT_TRUE(alive);
    EXPECT_FALSE(h.hasBur);
    play->TakeSounds();
    bur->OnTriggerStay(*h.GetComponent<BoxCollider>());
    EXPECT_TRUE(h.hasBur);
    EXPECT_TRUE(h.burSprite->activeSelf());
    EXPECT_EQ(CountSound(play->TakeSounds(), 4), 1);
    play->RunFrames(1);
    EXPECT_FALSE(alive);
}

// Acid kills the hero unless it is the hero's own or a cookie protects, melts ordinary enemies and
// dynamic objects, and hurts a boss for 2. A kill or a melt uses up the shot; in the other rows,
// the hurt boss included, it stays.
TEST_F(PowersTest, AcidShotsMeltHurtOrSpareByWhatTheyTouch) {
    struct Case {
        const char* name;
        int target;  // 0 hero, 1 enemy, 2 boss, 3 dynamic object, 4 fixed object
        bool playerAcid, cookie, bossHurtRecently;
        bool heroDies, melts, bossHurt, shotEnds;
    };
    const Case cases[] = {
        {"hero", 0, false, false, false, true, false, false, true},
        {"hero, the hero's own acid", 0, true, false, false, false, false, false, false},
        {"hero with a cookie", 0, false, true, false, false, false, false, false},
        {"enemy", 1, false, false, false, false, true, false, true},
        {"boss", 2, false, false, false, false, false, true, false},
        {"boss still invulnerable", 2, false, false, true, false, false, false, false},
        {"dynamic object", 3, false, false, false, false, true, false, true},
        {"fixed object", 4, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerController& h = Hero();
        Projectile* shot = Shot({pos().x + 6, pos().y + 3, 0}, {1, 0, 0});
        shot->isAcid = true;
        shot->playerAcid = c.playerAcid;
        shot->speed = 0;
        Collider* touched = nullptr;
        FakeEnemy* e = nullptr;
        GameObject* thing = nullptr;
        if (c.target == 0) {
            touched = h.GetComponent<BoxCollider>();
            if (c.cookie) h.SetCookie();
        } else if (c.target <= 2) {
            // AddEnemy makes a kinematic body by default and the plain enemy still melts, so the
            // rule that spares fixed objects does not extend to enemies.
            e = AddEnemy({pos().x + 3, pos().y, 0});
            e->isBoss = c.target == 2;
            // A damageDelay still running makes the boss invulnerable, so the same touch then does
            // nothing.
            if (c.bossHurtRecently) e->damageDelay = 1;
            touched = e->GetComponent<BoxCollider>();
            thing = &e->gameObject();
        } else {
            thing = Thing({pos().x + 3, pos().y, 0}, c.target == 3 ? RigidBodyType::Dynamic : RigidBodyType::Kinematic);
            touched = thing->GetComponent<BoxCollider>();
        }
        Handle<Projectile> alive = shot;
        shot->OnTriggerStay(*touched);
        // These are checked for every target, so acid on an enemy or object must not kill the hero
        // either.
        EXPECT_EQ(h.dead, c.heroDies);
        EXPECT_EQ(h.acidDeath, c.heroDies);
        if (thing) {
            EXPECT_EQ(thing->GetComponent<PlayObject>()->despawned, c.melts);
        }
        if (e) {
            EXPECT_EQ(e->damageCalls, c.bossHurt ? 1 : 0);
        }
        if (c.bossHurt) {
            EXPECT_EQ(e->lastAmount, 2);
        }
        play->RunFrames(1);
        // The effects above are read straight after the contact, but the shot's end is read after
        // a frame has run.
        EXPECT_EQ(!alive, c.shotEnds);
        play.reset();
    }
}

} // namespace

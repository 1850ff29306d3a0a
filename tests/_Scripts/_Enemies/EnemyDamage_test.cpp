// Enemy contact, damage and death: the contact rule, stomps, the damage guards, kills and
// their record, pocket items, poison, fire, the bone smash and the boss death.
#include <gtest/gtest.h>

#include <cmath>

#include "EnemyTestSupport.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/PlatformData.h"
#include "_Scripts/play/ObjectHooks.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace kvx;
using enemytest::EnemyPlacement;
using enemytest::EnemyTest;
using enemytest::kRoom;
using enemytest::RecordingBorders;

// Checks how an enemy answers touches, hits, poison, fire and death, mostly by running one walker
// through tables of cases. Ready opens the room and places the walker, Reset puts hero and walker
// back between rows, Touch makes the contact at a given angle, and Count reads the sounds that
// followed. Time-based effects are sampled from a callback while play runs. The fake propeller
// just notes that Break was called, so a test can tell whether the hit went to it or to the
// enemy's health.
class FakePropeller final : public Component, public ICarrier {
    KVX_COMPONENT(FakePropeller)
public:
    bool broken = false;
    void Break() override { broken = true; }
};

// Ready gives null when the room does not open, so each test asserts on its result before using
// it. The walker belongs to the scene, not to the test.
class EnemyDamageTest : public EnemyTest {
protected:
    // A walker standing on the floor at cell 8 with `health` points.
    TestWalker* Ready(int health = 3) {
        if (!OpenWithEnemies(kRoom)) return nullptr;
        TestWalker* e = PlaceWalker(8, 2);
        // The frames run before the health is set and the sounds are emptied, so nothing from the
        // walker's settling shows up in later counts.
        play->RunFrames(20);
        e->health = health;
        play->TakeSounds();
        return e;
    }
    // Puts back what a touch or a hit changes, so that table rows don't depend on their order. A
    // leftover damageDelay would get the next hit refused, and a leftover invinsible would hide
    // damage to the hero. Flags such as dead, shrunk, isBoss, boneMode, hasCookie and blockDamage
    // are not covered: a test that sets them has to clear them itself.
    void Reset(TestWalker& e, int health) {
        PlayerController& h = *hero();
        h.invinsible = 0;
        h.health = 3;
        h.hasBur = false;
        h.cookieTime = 0;
        h.springing = false;
        h.Body()->SetVelocity({0, 0});
        h.transform().SetLocalScale({1, 1, 1});
        e.health = health;
        e.damageDelay = 0;
        e.frozen = false;
        e.boneSmashTime = 0;
        play->TakeSounds();
    }
    int Count(int sound) {
        // Taking the sounds empties the list, so a second call counts just what was played since
        // the first, and sounds with other numbers are dropped along the way.
        const std::vector<int> s = play->TakeSounds();
        return static_cast<int>(std::count(s.begin(), s.end(), sound));
    }
};

// Which touches stomp and which hurt, by damage type and the angle from the enemy to the hero.
TEST_F(EnemyDamageTest, TheContactRuleFollowsTheDamageTypeAndTheAngle) {
    TestWalker* e = Ready();
    ASSERT_NE(e, nullptr);
    struct Case {
        const char* type;
        float angle;
        bool frozen;
        bool heroHurt, enemyHit, bounce;
    };
    // The angles sit close to both sides of each limit. "Top" stomps between 30 and 150 degrees:
    // 31 and 149 hit the enemy, 29.8 and 150.2 hurt the hero. "Solid Top" is harmless between 25
    // and 155: 25.2 and 154.8 do nothing, 24.8 and 155.2 hurt. In the frozen rows neither side
    // loses health, and "Spiky" shows a type that does nothing at all from the side.
    const Case cases[] = {
        {"Top", 90, false, false, true, true},      {"Top", 31, false, false, true, true},
        {"Top", 149, false, false, true, true},     {"Top", 29.8f, false, true, false, false},
        {"Top", 150.2f, false, true, false, false}, {"Top", -90, false, true, false, false},
        {"Top", 0, true, false, false, false},      {"Top", 90, true, false, false, false},
        {"None", 90, false, true, false, false},    {"None", 0, true, false, false, false},
        {"Solid", 90, false, false, false, false},  {"Solid", 0, false, false, false, false},
        {"Solid Top", 90, false, false, false, false},   {"Solid Top", 25.2f, false, false, false, false},
        {"Solid Top", 24.8f, false, true, false, false}, {"Solid Top", 155.2f, false, true, false, false},
        {"Solid Top", 154.8f, false, false, false, false},
        {"Solid Top", -45, false, true, false, false}, {"Solid Top", 0, true, false, false, false},
        {"Spiky", 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(c.angle) + (c.frozen ? " frozen" : ""));
        Reset(*e, 3);
        e->damageType = c.type;
        e->frozen = c.frozen;
        Touch(*e, c.angle);
        EXPECT_EQ(hero()->health < 3, c.heroHurt);
        EXPECT_EQ(e->health < 3, c.enemyHit);
        EXPECT_EQ(hero()->springing, c.bounce);
        if (c.bounce) {
            EXPECT_FLOAT_EQ(hero()->Body()->velocity().y, Enemy::kStompBounce);
            EXPECT_FLOAT_EQ(hero()->freeFall, 0.15f);
            EXPECT_FLOAT_EQ(e->damageDelay, 1);
        }
    }
}

TEST(EnemyAngle, MeasuredFromWorldRightPositiveAbove) {
    struct Case {
        Vector2 to;
        float angle;
    };
    // Straight left gives 180 and not -180, points below give negative angles, as (-1, -1) does
    // with -135, and two equal points, which have no direction, must give 0.
    const Case cases[] = {{{1, 0}, 0}, {{1, 1}, 45}, {{0, 2}, 90}, {{-1, 0}, 180}, {{0, -1}, -90}, {{-1, -1}, -135}, {{0, 0}, 0}};
    for (const Case& c : cases) EXPECT_NEAR(Enemy::AngleBetweenVector2({0, 0}, c.to), c.angle, 1e-4f);
    // The offset is (sqrt 3, 1), whose slope of 1 / sqrt 3 is 30 degrees. Starting from (5, 5)
    // shows that the difference of the points counts, not their coordinates.
    EXPECT_NEAR(Enemy::AngleBetweenVector2({5, 5}, {5 + std::sqrt(3.0f), 6}), 30, 1e-4f);
}

TEST_F(EnemyDamageTest, StompsBySizeBossAndBoneVariant) {
    TestWalker* e = Ready();
    ASSERT_NE(e, nullptr);
    struct Case {
        const char* what;
        bool heroShrunk, enemyShrunk, boss, bone, smashed;
        int health;      // after the stomp, from 3
        bool bounce;
        float dmgDelay;  // invulnerability set by the stomp
        bool shrunkSound, smashes;
    };
    // A shrunk hero bounces off a full-size enemy without hurting it, but the hit counts again
    // when both are shrunk. A boss loses the same single point, yet stays invulnerable for 2
    // instead of 1. A bone enemy keeps its 3 points and is smashed instead; one already lying
    // smashed gives no bounce either.
    const Case cases[] = {
        {"plain", false, false, false, false, false, 2, true, 1, false, false},
        {"shrunk hero", true, false, false, false, false, 3, true, 0, true, false},
        {"both shrunk", true, true, false, false, false, 2, true, 1, false, false},
        {"boss", false, false, true, false, false, 2, true, 2, false, false},
        {"bone", false, false, false, true, false, 3, true, 0, false, true},
        {"bone lying smashed", false, false, false, true, true, 3, false, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset(*e, 3);
        // The hero's size is read from its scale, while the enemy has a flag for it. Reset returns
        // the scale to 1 before the next row.
        if (c.heroShrunk) hero()->transform().SetLocalScale({0.5f, 0.5f, 1});
        e->shrunk = c.enemyShrunk;
        e->isBoss = c.boss;
        e->boneMode = c.bone;
        // The time is set directly, without a real smash, so the body is left unchanged and this
        // row needs no BoneRecover afterwards.
        if (c.smashed) e->boneSmashTime = 2;
        Touch(*e, 90);
        EXPECT_EQ(e->health, c.health);
        EXPECT_EQ(hero()->springing, c.bounce);
        EXPECT_FLOAT_EQ(e->damageDelay, c.dmgDelay);
        EXPECT_EQ(Count(EnemySounds::kShrunkStomp), c.shrunkSound ? 1 : 0);
        if (c.smashes) EXPECT_FLOAT_EQ(e->boneSmashTime, Enemy::kBoneSmashSeconds);
        // A real smash also changes the rigid body, which Reset does not undo: it would clear the
        // time and leave the body kinematic for the rows that follow.
        if (c.smashes) e->BoneRecover();
        e->isBoss = false;
        e->boneMode = false;
        e->shrunk = false;
    }
}

TEST_F(EnemyDamageTest, ACookieKillsAtOneTouchAndABurShieldIsSpentOnTheEnemy) {
    TestWalker* e = Ready(5);
    ASSERT_NE(e, nullptr);
    Reset(*e, 5);
    // The bur takes the hero's place in the hit: the enemy drops from 5 to 4, the hero keeps all 3
    // points, and the shield is gone in exchange for an invulnerability of 3.
    hero()->hasBur = true;
    Touch(*e, 0);
    EXPECT_EQ(e->health, 4);
    EXPECT_FALSE(hero()->hasBur);
    EXPECT_FLOAT_EQ(hero()->invinsible, 3);
    EXPECT_EQ(hero()->health, 3);
    EXPECT_EQ(Count(EnemySounds::kBurst), 1);

    // Cleared so that a delay left by the bur hit cannot get in the way of the next touch. Reset
    // is not called here, so the hero is still invulnerable from the bur; the cookie kills all the
    // same, although the enemy has 4 points left.
    e->damageDelay = 0;
    hero()->cookieTime = 4;
    Touch(*e, 0);
    EXPECT_TRUE(e->dead);
    EXPECT_TRUE(e->cookieDeath);
    EXPECT_EQ(hero()->health, 3);
}

// The hero's ground sensor is a trigger: its overlap never counts as a touch; its feet do.
TEST_F(EnemyDamageTest, OnlyRealCollidersTouchNeverTheSensorTrigger) {
    TestWalker* e = Ready();
    ASSERT_NE(e, nullptr);
    Grounder* sensor = hero()->grounder.get();
    ASSERT_NE(sensor, nullptr);
    Collider* trigger = sensor->trigger.get();
    Collider* feet = sensor->col.get();
    ASSERT_TRUE(trigger && trigger->isTrigger());
    ASSERT_TRUE(feet && !feet->isTrigger());
    Reset(*e, 3);
    // Same angle, different collider: the sensor must leave both sides as they were, and the feet
    // straight afterwards must stomp, which proves that the angle was a valid one.
    Touch(*e, 90, trigger);
    EXPECT_EQ(e->health, 3);
    EXPECT_FALSE(hero()->springing);
    Touch(*e, 90, feet);
    EXPECT_EQ(e->health, 2);
    EXPECT_TRUE(hero()->springing);

    // In play: the hero lands on the walker once, and bounces off.
    Reset(*e, 3);
    hero()->SetEnabled(true);
    const Vector2 above = At(*e) + Vector2(0, 2);
    // Body and transform are moved together, so that neither still holds the old place when the
    // physics step runs.
    hero()->Body()->SetPosition(above);
    hero()->transform().SetPosition({above.x, above.y, 0});
    hero()->Body()->SetVelocity({0, -4});
    float highest = 0;
    // The highest upward speed is kept because gravity wears the bounce down before the run ends.
    // The drop starts at 4 downwards, so more than 4 upwards has to come from the bounce.
    play->RunSeconds(0.6f, [&] { highest = std::max(highest, hero()->Body()->velocity().y); });
    EXPECT_EQ(e->health, 2);
    EXPECT_EQ(hero()->health, 3);
    EXPECT_GT(highest, 4.0f) << "bounced";
}

// What a hit is refused for, and the propeller that takes the last point's hit.
TEST_F(EnemyDamageTest, TheDamageGuardsDropHitsWithoutASound) {
    TestWalker* e = Ready();
    ASSERT_NE(e, nullptr);
    GameObject* carrier = GameObject::Create("Propeller");
    auto* propeller = carrier->AddComponent<FakePropeller>();
    struct Case {
        const char* what;
        int health;
        void (*setup)(Enemy&);
        bool applied;
    };
    // Each setup switches on a single guard, so a refused hit can be put down to that guard alone.
    // The first row shows that the same hit lands when none is set.
    const Case cases[] = {
        {"nothing in the way", 3, [](Enemy&) {}, true},
        {"flashing", 3, [](Enemy& x) { x.damageDelay = 0.3f; }, false},
        {"dead", 3, [](Enemy& x) { x.dead = true; }, false},
        {"smashed", 3, [](Enemy& x) { x.boneSmashTime = 1; }, false},
        {"cookie-fed", 3, [](Enemy& x) { x.hasCookie = true; }, false},
        {"blocking", 3, [](Enemy& x) { x.blockDamage = true; }, false},
        {"propeller, 2 points", 2, [](Enemy&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset(*e, c.health);
        // Reset leaves these flags alone, so without this the "dead" row would make every later
        // hit be refused too.
        e->dead = e->hasCookie = e->blockDamage = false;
        // The row with 2 points is the one that gets the propeller: while more than one point is
        // left, the hit still goes to the enemy's health.
        e->po->propeller = c.health == 2 ? propeller : nullptr;
        c.setup(*e);
        const float delayBefore = e->damageDelay;
        e->TakeDamage(1, 1, 0.25f, false);
        EXPECT_EQ(e->health, c.applied ? c.health - 1 : c.health);
        // A refused hit must not restart the delay either: the "flashing" row stays at 0.3 and
        // does not jump to 1.
        EXPECT_FLOAT_EQ(e->damageDelay, c.applied ? 1.0f : delayBefore);
        EXPECT_EQ(Count(EnemySounds::kHit), c.applied ? 1 : 0);
    }
    e->dead = e->hasCookie = e->blockDamage = false;

    // With one point left the propeller goes instead: the sound, no point lost, no flash.
    Reset(*e, 1);
    e->po->propeller = propeller;
    e->TakeDamage(1, 1, 0.25f, false);
    EXPECT_TRUE(propeller->broken);
    EXPECT_EQ(e->health, 1);
    EXPECT_FLOAT_EQ(e->damageDelay, 0);
    EXPECT_EQ(Count(EnemySounds::kHit), 1);
    e->po->propeller = nullptr;
}

TEST_F(EnemyDamageTest, TheDamageFlashTintsUntilItEndsThenTheNormalColourReturns) {
    TestWalker* e = Ready();
    ASSERT_NE(e, nullptr);
    // The second argument becomes the damage delay, here 0.5 s. The first run of 0.45 s stays
    // inside the flash, and the further 0.1 s carries it past the end.
    e->TakeDamage(1, 0.5f, 0.25f, false);
    int red = 0, normal = 0;
    play->RunSeconds(0.45f, [&] {
        const Color c = e->sr->color();
        if (c == Color{1, 0, 0, 1}) ++red;
        else if (c == e->solidColor) ++normal;
        else ADD_FAILURE() << "an odd tint";
    });
    EXPECT_GT(red, normal) << "the flash colour shows most of each cycle";
    EXPECT_GT(normal, 0);
    play->RunSeconds(0.1f);
    EXPECT_EQ(e->sr->color(), e->solidColor);
    EXPECT_FLOAT_EQ(e->damageDelay, 0);
}

// A killed placed enemy is recorded and stays away; a spawned one is not recorded; an enemy
// that only left play comes back when its cell is drawn again.
TEST_F(EnemyDamageTest, KillsOfPlacedEnemiesAreRecordedAndSpawnedOnesAreNot) {
    ASSERT_TRUE(OpenWithEnemies(kRoom));
    // The placements are written into the level data first, since the PlaceObject calls further
    // down draw these cells again from there.
    pm().levelData->SetPlacement(8, 2, EnemyPlacement(scenes::kTestWalkerItem));
    pm().levelData->SetPlacement(12, 2, EnemyPlacement(scenes::kTestWalkerItem));
    // Handles turn empty once their object is destroyed, so they can still be tested after the
    // removal, where a plain pointer would dangle.
    Handle<TestWalker> placed = PlaceWalker(8, 2);
    Handle<TestWalker> left = PlaceWalker(12, 2);
    Placement spawnPlacement = *EnemyPlacement(scenes::kTestWalkerItem);
    Handle<TestWalker> spawned = pr().SpawnObject(placed->gameObject(), nullptr, spawnPlacement, 1)->GetComponent<TestWalker>();
    play->RunFrames(20);
    const auto recorded = [&](int x, int y) {
        const auto& k = pm().killedEnemies;
        return std::find(k.begin(), k.end(), PlatformData::GetIndex(x, y)) != k.end();
    };
    const std::size_t before = pm().killedEnemies.size();

    // The third argument is the wait before removal: with 0.25 the walker is still there after
    // 0.15 s and gone after 0.3 s. The last argument asks for the squash.
    placed->TakeDamage(1, 1, 0.25f, true);
    EXPECT_TRUE(placed->dead);
    EXPECT_TRUE(placed->squishing);
    // The colliders go off and the body is frozen at once, so the dying enemy can neither be
    // touched nor fall while its removal is pending.
    for (Collider* c : placed->gameObject().GetComponentsInChildren<Collider>(true)) EXPECT_FALSE(c->enabled());
    EXPECT_EQ(placed->rb->constraints(), RigidBodyConstraints::FreezeAll);
    EXPECT_TRUE(recorded(8, 2));
    play->RunSeconds(0.15f);
    ASSERT_TRUE(placed) << "still there while its removal delay runs";
    EXPECT_LT(placed->transform().localScale().y, 0.9f) << "squashing";
    play->RunSeconds(0.15f);
    EXPECT_FALSE(placed);
    pr().PlaceObject(8, 2);
    play->RunFrames(1);
    // The two are the walker from cell 12 and the spawned one; a third would be the killed walker
    // drawn again.
    EXPECT_EQ(All<TestWalker>().size(), 2u) << "the recorded kill does not come back";

    // With a removal wait of 0 one frame is enough for it to go.
    spawned->TakeDamage(1, 1, 0, false);
    play->RunFrames(1);
    EXPECT_FALSE(spawned);
    EXPECT_EQ(pm().killedEnemies.size(), before + 1);

    // Removed without a kill: back when its cell is drawn.
    left->po->ForcedUnRender();
    play->RunFrames(1);
    EXPECT_FALSE(left);
    pr().PlaceObject(12, 2);
    play->RunFrames(1);
    EXPECT_EQ(All<TestWalker>().size(), 1u);
    EXPECT_FALSE(recorded(12, 2));

    // The boss axe kills without a record; allowing enemies again brings the kill back.
    TestWalker* back = All<TestWalker>().front();
    back->InstaKill();
    EXPECT_TRUE(back->dead);
    EXPECT_FALSE(recorded(12, 2));
    pm().AllowEnemies();
    // The wait lets the walker killed by InstaKill leave the scene, so the single one counted
    // below is the one returning to cell 8.
    play->RunSeconds(0.3f);
    pr().PlaceObject(8, 2);
    play->RunFrames(1);
    EXPECT_EQ(All<TestWalker>().size(), 1u);
}

// The pocket item comes out where the enemy died, at scale 1, once: the cell's copy is cleared.
TEST_F(EnemyDamageTest, APocketItemIsReleasedOnceWhereTheEnemyDies) {
    ASSERT_TRUE(OpenWithEnemies(kRoom));
    auto carrier = EnemyPlacement(scenes::kTestWalkerItem, 1, true, false);
    carrier->inner = EnemyPlacement(scenes::kTestWalkerItem);
    // The colour serves as a marker: finding 2 on the released object shows that it came out with
    // the inner placement's own data.
    carrier->inner->color = 2;
    pm().levelData->SetPlacement(8, 2, std::move(carrier));
    Handle<TestWalker> e = PlaceWalker(8, 2);
    play->RunFrames(20);
    ASSERT_NE(e->pocketItem, nullptr);
    EXPECT_EQ(e->pocketItem->number, scenes::kTestWalkerItem);
    const Vector2 died = At(*e);
    e->TakeDamage(1, 1, 0.25f, false);
    // Checked before another frame runs: the cell has to lose its copy in the hit itself, not when
    // the carrier is finally removed.
    EXPECT_EQ(pm().levelData->Inner(8, 2), nullptr);
    play->RunSeconds(0.5f);
    std::vector<TestWalker*> now = All<TestWalker>();
    // Carrier and item are of the same kind, so a count of one means that the carrier has left and
    // the item has come out; the spawned flag confirms which of the two it is.
    ASSERT_EQ(now.size(), 1u);
    TestWalker& item = *now.front();
    EXPECT_TRUE(item.po->spawned);
    EXPECT_FLOAT_EQ(item.transform().localScale().x, 1);
    EXPECT_LT(Vector2::Distance(At(item), died), 1.5f);
    ASSERT_NE(item.po->placement, nullptr);
    EXPECT_EQ(item.po->placement->color, 2);
    EXPECT_EQ(item.pocketItem, nullptr);

    // The same placement made again carries nothing.
    pm().AllowEnemies();
    pr().PlaceObject(8, 2);
    play->RunFrames(2);
    for (TestWalker* w : All<TestWalker>()) EXPECT_EQ(w->pocketItem, nullptr);
}

// The first poison point 2 s after entering, then one every 2 s, the count held while flashing.
TEST_F(EnemyDamageTest, PoisonHurtsEveryTwoSecondsPausedWhileFlashing) {
    // Ten points are enough to outlive the three hits expected here.
    TestWalker* e = Ready(10);
    ASSERT_NE(e, nullptr);
    e->poisoned = true;
    std::vector<float> hits;
    int last = e->health;
    const float start = play->time();
    play->RunSeconds(8.3f, [&] {
        if (e->health < last) hits.push_back(play->time() - start);
        last = e->health;
    });
    // Each hit brings a flash of 1 s during which the count stands still, so the hits are 3 s
    // apart: 2, then 2 + 1 + 2 = 5, then 5 + 1 + 2 = 8. The run of 8.3 s ends before a fourth
    // could come.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NEAR(hits[0], 2, 0.1f);
    EXPECT_NEAR(hits[1], 5, 0.1f);
    EXPECT_NEAR(hits[2], 8, 0.1f);

    e->poisoned = false;
    play->RunFrames(1);
    // Leaving the poison winds the timer back to the full interval, so a short stay does not
    // shorten the wait on the next one.
    EXPECT_FLOAT_EQ(e->poisonTime, Enemy::kPoisonInterval);
    // With poisonDamage off the enemy may stay poisoned without losing points; 3 s is longer than
    // the 2 s a first hit would need.
    e->poisonDamage = false;
    e->poisoned = true;
    const int health = e->health;
    play->RunSeconds(3);
    EXPECT_EQ(e->health, health);
}

TEST_F(EnemyDamageTest, FireHurtsThroughTheCollidersWeakToIt) {
    TestWalker* e = Ready(5);
    ASSERT_NE(e, nullptr);
    Collider* body = e->GetComponent<Collider>();
    Collider* sensor = e->grounder->trigger.get();
    struct Case {
        bool listBody;
        Collider* hit;
        int fireDamage;
        int lost;
    };
    // With an empty list the sensor passes the fire on and 1 point is lost. Once the body is
    // listed, a hit on it costs its 2 points, and a hit on the sensor costs nothing. A fireDamage
    // of 0 takes nothing even where the collider would count.
    const Case cases[] = {{false, sensor, 1, 1}, {true, body, 2, 2}, {true, sensor, 1, 0}, {false, body, 0, 0}};
    for (const Case& c : cases) {
        Reset(*e, 5);
        e->weakToFire.clear();
        if (c.listBody) e->weakToFire.emplace_back(body);
        e->fireDamage = c.fireDamage;
        e->TakeFireDamage(c.hit);
        EXPECT_EQ(e->health, 5 - c.lost) << c.listBody << " " << c.fireDamage;
    }
}

// Smashed for 5 s: immune and harmless, shaking in its last second, then back as it was.
TEST_F(EnemyDamageTest, TheBoneVariantIsSmashedByAStompAndRecovers) {
    TestWalker* e = Ready();
    ASSERT_NE(e, nullptr);
    Reset(*e, 3);
    e->boneMode = true;
    Touch(*e, 90);
    EXPECT_EQ(Count(EnemySounds::kHit), 1);
    // A kinematic body is not moved by gravity or pushes, so the smashed enemy stays where it was
    // hit; both settings have to be back to normal after recovery.
    EXPECT_EQ(e->rb->bodyType(), RigidBodyType::Kinematic);
    EXPECT_EQ(e->rb->excludeLayers(), 0xffffu);
    const float boneX = e->boneX;
    EXPECT_FLOAT_EQ(boneX, At(*e).x);
    e->TakeDamage(1, 1, 0.25f, false);
    EXPECT_EQ(e->health, 3);
    // The stomp may have left the hero invulnerable; cleared, so that an unhurt hero can be put
    // down to the smashed state alone.
    hero()->invinsible = 0;
    Touch(*e, 0);
    EXPECT_EQ(hero()->health, 3) << "a smashed enemy does not hurt";
    // Out of reach, so that no touch disturbs the enemy while it lies there or as it recovers.
    ParkHero({At(*e).x - 2, At(*e).y + 3, 0});

    float shakeBefore = 0, shakeAfter = 0, recoveredX = 0;
    play->RunSeconds(5.1f, [&] {
        const float off = std::abs(At(*e).x - boneX);
        // The limit is 1.05 and not 1 to keep frames at the very start of the shaking out of the
        // still phase. Those frames fall into the next branch, where they do no harm because a
        // maximum is taken.
        if (e->boneSmashTime > 1.05f) shakeBefore = std::max(shakeBefore, off);
        else if (e->boneSmashTime > 0) shakeAfter = std::max(shakeAfter, off);
        else if (recoveredX == 0) recoveredX = At(*e).x;
    });
    EXPECT_LT(shakeBefore, 1e-4f);
    EXPECT_GT(shakeAfter, 0.02f);
    EXPECT_LE(shakeAfter, 0.0701f);
    EXPECT_FLOAT_EQ(e->boneSmashTime, 0);
    EXPECT_EQ(e->rb->bodyType(), RigidBodyType::Dynamic);
    EXPECT_EQ(e->rb->excludeLayers(), 0u);
    EXPECT_NEAR(recoveredX, boneX, 1e-4f) << "put back where it lay";
}

// The killing hit: the boss sound, about forty bursts over 4 s, then it leaves with its
// placement and the fight ends.
TEST_F(EnemyDamageTest, ABossDiesInBurstsAndTakesItsPlacementWithIt) {
    ASSERT_TRUE(OpenWithEnemies(kRoom));
    RecordingBorders bars;
    IBorderControl* const sceneBars = pm().bc;
    pm().bc = &bars;
    // Set before the boss exists, so that the check at the end can tell whether the number from
    // before the fight is in place again.
    game().musicNum = 2;
    pm().levelData->SetPlacement(10, 2, EnemyPlacement(scenes::kTestBossItem));
    Handle<TestBoss> boss = pr().GenerateObject(scenes::kTestBossItem, 10, 2, 0)->GetComponent<TestBoss>();
    play->RunFrames(20);
    ASSERT_EQ(pm().boss.get(), boss.get());
    play->TakeSounds();
    boss->TakeDamage(1, 1, 0.25f, true);
    EXPECT_EQ(bars.bar.back(), 2);
    // Without this the second hit would be refused, as the first one has just started the boss's
    // delay. The bar then goes from 2 to 0 with a hit of 2 points.
    boss->damageDelay = 0;
    boss->TakeDamage(2, 1, 0.25f, true);
    EXPECT_EQ(bars.bar.back(), 0);
    EXPECT_TRUE(boss->dead);
    EXPECT_EQ(Count(EnemySounds::kBossDown), 1);
    // The checks at 3.9 s and 4.2 s bracket the 4 s of bursting. The boss has to remain the
    // current one until it is really gone, even though it is already dead.
    play->RunSeconds(3.9f);
    ASSERT_TRUE(boss) << "still bursting";
    EXPECT_EQ(pm().boss.get(), boss.get());
    int bursts = Count(EnemySounds::kBurst);
    play->RunSeconds(0.3f);
    bursts += Count(EnemySounds::kBurst);
    // A burst each time the .1 s timer runs out, counted in whole frames.
    EXPECT_GE(bursts, 33);
    // At most 4 / 0.1 = 40 bursts fit. Rounding each wait up to a whole frame lowers the number,
    // and 33 allows for about 0.12 s a burst.
    EXPECT_LE(bursts, 40);
    EXPECT_FALSE(boss);
    // The boss leaves by having its placement deleted from the level data, so drawing the cell
    // again finds nothing to create.
    EXPECT_EQ(pm().levelData->Placement(10, 2), nullptr);
    EXPECT_EQ(pm().boss.get(), nullptr);
    EXPECT_FALSE(bars.shown);
    EXPECT_EQ(game().musicNum, 2);
    // The recording bars live on this test's stack, so the scene's own must be back in place
    // before they go out of scope.
    pm().bc = sceneBars;
}

} // namespace

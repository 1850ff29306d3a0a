// The hero's own powers: the magnet's beam, pulls, flights and refusals, the speed boost,
// the removal of every power, the bur shield and the upgrades a level starts the hero with.
#include <gtest/gtest.h>

#include "PowersTestSupport.h"
#include "_Scripts/player/Powerup.h"

namespace {

using namespace kvx;
using powerstest::FakeEnemy;
using powerstest::PowersTest;
using MagnetType = PlayerController::MagnetType;

// The hero faces left, where the beam has no target, so it searches for 0.2 s and goes out. The
// checks stand on both sides of that limit: still on after 0.15 s, gone after 0.25 s. If firing
// again renewed magnetTime, the beam would outlive the second check.
TEST_F(PowersTest, ABeamThatHitsNothingSearchesForAFifthOfASecondAndEnds) {
    PlayerController& h = Hero();
    h.direction = -1;  // nothing stands to the left of the start
    h.Magnet();
    EXPECT_TRUE(h.useMagnet);
    EXPECT_EQ(h.magnetType, MagnetType::Empty);
    EXPECT_FLOAT_EQ(h.magnetTime, 0.2f);
    ASSERT_TRUE(h.magnetEffect);
    EXPECT_TRUE(h.magnetEffect->activeSelf());
    const Transform& beam = h.magnetEffect->transform();
    EXPECT_NEAR(beam.localScale().y, 0.5f, 1e-5f) << "a short beam while searching";
    EXPECT_NEAR(beam.position().x, pos().x - 0.5f, 1e-4f) << "it starts half a unit ahead";
    EXPECT_NEAR(beam.up().x, -1.0f, 1e-4f) << "and points the way the hero faces";
    play->RunSeconds(0.15f);
    EXPECT_TRUE(h.useMagnet) << "the beam fires again every frame without new time";
    EXPECT_TRUE(h.magnetEffect->activeSelf());
    play->RunSeconds(0.1f);
    EXPECT_FALSE(h.useMagnet);
    EXPECT_FALSE(h.magnetEffect->activeSelf());
}

// Both cases start with the same grab and end with the same release checks, though the ways out
// differ: the near box is let go by a second Magnet() call, the far one by the clock running out.
// Either way the object has to get back its dynamic body and its collider.
TEST_F(PowersTest, AGrabbedObjectIsPulledInAtEightAndCarriedOrDroppedAfterASecond) {
    struct Case {
        float distance;
        bool carried;
    };
    // From 5 away it is in within 0.475 s; from 12 it is still 4 away when the second runs out.
    for (const Case c : {Case{5, true}, Case{12, false}}) {
        SCOPED_TRACE(c.distance);
        PlayerController& h = Hero();
        const Vector2 start = pos();
        // Thing gives the box no gravity, so it stays level with the hero and in the beam's path.
        // It has to be dynamic here, because a plain kinematic box is refused.
        GameObject* box = Thing({start.x + c.distance, start.y, 0}, RigidBodyType::Dynamic);
        h.Magnet();
        ASSERT_EQ(h.magnetType, MagnetType::Grab);
        EXPECT_EQ(h.magnetObject.get(), box);
        EXPECT_NEAR(h.magnetDist, c.distance, 1e-3f);
        // Held, flagged, kinematic and without its collider: this is the state that letting go
        // must undo, and the checks after the branch go through the same properties again.
        EXPECT_TRUE(box->GetComponent<PlayObject>()->heldByMagnet);
        EXPECT_EQ(box->GetComponent<RigidBody>()->bodyType(), RigidBodyType::Kinematic);
        EXPECT_FALSE(box->GetComponent<BoxCollider>()->enabled());
        play->RunSeconds(0.25f);
        // A quarter second at 8 a second is 2 units, so 5 becomes 3 and 12 becomes 10. The slack
        // of 0.15 is less than 0.02 s of pulling.
        EXPECT_NEAR(h.magnetDist, c.distance - 8 * 0.25f, 0.15f);
        // This brings the total to 1.1 s, just past the one-second limit, so the far box must
        // already have been dropped while the near one has long arrived.
        play->RunSeconds(0.85f);
        if (c.carried) {
            EXPECT_TRUE(h.useMagnet);
            // The comparison is exact on purpose: the pull has to stop at 1.1 and stay there, not
            // swing around it.
            EXPECT_FLOAT_EQ(h.magnetDist, 1.1f);
            EXPECT_GT(h.magnetTime, 9.0f) << "held indefinitely while close";
            EXPECT_NEAR(box->transform().position().x, pos().x + 1.1f, 0.05f);
            h.Magnet();  // the action again lets go
        }
        EXPECT_FALSE(h.useMagnet);
        EXPECT_FALSE(h.magnetObject);
        EXPECT_FALSE(box->GetComponent<PlayObject>()->heldByMagnet);
        EXPECT_TRUE(box->GetComponent<BoxCollider>()->enabled());
        EXPECT_EQ(box->GetComponent<RigidBody>()->bodyType(), RigidBodyType::Dynamic);
        EXPECT_EQ(h.magnetX, -1);
        play.reset();
    }
}

// Read as rules, the table says that a loose dynamic object is taken, a kinematic one needs
// forceMagnet, and an enemy needs forceMagnet or to be frozen. noGrab wins over both a dynamic
// body and a frozen enemy. No row sets forceMagnet and noGrab together, so their order is not
// settled here.
TEST_F(PowersTest, TheMagnetRefusesFixedBodiesEnemiesAndNoGrabButTakesFrozenEnemies) {
    struct Case {
        const char* name;
        RigidBodyType body;
        bool enemy, frozen, forceMagnet, noGrab;
        // keptFixed is true for the grabbed rows whose body was kinematic before. The hold makes a
        // body kinematic anyway, so the hero must remember the earlier state in magnetFrozen to
        // restore the right one.
        bool grabbed, keptFixed;
    };
    const Case cases[] = {
        {"dynamic box", RigidBodyType::Dynamic, false, false, false, false, true, false},
        {"kinematic box", RigidBodyType::Kinematic, false, false, false, false, false, false},
        {"kinematic box that allows the magnet", RigidBodyType::Kinematic, false, false, true, false, true, true},
        {"dynamic box that forbids grabbing", RigidBodyType::Dynamic, false, false, false, true, false, false},
        {"enemy", RigidBodyType::Dynamic, true, false, false, false, false, false},
        {"enemy that allows the magnet", RigidBodyType::Dynamic, true, false, true, false, true, false},
        {"frozen enemy", RigidBodyType::Kinematic, true, true, false, false, true, true},
        {"frozen enemy that forbids grabbing", RigidBodyType::Kinematic, true, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerController& h = Hero();
        const Vector3 at{pos().x + 3, pos().y, 0};
        GameObject* o = c.enemy ? &AddEnemy(at, c.body)->gameObject() : Thing(at, c.body);
        auto* po = o->GetComponent<PlayObject>();
        // The flags have to be set before Magnet(), which decides on the target within the call;
        // no frame runs between it and the checks.
        po->forceMagnet = c.forceMagnet;
        po->noGrab = c.noGrab;
        // The flag is set directly instead of through Freeze(), so the row's own body type stays
        // in force and nothing else about the enemy changes.
        if (c.frozen) o->GetComponent<Enemy>()->frozen = true;
        h.Magnet();
        EXPECT_EQ(h.magnetType == MagnetType::Grab, c.grabbed);
        EXPECT_EQ(po->heldByMagnet, c.grabbed);
        if (c.grabbed) {
            EXPECT_EQ(h.magnetFrozen, c.keptFixed);
            // For a box, which carries no Enemy, this expects magnetEnemy to be empty; for an
            // enemy it must be the one held.
            EXPECT_EQ(h.magnetEnemy.get(), o->GetComponent<Enemy>());
            h.EndMagnet();
            EXPECT_EQ(o->GetComponent<RigidBody>()->bodyType(), c.keptFixed ? RigidBodyType::Kinematic : RigidBodyType::Dynamic)
                << "a body that was not dynamic stays so on release";
        } else {
            EXPECT_EQ(h.magnetType, MagnetType::Empty) << "refused: the beam only searches";
            // A refused target must be left as it was, with no trace of a hold on its body.
            EXPECT_EQ(o->GetComponent<RigidBody>()->bodyType(), c.body);
        }
        play.reset();
    }
}

// The hurt is dealt inside Magnet() itself, before a frame runs. The fake starts lastDelay at -1,
// so reading 0 shows that the call really passed a delay of zero.
TEST_F(PowersTest, AMagnetSensitiveEnemyIsHurtAndNotHeld) {
    PlayerController& h = Hero();
    FakeEnemy* e = AddEnemy({pos().x + 4, pos().y, 0});
    e->magnetDamage = true;
    h.Magnet();
    EXPECT_EQ(e->damageCalls, 1);
    EXPECT_EQ(e->lastAmount, 1);
    EXPECT_FLOAT_EQ(e->lastDelay, 0.0f);
    EXPECT_TRUE(e->magnetDeath);
    EXPECT_EQ(h.magnetType, MagnetType::Empty);
    EXPECT_FALSE(h.magnetObject);
}

// The metal column is some seven units from the hero, about half a second at 14 a second. The jump
// case therefore presses Space while the flight is well under way, and the arrival case gives it
// time to finish. Both must leave the body non-kinematic, or the hero would no longer fall.
TEST_F(PowersTest, TheMagnetFliesTheHeroToAMetalWallAndEndsOnArrivalOrAJump) {
    for (const bool jump : {false, true}) {
        SCOPED_TRACE(jump ? "jump" : "arrival");
        // This test opens its own map instead of calling Hero(), so it has to reset the shared
        // play state itself.
        playtest::ResetPlayState();
        Session(320, 180, false);
        ASSERT_TRUE(Open("map 0 0\n"
                         "..........M....\n"
                         "..@.......M....\n"
                         "###############\n"
                         "end\n"));
        PlayerController& h = *hero();
        h.Magnet();
        ASSERT_EQ(h.magnetType, MagnetType::Attach);
        // One map character is one unit wide: the M stands in column 10, so its left face is at x
        // = 10.
        EXPECT_NEAR(h.attachPoint.x, 10.0f, 1e-3f);
        EXPECT_TRUE(h.Body()->isKinematic());
        if (jump) {
            play->RunFrames(3);
            Hold(KeyCode::Space, 0, 0.1f);
            play->RunFrames(2);
            EXPECT_FALSE(h.useMagnet) << "a jump ends the flight";
            EXPECT_FALSE(h.Body()->isKinematic());
        } else {
            play->RunFrames(3);
            EXPECT_NEAR(vel().x, 14.0f, 1e-3f);
            play->RunSeconds(0.6f);
            EXPECT_FALSE(h.useMagnet);
            EXPECT_GT(pos().x, 10.0f - 0.7f - 0.3f);
            EXPECT_FALSE(h.Body()->isKinematic());
        }
        play.reset();
    }
}

// AddBoost is called with no frames in between, so the table sees no decay: 8 + 10 gives 18, 25 +
// 10 stops at 30, and 20 to the right plus 10 to the left leaves 10 to the left.
TEST_F(PowersTest, BoostIsAddedInOneDirectionCappedAndDecays) {
    struct Case {
        float before;
        int beforeDir;
        float add;
        int dir;
        float after;
    };
    const Case cases[] = {
        {0, 1, 10, 1, 10},   {8, 1, 10, 1, 18},    {25, 1, 10, 1, 30},
        {20, 1, 10, -1, 10},  // turning round starts over
        {5, -1, 5, -1, 10},
    };
    PlayerController& h = Hero();
    for (const Case& c : cases) {
        h.boost = c.before;
        h.boostDir = c.beforeDir;
        h.AddBoost(c.add, c.dir);
        EXPECT_FLOAT_EQ(h.boost, c.after) << c.before << " + " << c.add;
        EXPECT_EQ(h.boostDir, c.dir);
    }
    // 20 a second above 10, 10 a second below: from 30 to 10 in a second, to 0 a second later.
    h.boost = 30;
    play->RunSeconds(0.5f);
    // The slack of 0.4 is 0.02 s of decay at the faster rate.
    EXPECT_NEAR(h.boost, 20.0f, 0.4f);
    play->RunSeconds(0.5f);
    EXPECT_NEAR(h.boost, 10.0f, 0.4f);
    play->RunSeconds(0.5f);
    EXPECT_NEAR(h.boost, 5.0f, 0.4f);
    // At 10 a second, 0.6 s would take the remaining 5 down to -1, so the exact zero below also
    // shows that the decay stops there.
    play->RunSeconds(0.6f);
    EXPECT_EQ(h.boost, 0.0f);
}

TEST_F(PowersTest, RemovingAllPowersEmptiesTheSlotsAndShowsOnlyWhenThereWasOne) {
    PlayerController& h = Hero();
    // TakeSounds empties the record, so the counts below cover just what happens after it.
    play->TakeSounds();
    h.RemoveAllPowers();
    EXPECT_EQ(CountSound(play->TakeSounds(), 26), 0) << "nothing to remove, nothing shown";

    ASSERT_TRUE(h.GivePower(123));  // fire
    ASSERT_TRUE(h.GivePower(131));  // armour
    ASSERT_TRUE(h.GivePower(137));  // speed wheels
    h.health = 6;
    // The doubled scale is set by hand so that the last check proves the removal restores the
    // size.
    h.transform().SetLocalScale({2, 2, 1});
    EXPECT_EQ(h.handUpgrade, "Fire");
    EXPECT_TRUE(h.handAnimation->activeSelf());
    h.RemoveAllPowers();
    EXPECT_EQ(CountSound(play->TakeSounds(), 26), 1);
    // The bottom and jump slots were not filled here; they are checked too, so clearing must leave
    // them empty as well.
    for (const std::string* s : {&h.handUpgrade, &h.bottomUpgrade, &h.armorUpgrade, &h.jumpUpgrade, &h.wheelUpgrade})
        EXPECT_EQ(*s, "");
    EXPECT_TRUE(h.storedHands.empty());
    EXPECT_EQ(h.currentHand, -1);
    EXPECT_FALSE(h.handAnimation->activeSelf());
    EXPECT_FALSE(h.wheelAnimation->activeSelf());
    EXPECT_EQ(h.health, h.maxHealth);
    EXPECT_EQ(h.transform().localScale(), Vector3::one());
}

// The bur turns 54 degrees in 0.1 s, which is 540 a second. Adding 360 before fmod folds a
// negative angle into the range from 0 to 360. Hero() has already spent the spawn invincibility,
// so the hit reaches the shield: TakeDamage answers true although no health is lost.
TEST_F(PowersTest, TheBurShieldTakesOneHitAndSpins) {
    PlayerController& h = Hero();
    h.SetBurPower();
    ASSERT_TRUE(h.burSprite);
    EXPECT_TRUE(h.burSprite->activeSelf());
    play->RunSeconds(0.1f);
    EXPECT_NEAR(std::fmod(h.burSprite->transform().localEulerAngles().z + 360, 360.0f), 54.0f, 2.0f);
    const int before = h.health;
    EXPECT_TRUE(h.TakeDamage(pos() + Vector2(1, 0)));
    EXPECT_EQ(h.health, before);
    EXPECT_FALSE(h.hasBur);
    EXPECT_FALSE(h.burSprite->activeSelf());
}

TEST_F(PowersTest, StartUpgradesComeFromTheLevelWithItemNumbersChecked) {
    struct Case {
        const char* name;
        PlayerStatus status;
        std::string hand, armor;
        std::vector<int> stored;
        bool warned;
    };
    PlayerStatus bad;
    bad.handUpgrade = 99999;  // beyond the catalogue
    bad.bottomUpgrade = 5;    // an ice block, no power
    bad.armorUpgrade = 131;
    // Of these, 123 and 124 remain: -4 is no item, 131 is armour and not a hand power, and the
    // second 123 is a duplicate.
    bad.storedHands = {123, -4, 131, 124, 123};
    PlayerStatus stored = bad;
    // This status still holds the bad hand number 99999, yet the hero ends up with "Fire": with
    // storeHands set, the first valid stored hand is used.
    stored.storeHands = true;
    PlayerStatus plain;
    plain.handUpgrade = 129;
    // The wheel slot is not compared below; it takes part in the check that valid numbers cause no
    // warning.
    plain.wheelUpgrade = 138;
    const Case cases[] = {
        {"numbers outside the catalogue or of no power", bad, "", "Plus 3", {123, 124}, true},
        {"stored hands give the first", stored, "Fire", "Plus 3", {123, 124}, true},
        {"plain slots", plain, "Sword", "", {129}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playtest::ResetPlayState();
        Session(320, 180, false);
        scenes::FixtureAreas areas = playtest::Areas(playtest::kFlatField);
        // The status goes in before the areas become a level file, so the numbers reach the hero
        // by way of the level.
        areas.main.playerStatus = c.status;
        // Cleared before opening, or the warnings of the earlier rows would make the last one seem
        // to have warned.
        Log::Clear();
        ASSERT_TRUE(play->Open(scenes::ToLevelFile(areas, "test")));
        PlayerController& h = *hero();
        EXPECT_EQ(h.handUpgrade, c.hand);
        EXPECT_EQ(h.armorUpgrade, c.armor);
        EXPECT_EQ(h.bottomUpgrade, "");
        EXPECT_EQ(h.storedHands, c.stored);
        EXPECT_EQ(Log::Contains("no power") || Log::Contains("no hand power"), c.warned);
        if (c.armor == "Plus 3") {
            EXPECT_EQ(h.health, h.maxHealth + 3);
        }
        play.reset();
    }
}

} // namespace

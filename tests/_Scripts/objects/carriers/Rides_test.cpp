// Minecarts take the riders that fit, keep them out of their own colliders, tilt no
// further than 75 degrees and wait before taking a rider again; a rider whose cart
// leaves play is set down with its body back. The hero hangs on vine holds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../mechanisms/MechanismTestSupport.h"
#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/objects/carriers/Minecart.h"
#include "_Scripts/objects/carriers/VineMount.h"
#include "_Scripts/objects/mechanisms/Vine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace {

using namespace kvx;
using mechtest::MechanismTest;

// Riders are mostly seated by calling Mount directly, which separates the cart's own rules from
// the physics of getting in. The links on both sides, the rider's layer and its kinematic state
// are then compared before and after.
class RideTest : public MechanismTest {
protected:
    Vector3 O() { return pm().GridOrigin(); }
    // A missing cart is recorded as a failure here, yet null is still returned; a test that must
    // stop at that point needs its own ASSERT.
    Minecart* Cart() {
        Minecart* c = One<Minecart>();
        EXPECT_NE(c, nullptr);
        return c;
    }
    // The cast gives null if the current player is not a PlayerController.
    PlayerController* Hero() { return dynamic_cast<PlayerController*>(pm().player.get()); }
};

TEST_F(RideTest, AMinecartTakesOnlyRidersThatFit) {
    struct Case {
        const char* what;
        float scale;
        bool noMinecart, chomper, taken;
    };
    // Each refused case changes one property of the accepted crate, so a failure names the rule at
    // fault. Scale is refused in both directions, at 1.5 and at 0.5.
    for (const Case c : {Case{"crate", 1, false, false, true}, Case{"grown crate", 1.5f, false, false, false},
                         Case{"shrunk crate", 0.5f, false, false, false}, Case{"no-cart object", 1, true, false, false},
                         Case{"chomper", 1, false, true, false}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(OpenField("place 12 1 116\n"));
        play->RunFrames(2);
        Minecart* cart = Cart();
        ASSERT_NE(cart, nullptr);
        // The crate starts well away from the cart on cell 12, so it can be seated by the Mount
        // call alone and not by falling in.
        GameObject* rider = Crate({O().x + 3, O().y + 3});
        rider->transform().SetLocalScale({c.scale, c.scale, 1});
        rider->GetComponent<PlayObject>()->noMinecart = c.noMinecart;
        if (c.chomper) rider->AddComponent<Enemy>()->type = "Chomper";
        // Remembered before Mount, because a refused rider must keep its layer while a taken one
        // moves to Default.
        const int layer = rider->layer();
        cart->Mount(rider);
        EXPECT_EQ(cart->mounted, c.taken);
        EXPECT_EQ(rider->layer(), c.taken ? GameLayers::Default : layer);
        EXPECT_EQ(Body(rider)->isKinematic(), c.taken);
    }
}

TEST_F(RideTest, ARiderThatLeftIsNotTakenAgainForAQuarterSecond) {
    ASSERT_TRUE(OpenField("place 12 1 116\n"));
    play->RunFrames(2);
    Minecart* cart = Cart();
    GameObject* rider = Crate({O().x + 3, O().y + 3});
    cart->Mount(rider);
    ASSERT_TRUE(cart->mounted);
    // Leaving has to undo what Mount did to the rider: the body is dynamic again and the layer is
    // back from Default to Dynamic.
    cart->UnMount();
    EXPECT_FALSE(Body(rider)->isKinematic());
    EXPECT_EQ(rider->layer(), GameLayers::Dynamic);
    cart->Mount(rider);
    EXPECT_FALSE(cart->mounted);
    // The wait is bracketed: after 0.2 s the cart still refuses, and 0.1 s later, at 0.3 s, the
    // quarter second has passed and the same crate is taken.
    play->RunSeconds(0.2f);
    cart->Mount(rider);
    EXPECT_FALSE(cart->mounted);
    play->RunSeconds(0.1f);
    EXPECT_TRUE(cart->boxCollider->enabled()) << "its body collider is back";
    cart->Mount(rider);
    EXPECT_TRUE(cart->mounted);
}

TEST_F(RideTest, AMinecartNeverTiltsBeyondSeventyFiveDegrees) {
    struct Case {
        float angle, spin, expected;
    };
    // The limits are 75 and 285, which is 360 - 75. Angles up to 180 go back to 75 (100, 170) and
    // those beyond go to 285 (190, 260), while 40 is within range and stays. The spins given point
    // away from upright, so they would carry the cart further over.
    for (const Case c : {Case{100, 50, 75}, Case{170, 50, 75}, Case{260, -50, 285}, Case{190, -50, 285}, Case{40, 0, 40}}) {
        SCOPED_TRACE(c.angle);
        ASSERT_TRUE(OpenField("place 12 5 116\n"));
        play->RunFrames(2);
        Minecart* cart = Cart();
        RigidBody* body = Body(&cart->gameObject());
        body->SetGravityScale(0);
        // Grounded with a long unGroundDelay, and without gravity, the cart neither falls nor gets
        // set upright during the one frame, so any change of angle comes from the limit.
        cart->grounded = true;
        cart->unGroundDelay = 10;
        // Body and transform get the same angle, or the two would disagree when the frame begins.
        body->SetRotation(c.angle);
        cart->transform().SetEulerAngles({0, 0, c.angle});
        body->SetAngularVelocity(c.spin);
        play->RunFrames(1);
        // Brings a negative angle into the range of the expected values: -75 + 360 gives 285.
        const float z = std::fmod(cart->transform().eulerAngles().z + 360, 360);
        EXPECT_NEAR(z, c.expected, 1.0f);
        if (c.expected != c.angle) EXPECT_NEAR(body->angularVelocity(), 0, 1e-3f) << "the spin toward the limit stops";
    }
}

TEST_F(RideTest, AFlyingCartIsSetUprightOnlyWhenItsLastGroundTestFoundNoGround) {
    for (const bool lastFoundGround : {false, true}) {
        SCOPED_TRACE(lastFoundGround);
        ASSERT_TRUE(OpenField("place 12 8 116\n"));
        play->RunFrames(2);
        Minecart* cart = Cart();
        RigidBody* body = Body(&cart->gameObject());
        // Without gravity or spin the cart hangs in the air at 30 degrees, so a change of tilt can
        // come only from the cart itself.
        body->SetGravityScale(0);
        body->SetRotation(30);
        cart->transform().SetEulerAngles({0, 0, 30});
        body->SetAngularVelocity(0);
        cart->grounded = lastFoundGround;
        // Starts the full delay anew. At 0.1 s neither cart may have changed; at 0.3 s the delay
        // of 0.2 s is over, and the one with grounded false must stand at 0 while the other keeps
        // its 30.
        cart->unGroundDelay = Minecart::kUnGroundDelay;
        play->RunSeconds(0.1f);
        EXPECT_NEAR(cart->transform().eulerAngles().z, 30, 0.5f) << "not before 0.2 s";
        play->RunSeconds(0.2f);
        EXPECT_NEAR(cart->transform().eulerAngles().z, lastFoundGround ? 30 : 0, 0.5f);
    }
}

TEST_F(RideTest, TheHeroRidesDrivesAndIsIgnoredByTheCartsColliders) {
    ASSERT_TRUE(OpenField("place 12 1 116\n", 40));
    play->RunFrames(2);
    Minecart* cart = Cart();
    PlayerController* hero = Hero();
    ASSERT_NE(hero, nullptr);
    cart->mountHeight = 0.3f;  // low in the cart, so the hero's body meets the wheels
    cart->Mount(&hero->gameObject());
    ASSERT_TRUE(cart->mounted);
    EXPECT_EQ(hero->minecart.get(), &cart->transform());
    const float x0 = cart->transform().position().x;
    // The key press is set up before the frames run and lasts for the whole second of driving.
    Hold(KeyCode::Right, 0, 1.0f);
    play->RunSeconds(1.0f);
    EXPECT_GT(cart->transform().position().x - x0, 1.0f) << "the hero's keys drive the cart";
    const Vector3 c = cart->transform().position(), h = hero->transform().position();
    EXPECT_NEAR(h.x, c.x, 0.05f);
    EXPECT_NEAR(h.y - c.y, cart->mountHeight, 0.05f);
    // One solid collider of the hero that ignores the wheels is enough. Triggers are skipped
    // because they do not push, and children are searched because the body colliders may sit on
    // them.
    bool ignored = false;
    for (Collider* own : hero->gameObject().GetComponentsInChildren<Collider>())
        if (!own->isTrigger() && Physics::GetIgnoreCollision(*own, *cart->wheelCollider)) ignored = true;
    EXPECT_TRUE(ignored) << "the rider's body no longer meets the cart's wheels";
    // Jumping gets the hero out, with a dynamic body again.
    Hold(KeyCode::Space, 0, 0.2f);
    play->RunSeconds(0.3f);
    EXPECT_FALSE(cart->mounted);
    EXPECT_EQ(hero->minecart.get(), nullptr);
    EXPECT_FALSE(Body(&hero->gameObject())->isKinematic());
}

TEST_F(RideTest, ARiderWhoseCartLeavesPlayIsSetDownWithItsBody) {
    ASSERT_TRUE(OpenField("place 12 1 116\n"));
    play->RunFrames(2);
    Minecart* cart = Cart();
    PlayerController* hero = Hero();
    const int layer = hero->gameObject().layer();
    cart->Mount(&hero->gameObject());
    ASSERT_TRUE(cart->mounted);
    // The cart is taken out of play with no UnMount from the test, so its removal must itself
    // release the rider. Otherwise the hero would stay kinematic and linked to a cart that no
    // longer exists.
    cart->GetComponent<PlayObject>()->ForcedUnRender();
    play->RunFrames(2);
    EXPECT_TRUE(All<Minecart>().empty());
    EXPECT_EQ(hero->minecart.get(), nullptr);
    EXPECT_EQ(hero->gameObject().layer(), layer);
    EXPECT_FALSE(Body(&hero->gameObject())->isKinematic());
}

TEST_F(RideTest, AMinecartOnAMineTrackDrivesItselfButNotOnPlainGround) {
    for (const bool track : {true, false}) {
        SCOPED_TRACE(track);
        ASSERT_TRUE(OpenField(std::string(track ? "link 2 1 14 1 55\n" : "") + "place 5 2 116\n", 40));
        // Half a second to drop onto the ground or track before x0 is read, so the landing does
        // not count as driving.
        play->RunSeconds(0.5f);
        Minecart* cart = Cart();
        const float x0 = cart->transform().position().x;
        play->RunSeconds(1.0f);
        EXPECT_EQ(cart->onTracks, track);
        // Compares two truths: over the next second the cart must cover more than one unit on the
        // track, and must not do so on plain ground.
        EXPECT_EQ(cart->transform().position().x - x0 > 1.0f, track);
    }
}

TEST_F(RideTest, AMinecartPlacedWithACrateCarriesItFromTheStart) {
    // The inner line names the cart's own cell and item 103. The test never calls Mount, so the
    // cart must have taken its load while the level was set up.
    ASSERT_TRUE(OpenField("place 12 1 116\ninner 12 1 103\n"));
    play->RunFrames(3);
    Minecart* cart = Cart();
    ASSERT_TRUE(cart->mounted);
    ASSERT_NE(cart->mountedObject.get(), nullptr);
    EXPECT_EQ(cart->mountedObject->GetComponent<PlayObject>()->itemType, 103);
}

TEST_F(RideTest, TheHeroHangsOnAVineHoldSwingsItAndJumpsOff) {
    ASSERT_TRUE(OpenField("place 10 6 163\n"));
    play->RunFrames(2);
    Mount* hold = One<Mount>();
    Vine* vine = One<Vine>();
    ASSERT_TRUE(hold && vine);
    PlayerController* hero = Hero();
    // Jumping against the hold from the side.
    const Vector3 at = hold->transform().position();
    // Starting 0.9 to the left at 4 units a second, the hero reaches the hold's x after about
    // 0.225 s, within the 0.3 s that are run.
    Body(&hero->gameObject())->SetPosition({at.x - 0.9f, at.y - 0.3f});
    Body(&hero->gameObject())->SetVelocity({4, 4});
    play->RunSeconds(0.3f);
    ASSERT_TRUE(hero->mounted) << "caught in the air";
    EXPECT_EQ(hold->mountedObject.get(), &hero->gameObject());
    EXPECT_TRUE(Body(&hero->gameObject())->isKinematic());
    Hold(KeyCode::Left, 0, 0.5f);
    play->RunSeconds(0.5f);
    EXPECT_EQ(hero->direction, 1) << "holding left hangs on the left side facing right";
    // The key picks the side: holding left selects mountPoint1, and the hero faces back toward the
    // vine.
    EXPECT_EQ(hold->mountPoint, hold->mountPoint1);
    Hold(KeyCode::Space, 0, 0.1f);
    play->RunSeconds(0.1f);
    EXPECT_FALSE(hero->mounted);
    EXPECT_EQ(hold->mountedObject.get(), nullptr);
    // Some cooldown must remain just after the jump, or the hero, still next to the hold, could be
    // caught again at once.
    EXPECT_GT(hero->mountCoolDown, 0.1f);
    EXPECT_GT(vine->delay, 0) << "the vine's segments are off for a moment";
    EXPECT_FALSE(Body(&hero->gameObject())->isKinematic());
}

TEST_F(RideTest, AVineCarryingALoadLetsNoHeroHang) {
    ASSERT_TRUE(OpenField("place 10 6 163\n"));
    play->RunFrames(2);
    Mount* hold = One<Mount>();
    Vine* vine = One<Vine>();
    GameObject* crate = Crate({O().x + 3, O().y + 3});
    // Setting the link by hand makes the vine loaded without playing through how a crate gets
    // attached.
    vine->attachedObject = crate->GetComponent<PlayObject>();
    hold->MountObject(pm().player->gameObject());
    // A refusal must leave both sides unlinked, the hold's mountedObject as well as the player's
    // mounted flag.
    EXPECT_EQ(hold->mountedObject.get(), nullptr);
    EXPECT_FALSE(pm().player->mounted);
}

} // namespace

// Balloons: the touch table (bounce, push, pop), lifting a crate until a ceiling pops the
// balloon, a sinking balloon popping within ten steps of landing, and the carrier's body
// settings coming back exactly once whichever of the two leaves play first.
#include <gtest/gtest.h>

#include "CarrierTestSupport.h"
#include "_Scripts/objects/carriers/Balloon.h"
#include "_Scripts/player/Grounder.h"

namespace {

using namespace kvx;
using carriertest::CarrierTest;
using carriertest::kBalloon;
using carriertest::kBeetle;
using carriertest::kCrate;

// Hands contacts straight to the balloon's collision call where a single touch is judged, and runs
// whole frames where lifting, sinking or streaming out is. OpenField has to come first because it
// also gives the crate item the dynamic body that a balloon takes over. The carrier's body type is
// the shared witness: Kinematic while the balloon has it, Dynamic once it is given back. Handles
// are kept for objects whose survival is itself checked.
class BalloonTest : public CarrierTest {};

TEST_F(BalloonTest, TouchesBounceTheHeroAndPopOnNormalSizeThings) {
    ASSERT_TRUE(OpenField());
    const struct {
        const char* name;
        bool shrunk, jumpHeld, viaSensor, byBeetle;
        float otherScale;  // of a plain crate touching it, when no hero or beetle does
        bool pops;
        float heroSpeed;   // 0: the hero's velocity is left alone
        float coyote;      // -1: untouched
        bool squashed;
    } cases[] = {
        {"shrunk hero from the side: pushed at 8, squashed, no pop", true, false, false, false, 0, false, 8, -1, true},
        {"shrunk hero landing on it: bounced, coyote .18, no pop", true, false, true, false, 0, false, 8, 0.18f, true},
        {"normal hero from the side: pushed at 5, pops", false, false, false, false, 0, true, 5, -1, false},
        {"normal hero with jump held: pops without a push", false, true, false, false, 0, true, 0, -1, false},
        {"normal hero landing on it: coyote .1, pops", false, false, true, false, 0, true, 0, 0.1f, false},
        {"an enemy pops it", false, false, false, true, 0, true, 0, -1, false},
        {"a small crate does not pop it", false, false, false, false, 0.5f, false, 0, -1, false},
        {"a full-size crate pops it", false, false, false, false, 1, true, 0, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParkHero(Cell(16, 6));
        PlayerController& hero = Hero();
        // The hero is shared by all rows, so the size is written both ways; without the reset the
        // third row would still see the half-size hero of the second.
        hero.transform().SetLocalScale(c.shrunk ? Vector3(0.5f, 0.5f, 1) : Vector3(1, 1, 1));
        PlayObject* bpo = Make(kBalloon, 18, 6);
        ASSERT_NE(bpo, nullptr);
        Balloon* b = bpo->GetComponent<Balloon>();
        play->TakeSounds();
        // Later choices override earlier ones: a crate beats a beetle, which beats the grounder's
        // object, which beats the hero's own.
        GameObject* other = &hero.gameObject();
        if (c.viaSensor) other = &hero.grounder->gameObject();
        if (c.byBeetle) other = &Make(kBeetle, 24, 1)->gameObject();
        if (c.otherScale > 0) {
            other = &Make(kCrate, 26, 1)->gameObject();
            other->transform().SetLocalScale({c.otherScale, c.otherScale, 1});
        }
        // Set after the frames above: the hub writes the touch flags after every frame.
        hero.jumpButton = c.jumpHeld;
        hero.coyote = -1;
        // Starting from rest makes the speed read after the touch the push alone, 8 or 5 by row;
        // its direction is left unchecked.
        hero.rb->SetVelocity({0, 0});
        // Calls the contact handler directly with no frame in between, so the checks see the speed
        // and size before a frame can change them.
        Touch(*b, *other);
        EXPECT_EQ(b->popped, c.pops);
        EXPECT_NEAR(hero.rb->velocity().magnitude(), c.heroSpeed, 1e-3f);
        if (c.coyote >= 0) EXPECT_FLOAT_EQ(hero.coyote, c.coyote);
        EXPECT_EQ(b->transform().localScale().x > 1.1f, c.squashed);
        const auto sounds = play->TakeSounds();
        EXPECT_EQ(Count(sounds, Balloon::kShrunkBounceSound), c.shrunk ? 1 : 0);
        EXPECT_EQ(Count(sounds, Balloon::kPopSoundA), c.pops ? 1 : 0);
        if (c.squashed) {
            Frames(2);  // five per second back toward size one
            // Two frames take 10/60 off the 1.2 squash, leaving about 1.033. Twelve frames at that
            // rate would end well below one, so the exact 1 expected next shows that the recovery
            // stops there.
            EXPECT_NEAR(b->transform().localScale().x, 1.2f - 2 * 5.0f / 60.0f, 0.02f);
            Frames(10);
            EXPECT_FLOAT_EQ(b->transform().localScale().x, 1);
        }
        // A balloon that survived its touch has to go, since the next row makes another on the
        // same cell.
        if (!b->popped) bpo->ForcedUnRender();
        hero.jumpButton = false;
        Frames(1);
    }
}

TEST_F(BalloonTest, LiftsACrateUntilACeilingPopsItAndTheCrateFallsAgain) {
    // Ten dots put the single S tile in column 10 and the map line puts it on row 9, straight
    // above the crate's start on row 1.
    ASSERT_TRUE(OpenField("key S 0 2 0 0\nmap 0 9\n..........S\nend\n"));
    ParkHero(Cell(4, 1));
    PlayObject* crate = Make(kCrate, 10, 1, {{kBalloon, 0}});
    ASSERT_NE(crate, nullptr);
    const Handle<PlayObject> held(crate);
    Balloon* b = Mod<Balloon>(*crate);
    ASSERT_NE(b, nullptr);
    RigidBody* body = BodyOf(crate);
    EXPECT_EQ(crate->balloon.get(), b);
    EXPECT_EQ(crate->topParent.get(), b->GetComponent<PlayObject>());
    EXPECT_EQ(body->bodyType(), RigidBodyType::Kinematic);
    EXPECT_FALSE(crate->canMove);
    const float startY = body->position().y;
    Frames(60);
    EXPECT_GT(body->position().y, startY + 0.5f) << "the crate rises under its balloon";
    // Waits at most 720 frames, twelve seconds of play, and watches the crate's link, so the
    // balloon itself need not be read after its pop.
    const int frames = FramesUntil([&] { return !crate->balloon.get(); }, 60 * 12);
    ASSERT_GT(frames, 0) << "the ceiling pops the balloon";
    EXPECT_EQ(body->bodyType(), RigidBodyType::Dynamic);
    EXPECT_EQ(body->constraints(), RigidBodyConstraints::None);
    EXPECT_FALSE(crate->topParent.get());
    const float poppedAt = body->position().y;
    Frames(30);
    ASSERT_TRUE(held.get());
    EXPECT_LT(body->position().y, poppedAt - 0.3f) << "the crate falls once its balloon is gone";
}

TEST_F(BalloonTest, ASinkingBalloonPopsWithinTenStepsOfLanding) {
    ASSERT_TRUE(OpenField());
    ParkHero(Cell(4, 1));
    PlayObject* crate = pr().GenerateObject(kCrate, 12, 4, 0);
    ASSERT_NE(crate, nullptr);
    // Attached by hand instead of through Make, which would run a frame before vertDir could be
    // turned downward.
    GameObject* bo = pr().GenerateModifier(ModifierPlacement(kBalloon, 0, 0, nullptr), *crate);
    const Handle<Balloon> b(bo->GetComponent<Balloon>());
    b->vertDir = -1;
    const Handle<PlayObject> held(crate);
    Frames(1);
    RigidBody* body = BodyOf(crate);
    ASSERT_EQ(body->bodyType(), RigidBodyType::Kinematic);
    const float groundTop = pm().GridOrigin().y + 1;
    int stepsSinceTouch = -1;
    double touchedAt = -1;
    const int frames = FramesUntil([&] {
        // Latches the time of the first landing seen, with -1 meaning not yet. The crate's
        // underside is taken as 0.45 below its centre, so a centre 1.45 above the grid origin
        // counts as landed: 1.45 - 0.45 = 1, the top of ground row 0.
        if (touchedAt < 0 && body->position().y - 0.45f <= groundTop + 0.01f) touchedAt = Time::fixedTime();
        return !b.get() || b->popped;
    }, 60 * 8);
    ASSERT_GT(frames, 0);
    ASSERT_GE(touchedAt, 0) << "the crate reached the ground before the pop";
    // A fixed step is taken as 0.02 seconds, so 0.16 seconds gives 8 steps; rounding keeps a
    // quotient such as 7.9999 from being cut to 7.
    stepsSinceTouch = static_cast<int>(std::lround((Time::fixedTime() - touchedAt) / 0.02));
    EXPECT_LE(stepsSinceTouch, Balloon::kLandCheckSteps);
    ASSERT_TRUE(held.get());
    EXPECT_EQ(body->bodyType(), RigidBodyType::Dynamic);
    EXPECT_FALSE(crate->balloon.get());
}

TEST_F(BalloonTest, TheCarrierGetsItsBodyBackExactlyOnce) {
    ASSERT_TRUE(OpenField());
    ParkHero(Cell(4, 1));

    // The balloon streams out: the crate gets its body back and goes with it, to come back
    // with a new balloon from its placement.
    PlayObject* crate = Make(kCrate, 12, 3, {{kBalloon, 0}});
    Balloon* b = Mod<Balloon>(*crate);
    RigidBody* body = BodyOf(crate);
    ASSERT_EQ(body->bodyType(), RigidBodyType::Kinematic);
    b->GetComponent<PlayObject>()->UnRenderF(false);
    EXPECT_EQ(body->bodyType(), RigidBodyType::Dynamic);
    EXPECT_TRUE(crate->despawned);
    // A later pop restores nothing more.
    body->SetBodyType(RigidBodyType::Kinematic);
    // The body was just set to Kinematic as a marker, since a second restore would turn it
    // Dynamic. Clearing popped presents the balloon as one that has yet to pop.
    b->popped = false;
    b->Pop();
    EXPECT_EQ(body->bodyType(), RigidBodyType::Kinematic);
    Frames(1);

    // The carrier leaves play first: the balloon floats on and a pop later touches no body.
    PlayObject* crate2 = Make(kCrate, 20, 3, {{kBalloon, 0}});
    const Handle<Balloon> b2(Mod<Balloon>(*crate2));
    crate2->ForcedUnRender();
    Frames(2);
    ASSERT_TRUE(b2.get());
    EXPECT_FALSE(b2->Carrier());
    b2->Pop();
    EXPECT_TRUE(b2->popped);
    Frames(1);
    EXPECT_FALSE(b2.get());
}

TEST_F(BalloonTest, TheMagnetTakesAFloatingCrateButNotAFrozenLoad) {
    for (const bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen load" : "crate");
        ASSERT_TRUE(OpenField());
        ParkHero(Cell(6, 3));
        PlayerController& h = Hero();
        h.direction = 1;
        PlayObject* crate = Make(kCrate, 10, 3, {{kBalloon, 0}});
        ASSERT_NE(crate, nullptr);
        Balloon* b = Mod<Balloon>(*crate);
        if (frozen) b->CarryKinematic();
        h.Magnet();
        // One line covers both passes: the crate must be the magnet's object when plain and must
        // not be when frozen.
        EXPECT_EQ(h.magnetObject.get() == &crate->gameObject(), !frozen);
        if (frozen) continue;
        EXPECT_TRUE(crate->heldByMagnet);
        Frames(5);
        const Vector3 c = crate->transform().position();
        EXPECT_NEAR(b->transform().position().y, c.y + Balloon::kHangHeight, 0.1f) << "the balloon follows its held load";
        h.Magnet();  // let go: the balloon has it again
        EXPECT_FALSE(crate->heldByMagnet);
        EXPECT_EQ(BodyOf(crate)->bodyType(), RigidBodyType::Kinematic);
    }
}

} // namespace

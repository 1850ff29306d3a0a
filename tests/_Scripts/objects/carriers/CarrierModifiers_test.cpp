// Propellers, pogo sticks and goop on their carriers: the propeller's hold and its break on
// the last hit point, a balloon beside it, the pogo stick's hops and its snap back at a
// wall, and the sides goop opens on the carrier's shared overlay.
#include <gtest/gtest.h>

#include "CarrierTestSupport.h"
#include "_Scripts/objects/carriers/Balloon.h"
#include "_Scripts/objects/carriers/Goop.h"
#include "_Scripts/objects/carriers/PogoStick.h"
#include "_Scripts/objects/carriers/Propeller.h"
#include "_Scripts/objects/mechanisms/StickyBlock.h"
#include "_Scripts/play/ChunkMap.h"

namespace {

using namespace kvx;
using namespace carriertest;

// Judges each modifier by what it leaves on its carrier: the link back to it, the body's type and
// constraints, or the overlay child that goop opens sides on. Make attaches the modifiers before
// running its one frame, so the carrier comes back with them already started. Some steps are then
// forced by direct calls such as TakeDamage, Break or Update, which lets the result be read before
// another frame changes it.
class CarrierModifierTest : public CarrierTest {};

TEST_F(CarrierModifierTest, APropellerHoldsItsEnemyUntilTheLastHitPointBreaksIt) {
    ASSERT_TRUE(OpenField());
    ParkHero(Cell(2, 1));
    PlayObject* beetle = Make(kBeetle, 14, 5, {{kPropeller, 0}});
    ASSERT_NE(beetle, nullptr);
    Enemy* e = beetle->GetComponent<Enemy>();
    const Handle<Propeller> p(Mod<Propeller>(*beetle));
    ASSERT_TRUE(p.get());
    // Two points give one hit that only costs health and a second that would be fatal, which is
    // the one the propeller takes.
    e->health = 2;
    RigidBody* body = BodyOf(beetle);
    const float height = body->position().y;
    Frames(60);
    EXPECT_NEAR(body->position().y, height, 0.05f) << "held at its height";
    EXPECT_TRUE(HasFlag(body->constraints(), RigidBodyConstraints::FreezePositionY));

    e->TakeDamage(1, 0.25f, false);
    EXPECT_EQ(e->health, 1);
    EXPECT_EQ(beetle->propeller.get(), p.get()) << "the propeller stays while a point is left over";
    // Clears the wait left by the first hit, so that the second one is not held off by it.
    e->damageDelay = 0;
    body->SetBodyType(RigidBodyType::Dynamic);  // the hit's freeze is over
    play->TakeSounds();
    e->TakeDamage(1, 0.25f, false);
    EXPECT_EQ(e->health, 1) << "the last hit point breaks the propeller instead";
    EXPECT_EQ(Count(play->TakeSounds(), EnemySounds::kHit), 1);
    EXPECT_FALSE(beetle->propeller.get());
    EXPECT_EQ(body->bodyType(), RigidBodyType::Dynamic);
    EXPECT_FALSE(HasFlag(body->constraints(), RigidBodyConstraints::FreezePositionY));
    EXPECT_FLOAT_EQ(body->drag(), 0);
    // The carrier's link is already empty right after the hit, while the propeller object itself
    // is expected to be gone only after a frame.
    Frames(1);
    EXPECT_FALSE(p.get());
    Frames(40);
    EXPECT_LT(body->position().y, height - 0.5f) << "it falls";
}

TEST_F(CarrierModifierTest, ABalloonKeepsTheBodyWhenItsPropellerBreaks) {
    ASSERT_TRUE(OpenField());
    ParkHero(Cell(2, 1));
    PlayObject* crate = Make(kCrate, 14, 3, {{kBalloon, 0}, {kPropeller, 0}});
    ASSERT_NE(crate, nullptr);
    Propeller* p = Mod<Propeller>(*crate);
    RigidBody* body = BodyOf(crate);
    Frames(5);
    EXPECT_EQ(body->bodyType(), RigidBodyType::Kinematic) << "the propeller leaves the body to the balloon";
    // Only the propeller goes. Were it to hand the body back as Dynamic here, the crate would drop
    // although its balloon still carries it.
    p->Break();
    EXPECT_TRUE(crate->balloon.get());
    EXPECT_FALSE(crate->propeller.get());
    EXPECT_EQ(body->bodyType(), RigidBodyType::Kinematic);
}

TEST_F(CarrierModifierTest, APogoStickHopsItsCrateAlongAndSnapsBackWhenLeftBehind) {
    ASSERT_TRUE(OpenField());
    ParkHero(Cell(2, 1));
    PlayObject* crate = Make(kCrate, 14, 2, {{kPogoStick, 0}});
    ASSERT_NE(crate, nullptr);
    PogoStick* stick = Mod<PogoStick>(*crate);
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(crate->pogoStick.get(), stick);
    RigidBody* body = BodyOf(crate);
    const float startX = body->position().x;
    // Tracked on every frame, because the position after two seconds can fall at any point of a
    // hop.
    float highest = body->position().y;
    // Two seconds: further right it would stream out of the parked hero's view.
    Frames(60 * 2, [&] { highest = std::max(highest, body->position().y); });
    EXPECT_GT(highest, pm().GridOrigin().y + 2.5f) << "it hops";
    EXPECT_GT(body->position().x, startX + 2) << "to the right";
    EXPECT_EQ(body->constraints(), RigidBodyConstraints::FreezeRotation);

    // The carrier held back (a wall only it meets): the stick comes back to it and turns.
    RigidBody* own = stick->rb.get();
    const Vector2 c = body->position();
    // Body and transform are both moved one unit ahead of the crate, so Update meets the same gap
    // whichever it reads. No physics step runs in between, which keeps the gap and the rightward
    // speed as set here.
    own->SetPosition({c.x + 1, c.y});
    stick->transform().SetPosition({c.x + 1, c.y, 0});
    own->SetVelocity({3, 1});
    stick->Update();
    EXPECT_EQ(stick->direction, -1);
    EXPECT_NEAR(stick->jumpDelay, PogoStick::kSnapDelay, 1e-4f);
    EXPECT_LT(own->velocity().x, 0);
    // The gap of 1 must have closed to under 0.2 within that single Update.
    EXPECT_NEAR(stick->transform().position().x, body->position().x, 0.2f);
}

TEST_F(CarrierModifierTest, GoopOpensTheSideItsRotationPointsTo) {
    ASSERT_TRUE(OpenField());
    ParkHero(Cell(2, 1));
    // The rotation counts quarter turns clockwise from up: 0 up, 1 right, 2 down, 3 left. The last
    // row has two goops, which must open both sides of the same overlay.
    const struct {
        std::initializer_list<std::pair<int, int>> goops;
        bool up, down, left, right;
    } cases[] = {
        {{{kGoop, 0}}, true, false, false, false},
        {{{kGoop, 1}}, false, false, false, true},
        {{{kGoop, 2}}, false, true, false, false},
        {{{kGoop, 3}}, false, false, true, false},
        {{{kGoop, 1}, {kGoop, 3}}, false, false, true, true},
    };
    int x = 6;
    for (const auto& c : cases) {
        SCOPED_TRACE(x);
        PlayObject* crate = Make(kCrate, x, 1, c.goops);
        ASSERT_NE(crate, nullptr);
        // Crates stand on columns 6, 9, 12, 15 and 18, two empty cells apart, so no goop can reach
        // a neighbour.
        x += 3;
        int overlays = 0;
        StickyBlock* overlay = nullptr;
        // Goes through all children instead of stopping at the first overlay, since a second one
        // is the failure being looked for.
        for (int i = 0; i < crate->transform().childCount(); ++i)
            if (auto* o = crate->transform().GetChild(i)->gameObject().GetComponent<StickyBlock>()) {
                overlay = o;
                ++overlays;
            }
        ASSERT_EQ(overlays, 1) << "goops on one carrier share one overlay";
        EXPECT_EQ(overlay->po.get(), crate);
        EXPECT_TRUE(crate->hasSticky);
        EXPECT_TRUE(crate->specialAttach) << "a dynamic carrier's overlay catches while it rests";
        EXPECT_EQ(overlay->stickUp, c.up);
        EXPECT_EQ(overlay->stickDown, c.down);
        EXPECT_EQ(overlay->stickLeft, c.left);
        EXPECT_EQ(overlay->stickRight, c.right);
    }
    // An angle between the quarter turns names no side, and a negative one wraps round: -90 is the
    // same as 270, and 270 / 90 = 3, the left side.
    EXPECT_EQ(Goop::SideForAngle(45), -1);
    EXPECT_EQ(Goop::SideForAngle(-90), 3);
}

// The overlay is a sticky block: goop on a crate's open side takes the floor tile it rests
// on into the crate's assembly, while a crate whose goop faces up leaves its floor alone.
TEST_F(CarrierModifierTest, GoopGluesWhatTouchesItsOpenSide) {
    ASSERT_TRUE(OpenField());
    ParkHero(Cell(2, 1));
    ChunkMap& front = *pm().frontMap;
    // The tile must be in the map beforehand, or its absence after the run would prove nothing.
    ASSERT_TRUE(front.GetExactlyTile(8, 0));
    PlayObject* glued = Make(kCrate, 8, 1, {{kGoop, 2}});
    PlayObject* upward = Make(kCrate, 12, 1, {{kGoop, 0}});
    ASSERT_TRUE(glued && upward);
    play->RunFrames(10);
    StickyBlock* overlay = nullptr;
    for (int i = 0; i < glued->transform().childCount(); ++i)
        if (auto* o = glued->transform().GetChild(i)->gameObject().GetComponent<StickyBlock>()) overlay = o;
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->downObject) << "the floor tile became part of the assembly";
    EXPECT_FALSE(front.GetExactlyTile(8, 0));
    // The crate on column 12 is the control: same floor and same frames, with only the goop's
    // rotation different.
    EXPECT_TRUE(front.GetExactlyTile(12, 0)) << "a closed side takes nothing";
}

TEST_F(CarrierModifierTest, ModifiersWithoutACarrierFollowTheirOwnRules) {
    ASSERT_TRUE(OpenField());
    ParkHero(Cell(2, 1));
    // Make returns null for an object that is gone after its first frame, so the pogo stick and
    // goop handles may be empty from the start.
    const Handle<PlayObject> propeller(Make(kPropeller, 10, 3));
    const Handle<PlayObject> pogo(Make(kPogoStick, 14, 3));
    const Handle<PlayObject> goop(Make(kGoop, 18, 3));
    const float y = propeller->transform().position().y;
    Frames(10);
    ASSERT_TRUE(propeller.get());
    EXPECT_GT(propeller->transform().position().y, y + 1) << "a lone propeller flies up";
    EXPECT_FALSE(pogo.get());
    EXPECT_FALSE(goop.get());
}

} // namespace

// Conveyor belts carry what lies on them up to belt speed, on the flat, up slopes and up a
// vertical belt; tilt planks tip under weight.
#include <gtest/gtest.h>

#include <cmath>

#include "MechanismTestSupport.h"
#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/objects/mechanisms/Conveyor.h"
#include "_Scripts/objects/mechanisms/ConveyorTop.h"
#include "_Scripts/objects/mechanisms/TiltPlatform.h"
#include "engine/physics/HingeJoint.h"

namespace {

using namespace kvx;
using mechtest::MechanismTest;

// The first test feeds belt directions to a pure function; the others link two cells into a belt,
// run the simulation and watch what a crate, the hero or an enemy does on it. Things are usually
// given a short time to appear or settle before a starting value is read, and peaks are gathered
// frame by frame. The last test follows a tilt plank through tipping, being driven, being held
// again and leaving play.
TEST(ConveyorTopFactors, FollowTheSlopeOfTheBelt) {
    struct Case {
        Vector2 up;
        int direction;
        float body, player;
    } cases[] = {
        {{1, 0}, 1, 0.5f, 0},                // flat
        {{0.7071f, -0.7071f}, 1, 0.5f, 0},   // downhill
        {{0.7071f, 0.7071f}, -1, 0.5f, 0},   // an uphill belt running down
        {{0.8f, 0.6f}, 1, 0.5f, 0},          // gentle climb
        {{0.7071f, 0.7071f}, 1, 0.5f, 0},    // 45 degrees
        {{0.6f, 0.8f}, 1, 1.0f, 3},          // within a quarter unit above 45 degrees
        {{0.28f, 0.96f}, 1, 1.2f, 5.5f},     // steep
        {{0, 1}, 1, 1.2f, 5.5f},             // vertical, moving up
        {{0, -1}, -1, 1.2f, 5.5f},           // vertical belt turned over, moving up
    };
    for (const Case& c : cases) {
        // The up vector times the direction gives the way the belt really runs, so (0, -1) with -1
        // counts as climbing. Up to 45 degrees the factors are 0.5 and 0. Beyond that the rise
        // minus the run decides: 0.8 - 0.6 = 0.2 lies within a quarter and gives 1 and 3, while
        // 0.96 - 0.28 = 0.68 gives 1.2 and 5.5.
        const auto f = ConveyorTop::SlopeFactors(c.up, c.direction);
        EXPECT_FLOAT_EQ(f.body, c.body) << c.up.x << "," << c.up.y << " d" << c.direction;
        EXPECT_FLOAT_EQ(f.player, c.player) << c.up.x << "," << c.up.y << " d" << c.direction;
    }
}

TEST_F(MechanismTest, BeltsAreSizedBetweenTheirEndsAndTurnedTowardTheRightEnd) {
    ASSERT_TRUE(OpenField("link 3 2 4 2 118\nlink 8 2 13 2 118\nlink 20 1 20 6 118\n"));
    play->RunSeconds(0.2f);
    auto belts = All<Conveyor>();
    ASSERT_EQ(belts.size(), 3u);
    // Sorting by the left end matches the belts to the expected rows, whatever order the search
    // returns.
    std::sort(belts.begin(), belts.end(), [](Conveyor* a, Conveyor* b) { return a->first.x < b->first.x; });
    struct Want {
        float length;
        // A belt is one unit shorter than the distance between its ends: cells 8 to 13 are 5 apart
        // and give 4. Neighbouring cells would give 0, so the length stops at 0.1 instead.
        Vector2 axis;
    } want[] = {{0.1f, {1, 0}}, {4, {1, 0}}, {4, {0, 1}}};
    for (std::size_t i = 0; i < belts.size(); ++i) {
        Conveyor& c = *belts[i];
        EXPECT_NEAR(c.transform().localScale().y, want[i].length, 1e-4f) << i;
        EXPECT_NEAR(c.Axis().x, want[i].axis.x, 1e-4f) << i;
        EXPECT_NEAR(c.Axis().y, want[i].axis.y, 1e-4f) << i;
        ASSERT_TRUE(c.topMover && c.bottomMover) << i;
        // The movers are one unit longer than the belt, so a belt of length 4 has runs of 5.
        EXPECT_NEAR(c.topMover->transform().localScale().y, want[i].length + 1, 1e-4f) << "the runs reach over the wheels";
        EXPECT_EQ(c.topMover->transform().parent(), nullptr) << "the movers run free of the belt in play";
    }
}

TEST_F(MechanismTest, ACrateOnAFlatBeltReachesBeltSpeedAndStaysOnTheBelt) {
    ASSERT_TRUE(OpenField("link 4 1 14 1 118\n"));
    play->RunSeconds(0.1f);
    Conveyor* belt = One<Conveyor>();
    ASSERT_NE(belt, nullptr);
    GameObject* crate = Crate({6.5f, 2.5f});
    play->RunSeconds(1.5f);
    const Vector2 v = Body(crate)->velocity();
    // The comparison uses the belt's own speed field, so the test holds if that speed is changed.
    EXPECT_NEAR(v.x, belt->speed, 0.25f) << "carried at belt speed";
    EXPECT_NEAR(v.y, 0, 0.2f);
    EXPECT_GT(crate->transform().position().x, 8.5f);
    EXPECT_GT(crate->transform().position().y, 2.2f) << "resting on the belt, not sunk into it";
}

TEST_F(MechanismTest, ACrateClimbsASlopedBelt) {
    ASSERT_TRUE(OpenField("link 2 1 8 5 118\n"));
    play->RunSeconds(0.1f);
    ASSERT_NE(One<Conveyor>(), nullptr);
    GameObject* crate = Crate({3.6f, 3.2f}, 0.6f);  // just above the belt's lower end
    play->RunSeconds(0.3f);
    // The start is read 0.3 s after the drop, so that falling onto the belt does not count as part
    // of the climb.
    const Vector3 p0 = crate->transform().position();
    play->RunSeconds(1.0f);
    const Vector3 p1 = crate->transform().position();
    EXPECT_GT(p1.y, p0.y + 0.5f) << "carried up the slope";
    EXPECT_GT(p1.x, p0.x + 0.5f);
}

TEST_F(MechanismTest, TheHeroAgainstAVerticalBeltMovingUpIsLiftedAtClimbSpeed) {
    ASSERT_TRUE(OpenField("link 6 1 6 8 118\n"));
    Hold(KeyCode::Right, 0.1f, 1.2f);
    float best = 0;
    // The lift is brief, so the fastest upward speed over all frames is kept.
    play->RunSeconds(1.3f, [&] { best = std::max(best, vel().y); });
    // Set to the climb speed each step; the hero's own gravity takes a little of it in the step.
    EXPECT_GT(best, ConveyorTop::kClimbSpeed - 1.1f);
    // The upper bound shows that the speed is set and not added up step after step.
    EXPECT_LE(best, ConveyorTop::kClimbSpeed + 1e-3f);
    EXPECT_GT(pos().y, 2.0f) << "the hero went up the belt";
}

TEST_F(MechanismTest, AnEnemyOnABeltKnowsItRidesOneAndWhichWay) {
    ASSERT_TRUE(OpenField("link 3 1 13 1 118\nplace 7 2 61\n"));
    Enemy* enemy = nullptr;
    int conveyed = 0, dir = 0;
    play->RunSeconds(1.5f, [&] {
        if (!enemy) enemy = One<Enemy>();
        if (enemy && enemy->onConvey > 0) {
            ++conveyed;
            dir = enemy->conveyDir;
        }
    });
    ASSERT_NE(enemy, nullptr);
    // More than 30 frames rules out a passing touch: the enemy has to keep knowing that it rides.
    EXPECT_GT(conveyed, 30);
    EXPECT_EQ(dir, 1);
}

TEST_F(MechanismTest, ATiltPlankTipsUnderWeightAndThePlatformHoldsItsPlace) {
    ASSERT_TRUE(OpenField("place 10 4 100\n"));
    play->RunSeconds(0.2f);
    TiltPlatform* tilt = One<TiltPlatform>();
    ASSERT_NE(tilt, nullptr);
    ASSERT_TRUE(tilt->innerTilt);
    ASSERT_TRUE(tilt->joint && tilt->joint->isConnected());
    const Vector3 home = tilt->transform().position();
    GameObject* crate = Crate({home.x + 1.2f, home.y + 0.8f}, 0.5f);
    play->RunSeconds(1.0f);
    const float angle = tilt->innerTilt->transform().eulerAngles().z;
    // Euler angles run from 0 to 360, so a small clockwise tilt reads as, say, 350 and has to
    // become -10 before it can be compared.
    const float signedAngle = angle > 180 ? angle - 360 : angle;
    EXPECT_LT(signedAngle, -5) << "the right end went down";
    EXPECT_LT((tilt->transform().position() - home).magnitude(), 1e-3f) << "the hinge stays put";
    (void)crate;
    // Driven by arrows it moves; at rest it is held again.
    PlayObject* po = tilt->GetComponent<PlayObject>();
    po->moveVelocity = {1, 0, 0};
    play->RunFrames(1);
    // While moveVelocity is not zero only rotation stays frozen, so the platform can travel
    // without turning. Once it is zero again, position is frozen too.
    EXPECT_EQ(tilt->rb->constraints(), RigidBodyConstraints::FreezeRotation);
    po->moveVelocity = {};
    play->RunFrames(1);
    EXPECT_EQ(tilt->rb->constraints(), RigidBodyConstraints::FreezeAll);
    // Leaving play takes the plank along.
    const Handle<GameObject> plank = tilt->innerTilt;
    po->ForcedUnRender();
    play->RunFrames(2);
    EXPECT_FALSE(plank.get());
}

} // namespace

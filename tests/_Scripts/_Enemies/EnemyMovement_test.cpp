// Enemy movement: walking speed, ledges, stuck turns, tilt limits, walls, other enemies,
// the air step, and queries that never take triggers for ground.
#include <gtest/gtest.h>

#include <cmath>

#include "EnemyTestSupport.h"
#include "engine/physics/BoxCollider.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;
using enemytest::kRoom;

// A platform of cells 5..9 two cells above a long floor.
constexpr const char* kPlatform =
    "map 0 0\n"
    "#..........................#\n"
    "#..........................#\n"
    "#..........................#\n"
    "#....#####.................#\n"
    "#..........................#\n"
    "#.@........................#\n"
    "############################\n"
    "end\n";

TEST_F(EnemyTest, WalkingSpeedFollowsConveyorsAndSmallSize) {
    ASSERT_TRUE(OpenWithEnemies(kRoom));
    TestWalker* e = PlaceWalker(8, 2);
    play->RunFrames(20);
    ASSERT_TRUE(e->grounded);
    struct Case {
        int direction, onConvey, conveyDir;
        float scale, factor;
    };
    const Case cases[] = {
        {1, 0, 0, 1, 1},      {-1, 0, 0, 1, 1},     {1, 3, 1, 1, 1.3f}, {1, 3, -1, 1, 0.4f},
        {-1, 2, -1, 1, 1.3f}, {1, 0, 0, 0.5f, 0.75f}, {1, 0, 0, 2, 1},
    };
    for (const Case& c : cases) {
        e->transform().SetLocalScale({c.scale, c.scale, 1});
        e->direction = c.direction;
        e->onConvey = c.onConvey;
        e->conveyDir = c.conveyDir;
        e->Walk();
        EXPECT_NEAR(e->rb->velocity().x, e->walkSpeed * c.factor * c.direction, 1e-4f)
            << c.direction << " " << c.onConvey << " " << c.scale;
        EXPECT_FLOAT_EQ(e->rb->gravityScale(), 0);
    }
}

// The two probes below the feet: a missing floor on the walking side turns the walker; with
// floor on neither side it ends facing left.
TEST_F(EnemyTest, LedgeProbesTurnTheWalkerAtAnEdge) {
    ASSERT_TRUE(OpenWithEnemies(kPlatform));
    TestWalker* e = PlaceWalker(7, 4);
    play->RunFrames(2);
    e->SetEnabled(false);  // only the probes below decide
    const Vector2 o = Cell(0, 0) - Vector2(0.5f, 0.5f);
    struct Case {
        float x, y;  // in cells from the grid origin
        int before, after;
    };
    const float top = 4.4f;  // standing on the platform
    const Case cases[] = {
        {7.5f, top, 1, 1},  {7.5f, top, -1, -1},  // floor on both sides
        {5.2f, top, -1, 1}, {5.2f, top, 1, 1},    // left edge
        {9.8f, top, 1, -1}, {9.8f, top, -1, -1},  // right edge
        {15, 8, 1, -1},     {15, 8, -1, -1},      // nothing below
    };
    for (const Case& c : cases) {
        e->rb->SetPosition(o + Vector2(c.x, c.y));
        e->transform().SetPosition({o.x + c.x, o.y + c.y, 0});
        Physics::SyncTransforms();
        e->direction = c.before;
        e->CheckForLedges(0.4f, 1);
        EXPECT_EQ(e->direction, c.after) << c.x << " facing " << c.before;
    }
}

TEST_F(EnemyTest, AWalkerPatrolsItsPlatformWithoutFallingOff) {
    ASSERT_TRUE(OpenWithEnemies(kPlatform));
    TestWalker* e = PlaceWalker(7, 4);
    int turns = 0, last = 0;
    float lowest = 1e9f;
    play->RunSeconds(8, [&] {
        if (last != 0 && e->direction != last) ++turns;
        last = e->direction;
        lowest = std::min(lowest, At(*e).y);
    });
    EXPECT_GE(turns, 3);
    EXPECT_GT(lowest, Cell(0, 4).y - 0.2f) << "it stayed on the platform";
    EXPECT_LT(std::abs(e->transform().eulerAngles().z - 0) + 0, 1.0f);
}

// Blocked: it turns after .15 s, and not again within .25 s.
TEST_F(EnemyTest, AStuckWalkerReversesAfterAMomentAndNotTooOften) {
    ASSERT_TRUE(OpenWithEnemies(kRoom));
    TestWalker* e = PlaceWalker(8, 2);
    play->RunFrames(20);
    ASSERT_TRUE(e->grounded);
    e->rb->SetConstraints(RigidBodyConstraints::FreezePosition);
    e->stuckTime = 0;
    e->lastPosition = At(*e);
    std::vector<int> turnSteps;
    int step = 0, last = e->direction;
    for (int i = 0; i < 60; ++i) {
        play->engine().RunFrames(1, 0.02f);
        ++step;
        if (e->direction != last) turnSteps.push_back(step);
        last = e->direction;
    }
    ASSERT_GE(turnSteps.size(), 3u);
    EXPECT_GE(turnSteps[0], 8) << "more than .15 s";
    EXPECT_LE(turnSteps[0], 9);
    for (std::size_t i = 1; i < turnSteps.size(); ++i) EXPECT_GE(turnSteps[i] - turnSteps[i - 1], 13);
}

TEST_F(EnemyTest, TiltBeyondFortyFiveDegreesIsCutBackAfterTheFirstFrames) {
    ASSERT_TRUE(OpenWithEnemies(kRoom));
    TestWalker* e = PlaceWalker(8, 5);
    play->RunFrames(2);
    e->SetEnabled(false);
    struct Case {
        float angle;
        int spawnTime;
        float expected;
    };
    const Case cases[] = {{60, 10, 45}, {-60, 10, -45}, {300, 10, -45}, {60, 5, 60}, {30, 10, 30}, {46, 10, 46}};
    for (const Case& c : cases) {
        e->rb->SetRotation(c.angle);
        e->rb->SetAngularVelocity(90);
        e->transform().SetEulerAngles({0, 0, c.angle});
        e->spawnTime = c.spawnTime;
        e->FixWalkAngle();
        EXPECT_NEAR(Mathf::DeltaAngle(0, e->transform().eulerAngles().z), c.expected, 1e-3f) << c.angle;
        if (c.expected != c.angle && Mathf::DeltaAngle(c.expected, c.angle) != 0) EXPECT_FLOAT_EQ(e->rb->angularVelocity(), 0);
    }
}

// Only points ahead on walls count: floors and points behind never turn the walker.
TEST_F(EnemyTest, WallContactsTurnOnlyOnWallsAhead) {
    ASSERT_TRUE(OpenWithEnemies(kRoom));
    TestWalker* e = PlaceWalker(8, 2);
    play->RunFrames(2);
    e->SetEnabled(false);
    Collider* ground = nullptr;
    for (Collider* c : GameObject::FindObjectsOfType<Collider>())
        if (c->CompareTag("Ground")) ground = c;
    ASSERT_NE(ground, nullptr);
    GameObject* crate = GameObject::Create("Crate");
    auto* crateBox = crate->AddComponent<BoxCollider>();
    const Vector2 p = At(*e);
    struct Case {
        Collider* other;
        int direction;
        Vector2 point, normal;
        bool turns;
    };
    const Case cases[] = {
        {ground, 1, p + Vector2(0.4f, 0), {-1, 0}, true},     // wall ahead
        {ground, -1, p + Vector2(-0.4f, 0), {1, 0}, true},    // wall ahead, facing left
        {ground, 1, p + Vector2(-0.4f, 0), {1, 0}, false},    // behind
        {ground, 1, p + Vector2(0.2f, -0.4f), {0, 1}, false}, // floor
        {ground, 1, p + Vector2(0.4f, 0), {-0.7f, 0.6f}, false},  // too steep a slope to be a wall
        {crateBox, 1, p + Vector2(0.4f, 0), {-1, 0}, false},  // not ground
    };
    for (const Case& c : cases) {
        Collision contact;
        contact.collider = c.other;
        contact.gameObject = &c.other->gameObject();
        ContactPoint cp;
        cp.point = c.point;
        cp.normal = c.normal;
        contact.contacts = {cp};
        e->direction = c.direction;
        EXPECT_EQ(e->WallBounce(contact), c.turns);
        EXPECT_EQ(e->direction, c.turns ? -c.direction : c.direction);
    }
}

TEST_F(EnemyTest, WalkersMeetingTurnAwayFromEachOther) {
    ASSERT_TRUE(OpenWithEnemies(kRoom));
    TestWalker* a = PlaceWalker(6, 2);
    TestWalker* b = PlaceWalker(10, 2);
    play->RunFrames(2);
    a->direction = 1;
    b->direction = -1;
    float closest = 1e9f;
    bool apart = false;
    play->RunSeconds(2.5f, [&] {
        closest = std::min(closest, At(*b).x - At(*a).x);
        if (a->direction == -1 && b->direction == 1) apart = true;
    });
    EXPECT_TRUE(apart);
    EXPECT_GT(closest, 0.5f) << "they never pass through each other";
    EXPECT_LT(closest, 1.2f);

    // In a sticky assembly the other one is turned too, even when it was not looking.
    a->po->hasSticky = true;
    a->direction = 1;
    b->direction = 1;
    Collision contact;
    contact.collider = b->GetComponent<Collider>();
    contact.gameObject = &b->gameObject();
    a->EnemyBounce(contact);
    EXPECT_EQ(a->direction, -1);
    EXPECT_EQ(b->direction, 1) << "the other turns to the opposite of the new direction";
    a->direction = -1;
    b->direction = -1;
    a->transform().SetPosition({At(*b).x + 1, At(*a).y, 0});
    a->EnemyBounce(contact);
    EXPECT_EQ(a->direction, 1);
    EXPECT_EQ(b->direction, -1);
}

// In the air a walker waits ten frames, then falls upright; the ground below is found by
// queries that skip triggers whatever the world's default for queries is.
TEST_F(EnemyTest, AirStepWaitsThenFallsAndTriggersAreNeverGround) {
    for (const bool globalHitsTriggers : {true, false}) {
        SCOPED_TRACE(globalHitsTriggers);
        ASSERT_TRUE(OpenWithEnemies(kRoom));
        // A trigger area fills the air under the walker.
        GameObject* zone = GameObject::Create("Zone");
        zone->SetTag("Ground");
        auto* box = zone->AddComponent<BoxCollider>();
        box->SetSize({6, 3});
        box->SetIsTrigger(true);
        zone->transform().SetPosition({Cell(8, 4).x, Cell(8, 4).y, 0});
        TestWalker* e = PlaceWalker(8, 6);
        e->transform().SetEulerAngles({0, 0, 30});
        const float startY = At(*e).y;
        Physics::SetQueriesHitTriggers(globalHitsTriggers);
        play->RunFrames(9);
        EXPECT_NEAR(At(*e).y, startY, 1e-3f) << "no fall in the first ten frames";
        EXPECT_FALSE(e->grounded);
        play->RunFrames(12);
        EXPECT_LT(At(*e).y, startY - 0.05f);
        EXPECT_NEAR(Mathf::DeltaAngle(0, e->transform().eulerAngles().z), 0, 1e-3f);

        // Ledge probes over the trigger find no floor either.
        e->SetEnabled(false);
        e->rb->SetPosition(Cell(8, 4));
        e->transform().SetPosition({Cell(8, 4).x, Cell(8, 4).y, 0});
        Physics::SyncTransforms();
        e->direction = 1;
        e->CheckForLedges(0.4f, 1);
        EXPECT_EQ(e->direction, -1);
        EXPECT_TRUE(e->floorLeft.empty());
        Physics::SetQueriesHitTriggers(true);  // the world's default
        play.reset();
    }
}

} // namespace

/*
 * Writes cells into tile maps, runs physics steps and checks the collision geometry that comes
 * out, by edge counts, ray casts, overlap queries and the motion of bodies. A test first makes a
 * PhysicsScene, then a grid with MakeTilemap, edits its cells and runs at least one step before it
 * reads the geometry. Cells are one unit wide, so expected coordinates follow from cell indices.
 * The collider works in chunks, 16 cells wide unless a test sets another size, and several tests
 * check that the seams between them cannot be felt.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsScenario.h"

namespace kvx::test {
namespace {

// The callers use the result without a null check, so the grid's object must carry a
// TilemapCollider, as the objects from MakeTilemap do here.
TilemapCollider* ColliderOf(GridSource* g) { return g->GetComponent<TilemapCollider>(); }

TEST(TilemapCollider, OutlinesMergeCellsAndCancelSharedSides) {
    PhysicsScene s;
    GridSource* g = MakeTilemap("front", 20, 20);
    // Both corners are included: 2 to 4 is three cells each way.
    g->FillRect(2, 2, 4, 4, GridSource::Full);
    s.Steps(1);
    EXPECT_EQ(ColliderOf(g)->shapeCount(), 1);
    EXPECT_EQ(ColliderOf(g)->edgeCount(), 4) << "a 3x3 block is one loop of four edges";

    // A floor with a slope up to a raised step: the slope's sides shared with full cells cancel.
    g->FillRect(2, 2, 4, 4, GridSource::Empty);
    g->FillRect(0, 0, 9, 0, GridSource::Full);
    g->Set(3, 1, GridSource::Slope);
    g->FillRect(4, 1, 9, 1, GridSource::Full);
    s.Steps(1);
    EXPECT_EQ(ColliderOf(g)->shapeCount(), 1);
    // The loop runs (0,0), (10,0), (10,2), (4,2), (3,1), (0,1): six corners, so six edges. A side
    // left between the slope and the cells below or beside it would raise the count.
    EXPECT_EQ(ColliderOf(g)->edgeCount(), 6);
    // The slope fills x 3 to 4 and rises from y 1 to 2, so at x = 3.25 its surface is at 1.25. A
    // 45 degree rise to the right has a normal that leans left, hence the negative x.
    const RaycastHit onSlope = Physics::Raycast({3.25f, 5}, {0, -1});
    ASSERT_TRUE(onSlope);
    EXPECT_NEAR(onSlope.point.y, 1.25f, 1e-3f);
    EXPECT_NEAR(onSlope.normal.x, -0.7071f, 1e-3f);

    // A slab beside a full cell: only the part of the full cell's side above the slab stays.
    g->FillRect(0, 0, 9, 1, GridSource::Empty);
    g->Set(0, 5, GridSource::Half);
    g->Set(1, 5, GridSource::Full);
    g->Set(2, 5, GridSource::Half);
    s.Steps(1);
    EXPECT_EQ(ColliderOf(g)->shapeCount(), 1);
    // The slabs are half a unit high. The loop is (0,5), (3,5), (3,5.5), (2,5.5), (2,6), (1,6),
    // (1,5.5), (0,5.5), which makes eight edges.
    EXPECT_EQ(ColliderOf(g)->edgeCount(), 8);
    // At y = 5.75 the ray clears the slab, whose top is at 5.5, and meets the full cell at x = 1.
    // At 5.25 it meets the slab itself at x = 0.
    EXPECT_NEAR(Physics::Raycast({-1, 5.75f}, {1, 0}).point.x, 1.0f, 1e-3f) << "the wall above the slab";
    EXPECT_NEAR(Physics::Raycast({-1, 5.25f}, {1, 0}).point.x, 0.0f, 1e-3f);
}

TEST(TilemapCollider, CellTransformsTurnSpriteShapes) {
    PhysicsScene s;
    GridSource* g = MakeTilemap("front", 8, 4);
    g->Set(1, 0, GridSource::Slope, 0); // rises to the right
    g->Set(3, 0, GridSource::Slope, 1); // turned -90 degrees: rises to the left
    g->Set(5, 0, GridSource::Half, 2);  // upside down: the upper half
    s.Steps(1);
    EXPECT_NEAR(Physics::Raycast({1.25f, 5}, {0, -1}).point.y, 0.25f, 1e-3f);
    // A quarter of the way into the cell, a slope that falls to the right is still at 1 - 0.25 =
    // 0.75; without the turn the answer would be 0.25.
    EXPECT_NEAR(Physics::Raycast({3.25f, 5}, {0, -1}).point.y, 0.75f, 1e-3f);
    // Cast from below, because the underside at 0.5 tells an upper half from a full cell, whose
    // underside would be at 0.
    EXPECT_NEAR(Physics::Raycast({5.5f, -5}, {0, 1}).point.y, 0.5f, 1e-3f);
    EXPECT_EQ(Physics::OverlapPoint({5.5f, 0.25f}), nullptr);
    EXPECT_NE(Physics::OverlapPoint({5.5f, 0.75f}), nullptr);
}

// One body shape for the slide test. The name becomes part of the test's name, so it must be
// unique and hold no spaces; the function adds the collider to the body it is given.
struct SlideCase {
    const char* name;
    std::function<void(GameObject*)> shape;
};

class TilemapSlide : public ::testing::TestWithParam<SlideCase> {};

TEST_P(TilemapSlide, KeepsItsSpeedAcrossCellAndChunkSeams) {
    PhysicsScene s;
    GridSource* g = MakeTilemap("front", 60, 8);
    // The floor's top is at y = 2, since rows 0 and 1 are filled.
    g->FillRect(0, 0, 49, 1, GridSource::Full); // 50 cells, three chunk seams (16, 32, 48)
    // Both the map and the body get a material with 0, so that a loss of speed points to a seam
    // and not to rubbing along the floor.
    ColliderOf(g)->SetSharedMaterial(PhysicsMaterial::Create("ice", 0));
    GameObject* body = GameObject::Create("slider");
    body->transform().SetPosition({1.5f, 2.6f, 0});
    GetParam().shape(body);
    auto* rb = body->AddComponent<RigidBody>();
    // A body free to turn could tip or roll, which would change its height and speed for reasons
    // other than the seams.
    rb->SetConstraints(RigidBodyConstraints::FreezeRotation);
    rb->SetGravityScale(15); // pressed down hard, as the hero presses itself onto the ground
    rb->SetSharedMaterial(PhysicsMaterial::Create("ice", 0));
    auto* log = body->AddComponent<ContactLog>();
    s.Steps(30); // settle
    // Rewrite a cell in three of the four chunks: those rebuild one by one, against their
    // neighbours built earlier.
    for (int x : {5, 20, 40}) g->Set(x, 1, GridSource::Full);
    // Four chunks with a top and a bottom run each give eight edges, and the two end walls make
    // ten.
    s.Steps(1);
    // One outline cut at the seams, no walls inside: top and bottom runs per chunk, the
    // end walls joined to the runs beside them.
    EXPECT_EQ(ColliderOf(g)->edgeCount(), 10);
    rb->SetVelocity({8, 0});
    float minSpeed = 8, maxLift = 0;
    // Read after settling, because the shapes have different heights and come to rest at different
    // levels.
    const float restY = body->transform().position().y;
    // Stops before the floor ends at x = 50, so the drop there cannot spoil the speed and lift
    // figures.
    while (body->transform().position().x < 47) {
        s.Steps(1);
        minSpeed = std::min(minSpeed, rb->velocity().x);
        maxLift = std::max(maxLift, body->transform().position().y - restY);
        // Ends the test if the body gets stuck, where the loop would otherwise run forever. The
        // count includes the 31 steps taken before the slide.
        ASSERT_LT(s.engine.fixedStepCount(), 400);
    }
    EXPECT_GT(minSpeed, 7.95f) << "no catching on seams";
    EXPECT_LT(maxLift, 0.01f) << "no hops on seams";
    EXPECT_EQ(log->Count("CollisionEnter", "front"), 1);
    EXPECT_EQ(log->Count("CollisionExit", "front"), 0) << "one tile map, one contact, across chunks";
}

// The last argument builds the test names from the case names, so a failure shows the shape
// instead of an index.
INSTANTIATE_TEST_SUITE_P(
    Shapes, TilemapSlide,
    ::testing::Values(SlideCase{"Box", [](GameObject* o) { o->AddComponent<BoxCollider>()->SetSize({0.9f, 0.9f}); }},
                      SlideCase{"SmallBox", [](GameObject* o) { o->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f}); }},
                      SlideCase{"Capsule",
                                [](GameObject* o) { o->AddComponent<CapsuleCollider>()->SetSize({0.8f, 1.6f}); }},
                      SlideCase{"Circle", [](GameObject* o) { o->AddComponent<CircleCollider>()->SetRadius(0.4f); }}),
    [](const ::testing::TestParamInfo<SlideCase>& i) { return std::string(i.param.name); });

// A ball rolled along a long floor with a step down and a ramp of slopes takes the same
// path whatever the chunk size: the seams it crosses (none with one chunk) change nothing.
TEST(TilemapCollider, ABallRollsTheSameWayWhateverTheChunkSeams) {
    // Holds plain values, so a result can still be compared after the scene it came from is gone.
    struct Run {
        std::vector<Vector2> path;
        int edges = 0;
    };
    // Builds a new scene on each call, so that the runs differ in chunk size alone.
    auto roll = [](int chunkSize) {
        PhysicsScene s;
        GridSource* g = MakeTilemap("front", 60, 8);
        TilemapCollider* c = ColliderOf(g);
        c->SetChunkSize(chunkSize);
        g->FillRect(0, 0, 19, 2, GridSource::Full);
        g->FillRect(20, 0, 59, 1, GridSource::Full); // a step down at x = 20
        g->Set(30, 2, GridSource::Slope);            // a ramp up onto a ledge
        g->FillRect(31, 2, 59, 2, GridSource::Full);
        GameObject* ball = GameObject::Create("ball");
        // With a radius of 0.45 above a floor whose top is at 3, the ball starts just touching and
        // does not bounce in.
        ball->transform().SetPosition({2.5f, 3.45f, 0});
        ball->AddComponent<CircleCollider>()->SetRadius(0.45f);
        auto* rb = ball->AddComponent<RigidBody>();
        s.Steps(10);
        rb->SetVelocity({9, 0});
        Run r;
        // Twelve samples, 25 steps apart, cover 300 steps. Comparing along the way catches a kick
        // at a seam even if the ball ended up in nearly the same place.
        for (int i = 0; i < 12; ++i) {
            s.Steps(25);
            const Vector3 p = ball->transform().position();
            r.path.push_back({p.x, p.y});
        }
        r.edges = c->edgeCount();
        return r;
    };
    // 128 is larger than the 60 by 8 map, so one chunk holds it all and this run is the reference.
    const Run seamless = roll(128);
    EXPECT_GT(seamless.path.back().x, 33.0f) << "the ball went up the ramp";
    // The sizes put seams at different places: 16 cuts at 16, 32 and 48, 25 at 25 and 50, and 7
    // also cuts across the rows, at y = 7.
    for (int chunk : {16, 25, 7}) {
        const Run r = roll(chunk);
        // Makes sure that there were seams to cross; without them the path comparison would prove
        // nothing.
        EXPECT_GT(r.edges, seamless.edges) << "chunk " << chunk << " cuts the outline";
        for (std::size_t i = 0; i < r.path.size(); ++i) {
            EXPECT_NEAR(r.path[i].x, seamless.path[i].x, 2e-3f) << "chunk " << chunk << ", sample " << i;
            EXPECT_NEAR(r.path[i].y, seamless.path[i].y, 2e-3f) << "chunk " << chunk << ", sample " << i;
        }
    }
}

TEST(TilemapCollider, RebuildsOnlyDirtyChunksOncePerStep) {
    PhysicsScene s;
    GridSource* g = MakeTilemap("front", 64, 64); // 4 x 4 chunks
    TilemapCollider* c = ColliderOf(g);
    EXPECT_EQ(c->chunkCountX(), 4);
    // Read before the first step: all 16 chunks have been built by then, so later checks count
    // from this base.
    const std::uint64_t built = c->chunkBuildCount();
    EXPECT_EQ(built, 16u);
    // Columns 20 to 24 of row 20 stay clear of the borders at 16 and 31, so no neighbour has to be
    // rebuilt, and repeated writes mark the same chunk once.
    for (int x = 20; x < 25; ++x) g->Set(x, 20, GridSource::Full); // five writes inside chunk (1, 1)
    EXPECT_EQ(c->dirtyChunkCount(), 1);
    s.Steps(1);
    EXPECT_EQ(c->chunkBuildCount(), built + 1);
    s.Steps(1);
    EXPECT_EQ(c->chunkBuildCount(), built + 1) << "nothing changed, nothing rebuilt";
    // Column 16 is the first of its chunk, and its left side is shared with column 15 in the next
    // one, so both outlines may change.
    g->Set(16, 20, GridSource::Full); // on the edge of chunks (0, 1) and (1, 1)
    EXPECT_EQ(c->dirtyChunkCount(), 2);
    // Touches chunks (1, 1), (2, 1), (1, 2) and (2, 2). The first is already dirty, so the count
    // goes from 2 to 5, not to 6.
    g->Set(31, 31, GridSource::Full); // the corner of four chunks
    EXPECT_EQ(c->dirtyChunkCount(), 5);
    s.Steps(1);
    // One rebuild from the first batch and five from this one.
    EXPECT_EQ(c->chunkBuildCount(), built + 6);
}

TEST(TilemapCollider, FollowsASourceThatGrows) {
    PhysicsScene s;
    GridSource* g = MakeTilemap("front", 0, 0);
    s.Steps(1);
    EXPECT_EQ(ColliderOf(g)->chunkCountX(), 0);
    g->Resize(40, 10);
    g->FillRect(0, 0, 39, 0, GridSource::Full);
    s.Steps(1);
    // 40 cells over 16 round up to three chunks. The point below lies in cell 35, inside the last,
    // partly filled chunk.
    EXPECT_EQ(ColliderOf(g)->chunkCountX(), 3);
    EXPECT_NE(Physics::OverlapPoint({35.5f, 0.5f}), nullptr);
}

TEST(TilemapCollider, BodiesFallWhenTheirCellsGo) {
    PhysicsScene s;
    GridSource* g = MakeTilemap("front", 32, 8);
    g->FillRect(0, 0, 31, 0, GridSource::Full);
    GameObject* box = s.DynamicBox("box", {15.5f, 1.6f});
    s.Steps(40);
    EXPECT_NEAR(box->transform().position().y, 1.5f, 0.05f);
    // Leaves a gap from x = 13 to 19 under a box centred at 15.5. The box is at rest by now, so
    // the change to the map alone has to set it moving.
    for (int x = 13; x <= 18; ++x) g->Set(x, 0, GridSource::Empty);
    s.Steps(40);
    // Below 0 means that its centre has passed through the whole floor row, which spans y 0 to 1.
    EXPECT_LT(box->transform().position().y, 0.0f);
}

TEST(TilemapCollider, SolidMapsAnswerQueriesAsFilledAreas) {
    PhysicsScene s;
    GridSource* g = MakeTilemap("rock", 40, 40);
    // The block spans 10 to 30 both ways, so its centre is 10 units from the nearest edge. A query
    // that looked at edges alone would find nothing there.
    g->FillRect(10, 10, 29, 29, GridSource::Full);
    s.Steps(1);
    TilemapCollider* c = ColliderOf(g);
    EXPECT_EQ(Physics::OverlapPoint({20, 20}), c) << "deep inside the rock";
    EXPECT_EQ(Physics::OverlapCircle({20, 20}, 0.3f), c) << "a muzzle inside a wall is blocked";
    EXPECT_EQ(Physics::OverlapBox({20, 20}, {1, 1}, 30), c);
    EXPECT_EQ(Physics::OverlapPoint({5, 5}), nullptr);
    // A ray that starts inside a filled area hits at once, at distance 0, and does not travel on
    // to the far wall.
    const RaycastHit inside = Physics::Raycast({20, 20}, {1, 0});
    ASSERT_TRUE(inside);
    EXPECT_FLOAT_EQ(inside.distance, 0.0f);
    const RaycastHit from = Physics::Raycast({0, 20}, {1, 0});
    EXPECT_NEAR(from.distance, 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Physics::CircleCast({20, 20}, 0.2f, {1, 0}, 5).distance, 0.0f);
    // A point inside is its own closest point; one outside, at x = 5, is moved to the left wall at
    // x = 10.
    EXPECT_EQ(c->ClosestPoint({20, 20}), (Vector2{20, 20}));
    EXPECT_NEAR(c->ClosestPoint({5, 20}).x, 10.0f, 0.02f);
    GameObject* rat = s.StaticBox("rat", {20, 20}, {0.5f, 0.5f});
    Collider* found[4];
    // A count of 1 also shows that the rat's own collider is not among the results.
    EXPECT_EQ(Physics::OverlapCollider(*rat->GetComponent<Collider>(), ContactFilter::NoFilter(), found), 1);
    EXPECT_EQ(found[0], c) << "a rat inside rock is inside";
}

TEST(TilemapCollider, TriggerMapsReportBodiesWhollyInside) {
    PhysicsScene s;
    // Without gravity the box keeps to y = 5, halfway up the water, and crosses it in a straight
    // line.
    s.world.SetGravity({0, 0});
    GridSource* water = MakeTilemap("water", 40, 20, true);
    water->FillRect(10, 0, 29, 9, GridSource::Full);
    GameObject* box = s.DynamicBox("box", {5, 5}, {0.8f, 0.8f});
    box->GetComponent<RigidBody>()->SetVelocity({5, 0});
    auto* log = box->AddComponent<ContactLog>();
    int insideSteps = 0;
    for (int i = 0; i < 300; ++i) {
        s.Steps(1);
        const float x = box->transform().position().x;
        // The box reaches 0.4 to each side of its centre and the water spans 10 to 30, so within
        // these limits it touches no edge of the water.
        if (x > 11 && x < 28) {
            ++insideSteps;
            // The newest entry must be a stay after each such step; losing the contact away from
            // the edges would leave an exit here.
            ASSERT_EQ(log->entries.back().kind, "TriggerStay");
        }
    }
    // Guards against a box that never got there, for which the assertion in the loop would not
    // have run.
    EXPECT_GT(insideSteps, 100);
    EXPECT_EQ(log->Count("TriggerEnter", "water"), 1);
    EXPECT_EQ(log->Count("TriggerExit", "water"), 1);
    EXPECT_EQ(Physics::OverlapPoint({20, 5}, Physics::AllLayers, QueryTriggers::Collide), ColliderOf(water));
    EXPECT_EQ(Physics::OverlapPoint({20, 5}, Physics::AllLayers, QueryTriggers::Ignore), nullptr);
}

TEST(TilemapCollider, MirroredAndMovedMapsStaySolidFromOutside) {
    PhysicsScene s;
    GridSource* g = MakeTilemap("front", 10, 4);
    g->FillRect(0, 0, 9, 0, GridSource::Full);
    g->Set(2, 1, GridSource::Slope);
    // Mirroring reverses the direction in which an outline runs round its area, so inside and
    // outside must not be swapped. Cell c now covers x from -c-1 to -c, and the floor spans -10 to
    // 0 with its top at y = 3.
    g->gameObject().transform().SetLocalScale({-1, 1, 1});
    g->gameObject().transform().SetPosition({0, 2, 0});
    GameObject* box = s.DynamicBox("box", {-6.5f, 4.5f});
    s.Steps(60);
    EXPECT_NEAR(box->transform().position().y, 3.5f, 0.05f) << "rests on the mirrored floor";
    // The slope at cell 2 now rises toward -x: at x = -2.25 the surface is at 2 + 1.25.
    EXPECT_NEAR(Physics::Raycast({-2.25f, 8}, {0, -1}).point.y, 3.25f, 1e-3f);
    EXPECT_NE(Physics::OverlapPoint({-5, 2.5f}), nullptr);
}

TEST(TilemapCollider, RidesOnAnAncestorBody) {
    PhysicsScene s;
    GameObject* platform = s.KinematicBox("carrier", {0, 0}, {0.1f, 0.1f});
    GridSource* g = MakeTilemap("copy", 4, 1);
    // With false the map keeps its local position, so it sits at the carrier's origin and its top
    // starts at y = 1.
    g->gameObject().transform().SetParent(&platform->transform(), false);
    g->FillRect(0, 0, 3, 0, GridSource::Full);
    s.Steps(1);
    EXPECT_EQ(ColliderOf(g)->attachedRigidbody(), platform->GetComponent<RigidBody>());
    platform->GetComponent<RigidBody>()->SetVelocity({0, 5});
    s.Steps(10);
    // Ten steps at speed 5 raise the top from 1 to 2, which is 0.2 s of movement. The map has no
    // velocity of its own and moves through its parent.
    EXPECT_NEAR(Physics::Raycast({2, 10}, {0, -1}).point.y, 2.0f, 0.01f);
}

} // namespace
} // namespace kvx::test

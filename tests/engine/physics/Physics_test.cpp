/*
 * Runs the static scene queries (rays, shape casts, overlaps, closest points) on small scenes of
 * colliders whose answers can be worked out by hand. A PhysicsScene is set up before the first
 * query, then objects are placed and the static Physics functions are asked about them. Queries
 * see collider poses as of the last step or sync, so a test that moves an object after giving it a
 * collider calls Physics::SyncTransforms before it expects the new pose. Two table-driven suites
 * reuse one scene: one varies how triggers are treated, the other sends different overlap calls
 * through it and checks the order of results.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PolygonCollider.h"
#include "tests/engine/physics/PhysicsScenario.h"

namespace kvx::test {
namespace {

TEST(PhysicsQueries, RayStartingInsideHitsAtZero) {
    PhysicsScene s;
    GameObject* box = s.StaticBox("box", {0, 0}, {1, 1});
    // The start lies within the box, which spans -0.5 to 0.5, so no surface is crossed. The hit is
    // reported at distance 0 with the reversed ray direction as its normal, here (-1, 0).
    RaycastHit inside = Physics::Raycast({0.2f, 0.1f}, {1, 0});
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside.collider, box->GetComponent<Collider>());
    EXPECT_FLOAT_EQ(inside.distance, 0.0f);
    EXPECT_NEAR(inside.normal.x, -1.0f, 1e-6f);

    // The direction has length 2, yet distances stay in world units: from x -5 to the face at -0.5
    // is 4.5. The fraction is relative to the maximum distance, 4.5 / 10 = 0.45.
    RaycastHit outside = Physics::Raycast({-5, 0}, {2, 0}, 10);
    ASSERT_TRUE(outside);
    EXPECT_NEAR(outside.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(outside.point.x, -0.5f, 1e-3f);
    EXPECT_NEAR(outside.normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(outside.fraction, 0.45f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({-5, 0}, {1, 0}, 4.0f)) << "too short";
    EXPECT_FALSE(Physics::Raycast({-5, 0}, {0, 1})) << "misses";
}

TEST(PhysicsQueries, RaycastAllIsSortedAndListsEachColliderOnce) {
    PhysicsScene s;
    // Created out of distance order, so creation order cannot pass for a sorted result.
    s.StaticBox("far", {8, 0}, {1, 1});
    s.StaticBox("near", {2, 0}, {1, 1});
    s.StaticBox("mid", {5, 0}, {1, 1});
    GameObject* cap = GameObject::Create("capsule");
    cap->transform().SetPosition({11, 0, 0});
    cap->AddComponent<CapsuleCollider>()->SetSize({1, 3});
    cap->transform().SetRotation(Quaternion::Euler(0, 0, 90)); // its three shapes lie along the ray
    // The capsule was turned after its collider was added. Without the sync the ray would still
    // meet it upright, at 10.5 instead of 9.5.
    Physics::SyncTransforms();
    const auto hits = Physics::RaycastAll({0, 0}, {1, 0}, 20);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "near");
    EXPECT_EQ(hits[1].collider->gameObject().name(), "mid");
    EXPECT_EQ(hits[2].collider->gameObject().name(), "far");
    EXPECT_EQ(hits[3].collider->gameObject().name(), "capsule");
    // Turned on its side, the capsule is 3 long along the ray, so its near end is at 11 - 1.5 =
    // 9.5.
    EXPECT_NEAR(hits[3].distance, 9.5f, 0.02f);

    // With room for two of the four colliders, the call must keep the nearest two and return the
    // number written.
    RaycastHit two[2];
    EXPECT_EQ(Physics::Raycast({0, 0}, {1, 0}, ContactFilter::NoFilter(), two, 20), 2);
    EXPECT_EQ(two[1].collider->gameObject().name(), "mid");
}

// One row of the trigger table. The expected field names the collider the ray must stop at;
// "trigger" also means that the point overlap must find something.
struct TriggerCase {
    const char* name;
    bool global;
    QueryTriggers choice;
    const char* expected;
};

class PhysicsQueryTriggers : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(PhysicsQueryTriggers, FollowTheQueryOrTheGlobalSetting) {
    const TriggerCase& c = GetParam();
    PhysicsScene s;
    s.StaticBox("trigger", {2, 0}, {1, 1})->GetComponent<Collider>()->SetIsTrigger(true);
    s.StaticBox("wall", {5, 0}, {1, 1});
    Physics::SetQueriesHitTriggers(c.global);
    EXPECT_EQ(Physics::queriesHitTriggers(), c.global);
    // The trigger's near face is at 1.5 and the wall's at 4.5, so the name of the first hit tells
    // whether triggers were counted.
    const RaycastHit hit = Physics::Raycast({0, 0}, {1, 0}, 10, Physics::AllLayers, c.choice);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
    // Nothing but the trigger covers this point, so a query that skips triggers returns null here.
    Collider* over = Physics::OverlapPoint({2, 0}, Physics::AllLayers, c.choice);
    EXPECT_EQ(over != nullptr, std::string(c.expected) == "trigger");
}

// In the last two rows the global flag says the opposite of the explicit choice, so a query that
// still followed the flag would fail them.
INSTANTIATE_TEST_SUITE_P(Choices, PhysicsQueryTriggers,
                         ::testing::Values(TriggerCase{"GlobalOn", true, QueryTriggers::UseGlobal, "trigger"},
                                           TriggerCase{"GlobalOff", false, QueryTriggers::UseGlobal, "wall"},
                                           TriggerCase{"Ignore", true, QueryTriggers::Ignore, "wall"},
                                           TriggerCase{"Collide", false, QueryTriggers::Collide, "trigger"}),
                         [](const ::testing::TestParamInfo<TriggerCase>& i) { return std::string(i.param.name); });

TEST(PhysicsQueries, LayerMasks) {
    PhysicsScene s;
    GameObject* player = s.StaticBox("player", {2, 0}, {1, 1});
    player->SetLayer(TestLayers::Hero);
    GameObject* hidden = s.StaticBox("hidden", {4, 0}, {1, 1});
    hidden->SetLayer(Layers::NameToLayer("Ignore Raycast"));
    s.StaticBox("wall", {6, 0}, {1, 1});
    // The complement keeps each layer bit except Hero's, including the Ignore Raycast layer. Used
    // alone, it therefore lets the ray stop at the hidden box.
    const std::uint32_t allButPlayer = ~Layers::GetMask({"Hero"});
    EXPECT_EQ(Physics::Raycast({0, 0}, {1, 0}).collider->gameObject().name(), "player");
    // Combining the masks with a bitwise and drops both the player at 2 and the hidden box at 4,
    // which leaves the wall at 6.
    EXPECT_EQ(Physics::Raycast({0, 0}, {1, 0}, 10, Physics::DefaultRaycastLayers & allButPlayer).collider->gameObject().name(),
              "wall")
        << "the default mask leaves out Ignore Raycast";
    EXPECT_EQ(Physics::Raycast({0, 0}, {1, 0}, 10, allButPlayer).collider->gameObject().name(), "hidden");
}

TEST(PhysicsQueries, OverlapsWithMasksFiltersAndBuffers) {
    PhysicsScene s;
    s.StaticBox("a", {0, 0}, {1, 1});
    // Box a ends at x 0.5 and b begins at 0.7, a gap 0.2 wide centred on 0.6. The probes at x 0.6
    // below depend on this spacing.
    s.StaticBox("b", {1.2f, 0}, {1, 1});
    GameObject* c = s.StaticBox("c", {0, 3}, {1, 1});
    c->SetLayer(TestLayers::Crate);
    EXPECT_EQ(Physics::OverlapPoint({0.1f, 0.1f})->gameObject().name(), "a");
    EXPECT_EQ(Physics::OverlapPoint({0.6f, 0.0f}), nullptr) << "the gap between a and b";
    EXPECT_EQ(Physics::OverlapCircleAll({0.6f, 0}, 0.3f).size(), 2u);
    Collider* buf[1];
    EXPECT_EQ(Physics::OverlapCircle({0.6f, 0}, 0.3f, ContactFilter::NoFilter(), buf), 1) << "a full buffer stops";
    Collider* many[8];
    // The circle reaches from y -0.5 to 3.5 and touches a, b and c; the layer mask alone brings
    // the count down to one.
    EXPECT_EQ(Physics::OverlapCircle({0, 1.5f}, 2.0f, ContactFilter().SetLayerMask(1u << TestLayers::Crate), many), 1);
    EXPECT_EQ(many[0]->gameObject().name(), "c");
    EXPECT_NE(Physics::OverlapBox({0.6f, 0}, {0.4f, 0.2f}, 0), nullptr);
    // At y 2 the box lies between the top of a at 0.5 and the bottom of c at 2.5.
    EXPECT_EQ(Physics::OverlapBox({0.6f, 2}, {0.4f, 0.2f}, 0), nullptr);
    EXPECT_EQ(Physics::OverlapBox({0, 0}, {0.1f, 0.1f}, 45, ContactFilter::NoFilter(), many), 1);
    EXPECT_EQ(Physics::OverlapPoint({0, 0}, ContactFilter::NoFilter(), many), 1);
    // A box overlapping a and b, not c.
    GameObject* probe = s.StaticBox("probe", {0.6f, 0}, {1, 0.5f});
    // The probe spans x 0.1 to 1.1 and does not count itself, so the result is 2 and not 3.
    EXPECT_EQ(Physics::OverlapCollider(*probe->GetComponent<Collider>(), ContactFilter::NoFilter(), many), 2);
}

// One row of the ordering table. The query wraps a single overlap call so that one scene serves
// them all, buffer is the number of slots it may fill, and expected joins the names of the results
// in order.
struct OrderCase {
    const char* name;
    std::function<int(std::span<Collider*>, const ContactFilter&, const Collider& probe)> query;
    int buffer;
    const char* expected;
};

class PhysicsOrderedOverlaps : public ::testing::TestWithParam<OrderCase> {};

// Ordered results: by world z, then by when the object was made (not when it was enabled).
TEST_P(PhysicsOrderedOverlaps, SortByDepthThenCreation) {
    const OrderCase& c = GetParam();
    PhysicsScene s;
    // Stacks the boxes at the same x and y, so they all overlap the query and differ only in z.
    // The active state is set before the collider is added, so an inactive object's collider stays
    // out of the simulation until activation.
    auto at = [&](const char* name, float z, Transform* parent = nullptr, bool inactive = false) {
        GameObject* o = GameObject::Create(name, parent);
        o->SetActive(!inactive);
        o->transform().SetPosition({0, 0, z});
        o->AddComponent<BoxCollider>()->SetSize({1, 1});
        return o;
    };
    // The world depths are a 0, b -1, c 2 and d -1. b and d tie, and b was made first, which gives
    // "bdac". Sorting by local z would move d back, and sorting by activation time would put d
    // before b.
    at("a", 0);
    GameObject* late = at("b", -1, nullptr, true); // its collider joins the simulation last
    at("c", 2);
    GameObject* holder = GameObject::Create("holder");
    holder->transform().SetPosition({0, 0, -3});
    at("d", -1, &holder->transform()); // world z -1, local z 2
    late->SetActive(true);
    GameObject* probe = s.StaticBox("probe", {0, 0}, {0.2f, 0.2f});
    // As a trigger, the probe is dropped by the Ignore filter. Otherwise it would show up in the
    // point, circle and box results.
    probe->GetComponent<Collider>()->SetIsTrigger(true);
    Physics::SyncTransforms();
    const ContactFilter filter = ContactFilter().SetTriggers(QueryTriggers::Ignore).SetOrder(QueryOrder::ByDepth);
    std::vector<Collider*> buf(static_cast<std::size_t>(c.buffer));
    // The vector's size is the capacity the query sees, and n is how many slots it filled; the
    // slots after n stay null.
    const int n = c.query(buf, filter, *probe->GetComponent<Collider>());
    std::string got;
    for (int i = 0; i < n; ++i) got += buf[static_cast<std::size_t>(i)]->gameObject().name();
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, PhysicsOrderedOverlaps,
    ::testing::Values(
        OrderCase{"Point", [](std::span<Collider*> b, const ContactFilter& f, const Collider&) {
                      return Physics::OverlapPoint({0.1f, 0}, f, b);
                  }, 8, "bdac"},
        OrderCase{"Circle", [](std::span<Collider*> b, const ContactFilter& f, const Collider&) {
                      return Physics::OverlapCircle({0, 0}, 0.2f, f, b);
                  }, 8, "bdac"},
        OrderCase{"Box", [](std::span<Collider*> b, const ContactFilter& f, const Collider&) {
                      return Physics::OverlapBox({0, 0}, {0.2f, 0.2f}, 30, f, b);
                  }, 8, "bdac"},
        OrderCase{"Collider", [](std::span<Collider*> b, const ContactFilter& f, const Collider& probe) {
                      return Physics::OverlapCollider(probe, f, b);
                  }, 8, "bdac"},
        OrderCase{"ShortBufferKeepsTheFirst", [](std::span<Collider*> b, const ContactFilter& f, const Collider&) {
                      // Two slots must hold the first two of the sorted order, so the results have
                      // to be ordered before they are cut off. Filling the buffer in the order
                      // found could keep others.
                      return Physics::OverlapCircle({0, 0}, 0.2f, f, b);
                  }, 2, "bd"},
        OrderCase{"ShortBufferCollider", [](std::span<Collider*> b, const ContactFilter& f, const Collider& probe) {
                      return Physics::OverlapCollider(probe, f, b);
                  }, 3, "bda"}),
    [](const ::testing::TestParamInfo<OrderCase>& i) { return std::string(i.param.name); });

TEST(PhysicsQueries, ShapeCastsStopAtTheFirstSurface) {
    PhysicsScene s;
    s.StaticBox("wall", {5, 0}, {1, 4});
    // The wall's face is at 5 - 0.5 = 4.5. The circle stops when its edge touches, so its centre
    // has travelled to 4.0 while the contact point is at 4.5.
    const RaycastHit c = Physics::CircleCast({0, 0}, 0.5f, {1, 0}, 10);
    ASSERT_TRUE(c);
    EXPECT_NEAR(c.distance, 4.0f, 0.02f);
    EXPECT_NEAR(c.centroid.x, 4.0f, 0.02f);
    EXPECT_NEAR(c.point.x, 4.5f, 0.02f);
    EXPECT_NEAR(c.normal.x, -1.0f, 1e-3f);
    const RaycastHit b = Physics::BoxCast({0, 1}, {1, 1}, 0, {1, 0}, 10);
    ASSERT_TRUE(b);
    EXPECT_NEAR(b.distance, 4.0f, 0.02f);
    // The circle already overlaps the wall at its start, so the cast reports a hit at distance 0,
    // as a ray from inside does.
    const RaycastHit inside = Physics::CircleCast({4.8f, 0}, 0.5f, {1, 0}, 10);
    ASSERT_TRUE(inside);
    EXPECT_FLOAT_EQ(inside.distance, 0.0f);
    EXPECT_FALSE(Physics::CircleCast({0, 3}, 0.5f, {1, 0}, 10)) << "passes above the wall";
}

TEST(PhysicsQueries, ClosestPoint) {
    PhysicsScene s;
    GameObject* box = s.StaticBox("box", {0, 0}, {2, 2});
    Collider* c = box->GetComponent<Collider>();
    // The box spans -1 to 1 on both axes, so x 5 is clamped to 1 and y 0.5 is kept.
    const Vector2 p = Physics::ClosestPoint({5, 0.5f}, *c);
    EXPECT_NEAR(p.x, 1.0f, 0.02f);
    EXPECT_NEAR(p.y, 0.5f, 1e-3f);
    // A point inside the collider is its own closest point.
    const Vector2 in = c->ClosestPoint({0.3f, 0.3f});
    EXPECT_FLOAT_EQ(in.x, 0.3f);
    EXPECT_TRUE(c->OverlapPoint({0.9f, -0.9f}));
    const Rect b = c->bounds();
    EXPECT_NEAR(b.width, 2.0f, 0.05f);
}

TEST(PhysicsQueries, QueriesSeeTransformChangesAfterSync) {
    PhysicsScene s;
    GameObject* box = s.StaticBox("box", {0, 0}, {1, 1});
    // This moves only the transform; the collider stays at the origin until a step or a sync.
    box->transform().SetPosition({10, 0, 0});
    EXPECT_EQ(Physics::OverlapPoint({10, 0}), nullptr) << "as of the last step";
    Physics::SyncTransforms();
    EXPECT_NE(Physics::OverlapPoint({10, 0}), nullptr);
}

// Box2D polygons are convex and have at most eight corners, so both the L and the 12-sided disc
// must be cut into pieces. Queries still have to name the one collider that owns them.
TEST(PhysicsQueries, ConcaveAndLargePolygonsAreSplitButStayOneCollider) {
    PhysicsScene s;
    GameObject* o = GameObject::Create("L");
    auto* poly = o->AddComponent<PolygonCollider>();
    // An L shape and, as a second path, a 12-sided disc.
    poly->SetPoints({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}});
    std::vector<Vector2> disc;
    // 0.5236 is 30 degrees in radians, so twelve corners go once round a circle of radius 1 at
    // (10, 0).
    for (int i = 0; i < 12; ++i)
        disc.push_back({10 + std::cos(i * 0.5236f), std::sin(i * 0.5236f)});
    poly->SetPath(1, disc);
    EXPECT_NE(Physics::OverlapPoint({0.5f, 2.5f}), nullptr);
    EXPECT_NE(Physics::OverlapPoint({2.5f, 0.5f}), nullptr);
    EXPECT_EQ(Physics::OverlapPoint({2, 2}), nullptr) << "the notch of the L";
    EXPECT_NE(Physics::OverlapPoint({10.5f, 0.5f}), nullptr);
    // This ray crosses the foot of the L from x 0 to 3 and then the disc around x 10, which makes
    // several pieces but a single entry.
    const auto hits = Physics::RaycastAll({-1, 0.5f}, {1, 0}, 20);
    ASSERT_EQ(hits.size(), 1u) << "the pieces report as one collider";
    // Mirrored by a negative scale, it is still solid from the outside.
    o->transform().SetLocalScale({-1, 1, 1});
    // The mirror puts the L at x -3 to 0 and reverses the winding of its corners. If the pieces
    // were not wound afresh, their faces would point inwards and the ray from the left could miss
    // the face at -3.
    Physics::SyncTransforms();
    EXPECT_NE(Physics::OverlapPoint({-2.5f, 0.5f}), nullptr);
    const RaycastHit h = Physics::Raycast({-5, 0.5f}, {1, 0}, 10);
    ASSERT_TRUE(h);
    EXPECT_NEAR(h.point.x, -3.0f, 0.02f);
}

} // namespace
} // namespace kvx::test

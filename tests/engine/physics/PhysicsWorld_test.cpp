/*
 * Checks which pairs of colliders the world reports, what each contact call carries, and when a
 * pair begins and ends. Each test builds its own scene, and those that watch calls add a
 * ContactLog before the steps of interest, then count entries by kind and by the other object's
 * name. Frame time equals the fixed step, so one frame is one physics step unless the time scale
 * is 0, in which case frames run without steps. That makes exact counts possible: a lasting pair
 * gives one enter, then one stay in each later step. Parameterised suites run the same scene
 * through tables of removal methods, body kinds and filter rules.
 */
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PlatformEffector.h"
#include "tests/engine/physics/PhysicsScenario.h"

namespace kvx::test {
namespace {

RigidBody* BodyOf(GameObject* o) { return o->GetComponent<RigidBody>(); }

TEST(PhysicsWorldContacts, StayEveryStepWhileRestingAndAsleepToBothSides) {
    PhysicsScene s;
    GameObject* ground = s.StaticBox("ground", {0, -0.5f}, {20, 1});
    // The ground's top is at y 0 and the box's underside at 0.01, so the box settles almost at
    // once and has most of the 150 steps to fall asleep.
    GameObject* box = s.DynamicBox("box", {0, 0.51f});
    auto* boxLog = box->AddComponent<ContactLog>();
    auto* groundLog = ground->AddComponent<ContactLog>();
    s.Steps(150);
    EXPECT_TRUE(BodyOf(box)->IsSleeping()) << "resting long enough to sleep";
    EXPECT_EQ(boxLog->Count("CollisionEnter", "ground"), 1);
    EXPECT_EQ(boxLog->Count("CollisionExit"), 0);
    const std::int64_t first = boxLog->entries.front().step;
    // The enter takes the first step and each later step adds one stay. An enter in step 2 with
    // the count at 150 means 148 stays, so a step skipped during sleep would show.
    EXPECT_EQ(boxLog->Count("CollisionStay", "ground"), static_cast<int>(s.engine.fixedStepCount() - first));
    EXPECT_EQ(boxLog->entries.back().step, s.engine.fixedStepCount()) << "still reported while asleep";
    EXPECT_EQ(groundLog->Count("CollisionEnter", "box"), 1);
    EXPECT_EQ(groundLog->Count("CollisionStay", "box"), boxLog->Count("CollisionStay"));
}

TEST(PhysicsWorldContacts, NormalsPointTowardTheReceiverAndImpactVelocityIsKept) {
    PhysicsScene s;
    GameObject* ground = s.StaticBox("ground", {0, -0.5f}, {20, 1});
    GameObject* box = s.DynamicBox("box", {0, 3});
    auto* boxLog = box->AddComponent<ContactLog>();
    auto* groundLog = ground->AddComponent<ContactLog>();
    // The fall of 2.5 units takes about 0.7 s, or 36 steps. The rest of the 60 let the box come to
    // rest, so that the last stay shows a velocity near zero.
    s.Steps(60);
    const auto* enter = boxLog->Last("CollisionEnter");
    ASSERT_NE(enter, nullptr);
    EXPECT_GT(enter->points, 0);
    // Each side gets the normal that points at itself, so the same contact reads +1 here and -1 in
    // the ground's log.
    EXPECT_NEAR(enter->normal.y, 1.0f, 1e-4f) << "from the ground toward the box";
    // Dropped 2.5 units: about sqrt(2 g h) = 7 at impact, captured before the solver stopped it.
    EXPECT_GT(enter->relativeVelocity.y, 6.0f) << "other minus receiver: the ground rises toward the box";
    const auto* genter = groundLog->Last("CollisionEnter");
    ASSERT_NE(genter, nullptr);
    EXPECT_NEAR(genter->normal.y, -1.0f, 1e-4f);
    // The signs flip with the receiver: the box moves at about -7 and the ground at 0, so other
    // minus receiver is +7 for the box and -7 for the ground.
    EXPECT_LT(genter->relativeVelocity.y, -6.0f);
    const auto* stay = boxLog->Last("CollisionStay");
    ASSERT_NE(stay, nullptr);
    EXPECT_NEAR(stay->relativeVelocity.y, 0.0f, 0.1f);
}

TEST(PhysicsWorldContacts, MultiShapeColliderEntersAndLeavesOnce) {
    PhysicsScene s;
    s.StaticBox("ground", {0, -0.5f}, {20, 1});
    GameObject* log = GameObject::Create("capsule");
    log->transform().SetPosition({0, 0.6f, 0});
    auto* cap = log->AddComponent<CapsuleCollider>();
    cap->SetSize({4, 1});
    cap->SetDirection(CapsuleDirection::Horizontal);
    log->AddComponent<RigidBody>();
    auto* rec = log->AddComponent<ContactLog>();
    s.Steps(40);
    // Calls are counted per pair of colliders. If each shape of the capsule reported for itself,
    // this count would be above one.
    EXPECT_EQ(rec->Count("CollisionEnter"), 1);
    // Lifting the capsule clear must end the contact of the whole collider with one exit. Two
    // steps are too few for it to fall back and enter again.
    log->transform().SetPosition({0, 5, 0});
    s.Steps(2);
    EXPECT_EQ(rec->Count("CollisionExit"), 1);
}

TEST(PhysicsWorldContacts, CollisionCallsReachTheBodyObjectToo) {
    PhysicsScene s;
    s.StaticBox("ground", {0, -0.5f}, {20, 1});
    GameObject* hero = GameObject::Create("hero");
    hero->transform().SetPosition({0, 1, 0});
    hero->AddComponent<RigidBody>();
    auto* heroLog = hero->AddComponent<ContactLog>();
    // The collider sits on the child while the body sits on the parent. Both objects carry a log,
    // and each must get the call once.
    GameObject* feet = GameObject::Create("feet", &hero->transform());
    feet->AddComponent<BoxCollider>()->SetSize({1, 0.5f});
    auto* feetLog = feet->AddComponent<ContactLog>();
    s.Steps(60);
    EXPECT_EQ(feetLog->Count("CollisionEnter", "ground"), 1);
    EXPECT_EQ(heroLog->Count("CollisionEnter", "ground"), 1);
}

// One way to take the box out of play. The name becomes part of the test's name, and the function
// is handed the box.
struct RemovalCase {
    const char* name;
    std::function<void(GameObject*)> remove;
};

// Second parameter: the game is paused (time scale 0, no steps run) when the box goes.
class PhysicsWorldRemoval : public ::testing::TestWithParam<std::tuple<RemovalCase, bool>> {};

// The ground does the recording because it survives each kind of removal. The exit must still name
// the box, even where the box or its collider is being destroyed.
TEST_P(PhysicsWorldRemoval, SendsOneExitToTheOtherSide) {
    const auto& [way, paused] = GetParam();
    PhysicsScene s;
    GameObject* ground = s.StaticBox("ground", {0, -0.5f}, {20, 1});
    GameObject* box = s.DynamicBox("box", {0, 0.51f});
    auto* groundLog = ground->AddComponent<ContactLog>();
    s.Steps(5);
    ASSERT_EQ(groundLog->Count("CollisionEnter", "box"), 1);
    // With time stopped no physics step follows the removal, so the exit has to be sent by the
    // frame itself instead of waiting for the next step.
    if (paused) s.engine.SetTimeScale(0);
    way.remove(box);
    s.Steps(1);
    EXPECT_EQ(groundLog->Count("CollisionExit", "box"), 1) << "by the end of the frame";
    // Further frames must neither repeat the exit nor bring back a stay for a pair that is gone.
    s.Steps(2);
    EXPECT_EQ(groundLog->Count("CollisionExit", "box"), 1);
    EXPECT_EQ(groundLog->entries.back().kind, "CollisionExit") << "no stay after the exit";
}

// Six ways of removal, each run with the game going and paused, make twelve tests.
INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsWorldRemoval,
    ::testing::Combine(
        ::testing::Values(
            RemovalCase{"DisableCollider", [](GameObject* o) { o->GetComponent<Collider>()->SetEnabled(false); }},
            RemovalCase{"DisableBody", [](GameObject* o) { o->GetComponent<RigidBody>()->SetEnabled(false); }},
            RemovalCase{"Deactivate", [](GameObject* o) { o->SetActive(false); }},
            RemovalCase{"DestroyCollider", [](GameObject* o) { Destroy(o->GetComponent<Collider>()); }},
            RemovalCase{"DestroyObject", [](GameObject* o) { Destroy(o); }},
            RemovalCase{"DisableThenDestroy",
                        [](GameObject* o) {
                            // Two removals in the same frame: the pair has already ended by the
                            // time the object is destroyed, and the total must still be one exit.
                            o->SetActive(false);
                            Destroy(o);
                        }}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<RemovalCase, bool>>& i) {
        // Gives names such as DestroyObjectPaused. GoogleTest needs them unique within the suite
        // and made of letters, digits and underscores.
        return std::string(std::get<0>(i.param).name) + (std::get<1>(i.param) ? "Paused" : "Running");
    });

TEST(PhysicsWorldContacts, PausedExitsReachBothSidesAndSpareAColliderSwitchedBackOn) {
    PhysicsScene s;
    s.world.SetGravity({0, 0});
    GameObject* zone = s.StaticBox("zone", {0, 0}, {3, 3});
    zone->GetComponent<Collider>()->SetIsTrigger(true);
    GameObject* crate = s.DynamicBox("crate", {0, 0});
    auto* zoneLog = zone->AddComponent<ContactLog>();
    auto* crateLog = crate->AddComponent<ContactLog>();
    s.Steps(3);
    ASSERT_EQ(zoneLog->Count("TriggerEnter", "crate"), 1);
    s.engine.SetTimeScale(0);
    Collider* c = crate->GetComponent<Collider>();
    // Off and on again within one paused frame. The pair is judged by its state at the end of the
    // frame, so a brief switch sends no exit.
    c->SetEnabled(false);
    c->SetEnabled(true);
    s.Steps(1);
    EXPECT_EQ(zoneLog->Count("TriggerExit"), 0) << "back in play before the frame ended";
    c->SetEnabled(false);
    // Several paused frames follow the switch-off, to show that the exit is sent once and not
    // again in each frame.
    s.Steps(3);
    EXPECT_EQ(zoneLog->Count("TriggerExit", "crate"), 1);
    EXPECT_EQ(crateLog->Count("TriggerExit", "zone"), 1) << "its own object is still active";
    s.engine.SetTimeScale(1);
    c->SetEnabled(true);
    s.Steps(2);
    // The count includes the first enter. The pair was ended while paused, so the overlap counts
    // as a new one once steps run again.
    EXPECT_EQ(zoneLog->Count("TriggerEnter", "crate"), 2) << "enters again when switched on in play";
}

TEST(PhysicsWorldContacts, TriggersMeetTriggers) {
    PhysicsScene s;
    s.world.SetGravity({0, 0});
    GameObject* a = s.DynamicBox("a", {0, 0});
    // Box a spans x from -0.5 to 0.5 and b from 0 to 1, so they overlap by half a unit from the
    // start. With gravity off they stay that way.
    GameObject* b = s.StaticBox("b", {0.5f, 0}, {1, 1});
    a->GetComponent<Collider>()->SetIsTrigger(true);
    b->GetComponent<Collider>()->SetIsTrigger(true);
    auto* la = a->AddComponent<ContactLog>();
    auto* lb = b->AddComponent<ContactLog>();
    s.Steps(3);
    EXPECT_EQ(la->Count("TriggerEnter", "b"), 1);
    EXPECT_EQ(lb->Count("TriggerEnter", "a"), 1);
    // Three steps give one enter and two stays.
    EXPECT_EQ(la->Count("TriggerStay", "b"), 2);
    EXPECT_EQ(la->Count("CollisionEnter"), 0);
}

// One pairing of the moving kinematic hero with a sensor. Only the hero's body is given the
// opt-in, while the other flags shape the sensor.
struct KinematicCase {
    const char* name;
    bool optIn;
    bool otherKinematic;
    bool otherTrigger;
    bool expectTouch;
};

class PhysicsWorldKinematic : public ::testing::TestWithParam<KinematicCase> {};

// Box2D makes no contact between two bodies when neither is dynamic, so these touches exist only
// through the hero's request for full kinematic contacts.
TEST_P(PhysicsWorldKinematic, TouchesBox2DDoesNotPairOnlyWhenAsked) {
    const KinematicCase& c = GetParam();
    PhysicsScene s;
    GameObject* hero = s.KinematicBox("hero", {-3, 0});
    BodyOf(hero)->SetUseFullKinematicContacts(c.optIn);
    // At 10 units per second for 30 steps of 0.02 s the hero goes from x -3 to 3. It overlaps the
    // sensor while its centre is between -1 and 1, so both the enter and the exit fall inside the
    // run.
    BodyOf(hero)->SetVelocity({10, 0});
    GameObject* sensor = c.otherKinematic ? s.KinematicBox("sensor", {0, 0}) : s.StaticBox("sensor", {0, 0}, {1, 1});
    sensor->GetComponent<Collider>()->SetIsTrigger(c.otherTrigger);
    auto* log = sensor->AddComponent<ContactLog>();
    s.Steps(30);
    // A trigger on either side turns the pair into a trigger pair, so the sensor's flag decides
    // which calls to look for.
    const char* enter = c.otherTrigger ? "TriggerEnter" : "CollisionEnter";
    const char* exit = c.otherTrigger ? "TriggerExit" : "CollisionExit";
    EXPECT_EQ(log->Count(enter, "hero"), c.expectTouch ? 1 : 0);
    EXPECT_EQ(log->Count(exit, "hero"), c.expectTouch ? 1 : 0) << "it passed through";
    EXPECT_GT(hero->transform().position().x, 2.0f) << "calls only, no collision response";
}

// The expected touch follows the opt-in in each row, whether the sensor is static or kinematic,
// solid or trigger.
INSTANTIATE_TEST_SUITE_P(Pairs, PhysicsWorldKinematic,
                         ::testing::Values(KinematicCase{"StaticTriggerOptedIn", true, false, true, true},
                                           KinematicCase{"StaticTriggerNotAsked", false, false, true, false},
                                           KinematicCase{"StaticSolidOptedIn", true, false, false, true},
                                           KinematicCase{"KinematicOptedIn", true, true, false, true},
                                           KinematicCase{"KinematicNotAsked", false, true, false, false}),
                         [](const ::testing::TestParamInfo<KinematicCase>& i) { return std::string(i.param.name); });

struct StaticCase {
    const char* name;
    bool lampOptIn;
    bool fireOptIn;
    bool fireKinematic; // a kinematic body that did not ask for extra touches itself
    bool expectTouch;
};

class PhysicsWorldStatic : public ::testing::TestWithParam<StaticCase> {};

// A lamp (static solid) and a fire (static trigger) that touch: calls only with an opt-in.
TEST_P(PhysicsWorldStatic, StaticCollidersMeetOnlyWhenOneAsks) {
    const StaticCase& c = GetParam();
    PhysicsScene s;
    GameObject* lamp = s.StaticBox("lamp", {0, 0}, {1, 1});
    // The lamp ends at x 0.5 and the fire starts at 0.3, so they overlap by 0.2 without either of
    // them moving.
    GameObject* fire = c.fireKinematic ? s.KinematicBox("fire", {0.8f, 0}) : s.StaticBox("fire", {0.8f, 0}, {1, 1});
    lamp->GetComponent<Collider>()->SetUseFullStaticContacts(c.lampOptIn);
    fire->GetComponent<Collider>()->SetUseFullStaticContacts(c.fireOptIn);
    fire->GetComponent<Collider>()->SetIsTrigger(true);
    auto* lampLog = lamp->AddComponent<ContactLog>();
    auto* fireLog = fire->AddComponent<ContactLog>();
    s.Steps(3);
    const int n = c.expectTouch ? 1 : 0;
    EXPECT_EQ(lampLog->Count("TriggerEnter", "fire"), n);
    EXPECT_EQ(fireLog->Count("TriggerEnter", "lamp"), n);
    // Two stays follow the enter over three steps. When both colliders opt in, the pair could be
    // found from each side, and counting it twice would give four.
    EXPECT_EQ(fireLog->Count("TriggerStay", "lamp"), 2 * n) << "one pair, however many sides look";
    // Moving the transform alone must be enough to end the pair in the next step, although no
    // velocity is involved.
    fire->transform().SetPosition({5, 0, 0});
    s.Steps(1);
    EXPECT_EQ(lampLog->Count("TriggerExit", "fire"), n);
    EXPECT_EQ(fireLog->Count("TriggerExit", "lamp"), n);
}

// The opt-in works from a static collider, also towards a kinematic one. In KinematicNotStatic the
// fire asks but belongs to a kinematic body, so its request has no effect and the silent lamp is
// not paired.
INSTANTIATE_TEST_SUITE_P(Pairs, PhysicsWorldStatic,
                         ::testing::Values(StaticCase{"NeitherAsks", false, false, false, false},
                                           StaticCase{"SolidAsks", true, false, false, true},
                                           StaticCase{"TriggerAsks", false, true, false, true},
                                           StaticCase{"BothAsk", true, true, false, true},
                                           StaticCase{"AgainstKinematic", true, false, true, true},
                                           StaticCase{"KinematicNotStatic", false, true, true, false}),
                         [](const ::testing::TestParamInfo<StaticCase>& i) { return std::string(i.param.name); });

TEST(PhysicsWorldContacts, StaticOptInReportsSolidContactPoints) {
    PhysicsScene s;
    GameObject* a = s.StaticBox("a", {0, 0}, {1, 1});
    // The lower edge of b is at 0.4 and the top of a at 0.5. This overlap of 0.1 gives real
    // contact points even though nothing can push the boxes apart.
    GameObject* b = s.StaticBox("b", {0, 0.9f}, {1, 1});
    a->GetComponent<Collider>()->SetUseFullStaticContacts(true);
    auto* log = a->AddComponent<ContactLog>();
    s.Steps(2);
    ASSERT_EQ(log->Count("CollisionEnter", "b"), 1);
    EXPECT_GT(log->entries.front().points, 0);
    EXPECT_NEAR(log->entries.front().normal.y, -1.0f, 1e-3f) << "from b toward a";
    // The exit must reach a while b can still be named, since the log stores the other object's
    // name.
    Destroy(b);
    s.Steps(1);
    EXPECT_EQ(log->Count("CollisionExit", "b"), 1);
}

TEST(PhysicsWorldContacts, OneWayContactsAreDisabledButReported) {
    PhysicsScene s;
    GameObject* platform = s.StaticBox("platform", {0, 2}, {4, 0.5f});
    platform->GetComponent<Collider>()->SetUsedByEffector(true);
    platform->AddComponent<PlatformEffector>();
    GameObject* box = s.DynamicBox("box", {0, 0}, {0.8f, 0.8f});
    // A launch at 9 units per second lifts the box's centre about 4.1 units, well above the 2.65
    // at which it rests on the platform. It is back down after roughly 1.5 s of the 2.4 s run.
    BodyOf(box)->SetVelocity({0, 9});
    auto* log = box->AddComponent<ContactLog>();
    s.Steps(120);
    EXPECT_GT(box->transform().position().y, 2.4f) << "jumped up through, landed on top";
    bool sawDisabled = false;
    // Looks for at least one disabled entry, as the upward pass may last several steps and add
    // more than one.
    for (const auto& e : log->entries) sawDisabled = sawDisabled || (e.other == "platform" && !e.enabled);
    EXPECT_TRUE(sawDisabled) << "the pass from below is reported with the contact disabled";
    const auto* last = log->Last("CollisionStay");
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->enabled) << "standing on top is solid";
    EXPECT_NEAR(last->normal.y, 1.0f, 1e-3f);
}

// One filter setup and its outcome. The function receives the world, then the box's collider, then
// the ground's.
struct FilterCase {
    const char* name;
    std::function<void(PhysicsWorld&, Collider& box, Collider& ground)> setup;
    bool fallsThrough;
};

class PhysicsWorldFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(PhysicsWorldFilter, DecidesWhetherTheBoxLands) {
    PhysicsScene s;
    GameObject* ground = s.StaticBox("ground", {0, -0.5f}, {20, 1});
    GameObject* box = s.DynamicBox("box", {0, 1});
    box->SetLayer(TestLayers::Hero);
    ground->SetLayer(TestLayers::Ground);
    // The rules are applied after both layers are set and before the first step, so the box meets
    // the ground with the rules already in force.
    GetParam().setup(s.world, *box->GetComponent<Collider>(), *ground->GetComponent<Collider>());
    s.Steps(60);
    // A box that lands rests at y 0.5, while one that passes falls for 1.2 s to about -6, so -1
    // separates the two clearly.
    EXPECT_EQ(box->transform().position().y < -1.0f, GetParam().fallsThrough);
}

// Together the rows fix the order of precedence: an exclude beats an include, and an include beats
// the layer matrix. A rule set on one side of the pair is enough, as the excludes on the ground's
// collider and on the box's body show.
INSTANTIATE_TEST_SUITE_P(
    Rules, PhysicsWorldFilter,
    ::testing::Values(
        FilterCase{"Default", [](PhysicsWorld&, Collider&, Collider&) {}, false},
        FilterCase{"LayerMatrix",
                   [](PhysicsWorld& w, Collider&, Collider&) { w.IgnoreLayerCollision(TestLayers::Hero, TestLayers::Ground); },
                   true},
        FilterCase{"IgnoredPair", [](PhysicsWorld& w, Collider& a, Collider& b) { w.IgnoreCollision(a, b); }, true},
        FilterCase{"IncludeOverridesMatrix",
                   [](PhysicsWorld& w, Collider& a, Collider&) {
                       w.IgnoreLayerCollision(TestLayers::Hero, TestLayers::Ground);
                       a.SetIncludeLayers(1u << TestLayers::Ground);
                   },
                   false},
        FilterCase{"ExcludeWins", [](PhysicsWorld&, Collider&, Collider& b) { b.SetExcludeLayers(1u << TestLayers::Hero); },
                   true},
        FilterCase{"BodyExcludeWins",
                   [](PhysicsWorld& w, Collider& a, Collider&) {
                       // Same start as IncludeOverridesMatrix, where the box lands. Only the
                       // exclude added on the body turns the result around.
                       w.IgnoreLayerCollision(TestLayers::Hero, TestLayers::Ground);
                       a.SetIncludeLayers(1u << TestLayers::Ground);
                       a.attachedRigidbody()->SetExcludeLayers(1u << TestLayers::Ground);
                   },
                   true}),
    [](const ::testing::TestParamInfo<FilterCase>& i) { return std::string(i.param.name); });

TEST(PhysicsWorldContacts, LayerChangesAndMatrixChangesApplyToRestingBodies) {
    PhysicsScene s;
    GameObject* ground = s.StaticBox("ground", {0, -0.5f}, {20, 1});
    ground->SetLayer(TestLayers::Ground);
    GameObject* box = s.DynamicBox("box", {0, 0.51f});
    // The box still has its default layer here, so this rule does not touch it until its layer
    // changes below.
    s.world.IgnoreLayerCollision(TestLayers::Crate, TestLayers::Ground);
    s.Steps(30);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
    // The contact already exists, so the new layer has to be checked against it. In 30 steps of
    // free fall the box drops about 1.8 units, from 0.5 to -1.3.
    box->SetLayer(TestLayers::Crate);
    s.Steps(30);
    EXPECT_LT(box->transform().position().y, -1.0f);
    // The layers are asked for in the opposite order from the one they were set in, as the matrix
    // is symmetric.
    EXPECT_TRUE(s.world.GetIgnoreLayerCollision(TestLayers::Ground, TestLayers::Crate));
}

TEST(PhysicsWorldContacts, BodyExcludesCoverCollidersAttachedLater) {
    PhysicsScene s;
    GameObject* ground = s.StaticBox("ground", {0, -0.5f}, {20, 1});
    ground->SetLayer(TestLayers::Ground);
    s.StaticBox("floor", {0, -10.5f}, {20, 1});
    GameObject* hero = GameObject::Create("hero");
    hero->transform().SetPosition({0, 1, 0});
    auto* body = hero->AddComponent<RigidBody>();
    // The body has no collider yet. The mask has to be kept on the body and applied when one is
    // attached.
    body->SetExcludeLayers(1u << TestLayers::Ground);
    EXPECT_EQ(body->excludeLayers(), 1u << TestLayers::Ground);
    s.Steps(2);
    GameObject* feet = GameObject::Create("feet", &hero->transform());
    feet->AddComponent<BoxCollider>()->SetSize({1, 0.5f});
    // The log sits on the body's object and hears the collisions of the child's collider.
    auto* log = hero->AddComponent<ContactLog>();
    s.Steps(120);
    EXPECT_EQ(log->Count("CollisionEnter", "ground"), 0) << "the new collider obeys the body";
    EXPECT_EQ(log->Count("CollisionEnter", "floor"), 1) << "other layers still collide";
    // The floor's top is at y -10 and the feet reach 0.25 below the hero's centre.
    EXPECT_NEAR(hero->transform().position().y, -9.75f, 0.05f);
    // Back on top of the ground, with the excludes cleared, it stands on it.
    hero->transform().SetPosition({0, 1, 0});
    body->SetVelocity({0, 0});
    // The feet already exist this time, so clearing the mask must reach a collider that was
    // attached under the old one.
    body->SetExcludeLayers(0);
    s.Steps(60);
    EXPECT_NEAR(hero->transform().position().y, 0.25f, 0.05f);
}

TEST(PhysicsWorldContacts, IgnoringAPairEndsItsContact) {
    PhysicsScene s;
    GameObject* ground = s.StaticBox("ground", {0, -0.5f}, {20, 1});
    GameObject* cart = s.DynamicBox("cart", {0, 0.51f});
    auto* log = cart->AddComponent<ContactLog>();
    s.Steps(10);
    s.world.IgnoreCollision(*cart->GetComponent<Collider>(), *ground->GetComponent<Collider>());
    // The pair is asked for in swapped order, since ignoring applies to both directions.
    EXPECT_TRUE(s.world.GetIgnoreCollision(*ground->GetComponent<Collider>(), *cart->GetComponent<Collider>()));
    s.Steps(2);
    // In two steps the cart sinks only about 0.01, so the exit comes from the rule and not from
    // the two boxes moving apart.
    EXPECT_EQ(log->Count("CollisionExit", "ground"), 1);
}

TEST(PhysicsWorldContacts, GetContactsFillsAFixedBuffer) {
    PhysicsScene s;
    s.StaticBox("ground", {0, -0.5f}, {20, 1});
    GameObject* box = s.DynamicBox("box", {0, 0.51f});
    // Covers y from -1 to 2, so it holds the whole box. It also overlaps the ground, but both are
    // static and neither asks for such contacts.
    GameObject* zone = s.StaticBox("zone", {0, 0.5f}, {3, 3});
    zone->GetComponent<Collider>()->SetIsTrigger(true);
    s.Steps(30);
    ContactPoint buf[10];
    Collider* c = box->GetComponent<Collider>();
    const int n = c->GetContacts(buf);
    int ground = 0;
    for (int i = 0; i < n; ++i) {
        // In each point otherCollider is the collider that was asked, and collider is the one it
        // touches.
        EXPECT_EQ(buf[i].otherCollider, c);
        if (buf[i].collider->gameObject().name() == "ground") {
            ++ground;
            EXPECT_NEAR(buf[i].normal.y, 1.0f, 1e-4f);
            EXPECT_TRUE(buf[i].enabled);
        }
    }
    EXPECT_EQ(ground, 2) << "a box face on the ground: two points";
    EXPECT_EQ(n, 3) << "and one for the trigger it stands in";
    ContactPoint one[1];
    // The result is the number written, limited by the buffer: 1 here although 3 points exist.
    EXPECT_EQ(c->GetContacts(one), 1);
    // An empty mask hides the contacts from this collider's own query at once, without a step. The
    // zone's query below still finds the box.
    c->SetContactCaptureLayers(0);
    EXPECT_EQ(c->GetContacts(buf), 0);
    EXPECT_EQ(zone->GetComponent<Collider>()->GetContacts(buf), 1) << "a trigger reports what it overlaps";
}

TEST(PhysicsWorldContacts, SwitchingMaterialUpdatesTouchingContacts) {
    PhysicsScene s;
    // Wide enough for the box to glide at 5 units per second without reaching the edge.
    GameObject* ground = s.StaticBox("ground", {0, -0.5f}, {200, 1});
    ground->GetComponent<Collider>()->SetSharedMaterial(PhysicsMaterial::Create("ice", 0));
    GameObject* box = s.DynamicBox("box", {0, 0.51f});
    auto slippery = PhysicsMaterial::Create("move", 0);
    auto grippy = PhysicsMaterial::Create("stop", 1);
    box->GetComponent<Collider>()->SetSharedMaterial(slippery);
    s.Steps(5);
    BodyOf(box)->SetVelocity({5, 0});
    s.Steps(20);
    EXPECT_NEAR(BodyOf(box)->velocity().x, 5.0f, 0.05f);
    // Both sides change, so the check does not depend on how two frictions are combined. If the
    // contact kept the friction it began with, the box would go on sliding at 5.
    ground->GetComponent<Collider>()->SetSharedMaterial(grippy);
    box->GetComponent<Collider>()->SetSharedMaterial(grippy);
    EXPECT_EQ(box->GetComponent<Collider>()->sharedMaterial(), grippy);
    // Friction 1 slows the box by about 9.8 per second, so it stops after half a second of the one
    // that runs here.
    s.Steps(50);
    EXPECT_NEAR(BodyOf(box)->velocity().x, 0.0f, 0.05f) << "the touching contact now grips";
}

TEST(PhysicsWorldContacts, BodyMaterialServesCollidersWithoutTheirOwn) {
    PhysicsScene s;
    GameObject* box = s.DynamicBox("box", {0, 0});
    Collider* c = box->GetComponent<Collider>();
    // With no material on the collider or its body, the default friction applies. No step is run
    // in this test, so each change must show as soon as it is read.
    EXPECT_FLOAT_EQ(c->friction(), 0.4f);
    BodyOf(box)->SetSharedMaterial(PhysicsMaterial::Create("bouncy", 0.1f, 0.8f));
    EXPECT_FLOAT_EQ(c->friction(), 0.1f);
    EXPECT_FLOAT_EQ(c->bounciness(), 0.8f);
    // The collider's own material now takes the place of the body's, which stays set.
    c->SetSharedMaterial(PhysicsMaterial::Create("own", 0.7f));
    EXPECT_FLOAT_EQ(c->friction(), 0.7f);
}

TEST(PhysicsWorldContacts, TimeScaleZeroStopsTheSteps) {
    PhysicsScene s;
    GameObject* box = s.DynamicBox("box", {0, 0});
    s.engine.SetTimeScale(0);
    // Ten frames pass but no physics step runs, so even gravity must leave the box where it is.
    s.Steps(10);
    EXPECT_NEAR(box->transform().position().y, 0.0f, 1e-6f);
    s.engine.SetTimeScale(1);
    s.Steps(10);
    EXPECT_LT(box->transform().position().y, -0.01f);
}

} // namespace
} // namespace kvx::test

// The barnacle's reach and cone and its bite, the chomper's root and its grab and release
// rules, and the oyster's pearl cap, muzzle and recoil.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/EBarnacle.h"
#include "_Scripts/_Enemies/EChomper.h"
#include "_Scripts/_Enemies/EOyster.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "scenes/GameLayers.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;

constexpr int kBarnacle = 176, kChomper = 177, kOyster = 178;

// Row 2 holds what the chompers of the root table grow out of: ground, nothing, ice and a
// back wall alone; the floor below.
constexpr const char* kRootRoom =
    "map 0 0\n"
    "#..................#\n"
    "#..................#\n"
    "#..................#\n"
    "#..................#\n"
    "#..................#\n"
    "#.@................#\n"
    "#.....#.....I.%....#\n"
    "####################\n"
    "####################\n"
    "end\n";

// The hero wears a barnacle helmet: `worn`'s own when set, else one of another barnacle.
const kvx::Component* worn = nullptr;
EBarnacle::WornHelmet WearsBarnacle(const PlayerController& hero) { return {worn ? worn : &hero, true}; }

class RootedTest : public EnemyTest {
protected:
    void TearDown() override {
        EBarnacle::helmetQuery = nullptr;
        worn = nullptr;
        EnemyTest::TearDown();
    }
    // An enemy placed on (x, y) with these options (none: no placement at all).
    template <class T>
    T* Place(int item, int x, int y, int rotation, std::optional<float> option) {
        if (option) {
            auto p = enemytest::EnemyPlacement(item);
            p->rotation = rotation;
            p->optionData = {*option};
            pm().levelData->SetPlacement(x, y, std::move(p));
        }
        PlayObject* po = pr().GenerateObject(item, x, y, rotation);
        T* e = po ? po->GetComponent<T>() : nullptr;
        play->RunFrames(3);
        return e;
    }
    void HeroAt(Vector2 p) { ParkHero({p.x, p.y, 0}); }
    GameObject* Box(Vector2 at, const char* tag = nullptr) {
        GameObject* o = GameObject::Create("Box");
        o->SetLayer(GameLayers::Dynamic);
        if (tag) o->SetTag(tag);
        o->transform().SetPosition({at.x, at.y, 0});
        auto* body = o->AddComponent<RigidBody>();
        body->SetGravityScale(0);
        o->AddComponent<BoxCollider>()->SetSize({0.4f, 0.4f});
        o->AddComponent<PlayObject>();
        game().AddToObjects(o);
        return o;
    }
};

// Reach is the first option + 1 (1 without a placement); the hero counts only within 110
// degrees of its facing, outside the cool-down and while wearing no barnacle.
TEST_F(RootedTest, TheBarnacleStrikesWithinItsReachInFrontOfIt) {
    ASSERT_TRUE(OpenWithEnemies(kRootRoom));
    struct Case {
        std::optional<float> option;
        float angle, distance;  // of the hero from the barnacle's facing (up), degrees and units
        bool cooling, wornBarnacle;
        bool out;
    } cases[] = {
        {3, 0, 3.5f, false, false, true},    {3, 0, 4.5f, false, false, false}, {3, 100, 2, false, false, true},
        {3, 120, 2, false, false, false},    {3, -120, 1, false, false, false}, {0, 0, 0.9f, false, false, true},
        {0, 0, 1.5f, false, false, false},   {std::nullopt, 0, 0.9f, false, false, true},
        {std::nullopt, 0, 1.5f, false, false, false}, {3, 0, 2, true, false, false}, {3, 0, 2, false, true, false},
    };
    int x = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << (c.option ? *c.option : -1) << " angle " << c.angle << " d " << c.distance);
        EBarnacle* b = Place<EBarnacle>(kBarnacle, x, 6, 0, c.option);
        x += 1;
        ASSERT_TRUE(b);
        EXPECT_FLOAT_EQ(b->range, (c.option ? *c.option : 0) + 1);
        const float r = c.angle * 3.14159265f / 180.0f;
        HeroAt(At(*b) + Vector2(std::sin(r), std::cos(r)) * c.distance);
        b->delay = c.cooling ? 1 : 0;
        EBarnacle::helmetQuery = c.wornBarnacle ? WearsBarnacle : nullptr;
        EXPECT_EQ(b->CheckGoOut(), c.out);
        b->po->ForcedUnRender();
    }
}

// Out, the neck stretches towards the hero up to reach - 1 at 1 unit a second; with reach 1
// its target is 0, so it shrinks below its resting .3.
TEST_F(RootedTest, TheBarnacleNeckGoesForItsTarget) {
    ASSERT_TRUE(OpenWithEnemies(kRootRoom));
    EBarnacle* far = Place<EBarnacle>(kBarnacle, 5, 6, 0, 3.0f);
    ASSERT_TRUE(far);
    HeroAt(At(*far) + Vector2(0, 2.5f));
    play->RunSeconds(1);
    EXPECT_NEAR(far->length, 1.3f, 0.1f);
    play->RunSeconds(2);
    EXPECT_NEAR(far->length, 2.5f, 0.05f);
    EXPECT_GT(far->neck->transform().localScale().y, 2.4f);
    far->po->ForcedUnRender();

    EBarnacle* near = Place<EBarnacle>(kBarnacle, 12, 6, 0, 0.0f);
    ASSERT_TRUE(near);
    HeroAt(At(*near) + Vector2(0, 0.9f));
    play->RunSeconds(0.2f);
    EXPECT_LT(near->length, EBarnacle::kRestLength);
}

// Worn, it chomps on the hero's head: the neck goes to at most .5 at 5 units a second and
// the beak snaps as soon as .05 s have passed.
TEST_F(RootedTest, AWornBarnacleChompsOnTheHerosHead) {
    ASSERT_TRUE(OpenWithEnemies(kRootRoom));
    EBarnacle* b = Place<EBarnacle>(kBarnacle, 8, 6, 0, 3.0f);
    ASSERT_TRUE(b);
    b->helm = b;  // its helmet part stands in for the Helmet the carried objects give it
    worn = b;
    EBarnacle::helmetQuery = WearsBarnacle;
    HeroAt(At(*b) + Vector2(0, 2.5f));
    int flips = 0;
    bool wasOpen = b->open;
    play->RunFrames(30, [&] {
        if (b->open != wasOpen) ++flips;
        wasOpen = b->open;
    });
    EXPECT_FLOAT_EQ(b->length, 0.5f);
    EXPECT_GE(flips, 8);  // 25 steps of .02 s: a snap every third step (at rest, every tenth)
}

// The hero puts a barnacle on from below, and only from below; worn, it no longer strikes.
TEST_F(RootedTest, TheHeroPutsOnABarnacleFromBelow) {
    ASSERT_TRUE(OpenWithEnemies(kRootRoom));
    PlayerController* hero = pm().player->GetComponent<PlayerController>();
    ASSERT_TRUE(hero);
    EBarnacle* side = Place<EBarnacle>(kBarnacle, 12, 6, 0, 0.0f);
    ASSERT_TRUE(side);
    HeroAt(At(*side) + Vector2(0.6f, 0));  // level with it: refused
    play->RunFrames(5);
    EXPECT_FALSE(hero->helmet);
    EBarnacle* b = Place<EBarnacle>(kBarnacle, 6, 6, 0, 0.0f);
    ASSERT_TRUE(b);
    HeroAt(At(*b) - Vector2(0, 0.7f));
    play->RunFrames(5);
    ASSERT_TRUE(hero->helmet);
    EXPECT_EQ(hero->helmet.get(), b->helm.get());
    EXPECT_TRUE(b->HeroHelmet().isBarnacle);
}

// A bite that hurts sets the two-second cool-down and throws the hero away at 8; during
// the cool-down it bites no more.
TEST_F(RootedTest, TheBarnacleBiteThrowsTheHeroBack) {
    ASSERT_TRUE(OpenWithEnemies(kRootRoom));
    EBarnacle* b = Place<EBarnacle>(kBarnacle, 8, 6, 0, 2.0f);
    ASSERT_TRUE(b);
    HeroAt(At(*b) + Vector2(0.6f, 0.8f));
    hero()->invinsible = 0;
    const int before = hero()->health;
    b->DamagePlayer();
    EXPECT_EQ(hero()->health, before - 1);
    EXPECT_FLOAT_EQ(b->delay, EBarnacle::kBiteDelay);
    const Vector2 v = hero()->Body()->velocity();
    EXPECT_NEAR(v.magnitude(), EBarnacle::kKnockBack, 0.01f);
    EXPECT_NEAR(v.x / v.magnitude(), 0.6f, 0.01f);
    hero()->Body()->SetVelocity({0, 0});
    hero()->invinsible = 0;
    b->DamagePlayer();
    EXPECT_EQ(hero()->health, before - 1);
}

// It stays rooted only in a solid front tile that is not iced over, and never on an object.
TEST_F(RootedTest, TheChomperStaysRootedOnlyInSolidUnfrozenGround) {
    ASSERT_TRUE(OpenWithEnemies(kRootRoom));
    constexpr int kSpring = 14;
    struct Case {
        int x;
        const char* root;
        bool loose;
        int object = -1;  // what the level data holds at the root instead
    } cases[] = {{6, "ground", false}, {8, "nothing", true}, {12, "ice", true}, {14, "back wall only", true},
                 {6, "an object over the ground", true, kSpring}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        if (c.object >= 0) pm().levelData->Cell(c.x, 2)[0] = c.object;
        EChomper* ch = Place<EChomper>(kChomper, c.x, 3, 0, 1.0f);
        ASSERT_TRUE(ch);
        play->RunFrames(3);
        EXPECT_EQ(ch->loose, c.loose);
        EXPECT_EQ(ch->rb->bodyType(), c.loose ? RigidBodyType::Dynamic : RigidBodyType::Kinematic);
        ch->po->ForcedUnRender();
    }
}

// The stem runs out to its length and back in every two seconds; pulled in, the head sinks
// into its root and renders behind it.
TEST_F(RootedTest, TheChomperStemAlternates) {
    ASSERT_TRUE(OpenWithEnemies(kRootRoom));
    EChomper* ch = Place<EChomper>(kChomper, 6, 3, 0, 1.0f);
    ASSERT_TRUE(ch);
    EXPECT_FLOAT_EQ(ch->maxLength, 1);
    play->RunSeconds(1);
    EXPECT_FLOAT_EQ(ch->StemLength(), -1);
    EXPECT_LT(ch->sr->sortingOrder(), 0);
    EXPECT_NEAR(At(*ch).y, Cell(6, 2).y, 0.01f);
    play->RunSeconds(1.6f);
    EXPECT_FLOAT_EQ(ch->StemLength(), 1);
    EXPECT_GT(ch->sr->sortingOrder(), 0);
    EXPECT_NEAR(At(*ch).y, Cell(6, 2).y + 2, 0.01f);
}

// It grabs moving bodies but never a vine chunk, an object marked noGrab or another chomper,
// and not while loose or pulled in; it holds what it has a quarter unit out of its mouth.
TEST_F(RootedTest, TheChomperGrabsOnlyWhatItMay) {
    ASSERT_TRUE(OpenWithEnemies(kRootRoom));
    EChomper* ch = Place<EChomper>(kChomper, 6, 3, 0, 1.0f);
    ASSERT_TRUE(ch);
    EChomper* other = Place<EChomper>(kChomper, 10, 6, 0, std::nullopt);
    ASSERT_TRUE(other);
    struct Case {
        const char* what;
        bool grabbed;
    } cases[] = {{"box", true}, {"vine chunk", false}, {"no grab", false}, {"chomper", false}, {"while loose", false}, {"pulled in", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ch->StopGrab();
        ch->loose = std::string(c.what) == "while loose";
        ch->stem->transform().SetLocalScale({1, std::string(c.what) == "pulled in" ? -0.5f : 0.5f, 1});
        GameObject* target = std::string(c.what) == "chomper" ? &other->gameObject()
                                                               : Box(At(*ch) + Vector2(3, 0), std::string(c.what) == "vine chunk" ? "Vine Chunk" : nullptr);
        if (std::string(c.what) == "no grab") target->GetComponent<PlayObject>()->noGrab = true;
        ch->ChomperGrab(*target);
        EXPECT_EQ(ch->grabbing, c.grabbed);
        EXPECT_EQ(ch->grabbed.get() == target, c.grabbed);
    }
    ch->StopGrab();
    ch->loose = false;
    ch->scaleTo = ch->maxLength;
    ch->delay = -10;
    ch->stem->transform().SetLocalScale({1, 1, 1});
    GameObject* box = Box(At(*ch) + Vector2(3, 0));
    ch->ChomperGrab(*box);
    play->RunFrames(3);
    const Vector3 held = box->transform().position();
    EXPECT_NEAR(held.y, At(*ch).y + 0.25f, 0.01f);
    EXPECT_EQ(box->GetComponent<RigidBody>()->bodyType(), RigidBodyType::Kinematic);
}

// A held hero gets its body back whenever the chomper stops holding: its stem pulls in, it
// comes loose, dies, or leaves play. Holding the hero, it cannot be frozen.
TEST_F(RootedTest, TheChomperLetsTheHeroGoWheneverItStopsHolding) {
    ASSERT_TRUE(OpenWithEnemies(kRootRoom));
    struct Case {
        const char* how;
        void (*act)(EChomper&, PlayMode&);
    } cases[] = {
        {"stem pulls in", [](EChomper& c, PlayMode&) { c.scaleTo = -1, c.delay = -10; }},
        {"root destroyed", [](EChomper& c, PlayMode& pm) { pm.groundMap->SetTile(c.rootCell.x, c.rootCell.y, nullptr); }},
        {"killed", [](EChomper& c, PlayMode&) { c.TakeDamage(5, 0.25f, false); }},
        {"melted", [](EChomper& c, PlayMode&) { c.po->Melt(); }},
        {"removed", [](EChomper& c, PlayMode&) { c.po->ForcedUnRender(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(Open(kRootRoom));
        ParkHero({2.5f, 12.5f, 0});
        EChomper* ch = Place<EChomper>(kChomper, 6, 3, 0, 1.0f);
        ASSERT_TRUE(ch);
        Handle<EChomper> handle = ch;
        ch->scaleTo = ch->maxLength;
        ch->delay = -10;
        ch->stem->transform().SetLocalScale({1, 1, 1});
        ch->ChomperGrab(hero()->gameObject());
        play->RunFrames(3);
        ASSERT_TRUE(ch->HoldsHero());
        EXPECT_EQ(hero()->Body()->bodyType(), RigidBodyType::Kinematic);
        ch->Freeze();
        EXPECT_FALSE(ch->frozen);
        c.act(*ch, pm());
        play->RunSeconds(1);
        EXPECT_TRUE(!handle || !handle->grabbing);
        EXPECT_EQ(hero()->Body()->bodyType(), RigidBodyType::Dynamic);
    }
}

// Five of its pearls about stop it shooting; a pearl gone any way frees its place; a wall in
// front of the muzzle blocks the shot. A shot locks its body for .25 s.
TEST_F(RootedTest, TheOysterShootsUpToItsCapThroughAClearMuzzle) {
    ASSERT_TRUE(OpenWithEnemies(kRootRoom));
    struct Case {
        int pearlsOut;
        bool oneDestroyed, wall;
        bool shoots;
    } cases[] = {{0, false, false, true}, {4, false, false, true}, {5, false, false, false}, {5, true, false, true}, {0, false, true, false}};
    int x = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pearlsOut << " out, destroyed " << c.oneDestroyed << ", wall " << c.wall);
        EOyster* o = Place<EOyster>(kOyster, x, 3, 0, std::nullopt);
        x += 3;
        ASSERT_TRUE(o);
        o->shootDelay = -100;
        for (int i = 0; i < c.pearlsOut; ++i) o->objects.emplace_back(GameObject::Create("Pearl Stand-in"));
        if (c.oneDestroyed) Destroy(o->objects.front().get());
        GameObject* wall = nullptr;
        if (c.wall) {
            wall = GameObject::Create("Wall");
            wall->transform().SetPosition({At(*o).x + 1, At(*o).y, 0});
            wall->AddComponent<BoxCollider>()->SetSize({0.3f, 0.6f});
        }
        play->RunFrames(1);
        const int before = o->LivePearls();
        o->direction = 1;  // towards the wall, away from the parked hero
        o->ShootPearl();
        EXPECT_EQ(o->LivePearls(), before + (c.shoots ? 1 : 0));
        EXPECT_EQ(o->freezeDelay > 0, c.shoots);
        if (c.shoots) {
            EXPECT_EQ(o->rb->constraints(), RigidBodyConstraints::FreezeAll);
        }
        if (wall) Destroy(wall);
        o->po->ForcedUnRender();
        play->RunFrames(1);
    }
}

// Every two seconds a pearl rolls out the way it faces; a pearl that leaves play through
// its runtime tells the oyster.
TEST_F(RootedTest, TheOysterShootsEveryTwoSecondsAndForgetsDespawnedPearls) {
    ASSERT_TRUE(OpenWithEnemies(kRootRoom));
    EOyster* o = Place<EOyster>(kOyster, 8, 3, 0, std::nullopt);
    ASSERT_TRUE(o);
    HeroAt(At(*o) + Vector2(-6, 0));
    play->RunSeconds(1.9f);
    EXPECT_EQ(o->LivePearls(), 0);
    play->RunSeconds(0.3f);
    ASSERT_EQ(o->LivePearls(), 1);
    EXPECT_EQ(o->direction, -1);
    GameObject* pearl = o->objects.front().get();
    EXPECT_LT(pearl->transform().position().x, At(*o).x);
    EXPECT_EQ(o->rb->constraints(), RigidBodyConstraints::FreezeAll);
    play->RunSeconds(0.3f);
    EXPECT_EQ(o->rb->constraints(), RigidBodyConstraints::FreezeRotation);
    pearl->GetComponent<PlayObject>()->ForcedUnRender();
    EXPECT_EQ(o->objects.size(), 0u);
}

} // namespace

// The frog's tongue (reach, what it will not take, catching and swallowing, the frog leaving
// meanwhile), its hop timings, and the spy's jump rule.
#include <gtest/gtest.h>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/EFrog.h"
#include "_Scripts/_Enemies/ESpy.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "scenes/GameLayers.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;

constexpr int kFrog = 69, kSpy = 173;

class FrogTest : public EnemyTest {
protected:
    // A frog on the floor at cell (x, 2), its start over, facing right, not about to hop.
    EFrog* MakeFrog(int x) {
        PlayObject* po = pr().GenerateObject(kFrog, x, 2, 0);
        EFrog* frog = po ? po->GetComponent<EFrog>() : nullptr;
        if (!frog) return nullptr;
        play->RunFrames(20);
        Ready(*frog);
        return frog;
    }
    static void Ready(EFrog& frog) {
        frog.direction = 1;
        frog.jumpDelay = 100;
        frog.tongueDelay = 0;
    }
    // A movable box `d` units right of the frog's centre, level with it.
    GameObject* Box(const EFrog& frog, float d, RigidBodyType type = RigidBodyType::Dynamic, const char* tag = nullptr) {
        GameObject* o = GameObject::Create("Box");
        o->SetLayer(GameLayers::Dynamic);
        if (tag) o->SetTag(tag);
        const Vector2 at = At(frog) + Vector2(d, 0);
        o->transform().SetPosition({at.x, at.y, 0});
        auto* body = o->AddComponent<RigidBody>();
        body->SetBodyType(type);
        body->SetGravityScale(0);
        o->AddComponent<BoxCollider>()->SetSize({0.6f, 0.6f});
        o->AddComponent<PlayObject>();
        game().AddToObjects(o);
        Physics::SyncTransforms();
        return o;
    }
    static void Reset(EFrog& frog) {
        frog.SetTongue(false);
        frog.tonguePhase = TonguePhase::None;
        frog.tongueObject = nullptr;
        frog.tongueRB = nullptr;
        frog.tongueGD = nullptr;
        Ready(frog);
    }
    // Runs until the tongue is back in (at most `seconds`).
    void UntilTongueIn(EFrog& frog, float seconds = 3) {
        Handle<EFrog> h = &frog;
        for (int i = 0; i < herotest::Frames(seconds) && h && h->tonguePhase != TonguePhase::None; ++i) play->RunFrames(1);
    }
};

// Four units of reach from .6 ahead of its centre (a bone frog a quarter of its x scale), and
// the tongue goes out to the hit distance + 1.
TEST_F(FrogTest, TheTongueReachesFourUnitsAhead) {
    ASSERT_TRUE(OpenWithEnemies(enemytest::kRoom));
    EFrog* frog = MakeFrog(6);
    ASSERT_TRUE(frog);
    struct Case {
        float distance;  // box centre from the frog's centre; its near face is .3 closer
        bool bone;
        bool shoots;
    } cases[] = {{2, false, true}, {4.8f, false, true}, {5.2f, false, false}, {1.0f, true, true}, {1.3f, true, false}};
    for (const Case& c : cases) {
        frog->boneMode = c.bone;
        GameObject* box = Box(*frog, c.distance);
        EXPECT_EQ(frog->CheckForTongue(), c.shoots) << c.distance << (c.bone ? " bone" : "");
        if (c.shoots) {
            EXPECT_EQ(frog->tongueObject.get(), box);
            EXPECT_NEAR(frog->tongueTarget, c.distance - 0.3f - 0.6f + 1, 0.02f);
            EXPECT_EQ(frog->tonguePhase, TonguePhase::Extend);
            EXPECT_TRUE(frog->TongueOut());
        }
        Reset(*frog);
        box->GetComponent<PlayObject>()->ForcedUnRender();
        play->RunFrames(1);
        Ready(*frog);
    }
}

// Never a boss, another frog, a vine chunk, a body that is not dynamic or an object that may
// not be grabbed; the hero, seen through its body or its ground sensor, is taken.
TEST_F(FrogTest, TheTongueSkipsWhatItMayNotTake) {
    ASSERT_TRUE(OpenWithEnemies(enemytest::kRoom));
    EFrog* frog = MakeFrog(6);
    ASSERT_TRUE(frog);
    enum Kind { Plain, Static, Kinematic, Vine, NoGrab, OtherFrog, Boss, TheHero };
    struct Case {
        Kind kind;
        const char* name;
        bool shoots;
    } cases[] = {{Plain, "dynamic box", true},      {Static, "static body", false}, {Kinematic, "kinematic body", false},
                 {Vine, "vine chunk", false},       {NoGrab, "no-grab object", false}, {OtherFrog, "another frog", false},
                 {Boss, "boss", false},            {TheHero, "hero", true}};
    for (const Case& c : cases) {
        Handle<GameObject> target;
        const Vector2 ahead = At(*frog) + Vector2(2, 0);
        switch (c.kind) {
        case Plain: target = Box(*frog, 2); break;
        case Static: target = Box(*frog, 2, RigidBodyType::Static); break;
        case Kinematic: target = Box(*frog, 2, RigidBodyType::Kinematic); break;
        case Vine: target = Box(*frog, 2, RigidBodyType::Dynamic, "Vine Chunk"); break;
        case NoGrab:
            target = Box(*frog, 2);
            target->GetComponent<PlayObject>()->noGrab = true;
            break;
        case OtherFrog: target = &pr().GenerateObject(kFrog, 8, 2, 0)->gameObject(); break;
        case Boss: target = &pr().GenerateObject(scenes::kTestBossItem, 8, 2, 0)->gameObject(); break;
        case TheHero:
            ParkHero({ahead.x + 0.2f, ahead.y + 0.1f, 0});
            target = &hero()->gameObject();
            break;
        }
        play->RunFrames(1);
        Physics::SyncTransforms();
        Ready(*frog);
        EXPECT_EQ(frog->CheckForTongue(), c.shoots) << c.name;
        if (c.shoots) EXPECT_EQ(frog->tongueObject.get(), target.get()) << c.name;
        Reset(*frog);
        if (c.kind == TheHero) ParkHero({2.5f, 12.5f, 0});
        else if (GameObject* o = target.get()) o->GetComponent<PlayObject>()->ForcedUnRender();
        play->RunFrames(2);
    }
}

// A catch is held still on the tip with its colliders off, pulled in at 10 units a second
// and removed; the flag of the catch is cleared when the tongue is back, so a later miss
// lets its target go instead of pulling it in.
TEST_F(FrogTest, ACatchIsSwallowedAndALaterMissLetsGo) {
    ASSERT_TRUE(OpenWithEnemies(enemytest::kRoom));
    EFrog* frog = MakeFrog(6);
    ASSERT_TRUE(frog);
    Handle<GameObject> box = Box(*frog, 2.5f);
    play->TakeSounds();
    ASSERT_TRUE(frog->CheckForTongue());
    bool caught = false, held = true;
    float lastLength = 0, pull = 0;
    for (int i = 0; i < 200 && frog->tonguePhase != TonguePhase::None; ++i) {
        play->RunFrames(1);
        if (frog->tonguePhase == TonguePhase::Retract && box) {
            caught = true;
            held = held && box->GetComponent<RigidBody>()->bodyType() == RigidBodyType::Kinematic &&
                   !box->GetComponent<Collider>()->enabled() && (At(*box->GetComponent<RigidBody>()) - frog->TonguePoint()).magnitude() < 0.01f;
            if (lastLength > 0) pull = std::max(pull, lastLength - frog->tongueLength);
            lastLength = frog->tongueLength;
        }
    }
    EXPECT_TRUE(caught);
    EXPECT_TRUE(held);
    EXPECT_NEAR(pull, 10 * Time::fixedDeltaTime(), 1e-3f) << "the most in one frame: one step";
    play->RunFrames(1);
    EXPECT_FALSE(box) << "swallowed";
    const std::vector<int> sounds = play->TakeSounds();
    EXPECT_EQ(CountSound(sounds, EFrog::kTongueSound), 1);
    EXPECT_GE(CountSound(sounds, EFrog::kHopSound), 1);
    EXPECT_FALSE(frog->hasPrey);
    EXPECT_NEAR(frog->tongueDelay, EFrog::kTongueRest, 0.05f);

    // The next target slips out of the tongue's way: it is not pulled in.
    Ready(*frog);
    Handle<GameObject> second = Box(*frog, 3);
    ASSERT_TRUE(frog->CheckForTongue());
    second->GetComponent<RigidBody>()->SetPosition(At(*frog) + Vector2(3, 3));
    UntilTongueIn(*frog);
    ASSERT_TRUE(second);
    EXPECT_NEAR(At(*second->GetComponent<RigidBody>()).y, At(*frog).y + 3, 0.05f);
    EXPECT_EQ(second->GetComponent<RigidBody>()->bodyType(), RigidBodyType::Dynamic);
    EXPECT_FALSE(frog->tongueObject);

    // A frog removed while pulling a catch in takes the catch with it.
    Ready(*frog);
    second->GetComponent<PlayObject>()->ForcedUnRender();
    play->RunFrames(1);
    Handle<GameObject> third = Box(*frog, 1.5f);
    ASSERT_TRUE(frog->CheckForTongue());
    for (int i = 0; i < 100 && frog->tonguePhase != TonguePhase::Retract; ++i) play->RunFrames(1);
    ASSERT_EQ(frog->tongueObject.get(), third.get());
    frog->po->ForcedUnRender();
    play->RunFrames(1);
    EXPECT_FALSE(third);
}

// The hero is pulled in at 7 units a second and dies silently when the tongue is back; a frog
// removed meanwhile kills it at once; a hero with cookie time hurts the frog instead.
TEST_F(FrogTest, TheHeroIsEatenUnlessItHasACookie) {
    enum Ending { Swallowed, FrogRemoved, Cookie };
    for (Ending ending : {Swallowed, FrogRemoved, Cookie}) {
        SCOPED_TRACE(ending);
        ASSERT_TRUE(OpenWithEnemies(enemytest::kRoom, false));
        Handle<EFrog> frog = MakeFrog(8);
        ASSERT_TRUE(frog);
        PlayerController* h = hero();
        ParkHero({At(*frog).x + 2.2f, At(*frog).y + 0.1f, 0});
        if (ending == Cookie) h->cookieTime = 5;
        play->RunFrames(1);
        Physics::SyncTransforms();
        Ready(*frog);
        ASSERT_TRUE(frog->CheckForTongue());
        float lastLength = -1, pull = 0;
        bool removed = false;
        for (int i = 0; i < 300 && frog && frog->tonguePhase != TonguePhase::None && !h->dead; ++i) {
            play->RunFrames(1);
            if (!frog) break;
            if (frog->tonguePhase == TonguePhase::Retract && frog->hasPlayer) {
                EXPECT_TRUE(h->frog);
                if (lastLength >= 0) pull = std::max(pull, lastLength - frog->tongueLength);
                lastLength = frog->tongueLength;
                if (ending == FrogRemoved && !removed) {
                    frog->po->ForcedUnRender();
                    removed = true;
                    EXPECT_TRUE(h->dead) << "at once";
                }
            }
        }
        switch (ending) {
        case Swallowed:
            EXPECT_TRUE(h->dead);
            EXPECT_TRUE(h->silentDeath);
            EXPECT_NEAR(pull, 7 * Time::fixedDeltaTime(), 1e-3f) << "the most in one frame: one step";
            break;
        case FrogRemoved: EXPECT_TRUE(removed); break;
        case Cookie:
            EXPECT_FALSE(h->frog);
            EXPECT_FALSE(h->dead);
            EXPECT_FALSE(frog && !frog->dead) << "a one-point frog dies of it";
            break;
        }
    }
}

// The time to the next hop: .3 s in water (a longer wait cut to .75 there), 1.5 s on land,
// 1.125 s shrunk; the bone frog keeps its land timing in water.
TEST_F(FrogTest, HopTimings) {
    ASSERT_TRUE(OpenWithEnemies(enemytest::kRoom));
    struct Case {
        bool water, shrunk, bone;
        float before, after;
    } cases[] = {{false, false, false, -0.01f, 1.5f}, {false, true, false, -0.01f, 1.125f}, {true, false, false, -0.01f, 0.3f},
                 {true, true, false, -0.01f, 0.3f},   {true, false, true, -0.01f, 1.5f},    {true, false, false, 1.2f, 0.75f}};
    for (const Case& c : cases) {
        EFrog* frog = MakeFrog(8);
        ASSERT_TRUE(frog);
        frog->transform().SetLocalScale(c.shrunk ? Vector3{0.5f, 0.5f, 1} : Vector3{1, 1, 1});
        frog->boneMode = c.bone;
        frog->underWater = c.water;
        frog->grounded = true;
        frog->tongueDelay = 1;
        frog->jumpDelay = c.before + Time::fixedDeltaTime();
        frog->EnemyUpdate();
        EXPECT_NEAR(frog->jumpDelay, c.after, 1e-4f) << c.water << c.shrunk << c.bone << " from " << c.before;
        if (c.before < 0) {
            const Vector2 v = frog->rb->velocity();
            const float x = c.bone ? 8.0f : 6.0f, y = c.bone ? 18.0f : 16.0f;
            EXPECT_NEAR(std::abs(v.x), c.shrunk ? x * 1.8f : x, 1e-3f);
            EXPECT_NEAR(v.y, c.shrunk ? y * 0.75f : y, 1e-3f);
        }
        frog->po->ForcedUnRender();
        play->RunFrames(1);
    }
}

// The spy jumps when the hero jumps within 5 units, no more than 1 below it, in the air and
// rising; nothing while its template says so.
TEST_F(EnemyTest, TheSpyJumpsWithTheHero) {
    ASSERT_TRUE(OpenWithEnemies(enemytest::kRoom));
    PlayObject* po = pr().GenerateObject(kSpy, 10, 2, 0);
    ASSERT_TRUE(po);
    Handle<ESpy> spy = po->GetComponent<ESpy>();
    play->RunFrames(30);
    ASSERT_TRUE(spy && spy->grounded);
    struct Case {
        Vector2 offset;
        bool grounded;
        float vy;
        bool jumps;
    } cases[] = {{{3, 1}, false, 5, true},    {{4.9f, 0}, false, 5, true}, {{5.2f, 0}, false, 5, false},
                 {{2, -1.2f}, false, 5, false}, {{2, 0.5f}, true, 5, false}, {{2, 0.5f}, false, -1, false}};
    PlayerController* h = hero();
    for (const Case& c : cases) {
        const Vector2 at = At(*spy) + c.offset;
        h->transform().SetPosition({at.x, at.y, 0});
        h->grounded = c.grounded;
        h->Body()->SetVelocity({0, c.vy});
        EXPECT_EQ(spy->HeroJumpsNear(), c.jumps) << c.offset.x << "," << c.offset.y;
    }
    // A live jump: up and back down, then the short wait.
    const float ground = At(*spy).y;
    h->transform().SetPosition({At(*spy).x + 2, ground + 1, 0});
    h->grounded = false;
    h->Body()->SetVelocity({0, 5});
    spy->EnemyUpdate();
    EXPECT_TRUE(spy->jumping);
    float top = ground;
    play->RunSeconds(2, [&] { top = std::max(top, At(*spy).y); });
    EXPECT_GT(top, ground + 1);
    EXPECT_FALSE(spy->jumping);
    EXPECT_NEAR(At(*spy).y, ground, 0.1f);
    spy->doJump = true;
    spy->jumpDelay = 0;
    h->transform().SetPosition({At(*spy).x + 2, ground + 1, 0});
    h->Body()->SetVelocity({0, 5});
    spy->EnemyUpdate();
    EXPECT_FALSE(spy->jumping);
}

} // namespace

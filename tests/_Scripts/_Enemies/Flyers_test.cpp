// The bat's dive trigger, dive, rise and cooldown; the jellyfish's drift; the snapper in and
// out of the water and its shots; the piranha's phases, its frozen look, and a dead piranha
// that no longer steers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "EnemyTestSupport.h"
#include "_Scripts/_Enemies/EBat.h"
#include "_Scripts/_Enemies/EJellyFish.h"
#include "_Scripts/_Enemies/EPiranha.h"
#include "_Scripts/_Enemies/ESnapper.h"
#include "_Scripts/player/Projectile.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace kvx;
using enemytest::EnemyTest;
using enemytest::kHall;

constexpr int kBat = 64, kPiranha = 65, kSnapper = 66, kJelly = 174;

class FlyersTest : public EnemyTest {
protected:
    // Without the test enemies, which borrow the snapper's number.
    bool OpenHall() {
        Session(320, 180, false);
        if (!Open(kHall)) return false;
        ParkHero({2.5f, 12.5f, 0});
        return true;
    }
    template <class T>
    Handle<T> Make(int item, int x, int y) {
        PlayObject* po = pr().GenerateObject(item, x, y, 0);
        return po ? po->GetComponent<T>() : nullptr;
    }
    void Step(Enemy& e, int steps = 1) {
        for (int i = 0; i < steps; ++i) e.FixedUpdate();
    }
    std::size_t Shots() {
        std::size_t n = 0;
        for (Projectile* p : GameObject::FindObjectsOfType<Projectile>()) n += !p->gameObject().destroyed() && !p->gameObject().isTemplate();
        return n;
    }
};

// The dive starts only with the hero strictly inside the reach to either side, lower than the
// bat, and the cooldown over; the bone bat reaches 3 units instead of 1.
TEST_F(FlyersTest, ABatDivesAtAHeroPassingBelowItsReach) {
    struct Case {
        bool bone;
        float dx, dy, delay;
        bool dives;
    } cases[] = {
        {false, 0, -3, 0, true},   {false, 0.95f, -3, 0, true}, {false, 1, -3, 0, false}, {false, -1, -3, 0, false},
        {false, 0.5f, 0, 0, false}, {false, 0, -3, 0.5f, false}, {true, 2.9f, -3, 0, true}, {true, 3, -3, 0, false},
    };
    ASSERT_TRUE(OpenHall());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bone << " " << c.dx << " " << c.dy << " " << c.delay);
        hero()->transform().SetPosition({Cell(3, 10).x, Cell(3, 10).y, 0});
        Handle<EBat> b = Make<EBat>(kBat, 10, 9);
        ASSERT_TRUE(b);
        b->boneMode = c.bone;
        play->RunFrames(1);
        const Vector2 p = At(*b);
        hero()->transform().SetPosition({p.x + c.dx, p.y + c.dy, 0});
        b->delay = c.delay;
        b->EnemyUpdate();
        EXPECT_EQ(b->phase == EBat::Diving, c.dives);
        if (c.dives) {
            EXPECT_TRUE(b->rb->isKinematic());
            EXPECT_FLOAT_EQ(b->height, p.y) << "remembers where the dive began";
        }
        b->po->ForcedUnRender();
        play->RunFrames(1);
    }
}

// It dives straight down at 8 units a second until it is below the hero, flies back up to
// where it began, and cannot dive again for 1 s.
TEST_F(FlyersTest, ABatRisesBackAndWaitsBeforeTheNextDive) {
    ASSERT_TRUE(OpenHall());
    Handle<EBat> b = Make<EBat>(kBat, 10, 9);
    ASSERT_TRUE(b);
    play->RunFrames(2);
    const Vector2 start = At(*b);
    ParkHero({start.x, start.y - 4, 0});
    b->EnemyUpdate();
    ASSERT_EQ(b->phase, EBat::Diving);
    int steps = 0;
    while (b->phase == EBat::Diving && steps < 200) {
        b->EnemyUpdate();
        ++steps;
    }
    EXPECT_EQ(b->phase, EBat::Rising);
    EXPECT_NEAR(steps * 8 * 0.02f, 4, 0.2f) << "8 units a second, to just below the hero";
    EXPECT_NEAR(At(*b).x, start.x, 1e-4f) << "straight down";
    while (b->phase == EBat::Rising && steps < 400) {
        b->EnemyUpdate();
        ++steps;
    }
    EXPECT_EQ(b->phase, EBat::Patrol);
    EXPECT_FLOAT_EQ(At(*b).y, start.y);
    EXPECT_FLOAT_EQ(b->delay, EBat::kCooldown);
    EXPECT_FALSE(b->rb->isKinematic());
    int wait = 0;
    while (b->phase == EBat::Patrol && wait < 100) {
        b->EnemyUpdate();
        ++wait;
    }
    EXPECT_NEAR(wait * 0.02f, EBat::kCooldown, 0.05f);
}

// At the bottom of its dive the bone bat lies smashed and bursts into three shots, left, up and
// right; once it has pulled itself together it flies back up.
TEST_F(FlyersTest, ABoneBatBurstsAtTheBottomOfItsDive) {
    ASSERT_TRUE(OpenHall());
    Handle<EBat> b = Make<EBat>(kBat, 10, 9);
    ASSERT_TRUE(b);
    b->boneMode = true;
    play->RunFrames(2);
    const Vector2 start = At(*b);
    ParkHero({start.x + 2, start.y - 3, 0});  // within its reach, clear of its dive
    const std::size_t before = Shots();
    for (int i = 0; i < 100 && b->phase != EBat::Rising; ++i) b->EnemyUpdate();
    ASSERT_EQ(b->phase, EBat::Rising);
    EXPECT_GT(b->boneSmashTime, 0);
    std::vector<float> angles;
    for (Projectile* shot : GameObject::FindObjectsOfType<Projectile>()) {
        if (shot->gameObject().isTemplate()) continue;
        float z = shot->transform().eulerAngles().z;
        if (z > 180) z -= 360;
        angles.push_back(std::round(z));
        const Vector3 up = shot->transform().up();
        EXPECT_NEAR((At(*shot) - At(*b) - Vector2(up.x, up.y) * EBat::kShotOffset).magnitude(), 0, 1e-3f);
    }
    ASSERT_EQ(angles.size(), before + 3);
    std::sort(angles.begin(), angles.end());
    EXPECT_EQ(angles, (std::vector<float>{-90, 0, 90}));
    play->RunSeconds(Enemy::kBoneSmashSeconds + 1.5f);
    EXPECT_EQ(b->phase, EBat::Patrol) << "back up after the smash";
    EXPECT_NEAR(At(*b).y, start.y, 1e-3f);
}

// Near the hero it swims at them at 2 units a second, its top turned toward them; far away it
// keeps what speed it has, never above 2 on either axis.
TEST_F(FlyersTest, AJellyfishDriftsTowardANearbyHero) {
    ASSERT_TRUE(OpenHall());
    Handle<EJellyFish> j = Make<EJellyFish>(kJelly, 10, 6);
    ASSERT_TRUE(j);
    play->RunFrames(2);
    const Vector2 p = At(*j);
    hero()->transform().SetPosition({p.x + 3, p.y + 3, 0});
    j->EnemyUpdate();
    const Vector2 v = j->rb->velocity();
    EXPECT_NEAR(v.x, 1.414f, 0.01f);
    EXPECT_NEAR(v.y, 1.414f, 0.01f);
    EXPECT_NEAR(j->Up().x, 0.707f, 0.01f);

    hero()->transform().SetPosition({p.x + 8, p.y, 0});
    j->rb->SetVelocity({-6, 1.5f});
    j->rb->SetAngularVelocity(40);
    j->EnemyUpdate();
    EXPECT_FLOAT_EQ(j->rb->velocity().x, -2);
    EXPECT_FLOAT_EQ(j->rb->velocity().y, 1.5f);
    EXPECT_FLOAT_EQ(j->rb->angularVelocity(), 5);
}

// In water it swims level at its walking speed, held at its depth without gravity; out of it
// gravity 2 pulls it down and it hops at 5 each step it touches ground. Only a shooting
// snapper shoots, and only in water: a pair up and down every 0.8 s.
TEST_F(FlyersTest, ASnapperSwimsInWaterAndFlopsOnLand) {
    ASSERT_TRUE(OpenHall());
    Handle<ESnapper> s = Make<ESnapper>(kSnapper, 10, 5);
    ASSERT_TRUE(s);
    play->RunFrames(2);
    struct Case {
        bool water, grounded, shooting;
        float vy;        // expected vertical speed after the step, when checked
        int shotsIn1s;   // shots in a second of steps
    } cases[] = {
        {true, false, false, 0, 0}, {true, false, true, 0, 2}, {false, true, false, 5, 0}, {false, true, true, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.water << c.grounded << c.shooting);
        s->underWater = c.water;
        s->grounded = c.grounded;
        s->shooting = c.shooting;
        s->shootDelay = ESnapper::kShootInterval;
        s->rb->SetVelocity({0, -1});
        s->direction = -1;
        s->EnemyUpdate();
        EXPECT_FLOAT_EQ(s->rb->velocity().y, c.vy);
        if (c.water) {
            EXPECT_FLOAT_EQ(s->rb->velocity().x, -s->walkSpeed);
            EXPECT_FLOAT_EQ(s->rb->gravityScale(), 0);
            EXPECT_TRUE(HasFlag(s->rb->constraints(), RigidBodyConstraints::FreezePositionY));
        } else {
            EXPECT_FLOAT_EQ(s->rb->gravityScale(), ESnapper::kLandGravity);
            EXPECT_FALSE(HasFlag(s->rb->constraints(), RigidBodyConstraints::FreezePositionY));
        }
        const std::size_t before = Shots();
        for (int i = 1; i < 50; ++i) s->EnemyUpdate();
        EXPECT_EQ(Shots() - before, static_cast<std::size_t>(c.shotsIn1s));
    }
}

// One step of each phase under the conditions that end it, or keep it.
TEST_F(FlyersTest, APiranhaMovesThroughItsPhases) {
    using P = PiranhaPhase;
    struct Case {
        P from;
        bool water, heroInWater, grounded;
        float phaseTime, lerp;
        P to;
        float timeAfter;  // phaseTime after the step; negative: not checked
        float vy;         // vertical speed after the step; NAN: not checked
    } cases[] = {
        {P::Swimming, true, false, false, 0.01f, 0, P::Surfacing, 1, NAN},
        {P::Swimming, true, false, false, 0.5f, 0, P::Swimming, 0.48f, NAN},
        {P::Swimming, false, false, false, 0.5f, 0, P::Flopping, -1, NAN},
        {P::Swimming, true, true, false, 0.5f, 0.99f, P::Charging, 0.5f, NAN},
        {P::Swimming, true, true, false, 0.5f, 0.5f, P::Swimming, -1, NAN},
        {P::Surfacing, true, false, false, 0.5f, 0, P::Surfacing, 0.48f, 10},
        {P::Surfacing, false, false, false, 0.5f, 0, P::Jumping, -1, 10},
        {P::Surfacing, true, false, false, 0.01f, 0, P::Swimming, 0.25f, NAN},
        {P::Jumping, false, false, true, 0, 0, P::Flopping, -1, NAN},
        {P::Jumping, true, false, false, 0, 0, P::Diving, 0.5f, NAN},
        {P::Jumping, false, false, false, 0, 0, P::Jumping, -1, NAN},
        {P::Flopping, false, false, true, 0, 0, P::Flopping, -1, 8},
        {P::Flopping, true, false, false, 0, 0, P::Swimming, 0.5f, NAN},
        {P::Diving, true, false, false, 0.01f, 0, P::Swimming, 0.25f, NAN},
        {P::Diving, true, false, false, 0.3f, 0, P::Diving, 0.28f, -3},
        {P::Charging, true, true, false, 0.01f, 0, P::Swimming, 0.5f, NAN},
    };
    ASSERT_TRUE(OpenHall());
    Handle<EPiranha> f = Make<EPiranha>(kPiranha, 10, 5);
    ASSERT_TRUE(f);
    play->RunFrames(2);
    ParkHero({At(*f).x + 3, At(*f).y + 2, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.from) << " water " << c.water << " hero " << c.heroInWater << " ground "
                                        << c.grounded << " time " << c.phaseTime);
        f->phase = c.from;
        f->phaseTime = c.phaseTime;
        f->lerp = c.lerp;
        f->underWater = c.water;
        f->grounded = c.grounded;
        hero()->underWater = c.heroInWater;
        f->rb->SetVelocity({0, 0});
        f->FixedUpdate();
        EXPECT_EQ(f->phase, c.to);
        if (c.timeAfter >= 0) EXPECT_NEAR(f->phaseTime, c.timeAfter, 1e-4f);
        if (!std::isnan(c.vy)) EXPECT_FLOAT_EQ(f->rb->velocity().y, c.vy);
    }
}

// A piranha swimming toward a hero in the water turns a little every step; a dead one lies as
// it died through its removal delay; a frozen one lies at 90 degrees in its first frozen look.
TEST_F(FlyersTest, ADeadOrFrozenPiranhaNoLongerSteers) {
    ASSERT_TRUE(OpenHall());
    ParkHero({Cell(14, 5).x, Cell(14, 5).y, 0});
    hero()->underWater = true;
    for (bool dies : {false, true}) {
        SCOPED_TRACE(dies ? "dead" : "alive");
        Handle<EPiranha> f = Make<EPiranha>(kPiranha, 8, 5);
        ASSERT_TRUE(f);
        play->RunFrames(1);
        f->underWater = true;
        f->phase = PiranhaPhase::Swimming;
        f->lerp = 0;
        f->startRot = f->transform().rotation();
        if (dies) f->TakeDamage(1, 1, 0.5f, false);
        const float before = f->transform().eulerAngles().z;
        for (int i = 0; i < 5; ++i) f->FixedUpdate();
        const float turned = std::abs(f->transform().eulerAngles().z - before);
        if (dies) EXPECT_LT(turned, 1e-3f);
        else EXPECT_GT(turned, 1);
        if (!dies) f->po->ForcedUnRender();
        play->RunFrames(40);
    }

    Handle<EPiranha> f = Make<EPiranha>(kPiranha, 8, 5);
    ASSERT_TRUE(f);
    play->RunFrames(1);
    f->transform().SetEulerAngles({0, 0, 30});
    f->direction = 1;
    f->Freeze();
    EXPECT_TRUE(f->frozen);
    EXPECT_NEAR(f->transform().eulerAngles().z, EPiranha::kFrozenAngle, 1e-3f);
    EXPECT_EQ(f->sr->sprite(), f->frozenSprites[0]) << "the first frozen look whatever its facing";
    EXPECT_TRUE(f->rb->isKinematic());
    f->phase = PiranhaPhase::Charging;
    f->phaseTime = 0.01f;
    f->FixedUpdate();
    EXPECT_EQ(f->phase, PiranhaPhase::Charging) << "no phase runs while frozen";
}

} // namespace

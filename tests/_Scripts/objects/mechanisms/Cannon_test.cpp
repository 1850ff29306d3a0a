// Cannons launch copies of their inner object at their interval, at most five alive,
// hold fire while the muzzle is blocked, slide non-dynamic copies out, aim with their
// carrier; cannon balls end with an explosion on their first contact.
#include <gtest/gtest.h>

#include <cmath>

#include "MechanismTestSupport.h"
#include "_Scripts/objects/mechanisms/Cannon.h"
#include "_Scripts/objects/mechanisms/CannonBall.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayRenderer.h"

namespace {

using namespace kvx;
using mechtest::MechanismTest;

// A text level sets up one loaded cannon, and the tests count its shots by sound and inspect the
// copies it keeps in its objects list. Many checks depend on how the run time relates to the
// half-second interval, so changing one span means working out the expected shots again. The
// aiming test calls a static function without a level, and the last test makes a ball from its
// template and lets it fly into a wall or the hero.
constexpr int kCannonBall = 164, kCrate = 74;

// A cannon at (10, 1) pointing up, firing every half second, loaded with `inner`.
std::string CannonLevel(int inner, const std::string& extra = "", int mode = 0) {
    // An inner value of 0 leaves the inner line out, which gives a cannon without a load.
    // CannonLevel(74) yields "place 10 1 13 0 0 0.5 0" followed by "inner 10 1 74".
    return "place 10 1 13 0 0 0.5 " + std::to_string(mode) + "\n" + (inner ? "inner 10 1 " + std::to_string(inner) + "\n" : "") +
           extra;
}

TEST_F(MechanismTest, ACannonKeepsAtMostFiveCopiesButShootsEveryInterval) {
    ASSERT_TRUE(OpenField(CannonLevel(kCannonBall)));
    play->RunSeconds(0.1f);
    Cannon* cannon = One<Cannon>();
    ASSERT_NE(cannon, nullptr);
    ASSERT_TRUE(cannon->mainObject);
    play->TakeSounds();
    // Each copy is parked out of the way, alive, as soon as it leaves the muzzle.
    int parked = 0;
    // Runs every frame over the cannon's list. The enabled flag of the ball component doubles as
    // the mark for a copy not yet parked, so disabling it makes each copy count once.
    auto park = [&] {
        for (auto& h : cannon->objects)
            if (GameObject* o = h.get(); o && o->GetComponent<CannonBall>()->enabled()) {
                o->GetComponent<CannonBall>()->SetEnabled(false);
                auto* b = Body(o);
                b->SetGravityScale(0);
                b->SetVelocity({});
                // The index is used before it grows, so the copies line up at x = 2, 3.5, 5, 6.5
                // and 8.
                b->SetPosition({2.0f + 1.5f * static_cast<float>(parked++), 9});
            }
    };
    // 4.1 s holds eight intervals of 0.5 s; the extra tenth leaves room for the last shot without
    // reaching a ninth.
    play->RunSeconds(4.1f, park);
    const auto sounds = play->TakeSounds();
    EXPECT_EQ(CountSound(sounds, Cannon::kShotSound), 8) << "a shot every half second, copies or not";
    EXPECT_EQ(cannon->objects.size(), 5u);
    // Eight shots were heard but only five copies appeared, so the other three shots made none.
    EXPECT_EQ(parked, 5);
    // A copy that leaves play makes room for the next shot.
    cannon->objects.front()->GetComponent<PlayObject>()->ForcedUnRender();
    // This span covers a single interval, so exactly one new copy is expected. The list staying at
    // five shows that the copy that left play was dropped from it.
    play->RunSeconds(0.55f, park);
    EXPECT_EQ(parked, 6);
    EXPECT_EQ(cannon->objects.size(), 5u);
}

TEST_F(MechanismTest, ASolidColliderInTheMuzzleHoldsFireAButtonTopDoesNot) {
    struct Case {
        const char* name;
        // The extra line fills the cell straight above the cannon, which is where its muzzle
        // opens.
        std::string extra;
        bool fires;
    } cases[] = {
        {"free", "", true},
        {"stone block", "map 10 2\nB\nend\n", false},
        {"button", "place 10 2 85\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenField(CannonLevel(kCannonBall, c.extra)));
        play->RunSeconds(0.1f);
        play->TakeSounds();
        // More than two intervals pass, so a cannon that is free to fire is certain to be heard.
        play->RunSeconds(1.2f);
        EXPECT_EQ(CountSound(play->TakeSounds(), Cannon::kShotSound) > 0, c.fires);
    }
}

TEST_F(MechanismTest, ACannonWithoutALoadNeverFires) {
    ASSERT_TRUE(OpenField(CannonLevel(0)));
    play->RunSeconds(0.1f);
    play->TakeSounds();
    play->RunSeconds(1.5f);
    EXPECT_EQ(CountSound(play->TakeSounds(), Cannon::kShotSound), 0);
    EXPECT_TRUE(One<Cannon>()->objects.empty());
}

TEST_F(MechanismTest, ACopyWithoutABodySlidesOutOfTheMuzzleInATenthOfASecond) {
    ASSERT_TRUE(OpenField(CannonLevel(kCrate)));
    Cannon* cannon = nullptr;
    int slideFrames = 0;
    // The lookup sits in the frame callback because the cannon does not exist until play has run.
    // 0.7 s leaves time for the first shot at about 0.5 s and its slide, but not for a second
    // shot.
    play->RunSeconds(0.7f, [&] {
        if (!cannon) cannon = One<Cannon>();
        // kinematicObject is set only while a copy is sliding, so counting these frames measures
        // how long the slide takes.
        if (cannon && cannon->kinematicObject) ++slideFrames;
    });
    ASSERT_NE(cannon, nullptr);
    ASSERT_EQ(cannon->objects.size(), 1u) << "the body-less copy was recorded";
    GameObject* copy = cannon->objects.front().get();
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(slideFrames * scenes::PlayScenario::kFrame, 0.1f, 0.035f);
    // The tip lies one unit from the cannon's centre along its own up direction, whichever way the
    // cannon is turned.
    const Vector3 tip = cannon->transform().position() + cannon->transform().up();
    EXPECT_LT((copy->transform().position() - tip).magnitude(), 1e-3f) << "it waits at the muzzle tip";
    // Sitting in the muzzle it blocks the next shots.
    play->TakeSounds();
    play->RunSeconds(1.0f);
    EXPECT_EQ(CountSound(play->TakeSounds(), Cannon::kShotSound), 0);
}

TEST_F(MechanismTest, APoweredCannonFiresOnlyWithPowerAndAtOnceWhenItComes) {
    ASSERT_TRUE(OpenField(CannonLevel(kCannonBall, "", 1)));
    play->RunSeconds(0.1f);
    Cannon* cannon = One<Cannon>();
    ASSERT_TRUE(cannon && cannon->powerMode);
    PowerInput* in = cannon->powerInputs.front().get();
    in->SetEnabled(false);  // the test drives the input
    in->powered = false;
    play->TakeSounds();
    // Two full intervals without power must pass in silence.
    play->RunSeconds(1.0f);
    EXPECT_EQ(CountSound(play->TakeSounds(), Cannon::kShotSound), 0);
    EXPECT_EQ(cannon->sr->sprite(), cannon->spriteOff);
    in->powered = true;
    // A single frame is enough only if the wait is already over when the power arrives; an
    // interval that started with the power would delay the shot by half a second.
    play->RunFrames(1);
    EXPECT_EQ(CountSound(play->TakeSounds(), Cannon::kShotSound), 1) << "the first frame with power";
    EXPECT_EQ(cannon->sr->sprite(), cannon->spriteOn);
}

TEST(CannonAttached, AimsWithItsCarrierAtEachModifierRotation) {
    const Vector2 u{0, 1}, r{1, 0}, c{5, 5};
    struct Case {
        int rot;
        float a;
        Vector2 up, pos;
    } cases[] = {
        {0, 1, {0, 1}, {5, 6}},    {2, 1, {0, -1}, {5, 4}},
        {1, 1, {1, 0}, {6, 5}},    {1, -1, {-1, 0}, {4, 5}},  // an enemy facing right turns it to the left
        {3, 1, {-1, 0}, {4, 5}},   {3, -1, {1, 0}, {6, 5}},
    };
    for (const Case& k : cases) {
        Vector2 up, pos;
        // The carrier stands at (5, 5) with its own up and right axes, and the cannon sits one
        // unit away in the direction it aims. Rotation 1 with a = 1 aims along (1, 0) and lands on
        // (6, 5); a = -1 mirrors that to (-1, 0) and (4, 5).
        Cannon::AttachedPose(k.rot, c, u, r, k.a, 1, up, pos);
        EXPECT_EQ(up, k.up) << k.rot << " a" << k.a;
        EXPECT_EQ(pos, k.pos) << k.rot << " a" << k.a;
    }
}

TEST_F(MechanismTest, CannonBallsArmThenExplodeOnTheirFirstContactAndHurtTheHero) {
    struct Case {
        float scale;
        bool atHero;
        bool shakes;
    } cases[] = {{1, false, false}, {2, false, true}, {1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.atHero ? " at the hero" : " at a wall"));
        // The wall is six blocks high, so a ball flying at 5.5 still meets it while passing above
        // the hero.
        ASSERT_TRUE(OpenField("map 16 1\nB\nB\nB\nB\nB\nB\nend\nstart 15 1\n"));
        play->RunSeconds(0.3f);
        const GameObject* templ = pr().templates->PlayTemplate(kCannonBall);
        ASSERT_NE(templ, nullptr);
        // Flying right, toward the wall (or the hero standing before it).
        const Vector3 from = c.atHero ? Vector3{12.5f, pos().y, 0} : Vector3{12.5f, 5.5f, 0};
        // Turning by -90 degrees makes the ball's up direction point right, toward its target.
        GameObject* ball = Instantiate(*templ, from, Quaternion::Euler(0, 0, -90));
        ball->transform().SetLocalScale({c.scale, c.scale, 1});
        ball->GetComponent<PlayObject>()->spawned = true;
        // The ball destroys itself during the run. The handle then reads as empty, whereas the
        // plain pointer would dangle.
        const Handle<GameObject> handle = ball;
        hero()->invinsible = 0;  // past the start's grace
        const int health = hero()->health;
        game().shakeValue = 0;
        play->TakeSounds();
        float shake = 0;
        // The highest value over all frames is kept, because a shake that has faded by the end
        // would be missed by a single reading.
        play->RunSeconds(1.5f, [&] { shake = std::max(shake, game().shakeValue); });
        EXPECT_FALSE(handle.get()) << "the ball ended";
        const auto sounds = play->TakeSounds();
        // Exactly one of each sound means the ending ran once, even if the ball touched several
        // things.
        EXPECT_EQ(CountSound(sounds, 11), 1);
        EXPECT_EQ(CountSound(sounds, 12), 1);
        EXPECT_EQ(shake > 0, c.shakes);
        EXPECT_EQ(hero()->health, c.atHero ? health - 1 : health);
    }
}

} // namespace

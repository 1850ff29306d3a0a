// The hero moving through real levels: walking and braking, jump height and its cut,
// one jump per press, coyote time, wall jumps and turning onto a slope and back.
#include <gtest/gtest.h>

#include <algorithm>

#include "HeroTestSupport.h"
#include "_Scripts/play/TouchButton.h"
#include "_Scripts/player/Grounder.h"
#include "engine/physics/BoxCollider.h"
#include "scenes/HeroTemplate.h"

namespace {

using namespace kvx;
using herotest::Frames;
using herotest::HeroTest;

TEST_F(HeroTest, WalkingOneSecondCoversItsCellsAndBrakesToAStop) {
    ASSERT_TRUE(OpenScenario("walk"));
    const float startX = pos().x, groundY = pos().y;
    const auto& tuning = scenes::DefaultHeroTuning();
    float fastest = 0;
    // The scenario holds right from 0.2 s for 1 s; sample until just before release.
    play->RunSeconds(1.0f, [&] { fastest = std::max(fastest, vel().x); });
    EXPECT_GT(fastest, tuning.walkSpeed - 0.1f);
    // The limit is applied before the step's own push: one step of driving force above it.
    EXPECT_LE(fastest, tuning.walkSpeed + tuning.walkAcceleration * 0.02f + 0.01f);
    EXPECT_EQ(hero()->pa->animation->animName, "Walk");
    play->RunSeconds(0.8f);
    EXPECT_GT(pos().x - startX, 7.5f);
    EXPECT_LT(pos().x - startX, 9.0f);
    EXPECT_NEAR(vel().x, 0.0f, 1e-3f);
    EXPECT_NEAR(pos().y, groundY, 0.05f);
    EXPECT_TRUE(hero()->grounded);
    EXPECT_EQ(hero()->pa->animation->animName, "Idle");
    EXPECT_EQ(hero()->gravityScale, 5.0f);
}

TEST_F(HeroTest, TouchButtonsDriveTheHeroLikeTheKeys) {
    float walked[2] = {0, 0};
    for (const bool touch : {false, true}) {
        SCOPED_TRACE(touch);
        ASSERT_TRUE(OpenScenario("walk", false));
        const float startX = pos().x;
        // The on-screen right button held, as a finger on it holds it.
        TouchButton* right = pm().rightTouch.get();
        ASSERT_NE(right, nullptr);
        if (touch) right->held = true;
        else Hold(KeyCode::Right, 0.0f, 0.5f);
        play->RunSeconds(0.5f);
        right->Reset();
        walked[touch ? 1 : 0] = pos().x - startX;
    }
    EXPECT_GT(walked[0], 3.0f);
    // The hub copies the buttons into the hero after each frame, so a touch starts to
    // count a frame later than a key.
    EXPECT_NEAR(walked[1], walked[0], 0.35f);
}

TEST_F(HeroTest, StandingIdleCancelsUpwardSpeedAndCapsSidewaysBothWays) {
    ASSERT_TRUE(OpenScenario("walk", false));
    PlayerController& h = *hero();
    struct Case {
        Vector2 in, out;
    } cases[] = {{{50, 3}, {40, 0}}, {{-50, 3}, {-40, 0}}, {{10, 3}, {10, 0}}, {{50, -3}, {50, -3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.x);
        h.grounded = true;
        h.moving = h.jumpingUp = h.underWater = false;
        h.freeFall = 0;
        h.Body()->SetVelocity(c.in);
        h.SetGravityScale();
        EXPECT_EQ(h.gravityScale, 5.0f);
        EXPECT_NEAR(vel().x, c.out.x, 1e-4f);
        EXPECT_NEAR(vel().y, c.out.y, 1e-4f);
    }
}

TEST_F(HeroTest, JumpRisesToItsAllowanceAndReleasingCutsIt) {
    struct Case {
        float hold;
        float low, high;  // peak above the ground position
    } cases[] = {{1.0f, 4.5f, 4.9f}, {0.1f, 0.6f, 2.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hold);
        ASSERT_TRUE(OpenScenario("jump", false));
        const float groundY = pos().y;
        Hold(KeyCode::Space, 0.1f, c.hold);
        float peak = groundY;
        play->TakeSounds();
        play->RunSeconds(1.6f, [&] { peak = std::max(peak, pos().y); });
        EXPECT_GE(peak - groundY, c.low);
        EXPECT_LE(peak - groundY, c.high);
        // Landed, and the held key after landing did not jump again.
        EXPECT_TRUE(hero()->grounded);
        EXPECT_EQ(CountSound(play->TakeSounds(), 2), 1);
    }
}

TEST_F(HeroTest, EveryPressJumpsOnceAndOnlyFromGround) {
    ASSERT_TRUE(OpenScenario("jump", false));
    play->TakeSounds();
    // Three presses: one on ground, one in the air (refused), one after landing.
    Hold(KeyCode::Space, 0.1f, 0.3f);
    Hold(KeyCode::Space, 0.5f, 0.15f);
    Hold(KeyCode::Space, 1.6f, 0.15f);
    play->RunSeconds(2.6f);
    EXPECT_EQ(CountSound(play->TakeSounds(), 2), 2);
}

// A key that goes down and up within one frame (a quick tap, or a slow frame) is still a
// jump, whether or not a physics step falls in that frame.
TEST_F(HeroTest, ATapWithinOneFrameStillJumps) {
    for (int offset = 0; offset < 5; ++offset) {
        SCOPED_TRACE(offset);
        ASSERT_TRUE(OpenScenario("jump", false));
        const float groundY = pos().y;
        play->TakeSounds();
        play->script().At(play->script().frame() + Frames(0.1f) + offset).Press(KeyCode::Space).Release(KeyCode::Space);
        float peak = groundY;
        play->RunSeconds(1.0f, [&] { peak = std::max(peak, pos().y); });
        EXPECT_EQ(CountSound(play->TakeSounds(), 2), 1);
        EXPECT_GT(peak - groundY, 0.2f);
    }
}

TEST_F(HeroTest, TheJetFliesWhileHeldWithCappedSpeeds) {
    ASSERT_TRUE(OpenScenario("jump", false));
    hero()->wheelUpgrade = "Jet";
    const float groundY = pos().y;
    Hold(KeyCode::Space, 0.1f, 1.5f);
    float fastestUp = 0;
    play->RunSeconds(1.55f, [&] { fastestUp = std::max(fastestUp, vel().y); });
    EXPECT_GT(pos().y - groundY, 8.0f);
    EXPECT_LE(fastestUp, 10.0f + 80 * 0.02f);
    // Released: the rise stops and the hero falls back.
    play->RunSeconds(0.3f);
    EXPECT_LT(vel().y, 0.0f);
}

TEST_F(HeroTest, UnderWaterEachPressIsOneStroke) {
    ASSERT_TRUE(OpenScenario("jump", false));
    play->TakeSounds();
    hero()->underWater = true;
    Hold(KeyCode::Space, 0.1f, 0.6f);  // one long press: one stroke
    Hold(KeyCode::Space, 0.8f, 0.1f);  // a new press: a second one
    play->RunSeconds(1.0f, [&] { hero()->underWater = true; });
    EXPECT_EQ(CountSound(play->TakeSounds(), 5), 2);
}

TEST_F(HeroTest, ConveyorTopsSpeedUpWalkingWithTheBeltAndSlowItAgainst) {
    struct Case {
        KeyCode key;
        float low, high;  // fastest speed along the walk
    } cases[] = {{KeyCode::Right, 10.4f, 11.8f}, {KeyCode::Left, 1.3f, 2.7f}};
    for (const Case& c : cases) {
        ASSERT_TRUE(OpenScenario("walk", false));
        GameObject* belt = GameObject::Create("Belt");
        belt->SetTag("Platform");
        belt->transform().SetPosition({20, 1.9f, 0});
        // A belt top points its up axis along the belt: this one runs toward +x.
        belt->transform().SetEulerAngles({0, 0, -90});
        belt->AddComponent<BoxCollider>()->SetSize({0.2f, 40});
        belt->AddComponent<ConveyorTop>()->direction = 1;
        play->RunSeconds(0.3f);
        ASSERT_TRUE(hero()->onConvey);
        Hold(c.key, 0.0f, 0.8f);
        float fastest = 0;
        play->RunSeconds(0.8f, [&] { fastest = std::max(fastest, std::fabs(vel().x)); });
        EXPECT_GE(fastest, c.low);
        EXPECT_LE(fastest, c.high);
    }
}

TEST_F(HeroTest, CoyoteTimeAllowsAJumpJustAfterLeavingTheLedge) {
    // Ground ends at x = 6, five cells above the floor; the hero runs off it.
    const char* ledge = "map 0 0\n"
                        "...........................\n"
                        "...........................\n"
                        "..@........................\n"
                        "######.....................\n"
                        "######.....................\n"
                        "######.....................\n"
                        "######.....................\n"
                        "######.....................\n"
                        "###########################\n"
                        "end\n";
    struct Case {
        float delay;
        bool jumps;
    } cases[] = {{0.05f, true}, {0.2f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        Session(320, 180, false);
        ASSERT_TRUE(Open(ledge));
        Hold(KeyCode::Right, 0.1f, 1.5f);
        bool left = false;
        float rise = -100;
        play->TakeSounds();
        play->RunSeconds(1.2f, [&] {
            if (!left && !hero()->grounded && pos().x > 6) {
                left = true;
                Hold(KeyCode::Space, c.delay, 0.1f);
            }
            if (left) rise = std::max(rise, vel().y);
        });
        ASSERT_TRUE(left);
        EXPECT_EQ(CountSound(play->TakeSounds(), 2) == 1, c.jumps);
        EXPECT_EQ(rise > 5, c.jumps);
    }
}

TEST_F(HeroTest, WallJumpNeedsTheUpgradeAndTurnsAway) {
    for (const bool upgrade : {true, false}) {
        SCOPED_TRACE(upgrade);
        ASSERT_TRUE(OpenScenario("walljump"));
        if (!upgrade) hero()->wheelUpgrade.clear();
        play->TakeSounds();
        bool turned = false;
        float peak = 0;
        play->RunSeconds(1.4f, [&] {
            // Pushed off the wall (the held right key turns the face back at once).
            if (vel().x < -2 && vel().y > 5) turned = true;
            peak = std::max(peak, pos().y);
        });
        EXPECT_EQ(CountSound(play->TakeSounds(), 2), upgrade ? 2 : 1);
        EXPECT_EQ(turned, upgrade);
        // The first jump ends against the wall near 6; the wall jump climbs above it.
        EXPECT_EQ(peak > 7, upgrade);
    }
}

TEST_F(HeroTest, CornerTurnsOnlyBetweenTenAndNinetyFiveDegreesAndNeverOnABelt) {
    ASSERT_TRUE(OpenScenario("walk", false));
    PlayerController& h = *hero();
    struct Case {
        float angle;
        bool conveyor, turns;
        float width;
    } cases[] = {{5, false, false, 0},    {-45, false, true, 45}, {315, false, true, 45},
                 {100, false, false, 0},  {-45, true, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        h.rotating = false;
        h.onConvey = c.conveyor;
        h.SetRotateTo(c.angle, pos() + Vector2(0.25f, -0.6f));
        EXPECT_EQ(h.rotating, c.turns);
        if (c.turns) {
            EXPECT_NEAR(h.angleWidth, c.width, 0.1f);  // the standing hero is upright within a hair
            EXPECT_NEAR(PlayerController::FixedAngle(h.newAngle), -45.0f, 0.1f) << "the nearer way round";
            EXPECT_EQ(h.rotDir, -1);
        }
        h.StopRotating();
    }
    h.onConvey = false;
}

TEST_F(HeroTest, TurnsOntoTheSlopeAndUprightAgainAtTheBottom) {
    ASSERT_TRUE(OpenScenario("slope"));
    bool onSlope = false, turned = false;
    play->RunSeconds(2.2f, [&] {
        turned = turned || hero()->rotating;
        const float r = hero()->transform().eulerAngles().z;
        if (hero()->grounded && std::fabs(r - 315) < 1 && vel().y < -3) onSlope = true;
    });
    EXPECT_TRUE(turned);
    EXPECT_TRUE(onSlope);
    play->RunSeconds(1.2f);
    float r = std::fmod(hero()->transform().eulerAngles().z + 360.0f, 360.0f);
    if (r > 180) r -= 360;
    EXPECT_NEAR(r, 0.0f, 1.0f);
    EXPECT_GT(pos().x, 15.0f);
    EXPECT_NEAR(pos().y, 2.46f, 0.1f);
    EXPECT_TRUE(hero()->grounded);
}

} // namespace

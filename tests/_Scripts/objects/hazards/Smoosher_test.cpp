// Crushers: the timeline of a slam (watch, fall, impact, wait, climb, rest), the 10-unit
// reach, what stops a fall, a reset in mid-fall, and the powered mode.
#include <gtest/gtest.h>

#include "HazardTestSupport.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/hazards/Smoosher.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "engine/core/GameObject.h"
#include "scenes/HazardTemplates.h"

namespace {

using namespace kvx;
using hazardtest::HazardTest;

std::string Shaft(int height) {
    std::string map = "map 0 0\n";
    for (int y = height; y >= 1; --y) map += "#..........#\n";
    return map + "############\nend\nstart 9 1\n";
}

class SmoosherTest : public HazardTest {
protected:
    Smoosher* Crusher(int x, int y) { return Device<Smoosher>(x, y); }
    float Away(const Smoosher& c) { return (c.transform().position() - c.startPos).magnitude(); }
    // Frames until the state is `s`; the count, or -1.
    int Until(Smoosher& c, SmoosherState s, int max) {
        return FramesUntil([&] { return c.state == s; }, max);
    }
};

TEST_F(SmoosherTest, TheHeroBelowSetsOffOneSlamThenItClimbsHomeAndRests) {
    ASSERT_TRUE(OpenHazards(Shaft(12) + "place 5 8 147\n"));
    Frames(2);
    Smoosher* c = Crusher(5, 8);
    ASSERT_NE(c, nullptr);
    Frames(30);
    EXPECT_EQ(c->state, SmoosherState::Rest) << "nobody below";
    EXPECT_TRUE(c->CanDespawn());
    ParkHero(Cell(5, 1) + Vector3(0.5f, 0, 0));
    play->TakeSounds();
    EXPECT_GT(Until(*c, SmoosherState::Falling, 5), 0);
    // From y 8 its bottom edge (1 below the centre) falls 6 units at 8 a second: about 0.75 s,
    // the hero does not stop it, the ground does.
    ParkHero(Cell(9, 1));
    const int fall = Until(*c, SmoosherState::Waiting, 120);
    EXPECT_NEAR(fall * scenes::PlayScenario::kFrame, 0.75f, 0.1f);
    const auto sounds = play->TakeSounds();
    EXPECT_EQ(Count(sounds, Smoosher::kImpactSound), 1);
    EXPECT_GT(game().shakeValue, 0);
    EXPECT_FALSE(c->CanDespawn()) << "kept in play while away from its start";
    const int wait = Until(*c, SmoosherState::Rising, 120);
    EXPECT_NEAR(wait * scenes::PlayScenario::kFrame, Smoosher::kBottomWait, 0.05f);
    const int climb = Until(*c, SmoosherState::Rest, 400);
    EXPECT_NEAR(climb * scenes::PlayScenario::kFrame, 6 / Smoosher::kRiseSpeed, 0.15f);
    EXPECT_LT(Away(*c), 1e-4f);
    EXPECT_FLOAT_EQ(c->waitTime, Smoosher::kRestWait);
    // The arm spans half the distance to the start on each side of its middle.
    Frames(1);
    EXPECT_NEAR(c->stretcher->transform().localScale().y, 0, 1e-4f);
}

TEST_F(SmoosherTest, AFallStopsAfterTenUnitsWithoutAnImpact) {
    ASSERT_TRUE(OpenHazards(Shaft(16) + "place 5 14 147\n"));
    Frames(2);
    Smoosher* c = Crusher(5, 14);
    ASSERT_NE(c, nullptr);
    ParkHero(Cell(5, 1) + Vector3(0.5f, 0, 0));
    ASSERT_GT(Until(*c, SmoosherState::Falling, 5), 0);
    play->TakeSounds();
    ASSERT_GT(Until(*c, SmoosherState::Waiting, 200), 0);
    EXPECT_NEAR(Away(*c), Smoosher::kReach, 0.2f);
    EXPECT_EQ(Count(play->TakeSounds(), Smoosher::kImpactSound), 0);
    // Midway up it is reset: where it is becomes its start.
    ParkHero(Cell(9, 1));
    ASSERT_GT(Until(*c, SmoosherState::Rising, 120), 0);
    Frames(30);
    c->Reset();
    EXPECT_EQ(c->state, SmoosherState::Rest);
    EXPECT_TRUE(c->CanDespawn());
}

TEST_F(SmoosherTest, APoweredCrusherFallsWhilePoweredAndRisesFastWhenPowerFails) {
    ASSERT_TRUE(OpenHazards(Shaft(12)));
    GameObject* made = Instantiate(*scenes::PoweredCrusherTemplate(*GameVar::GetItem(147)), Cell(5, 8) + Vector3(0.5f, -0.5f, 0),
                                   Quaternion::identity());
    made->SetActive(true);
    auto* c = made->GetComponent<Smoosher>();
    PowerInput* in = c->leftInput.get();
    ASSERT_NE(in, nullptr);
    in->SetEnabled(false);  // the test drives the input
    Frames(2);
    EXPECT_EQ(in->transform().parent(), nullptr) << "the input stays where it is";
    ParkHero(Cell(5, 1) + Vector3(0.5f, 0, 0));
    Frames(30);
    EXPECT_EQ(c->state, SmoosherState::Rest) << "the hero does not set it off";
    in->powered = true;
    Frames(1);
    EXPECT_EQ(c->state, SmoosherState::Falling);
    Frames(20);  // part of the way down
    const float down = Away(*c);
    EXPECT_GT(down, 1);
    in->powered = false;
    Frames(1);
    EXPECT_EQ(c->state, SmoosherState::Rising);
    const int climb = Until(*c, SmoosherState::Rest, 200);
    EXPECT_NEAR(climb * scenes::PlayScenario::kFrame, down / Smoosher::kPoweredRiseSpeed, 0.08f);
    // Power back during a climb: down again at once.
    in->powered = true;
    Frames(70);
    EXPECT_EQ(c->state, SmoosherState::Waiting) << "resting at the bottom while the power lasts";
    in->powered = false;
    Frames(5);
    in->powered = true;
    Frames(1);
    EXPECT_EQ(c->state, SmoosherState::Falling);
    Destroy(made);
}

} // namespace

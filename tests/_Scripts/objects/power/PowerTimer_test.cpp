// The timer on a steady clock that the test moves: phases, the switch count, the pause
// shift and its faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PowerTestSupport.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/objects/power/PowerSource.h"
#include "_Scripts/objects/power/PowerTimer.h"

namespace {

using namespace kvx;
using powertest::PowerTest;

// Runs a timer at (3, 1), beside a wire at (4, 1), on the manual clock that Frames moves, so
// seconds of play are exact counts of frames. The last three numbers of each place line are the
// off time, the on time and the number of switches, where 0 means no end. Switches records when
// the timer changes state, and other tests set the pause flag or an input by hand and read the
// timer's fields. The face lookup is tested without a level.
constexpr const char* kGround = "map 0 0\n....w...............@\n########################################\nend\n";

class PowerTimerTest : public PowerTest {
protected:
    // Seconds on the clock at each switch of the timer at (3, 1), over `seconds`.
    std::vector<std::pair<double, bool>> Switches(float seconds, std::vector<int>* sounds = nullptr) {
        // The level must be open with its timer in play before this is called.
        PowerTimer* t = Device<PowerTimer>(3, 1);
        std::vector<std::pair<double, bool>> out;
        bool last = t->powering;
        // Drops sounds made before the recording starts, so that they are not counted.
        play->TakeSounds();
        Frames(static_cast<int>(seconds * 60), [&] {
            if (t->powering != last) out.push_back({clock->Now(), t->powering});
            last = t->powering;
            if (sounds)
                for (int s : play->TakeSounds()) sounds->push_back(s);
        });
        return out;
    }
};

TEST_F(PowerTimerTest, OffOneSecondOnTwoWithoutEndAndASoundAtEverySwitchOn) {
    ASSERT_TRUE(OpenLevel(std::string(kGround) + "place 3 1 87 0 0 1 2 0\n"));
    PowerTimer* t = Device<PowerTimer>(3, 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->remaining, -1);
    // startTime is in ticks; dividing gives seconds that can be compared with clock->Now().
    const double start = t->startTime / static_cast<double>(PowerTimer::kTicksPerSecond);
    std::vector<int> sounds;
    // 9.1 s is 546 frames: just enough to include the switch at 9 s and stop before the one at 10
    // s.
    const auto s = Switches(9.1f, &sounds);
    ASSERT_EQ(s.size(), 6u);
    // Phases start at the previous deadline: on at 1, off at 3, on at 4 ... from the start.
    const double expected[6] = {1, 3, 4, 6, 7, 9};
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A switch is seen only at a frame, so its time may miss the deadline by a little; one and
        // a half frames are allowed.
        EXPECT_NEAR(s[i].first - start, expected[i], 1.5 / 60) << i;
        EXPECT_EQ(s[i].second, i % 2 == 0);
    }
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), PowerTimer::kSound), 3);
    EXPECT_EQ(Lit(4, 1), t->powering) << "the output lights the wire beside it while on";
}

TEST_F(PowerTimerTest, ThreeSwitchesThenItKeepsItsState) {
    ASSERT_TRUE(OpenLevel(std::string(kGround) + "place 3 1 87 0 0 0.5 0.5 3\n"));
    const auto s = Switches(4);
    // Without a limit, phases of 0.5 s would give about eight switches in these 4 s.
    ASSERT_EQ(s.size(), 3u);
    PowerTimer* t = Device<PowerTimer>(3, 1);
    EXPECT_EQ(t->remaining, 0);
    EXPECT_TRUE(t->powering) << "off, on, off, on: the third switch leaves it on";
}

TEST_F(PowerTimerTest, APauseKeepsThePhaseTimeLeft) {
    ASSERT_TRUE(OpenLevel(std::string(kGround) + "place 3 1 87 0 0 2 2 0\n"));
    PowerTimer* t = Device<PowerTimer>(3, 1);
    ASSERT_NE(t, nullptr);
    Frames(30);
    // About 1.5 s: half a second of the 2 s off phase has run. The 10 s pause would carry the
    // clock well past this deadline if it were not shifted.
    const std::int64_t left = t->endTime - PowerTimer::Now();
    GameVar::paused = true;
    Frames(600);  // 10 s of clock while paused
    GameVar::paused = false;
    Frames(1);
    EXPECT_NEAR(static_cast<double>(t->endTime - PowerTimer::Now()), static_cast<double>(left),
                2.5 * PowerTimer::kTicksPerSecond / 60);
    EXPECT_FALSE(t->powering);
    EXPECT_GT(FramesUntil([&] { return t->powering; }, 200), 0);
}

TEST_F(PowerTimerTest, ATimerThatNeedsPowerStartsAnewEachTimeItsInputComesOn) {
    ASSERT_TRUE(OpenLevel(std::string(kGround) + "place 3 1 87 0 0 1 1 2\n"));
    PowerTimer* t = Device<PowerTimer>(3, 1);
    ASSERT_NE(t, nullptr);
    // A timer of this kind has an input it follows; here the test holds one for it.
    GameObject* o = GameObject::Create("Test Input", &t->transform());
    auto* in = o->AddComponent<PowerInput>();
    t->input = in;
    t->needPower = true;
    t->startingPower = true;
    Frames(2);
    EXPECT_FALSE(t->powering) << "off while its input is off";
    in->triggerPower = true;
    Frames(2);
    EXPECT_TRUE(t->powering) << "starts with startingPower";
    EXPECT_EQ(t->remaining, 2);
    // 2.5 s is enough for both switches, at about 1 s and 2 s after the start, so the count is
    // used up before the input drops.
    Frames(150);
    EXPECT_EQ(t->remaining, 0);
    in->triggerPower = false;
    Frames(2);
    EXPECT_FALSE(t->powering);
    in->triggerPower = true;
    Frames(2);
    EXPECT_EQ(t->remaining, 2) << "a full count again";
}

// With a span of 2 s and 8 faces a step lasts a quarter second: 1 s gives face 4, the last tick
// gives 7 and a full span wraps to 0. Negative time and a span of zero or less give face 0, while
// a count of zero gives -1.
TEST(PowerTimerFaces, FaceIndexIsAModuloOfTheSteps) {
    constexpr std::int64_t s = PowerTimer::kTicksPerSecond;
    const struct {
        std::int64_t elapsed, span;
        int count, face;
    } cases[] = {
        {0, 2 * s, 8, 0},          {s, 2 * s, 8, 4},           {2 * s - 1, 2 * s, 8, 7},
        {2 * s, 2 * s, 8, 0},      {3 * s, 2 * s, 6, 0},       {-s, 2 * s, 8, 0},
        {s, 0, 8, 0},              {s, -5, 8, 0},              {s, 2 * s, 0, -1},
        {1'000'000 * s, s, 8, 0},  {1'000'000 * s + s / 2, s, 8, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(PowerTimer::FaceIndex(c.elapsed, c.span, c.count), c.face) << c.elapsed << "/" << c.span;
}

} // namespace

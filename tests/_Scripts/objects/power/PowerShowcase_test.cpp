// The showcase level of the power network runs for 20 seconds of play without an error
// line, and its circuits do what they show.
#include <gtest/gtest.h>

#include <algorithm>

#include "PowerTestSupport.h"
#include "_Scripts/objects/power/LightBulb.h"
#include "_Scripts/objects/power/PowerTimer.h"
#include "scenes/LevelFixture.h"

namespace {

using namespace kvx;

class PowerShowcaseTest : public playtest::PlayTest {};

TEST_F(PowerShowcaseTest, RunsTwentySecondsWithoutAnErrorLine) {
    std::string error;
    auto level = scenes::LoadFixtureFile(std::string(KVX_TEST_DATA_DIR) + "/play/power.txt", &error);
    ASSERT_TRUE(level) << error;
    Session();
    ASSERT_TRUE(play->Open(std::move(*level)));
    Log::Clear();
    auto bulbAt = [&](int x, int y) -> LightBulb* {
        for (const auto& h : game().objects)
            if (GameObject* o = h.get())
                if (auto* po = o->GetComponent<PlayObject>(); po && po->xPos == x && po->yPos == y) return o->GetComponent<LightBulb>();
        return nullptr;
    };
    int delayBulbOn = 0, andOn = 0, notOn = 0;
    play->TakeSounds();
    int timerSounds = 0;
    play->RunSeconds(20, [&] {
        if (LightBulb* b = bulbAt(5, 4); b && b->powered) ++delayBulbOn;
        if (LightBulb* b = bulbAt(3, 9); b && b->powered) ++andOn;
        if (LightBulb* b = bulbAt(23, 7); b && b->powered) ++notOn;
        for (int s : play->TakeSounds()) timerSounds += s == PowerTimer::kSound;
    });
    for (const std::string& line : Log::Lines()) {
        EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
        EXPECT_EQ(line.find("runtime error"), std::string::npos) << line;
    }
    // The battery's delayed bulb is on from about 2 s on; the gates follow their timers.
    EXPECT_GT(delayBulbOn, 60 * 17);
    EXPECT_GT(andOn, 60 * 7);
    EXPECT_LT(andOn, 60 * 13);
    EXPECT_GT(notOn, 60 * 7);
    EXPECT_LT(notOn, 60 * 13);
    // Six timers switching on about every two seconds (or three for the arrow's).
    EXPECT_GE(timerSounds, 40);
}

} // namespace

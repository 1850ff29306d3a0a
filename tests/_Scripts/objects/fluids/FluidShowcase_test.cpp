// The showcase level of fluids and fire runs for 20 seconds of play without an error line,
// and what it shows happens: the faucet raises the water, the log rides it, the fuse line
// melts its ice block, the wood burns and the barrel's flames light the fire sensor.
#include <gtest/gtest.h>

#include "../power/PowerTestSupport.h"
#include "_Scripts/objects/fluids/FloatingLog.h"
#include "_Scripts/objects/fluids/Water.h"
#include "_Scripts/objects/power/LightBulb.h"
#include "_Scripts/objects/power/Sensor.h"
#include "scenes/LevelFixture.h"

namespace {

using namespace kvx;

class FluidShowcaseTest : public powertest::PowerTest {};

TEST_F(FluidShowcaseTest, RunsTwentySecondsWithoutAnErrorLine) {
    std::string error;
    auto level = scenes::LoadFixtureFile(std::string(KVX_TEST_DATA_DIR) + "/play/fluids.txt", &error);
    ASSERT_TRUE(level) << error;
    Session(1280, 720, true);
    ASSERT_TRUE(play->Open(std::move(*level)));
    Log::Clear();
    bool sensed = false;
    play->RunSeconds(20, [&] {
        if (Sensor* s = Device<Sensor>(1, 9); s && s->pressed) sensed = true;
        if (play->time() > 6 && play->time() < 6.02f) play->Screenshot("/tmp/fluids_showcase.png");
    });
    for (const std::string& line : Log::Lines()) {
        EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
        EXPECT_EQ(line.find("runtime error"), std::string::npos) << line;
    }
    EXPECT_EQ(pm().water->waterLevel, 4) << "the powered faucet's target";
    FloatingLog* log = Device<FloatingLog>(7, 6);
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->frozen);
    EXPECT_NEAR(log->transform().position().y - pm().GridOrigin().y, 4.8f, 0.11f);
    EXPECT_EQ(pm().levelData->Cell(28, 8)[0], -1) << "the ice at the fuse's end melted";
    EXPECT_EQ(pm().levelData->Cell(22, 8)[0], -1) << "the fuse burnt";
    EXPECT_EQ(pm().levelData->Cell(26, 3)[0], -1) << "the wood next to the fire burnt";
    EXPECT_TRUE(sensed);
}

} // namespace

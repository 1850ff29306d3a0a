// The second showcase level (switch blocks, power lines, lasers) runs for 20 seconds of
// play without an error line, with the switches hit now and then.
#include <gtest/gtest.h>

#include "PowerTestSupport.h"
#include "_Scripts/objects/power/LightBulb.h"
#include "_Scripts/objects/mechanisms/SwitchBlock.h"
#include "scenes/LevelFixture.h"

namespace {

using namespace kvx;

class PowerShowcase2Test : public playtest::PlayTest {};

TEST_F(PowerShowcase2Test, RunsTwentySecondsWithoutAnErrorLine) {
    std::string error;
    auto level = scenes::LoadFixtureFile(std::string(KVX_TEST_DATA_DIR) + "/play/power2.txt", &error);
    ASSERT_TRUE(level) << error;
    Session(1280, 720, true);
    ASSERT_TRUE(play->Open(std::move(*level)));
    Log::Clear();
    int frame = 0;
    int bulbOn = 0;
    play->RunSeconds(20, [&] {
        ++frame;
        for (SwitchBlock* b : GameObject::FindObjectsOfType<SwitchBlock>())
            if (frame % 150 == 0) b->HitFromBelow();
        for (LightBulb* b : GameObject::FindObjectsOfType<LightBulb>()) bulbOn += b->powered;
        // Kept outside the test's scratch folder, to be looked at.
        if (frame == 600) play->Screenshot((std::filesystem::temp_directory_path() / "kvx_power_showcase2.png").string());
    });
    for (const std::string& line : Log::Lines()) {
        EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
        EXPECT_EQ(line.find("runtime error"), std::string::npos) << line;
    }
    EXPECT_GT(bulbOn, 60) << "the bulb at the line's far end";
}

} // namespace

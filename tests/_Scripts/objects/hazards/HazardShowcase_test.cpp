// The showcase level of the hazards and ice objects runs for 20 seconds of play without an
// error line, and its pieces do what they show.
#include <gtest/gtest.h>

#include <filesystem>

#include "HazardTestSupport.h"
#include "scenes/LevelFixture.h"

namespace {

using namespace kvx;

class HazardShowcaseTest : public playtest::PlayTest {};

TEST_F(HazardShowcaseTest, RunsTwentySecondsWithoutAnErrorLine) {
    std::string error;
    auto level = scenes::LoadFixtureFile(std::string(KVX_TEST_DATA_DIR) + "/play/hazards.txt", &error);
    ASSERT_TRUE(level) << error;
    Session(1280, 720, true);
    ASSERT_TRUE(play->Open(std::move(*level)));
    Log::Clear();
    int frame = 0;
    bool iceLaid = false;
    play->RunSeconds(20, [&] {
        if (++frame == 170) play->Screenshot((std::filesystem::temp_directory_path() / "kvx_hazards_showcase.png").string());
        if (frame == 60 * 6) play->Screenshot((std::filesystem::temp_directory_path() / "kvx_hazards_showcase2.png").string());
        iceLaid = iceLaid || pm().levelData->Block(6, 2, 0) == 5;
    });
    for (const std::string& line : Log::Lines()) {
        EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
        EXPECT_EQ(line.find("runtime error"), std::string::npos) << line;
    }
    EXPECT_TRUE(iceLaid) << "the ice maker laid its row";
    EXPECT_EQ(pm().levelData->Block(5, 6, 0), -1) << "the battery's bomb broke the wall around it";
}

} // namespace

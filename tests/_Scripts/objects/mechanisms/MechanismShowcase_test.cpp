// The showcase level of the mechanisms runs for 20 seconds of play, with the hero
// walking through it, without an error line, and its cannons keep firing.
#include <gtest/gtest.h>

#include <filesystem>

#include "MechanismTestSupport.h"
#include "_Scripts/objects/mechanisms/Cannon.h"
#include "_Scripts/objects/mechanisms/Conveyor.h"
#include "engine/core/Log.h"
#include "scenes/LevelFixture.h"

namespace {

using namespace kvx;
using mechtest::MechanismTest;

TEST_F(MechanismTest, TheShowcaseRunsTwentySecondsWithoutAnErrorLine) {
    std::string error;
    auto level = scenes::LoadFixtureFile(std::string(KVX_TEST_DATA_DIR) + "/play/mechanisms.txt", &error);
    ASSERT_TRUE(level) << error;
    Session(1280, 720, true);
    ASSERT_TRUE(play->Open(std::move(*level)));
    Log::Clear();
    play->TakeSounds();
    // Walking right and jumping now and then, over the belts and onto the spring.
    Hold(KeyCode::Right, 0.5f, 19);
    for (float t = 0.8f; t < 19; t += 0.9f) Hold(KeyCode::Space, t, 0.3f);
    int shots = 0;
    play->RunSeconds(6.0f);
    const std::filesystem::path shot = folder / "mechanisms.png";
    EXPECT_TRUE(play->Screenshot(shot.string()));
    play->RunSeconds(14.0f, [&] {
        for (int s : play->TakeSounds()) shots += s == Cannon::kShotSound;
    });
    for (const std::string& line : Log::Lines()) {
        EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
        EXPECT_EQ(line.find("runtime error"), std::string::npos) << line;
    }
    EXPECT_EQ(All<Conveyor>().size(), 3u);
    EXPECT_GE(shots, 8) << "the cannons kept firing";
}

} // namespace

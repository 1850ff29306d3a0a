// The showcase level of the assemblies runs for 20 seconds of play, with the hero walking
// through it, without an error line; the blocks have taken what the level sets them to.
#include <gtest/gtest.h>

#include <filesystem>

#include "AssemblyTestSupport.h"
#include "_Scripts/objects/mechanisms/Claw.h"
#include "_Scripts/objects/mechanisms/Piston.h"
#include "_Scripts/objects/mechanisms/StickyBlock.h"
#include "engine/core/Log.h"
#include "scenes/LevelFixture.h"

namespace {

using namespace kvx;
using asmtest::AssemblyTest;

TEST_F(AssemblyTest, TheShowcaseRunsTwentySecondsWithoutAnErrorLine) {
    std::string error;
    auto level = scenes::LoadFixtureFile(std::string(KVX_TEST_DATA_DIR) + "/play/assemblies.txt", &error);
    ASSERT_TRUE(level) << error;
    Session(1280, 720, true);
    ASSERT_TRUE(play->Open(std::move(*level)));
    Log::Clear();
    Hold(KeyCode::Right, 3, 16);
    for (float t = 3.5f; t < 19; t += 1.1f) Hold(KeyCode::Space, t, 0.3f);
    play->RunSeconds(2.5f);
    const std::filesystem::path shot = folder / "assemblies.png";
    EXPECT_TRUE(play->Screenshot(shot.string()));
    const Piston* piston = One<Piston>();
    ASSERT_NE(piston, nullptr);
    EXPECT_TRUE(piston->attached.get()) << "the piston took the block in front of it";
    const Claw* claw = One<Claw>();
    ASSERT_NE(claw, nullptr);
    EXPECT_TRUE(claw->grabbing) << "the claw holds the block below it";
    play->RunSeconds(17.5f);
    for (const std::string& line : Log::Lines()) {
        EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
        EXPECT_EQ(line.find("runtime error"), std::string::npos) << line;
    }
}

} // namespace

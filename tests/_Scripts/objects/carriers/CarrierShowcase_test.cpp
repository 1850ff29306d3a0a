// The carriers' showcase level runs for 20 seconds of play without an error line, and its
// pieces do what they show.
#include <gtest/gtest.h>

#include <filesystem>

#include "CarrierTestSupport.h"
#include "scenes/LevelFixture.h"

namespace {

using namespace kvx;

// Plays a level file from the test data and inspects the live objects from a callback run during
// play, since the states of interest pass before the end. The log is cleared once the level is
// open, so only lines written during play are judged. Counts are taken at one fixed frame, while
// the lift may happen at any time.
class CarrierShowcaseTest : public playtest::PlayTest {};

TEST_F(CarrierShowcaseTest, RunsTwentySecondsWithoutAnErrorLine) {
    std::string error;
    auto level = scenes::LoadFixtureFile(std::string(KVX_TEST_DATA_DIR) + "/play/carriers.txt", &error);
    ASSERT_TRUE(level) << error;
    Session(1280, 720, true);
    ASSERT_TRUE(play->Open(std::move(*level)));
    Log::Clear();
    int frame = 0;
    // Stays true once set, so a balloon that pops later does not undo the result.
    bool lifted = false;
    int propellers = 0, helmeted = 0;
    play->RunSeconds(20, [&] {
        ++frame;
        if (frame == 60)  // before the beetles walk off
            for (const auto& h : game().objects)
                if (const GameObject* o = h.get())
                    if (const auto* po = o->GetComponent<PlayObject>(); po && !po->despawned) {
                        propellers += po->propeller.get() != nullptr;
                        if (const Enemy* e = po->enemy.get(); e && e->helmet.get()) ++helmeted;
                    }
        if (frame == 45) play->Screenshot((std::filesystem::temp_directory_path() / "kvx_carriers_showcase.png").string());
        for (const auto& h : game().objects)
            if (const GameObject* o = h.get())
                if (const auto* po = o->GetComponent<PlayObject>(); po && po->balloon.get() && po->transform().position().y > pm().GridOrigin().y + 6)
                    lifted = true;
    });
    for (const std::string& line : Log::Lines()) {
        // Matches the word only at the start of a line, whereas the next check finds its phrase
        // anywhere.
        EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
        EXPECT_EQ(line.find("runtime error"), std::string::npos) << line;
    }
    EXPECT_TRUE(lifted) << "the balloon lifted its beetle";
    EXPECT_EQ(propellers, 1);
    EXPECT_EQ(helmeted, 2);
}

} // namespace

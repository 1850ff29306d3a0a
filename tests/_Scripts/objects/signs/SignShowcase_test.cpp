// The showcase of signs, speakers and special blocks plays a minute with the hero
// walking through it, without an error line, and the speaker floor plays its tune.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/input/KeyCode.h"

#include "../mechanisms/MechanismTestSupport.h"
#include "_Scripts/objects/SpeakerPlayer.h"
#include "_Scripts/play/Game.h"
#include "engine/core/Log.h"
#include "scenes/LevelFixture.h"

namespace {

using namespace kvx;
using mechtest::MechanismTest;

TEST_F(MechanismTest, TheSignShowcaseRunsAMinuteWithoutAnErrorLine) {
    std::string error;
    auto level = scenes::LoadFixtureFile(std::string(KVX_TEST_DATA_DIR) + "/play/signs.txt", &error);
    ASSERT_TRUE(level) << error;
    Session(1280, 720, true);
    ASSERT_TRUE(play->Open(std::move(*level)));
    // Cleared only once the level is open, so the check at the end covers lines logged while
    // playing and not those from loading.
    Log::Clear();
    play->RunSeconds(1.0f);
    const std::filesystem::path shot = folder / "signs.png";
    EXPECT_TRUE(play->Screenshot(shot.string(), true));
    SpeakerPlayer* speakers = game().speaker.get();
    ASSERT_NE(speakers, nullptr);
    const int pool = static_cast<int>(speakers->sources.size());
    // Counting starts from the present index, which leaves out notes played during the first
    // second.
    int last = speakers->index, notes = 0;
    const auto count = [&] {
        // The index wraps around at the pool's size, so the difference is taken modulo the pool.
        // With a pool of 8, going from 7 to 1 gives (1 - 7 + 8) % 8 = 2 notes. A full turn of the
        // pool between two calls would read as zero.
        notes += (speakers->index - last + pool) % pool;
        last = speakers->index;
    };
    Hold(KeyCode::Right, 0, 8);
    play->RunSeconds(3.0f, count);
    EXPECT_TRUE(play->Screenshot((folder / "signs-walk.png").string(), true));
    play->RunSeconds(56.0f, count);
    EXPECT_GE(notes, 6) << "the speaker floor plays its tune under the hero";
    for (const std::string& line : Log::Lines()) {
        // Searching backwards from position 0 can match only at the start of the line, so "error"
        // further inside a line is accepted.
        EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
        EXPECT_EQ(line.find("runtime error"), std::string::npos) << line;
    }
}

} // namespace

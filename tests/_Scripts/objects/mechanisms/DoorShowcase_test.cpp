// The showcase level of the doors, played by a hero who walks right, takes both keys and
// goes through every door on the way: 20 seconds without an error line, through the
// plain pair and both lock pairs to the exit.
#include <gtest/gtest.h>

#include <set>

#include "_Scripts/objects/mechanisms/Door.h"
#include "engine/core/GameObject.h"
#include "scenes/LevelFixture.h"
#include "tests/_Scripts/player/HeroTestSupport.h"

namespace {

using namespace kvx;

class DoorShowcaseTest : public herotest::HeroTest {};

TEST_F(DoorShowcaseTest, RunsTwentySecondsThroughEveryDoorWithoutAnErrorLine) {
    std::string error;
    auto level = scenes::LoadFixtureFile(std::string(KVX_TEST_DATA_DIR) + "/play/doors.txt", &error);
    ASSERT_TRUE(level) << error;
    Session(640, 360, true);
    ASSERT_TRUE(play->Open(std::move(*level)));
    Log::Clear();
    Hold(KeyCode::Right, 0.2f, 30);
    // The doors the hero comes out of; it never turns back into one.
    const std::set<int> partners = {24, 38, 50};
    std::set<int> arrivals;
    bool shotAtLock = false, shotAtGold = false, shotAtExit = false;
    play->RunSeconds(20, [&] {
        if (pm().ended || !hero()) return;
        const Vector2Int cell = pm().GetPlayerGrid();
        if (partners.contains(cell.x) && !hero()->enterDoor) arrivals.insert(cell.x);
        const int action = pm().currentAction;
        if (!shotAtLock && action == 2) {
            EXPECT_TRUE(play->Screenshot("/tmp/doors_silver_lock.png", true));
            shotAtLock = true;
        }
        if (!shotAtGold && cell.x == 42 && hero()->enterDoor) {
            EXPECT_TRUE(play->Screenshot("/tmp/doors_gold_open.png", true));
            shotAtGold = true;
        }
        if (!shotAtExit && cell.x == 57) {
            EXPECT_TRUE(play->Screenshot("/tmp/doors_exits.png", true));
            shotAtExit = true;
        }
        if ((action == 1 || action == 2 || action == 3) && !partners.contains(cell.x) && !hero()->enterDoor)
            Hold(static_cast<KeyCode>(PlayMode::C_Action_1), 0, 0.03f);
    });
    for (const std::string& line : Log::Lines()) {
        EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
        EXPECT_EQ(line.find("runtime error"), std::string::npos) << line;
    }
    EXPECT_EQ(arrivals, partners) << "out of the plain door, the silver lock and the gold lock";
    EXPECT_EQ(pm().silverKeys + pm().goldKeys, 0) << "both keys spent";
    EXPECT_TRUE(pm().ended) << "the exit door reached";
    EXPECT_FALSE(GameVar::clearSecret);
}

} // namespace

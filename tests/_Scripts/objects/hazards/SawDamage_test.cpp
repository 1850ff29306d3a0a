// The saw blade and the swinging axe hurt the hero who meets them, once per entry.
#include <gtest/gtest.h>

#include <algorithm>

#include "../mechanisms/MechanismTestSupport.h"
#include "_Scripts/objects/hazards/BuzzSaw.h"
#include "engine/input/KeyCode.h"

namespace {

using namespace kvx;
using mechtest::MechanismTest;

TEST_F(MechanismTest, TheHeroMeetingASawOrAnAxeIsHurtOnce) {
    // The axe's blade hangs 1.5 below its pivot and swings 60 degrees either way.
    const struct {
        const char* name;
        const char* place;
        bool walk;
    } cases[] = {
        {"walking into a saw blade", "place 9 1 205\n", true},
        {"walking under a swinging axe", "place 9 2 206\n", true},
        {"standing where the axe swings to", "place 0 2 206\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenField(c.place));
        ASSERT_NE(hero(), nullptr);
        ASSERT_FALSE(All<BuzzSaw>().empty());
        const int before = hero()->health;
        // Past the second of protection a hero has when play starts.
        if (c.walk) Hold(KeyCode::Right, 0.1f, 2.5f);
        int lowest = before;
        play->RunSeconds(c.walk ? 2.8f : 3.6f, [&] {
            if (hero()) lowest = std::min(lowest, hero()->health);
        });
        EXPECT_EQ(lowest, before - 1);
    }
}

} // namespace

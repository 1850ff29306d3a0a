// The exit door as play places it: a two-cell door whose picture stands a cell above its
// own cell still knows that cell, and walking into it ends the level.
#include <gtest/gtest.h>

#include "_Scripts/objects/mechanisms/Door.h"
#include "engine/core/GameObject.h"
#include "tests/_Scripts/player/HeroTestSupport.h"

namespace {

using namespace kvx;
using herotest::HeroTest;

constexpr const char* kFloorWithDoor = "place 9 1 110\n"
                                       "map 0 0\n"
                                       "..........................\n"
                                       "..@.......................\n"
                                       "##########################\n"
                                       "end\n";

TEST_F(HeroTest, WalkingIntoAPlacedExitDoorEndsTheLevel) {
    Session(320, 180, false);
    ASSERT_TRUE(Open(kFloorWithDoor));
    play->RunSeconds(0.3f);
    const auto doors = GameObject::FindObjectsOfType<Door>();
    ASSERT_EQ(doors.size(), 1u) << "the door streamed in with the view";
    EXPECT_EQ(doors[0]->position, Vector2Int(9, 1)) << "the cell it was placed on, not the one its picture covers";
    EXPECT_FALSE(pm().ended);
    Hold(KeyCode::Right, 0.05f, 3.0f);
    play->RunSeconds(3.0f);
    EXPECT_TRUE(pm().ended) << "the hero walked into the door";
}

} // namespace

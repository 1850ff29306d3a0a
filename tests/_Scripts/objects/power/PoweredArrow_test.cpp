// The powered arrow follows the wires beside it, and goes when its tile is taken away.
#include <gtest/gtest.h>

#include "PowerTestSupport.h"
#include "_Scripts/objects/power/PoweredArrow.h"
#include "_Scripts/play/ChunkMap.h"

namespace {

using namespace kvx;
using powertest::PowerTest;

// Follows one arrow at (3, 1) through the icon map, where its state shows as one of two tiles. The
// test lights and darkens the wire at (2, 1) and gives the arrow one frame to react each time,
// then clears its icon tile and expects the object to leave play.
class PoweredArrowTest : public PowerTest {};

TEST_F(PoweredArrowTest, ALitWireBesideItReversesItUntilTheWireGoesDark) {
    ASSERT_TRUE(OpenLevel("map 0 0\n..w.................@\n########################################\nend\nplace 3 1 154 1\n"));
    auto* arrow = Device<PoweredArrow>(3, 1);
    ASSERT_NE(arrow, nullptr);
    ChunkMap& icons = *pm().iconMap;
    EXPECT_EQ(icons.PeekTile(3, 1), game().iconTiles[PoweredArrow::kUnpowered].get());
    EXPECT_EQ(pm().levelData->Block(3, 1, 7), 1) << "riders read its way";
    PlayMode::CellKeys k;
    // The wire is lit directly on the map and the level has no source, so nothing lights it again
    // after UnPowerBlock.
    pm().PowerBlock({2, 1}, false, -1, k);
    Frames(1);
    EXPECT_EQ(icons.PeekTile(3, 1), game().iconTiles[PoweredArrow::kPowered].get());
    pm().UnPowerBlock({2, 1}, -1, k);
    Frames(1);
    EXPECT_EQ(icons.PeekTile(3, 1), game().iconTiles[PoweredArrow::kUnpowered].get());

    icons.SetTile(3, 1, nullptr);
    Frames(2);
    EXPECT_EQ(At(3, 1), nullptr) << "its tile was taken away";
}

} // namespace

// Power lines: power taken in at one end comes out at the other, never back; a two-way
// line goes dark at once when its input does, a one-way line holds 5 frames.
#include <gtest/gtest.h>

#include "PowerTestSupport.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/objects/power/PowerLine.h"
#include "_Scripts/objects/power/PowerSource.h"

namespace {

using namespace kvx;
using powertest::PowerTest;

// A battery lights the wire at (2, 1); the line runs from (3, 1) to (12, 1), and a wire
// lies beyond its right end.
constexpr const char* kLevel =
    "map 0 0\n"
    "..w..........w....\n"
    "##################\n"
    "end\n"
    "place 1 1 84\n"
    "link 3 1 12 1 92\n";

class PowerLineTest : public PowerTest {
protected:
    PowerLine* Line() { return GameObject::FindObjectOfType<PowerLine>(); }
};

TEST_F(PowerLineTest, PowerAtTheLeftEndComesOutAtTheRightAndGoesDarkWithIt) {
    ASSERT_TRUE(OpenLevel(kLevel));
    PowerLine* line = Line();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->first, Vector2Int(3, 1));
    EXPECT_EQ(line->second, Vector2Int(12, 1));
    ASSERT_GT(FramesUntil([&] { return Lit(13, 1); }, 30), 0) << "the wire beyond the right end";
    EXPECT_TRUE(line->leftInput->powered);
    EXPECT_FALSE(line->rightInput->gameObject().activeSelf()) << "the far input is off: no way back";
    EXPECT_FALSE(line->leftPower->gameObject().activeSelf());
    EXPECT_EQ(line->currentSprite, 1);

    At(1, 1)->ForcedUnRender();  // the battery goes
    ASSERT_GT(FramesUntil([&] { return !line->leftInput->powered; }, 30), 0);
    // Dark in the first frame the line sees no powered input (this one or the next).
    Frames(1);
    EXPECT_FALSE(Lit(13, 1));
    EXPECT_FALSE(line->rightPower->gameObject().activeSelf());
    EXPECT_TRUE(line->leftInput->gameObject().activeSelf() && line->rightInput->gameObject().activeSelf());
    // The look follows the hold.
    const int dark = FramesUntil([&] { return line->currentSprite == 0; }, 10);
    EXPECT_GE(dark, 3);
    EXPECT_LE(dark, PowerLine::kHoldFrames);
}

TEST_F(PowerLineTest, TheEndThatTookPowerFirstKeepsItWhenBothArePowered) {
    ASSERT_TRUE(OpenLevel(kLevel));
    PowerLine* line = Line();
    ASSERT_NE(line, nullptr);
    ASSERT_GT(FramesUntil([&] { return Lit(13, 1); }, 30), 0);
    // Power arriving at the right end now meets a switched-off input.
    line->rightInput->powered = false;
    line->rightInput->triggerPower = true;
    Frames(12);
    EXPECT_FALSE(line->rightInput->powered);
    EXPECT_TRUE(line->rightPower->gameObject().activeSelf());
    EXPECT_FALSE(line->leftPower->gameObject().activeSelf());
    EXPECT_TRUE(Lit(13, 1)) << "power keeps flowing left to right";
}

TEST_F(PowerLineTest, AOneWayLineHoldsItsOutputFiveFramesAfterTheInputDrops) {
    ASSERT_TRUE(OpenLevel("map 0 0\n.............w....\n##################\nend\nlink 3 1 12 1 92\n"));
    PowerLine* line = Line();
    ASSERT_NE(line, nullptr);
    // The ends a one-way template switches on: in at the left, out at the right.
    line->oneDirection = true;
    line->rightInput->gameObject().SetActive(false);
    line->rightPower->gameObject().SetActive(true);
    PowerInput* in = line->leftInput.get();
    in->SetEnabled(false);  // driven by hand
    in->powered = true;
    Frames(3);
    ASSERT_TRUE(line->rightPower->canPower);
    EXPECT_TRUE(Lit(13, 1));
    in->powered = false;
    int frames = 0;
    while (line->rightPower->canPower && frames < 20) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, PowerLine::kHoldFrames);
    EXPECT_TRUE(line->rightPower->gameObject().activeSelf()) << "a one-way line never switches its ends";
    Frames(2);
    EXPECT_FALSE(Lit(13, 1));
}

} // namespace

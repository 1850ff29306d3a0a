/*
 * Drives two neighbouring touch buttons with fingers and the mouse, checking that held follows the
 * contact and that the press callbacks run once per hold. Touches and mouse moves take effect on
 * the next Frame, so each check of them comes after one. Reset and hiding a button let go at once,
 * with no frame in between.
 */
#include "_Scripts/play/TouchButton.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestSupport.h"

namespace {

using namespace kvx;

class TouchButtonTest : public test::UiTest {
protected:
    // Left covers x from 0 to 100 and right from 100 to 200, so (50, 50) lies on the first and
    // (150, 50) on the second. The callbacks count presses, which shows a repeat that held alone
    // would hide.
    TouchButtonTest() {
        Canvas* canvas = PixelCanvas();
        left = Panel("Left", canvas, 0, 0, 100, 100)->gameObject().AddComponent<TouchButton>();
        right = Panel("Right", canvas, 100, 0, 100, 100)->gameObject().AddComponent<TouchButton>();
        left->firstPress.push_back([this] { ++leftPresses; });
        right->firstPress.push_back([this] { ++rightPresses; });
    }
    TouchButton* left = nullptr;
    TouchButton* right = nullptr;
    int leftPresses = 0, rightPresses = 0;
};

TEST_F(TouchButtonTest, HeldWhileAFingerIsOnItAndFiresOncePerHold) {
    input.TouchDown(1, {50, 50});
    Frame(5);
    EXPECT_TRUE(left->held);
    EXPECT_EQ(leftPresses, 1);
    input.TouchUp(1, {50, 50});
    Frame();
    EXPECT_FALSE(left->held);

    input.PressMouseButton(0, {50, 50});  // the mouse is finger 0
    Frame(2);
    EXPECT_TRUE(left->held);
    EXPECT_EQ(leftPresses, 2);
    input.ReleaseMouseButton(0, {50, 50});
    Frame();
    EXPECT_FALSE(left->held);

    input.MoveMouse({50, 50});  // hovering holds nothing
    Frame(2);
    EXPECT_FALSE(left->held);
}

TEST_F(TouchButtonTest, AFingerSlidingAcrossPressesWhatItEntersAndReleasesWhatItLeaves) {
    input.TouchDown(1, {50, 50});
    Frame();
    input.TouchMove(1, {150, 50});
    Frame();
    EXPECT_FALSE(left->held);
    EXPECT_TRUE(right->held);
    EXPECT_EQ(rightPresses, 1) << "sliding onto a button presses it";
    input.TouchUp(1, {150, 50});
    Frame();
    EXPECT_FALSE(right->held);

    // Two fingers hold both buttons at once; Reset lets go of everything.
    input.TouchDown(1, {50, 50});
    input.TouchDown(2, {150, 50});
    Frame();
    EXPECT_TRUE(left->held && right->held);
    left->Reset();
    EXPECT_FALSE(left->held);
}

TEST_F(TouchButtonTest, AHiddenButtonLetsGo) {
    input.TouchDown(1, {50, 50});
    Frame();
    left->gameObject().SetActive(false);
    EXPECT_FALSE(left->held);
}

} // namespace

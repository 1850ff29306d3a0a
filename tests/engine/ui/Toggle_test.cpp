/*
 * Drives a toggle by touch and by code, and checks its value, its checkmark and the events it
 * sends. The fixture's listener records each notified value in order, so a test sees both how many
 * events came and what they carried.
 */
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestSupport.h"

namespace kvx {
namespace {

class ToggleTest : public test::UiTest {
protected:
    ToggleTest() {
        Canvas* canvas = PixelCanvas();
        Image* box = Panel("toggle", canvas, 100, 100, 50, 50);
        toggle = box->gameObject().AddComponent<Toggle>();
        // A child of the toggle's box, covering (110, 110) to (140, 140) on screen.
        check = Panel("check", box, 10, 10, 30, 30);
        toggle->SetGraphic(check);
        toggle->onValueChanged().AddListener([this](bool on) { changes.push_back(on); });
    }
    Toggle* toggle = nullptr;
    Image* check = nullptr;
    std::vector<bool> changes;
};

TEST_F(ToggleTest, TapsFlipTheValueAndTheCheckmark) {
    EXPECT_TRUE(toggle->isOn());
    Tap({125, 125}); // on the checkmark: the toggle above it takes the click
    EXPECT_FALSE(toggle->isOn());
    // The checkmark is hidden through its alpha; the object stays.
    EXPECT_EQ(check->canvasAlpha(), 0);
    Tap({105, 105});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(check->canvasAlpha(), 1);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST_F(ToggleTest, PressWithoutReleaseOnItDoesNothing) {
    input.TouchDown(1, {125, 125});
    Frame();
    input.TouchMove(1, {600, 600});
    Frame();
    // The release lands far outside the box, so it makes no click.
    input.TouchUp(1, {600, 600});
    Frame();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(changes.empty());
}

TEST_F(ToggleTest, CodeChangesNotifyOnlyWhenAsked) {
    toggle->SetIsOn(true); // unchanged: no event
    toggle->SetIsOn(false);
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(changes, (std::vector<bool>{false}));
    toggle->SetInteractable(false);
    Tap({125, 125});
    // A click would have turned it off.
    EXPECT_TRUE(toggle->isOn());
}

} // namespace
} // namespace kvx

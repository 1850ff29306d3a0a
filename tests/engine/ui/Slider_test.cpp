#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestSupport.h"

namespace kvx {
namespace {

// A slider 400 pixels long from x = 100, with a fill and a handle inside a track.
class SliderTest : public test::UiTest {
protected:
    SliderTest() {
        Canvas* canvas = PixelCanvas();
        Image* back = Panel("slider", canvas, 100, 100, 400, 40);
        slider = back->gameObject().AddComponent<Slider>();
        RectTransform* fill = Place("fill", back, 0, 0, 0, 0);
        fill->gameObject().AddComponent<Image>();
        fill->SetAnchors({0, 0}, {0, 1});
        RectTransform* handle = Place("handle", back, 0, 0, 20, 0);
        handle->gameObject().AddComponent<Image>();
        handle->SetAnchors({0, 0}, {0, 1});
        handle->SetPivot({0.5f, 0.5f});
        slider->SetFillRect(fill);
        slider->SetHandleRect(handle);
        slider->onValueChanged().AddListener([this](float v) { changes.push_back(v); });
    }
    Slider* slider = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderTest, PressAndDragSetTheValue) {
    slider->SetMinValue(0);
    slider->SetMaxValue(10);
    input.TouchDown(1, {200, 120}); // a quarter along
    Frame();
    EXPECT_NEAR(slider->value(), 2.5f, 1e-4f);
    input.TouchMove(1, {204, 120}); // below the drag threshold still moves it
    Frame();
    EXPECT_NEAR(slider->value(), 2.6f, 1e-4f);
    input.TouchMove(1, {900, 300}); // past the end, off the slider: clamped
    Frame();
    EXPECT_EQ(slider->value(), 10);
    input.TouchUp(1, {900, 300});
    Frame();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_NEAR(changes[0], 2.5f, 1e-4f);
    EXPECT_NEAR(changes[1], 2.6f, 1e-4f);
    EXPECT_EQ(changes[2], 10);

    // Fill and handle follow.
    slider->SetValue(5);
    EXPECT_NEAR(slider->fillRect()->worldRect().width, 200, 1e-3f);
    EXPECT_NEAR(slider->handleRect()->worldRect().center().x, 300, 1e-3f);
}

TEST_F(SliderTest, WholeNumbersAndRangeChanges) {
    slider->SetWholeNumbers(true);
    slider->SetMaxValue(4);
    input.TouchDown(1, {260, 120}); // 0.4 along: 1.6 rounds to 2
    Frame();
    EXPECT_EQ(slider->value(), 2);
    input.TouchMove(1, {265, 120}); // 1.65: still 2, no event
    Frame();
    input.TouchUp(1, {265, 120});
    Frame();
    EXPECT_EQ(changes, (std::vector<float>{2}));

    slider->SetMaxValue(1); // the value is clamped into the new range
    EXPECT_EQ(slider->value(), 1);
    slider->SetValueWithoutNotify(0);
    EXPECT_EQ(changes, (std::vector<float>{2, 1}));
}

TEST_F(SliderTest, NotInteractableIgnoresThePointer) {
    slider->SetInteractable(false);
    Tap({300, 120});
    EXPECT_EQ(slider->value(), 0);
    EXPECT_TRUE(changes.empty());
}

TEST_F(SliderTest, OtherDirections) {
    slider->SetDirection(Slider::Direction::RightToLeft);
    Tap({200, 120});
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    EXPECT_NEAR(slider->fillRect()->worldRect().xMin(), 200, 1e-3f);
}

} // namespace
} // namespace kvx

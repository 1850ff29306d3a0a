#include "engine/ui/Dropdown.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace kvx {
namespace {

// A drop-down 200x40 at (100, 500) with three entries: the list opens below it, 40 a row.
class DropdownTest : public test::UiTest {
protected:
    DropdownTest() {
        Canvas* canvas = PixelCanvas();
        Image* box = Panel("sort", canvas, 100, 500, 200, 40);
        dropdown = box->gameObject().AddComponent<Dropdown>();
        Text* caption = Place("caption", box, 0, 0, 200, 40)->gameObject().AddComponent<Text>();
        dropdown->SetCaptionText(caption);
        dropdown->AddOptions({"Random", "Newest", "Popular"});
        dropdown->SetValueWithoutNotify(1);
        dropdown->onValueChanged().AddListener([this](int v) { changes.push_back(v); });
        // Something under the list that must not get the list's touches.
        Panel("under", canvas, 100, 380, 200, 120)->gameObject().AddComponent<Button>()->onClick().AddListener(
            [this] { ++underClicks; });
    }
    Dropdown* dropdown = nullptr;
    std::vector<int> changes;
    int underClicks = 0;
};

TEST_F(DropdownTest, ChoosingAnEntrySetsValueAndCaption) {
    EXPECT_EQ(dropdown->captionText()->text(), "Newest");
    Tap({150, 520});
    ASSERT_TRUE(dropdown->isExpanded());
    Tap({150, 400}); // third row: 500 - 2 * 40 - 20
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(dropdown->captionText()->text(), "Popular");
    EXPECT_EQ(changes, (std::vector<int>{2}));
    EXPECT_EQ(underClicks, 0);
}

TEST_F(DropdownTest, PressOutsideClosesWithoutChange) {
    Tap({150, 520});
    Tap({1000, 100});
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_TRUE(changes.empty());
    Frame();
    EXPECT_EQ(events->RaycastAll({150, 400}).front().gameObject->name(), "under") << "the list is gone";
}

TEST_F(DropdownTest, CodeSetsClampAndNotify) {
    dropdown->SetValue(7);
    EXPECT_EQ(dropdown->value(), 2);
    dropdown->SetValue(2);
    EXPECT_EQ(changes, (std::vector<int>{2}));
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->captionText()->text(), "");
    Tap({150, 520});
    EXPECT_FALSE(dropdown->isExpanded()) << "nothing to choose";
}

// Near the bottom of the screen the list opens upwards.
TEST_F(DropdownTest, OpensUpwardsWithoutRoomBelow) {
    dropdown->GetComponent<RectTransform>()->SetAnchoredPosition({100, 20});
    Tap({150, 40});
    ASSERT_TRUE(dropdown->isExpanded());
    Tap({150, 160}); // the list spans 60 to 180, entries in order from the top
    EXPECT_EQ(dropdown->value(), 0);
}

} // namespace
} // namespace kvx

#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/RectMask2D.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace kvx {
namespace {

// A 200x200 viewport at (100, 100) over a 200x600 column of content, top aligned.
class ScrollTest : public test::UiTest {
protected:
    ScrollTest() {
        Canvas* canvas = PixelCanvas();
        Image* view = Panel("view", canvas, 100, 100, 200, 200);
        view->gameObject().AddComponent<RectMask2D>();
        scroll = view->gameObject().AddComponent<ScrollRect>();
        content = RectTransform::Create("content", &view->transform());
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 600});
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        Image* row = Panel("row", content, 0, 0, 200, 50);
        row->GetComponent<RectTransform>()->SetAnchors({0, 1}, {0, 1});
        row->GetComponent<RectTransform>()->SetPivot({0, 1});
        row->gameObject().AddComponent<Button>()->onClick().AddListener([this] { ++clicks; });
    }
    void Drag(Vector2 from, Vector2 to) {
        input.TouchDown(1, from);
        Frame();
        input.TouchMove(1, (from + to) * 0.5f);
        Frame();
        input.TouchMove(1, to);
        Frame();
        input.TouchUp(1, to);
        Frame();
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    int clicks = 0;
};

TEST_F(ScrollTest, DragMovesContentWithinItsBounds) {
    Drag({200, 150}, {200, 250});
    EXPECT_NEAR(content->anchoredPosition().y, 100, 1e-3f);
    Drag({200, 150}, {200, 900}); // past the end: the bottom of the content meets the view's
    EXPECT_NEAR(content->anchoredPosition().y, 400, 1e-3f);
    Drag({200, 290}, {150, -500}); // back past the top; horizontal movement is off
    EXPECT_EQ(content->anchoredPosition(), (Vector2{0, 0}));
}

// A drag that starts on a button scrolls and does not click it; a tap clicks it.
TEST_F(ScrollTest, DragStartedOnAButtonDoesNotClickIt) {
    Drag({150, 280}, {150, 380});
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(content->anchoredPosition().y, 100, 1e-3f);
    content->SetAnchoredPosition({0, 0});
    Tap({150, 280});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollTest, WheelScrollsAndContentBeyondTheMaskIsNotHit) {
    input.MoveMouse({200, 200});
    input.ScrollMouse({0, -2}); // towards the user: further down the list
    Frame();
    EXPECT_NEAR(content->anchoredPosition().y, 40, 1e-3f);
    content->SetAnchoredPosition({0, 0});
    // The row moved above the viewport would still be under (150, 320) but is clipped.
    content->SetAnchoredPosition({0, 60});
    EXPECT_TRUE(events->RaycastAll({150, 320}).empty());
}

} // namespace
} // namespace kvx

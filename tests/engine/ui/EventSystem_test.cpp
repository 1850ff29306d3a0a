#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace kvx {
namespace {

using Log = std::vector<std::string>;
using test::EventRecorder;

class Events : public test::UiTest {
protected:
    Events() { canvas = PixelCanvas(); }
    Canvas* canvas = nullptr;
};

// Two overlapping panels, a label on the upper one, a hidden panel on top of everything:
// hits come topmost first, plain text and hidden objects are not hit.
TEST_F(Events, RaycastFindsTopmostFirstAndSkipsTextAndHidden) {
    Image* lower = Panel("lower", canvas, 100, 100, 300, 300);
    Image* upper = Panel("upper", canvas, 200, 200, 300, 300);
    RectTransform* labelRect = Place("label", upper, 0, 0, 300, 300);
    labelRect->gameObject().AddComponent<Text>()->SetText("label");
    Image* hidden = Panel("hidden", canvas, 0, 0, 1600, 900);
    hidden->gameObject().SetActive(false);

    const auto hits = events->RaycastAll({250, 250});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject.get(), &upper->gameObject());
    EXPECT_EQ(hits[1].gameObject.get(), &lower->gameObject());
    EXPECT_GT(hits[0].depth, hits[1].depth);

    EXPECT_EQ(events->RaycastAll({150, 150}).size(), 1u);
    EXPECT_TRUE(events->RaycastAll({1000, 800}).empty());

    // A text that asks to be a target is hit.
    labelRect->gameObject().GetComponent<Text>()->SetRaycastTarget(true);
    EXPECT_EQ(events->RaycastAll({250, 250}).front().gameObject.get(), &labelRect->gameObject());
}

TEST_F(Events, HigherSortingOrderCanvasIsHitFirst) {
    Canvas* top = PixelCanvas(5);
    Image* front = Panel("front", top, 0, 0, 200, 200);
    Image* back = Panel("back", canvas, 0, 0, 200, 200);
    const auto hits = events->RaycastAll({50, 50});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject.get(), &front->gameObject());
    EXPECT_EQ(hits[1].gameObject.get(), &back->gameObject());
    // A canvas without a raycaster takes no pointer.
    top->gameObject().GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_EQ(events->RaycastAll({50, 50}).size(), 1u);
}

TEST_F(Events, PointerOverUiForPanelsNotTextOrEmptySpace) {
    Panel("panel", canvas, 0, 0, 400, 200);
    RectTransform* label = Place("label", canvas, 800, 0, 400, 200);
    label->gameObject().AddComponent<Text>()->SetText("score 00");

    struct Case {
        Vector2 at;
        bool over;
    };
    for (const Case& c : {Case{{100, 100}, true}, Case{{900, 100}, false}, Case{{100, 600}, false}}) {
        input.TouchDown(3, c.at);
        input.MoveMouse(c.at);
        Frame();
        EXPECT_EQ(events->IsPointerOverGameObject(3), c.over) << c.at;
        EXPECT_EQ(events->IsPointerOverGameObject(), c.over) << "mouse " << c.at;
        input.TouchUp(3, c.at);
        Frame();
        EXPECT_EQ(events->IsPointerOverGameObject(3), c.over) << "the ending frame still answers";
        Frame();
        EXPECT_FALSE(events->IsPointerOverGameObject(3)) << "no such touch any more";
    }
}

// The click goes to the button on top; the label on it does not take it; the button below
// gets nothing.
TEST_F(Events, ClickReachesTopmostInteractiveWidget) {
    int lowerClicks = 0, upperClicks = 0;
    Image* lower = Panel("lower", canvas, 100, 100, 300, 300);
    lower->gameObject().AddComponent<Button>()->onClick().AddListener([&] { ++lowerClicks; });
    Image* upper = Panel("upper", canvas, 200, 200, 300, 300);
    auto* upperButton = upper->gameObject().AddComponent<Button>();
    upperButton->onClick().AddListener([&] { ++upperClicks; });
    Place("label", upper, 0, 0, 300, 300)->gameObject().AddComponent<Text>()->SetText("OK");

    Tap({250, 250});
    EXPECT_EQ(upperClicks, 1);
    EXPECT_EQ(lowerClicks, 0);
    EXPECT_EQ(events->currentSelectedGameObject(), &upper->gameObject());

    Tap({150, 150});
    EXPECT_EQ(lowerClicks, 1);
    EXPECT_EQ(events->currentSelectedGameObject(), &lower->gameObject());

    // Not interactable: no click, and the press does not select it.
    upperButton->SetInteractable(false);
    Tap({450, 450});
    EXPECT_EQ(upperClicks, 1);
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);

    // A press on empty space clears the selection.
    Tap({150, 150});
    Tap({1500, 800});
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
}

// A finger sliding across two widgets: enter on the first at the press, exit and enter as
// it slides, up on the pressed one, no click (released elsewhere), exit when lifted.
TEST_F(Events, SlidingFingerEntersAndLeavesWidgets) {
    Log log;
    Panel("a", canvas, 0, 0, 100, 100)->gameObject().AddComponent<EventRecorder>(&log);
    Panel("b", canvas, 200, 0, 100, 100)->gameObject().AddComponent<EventRecorder>(&log);

    input.TouchDown(1, {50, 50});
    Frame();
    EXPECT_EQ(log, (Log{"enter:a:1", "down:a:1"}));
    log.clear();
    input.TouchMove(1, {250, 50}); // 200 pixels: a drag as well
    Frame();
    EXPECT_EQ(log, (Log{"exit:a:1", "enter:b:1", "begindrag:a:1", "drag:a:1"}));
    log.clear();
    input.TouchUp(1, {250, 50});
    Frame();
    EXPECT_EQ(log, (Log{"up:a:1", "enddrag:a:1", "exit:b:1"}));
}

TEST_F(Events, ReleaseOnThePressedWidgetClicks) {
    Log log;
    Panel("a", canvas, 0, 0, 100, 100)->gameObject().AddComponent<EventRecorder>(&log);
    input.TouchDown(2, {10, 10});
    Frame();
    input.TouchMove(2, {15, 12}); // under the drag threshold
    Frame();
    input.TouchUp(2, {15, 12});
    Frame();
    EXPECT_EQ(log, (Log{"enter:a:2", "down:a:2", "up:a:2", "click:a:2", "exit:a:2"}));
}

// A parent with the handler gets the events of a child without one, once; enter runs up
// to the first object both the old and the new target share.
TEST_F(Events, EventsBubbleToTheNearestHandler) {
    Log log;
    Image* parent = Panel("parent", canvas, 0, 0, 400, 400);
    parent->gameObject().AddComponent<EventRecorder>(&log);
    Image* child = Panel("child", parent, 0, 0, 100, 100);
    Panel("sibling", parent, 200, 0, 100, 100)->gameObject().AddComponent<EventRecorder>(&log);
    (void)child;

    input.TouchDown(1, {50, 50});
    Frame();
    EXPECT_EQ(log, (Log{"enter:parent:1", "down:parent:1"}));
    log.clear();
    input.TouchMove(1, {250, 50});
    Frame();
    // Still inside the parent: only the sibling is entered.
    EXPECT_EQ(log, (Log{"enter:sibling:1", "begindrag:parent:1", "drag:parent:1"}));
}

TEST_F(Events, FingersAndMouseAreSeparatePointers) {
    Log log;
    Panel("a", canvas, 0, 0, 100, 100)->gameObject().AddComponent<EventRecorder>(&log);
    Panel("b", canvas, 200, 0, 100, 100)->gameObject().AddComponent<EventRecorder>(&log);

    input.MoveMouse({50, 50}); // hovering sends nothing
    Frame();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(events->IsPointerOverGameObject());

    input.PressMouseButton(0, {50, 50});
    input.TouchDown(4, {250, 50});
    Frame();
    EXPECT_EQ(log, (Log{"enter:a:0", "down:a:0", "enter:b:4", "down:b:4"}));
    log.clear();
    input.TouchUp(4, {250, 50});
    Frame();
    EXPECT_EQ(log, (Log{"up:b:4", "click:b:4", "exit:b:4"}));
    EXPECT_NE(events->GetPointer(0), nullptr);
    EXPECT_EQ(events->GetPointer(4), nullptr);
}

TEST_F(Events, CancelledTouchSendsNoClick) {
    Log log;
    Panel("a", canvas, 0, 0, 100, 100)->gameObject().AddComponent<EventRecorder>(&log);
    input.TouchDown(1, {50, 50});
    Frame();
    input.ReleaseAll(); // focus lost
    Frame();
    EXPECT_EQ(log, (Log{"enter:a:1", "down:a:1", "up:a:1", "exit:a:1"}));
}

// Handlers may destroy or hide what the pointer holds.
TEST_F(Events, DestroyedOrHiddenTargetsAreDroppedSafely) {
    int clicks = 0;
    Image* a = Panel("a", canvas, 0, 0, 100, 100);
    a->gameObject().AddComponent<Button>()->onClick().AddListener([&] { ++clicks; });
    input.TouchDown(1, {50, 50});
    Frame();
    Destroy(&a->gameObject());
    Frame();
    input.TouchUp(1, {50, 50});
    Frame();
    EXPECT_EQ(clicks, 0);

    // A button that hides itself on click, and a second tap on the now-empty place.
    Image* b = Panel("b", canvas, 0, 0, 100, 100);
    b->gameObject().AddComponent<Button>()->onClick().AddListener([&] {
        ++clicks;
        b->gameObject().SetActive(false);
    });
    Tap({50, 50});
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(events->IsPointerOverGameObject());
}

} // namespace
} // namespace kvx

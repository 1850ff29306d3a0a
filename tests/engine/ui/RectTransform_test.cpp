/*
 * Checks where rectangles end up, given their anchors, pivot, size delta and anchored position,
 * and how a canvas turns a screen size into its own units. The fixture sets up an engine, a canvas
 * and the canvas's root rectangle; the tests hang children under that root and compare the results
 * with numbers worked out by hand. A local rectangle is in canvas units around its own pivot,
 * while a world rectangle under the laid-out canvas is in screen pixels from the lower-left
 * corner. Several tests lay the canvas out once, then change a child and read it back with no
 * second layout.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace kvx {
namespace {

// The tolerance absorbs float rounding from scales such as 1.2, and the label tells which
// rectangle failed, since the macro prints only "got.x" and the like.
void ExpectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

class RectLayout : public ::testing::Test {
protected:
    // The engine member is constructed before this body runs, so the objects are created with an
    // engine in place. With a match of 0 the width alone sets the scale: screen width / 1600.
    RectLayout() {
        GameObject* go = GameObject::Create("Canvas");
        canvas = go->AddComponent<Canvas>();
        canvas->SetReferenceResolution({1600, 900});
        canvas->SetMatchWidthOrHeight(0);
        // The rectangle is fetched, not added: adding the Canvas has already given the object one.
        root = go->GetComponent<RectTransform>();
    }
    // A new child keeps the default anchors and pivot, both in the centre; tests that don't set
    // them rely on that.
    RectTransform* Child(const char* name, RectTransform* parent) { return RectTransform::Create(name, &parent->transform()); }

    Engine engine;
    Canvas* canvas = nullptr;
    RectTransform* root = nullptr;
};

// The same screen built for 1600 units of width, at two screen sizes: corner-anchored,
// stretched and scaled rectangles all follow the screen.
TEST_F(RectLayout, AnchoredLayoutFollowsTheScreenSize) {
    RectTransform* corner = Child("corner", root); // top right, 10 units in
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetPivot({1, 1});
    // The pivot is the top right corner, so the rectangle grows left and down from it: its left
    // edge lies 10 + 100 = 110 units from the right side.
    corner->SetSizeDelta({100, 50});
    corner->SetAnchoredPosition({-10, -10});

    RectTransform* panel = Child("panel", root); // whole screen less 20 units each side
    panel->SetAnchors({0, 0}, {1, 1});
    // With stretched anchors the size delta is added to the anchored span: 1600 - 40 = 1560 wide,
    // and the centred pivot splits the 40 evenly.
    panel->SetSizeDelta({-40, -40});

    RectTransform* scaled = Child("scaled", panel); // 50x20 in the panel's centre, scale 2
    scaled->SetSizeDelta({50, 20});
    scaled->transform().SetLocalScale({2, 2, 1});

    RectTransform* bar = Child("bar", panel); // bottom strip of the panel, 30 high
    // The anchors span the width but not the height, so the 0 below means full width and the 30 is
    // the height itself.
    bar->SetAnchors({0, 0}, {1, 0});
    bar->SetPivot({0.5f, 0});
    bar->SetSizeDelta({0, 30});

    struct Case {
        Vector2 screen;
        float scale;
    };
    // The same rectangles go through all three sizes, so nothing may be left over from the layout
    // before. 800x600 gives 800 / 1600 = 0.5; its height plays no part.
    for (const Case& c : {Case{{1600, 900}, 1.0f}, Case{{800, 600}, 0.5f}, Case{{1920, 1080}, 1.2f}}) {
        SCOPED_TRACE(testing::Message() << c.screen);
        canvas->UpdateLayout(c.screen);
        const float s = c.scale;
        EXPECT_NEAR(canvas->scaleFactor(), s, 1e-5f);
        ExpectRect(root->rect(), {-c.screen.x / s / 2, -c.screen.y / s / 2, c.screen.x / s, c.screen.y / s}, "canvas");
        // At 800x600 this is {745, 570, 50, 25}.
        ExpectRect(corner->worldRect(), {c.screen.x - 110 * s, c.screen.y - 60 * s, 100 * s, 50 * s}, "corner");
        ExpectRect(panel->worldRect(), {20 * s, 20 * s, c.screen.x - 40 * s, c.screen.y - 40 * s}, "panel");
        // Scaling works around the centred pivot: 50x20 becomes 100x40 and the middle stays put.
        ExpectRect(scaled->worldRect(), {c.screen.x / 2 - 50 * s, c.screen.y / 2 - 20 * s, 100 * s, 40 * s}, "scaled");
        ExpectRect(bar->worldRect(), {20 * s, 20 * s, c.screen.x - 40 * s, 30 * s}, "bar");
    }
}

TEST_F(RectLayout, ScaleFactorMatchesWidthOrHeight) {
    struct Case {
        Vector2 reference;
        float match;
        Vector2 screen;
        float scale;
    };
    const Case cases[] = {
        {{1600, 900}, 0, {800, 900}, 0.5f},   // width decides
        {{1600, 1200}, 1, {800, 600}, 0.5f},  // height decides
        {{1600, 1200}, 1, {2000, 600}, 0.5f}, // a wide screen keeps 1200 units of height
        {{1600, 900}, 0.5f, {3200, 450}, 1},  // halfway, on a logarithmic scale: sqrt(2 * 0.5)
    };
    for (const Case& c : cases) {
        canvas->SetReferenceResolution(c.reference);
        canvas->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas->ScaleFactorFor(c.screen), c.scale, 1e-5f) << c.reference << " " << c.match << " " << c.screen;
    }
    canvas->SetReferenceResolution({1600, 1200});
    canvas->SetMatchWidthOrHeight(1);
    // The same factor through a real layout: 600 / 1200 = 0.5, so 2000 pixels are 4000 units wide.
    canvas->UpdateLayout({2000, 600});
    EXPECT_NEAR(root->rect().height, 1200, 1e-3f);
    EXPECT_NEAR(root->rect().width, 4000, 1e-3f);
}

TEST_F(RectLayout, ChangesReachChildrenAtOnce) {
    canvas->UpdateLayout({1600, 900});
    RectTransform* box = Child("box", root);
    // Centred on 1600x900, the box covers x 700 to 900 and y 400 to 500; the fill takes its left
    // half.
    box->SetSizeDelta({200, 100});
    RectTransform* fill = Child("fill", box);
    fill->SetAnchors({0, 0}, {0.5f, 1});
    fill->SetPivot({0, 0});
    fill->SetSizeDelta({0, 0});
    ExpectRect(fill->worldRect(), {700, 400, 100, 100}, "before");

    box->SetSizeDelta({400, 100});
    ExpectRect(fill->worldRect(), {600, 400, 200, 100}, "parent resized");

    // The setter solves for the size delta: the anchors span half of 400, so 50 - 200 = -150.
    fill->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 50);
    EXPECT_NEAR(fill->rect().width, 50, 1e-4f);
    EXPECT_NEAR(fill->sizeDelta().x, -150, 1e-4f);
}

// Moving the Transform of a laid-out rectangle moves its anchored position, and a later
// layout keeps the move.
TEST_F(RectLayout, TransformWritesMoveTheAnchoredPosition) {
    canvas->UpdateLayout({1600, 900});
    RectTransform* box = Child("box", root);
    box->SetAnchoredPosition({10, 20});
    box->transform().SetLocalPosition({110, 20, 0});
    EXPECT_EQ(box->anchoredPosition(), (Vector2{110, 20}));
    // A resize places the rectangle again; had the move not reached the anchored position, the box
    // would jump back to (10, 20).
    box->SetSizeDelta({50, 50});
    EXPECT_EQ(box->anchoredPosition(), (Vector2{110, 20}));
    EXPECT_NEAR(box->worldRect().center().x, 800 + 110, 1e-3f);

    // A world-position move (worldPositionStays reparenting does this too).
    box->transform().SetPosition({800, 450, 0});
    box->Refresh();
    // (800, 450) is the middle of the screen, where the centred anchors lie.
    EXPECT_EQ(box->anchoredPosition(), (Vector2{0, 0}));
}

// A rectangle under a plain object (a world-space canvas on a game object) is placed by
// its Transform; its anchored position is its local position.
TEST_F(RectLayout, WithoutRectParentTheTransformPlaces) {
    GameObject* speaker = GameObject::Create("speaker");
    speaker->transform().SetPosition({5, 3, 0});
    RectTransform* bubble = RectTransform::Create("bubble", &speaker->transform());
    bubble->SetSizeDelta({4, 2});
    bubble->SetAnchoredPosition({0, 1});
    EXPECT_EQ(bubble->transform().localPosition(), (Vector3{0, 1, 0}));
    bubble->transform().SetLocalPosition({0, 2, 0});
    EXPECT_EQ(bubble->anchoredPosition(), (Vector2{0, 2}));
    // The centre is (5, 3) + (0, 2) = (5, 5), less half of 4x2.
    ExpectRect(bubble->worldRect(), {3, 4, 4, 2}, "bubble");
}

TEST_F(RectLayout, CopiesKeepTheirLayout) {
    canvas->UpdateLayout({1600, 900});
    GameObject* tmpl = GameObject::CreateTemplate("button");
    RectTransform* t = tmpl->AddComponent<RectTransform>();
    t->SetAnchors({0, 1}, {0, 1});
    t->SetPivot({0, 1});
    t->SetSizeDelta({120, 40});
    t->SetAnchoredPosition({15, -15});

    GameObject* copy = Instantiate(*tmpl, &root->transform());
    // The top edge is 15 below the screen's and the height is 40, hence 900 - 55. No layout runs
    // after the copy is made.
    ExpectRect(copy->GetComponent<RectTransform>()->worldRect(), {15, 900 - 55, 120, 40}, "copy");
}

} // namespace
} // namespace kvx

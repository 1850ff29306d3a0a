#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "_Scripts/editor/EditorObject.h"
#include "_Scripts/editor/EditorSpeaker.h"
#include "engine/render/TextRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace kvx;
using editortest::EditorTest;

constexpr int kPlatform = 6;

class EditorPlatformTest : public EditorTest {
protected:
    // A short hold on `from` picks up what is there; the press then moves to `to` and lets go.
    void DragHeld(Vector2Int from, Vector2Int to) {
        const Vector2 a = session->CellToScreen(from), b = session->CellToScreen(to);
        const int f = session->script().frame();
        session->script().At(f).MouseMove(a).MouseDown(0, a).At(f + 20).MouseMove(b).At(f + 22).MouseUp(0, b);
        session->RunFrames(25);
    }
};

// Dragging either end: the record moves to the new end cells once, within the length limit,
// the left end never passing the right one and the ends never sharing a cell; a drop onto
// another object's cells removes the dragged one. Each drag is one undo step.
TEST_F(EditorPlatformTest, EndDragTable) {
    struct Case {
        const char* what;
        std::string start;               // the dragged object's key
        std::string other;               // another object already there, or empty
        Vector2Int from, to;
        std::string expect;              // the dragged object's key after the drop; empty: gone
    } cases[] = {
        {"right end moved", "11,10,13,10", "", {13, 10}, {16, 12}, "11,10,16,12"},
        {"left end moved", "11,10,13,10", "", {11, 10}, {8, 9}, "8,9,13,10"},
        {"stopped at 13 units", "11,10,13,10", "", {13, 10}, {40, 10}, "11,10,24,10"},
        {"left end kept left of the right end", "11,10,13,10", "", {11, 10}, {17, 10}, "12,10,13,10"},
        {"right end dropped on the left end", "11,10,13,10", "", {13, 10}, {11, 10}, "11,10,12,10"},
        {"at the left edge the other end steps aside", "0,10,0,12", "", {0, 10}, {0, 12}, "0,12,1,12"},
        {"onto another object's cells", "11,10,13,10", "11,10,16,10", {13, 10}, {16, 10}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.reset();
        LevelEditor& e = Open();
        e.SelectItem(kPlatform);
        int x1, y1, x2, y2;
        ASSERT_TRUE(PlatformData::ParseKey(c.start, x1, y1, x2, y2));
        ASSERT_TRUE(e.AddPlatform({x1, y1}, {x2, y2}, kPlatform, 3));
        if (!c.other.empty()) {
            ASSERT_TRUE(PlatformData::ParseKey(c.other, x1, y1, x2, y2));
            ASSERT_TRUE(e.AddPlatform({x1, y1}, {x2, y2}, kPlatform, 0));
        }
        const std::size_t before = area().platforms.Count();
        session->RunFrames(1);
        DragHeld(c.from, c.to);
        EXPECT_FALSE(e.grabbing);
        EXPECT_EQ(area().platforms.Find(c.start), nullptr);
        EXPECT_EQ(e.platformProxies.count(c.start), 0u);
        if (c.expect.empty()) {
            EXPECT_EQ(area().platforms.Count(), before - 1);
            ASSERT_NE(area().platforms.Find(c.other), nullptr) << "the object already there stays";
            EXPECT_EQ(area().platforms.Find(c.other)->color, 0);
        } else {
            EXPECT_EQ(area().platforms.Count(), before);
            const Placement* moved = area().platforms.Find(c.expect);
            ASSERT_NE(moved, nullptr);
            EXPECT_EQ(moved->type, kPlatform);
            EXPECT_EQ(moved->color, 3) << "the record keeps its colour";
            EXPECT_EQ(e.platformProxies.count(c.expect), 1u);
        }
        e.Undo();
        session->RunFrames(1);
        EXPECT_NE(area().platforms.Find(c.start), nullptr) << "one undo step puts it back";
        if (!c.expect.empty()) {
            EXPECT_EQ(area().platforms.Find(c.expect), nullptr);
        }
        EXPECT_EQ(area().platforms.Count(), before);
    }
}

// With the eraser only the body is hit; with any other tool only the ends. Ends show the
// record's colour opaque, the body is see-through.
TEST_F(EditorPlatformTest, EndsAndBodyTakeTurnsAndAreColoured) {
    LevelEditor& e = Open(-1, true);
    e.SelectItem(kPlatform);
    ASSERT_TRUE(e.AddPlatform({7, 6}, {11, 8}, kPlatform, 3));
    session->RunFrames(1);
    ::EditorObject* proxy = e.platformProxies.at("7,6,11,8").get();
    ASSERT_NE(proxy, nullptr);
    const Vector2 left = session->CellToScreen({7, 6}), middle = session->CellToScreen({9, 7});
    EXPECT_TRUE(e.GetObject(left) && e.GetObject(left)->CompareTag("Platform"));
    EXPECT_EQ(e.GetObject(middle), nullptr);
    e.SetTool(LevelEditor::kErase, nullptr);
    session->RunFrames(1);
    EXPECT_FALSE(e.GetObject(left) && e.GetObject(left)->CompareTag("Platform")) << "the end is off";
    ASSERT_NE(e.GetObject(middle), nullptr);
    EXPECT_EQ(e.GetObject(middle), proxy->body.get());

    const Color tint = e.hub()->tileColors.at(3);
    const Color end = proxy->leftEnd->GetComponent<SpriteRenderer>()->color();
    const Color body = proxy->body->GetComponent<SpriteRenderer>()->color();
    EXPECT_FLOAT_EQ(end.a, 1.0f);
    EXPECT_FLOAT_EQ(body.a, 0.6f);
    if (tint.r < 0.99f) {
        EXPECT_LT(end.r, 1.0f);
    }
    session->Screenshot("/tmp/editor_platform_ends.png");
}

// A camera-lock zone keeps its 19 x 11 rectangle among the two-point records: placed, moved
// with its proxy, erased, and each step undone with it.
TEST_F(EditorPlatformTest, CameraLockZoneKeepsItsRectangle) {
    LevelEditor& e = Open(-1, true);
    e.SelectItem(Item::kCameraLock);
    session->Click({12, 7});
    ASSERT_NE(area().Placement(12, 7), nullptr);
    const Placement* record = area().platforms.Find("3,2,21,12");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->type, Item::kCameraLock);
    EXPECT_EQ(record->color, 0);
    EXPECT_EQ(e.platformProxies.count("3,2,21,12"), 0u) << "the zone is shown by its own proxy";
    EXPECT_EQ(area().platforms.Count(), 1u);
    session->RunFrames(1);
    session->Screenshot("/tmp/editor_camera_lock.png");

    DragHeld({12, 7}, {15, 8});
    EXPECT_EQ(area().Placement(12, 7), nullptr);
    ASSERT_NE(area().Placement(15, 8), nullptr);
    EXPECT_EQ(area().platforms.Find("3,2,21,12"), nullptr);
    EXPECT_NE(area().platforms.Find("6,3,24,13"), nullptr);
    EXPECT_EQ(area().platforms.Count(), 1u);
    e.Undo();
    session->RunFrames(1);
    EXPECT_NE(area().platforms.Find("3,2,21,12"), nullptr);
    EXPECT_EQ(area().platforms.Find("6,3,24,13"), nullptr);

    // Dropped near the grid's corner, the zone stops where its rectangle fits.
    DragHeld({12, 7}, {2, 1});
    EXPECT_EQ(area().Placement(12, 7), nullptr);
    EXPECT_NE(area().Placement(9, 5), nullptr);
    EXPECT_NE(area().platforms.Find("0,0,18,10"), nullptr);
    EXPECT_EQ(area().platforms.Count(), 1u);

    e.SetTool(LevelEditor::kErase, nullptr);
    session->Click({9, 5});
    EXPECT_EQ(area().Placement(9, 5), nullptr);
    EXPECT_EQ(area().platforms.Count(), 0u);
    e.Undo();
    session->RunFrames(1);
    EXPECT_NE(area().Placement(9, 5), nullptr);
    EXPECT_NE(area().platforms.Find("0,0,18,10"), nullptr);
}

// A speaker's proxy follows its placement's instrument and note every frame; numbers out of
// range (a downloaded level) show neutral instead of failing.
TEST_F(EditorPlatformTest, SpeakerProxyShowsInstrumentAndNote) {
    LevelEditor& e = Open(-1, true);
    e.SelectItem(Item::kSpeaker);
    session->Click({7, 6});
    Placement* placed = area().Placement(7, 6);
    ASSERT_NE(placed, nullptr);
    ::EditorObject* proxy = e.GetEditorObject({7, 6});
    ASSERT_NE(proxy, nullptr);
    auto* speaker = proxy->gameObject().GetComponent<EditorSpeaker>();
    ASSERT_NE(speaker, nullptr);
    ASSERT_GE(GameVar::samples.size(), 2u);
    placed->optionData.resize(5, 0);
    struct Case {
        float instrument, note;
        Color color;
        std::string text;
    } cases[] = {
        {1, 3, GameVar::samples[1].color, EditorSpeaker::NoteName(3)},
        {0, 7, GameVar::samples[0].color, EditorSpeaker::NoteName(7)},
        {99, -4, Color::white(), "-4"},
    };
    for (const Case& c : cases) {
        placed->optionData[0] = c.instrument;
        placed->optionData[1] = c.note;
        session->RunFrames(1);
        EXPECT_EQ(speaker->note->text(), c.text);
        const Color shown = speaker->icon->color();
        EXPECT_FLOAT_EQ(shown.r, c.color.r);
        EXPECT_FLOAT_EQ(shown.g, c.color.g);
        EXPECT_FLOAT_EQ(shown.b, c.color.b);
    }
    placed->optionData[0] = 1;
    placed->optionData[1] = 3;
    session->RunFrames(1);
    session->Screenshot("/tmp/editor_speaker.png");
}

} // namespace

/*
 * Checks picking things up with a held press and dropping them elsewhere, and how the editor's
 * proxies mirror the level data. Tests place items in the data, call RenderFullScreen to create
 * the proxies, then let DragHeld script the mouse and run the frames. A drop can move, nest,
 * attach, grow or delete, and partners such as door halves and warp pots have to follow. The last
 * two tests look at the proxies themselves, their markers and how a ray finds them.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "_Scripts/editor/EditorObject.h"
#include "engine/core/GameObject.h"

#include <cmath>

namespace {

using namespace kvx;
using editortest::EditorTest;

constexpr int kDoor = 112, kSpring = 14, kKey = 19, kBalloon = 57, kCrate = 74, kBombo = 60, kBeetle = 61;
constexpr int kWeight = 156, kMerchant = 119, kTag = 326, kBalloonRide = 379, kGrow = 104, kStone = 2;

class EditorGrabTest : public EditorTest {
protected:
    // Changes the data only, so RenderFullScreen has to follow before the item can be grabbed. The
    // returned reference ends when the cell's placement is replaced.
    Placement& Put(Vector2Int c, int item) {
        area().SetPlacement(c.x, c.y, std::make_unique<Placement>(GameVar::GetItem(item)->GetDefaultPlacement()));
        return *area().Placement(c.x, c.y);
    }
    // A short hold on `from` picks up what is there; the press then moves to `to` and lets go.
    void DragHeld(Vector2Int from, Vector2Int to) {
        const Vector2 a = session->CellToScreen(from), b = session->CellToScreen(to);
        const int f = session->script().frame();
        // The press rests on the first cell for 20 frames, moves at f + 20 and lets go at f + 22,
        // which leaves the editor two frames over the target before the drop.
        session->script().At(f).MouseMove(a).MouseDown(0, a).At(f + 20).MouseMove(b).At(f + 22).MouseUp(0, b);
        // Runs past the release at f + 22, so the drop is finished when the caller checks the
        // cells.
        session->RunFrames(25);
    }
};

// The drop's decision by the two items' flags, in the main and in the sub area, and the
// one undo step that puts both cells back.
TEST_F(EditorGrabTest, DropDecisionTable) {
    const Vector2Int from{12, 6}, to{16, 6};
    // Deleted means the dragged item is lost and the target stays as it was. TakenOver is the
    // reverse of Modifier: the dragged object gets the cell and the former occupant becomes its
    // modifier. Grown uses the item up, leaving just a flag on the target.
    enum class Result { Moved, Inside, Modifier, Deleted, TakenOver, Grown };
    struct Case {
        const char* what;
        int dragged, target;  // target -1: a free cell; -2: a stone block
        Result result;
    } cases[] = {
        {"free cell", kSpring, -1, Result::Moved},
        {"onto a block", kSpring, -2, Result::Deleted},
        {"containable into a container", kKey, kCrate, Result::Inside},
        {"enemy into an objects-only container", kBeetle, kBalloon, Result::Deleted},
        {"modifier onto an object", kWeight, kSpring, Result::Modifier},
        {"modifier onto a no-modifier object", kWeight, kMerchant, Result::Deleted},
        {"tag onto a no-modifier object", kTag, kMerchant, Result::Modifier},
        {"object onto a balloon ride", kSpring, kBalloonRide, Result::TakenOver},
        {"grow potion into an enemy", kGrow, kBombo, Result::Grown},
        {"not containable onto an object", kSpring, kCrate, Result::Deleted},
    };
    // Ten cases in two areas make twenty rounds, each on a level of its own.
    for (const bool mainArea : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (mainArea ? " (main)" : " (sub)"));
            session.reset();
            LevelEditor& e = Open();
            // Must come before the items are placed, since Put writes to whichever area is shown.
            if (!mainArea) e.SetWorld(false);
            e.SelectItem(kDoor);
            Put(from, c.dragged);
            // The stone goes into the block layer and not into a placement, so the placement
            // checks below treat -2 like a free cell.
            if (c.target == -2) area().Cell(to.x, to.y)[0] = kStone;
            else if (c.target >= 0) Put(to, c.target);
            e.RenderFullScreen();
            DragHeld(from, to);
            EXPECT_FALSE(e.grabbing);
            // Holds for every result: even a refused drop does not send the item back to its old
            // cell.
            EXPECT_EQ(area().Placement(from.x, from.y), nullptr);
            const Placement* t = area().Placement(to.x, to.y);
            switch (c.result) {
            case Result::Moved:
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(t->type, c.dragged);
                EXPECT_NE(e.GetEditorObject(to), nullptr);
                break;
            case Result::Deleted:
                // An occupied target must be untouched, with nothing attached or put inside. The
                // stone block case has no placement to compare, so there must simply be none.
                if (c.target >= 0) {
                    ASSERT_NE(t, nullptr);
                    EXPECT_EQ(t->type, c.target);
                    EXPECT_TRUE(t->Modifiers().empty());
                    EXPECT_EQ(t->inner, nullptr);
                } else {
                    EXPECT_EQ(t, nullptr);
                }
                break;
            case Result::Inside:
                ASSERT_NE(t, nullptr);
                ASSERT_NE(t->inner, nullptr);
                EXPECT_EQ(t->inner->type, c.dragged);
                // The target's proxy must also show a marker for what is now inside it.
                EXPECT_NE(e.GetEditorObject(to)->editorSprite.get(), nullptr);
                break;
            case Result::Modifier:
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(t->type, c.target);
                ASSERT_EQ(t->Modifiers().size(), 1u);
                EXPECT_EQ(t->Modifiers()[0].type, c.dragged);
                break;
            case Result::TakenOver:
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(t->type, c.dragged);
                ASSERT_EQ(t->Modifiers().size(), 1u);
                EXPECT_EQ(t->Modifiers()[0].type, c.target);
                break;
            case Result::Grown:
                ASSERT_NE(t, nullptr);
                EXPECT_TRUE(t->grown);
                // The potion changes the enemy and is not stored inside it.
                EXPECT_EQ(t->inner, nullptr);
                break;
            }
            e.Undo();
            ASSERT_NE(area().Placement(from.x, from.y), nullptr);
            EXPECT_EQ(area().Placement(from.x, from.y)->type, c.dragged);
            // The target must be its old self again. After a spring took over a balloon ride, for
            // example, the cell held a spring with one modifier; now it is a ride with none.
            if (c.target >= 0) {
                ASSERT_NE(area().Placement(to.x, to.y), nullptr);
                EXPECT_EQ(area().Placement(to.x, to.y)->type, c.target);
                EXPECT_TRUE(area().Placement(to.x, to.y)->Modifiers().empty());
            } else {
                EXPECT_EQ(area().Placement(to.x, to.y), nullptr);
            }
        }
}

TEST_F(EditorGrabTest, DoorHalvesFollowAndDropOnPartnerRemovesDoor) {
    LevelEditor& e = Open();
    e.SelectItem(kSpring);
    // Links the two halves to each other and renders, so both have proxies to grab.
    auto door = [&] {
        Placement& p = Put({9, 5}, kDoor);
        Placement& q = Put({10, 5}, kDoor);
        p.linked = q.linked = true;
        p.SetOtherPos({10, 5});
        q.SetOtherPos({9, 5});
        e.RenderFullScreen();
    };
    door();
    DragHeld({9, 5}, {14, 7});
    ASSERT_NE(area().Placement(14, 7), nullptr);
    // The half that stayed behind must point to the new cell, or the pair would be broken.
    EXPECT_EQ(area().Placement(10, 5)->OtherPos(), (Vector2Int{14, 7}));
    e.Undo();
    EXPECT_EQ(area().Placement(10, 5)->OtherPos(), (Vector2Int{9, 5}));
    EXPECT_EQ(area().Placement(14, 7), nullptr);
    e.RenderFullScreen();
    // The undo put the pair back at (9, 5) and (10, 5), so this drops the left half onto its own
    // partner.
    DragHeld({9, 5}, {10, 5});
    EXPECT_EQ(area().Placement(9, 5), nullptr);
    EXPECT_EQ(area().Placement(10, 5), nullptr);
}

TEST_F(EditorGrabTest, WarpPotMovesItsOtherHalfAndStartBlockMoves) {
    LevelEditor& e = Open();
    e.SelectItem(kSpring);
    // One half goes into each area at the same cell. The drag below happens in the main area, yet
    // the half in the sub area has to move along to (14, 4).
    e.mainData->SetPlacement(10, 4, std::make_unique<Placement>(GameVar::GetItem(Item::kWarpPotMain)->GetDefaultPlacement()));
    e.subData->SetPlacement(10, 4, std::make_unique<Placement>(GameVar::GetItem(Item::kWarpPotSub)->GetDefaultPlacement()));
    e.RenderFullScreen();
    DragHeld({10, 4}, {14, 4});
    EXPECT_EQ(e.subData->Placement(10, 4), nullptr);
    ASSERT_NE(e.subData->Placement(14, 4), nullptr);
    EXPECT_EQ(e.subData->Placement(14, 4)->type, Item::kWarpPotSub);

    // The target is taken relative to wherever the new level starts, and read before the drag
    // changes startPoint.
    const Vector2Int start = e.startPoint, to{start.x + 6, start.y + 2};
    DragHeld(start, to);
    session->RunFrames(2);
    // The start is kept in three places that must agree: the editor's startPoint, the block layer
    // and the level's startPos.
    EXPECT_EQ(e.startPoint, to);
    EXPECT_EQ(Layer(to, 0), Item::kStartBlock);
    EXPECT_EQ(e.mainData->startPos, to);
}

// Pictures of what a proxy carries: the inner marker pulses upright, a modifier keeps its
// own turn on a turned object.
TEST_F(EditorGrabTest, MarkersStayUprightAndPulse) {
    LevelEditor& e = Open();
    Placement& spring = Put({10, 6}, kSpring);
    // The object is turned once so that a marker or modifier that wrongly inherited its turn would
    // show a different angle.
    spring.rotation = 1;
    const Placement key = GameVar::GetItem(kKey)->GetDefaultPlacement();
    spring.SetInner(&key);
    spring.AddModifier(kWeight, 0, 0, nullptr);
    e.RenderFullScreen();
    EditorObject* proxy = e.GetEditorObject({10, 6});
    ASSERT_NE(proxy, nullptr);
    GameObject* marker = proxy->editorSprite.get();
    ASSERT_NE(marker, nullptr);
    ASSERT_EQ(proxy->modifs.size(), 1u);
    GameObject* weight = proxy->modifs.begin()->second.get();
    // Start at opposite ends, so that samples between 0 and 1 replace both.
    float low = 1, high = 0;
    for (int i = 0; i < 30; ++i) {
        session->RunFrames(1);
        const float s = marker->transform().localScale().x;
        low = std::min(low, s);
        high = std::max(high, s);
    }
    EXPECT_GE(low, 0.5f - 1e-4f);
    EXPECT_LE(high, 0.6f + 1e-4f);
    // A marker stuck at 0.55 would pass both range checks but give a difference of 0, so the
    // spread is tested as well.
    EXPECT_GT(high - low, 0.05f) << "it pulses";
    EXPECT_NEAR(marker->transform().eulerAngles().z, 0, 1e-3f);
    const float z = weight->transform().eulerAngles().z;
    // An upright angle can come out just above 0 or just below 360, and either counts.
    EXPECT_TRUE(std::fabs(z) < 1e-3f || std::fabs(z - 360) < 1e-3f) << z;
}

TEST_F(EditorGrabTest, RayQueriesSkipTheDraggedAndRemovedProxies) {
    LevelEditor& e = Open();
    Put({10, 6}, kSpring);
    e.RenderFullScreen();
    const Vector2 at = session->CellToScreen({10, 6});
    EditorObject* proxy = e.GetProxy(at);
    // Proves that the ray hits the proxy at this point, so that a null below can only come from
    // the proxy being skipped.
    ASSERT_NE(proxy, nullptr);
    e.grabObject = proxy;
    EXPECT_EQ(e.GetProxy(at), nullptr);
    // Ends the grab first, so that the last check depends on the dead flag alone.
    e.grabObject.reset();
    proxy->dead = true;
    EXPECT_EQ(e.GetProxy(at), nullptr);
}

} // namespace

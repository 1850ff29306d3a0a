/*
 * Drives the editor's side panels in a running session: the toolbar with its quick column and
 * inventory, the level menu with its sub-menus, and the edit menu of a placed object. Most tests
 * open an editor, call the panel or script mouse input, run some frames and then read rectangles,
 * ray hits or the level data. What lies on top is found by casting a ray at a point and climbing
 * from the first hit to the expected panel. The frames matter, since slides, layout and scripted
 * input advance with them.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "_Scripts/editor/EditMenu.h"
#include "_Scripts/editor/EditorObject.h"
#include "_Scripts/editor/Toolbar.h"
#include "_Scripts/editor/ToolButton.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using namespace kvx;
using editortest::EditorTest;

class EditorPanelsTest : public EditorTest {
protected:
    Toolbar& Bar() { return *ed().toolBarMenu.get(); }
    EditMenu& Menu() { return *ed().editMenu.get(); }
    // Lists the item types in the quick column from front to back, passing over hidden buttons and
    // those without a placement.
    std::vector<int> Column() {
        std::vector<int> out;
        for (auto& h : Bar().toolButtons)
            if (ToolButton* b = h.get(); b && b->gameObject().activeSelf() && b->placement) out.push_back(b->placement->type);
        return out;
    }
    // Puts a default placement of the item on the cell and returns the stored object, so changes
    // through the reference reach the level.
    Placement& Put(Vector2Int c, int item) {
        area().SetPlacement(c.x, c.y, std::make_unique<Placement>(GameVar::GetItem(item)->GetDefaultPlacement()));
        return *area().Placement(c.x, c.y);
    }
};

TEST_F(EditorPanelsTest, LayoutByAspectRatio) {
    // The two values lie just on either side of the limit. 1280 by 720 gives about 1.778 and is
    // wide; 1024 by 768 gives about 1.333 and is narrow.
    EXPECT_TRUE(Toolbar::WideLayout(1.7277778f));
    EXPECT_FALSE(Toolbar::WideLayout(1.7277f));
    struct Case {
        int w, h;
        bool wide;
    } cases[] = {{1280, 720, true}, {1024, 768, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        // The old session has to go before one with another window size is opened.
        session.reset();
        LevelEditor& e = Open(-1, false, c.w, c.h);
        EXPECT_EQ(Bar().wide, c.wide);
        EXPECT_EQ(Bar().maxWidth, c.wide ? 1640 : 1200);
        EXPECT_EQ(e.rowCount, c.wide ? 1 : 0);
        EXPECT_EQ(Bar().maxScrollB, Toolbar::MaxScrollFor(Bar().maxLengthB));
        // In rows of six a section that ends mid-row is followed at once by the next.
        if (!c.wide) {
            // Guards the index used on the next line.
            ASSERT_GT(Bar().blockButtons.size(), 7u);
            EXPECT_EQ(RectTransform::Ensure(Bar().blockButtons[7]->gameObject()).anchoredPosition(), Toolbar::NarrowPos(7));
        }
    }
    // Six entries need no scrolling, and the seventh adds the first 155.
    EXPECT_EQ(Toolbar::MaxScrollFor(6), 0);
    EXPECT_EQ(Toolbar::MaxScrollFor(7), 155);
}

TEST_F(EditorPanelsTest, QuickColumnMoveToFront) {
    LevelEditor& e = Open();
    EXPECT_EQ(Column(), (std::vector<int>{0, 1, 2, 4, 3, 5, 48}));
    EXPECT_EQ(e.tool, "0");
    // Item 2 is already third in the column, so it moves to the front and the length stays at
    // seven.
    Bar().AddItem(*GameVar::GetItem(2));
    EXPECT_EQ(Column(), (std::vector<int>{2, 0, 1, 4, 3, 5, 48})) << "moved, not duplicated";
    EXPECT_EQ(e.tool, "2");
    // A recoloured entry no longer matches its item's default.
    Bar().toolButtons[0]->placement->color = 3;
    // The recoloured 2 does not match, so a second 2 goes in front and the column grows to eight.
    Bar().AddItem(*GameVar::GetItem(2));
    EXPECT_EQ(Column(), (std::vector<int>{2, 2, 0, 1, 4, 3, 5, 48}));
    for (int n : {7, 12, 13, 14, 16}) Bar().AddItem(*GameVar::GetItem(n));
    ASSERT_EQ(Column().size(), Bar().toolButtons.size());
    // Five new items on top of eight would make thirteen. The last entry, 48, has dropped out, so
    // the column holds twelve.
    EXPECT_EQ(Column().back(), 5);
    Bar().AddItem(*GameVar::GetItem(17));
    EXPECT_EQ(Column().front(), 17);
    EXPECT_EQ(Column().back(), 3) << "a full column drops its bottom entry";
}

// The level menu's button column stays inside the panel, each button takes a tap at its
// middle, and the exit question opens clear of the column.
TEST_F(EditorPanelsTest, LevelMenuColumnFitsTakesTapsAndTheExitQuestionLeavesItClear) {
    LevelEditor& e = Open();
    e.OpenMainMenu();
    e.renameButton->SetActive(true);  // shown once the level has a slot
    session->RunFrames(2);
    GameObject& menu = *e.mainMenu.get();
    const Rect panel = menu.GetComponent<RectTransform>()->worldRect();
    std::vector<GameObject*> column;
    // Only shown buttons directly under the menu count; those inside sub-menus have another
    // parent.
    for (Button* b : menu.GetComponentsInChildren<Button>())
        if (b->gameObject().activeInHierarchy() && b->transform().parent() == &menu.transform())
            column.push_back(&b->gameObject());
    ASSERT_EQ(column.size(), 7u) << "save, fluid, background, player, exit, back, rename";
    for (GameObject* b : column) {
        SCOPED_TRACE(b->name());
        const Rect r = b->GetComponent<RectTransform>()->worldRect();
        EXPECT_TRUE(r.xMin() >= panel.xMin() && r.xMax() <= panel.xMax() && r.yMin() >= panel.yMin() &&
                    r.yMax() <= panel.yMax());
        const auto hits = EventSystem::current()->RaycastAll(r.center());
        ASSERT_FALSE(hits.empty());
        // The first hit may be a label or icon within the button, so the walk goes up through the
        // parents. Reaching the root without meeting the button means that something else covers
        // it.
        const Transform* hit = hits.front().gameObject ? &hits.front().gameObject->transform() : nullptr;
        while (hit && hit != &b->transform()) hit = hit->parent();
        EXPECT_NE(hit, nullptr) << "nothing lies over the button";
    }
    // The fluid sub-menu is opened first so that the exit question has something to cover.
    e.WaterMenuButton();
    e.OpenExitMenu();
    session->RunFrames(2);
    const Rect question = e.exitMenu->GetComponent<RectTransform>()->worldRect();
    for (GameObject* b : column) EXPECT_FALSE(question.Overlaps(b->GetComponent<RectTransform>()->worldRect())) << b->name();
    // An open sub-menu lies wholly under the question: none of its controls shows or takes a tap.
    ASSERT_TRUE(e.waterMenu->activeInHierarchy());
    // Here the climb must end at the exit menu instead: a tap on any of these buttons has to land
    // on the question.
    for (Button* b : e.waterMenu->GetComponentsInChildren<Button>()) {
        const auto hits = EventSystem::current()->RaycastAll(b->GetComponent<RectTransform>()->worldRect().center());
        ASSERT_FALSE(hits.empty());
        const Transform* hit = hits.front().gameObject ? &hits.front().gameObject->transform() : nullptr;
        while (hit && hit != &e.exitMenu->transform()) hit = hit->parent();
        EXPECT_NE(hit, nullptr) << b->gameObject().name() << " under " << hits.front().gameObject->name();
    }
}

// The level menu ends a margin below its last shown button (no empty foot for a level
// without a slot, which has no rename), or below an open sub-menu that reaches further;
// its top edge never moves.
TEST_F(EditorPanelsTest, LevelMenuFitsItsShownContent) {
    LevelEditor& e = Open(-1, true);
    const auto world = [](GameObject& o) { return o.GetComponent<RectTransform>()->worldRect(); };
    const auto menu = [&] { return world(*e.mainMenu.get()); };
    const auto button = [&](const char* name) { return world(e.mainMenu->transform().Find(name)->gameObject()); };
    e.OpenMainMenu();
    session->RunFrames(2);
    ASSERT_FALSE(e.renameButton->activeSelf()) << "a new level has no slot";
    EXPECT_TRUE(session->Screenshot("/tmp/editor_level_menu_new.png"));
    // The plain menu sets the measure for the cases below: its top edge and the gap under BACK,
    // its last button.
    const float top = menu().yMax(), margin = button("BACK").yMin() - menu().yMin();
    EXPECT_GT(margin, 0);
    EXPECT_LT(margin, 0.5f * button("BACK").height) << "no empty strip below BACK";
    struct Case {
        const char* what;
        bool rename;
        // Points to the member holding the sub-menu, or is null when the rename button is the
        // lowest content.
        kvx::Handle<GameObject> LevelEditor::*sub;
    } cases[] = {{"rename", true, nullptr},
                 {"fluid menu", false, &LevelEditor::waterMenu},
                 {"player menu", false, &LevelEditor::timerMenu},
                 {"background menu", false, &LevelEditor::backgroundMenu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e.renameButton->SetActive(c.rename);
        // Shows the sub-menu of the case and hides the other two; with a null member all three are
        // hidden.
        for (auto s : {&LevelEditor::waterMenu, &LevelEditor::timerMenu, &LevelEditor::backgroundMenu})
            (e.*s)->SetActive(s == c.sub);
        // The panel is measured only after a frame has passed with the new content.
        session->RunFrames(1);
        EXPECT_FLOAT_EQ(menu().yMax(), top);
        const kvx::Rect lowest = c.sub ? world(*(e.*c.sub).get()) : world(*e.renameButton.get());
        EXPECT_GE(lowest.yMin(), menu().yMin()) << "the panel holds it";
        // The gap below the lowest content may exceed the measured margin by at most one unit.
        EXPECT_LE(lowest.yMin() - menu().yMin(), margin + 1) << "and ends a margin below it";
    }
}

// Whatever the window's shape, nothing of the editing screen shows over the open level
// menu (at 4:3 the tool-name box reached into it).
TEST_F(EditorPanelsTest, NothingLiesOverTheOpenLevelMenu) {
    // One wide and one narrow window, as the toolbar is laid out differently in each.
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1024, 768}}) {
        SCOPED_TRACE(w);
        session.reset();
        LevelEditor& e = Open(-1, false, w, h);
        e.OpenMainMenu();
        session->RunFrames(2);
        const Rect menu = e.mainMenu->GetComponent<RectTransform>()->worldRect();
        for (Graphic* g : e.canvas->GetComponentsInChildren<Graphic>()) {
            if (!g->gameObject().activeInHierarchy()) continue;
            // Climbs to see whether the graphic belongs to the menu; t is null when it does not.
            const Transform* t = &g->transform();
            while (t && t != &e.mainMenu->transform()) t = t->parent();
            if (t) continue;  // the menu's own
            // An empty text draws nothing, so its rectangle may reach into the menu.
            if (const auto* text = g->gameObject().GetComponent<Text>(); text && text->text().empty()) continue;
            EXPECT_FALSE(g->GetComponent<RectTransform>()->worldRect().Overlaps(menu)) << g->gameObject().name();
        }
    }
}

// A rename from the level menu types into the name box over the menu, not behind it.
TEST_F(EditorPanelsTest, TheNameBoxDrawsOverTheLevelMenu) {
    LevelEditor& e = Open();
    e.OpenMainMenu();
    e.newSaveMenu->SetActive(true);
    session->RunFrames(2);
    const Rect box = e.newSaveMenu->GetComponent<RectTransform>()->worldRect();
    // Without an overlap the drawing order would not show, so this is required before the ray is
    // cast.
    ASSERT_TRUE(box.Overlaps(e.mainMenu->GetComponent<RectTransform>()->worldRect()));
    const auto hits = EventSystem::current()->RaycastAll(box.center());
    ASSERT_FALSE(hits.empty());
    const Transform* hit = hits.front().gameObject ? &hits.front().gameObject->transform() : nullptr;
    while (hit && hit != &e.newSaveMenu->transform()) hit = hit->parent();
    EXPECT_NE(hit, nullptr) << "on top: " << hits.front().gameObject->name();
}

// A drag on the inventory scrolls it and chooses nothing; a tap chooses.
TEST_F(EditorPanelsTest, InventoryScrollsByDragAndATapChooses) {
    LevelEditor& e = Open();
    Bar().OpenToolbar();
    // Enough frames for the slide to end, so the button is at rest when its position is read.
    session->RunFrames(20);
    ToolButton* b = Bar().blockButtons[1].get();
    const Vector2 at = RectTransform::Ensure(b->gameObject()).worldRect().center();
    const std::string before = e.tool;
    const int f = session->script().frame();
    // Pressed at frame f, moved 30 units in each of the ten frames after it, 300 in all, and
    // released at f + 11. The 13 frames run below take in the whole gesture.
    session->script().At(f).MouseMove(at).MouseDown(0, at);
    for (int i = 1; i <= 10; ++i) session->script().At(f + i).MouseMove({at.x, at.y + 30.0f * static_cast<float>(i)});
    session->script().At(f + 11).MouseUp(0, {at.x, at.y + 300});
    session->RunFrames(13);
    EXPECT_GT(Bar().toolInventory->anchoredPosition().y, 100) << "scrolled up";
    EXPECT_EQ(e.tool, before) << "the drag chose nothing";
    Bar().SetToBlock(false);
    session->RunFrames(1);
    // The position is read again, as the inventory has scrolled since the first reading.
    const Vector2 tap = RectTransform::Ensure(b->gameObject()).worldRect().center();
    const int g = session->script().frame();
    // Press and release at the same point, one frame apart, make a tap and not a drag.
    session->script().At(g).MouseMove(tap).MouseDown(0, tap).At(g + 1).MouseUp(0, tap);
    session->RunFrames(3);
    // The tool is the item number as text, and the chosen item also goes to the front of the quick
    // column.
    EXPECT_EQ(e.tool, std::to_string(b->itemIndex));
    EXPECT_EQ(Column().front(), b->itemIndex);
}

TEST_F(EditorPanelsTest, SlideTurnsRoundAndBackSideGreysBlocks) {
    LevelEditor& e = Open();
    Bar().OpenToolbar();
    session->RunFrames(2);
    // After two frames the slide is still under way, so the close below has to turn it round in
    // the middle.
    EXPECT_GT(Bar().Width(), 0);
    EXPECT_LT(Bar().Width(), Bar().maxWidth);
    Bar().CloseToolbar();
    session->RunFrames(20);
    EXPECT_EQ(Bar().Width(), 0) << "never left half open";
    EXPECT_FALSE(Bar().black->activeSelf());
    EXPECT_TRUE(Bar().openButton->activeSelf());
    Bar().OpenToolbar();
    session->RunFrames(20);
    EXPECT_EQ(Bar().Width(), Bar().maxWidth);
    EXPECT_TRUE(Bar().backButton->activeSelf());
    e.grabbing = true;
    Bar().CloseToolbar();
    Bar().OpenToolbar();
    // The request is dropped, not kept for later: open stays false while grabbing is set.
    EXPECT_FALSE(Bar().open) << "no opening while something is dragged";
    e.grabbing = false;

    e.SetLayer(false);
    for (auto& h : Bar().toolButtons) {
        const ToolButton* b = h.get();
        // A button without a placement has no item to judge by.
        if (!b->placement) continue;
        const Item* it = GameVar::GetItem(b->placement->type);
        // On the back layer only background items, ground and slopes can be chosen; the front
        // layer, checked below, allows every entry.
        const bool back = it->background || it->itemType == ItemType::Ground || it->itemType == ItemType::Slope;
        EXPECT_EQ(b->Interactable(), back) << it->type;
    }
    e.SetLayer(true);
    for (auto& h : Bar().toolButtons) EXPECT_TRUE(h->Interactable());
}

TEST_F(EditorPanelsTest, OptionStepsAndHealthTable) {
    LevelEditor& e = Open();
    constexpr int kCannon = 13, kBombo = 60, kGolem = 470, kKingCrab = 182;
    Put({10, 5}, kCannon);
    e.RenderFullScreen();
    // The object is rendered before this, as the menu is given both the placement and the cell's
    // editor object.
    Menu().OpenMenu(area().Placement(10, 5), e.GetEditorObject({10, 5}), {10, 5});
    ASSERT_TRUE(Menu().IsShown());
    // Interval: 0.5 to 5 by 0.5, a slider without names: stops at the ends.
    // Mode: 0 to 1 by 1 with names: wraps.
    area().Placement(10, 5)->optionData = {5.0f, 1.0f};
    Menu().OpenMenu(area().Placement(10, 5), e.GetEditorObject({10, 5}), {10, 5});
    // Both options start at their upper end. Interval stays at 5, while Mode steps from 1 round to
    // 0, and the step down afterwards brings it back to 1.
    Menu().OptionUp(0);
    Menu().OptionUp(1);
    EXPECT_EQ(area().Placement(10, 5)->optionData, (std::vector<float>{5.0f, 0.0f}));
    Menu().OptionDown(1);
    EXPECT_EQ(area().Placement(10, 5)->optionData[1], 1.0f);

    // The base health comes from the kind's play template: the bombo starts at 1, the stone
    // golem at 6, the king crab (a boss, so capped at 50) at 9.
    struct Case {
        int item, add, shown, base;
    } cases[] = {{kBombo, 20, 9, 1}, {kBombo, -20, 1, 1}, {kGolem, 60, 50, 6}, {kBombo, 2, 3, 1},
                 {kGolem, 0, 6, 6},  {kKingCrab, 60, 50, 9}, {kKingCrab, -20, 1, 9}};
    for (const Case& c : cases) {
        // A new placement for each case, so that health added in one does not carry into the next.
        Put({12, 5}, c.item);
        e.RenderFullScreen();
        Menu().OpenMenu(area().Placement(12, 5), e.GetEditorObject({12, 5}), {12, 5});
        Menu().AddEnemyHP(c.add);
        EXPECT_EQ(Menu().ShownHealth(), c.shown) << c.item << " + " << c.add;
        // The stored value is counted from the base health, with 1 meaning unchanged: the golem at
        // its base shows 6 and stores 6 + 1 - 6 = 1. At the cap it stores 50 + 1 - 6 = 45, and the
        // king crab brought down to 1 stores 1 + 1 - 9 = -7, so negative values are normal here.
        EXPECT_EQ(area().Placement(12, 5)->enemyHP, c.shown + 1 - c.base) << c.item << " + " << c.add;
    }
}

// The stored placement and the menu's are one object after a switch, and a menu whose
// placement went from under it closes instead of writing.
TEST_F(EditorPanelsTest, VariationSwitchThenEditsReachTheLevelData) {
    LevelEditor& e = Open();
    constexpr int kDoor = 112, kSilver = 113;
    // A fixture catalogue: the silver door gains an option, so that an edit after the
    // switch has something to write.
    std::vector<Item> saved = GameVar::items;
    MenuOption mode;
    mode.optionName = "Mode";
    mode.max = 3;
    mode.increment = 1;
    GameVar::items[kSilver].menuOptions = {mode};
    // The two doors point at each other, which gives the switch a link and a partner cell to carry
    // over.
    Placement& a = Put({9, 5}, kDoor);
    Placement& b = Put({10, 5}, kDoor);
    a.linked = b.linked = true;
    a.SetOtherPos({10, 5});
    b.SetOtherPos({9, 5});
    e.RenderFullScreen();
    // As the edit tool opens it: a step that holds the cell.
    e.undo->StartStep();
    // Keeps the cell as it was before the switch, which is what the undo further down puts back.
    e.undo->StoreData(area(), 9, 5);
    Menu().OpenMenu(area().Placement(9, 5), e.GetEditorObject({9, 5}), {9, 5});
    Menu().SwitchType(kSilver);
    // Read again from the level, because the switch may have put another object on the cell than
    // the one a refers to.
    const Placement* stored = area().Placement(9, 5);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->type, kSilver);
    EXPECT_TRUE(stored->linked) << "the link comes from the old placement";
    EXPECT_EQ(stored->OtherPos(), (Vector2Int{10, 5}));
    Menu().OptionUp(0);
    Menu().OptionUp(0);
    ASSERT_FALSE(area().Placement(9, 5)->optionData.empty());
    // Two steps of 1 from 0 give 2, below the maximum of 3, so neither a stop nor a wrap is
    // involved.
    EXPECT_EQ(area().Placement(9, 5)->optionData[0], 2.0f) << "edits after the switch reach the level data";

    // Undo puts another placement on the cell: the menu closes and writes nothing.
    e.Undo();
    ASSERT_NE(area().Placement(9, 5), nullptr);
    EXPECT_EQ(area().Placement(9, 5)->type, kDoor);
    // The menu still refers to the placement from before the undo. The call must notice this,
    // close the menu and leave the restored door without option data.
    Menu().OptionUp(0);
    EXPECT_FALSE(Menu().IsShown());
    EXPECT_TRUE(area().Placement(9, 5)->optionData.empty());
    // An erased cell: the menu closes too.
    Menu().OpenMenu(area().Placement(10, 5), e.GetEditorObject({10, 5}), {10, 5});
    e.EraseObjectAt({10, 5});
    // No edit is made this time: a single frame is enough for the menu to see that its cell is
    // empty.
    session->RunFrames(1);
    EXPECT_FALSE(Menu().IsShown());
    // The catalogue is shared by the whole run, so the added option is taken out again.
    GameVar::items = saved;
}

TEST_F(EditorPanelsTest, Screenshots) {
    // Goes through the editor's screens in both window shapes and checks that each picture could
    // be saved; what the pictures show is not compared.
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1024, 768}}) {
        session.reset();
        LevelEditor& e = Open(-1, true, w, h);
        // The size goes into the file name, as in "1280x720", so the second round does not
        // overwrite the first.
        const std::string tag = std::to_string(w) + "x" + std::to_string(h);
        session->RunFrames(2);
        EXPECT_TRUE(session->Screenshot("/tmp/editor_canvas_" + tag + ".png"));
        Bar().OpenToolbar();
        session->RunFrames(20);
        EXPECT_TRUE(session->Screenshot("/tmp/editor_palette_" + tag + ".png"));
        Bar().CloseToolbar();
        session->RunFrames(20);
        Put({10, 5}, 13);
        e.RenderFullScreen();
        Menu().OpenMenu(area().Placement(10, 5), e.GetEditorObject({10, 5}), {10, 5});
        session->RunFrames(2);
        EXPECT_TRUE(session->Screenshot("/tmp/editor_menu_cannon_" + tag + ".png"));
        // Closed before the next object is placed, so that each picture shows one menu.
        Menu().CloseMenu();
        Put({12, 5}, Item::kSpeaker).optionData = {0, 3, 0, 0.5f, 0};
        e.RenderFullScreen();
        Menu().OpenMenu(area().Placement(12, 5), e.GetEditorObject({12, 5}), {12, 5});
        session->RunFrames(2);
        EXPECT_TRUE(session->Screenshot("/tmp/editor_menu_speaker_" + tag + ".png"));
        Menu().CloseMenu();
        Put({14, 5}, Item::kNpc);
        e.RenderFullScreen();
        Menu().OpenMenu(area().Placement(14, 5), e.GetEditorObject({14, 5}), {14, 5});
        session->RunFrames(2);
        EXPECT_TRUE(session->Screenshot("/tmp/editor_menu_npc_" + tag + ".png"));
        Menu().CloseMenu();
        e.OpenMainMenu();
        e.WaterMenuButton();
        session->RunFrames(2);
        EXPECT_TRUE(session->Screenshot("/tmp/editor_settings_fluid_" + tag + ".png"));
        // Opened straight from the fluid settings, without closing the level menu in between.
        e.OpenTimerMenu();
        session->RunFrames(2);
        EXPECT_TRUE(session->Screenshot("/tmp/editor_settings_player_" + tag + ".png"));
        e.OpenBackgroundMenu();
        session->RunFrames(2);
        EXPECT_TRUE(session->Screenshot("/tmp/editor_settings_background_" + tag + ".png"));
        e.CloseMainMenu();
        e.OpenExitMenu();
        session->RunFrames(2);
        EXPECT_TRUE(session->Screenshot("/tmp/editor_exit_" + tag + ".png"));
        e.CloseExitMenu();
    }
}

} // namespace

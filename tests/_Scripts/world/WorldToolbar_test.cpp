// The tool bar's item column, its edit button and the variation menu.
#include "tests/_Scripts/world/WorldTestSupport.h"

#include "_Scripts/_World/WorldEditMenu.h"
#include "_Scripts/_World/WorldToolButton.h"
#include "_Scripts/_World/WorldToolbar.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

using namespace worldtest;

namespace {

std::vector<int> Items(const WorldToolbar& bar) {
    std::vector<int> out;
    for (const auto& b : bar.toolButtons) out.push_back(b->itemIndex);
    return out;
}

} // namespace

TEST_F(WorldTest, ToolBarStartsWithItsSevenItemsAndMovesItemsToTheTop) {
    WorldEditor& e = Open();
    WorldToolbar& bar = *session->toolbar();
    EXPECT_EQ(Items(bar), (std::vector<int>{0, 2, 4, 7, 11, 31, 41}));
    EXPECT_EQ(e.currentItem->number, 0);
    EXPECT_EQ(e.currentTool.get(), e.groundTool.get());

    bar.AddItem(*WorldItem::Get(7));  // already on the fourth button
    EXPECT_EQ(Items(bar), (std::vector<int>{7, 0, 2, 4, 11, 31, 41}));
    EXPECT_EQ(e.currentTool.get(), e.objectTool.get());
    bar.AddItem(*WorldItem::Get(kStone));  // a new item: the bottom one drops out
    EXPECT_EQ(Items(bar), (std::vector<int>{kStone, 7, 0, 2, 4, 11, 31}));
    EXPECT_EQ(e.currentItem->number, kStone);
}

TEST_F(WorldTest, VariationMenuShowsTheChainAndSwitchesTheButton) {
    WorldEditor& e = Open();
    WorldToolbar& bar = *session->toolbar();
    WorldEditMenu& menu = *bar.editMenu;
    WorldToolButton& dots = *bar.toolButtons[3];
    dots.Activate();
    ASSERT_TRUE(bar.toolEditButton->activeSelf());
    bar.EditMenuButton();
    ASSERT_TRUE(menu.gameObject().activeSelf());
    // Level dot, seven castles, gate, sign and eight rockets: eighteen in two rows.
    ASSERT_EQ(menu.variations.size(), 18u);
    EXPECT_EQ(menu.variations.front()->number, kLevelDot);
    EXPECT_FLOAT_EQ(menu.typePanel->sizeDelta().y, 285);
    ASSERT_EQ(menu.destroyOnClose.size(), 18u);
    const auto* tenth = menu.destroyOnClose[9]->GetComponent<kvx::RectTransform>();
    EXPECT_FLOAT_EQ(tenth->anchoredPosition().x, 42);
    EXPECT_FLOAT_EQ(tenth->anchoredPosition().y, -160);
    EXPECT_TRUE(menu.destroyOnClose[0]->GetComponent<WorldToolButton>()->pSelector->activeSelf());

    // Choosing the gate puts it on the button, keeps the menu open on it and marks it.
    menu.destroyOnClose[8]->GetComponent<WorldToolButton>()->Activate();
    EXPECT_EQ(dots.itemIndex, kGate);
    EXPECT_EQ(e.currentItem->number, kGate);
    EXPECT_TRUE(menu.gameObject().activeSelf());
    EXPECT_EQ(menu.item->number, kGate);
    ASSERT_EQ(menu.destroyOnClose.size(), 18u);
    EXPECT_TRUE(menu.destroyOnClose[8]->GetComponent<WorldToolButton>()->pSelector->activeSelf());

    // Another tool-bar button closes the menu; an item without variations hides the edit button.
    bar.toolButtons[6]->Activate();
    EXPECT_FALSE(menu.gameObject().activeSelf());
    EXPECT_FALSE(bar.toolEditButton->activeSelf());
}

TEST_F(WorldTest, EraserButtonTwiceReturnsToTheLastItemTool) {
    WorldEditor& e = Open();
    WorldToolbar& bar = *session->toolbar();
    bar.toolButtons[1]->Activate();
    ASSERT_EQ(e.currentTool.get(), e.pathTool.get());
    auto* eraser = kvx::GameObject::Find("Eraser")->GetComponent<WorldToolButton>();
    eraser->ActivateEraser();
    EXPECT_EQ(e.currentTool.get(), e.eraserTool.get());
    eraser->ActivateEraser();
    EXPECT_EQ(e.currentTool.get(), e.pathTool.get());
    EXPECT_EQ(e.currentItem->number, kDirtPath);
}

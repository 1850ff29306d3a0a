/*
 * Keeps the item buttons in order of latest use and the edit button level with the active one.
 * AddItem shifts the column, fills the top and activates it; that activation comes back into
 * SetEditButton, which records the button EditMenuButton later opens the menu for.
 */
#include "_Scripts/_World/WorldToolbar.h"

#include "_Scripts/_World/WorldEditMenu.h"
#include "_Scripts/_World/WorldEditor.h"
#include "_Scripts/_World/WorldToolButton.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/WorldItem.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace kvx;

void WorldToolbar::Start() {
    for (auto& b : toolButtons)
        if (WorldToolButton* button = b.get()) button->SetItem(-1);
    for (const int number : kStartItems)
        if (const WorldItem* item = WorldItem::Get(number)) AddItem(*item);
}

void WorldToolbar::AddItem(const WorldItem& item) {
    if (toolButtons.empty()) return;
    // With no match the last button is the target and its item drops out. Buttons 0, 2, 4, 7
    // become 4, 0, 2, 7 when 4 is added, but 11, 0, 2, 4 when 11 is added.
    std::size_t target = toolButtons.size() - 1;
    for (std::size_t i = 0; i < toolButtons.size(); ++i)
        if (const WorldToolButton* b = toolButtons[i].get(); b && b->itemIndex >= 0 && b->itemIndex == item.number)
            target = i;
    // Runs from the bottom up so that each button is read before it is overwritten.
    for (std::size_t i = target; i >= 1; --i) {
        WorldToolButton* lower = toolButtons[i].get();
        const WorldToolButton* upper = toolButtons[i - 1].get();
        if (lower && upper) lower->SetItem(upper->itemIndex);
    }
    WorldToolButton* top = toolButtons[0].get();
    if (!top) return;
    top->SetItem(item.number);
    top->Activate();
    if (WorldEditor* e = GameVar::worldEditor.get())
        if (Image* i = top->image2.get()) e->MoveSelector(&i->gameObject());
}

void WorldToolbar::SetEditButton(WorldToolButton* button, const WorldItem* item) {
    WorldEditMenu* menu = editMenu.get();
    // An open menu belongs to the previous button, so it closes when another one takes over.
    if (button != currentButton.get() && menu && menu->gameObject().activeSelf()) menu->CloseMenu();
    currentButton = button;
    GameObject* edit = toolEditButton.get();
    if (!edit) return;
    if (item && item->HasMenuData() && button) {
        auto* r = edit->GetComponent<RectTransform>();
        const auto* br = button->gameObject().GetComponent<RectTransform>();
        if (r && br) r->SetAnchoredPosition({r->anchoredPosition().x, br->anchoredPosition().y});
        edit->SetActive(true);
    } else {
        edit->SetActive(false);
    }
}

void WorldToolbar::EditMenuButton() {
    WorldEditMenu* menu = editMenu.get();
    if (!menu) return;
    if (menu->gameObject().activeSelf()) menu->CloseMenu();
    else if (WorldToolButton* b = currentButton.get()) menu->OpenMenu(b);
}

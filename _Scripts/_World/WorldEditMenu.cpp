/*
 * Opening the menu takes the item from a tool-bar button, collects its variation chain and clones
 * one template button for each entry. The clones are kept in destroyOnClose until the panel is
 * cleared. Switching the type updates the button and the editor first, then clears and rebuilds
 * the panel from the button, so the order of those steps matters.
 */
#include "_Scripts/_World/WorldEditMenu.h"

#include <cmath>
#include <set>

#include "_Scripts/_World/WorldEditor.h"
#include "_Scripts/_World/WorldToolButton.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/WorldItem.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace kvx;

void WorldEditMenu::OpenMenu(WorldToolButton* toolButton) {
    if (!toolButton || !toolButton->item) return;
    button = toolButton;
    item = toolButton->item;
    variations.clear();
    offsetY = -85;
    // Tested before SetActive below, so the rebuild SwitchType makes in an open menu stays silent.
    if (!gameObject().activeSelf()) GameVar::Sound(17);
    for (auto& t : titleText)
        if (KVXText* k = t.get()) k->SetText(item->ItemName());
    if (Image* tab = tabRenderer.get()) tab->SetSprite(tabSprites[1]);
    BuildPanel();
    gameObject().SetActive(true);
}

void WorldEditMenu::BuildPanel() {
    // A chain that loops back on itself (a broken catalogue) stops at the first repeat.
    std::set<int> seen{item->number};
    variations = {item};
    // Walking down inserts at the front and walking up appends, which leaves the lowest variation
    // first. Both walks share the seen set.
    for (const WorldItem* v = WorldItem::Get(item->lowerVariation); v && seen.insert(v->number).second;
         v = WorldItem::Get(v->lowerVariation))
        variations.insert(variations.begin(), v);
    for (const WorldItem* v = WorldItem::Get(item->upperVariation); v && seen.insert(v->number).second;
         v = WorldItem::Get(v->upperVariation))
        variations.push_back(v);

    RectTransform* panel = typePanel.get();
    const GameObject* tmpl = typeButton.get();
    if (!panel || !tmpl) return;
    const int count = static_cast<int>(variations.size());
    // The float division lets a part-filled row count: 10 variations make 2 rows and a height of
    // 285.
    const float height = std::ceil(static_cast<float>(count) / kPerRow) * kCell + 65;
    panel->SetAnchoredPosition({0, offsetY});
    panel->SetSizeDelta({panel->sizeDelta().x, height});
    // With that height the offset goes from -85 to -380, and the frame becomes 380 high.
    offsetY -= height + 10;
    // The menu's own frame reaches just below the panel.
    if (auto* own = gameObject().GetComponent<RectTransform>()) own->SetSizeDelta({own->sizeDelta().x, -offsetY});
    for (int i = 0; i < count; ++i) {
        GameObject* made = Instantiate(*tmpl, &panel->transform());
        if (!made) continue;
        made->SetActive(true);
        made->transform().SetLocalScale({1, 1, 1});
        // Index 10 falls in column 1 of row 1, at x 152 and y -160.
        if (auto* r = made->GetComponent<RectTransform>())
            r->SetAnchoredPosition({42 + static_cast<float>(i % kPerRow) * kCell, -50 - static_cast<float>(i / kPerRow) * kCell});
        auto* b = made->GetComponent<WorldToolButton>();
        if (b) {
            b->editMenu = this;
            b->SetItem(variations[static_cast<std::size_t>(i)]->number);
            if (b->itemIndex == item->number) SetTypeSelector(b->pSelector.get());
        }
        destroyOnClose.emplace_back(made);
    }
    panel->gameObject().SetActive(true);
}

// Hides the previous mark first, so one mark at most is shown; null just clears it.
void WorldEditMenu::SetTypeSelector(GameObject* mark) {
    if (GameObject* old = selector.get()) old->SetActive(false);
    selector = mark;
    if (mark) mark->SetActive(true);
}

void WorldEditMenu::SwitchType(const WorldItem& newItem) {
    WorldToolButton* b = button.get();
    // The button must change before OpenMenu, which reads the item back from it.
    if (b) b->SetItem(newItem.number);
    if (WorldEditor* e = GameVar::worldEditor.get()) e->SetItem(newItem.number);
    item = &newItem;
    ClearPanel();
    if (b) OpenMenu(b);
}

// Has to run before the panel is rebuilt, or the old clones would remain among the new ones.
void WorldEditMenu::ClearPanel() {
    if (GameObject* mark = selector.get()) mark->SetActive(false);
    for (auto& h : destroyOnClose)
        if (GameObject* o = h.get()) Destroy(o);
    destroyOnClose.clear();
    if (RectTransform* p = typePanel.get()) p->gameObject().SetActive(false);
}

void WorldEditMenu::CloseMenu() {
    if (!gameObject().activeSelf()) return;
    GameVar::Sound(13);
    ClearPanel();
    if (Image* tab = tabRenderer.get()) tab->SetSprite(tabSprites[0]);
    gameObject().SetActive(false);
}

/*
 * Fills a button with a world item and carries out its press. On a variation button the press
 * hands the item to the menu and ends there. Elsewhere it makes the item the editor's current one
 * and stores the button as the toolbar's lastButton, which a second press of the eraser presses
 * again to leave erasing.
 */
#include "_Scripts/_World/WorldToolButton.h"

#include "_Scripts/_World/WorldEditMenu.h"
#include "_Scripts/_World/WorldEditor.h"
#include "_Scripts/_World/WorldToolbar.h"
#include "_Scripts/data/AssetCatalogue.h"
#include "_Scripts/data/GameVar.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

using namespace kvx;

namespace {

// One sprite per icon, made once per run.
std::shared_ptr<Sprite> IconSprite(const std::string& icon) {
    static std::unordered_map<std::string, std::shared_ptr<Sprite>> made;
    // The empty entry stays even when the picture fails to load, so a missing icon is looked up
    // once and gives null from then on.
    auto [it, fresh] = made.try_emplace(icon);
    if (fresh)
        if (auto tex = AssetCatalogue::LoadTexture(icon)) it->second = Sprite::Create(tex);
    return it->second;
}

} // namespace

void WorldToolButton::SetItem(int index) {
    const WorldItem* next = index >= 0 ? WorldItem::Get(index) : nullptr;
    if (!next) {
        itemIndex = -1;
        item = nullptr;
        gameObject().SetActive(false);
        return;
    }
    item = next;
    itemIndex = index;
    const std::shared_ptr<Sprite> icon = IconSprite(next->icon);
    for (auto* image : {image1.get(), image2.get()})
        if (image) image->SetSprite(icon);
    gameObject().SetActive(true);
}

void WorldToolButton::Activate() {
    GameVar::Sound(18);
    if (WorldEditMenu* menu = editMenu.get()) {
        if (item) menu->SwitchType(*item);
        return;
    }
    WorldEditor* editor = GameVar::worldEditor.get();
    if (WorldToolbar* bar = toolbar.get()) bar->SetEditButton(this, item);
    if (editor) {
        editor->toolButton = this;
        editor->SetItem(itemIndex);
        if (Image* i = image2.get()) editor->MoveSelector(&i->gameObject());
    }
    if (WorldToolbar* bar = toolbar.get()) bar->lastButton = this;
}

void WorldToolButton::ActivateEraser() {
    WorldEditor* editor = GameVar::worldEditor.get();
    if (!editor) return;
    // The eraser does not write lastButton, so it still names the item button used before. That
    // button's Activate plays sound 18 itself, hence no sound on the second path.
    if (editor->currentTool.get() != editor->eraserTool.get()) {
        editor->toolButton = this;
        if (Image* i = image1.get()) editor->MoveSelector(&i->gameObject());
        editor->currentTool = editor->eraserTool;
        GameVar::Sound(18);
        return;
    }
    if (WorldToolbar* bar = toolbar.get())
        if (WorldToolButton* last = bar->lastButton.get()) last->Activate();
}

/*
 * Turns a press into the action that fits the button's role, and paints the button for the item,
 * placement or sample it holds. Activate tries the roles in a fixed order: palette entry, property
 * menu, special tool, then placing tool. SetItem makes a fresh default placement, while
 * SetPlacement shares the one it is given, so changes to it stay with the button. Both set
 * itemIndex, which Activate later turns into the tool's name.
 */
#include "_Scripts/editor/ToolButton.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/editor/EditMenu.h"
#include "_Scripts/editor/LevelEditor.h"
#include "_Scripts/editor/Toolbar.h"
#include "_Scripts/play/Game.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace kvx;

namespace {
// Four letters of a name fit a palette square at any scale.
std::string Short(const std::string& name) {
    std::string out;
    int letters = 0;
    for (std::size_t i = 0; i < name.size() && letters < 6; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        out += name[i];
        // Continuation bytes of UTF-8 start with the bits 10 and are not counted. The loop can
        // therefore stop right after the first byte of a longer character, and that lone byte is
        // removed below.
        if ((c & 0xC0) != 0x80) ++letters;
    }
    // Never cut a multi-byte character.
    while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0xC0) out.pop_back();
    return out;
}

Color TileColor(int index) {
    const Game* g = GameVar::g.get();
    // Without a game, or for an index outside the colour table, white leaves the button untinted.
    if (!g || index < 0 || index >= static_cast<int>(g->tileColors.size())) return Color::white();
    return g->tileColors[static_cast<std::size_t>(index)];
}
} // namespace

void ToolButton::Activate() {
    if (inMenu) {
        // A palette entry goes through the toolbar, which puts the item into the quick buttons and
        // activates the first of them.
        if (Toolbar* t = toolbar.get())
            if (const Item* it = GameVar::GetItem(itemIndex)) t->AddItemButton(*it);
        return;
    }
    if (EditMenu* m = editMenu.get()) {
        if (sampleMode) m->SetSample(itemIndex);
        else if (placement) m->SwitchType(placement->type);
        return;
    }
    LevelEditor* e = editor.get();
    if (!e) return;
    if (!specialTool.empty()) {
        e->SetTool(specialTool, nullptr);
        return;
    }
    if (!placement) return;
    // The link is set before the tool changes, so the editor already knows the button the
    // placement belongs to.
    e->toolButton = this;
    e->SetTool(std::to_string(itemIndex), placement.get());
}

void ToolButton::ShowItem(int number) {
    const Item* it = GameVar::GetItem(number);
    Color c = it ? it->thumbnailColor : Color(0.5f, 0.5f, 0.5f, 1);
    // A thumbnail colour that is almost transparent would leave the button invisible, so grey
    // replaces it, and the result is made opaque.
    if (c.a <= 0.01f) c = {0.6f, 0.6f, 0.6f, 1};
    c.a = 1;
    if (Image* i = image1.get()) i->SetColor({c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, 1});
    if (Image* i = image2.get()) i->SetColor(c);
    if (Text* t = label.get()) t->SetText(it ? Short(it->GetType()) : "");
}

void ToolButton::SetItem(int index) {
    const Item* it = index >= 0 ? GameVar::GetItem(index) : nullptr;
    // A negative or unknown index empties the button and hides it.
    if (!it) {
        itemIndex = -1;
        placement.reset();
        gameObject().SetActive(false);
        return;
    }
    placement = std::make_shared<Placement>(it->GetDefaultPlacement());
    itemIndex = index;
    ShowItem(index);
    gameObject().SetActive(true);
}

void ToolButton::SetPlacement(std::shared_ptr<Placement> newPlacement) {
    placement = std::move(newPlacement);
    // A null placement clears the button's own but leaves its look and visibility as they were.
    if (!placement) return;
    itemIndex = placement->type;
    ShowItem(itemIndex);
    if (Image* i = image2.get()) {
        const Item* it = GameVar::GetItem(itemIndex);
        Color base = it ? it->thumbnailColor : Color::white();
        base.a = 1;
        // Colour 0 means no tint, so the item's thumbnail colour is used instead.
        if (placement->color > 0) i->SetColor(TileColor(placement->color));
        else i->SetColor(base);
    }
    gameObject().SetActive(true);
}

void ToolButton::SetSample(int sample) {
    itemIndex = sample;
    // An unknown sample is still shown, in grey and with its number as the label.
    const bool known = sample >= 0 && sample < static_cast<int>(GameVar::samples.size());
    Color c = known ? GameVar::samples[static_cast<std::size_t>(sample)].color : Color(0.5f, 0.5f, 0.5f, 1);
    c.a = 1;
    if (Image* i = image1.get()) i->SetColor({c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, 1});
    if (Image* i = image2.get()) i->SetColor(c);
    if (Text* t = label.get()) t->SetText(known ? Short(GameVar::samples[static_cast<std::size_t>(sample)].sampleName) : std::to_string(sample));
}

void ToolButton::SetColor(Color color) {
    if (Image* i = image2.get()) i->SetColor(color);
}

void ToolButton::SetInteractable(bool interact) {
    if (Button* b = button.get()) b->SetInteractable(interact);
}

bool ToolButton::Interactable() const {
    const Button* b = button.get();
    // A button without a Button component counts as usable.
    return !b || b->interactable();
}

/*
 * Edits the properties of one placement, which is either a thing on the level or the item a tool
 * button holds. Each OpenMenu() picks the target and mode and hands over to Open(), which stacks
 * the panels that suit the item. Handlers such as StepOption() call Live() first, because the
 * level may have changed under the menu, then alter the placement and call Wrote() to bring the
 * comparison copy or the tool's copy up to date. Update() polls sliders and the toggle against
 * remembered values to notice what the user moved.
 */
#include "_Scripts/editor/EditMenu.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/editor/EditorObject.h"
#include "_Scripts/editor/LevelEditor.h"
#include "_Scripts/editor/ToolButton.h"
#include "_Scripts/play/Game.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace kvx;

namespace {
constexpr int kNpc = Item::kNpc, kSpeaker = Item::kSpeaker;
// Variation links use -1 for none, so a negative number ends as null without a catalogue lookup.
const Item* KnownItem(int number) { return number >= 0 ? GameVar::GetItem(number) : nullptr; }
// Rounds down, also below zero: -0.5 gives -1, where a plain cast would give 0.
int Whole(float v) { return static_cast<int>(std::floor(v)); }
// White is the fallback because multiplying by it leaves a tint unchanged.
Color TileColor(int index) {
    const Game* g = GameVar::g.get();
    if (!g || index < 0 || index >= static_cast<int>(g->tileColors.size())) return Color::white();
    return g->tileColors[static_cast<std::size_t>(index)];
}
void Show(RectTransform* r, bool on) {
    if (r) r->gameObject().SetActive(on);
}
void SetBoth(std::array<Handle<Text>, 2>& texts, const std::string& s) {
    for (auto& h : texts)
        if (Text* t = h.get()) t->SetText(s);
}
std::string SampleName(int sample) {
    if (sample < 0 || sample >= static_cast<int>(GameVar::samples.size())) return std::to_string(sample);
    return GameVar::samples[static_cast<std::size_t>(sample)].sampleName;
}
} // namespace

bool EditMenu::IsShown() const { return gameObject().activeSelf(); }

void EditMenu::Sound(int number) const {
    if (const LevelEditor* e = editor.get()) const_cast<LevelEditor*>(e)->Sound(number);
}

LevelData* EditMenu::Area() const {
    const LevelEditor* e = editor.get();
    return e ? e->levelData : nullptr;
}

float EditMenu::Option(std::size_t i) const {
    // A list shorter than the item's options is allowed; the missing values read as 0.
    return placement && i < placement->optionData.size() ? placement->optionData[i] : 0.0f;
}

void EditMenu::SetOption(std::size_t i, float value) {
    if (!placement) return;
    // Grows the list with zeros up to the entry written. Setting option 3 in a list of one value
    // leaves options 1 and 2 at 0.
    if (placement->optionData.size() <= i) placement->optionData.resize(i + 1, 0.0f);
    placement->optionData[i] = value;
}

// Tells whether the target can still be edited, and closes the menu when it cannot. A tool's
// placement is held by the menu itself, so it only has to exist. A thing on the level must still
// be in the same area, on the same layer and on its cell.
bool EditMenu::Live() {
    if (!specific) return placement != nullptr;
    LevelData* area = Area();
    const LevelEditor* e = editor.get();
    bool live = area && area == openedArea_ && e && e->fore == fore_ && placement;
    // A block has no object to compare, so the item number in its cell has to identify it.
    if (live && blockPlacement_) {
        live = item && area->Block(changePos.x, changePos.y, fore_ ? 0 : 3) == item->number;
    } else if (live) {
        // The same object, as the menu left it: an undo, a paste or an eraser may have
        // put another (or none) on the cell.
        const Placement* stored = area->Placement(changePos.x, changePos.y);
        // The menu's own pointer is compared but not followed, since its object may be gone. The
        // comparison of values catches a different object that happens to lie at the same address.
        live = stored == placement && shadow_ && stored->Equals(&*shadow_);
    }
    if (!live) CloseMenu();
    return live;
}

// Needed after each direct change to the placement. Without it the next Live() would find an
// object on the level differing from its shadow and close the menu in the middle of editing.
void EditMenu::Wrote() {
    if (specific && !blockPlacement_ && placement) shadow_ = *placement;
    if (!specific) {
        // The tool copies this button's placement; keep the copy in step.
        LevelEditor* e = editor.get();
        // Only when the editor's current tool is this very button; another tool's copy must stay
        // as it is.
        if (e && placement && e->toolButton.get() == toolButton.get() && e->toolPlacement) *e->toolPlacement = *placement;
    }
}

// ---- opening and closing -----------------------------------------------------------------

void EditMenu::OpenMenu(Placement* target, EditorObject* obj, Vector2Int pos) {
    LevelEditor* e = editor.get();
    LevelData* area = Area();
    if (!e || !area) return;
    ClearMenu();
    changeObject = obj;
    changePos = pos;
    specific = true;
    fore_ = e->fore;
    openedArea_ = area;
    toolPlacement_.reset();
    blockPlacement_.reset();
    toolButton.reset();
    // A target is edited in place inside the level data, and the shadow records how it looked.
    // Without a target the cell's block is edited instead.
    if (target) {
        placement = target;
        shadow_ = *target;
    } else {
        // A cell holds three numbers for each layer: item, rotation and colour. The fore layer
        // starts at 0 and the other at 3, so the other layer's colour is number 5.
        const int offset = e->fore ? 0 : 3;
        const Item* it = KnownItem(area->Block(pos.x, pos.y, offset));
        if (!it) return;
        blockPlacement_ = it->GetDefaultPlacement();
        blockPlacement_->rotation = area->Block(pos.x, pos.y, offset + 1);
        blockPlacement_->color = area->Block(pos.x, pos.y, offset + 2);
        // Points into the menu's own member, so changes to a block must also be written to the
        // cell numbers.
        placement = &*blockPlacement_;
    }
    Open();
}

void EditMenu::OpenMenu(std::shared_ptr<Placement> target, ToolButton* button) {
    if (!target) return;
    ClearMenu();
    specific = false;
    blockPlacement_.reset();
    shadow_.reset();
    // Shared ownership keeps the placement alive while the menu is open, even if the button lets
    // go of it.
    toolPlacement_ = std::move(target);
    placement = toolPlacement_.get();
    toolButton = button;
    Open();
}

// Also serves as the rebuild step after a change of type or sample. It expects the mode and
// placement to be set and the old panels to have been taken away by ClearMenu().
void EditMenu::Open() {
    item = placement ? KnownItem(placement->type) : nullptr;
    if (!item) {
        CloseMenu();
        return;
    }
    // The top of the first panel. Place() moves it down after each panel, so the order of the
    // blocks below is the order on screen.
    offsetY = -85;
    if (Text* t = titleText.get()) t->SetText(item->GetType());
    LevelEditor* e = editor.get();
    if (!specific && e)
        if (Text* t = e->toolText.get()) t->SetText(item->GetType());
    // Remembers whether a panel was shown; an item with nothing to edit closes the menu further
    // down.
    bool any = false;
    if (item->upperVariation >= 0 || item->lowerVariation >= 0) {
        OpenTypePanel();
        any = true;
    }
    if (item->colorChange) {
        Show(colorPanel.get(), true);
        Place(colorPanel.get(), 290);
        const int c = placement->color;
        // A colour without a selector passes null, which just removes the old highlight.
        SetColorSelector(c >= 0 && c < static_cast<int>(colorSelectors.size()) ? colorSelectors[static_cast<std::size_t>(c)].get() : nullptr);
        any = true;
    }
    if (item->number == kNpc) {
        Show(npcPanel.get(), true);
        Place(npcPanel.get(), 300);
        // Set to the current state so that Update() does not take the opening value for a click.
        lastEnemyToggle = placement->npcEnemy;
        UpdateNPCUI();
        any = true;
    }
    isBoss = false;
    const std::optional<EnemyInfo> info = enemyTemplate ? enemyTemplate(item->number) : std::nullopt;
    if ((info && info->isBoss) || item->itemType == ItemType::Enemy) {
        // Must be known before FixEnemyHP() runs, because HealthCap() allows more for a boss.
        isBoss = info && info->isBoss;
        Show(enemyPanel.get(), true);
        Place(enemyPanel.get(), 145);
        FixEnemyHP(0);
        any = true;
    }
    // The speaker is kept out of the general option rows, as its options have panels of their own.
    if (!item->menuOptions.empty() && item->number != kSpeaker) {
        OpenOptionPanel();
    } else if (item->number == kSpeaker) {
        OpenInstrumentPanel();
        OpenSpeakerPanel();
    } else if (!any) {
        CloseMenu();
        return;
    }
    // The speaker goes without this sound because UpdateSpeakerUI() may just have played its note.
    if (!disableSound && item->number != kSpeaker) Sound(17);
    if (RectTransform* r = &RectTransform::Ensure(gameObject()))
        r->SetAnchoredPosition({e && e->rowCount != 0 ? 415.0f : 265.0f, r->anchoredPosition().y});
    gameObject().SetActive(true);
    if (e)
        if (GameObject* m = e->otherMoveButtons.get()) m->SetActive(false);
}

void EditMenu::CloseMenu() {
    // A second call on a hidden menu does nothing, so the closing sound is not repeated.
    if (!IsShown()) return;
    ClearMenu();
    if (!disableSound) Sound(13);
    gameObject().SetActive(false);
    specific = false;
    placement = nullptr;
    shadow_.reset();
    if (LevelEditor* e = editor.get())
        if (GameObject* m = e->otherMoveButtons.get()) m->SetActive(true);
}

// Takes down what is on screen but leaves the mode, item and placement alone. That is why
// SetSample() can call it and then go straight to Open().
void EditMenu::ClearMenu() {
    for (auto& s : selectors) {
        if (GameObject* o = s.get()) o->SetActive(false);
        // The type highlight belongs to one of the buttons destroyed below, so the handle is
        // dropped first.
        s.reset();
    }
    for (auto& h : destroyOnClose)
        if (GameObject* o = h.get()) Destroy(o);
    destroyOnClose.clear();
    for (RectTransform* r : {typePanel.get(), colorPanel.get(), optionPanel.get(), instrumentPanel.get(),
                             speakerPanel.get(), npcPanel.get(), enemyPanel.get()})
        Show(r, false);
}

// Puts a panel at the running offset and moves the offset past it. From -85, a height of 290 puts
// the next panel at -375 less the spacing. The offset moves even when the panel is not wired.
void EditMenu::Place(RectTransform* panel, float height) {
    if (panel) {
        panel->SetAnchoredPosition({0, static_cast<float>(offsetY)});
        panel->SetSizeDelta({panel->sizeDelta().x, height});
    }
    offsetY -= static_cast<int>(height) + spacing;
}

void EditMenu::SetTypeSelector(GameObject* newSelector) {
    // Switched off before the new one goes on, so choosing the same selector again leaves it lit.
    if (GameObject* o = selectors[0].get()) o->SetActive(false);
    selectors[0] = newSelector;
    if (newSelector) newSelector->SetActive(true);
}

void EditMenu::SetColorSelector(GameObject* newSelector) {
    if (GameObject* o = selectors[1].get()) o->SetActive(false);
    selectors[1] = newSelector;
    if (newSelector) newSelector->SetActive(true);
}

// ---- variations ----------------------------------------------------------------------------

std::vector<int> EditMenu::Variations(const Item& it) {
    // Lower variants go in front and upper ones behind, whichever member was opened. Item 11 with
    // lower 10 and upper 12 gives 10, 11, 12.
    std::vector<int> list{it.number};
    std::set<int> seen{it.number};
    // The catalogue's links are meant to form chains; a loop in a broken one stops here.
    for (const Item* low = KnownItem(it.lowerVariation); low && seen.insert(low->number).second;
         low = KnownItem(low->lowerVariation))
        list.insert(list.begin(), low->number);
    // Shares the set with the first walk, so an item already found below is not listed twice.
    for (const Item* up = KnownItem(it.upperVariation); up && seen.insert(up->number).second;
         up = KnownItem(up->upperVariation))
        list.push_back(up->number);
    return list;
}

void EditMenu::OpenTypePanel() {
    RectTransform* panel = typePanel.get();
    const std::vector<int> list = Variations(*item);
    const int count = static_cast<int>(list.size());
    // Nine buttons to a row, rounded up: 10 variants need (10 + 8) / 9 = 2 rows and a height of
    // 285.
    const float height = static_cast<float>((count + 8) / 9) * 110 + 65;
    Show(panel, true);
    Place(panel, height);
    ToolButton* templ = typeButton.get();
    if (!templ || !panel) return;
    for (int i = 0; i < count; ++i) {
        GameObject* o = Instantiate(templ->gameObject(), &panel->transform());
        o->SetActive(true);
        o->transform().SetLocalScale({1, 1, 1});
        if (auto* r = o->GetComponent<RectTransform>())
            r->SetAnchoredPosition({static_cast<float>(i % 9) * 110 + 42, static_cast<float>(i / 9) * -110 - 50});
        auto* b = o->GetComponent<ToolButton>();
        b->editMenu = this;
        b->SetItem(list[static_cast<std::size_t>(i)]);
        if (list[static_cast<std::size_t>(i)] == item->number) SetTypeSelector(b->pSelector.get());
        // Made anew at each opening, so ClearMenu() must destroy them or they would pile up.
        destroyOnClose.emplace_back(o);
    }
}

void EditMenu::SwitchType(int newItem) {
    if (!Live()) return;
    const Item* next = KnownItem(newItem);
    if (!next || !item) return;
    // Starts from the new item's defaults and carries over only what both items understand.
    Placement np = next->GetDefaultPlacement();
    np.rotation = placement->rotation;
    np.color = next->colorChange ? placement->color : np.color;
    if (disableSound) SetColor(np.color);
    for (std::size_t i = 0; i < item->menuOptions.size(); ++i) {
        // Options are matched by name, because the same option may have another index in the new
        // item. Those without a match keep their default.
        const int j = next->GetOptionIndex(item->menuOptions[i].optionName);
        if (j >= 0 && static_cast<std::size_t>(j) < np.optionData.size()) np.optionData[static_cast<std::size_t>(j)] = Option(i);
    }
    // Health and flip are carried over only from one enemy to another.
    if (item->itemType == ItemType::Enemy && next->itemType == ItemType::Enemy) {
        np.enemyHP = placement->enemyHP;
        np.enemyFlip = placement->enemyFlip;
    }
    if (specific) {
        SwitchTypeSpecific(newItem, np);
        return;
    }
    Sound(18);
    auto shared = std::make_shared<Placement>(np);
    ToolButton* b = toolButton.get();
    if (b) b->SetPlacement(shared);
    if (LevelEditor* e = editor.get()) {
        // The editor's tool changes only if this button is the current one, or if the menu has no
        // button.
        if (!b || e->toolButton.get() == b) e->toolPlacement = np;
    }
    // The switch has already made its sound, so the rebuild runs silently. The old setting is put
    // back afterwards, in case the caller had sound off.
    const bool quiet = disableSound;
    disableSound = true;
    ClearMenu();
    // This may free the object that placement points to, so the pointer is replaced right after it
    // and before Open() reads it.
    toolPlacement_ = shared;
    placement = shared.get();
    Open();
    disableSound = quiet;
}

void EditMenu::SwitchTypeSpecific(int newItem, const Placement& newPlacement) {
    Sound(18);
    LevelEditor* e = editor.get();
    LevelData* area = Area();
    if (!e || !area) return;
    const bool quiet = disableSound;
    if (blockPlacement_) {
        const int offset = fore_ ? 0 : 3;
        int* cell = area->Cell(changePos.x, changePos.y);
        // The number must change together with the placement: Live() compares this cell with the
        // item that Open() looks up below.
        cell[offset] = newItem;
        cell[offset + 1] = newPlacement.rotation;
        cell[offset + 2] = newPlacement.color;
        e->RefreshTile(changePos);
        e->MarkEdited();
        disableSound = true;
        ClearMenu();
        blockPlacement_ = newPlacement;
        placement = &*blockPlacement_;
        Open();
        disableSound = quiet;
        return;
    }
    Placement np(newPlacement);
    // Taken from the old placement while it still exists; SetPlacement() below puts a new object
    // on its cell.
    np.SetOtherPos(placement->OtherPos());
    np.SetInner(placement->inner.get());
    np.linked = placement->linked;
    // The stored placement is the one the menu goes on editing: one object, so that every
    // later change reaches the level data.
    area->SetPlacement(changePos.x, changePos.y, std::make_unique<Placement>(np));
    Placement* stored = area->Placement(changePos.x, changePos.y);
    stored->linked = np.linked;
    // The object shown in the editor was built for the old type, so it is replaced by one made
    // from the stored placement.
    e->RemoveEditorObject(changeObject.get());
    EditorObject* proxy = e->PlaceObject(changePos, *stored);
    e->MarkEdited();
    disableSound = true;
    ClearMenu();
    changeObject = proxy;
    placement = stored;
    // The shadow is renewed with the pointer, otherwise the next Live() would compare the new
    // object with the old type's values.
    shadow_ = *stored;
    Open();
    disableSound = quiet;
}

// ---- colour --------------------------------------------------------------------------------

void EditMenu::SetColor(int newColor) {
    if (!Live()) return;
    const Game* g = GameVar::g.get();
    // Only colours the scene's table has.
    if (newColor < 0 || (g && !g->tileColors.empty() && newColor >= static_cast<int>(g->tileColors.size()))) return;
    if (!disableSound) Sound(18);
    LevelEditor* e = editor.get();
    if (specific && e) {
        if (blockPlacement_) {
            Area()->Cell(changePos.x, changePos.y)[fore_ ? 2 : 5] = newColor;
            blockPlacement_->color = newColor;
            e->RefreshTile(changePos);
        } else {
            placement->color = newColor;
            if (EditorObject* o = changeObject.get()) {
                e->DressProxy(*o, *placement);
                o->SetVisible(e->fore);
            }
        }
        e->MarkEdited();
    } else {
        placement->color = newColor;
        if (ToolButton* b = toolButton.get()) b->SetColor(TileColor(newColor));
    }
    // The table may have more colours than the panel has selectors; the highlight then stays where
    // it was.
    if (newColor < static_cast<int>(colorSelectors.size())) SetColorSelector(colorSelectors[static_cast<std::size_t>(newColor)].get());
    Wrote();
    // The NPC preview is tinted with this colour, so it has to be drawn again.
    if (npcPanel.get() && npcPanel->gameObject().activeSelf()) UpdateNPCUI();
}

// ---- options -------------------------------------------------------------------------------

void EditMenu::OpenOptionPanel() {
    RectTransform* panel = optionPanel.get();
    Show(panel, true);
    if (panel) {
        panel->SetAnchoredPosition({0, static_cast<float>(offsetY)});
        // This panel comes last and takes the height that is left: 895 when it is the only one at
        // -85, less when others stand above it.
        panel->SetSizeDelta({panel->sizeDelta().x, static_cast<float>(offsetY) + 980});
    }
    // The rows are reused between items, so those of an item with more options must be hidden
    // first.
    for (auto& h : options)
        if (GameObject* o = h.get()) o->SetActive(false);
    // Sized before the loop, because UpdateOptionText() stores each slider's position in it.
    lastOptionSl.assign(item->menuOptions.size(), 0);
    for (std::size_t i = 0; i < item->menuOptions.size() && i < options.size(); ++i) {
        const MenuOption& o = item->menuOptions[i];
        if (GameObject* row = options[i].get()) row->SetActive(true);
        if (i < optionSl.size())
            if (GameObject* sl = optionSl[i].get()) sl->SetActive(o.useSlider);
        if (i < optionSliders.size())
            if (Slider* s = optionSliders[i].get()) {
                s->SetMinValue(0);
                // The slider counts steps, not values. A range of 0 to 10 in steps of 0.5 gives
                // positions 0 to 20.
                s->SetMaxValue(o.useSlider && o.increment > 0 ? std::floor((o.max - o.min) / o.increment) : 0);
                s->SetWholeNumbers(true);
                if (!o.useSlider) s->SetValueWithoutNotify(0);
            }
        UpdateOptionText(static_cast<int>(i));
    }
}

void EditMenu::UpdateOptionText(int index) {
    if (!item || index < 0 || index >= static_cast<int>(item->menuOptions.size())) return;
    const MenuOption& o = item->menuOptions[static_cast<std::size_t>(index)];
    if (o.useSlider) {
        UpdateOptionSlider(index);
        return;
    }
    if (static_cast<std::size_t>(index) < optionTexts.size())
        if (Text* t = optionTexts[static_cast<std::size_t>(index)].get())
            t->SetText(o.GetName() + ": " + o.GetValueName(Option(static_cast<std::size_t>(index))));
}

namespace {
std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
} // namespace

void EditMenu::UpdateOptionSlider(int index) {
    const std::size_t i = static_cast<std::size_t>(index);
    const MenuOption& o = item->menuOptions[i];
    const float value = Option(i);
    if (i < optionTextSl.size())
        if (Text* t = optionTextSl[i].get()) {
            t->SetText(o.GetName() + ": " + Number(value));
            // White is set explicitly because the same row may have been red before.
            t->SetColor(o.optionName == "Intensity" && Whole(value) == 11 ? Color(1, 0, 0, 1) : Color(1, 1, 1, 1));
        }
    float slider = 0;
    // Turns the value into a step count. With minimum 1 and step 0.5, a value of 3 gives 6 - 2 =
    // 4, and Update() turns it back with 1 + 4 * 0.5 = 3.
    if (o.increment > 0) slider = std::floor(value / o.increment) - o.min / o.increment;
    if (i < optionSliders.size())
        if (Slider* s = optionSliders[i].get()) {
            s->SetValueWithoutNotify(slider);
            // The position is read back in case the slider adjusted it. Remembering any other
            // number would make Update() see a move the user never made.
            slider = s->value();
        }
    if (i < lastOptionSl.size()) lastOptionSl[i] = Whole(slider);
}

void EditMenu::StepOption(int index, int direction) {
    if (!Live() || !item || index < 0 || index >= static_cast<int>(item->menuOptions.size())) return;
    Sound(18);
    const std::size_t i = static_cast<std::size_t>(index);
    const MenuOption& o = item->menuOptions[i];
    // Named values in steps of one go round in a circle, so up from the last gives the first.
    // Other options stop at their limits.
    const bool wrap = !o.valueNames.empty() && o.increment == 1;
    float v = Option(i) + static_cast<float>(direction) * o.increment;
    if (v > o.max) v = wrap ? o.min : o.max;
    if (v < o.min) v = wrap ? o.max : o.min;
    SetOption(i, v);
    Wrote();
    UpdateOptionText(index);
    // Only a change to the level marks it as edited; a tool's settings are not part of it.
    if (specific && editor.get()) editor->MarkEdited();
}

void EditMenu::OptionUp(int index) { StepOption(index, 1); }
void EditMenu::OptionDown(int index) { StepOption(index, -1); }

// ---- enemy health --------------------------------------------------------------------------

int EditMenu::TemplateHealth() const {
    if (!item) return 0;
    const std::optional<EnemyInfo> info = enemyTemplate ? enemyTemplate(item->number) : std::nullopt;
    return info ? info->health : 0;
}

int EditMenu::HealthCap() const {
    if (!item) return 9;
    return isBoss || item->number == 435 || item->number == 470 || item->number == 471 ? 50 : 9;
}

// A stored health of 1 means the template's own value. With a template of 3, storing 1 shows 3 and
// storing 4 shows 6.
int EditMenu::ShownHealth() const { return placement ? TemplateHealth() + placement->enemyHP - 1 : 0; }

void EditMenu::FixEnemyHP(int amount) {
    if (!placement) return;
    const int base = TemplateHealth(), cap = HealthCap();
    const int shown = base + placement->enemyHP + amount - 1;
    // Both limits are solved for the stored number. With a template of 3 and a cap of 9, going
    // over stores 7, which shows 9; going to 0 or below stores -1, which shows 1.
    if (shown > cap) placement->enemyHP = cap + 1 - base;
    else if (shown <= 0) placement->enemyHP = 2 - base;
    else placement->enemyHP += amount;
    SetBoth(enemyHPTexts, std::to_string(ShownHealth()));
}

void EditMenu::AddEnemyHP(int amount) {
    if (!Live()) return;
    Sound(18);
    FixEnemyHP(amount);
    Wrote();
    if (specific && editor.get()) editor->MarkEdited();
}

// ---- NPC -----------------------------------------------------------------------------------

void EditMenu::UpdateNPCUI() {
    if (!placement) return;
    if (Toggle* t = isEnemyToggle.get()) t->SetIsOnWithoutNotify(placement->npcEnemy);
    const Color tint = TileColor(placement->color);
    auto part = [&](bool head, int set) { return npcPartColor ? npcPartColor(head, set) : Color::white(); };
    if (Image* i = headImg.get()) i->SetColor(part(true, placement->npcHead) * tint);
    if (Image* i = bodyImg.get()) i->SetColor(part(false, placement->npcBody) * tint);
    // This part keeps the set's own colour, without the tint of the placement.
    if (Image* i = bodyGImg.get()) i->SetColor(part(false, placement->npcBody));
    if (Image* i = eyeImg.get()) i->SetColor(placement->npcEnemy ? evilCol : goodCol);
}

// Works on a reference into the placement, so the new number is in place before Wrote() copies it.
// With 4 sets, 3 + 1 gives 0 and 0 - 1 gives 3; with none it stays 0.
void EditMenu::StepNPCSet(int& set, int sets, int amount) {
    const int last = std::max(0, sets - 1);
    int v = set + amount;
    if (v < 0) v = last;
    if (v > last) v = 0;
    set = v;
    Wrote();
    UpdateNPCUI();
    Sound(18);
}

void EditMenu::AddHead(int amount) {
    // Live() has to run first, because the argument already follows the placement pointer.
    if (Live()) StepNPCSet(placement->npcHead, npcHeadSets, amount);
}

void EditMenu::AddBody(int amount) {
    if (Live()) StepNPCSet(placement->npcBody, npcBodySets, amount);
}

// ---- speaker -------------------------------------------------------------------------------

void EditMenu::OpenInstrumentPanel() {
    RectTransform* panel = instrumentPanel.get();
    const int n = static_cast<int>(GameVar::samples.size());
    Show(panel, true);
    Place(panel, static_cast<float>((n + 8) / 9) * 110 + 65);
    ToolButton* templ = instrumentButton.get();
    if (templ && panel)
        for (int i = 0; i < n; ++i) {
            GameObject* o = Instantiate(templ->gameObject(), &panel->transform());
            o->SetActive(true);
            o->transform().SetLocalScale({1, 1, 1});
            if (auto* r = o->GetComponent<RectTransform>())
                r->SetAnchoredPosition({static_cast<float>(i % 9) * 110 + 42, static_cast<float>(i / 9) * -110 - 50});
            auto* b = o->GetComponent<ToolButton>();
            b->editMenu = this;
            b->sampleMode = true;
            b->SetSample(i);
            // Option 0 of a speaker is its sample number, so this lights the instrument in use.
            if (i == Whole(Option(0))) SetTypeSelector(b->pSelector.get());
            destroyOnClose.emplace_back(o);
        }
    if (Text* t = titleText.get()) t->SetText(item->GetType() + " (" + SampleName(Whole(Option(0))) + ")");
}

void EditMenu::OpenSpeakerPanel() {
    Show(speakerPanel.get(), true);
    Place(speakerPanel.get(), 290);
    lastNote = Whole(Option(1));
    // The duration slider counts tenths, so 0.5 is position 5. Both remembered values start at the
    // current ones to keep Update() quiet until the user moves a slider.
    lastDuration = Whole(Option(3) * 10);
    UpdateSpeakerUI();
}

void EditMenu::SetSample(int sampleNumber) {
    if (!Live()) return;
    if (sampleNumber < 0 || sampleNumber >= static_cast<int>(GameVar::samples.size())) return;
    SetOption(0, static_cast<float>(sampleNumber));
    Wrote();
    // Rebuilding moves the highlight and renews the sample name in the title.
    ClearMenu();
    Open();
}

void EditMenu::AddOctave(int amount) {
    if (!Live()) return;
    int v = Whole(Option(2)) + amount;
    // Octaves stop at -1 and 2 and do not wrap, unlike the speaker type below.
    if (v < 0) v = -1;
    if (v > 2) v = 2;
    SetOption(2, static_cast<float>(v));
    Wrote();
    UpdateSpeakerUI();
}

void EditMenu::AddSpeakerType(int amount) {
    if (!Live()) return;
    int v = Whole(Option(4)) + amount;
    // Three types, 0 to 2, in a circle: one below 0 is 2 and one above 2 is 0.
    if (v < 0) v = 2;
    if (v > 2) v = 0;
    SetOption(4, static_cast<float>(v));
    Wrote();
    UpdateSpeakerUI();
}

void EditMenu::UpdateSpeakerUI() {
    if (!item) return;
    const int note = Whole(Option(1));
    if (Slider* s = noteSlider.get()) s->SetValueWithoutNotify(static_cast<float>(note));
    const MenuOption* noteOption = item->menuOptions.size() > 1 ? &item->menuOptions[1] : nullptr;
    std::string noteName = std::to_string(note);
    // A note without a name is shown as its number.
    if (noteOption && note >= 0 && note < static_cast<int>(noteOption->valueNames.size()))
        noteName = noteOption->valueNames[static_cast<std::size_t>(note)];
    SetBoth(noteTexts, noteName);
    const int octave = Whole(Option(2));
    if (Text* t = octaveText.get()) t->SetText(octave > 0 ? "Octave: +" + std::to_string(octave) : "Octave: " + std::to_string(octave));
    if (Slider* s = durationSlider.get()) s->SetValueWithoutNotify(static_cast<float>(Whole(Option(3) * 10)));
    SetBoth(durationTexts, Number(Option(3)));
    if (Text* t = typeText.get()) {
        if (item->menuOptions.size() > 4) {
            const MenuOption& o = item->menuOptions[4];
            t->SetText(o.GetName() + ": " + o.GetValueName(Option(4)));
        } else {
            t->SetText(std::to_string(Whole(Option(4))));
        }
    }
    // Each refresh plays the note again, so a change of pitch, octave or duration is heard at
    // once. Notes above 12 stay silent.
    if (note <= 12)
        if (LevelEditor* e = editor.get()) e->PlayNote(*placement, 0.3f);
}

// ---- polling -------------------------------------------------------------------------------

void EditMenu::Update() {
    // Live() runs every frame, so the menu also closes without a click once its target has gone.
    if (!placement || !Live()) return;
    if (speakerPanel.get() && speakerPanel->gameObject().activeSelf()) {
        if (Slider* s = noteSlider.get(); s && Whole(s->value()) != lastNote) {
            SetOption(1, s->value());
            // Remembered at once, so one move of the slider is written a single time and not in
            // each frame.
            lastNote = Whole(s->value());
            Wrote();
            UpdateSpeakerUI();
        }
        if (Slider* s = durationSlider.get(); s && Whole(s->value()) != lastDuration) {
            SetOption(3, s->value() / 10);
            lastDuration = Whole(s->value());
            Wrote();
            UpdateSpeakerUI();
        }
    }
    if (npcPanel.get() && npcPanel->gameObject().activeSelf())
        if (Toggle* t = isEnemyToggle.get(); t && t->isOn() != lastEnemyToggle) {
            placement->npcEnemy = lastEnemyToggle = t->isOn();
            Wrote();
            UpdateNPCUI();
            Sound(18);
        }
    if (optionPanel.get() && optionPanel->gameObject().activeSelf() && item)
        for (std::size_t i = 0; i < item->menuOptions.size() && i < optionSliders.size() && i < lastOptionSl.size(); ++i) {
            const MenuOption& o = item->menuOptions[i];
            const Slider* s = optionSliders[i].get();
            if (!o.useSlider || !s || Whole(s->value()) == lastOptionSl[i]) continue;
            SetOption(i, o.min + s->value() * o.increment);
            Wrote();
            // Besides the text, this stores the new slider position, which ends the difference
            // tested above.
            UpdateOptionText(static_cast<int>(i));
        }
}

/*
 * Builds the item palette from the catalogue, slides it open and shut, scrolls it and feeds the
 * quick buttons. Build runs once and must come first, since it sets the widths and scroll limits
 * that the other methods use. Opening and closing set just a target width; Slide moves towards it
 * frame by frame and shows the controls when the panel is fully open. SetToBlock and SetToEffect
 * choose the inventory that ScrollStep moves. A tap on an entry reaches AddItemButton, then
 * AddItem, which activates the first quick button.
 */
#include "_Scripts/editor/Toolbar.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/editor/EditMenu.h"
#include "_Scripts/editor/LevelEditor.h"
#include "_Scripts/editor/ToolButton.h"
#include "_Scripts/play/Game.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace kvx;

namespace {
// The range check protects the section arrays in Build, which are indexed by this value.
bool BlockItem(const Item& it) { return it.section != ToolSection::None && static_cast<int>(it.section) < Toolbar::kSections; }
bool EffectItem(const Item& it) {
    // A block section takes precedence, so an item lands in at most one of the two inventories.
    return it.section == ToolSection::None && it.sectionE != EffectSection::None &&
           static_cast<int>(it.sectionE) < Toolbar::kSections;
}
} // namespace

void Toolbar::Start() {
    if (!editor.get())
        if (Game* g = GameVar::g.get()) editor = dynamic_cast<LevelEditor*>(g->editor);
    Build();
}

void Toolbar::Build() {
    if (built_) return;
    // Build creates buttons, so a second run would double the palette.
    built_ = true;
    open = false;
    // The resting heights are read before LateUpdate starts to move the arrows around them.
    if (RectTransform* a = toolUpArrow.get()) upY = a->anchoredPosition().y;
    if (RectTransform* a = toolDownArrow.get()) downY = a->anchoredPosition().y;
    // The layout follows the screen the palette is built for; the shared ratio may still
    // hold the last scene's.
    if (const EventSystem* es = EventSystem::current(); es && es->screenSize().x > 0 && es->screenSize().y > 0)
        GameVar::aspectRatio = static_cast<float>(es->screenSize().x) / static_cast<float>(es->screenSize().y);
    wide = WideLayout(GameVar::aspectRatio);
    maxWidth = wide ? 1640 : 1200;
    if (RectTransform* i = infoBack.get()) {
        i->SetSizeDelta(wide ? Vector2{685, 188} : Vector2{590, 220});
        // Against the panel's right edge, whichever its width.
        i->SetAnchoredPosition({static_cast<float>(maxWidth) - i->sizeDelta().x - 30, i->anchoredPosition().y});
    }
    if (RectTransform* p = itemPanel.get()) {
        p->SetAnchoredPosition(wide ? Vector2{0, -250} : Vector2{0, -295});
        p->SetSizeDelta(wide ? Vector2{1590, 3000} : Vector2{1150, 3000});
    }

    // One walk of the catalogue; the sections follow one another in section order and
    // the items of a section keep catalogue order.
    std::array<std::vector<const Item*>, kSections> blockLists, effectLists;
    for (const Item& it : GameVar::items) {
        if (BlockItem(it)) blockLists[static_cast<std::size_t>(it.section)].push_back(&it);
        else if (EffectItem(it)) effectLists[static_cast<std::size_t>(it.sectionE)].push_back(&it);
    }
    // Clones the template under the template's own parent, so the copy inherits its place in the
    // inventory. The copy is switched on in case the template is inactive. A missing template
    // skips the item.
    auto make = [&](ToolButton* templ, const Item& it, Vector2 pos, float scale, std::vector<Handle<ToolButton>>& into) {
        if (!templ) return;
        Transform* parent = templ->transform().parent();
        GameObject* o = Instantiate(templ->gameObject(), parent);
        o->SetActive(true);
        if (auto* r = o->GetComponent<RectTransform>()) r->SetAnchoredPosition(pos);
        o->transform().SetLocalScale({scale, scale, 1});
        auto* b = o->GetComponent<ToolButton>();
        b->toolbar = this;
        b->SetItem(it.number);
        into.emplace_back(b);
    };
    maxLengthB = maxLengthE = 0;
    if (wide) {
        // In the wide layout a section is a column, so the number of rows is that of the longest
        // section.
        for (int col = 0; col < kSections; ++col) {
            const auto& bl = blockLists[static_cast<std::size_t>(col)];
            for (std::size_t r = 0; r < bl.size(); ++r)
                make(toolButtonTemplate.get(), *bl[r], WidePos(col, static_cast<int>(r)), 1.1f, blockButtons);
            maxLengthB = std::max(maxLengthB, static_cast<int>(bl.size()));
            const auto& el = effectLists[static_cast<std::size_t>(col)];
            for (std::size_t r = 0; r < el.size(); ++r)
                make(effectButtonTemplate.get(), *el[r], WidePos(col, static_cast<int>(r)), 1.1f, effectButtons);
            maxLengthE = std::max(maxLengthE, static_cast<int>(el.size()));
        }
    } else {
        // In the narrow layout the sections run on without a gap, six to a row. The counters are
        // read before they grow: the 12th item has nb = 11 and gives 2 rows, the 13th has 12 and
        // gives 3.
        int nb = 0, ne = 0;
        for (int s = 0; s < kSections; ++s) {
            for (const Item* it : blockLists[static_cast<std::size_t>(s)]) {
                make(toolButtonTemplate.get(), *it, NarrowPos(nb), 1, blockButtons);
                maxLengthB = nb / 6 + 1;
                ++nb;
            }
            for (const Item* it : effectLists[static_cast<std::size_t>(s)]) {
                make(effectButtonTemplate.get(), *it, NarrowPos(ne), 1, effectButtons);
                maxLengthE = ne / 6 + 1;
                ++ne;
            }
        }
    }
    SetRowCount(wide ? 2 : 1);
    maxLength = maxLengthB;
    maxScrollB = MaxScrollFor(maxLengthB);
    maxScrollE = MaxScrollFor(maxLengthE);
    maxScroll = maxScrollB;
    // The quick buttons start empty and hidden, until AddItem fills them from the top.
    for (auto& h : toolButtons)
        if (ToolButton* b = h.get()) b->SetItem(-1);
    if (RectTransform* t = infoText.get() ? &RectTransform::Ensure(infoText->gameObject()) : nullptr)
        if (RectTransform* i = infoBack.get()) t->SetSizeDelta(i->sizeDelta() - Vector2{15, 25});
    // Must follow the limits above, because it copies the row count and scroll limit of the block
    // inventory into the current ones.
    SetToBlock(false);
    if (RectTransform* m = menuBack.get()) m->SetSizeDelta({0, m->sizeDelta().y});
    targetWidth = 0;
    ShowControls(false);
    if (GameObject* b = black.get()) b->SetActive(false);
}

void Toolbar::SetRowCount(int count) {
    // One or two rows are possible; other values are pulled into that range. Each row takes 170
    // units of width, so two need 340.
    count = std::clamp(count, 1, 2);
    minWidth = count * 170;
    toolRows = count;
    if (Text* t = rowButtonText.get()) t->SetText(count == 1 ? "|" : "||");
    if (RectTransform* b = toolBack.get()) b->SetSizeDelta({static_cast<float>(minWidth), b->sizeDelta().y});
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (GameObject* r = rows[i].get()) r->SetActive(static_cast<int>(i) < count);
    if (LevelEditor* e = editor.get()) {
        // The editor counts from zero, so two rows are stored as 1. Its screen bounds depend on
        // the bar's width and are checked afterwards.
        e->rowCount = count - 1;
        e->CheckScreenBounds();
    }
}

void Toolbar::ToggleRowCount() { SetRowCount(toolRows == 1 ? 2 : 1); }

float Toolbar::ScrollY() const {
    const RectTransform* c = currentInventory.get();
    return c ? c->anchoredPosition().y : 0;
}

void Toolbar::SetScroll(float y) {
    if (RectTransform* c = currentInventory.get()) c->SetAnchoredPosition({c->anchoredPosition().x, y});
}

void Toolbar::SetToBlock(bool fromButton) {
    // Build and OpenToolbar pass false, so the click is heard for a real press alone.
    if (fromButton)
        if (LevelEditor* e = editor.get()) e->Sound(18);
    if (RectTransform* t = toolInventory.get()) t->gameObject().SetActive(true);
    if (RectTransform* t = effectInventory.get()) t->gameObject().SetActive(false);
    // ScrollY and SetScroll act on this inventory. It has to change together with maxScroll, or
    // scrolling would stop at the other list's end.
    currentInventory = toolInventory;
    maxLength = maxLengthB;
    maxScroll = maxScrollB;
    if (RectTransform* s = sectionSelect.get())
        if (GameObject* b = blockButton.get()) s->SetAnchoredPosition(RectTransform::Ensure(*b).anchoredPosition());
    // Both inventories go back to the top, so the next switch does not start in the middle of a
    // list.
    for (RectTransform* t : {toolInventory.get(), effectInventory.get()})
        if (t) t->SetAnchoredPosition({0, 0});
}

void Toolbar::SetToEffect(bool fromButton) {
    if (fromButton)
        if (LevelEditor* e = editor.get()) e->Sound(18);
    if (RectTransform* t = toolInventory.get()) t->gameObject().SetActive(false);
    if (RectTransform* t = effectInventory.get()) t->gameObject().SetActive(true);
    currentInventory = effectInventory;
    maxLength = maxLengthE;
    maxScroll = maxScrollE;
    if (RectTransform* s = sectionSelect.get())
        if (GameObject* b = effectButton.get()) s->SetAnchoredPosition(RectTransform::Ensure(*b).anchoredPosition());
    for (RectTransform* t : {toolInventory.get(), effectInventory.get()})
        if (t) t->SetAnchoredPosition({0, 0});
}

// Slide calls this with true at full width, and CloseToolbar with false before the panel shrinks,
// so the controls do not hang over a half-open panel.
void Toolbar::ShowControls(bool show) {
    for (RectTransform* r : {toolUpArrow.get(), toolDownArrow.get(), infoBack.get(), sectionSelect.get()})
        if (r) r->gameObject().SetActive(show);
    for (auto& h : toolText)
        if (GameObject* o = h.get()) o->SetActive(show);
    for (GameObject* o : {rowButton.get(), backButton.get(), blockButton.get(), effectButton.get()})
        if (o) o->SetActive(show);
    if (RectTransform* p = itemPanel.get()) p->gameObject().SetActive(show);
}

void Toolbar::OpenToolbar() {
    LevelEditor* e = editor.get();
    // Refused while an object is held or a copy or paste is under way.
    if (e && (e->grabbing || e->copyMode || e->pasteMode)) return;
    if (e)
        if (EditMenu* m = e->editMenu.get()) m->CloseMenu();
    if (e) e->Sound(17);
    if (GameObject* b = black.get()) b->SetActive(true);
    // These two stay hidden until Slide has brought the panel back to width 0, not merely until
    // closing starts.
    for (GameObject* o : {pauseButton.get(), openButton.get()})
        if (o) o->SetActive(false);
    SetToBlock(false);
    targetWidth = static_cast<float>(maxWidth);
    if (e)
        if (GameObject* m = e->otherMoveButtons.get()) m->SetActive(false);
    currentInventory = toolInventory;
    open = true;
}

void Toolbar::CloseToolbar() {
    LevelEditor* e = editor.get();
    if (e) e->Sound(13);
    ShowControls(false);
    targetWidth = 0;
    if (e)
        if (GameObject* m = e->otherMoveButtons.get()) m->SetActive(true);
    open = false;
}

float Toolbar::Width() const {
    const RectTransform* m = menuBack.get();
    return m ? m->sizeDelta().x : 0;
}

void Toolbar::Slide(float dt) {
    RectTransform* m = menuBack.get();
    if (!m) return;
    const float w = m->sizeDelta().x;
    if (w == targetWidth) return;
    // With speedMult 1 the panel moves 2400 units a second, so the wide one opens in about 0.7
    // seconds whatever the frame rate.
    const float step = dt * 2400 * static_cast<float>(speedMult);
    // The step is cut off at the target, so the width reaches it exactly and the equality test
    // above can end the movement.
    float next = w < targetWidth ? std::min(targetWidth, w + step) : std::max(targetWidth, w - step);
    m->SetSizeDelta({next, m->sizeDelta().y});
    // The open flag matters when closing has just begun and a frame of zero length leaves the
    // panel at full width; the controls must not come back then.
    if (next >= static_cast<float>(maxWidth) && open) {
        ShowControls(true);
    } else if (next <= 0) {
        if (GameObject* b = black.get()) b->SetActive(false);
        for (GameObject* o : {pauseButton.get(), openButton.get()})
            if (o) o->SetActive(true);
    }
}

void Toolbar::Update() {
    // Runs while closed too, or the closing movement would stop at its first step.
    Slide(Time::deltaTime());
    if (open) ScrollStep();
}

void Toolbar::ScrollStep() {
    const LevelEditor* e = editor.get();
    const bool touch = e && e->touchControls;
    Vector2 pointer;
    bool down = false, began = false;
    if (touch) {
        // Exactly one finger scrolls; a second one ends the drag.
        if (Input::touchCount() == 1) {
            const Touch t = Input::GetTouch(0);
            pointer = t.position;
            down = true;
            began = t.phase == TouchPhase::Began;
        }
    } else if (Input::GetMouseButton(0)) {
        pointer = Input::mousePosition();
        down = true;
        began = Input::GetMouseButtonDown(0);
    }
    bool overScroll = false;
    if (down)
        if (EventSystem* es = EventSystem::current()) {
            const auto hits = es->RaycastAll(pointer);
            // Just the topmost hit counts, so something lying over the inventory keeps a drag from
            // starting there.
            overScroll = !hits.empty() && hits.front().gameObject && hits.front().gameObject->CompareTag("Scroll");
        }
    // A drag that began on the inventory keeps scrolling over its buttons.
    if (down && (overScroll || (touching && !began))) {
        // A pointer that slides in from outside also counts as a first frame. Its old position is
        // then discarded and the list does not jump.
        firstTouchFrame = began || !touching;
        touching = true;
        touchPos = pointer;
        if (firstTouchFrame) {
            touchLast = pointer;
            // The scroll position at the start of the drag is what AddItemButton later compares
            // against.
            firstToolPos = {0, ScrollY()};
        }
    } else {
        touching = firstTouchFrame = false;
    }
    if (touching) {
        const EventSystem* es = EventSystem::current();
        const float h = static_cast<float>(std::max(1, es ? es->screenSize().y : 1200));
        // Converts pixels into units of a screen 1200 high: 10 pixels on a screen of 600 scroll by
        // 20. The height is at least 1, which rules out a division by zero.
        speed = (touchPos.y - touchLast.y) / h * 1200;
        SetScroll(ScrollY() + speed);
        touchLast = touchPos;
    }
    // The upper limit is applied first, so a list with a negative limit still ends at 0.
    if (ScrollY() > maxScroll) SetScroll(maxScroll);
    if (ScrollY() < 0) SetScroll(0);
}

void Toolbar::LateUpdate() {
    if (!open) return;
    const float y = ScrollY();
    // An arrow shows while more than 5 units remain in its direction. This overrides what
    // ShowControls set.
    if (RectTransform* d = toolDownArrow.get()) d->gameObject().SetActive(Width() >= static_cast<float>(maxWidth) && y < maxScroll - 5);
    if (RectTransform* u = toolUpArrow.get()) u->gameObject().SetActive(Width() >= static_cast<float>(maxWidth) && y > 5);
    // The offset swings between -10 and 10 at 60 units a second. It is pinned at the ends, so a
    // long frame cannot throw the arrows far off.
    arrowOffset += Time::deltaTime() * 60 * static_cast<float>(arrowDir);
    if (arrowOffset >= 10) {
        arrowOffset = 10;
        arrowDir = -1;
    } else if (arrowOffset <= -10) {
        arrowOffset = -10;
        arrowDir = 1;
    }
    // Opposite signs make the two arrows move apart and together.
    if (RectTransform* u = toolUpArrow.get()) u->SetAnchoredPosition({u->anchoredPosition().x, upY + arrowOffset});
    if (RectTransform* d = toolDownArrow.get()) d->SetAnchoredPosition({d->anchoredPosition().x, downY - arrowOffset});
}

void Toolbar::AddItemButton(const Item& item) {
    // A tap that ended a scroll is no choice.
    const Vector2 now{0, ScrollY()};
    // The distance is measured in scrolling, not in pointer travel: from 100 to 125 is 25 and the
    // tap is dropped, while up to 20 is still a choice.
    if ((now - firstToolPos).magnitude() > 20) return;
    AddItem(item);
}

void Toolbar::AddItem(const Item& item) {
    if (toolButtons.empty()) return;
    auto newPlacement = std::make_shared<Placement>(item.GetDefaultPlacement());
    // If the item is not among the quick buttons, the last one is given up.
    std::size_t a = toolButtons.size() - 1;
    for (std::size_t i = 0; i < toolButtons.size(); ++i) {
        const ToolButton* b = toolButtons[i].get();
        // Type and colour must both match, so the same item in two colours can keep two buttons.
        if (b && b->gameObject().activeSelf() && b->placement && b->placement->type == newPlacement->type &&
            b->placement->color == newPlacement->color)
            a = i;
    }
    // Entries move down one place, starting at slot a, so each is read before it is overwritten.
    // With A B C D, adding C gives C A B D, and adding E gives E A B C.
    for (std::size_t k = a; k >= 1; --k) {
        ToolButton* to = toolButtons[k].get();
        const ToolButton* from = toolButtons[k - 1].get();
        if (to && from) to->SetPlacement(from->placement);
    }
    ToolButton* top = toolButtons[0].get();
    if (!top) return;
    // The first button gets a new default placement, so an item chosen again loses the properties
    // set on its old button.
    top->SetPlacement(newPlacement);
    top->Activate();
    if (Text* t = infoText.get()) t->SetText(item.GetType() + "\n" + item.GetDescription());
    // Done after the shift, since the buttons now stand for other items.
    UpdateInteractable();
}

void Toolbar::UpdateInteractable() {
    const LevelEditor* e = editor.get();
    // Without an editor the front is assumed, and nothing is disabled.
    const bool fore = !e || e->fore;
    for (auto& h : toolButtons) {
        ToolButton* b = h.get();
        if (!b) continue;
        const Item* it = b->placement ? GameVar::GetItem(b->placement->type) : nullptr;
        // On the background, ground and slopes are usable even without the background flag. A
        // button with no known item stays enabled.
        const bool ok = fore || !it || it->background || it->itemType == ItemType::Ground || it->itemType == ItemType::Slope;
        b->SetInteractable(ok);
    }
}

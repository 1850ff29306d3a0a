/*
 * Holds a list of options and a chosen index, and builds a temporary canvas to pick from. Value
 * changes made through SetValue, SetOptions or a click on an entry pass through Set, which clamps,
 * refreshes the caption and notifies. Show creates the list as a separate root object held by
 * list_, and that handle alone decides whether the dropdown counts as expanded. Hide is therefore
 * called on disable and destroy as well, since the list is not a child of the widget.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace kvx {

namespace {
// Added to the root canvas's order: with a root at 5 the list draws at 30005, above canvases of
// lower order.
constexpr int kListSortingOffset = 30000;
constexpr float kTextMargin = 10;
} // namespace

Dropdown::Dropdown(const Dropdown& o)
    : Selectable(o), options_(o.options_), value_(o.value_), captionText_(o.captionText_), itemHeight_(o.itemHeight_),
      listColor_(o.listColor_), onValueChanged_(o.onValueChanged_) {}

// The old index is kept if it still fits. With value 4 and three new options it is clamped to 2
// and listeners run; with value 1 nothing is notified.
void Dropdown::SetOptions(std::vector<OptionData> options) {
    options_ = std::move(options);
    Set(value_, true);
    RefreshShownValue();
}

// Appending leaves the index valid, so only the caption needs refreshing, which matters when the
// list was empty before.
void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) options_.push_back({t});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options_.clear();
    value_ = 0;
    RefreshShownValue();
}

bool Dropdown::Set(int v, bool notify) {
    // An empty list must be handled apart, because clamp would get an upper bound of -1, below its
    // lower bound.
    v = options_.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
    const bool changed = v != value_;
    value_ = v;
    RefreshShownValue();
    // The value and caption are already updated here, so a listener reads the new state.
    if (changed && notify) onValueChanged_.Invoke(value_);
    return changed;
}

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::RefreshShownValue() {
    // The handle yields null when no caption was set or it has been destroyed. With no options the
    // caption is blank, and value_ is not used as an index.
    if (Text* t = captionText_.get())
        t->SetText(options_.empty() ? std::string() : options_[static_cast<std::size_t>(value_)].text);
}

void Dropdown::SetCaptionText(Text* t) {
    captionText_ = t;
    RefreshShownValue();
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    if (isExpanded()) Hide();
    else Show();
}

void Dropdown::Show() {
    if (isExpanded() || !IsInteractable() || options_.empty()) return;
    Canvas* own = GetComponentInParent<Canvas>();
    if (!own) return;
    Canvas* root = own->rootCanvas();
    // The placement below treats world coordinates as screen pixels, which holds only for an
    // overlay canvas.
    if (root->renderMode() != RenderMode::ScreenSpaceOverlay) return;
    EventSystem* es = EventSystem::current();
    const Vector2Int screenSize = es ? es->screenSize() : Vector2Int{1280, 720};
    const Vector2 screen = screenSize;

    // Its own canvas above every other, with the same scaling as the widget's.
    GameObject* listRoot = GameObject::Create("Dropdown List");
    auto* canvas = listRoot->AddComponent<Canvas>();
    canvas->SetScaleMode(root->scaleMode());
    canvas->SetReferenceResolution(root->referenceResolution());
    canvas->SetMatchWidthOrHeight(root->matchWidthOrHeight());
    canvas->SetConstantScaleFactor(root->constantScaleFactor());
    canvas->SetSortingOrder(root->sortingOrder() + kListSortingOffset);
    listRoot->AddComponent<GraphicRaycaster>();
    // Laid out at once, because the scale factor is read on the next line and the widgets below
    // are sized with it.
    canvas->UpdateLayout(screen);
    const float s = canvas->scaleFactor();
    list_ = listRoot;
    // The listeners hold a handle, not a raw pointer, so they can tell when the dropdown is gone.
    Handle<Dropdown> self(this);

    // A press outside the entries closes the list.
    RectTransform* blocker = RectTransform::Create("Blocker", &listRoot->transform());
    // Anchors at opposite corners with no size delta stretch the blocker over the whole canvas.
    blocker->SetAnchors({0, 0}, {1, 1});
    blocker->SetSizeDelta({0, 0});
    blocker->gameObject().AddComponent<Image>()->SetColor(Color::clear());
    blocker->gameObject().AddComponent<Button>()->onClick().AddListener([self] {
        if (self) self->Hide();
    });

    const Rect at = RectTransform::Ensure(gameObject()).worldRect();
    // The world rectangle is in pixels, and dividing by the scale gives canvas units.
    const float width = at.width / s;
    const float item = itemHeight_ > 0 ? itemHeight_ : at.height / s;
    const float height = item * static_cast<float>(options_.size());
    // Opens below when it fits, or when it fits on neither side. A list 160 pixels high under a
    // widget spanning y 100 to 140 would reach -60, so on a 720 pixel screen it opens above, up to
    // 300.
    const bool below = at.yMin() - height * s >= 0 || at.yMax() + height * s > screen.y;
    RectTransform* panel = RectTransform::Create("List", &listRoot->transform());
    // The pivot is the panel's top left corner when opening down and its bottom left when opening
    // up, so the panel grows away from the widget.
    panel->SetPivot({0, below ? 1.0f : 0.0f});
    panel->SetSizeDelta({width, height});
    const Vector2 corner{at.xMin(), below ? at.yMin() : at.yMax()};
    // The canvas is centred on the screen, so the corner is taken relative to the centre and then
    // converted to canvas units.
    panel->SetAnchoredPosition((corner - screen * 0.5f) / s);
    panel->gameObject().AddComponent<Image>()->SetColor(listColor_);

    const Text* caption = captionText_.get();
    for (std::size_t i = 0; i < options_.size(); ++i) {
        RectTransform* entry = RectTransform::Create("Item " + std::to_string(i), &panel->transform());
        entry->SetAnchors({0, 1}, {1, 1});
        entry->SetPivot({0.5f, 1});
        entry->SetSizeDelta({0, item});
        // Entries hang from the panel's top edge; at a height of 30 the third one sits at -60.
        entry->SetAnchoredPosition({0, -item * static_cast<float>(i)});
        auto* back = entry->gameObject().AddComponent<Image>();
        back->SetColor(static_cast<int>(i) == value_ ? Color{0.85f, 0.85f, 0.85f, 1} : Color::white());
        const int index = static_cast<int>(i);
        entry->gameObject().AddComponent<Button>()->onClick().AddListener([self, index] {
            if (!self) return;
            self->SetValue(index);
            self->Hide();
        });
        RectTransform* label = RectTransform::Create("Item Label", &entry->transform());
        label->SetAnchors({0, 0}, {1, 1});
        // Stretched to the entry but 20 units narrower, which leaves the margin of 10 on each side
        // when centred.
        label->SetSizeDelta({-2 * kTextMargin, 0});
        auto* text = label->gameObject().AddComponent<Text>();
        text->SetText(options_[i].text);
        text->SetAlignment(TextAnchor::MiddleLeft);
        if (caption) {
            text->SetFont(caption->font());
            text->SetFontSize(caption->fontSize());
            text->SetFontStyle(caption->fontStyle());
            text->SetColor(caption->color());
        } else {
            text->SetColor(Color::black());
        }
    }
}

// Calling this with no open list does nothing. The handle is cleared first, so isExpanded() is
// already false while the list is being deactivated.
void Dropdown::Hide() {
    GameObject* list = list_.get();
    if (!list) return;
    list_ = nullptr;
    list->SetActive(false); // gone at once, destroyed at the end of the frame
    Destroy(list);
}

// The list is its own root object, so it would stay on screen if only the widget were disabled.
void Dropdown::OnDisable() {
    Hide();
    Selectable::OnDisable();
}

void Dropdown::OnDestroy() { Hide(); }

} // namespace kvx

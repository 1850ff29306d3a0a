/*
 * Derives one visual state from pointer, selection and enable events and tints the target graphic
 * with that state's colour. Handlers change a count or flag, then call ApplyState, which works the
 * state out afresh through currentSelectionState. Pointers are counted, so lifting one of two
 * fingers leaves the widget pressed.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace kvx {

// Copies settings only; the pointer counts and selected flag keep their initial values, so a copy
// of a pressed widget starts unpressed.
Selectable::Selectable(const Selectable& o)
    : Component(o), interactable_(o.interactable_), targetGraphic_(o.targetGraphic_), transition_(o.transition_),
      colors_(o.colors_) {}

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    if (!on) {
        pointerDown_ = 0;
        if (auto* es = EventSystem::current(); es && es->currentSelectedGameObject() == &gameObject())
            es->SetSelectedGameObject(nullptr);
    }
    ApplyState();
}

void Selectable::SetTargetGraphic(Graphic* g) {
    // ApplyState touches only the current target, so the old graphic would otherwise keep its last
    // tint.
    if (Graphic* old = targetGraphic_.get(); old && old != g) old->SetTint(Color::white());
    targetGraphic_ = g;
    ApplyState();
}

void Selectable::SetTransition(Transition t) {
    transition_ = t;
    // ApplyState returns early for None, so the tint has to be removed here.
    if (t == Transition::None)
        if (Graphic* g = targetGraphic_.get()) g->SetTint(Color::white());
    ApplyState();
}

void Selectable::SetColors(const ColorBlock& c) {
    colors_ = c;
    ApplyState();
}

SelectionState Selectable::currentSelectionState() const {
    // The order of these tests is the priority: a selected widget with a pointer over it shows
    // Selected, not Highlighted.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_ > 0) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (pointerInside_ > 0) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::ApplyState() {
    Graphic* g = targetGraphic_.get();
    if (!g || transition_ != Transition::ColorTint) return;
    Color c = colors_.normalColor;
    switch (currentSelectionState()) {
    case SelectionState::Normal: c = colors_.normalColor; break;
    case SelectionState::Highlighted: c = colors_.highlightedColor; break;
    case SelectionState::Pressed: c = colors_.pressedColor; break;
    case SelectionState::Selected: c = colors_.selectedColor; break;
    case SelectionState::Disabled: c = colors_.disabledColor; break;
    }
    g->SetTint(c * colors_.colorMultiplier);
}

void Selectable::Awake() {
    RectTransform::Ensure(gameObject());
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyState(); }

void Selectable::OnDisable() {
    pointerInside_ = 0;
    pointerDown_ = 0;
    selected_ = false;
    if (Graphic* g = targetGraphic_.get(); g && transition_ == Transition::ColorTint) g->SetTint(Color::white());
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    ++pointerDown_;
    if (auto* es = EventSystem::current()) es->SetSelectedGameObject(&gameObject());
    ApplyState();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // OnDisable and SetInteractable(false) zero the count while a finger may still be down.
    // Without the floor, its late release would give -1 and the next press would only reach 0,
    // which is not Pressed.
    pointerDown_ = std::max(0, pointerDown_ - 1);
    ApplyState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    ++pointerInside_;
    ApplyState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = std::max(0, pointerInside_ - 1);
    ApplyState();
}

void Selectable::OnSelect() {
    selected_ = true;
    ApplyState();
}

void Selectable::OnDeselect() {
    selected_ = false;
    ApplyState();
}

} // namespace kvx

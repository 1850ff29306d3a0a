/*
 * Runs the click listeners, but only while the widget is interactable.
 */
#include "engine/ui/Button.h"

namespace kvx {

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) onClick_.Invoke();
}

} // namespace kvx

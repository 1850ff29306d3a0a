#pragma once
// A clickable widget: a press and release over it runs onClick while it is interactable.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace kvx {

class Button final : public Selectable, public IPointerClickHandler {
    KVX_COMPONENT(Button)
public:
    UiEvent<>& onClick() { return onClick_; }

    void OnPointerClick(PointerEventData& e) override;

private:
    UiEvent<> onClick_;
};

} // namespace kvx

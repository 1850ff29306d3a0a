#pragma once
// An on/off widget: a click flips isOn. The checkmark graphic is shown while on.
// Every change of the value, by a click or by code, runs onValueChanged.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace kvx {

class Toggle final : public Selectable, public IPointerClickHandler {
    KVX_COMPONENT(Toggle)
public:
    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    Graphic* graphic() const { return graphic_.get(); }
    void SetGraphic(Graphic* g);

    UiEvent<bool>& onValueChanged() { return onValueChanged_; }

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;

private:
    void ShowGraphic();

    bool isOn_ = true;
    Handle<Graphic> graphic_;
    UiEvent<bool> onValueChanged_;
};

} // namespace kvx

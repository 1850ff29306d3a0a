#pragma once
// A value between minValue and maxValue set by pressing or dragging along the slider.
//
// The pointer's place along the track gives the value: the track is the parent of the
// handle (or of the fill) when there is one, else the slider's own rectangle. The fill is
// stretched from the start to the value and the handle sits at the value. Every change of
// the value, by the pointer or by code, runs onValueChanged.
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace kvx {

class Slider final : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    KVX_COMPONENT(Slider)
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);
    Direction direction() const { return direction_; }
    void SetDirection(Direction d);

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    RectTransform* fillRect() const { return fillRect_.get(); }
    void SetFillRect(RectTransform* r);
    RectTransform* handleRect() const { return handleRect_.get(); }
    void SetHandleRect(RectTransform* r);

    UiEvent<float>& onValueChanged() { return onValueChanged_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnEnable() override;

private:
    float Clamped(float v) const;
    bool Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateFromPointer(Vector2 screenPoint);
    RectTransform* Track() const;

    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    Direction direction_ = Direction::LeftToRight;
    float value_ = 0;
    Handle<RectTransform> fillRect_;
    Handle<RectTransform> handleRect_;
    UiEvent<float> onValueChanged_;
};

} // namespace kvx

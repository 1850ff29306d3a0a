/*
 * Keeps a value within its limits and shows it by rewriting the anchors of the fill and handle.
 * Changes to the value or the limits go through Set, which clamps, stores, updates the visuals and
 * then notifies. Pointer input runs the other way: the place along the track becomes a fraction,
 * then a value, and ends in Set too.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace kvx {

float Slider::Clamped(float v) const {
    // The limits may be given in reverse: min 10 and max 0 still clamp to 0..10.
    const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

bool Slider::Set(float v, bool notify) {
    v = Clamped(v);
    const bool changed = v != value_;
    value_ = v;
    // Runs even when the value is unchanged, since a new limit moves the same value to another
    // fraction. It also precedes the callback, so listeners find the value and visuals up to date.
    UpdateVisuals();
    if (changed && notify) onValueChanged_.Invoke(value_);
    return changed;
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
    minValue_ = v;
    Set(value_, true);
}
void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    // Setting the current value again pulls it into the new range: with value 8, lowering the
    // maximum from 10 to 5 gives 5 and notifies.
    Set(value_, true);
}
void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
}
void Slider::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    if (minValue_ == maxValue_) return 0;
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float t) { SetValue(Mathf::Lerp(minValue_, maxValue_, Mathf::Clamp01(t))); }

void Slider::SetFillRect(RectTransform* r) {
    fillRect_ = r;
    UpdateVisuals();
}
void Slider::SetHandleRect(RectTransform* r) {
    handleRect_ = r;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const bool vertical = direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
    const bool reverse = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    const float t = normalizedValue();
    // Writes only the coordinate along the slide direction; the anchors across it stay as they
    // were set.
    auto set = [&](Vector2& v, float x) { (vertical ? v.y : v.x) = x; };
    if (RectTransform* fill = fillRect_.get()) {
        // At t = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed.
        Vector2 lo = fill->anchorMin(), hi = fill->anchorMax();
        set(lo, reverse ? 1 - t : 0);
        set(hi, reverse ? 1 : t);
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect_.get()) {
        Vector2 lo = handle->anchorMin(), hi = handle->anchorMax();
        const float at = reverse ? 1 - t : t;
        set(lo, at);
        set(hi, at);
        handle->SetAnchors(lo, hi);
    }
}

RectTransform* Slider::Track() const {
    for (RectTransform* part : {handleRect_.get(), fillRect_.get()})
        if (part)
            if (Transform* p = part->transform().parent())
                if (auto* rt = p->gameObject().GetComponent<RectTransform>()) return rt;
    return gameObject().GetComponent<RectTransform>();
}

void Slider::UpdateFromPointer(Vector2 screenPoint) {
    RectTransform* track = Track();
    if (!track) return;
    const Rect r = track->rect();
    const Vector2 local = track->WorldToLocal(screenPoint);
    const bool vertical = direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
    const bool reverse = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    const float length = vertical ? r.height : r.width;
    if (length <= 0) return;
    // On a track 200 wide with a centred pivot, xMin is -100, so local x = -50 gives 50 / 200 =
    // 0.25, or 0.75 when reversed. Clamping holds the value at an end when a drag leaves the
    // track.
    float t = Mathf::Clamp01(((vertical ? local.y - r.yMin() : local.x - r.xMin())) / length);
    if (reverse) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) UpdateFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) UpdateFromPointer(e.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Clamps the value and places the fill and handle without telling listeners.
    Set(value_, false);
}

} // namespace kvx

#include "engine/ui/ScrollRect.h"

#include <algorithm>

namespace kvx {

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewport_.get()) return v;
    return GetComponent<RectTransform>();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* view = viewport();
    if (!view || !content_) return;
    dragging_ = true;
    // From the press, so the content stays under the finger over the drag threshold too.
    pointerStart_ = view->WorldToLocal(e.pressPosition);
    contentStart_ = content_->anchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* view = viewport();
    if (!dragging_ || !view || !content_) return;
    const Vector2 delta = view->WorldToLocal(e.position) - pointerStart_;
    MoveTo(contentStart_ + delta);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!content_) return;
    Vector2 delta = e.scrollDelta;
    // The wheel turned away from the user (y > 0) shows what is above: the content goes down.
    delta.y = -delta.y;
    if (vertical_ && !horizontal_ && delta.y == 0) delta.y = delta.x;
    if (horizontal_ && !vertical_ && delta.x == 0) delta.x = delta.y;
    MoveTo(content_->anchoredPosition() + delta * sensitivity_);
}

void ScrollRect::MoveTo(Vector2 target) {
    RectTransform* content = content_.get();
    if (!content) return;
    const Vector2 now = content->anchoredPosition();
    if (!horizontal_) target.x = now.x;
    if (!vertical_) target.y = now.y;
    if (movement_ == MovementType::Clamped) target += ClampOffset(target);
    if (target == now) return;
    content->SetAnchoredPosition(target);
    onValueChanged_.Invoke(target);
}

// How far the content at `anchored` must move so that no gap shows at an edge.
Vector2 ScrollRect::ClampOffset(Vector2 anchored) const {
    RectTransform* view = viewport();
    RectTransform* content = content_.get();
    if (!view || !content) return {};
    const Rect v = view->rect();
    // The content's rectangle in the viewport's units, as it would be at `anchored`.
    const Vector2 shift = anchored - content->anchoredPosition();
    const auto corners = content->GetWorldCorners();
    Vector2 lo = view->WorldToLocal(corners[0]), hi = lo;
    for (const Vector3& c : corners) {
        const Vector2 p = view->WorldToLocal(c);
        lo = Vector2::Min(lo, p);
        hi = Vector2::Max(hi, p);
    }
    lo += shift;
    hi += shift;
    const Vector2 pivot = content->pivot();
    Vector2 offset;
    for (int axis = 0; axis < 2; ++axis) {
        float cmin = axis ? lo.y : lo.x, cmax = axis ? hi.y : hi.x;
        const float vmin = axis ? v.yMin() : v.xMin(), vmax = axis ? v.yMax() : v.xMax();
        const float excess = (vmax - vmin) - (cmax - cmin);
        if (excess > 0) { // smaller than the view: grow it about its pivot to the view's size
            const float p = axis ? pivot.y : pivot.x;
            cmin -= excess * p;
            cmax += excess * (1 - p);
        }
        float o = 0;
        if (cmin > vmin + 1e-3f) o = vmin - cmin;
        else if (cmax < vmax - 1e-3f) o = vmax - cmax;
        (axis ? offset.y : offset.x) = o;
    }
    return offset;
}

} // namespace kvx

/*
 * Turns anchors, pivot, anchored position and size delta into a size and a local position under
 * the parent rectangle. Place computes one rectangle from its parent's stored size and pivot, so
 * Refresh places a parent before its children. written_ and placed_ remember the position the
 * layout last wrote, which lets a later move made directly on the Transform be folded into the
 * anchored position instead of being overwritten.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"

namespace kvx {

RectTransform::RectTransform(const RectTransform& o)
    : Component(o), anchorMin_(o.anchorMin_), anchorMax_(o.anchorMax_), pivot_(o.pivot_),
      anchoredPosition_(o.anchoredPosition_), sizeDelta_(o.sizeDelta_), size_(o.size_), written_(o.written_),
      placed_(o.placed_) {}

RectTransform* RectTransform::Create(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    return go->AddComponent<RectTransform>();
}

RectTransform& RectTransform::Ensure(GameObject& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
    return *object.AddComponent<RectTransform>();
}

RectTransform* RectTransform::ParentRect() const {
    const Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::anchoredPosition() const {
    if (!ParentRect()) return transform().localPosition();
    if (!placed_) return anchoredPosition_;
    // A direct Transform write since the last layout counts as a move.
    return anchoredPosition_ + (Vector2(transform().localPosition()) - written_);
}

void RectTransform::SetAnchorMin(Vector2 v) {
    anchorMin_ = v;
    Refresh();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    anchorMax_ = v;
    Refresh();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    Refresh();
}
void RectTransform::SetPivot(Vector2 v) {
    pivot_ = v;
    Refresh();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    if (!ParentRect()) {
        const Vector3 lp = transform().localPosition();
        transform().SetLocalPosition({v.x, v.y, lp.z});
        size_ = sizeDelta_;
        return;
    }
    placed_ = false; // the new value replaces any direct Transform write
    Refresh();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    sizeDelta_ = v;
    Refresh();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const RectTransform* p = ParentRect();
    const Vector2 parentSize = p ? p->size_ : Vector2{};
    // Solves size = anchor span + size delta for the delta: a parent 400 wide, anchors 0.25 to
    // 0.75 and a wanted size of 300 give 300 - 200 = 100. Without a parent rectangle the span is
    // zero and the delta is the size itself.
    if (i == 0) sizeDelta_.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
    else sizeDelta_.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
    Refresh();
}

void RectTransform::Place() {
    const RectTransform* p = ParentRect();
    if (!p) {
        // Kept for when the object is put under a rectangle (a template copied into a canvas).
        anchoredPosition_ = transform().localPosition();
        size_ = sizeDelta_;
        // Makes the next Place under a parent rectangle take this position as the anchored one,
        // without adding a difference from an outdated written_.
        placed_ = false;
        return;
    }
    const Vector3 lp = transform().localPosition();
    // With written_ at (100, 50), the Transform moved to (110, 50) and an anchored position of (5,
    // 0), the result is (15, 0).
    if (placed_) anchoredPosition_ += Vector2(lp) - written_;

    const Vector2 ps = p->size_;
    // Local positions are measured from the parent's pivot, so a 200 by 100 parent with pivot
    // (0.5, 0.5) has its lower left corner at (-100, -50).
    const Vector2 parentMin{-p->pivot_.x * ps.x, -p->pivot_.y * ps.y};
    const Vector2 aMin = parentMin + Vector2::Scale(ps, anchorMin_);
    const Vector2 aMax = parentMin + Vector2::Scale(ps, anchorMax_);
    // In that parent, anchors from 0 to 1 and a size delta of (-20, 0) give 180 by 100, and a
    // pivot of (0.5, 0.5) lands at (0, 0) plus the anchored position.
    size_ = (aMax - aMin) + sizeDelta_;
    const Vector2 pivotPos = aMin + Vector2::Scale(aMax - aMin, pivot_) + anchoredPosition_;
    if (lp.x != pivotPos.x || lp.y != pivotPos.y) transform().SetLocalPosition({pivotPos.x, pivotPos.y, lp.z});
    written_ = pivotPos;
    placed_ = true;
}

void RectTransform::Refresh() {
    Place();
    // A child without a RectTransform ends the descent. Rectangles below it get null from
    // ParentRect and so do not depend on this one.
    for (Transform* child : transform().children())
        if (auto* rt = child->gameObject().GetComponent<RectTransform>()) rt->Refresh();
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    const Matrix4x4 m = transform().localToWorldMatrix();
    return {m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0}), m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0}),
            m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0}), m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0})};
}

Rect RectTransform::worldRect() const {
    const auto c = GetWorldCorners();
    // Rotation or negative scale can put any corner at an extreme, so all four are compared: a
    // square of side 2 turned by 45 degrees has bounds about 2.83 wide.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

// The rectangle's plane seen along z: solving the 2x2 part is much cheaper than the full
// inverse, and hit tests run this for every widget under a pointer.
Vector2 RectTransform::WorldToLocal(Vector2 world) const {
    const Matrix4x4 m = transform().localToWorldMatrix();
    const float a = m.m(0, 0), b = m.m(0, 1), c = m.m(1, 0), d = m.m(1, 1);
    const float det = a * d - b * c;
    // A zero scale leaves no inverse. Ordered comparisons with NaN are false, so a bounds check on
    // this result fails.
    if (std::fabs(det) < 1e-12f) return {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
    const float x = world.x - m.m(0, 3), y = world.y - m.m(1, 3);
    // With scale 2 and origin (10, 10), world (14, 12) has offset (4, 2) and det 4, which gives
    // local (2, 1).
    return {(d * x - b * y) / det, (a * y - c * x) / det};
}

} // namespace kvx

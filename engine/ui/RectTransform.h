#pragma once
// The rectangle of a user-interface object, laid out inside its parent's rectangle.
//
// Sits beside the object's Transform. Anchors (min, max) are fractions of the parent's
// rectangle; the anchored position is the pivot's offset from the anchor reference point
// (the point at the pivot's fraction between the anchors), and sizeDelta is what the
// rectangle adds to the distance between the anchors. The result is written to the
// Transform's local position (the pivot, in the parent's units, relative to the parent's
// pivot), so the Transform's scale and rotation apply and world positions of widgets under
// a screen-space canvas are screen pixels (origin bottom left, y up).
//
// Layout is eager: every setter places this rectangle and its children again. Writes to
// the Transform's local position are honoured: they move the anchored position. An object
// whose parent has no RectTransform (a canvas root) is placed by its Transform alone; its
// anchored position is its local position and its size is sizeDelta.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"

namespace kvx {

class GameObject;

class RectTransform final : public Component {
    KVX_COMPONENT(RectTransform)
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    RectTransform() = default;
    RectTransform(const RectTransform& o);

    // A new active object with a RectTransform, under parent.
    static RectTransform* Create(std::string name, Transform* parent = nullptr);
    // The object's RectTransform, added when it has none.
    static RectTransform& Ensure(GameObject& object);

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const;
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    // Makes the rectangle `size` long along the axis, whatever the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // In the rectangle's own units, with the pivot at the origin.
    Rect rect() const { return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y}; }
    // World corners: bottom left, top left, top right, bottom right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // Axis-aligned bounds of the world corners (screen pixels under a screen-space canvas).
    Rect worldRect() const;
    // A world point in the rectangle's own units, looking along z at its plane; NaN when
    // the plane is seen edge on (a zero scale).
    Vector2 WorldToLocal(Vector2 world) const;
    bool ContainsWorldPoint(Vector2 world) const { return rect().Contains(WorldToLocal(world)); }

    // Places this rectangle in its parent's again, then its children.
    void Refresh();

    void Awake() override { Refresh(); }
    void OnEnable() override { Refresh(); }

private:
    RectTransform* ParentRect() const;
    void Place();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100, 100};
    Vector2 size_{100, 100}; // the laid-out size
    Vector2 written_{};      // local position last written, to notice direct Transform writes
    bool placed_ = false;    // written_ is valid
};

} // namespace kvx

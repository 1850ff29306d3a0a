#pragma once
// A scroll area: dragging inside the viewport, or the mouse wheel over it, moves the
// content rectangle; with Clamped movement the content never leaves a gap at an edge
// (content smaller than the viewport stays where its pivot puts it). A drag that starts on
// a button inside the area scrolls and cancels the button's press.
//
// The content is a direct child of the viewport (the area itself unless set), unscaled, as
// usual; give the viewport a RectMask2D to clip it.
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace kvx {

class ScrollRect final : public Component,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
    KVX_COMPONENT(ScrollRect)
public:
    enum class MovementType { Unrestricted, Clamped };

    RectTransform* content() const { return content_.get(); }
    void SetContent(RectTransform* r) { content_ = r; }
    RectTransform* viewport() const;
    void SetViewport(RectTransform* r) { viewport_ = r; }
    bool horizontal() const { return horizontal_; }
    void SetHorizontal(bool on) { horizontal_ = on; }
    bool vertical() const { return vertical_; }
    void SetVertical(bool on) { vertical_ = on; }
    MovementType movementType() const { return movement_; }
    void SetMovementType(MovementType m) { movement_ = m; }
    // Content units per wheel step.
    float scrollSensitivity() const { return sensitivity_; }
    void SetScrollSensitivity(float s) { sensitivity_ = s; }

    // Runs with the content's anchored position whenever scrolling moves it.
    UiEvent<Vector2>& onValueChanged() { return onValueChanged_; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

private:
    void MoveTo(Vector2 anchored);
    Vector2 ClampOffset(Vector2 anchored) const;

    Handle<RectTransform> content_;
    Handle<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    MovementType movement_ = MovementType::Clamped;
    float sensitivity_ = 20;
    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    UiEvent<Vector2> onValueChanged_;
};

} // namespace kvx

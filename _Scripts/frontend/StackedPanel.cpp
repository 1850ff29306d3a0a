#include "_Scripts/frontend/StackedPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

void StackedPanel::Fit() {
    auto* panel = GetComponent<kvx::RectTransform>();
    if (!panel) return;
    // The controls hang from the panel's top edge by their own top edge (top anchors and pivot).
    float y = -top, foot = -top;
    for (kvx::Transform* child : transform().children()) {
        if (!child->gameObject().activeSelf()) continue;
        auto* control = child->gameObject().GetComponent<kvx::RectTransform>();
        if (!control) continue;
        const kvx::Vector2 at = control->anchoredPosition();
        if (at.y != y) control->SetAnchoredPosition({at.x, y});
        foot = y - control->sizeDelta().y;
        y -= step;
    }
    const kvx::Vector2 size{panel->sizeDelta().x, bottom - foot};
    if (panel->sizeDelta() != size) panel->SetSizeDelta(size);
}

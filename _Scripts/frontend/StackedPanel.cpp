#include "_Scripts/frontend/StackedPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

void StackedPanel::Fit() {
    auto* panel = GetComponent<kvx::RectTransform>();
    if (!panel) return;
    std::vector<kvx::GameObject*> controls;
    if (column.empty())
        for (kvx::Transform* child : transform().children()) controls.push_back(&child->gameObject());
    else
        for (const auto& h : column)
            if (kvx::GameObject* o = h.get()) controls.push_back(o);
    float y = -top, foot = -top;
    for (kvx::GameObject* o : controls) {
        if (!o->activeSelf()) continue;
        auto* control = o->GetComponent<kvx::RectTransform>();
        if (!control) continue;
        if (control->pivot() != kvx::Vector2{0.5f, 1}) {
            control->SetAnchors({0.5f, 1}, {0.5f, 1});
            control->SetPivot({0.5f, 1});
        }
        const kvx::Vector2 at = control->anchoredPosition();
        if (at.y != y) control->SetAnchoredPosition({at.x, y});
        foot = y - control->sizeDelta().y;
        y -= step;
    }
    const kvx::Vector2 size{panel->sizeDelta().x, bottom - foot};
    if (panel->sizeDelta() != size) panel->SetSizeDelta(size);
}

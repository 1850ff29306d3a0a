/*
 * Stacks the shown controls from the panel's top edge down and sets the panel's height to match.
 * It works in negative y below that edge and runs on enabling and in each LateUpdate, so it writes
 * a value only when it differs.
 */
#include "_Scripts/frontend/StackedPanel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

void StackedPanel::Fit() {
    auto* panel = GetComponent<kvx::RectTransform>();
    if (!panel) return;
    std::vector<kvx::GameObject*> controls;
    // A column whose handles have all died does not fall back to the children; only an empty
    // vector does.
    if (column.empty())
        for (kvx::Transform* child : transform().children()) controls.push_back(&child->gameObject());
    else
        for (const auto& h : column)
            if (kvx::GameObject* o = h.get()) controls.push_back(o);
    float y = -top, foot = -top;
    for (kvx::GameObject* o : controls) {
        // Hidden controls are skipped before y moves on, which closes their gap.
        if (!o->activeSelf()) continue;
        auto* control = o->GetComponent<kvx::RectTransform>();
        if (!control) continue;
        // Hung from the top edge; the horizontal anchor and pivot stay as the scene set them.
        if (control->pivot().y != 1 || control->anchorMin().y != 1 || control->anchorMax().y != 1) {
            control->SetAnchors({control->anchorMin().x, 1}, {control->anchorMax().x, 1});
            control->SetPivot({control->pivot().x, 1});
        }
        const kvx::Vector2 at = control->anchoredPosition();
        if (at.y != y) control->SetAnchoredPosition({at.x, y});
        // With the default distances, three controls 80 tall sit at -40, -140 and -240; foot ends
        // at -320 and the panel becomes 360 tall.
        foot = y - control->sizeDelta().y;
        y -= step;
    }
    for (const auto& h : beside) {
        kvx::GameObject* o = h.get();
        auto* control = o && o->activeSelf() ? o->GetComponent<kvx::RectTransform>() : nullptr;
        if (!control || control->anchorMin().y != 1) continue;  // only what hangs from the top edge
        // The pivot share of the height lies below the anchored point: at -300 with pivot 0.5 and
        // height 200, the lowest edge is -400.
        const float lowest = control->anchoredPosition().y - control->pivot().y * control->sizeDelta().y;
        foot = std::min(foot, lowest);
    }
    const kvx::Vector2 size{panel->sizeDelta().x, bottom - foot};
    if (panel->sizeDelta() != size) panel->SetSizeDelta(size);
}

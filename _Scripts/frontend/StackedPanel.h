#pragma once
// Keeps a panel as tall as the controls it shows: its shown controls hang from its top edge
// by their own top edge, one step apart, and the panel ends a margin below the last one. A
// menu whose optional controls come and go (the pause menus) then has neither a gap between
// controls nor an empty foot, whichever of them its owner shows.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class GameObject;
}

class StackedPanel final : public kvx::Component {
    KVX_COMPONENT(StackedPanel)
public:
    // Layout units: from the panel's top edge to the first control, from one control's top
    // to the next one's, and from the last control's bottom edge to the panel's.
    float top = 40, step = 100, bottom = 40;
    // The stacked controls, top to bottom; empty: every child. Other children (a question
    // box over the menu) keep their own place.
    std::vector<kvx::Handle<kvx::GameObject>> column;
    // Children that keep their own place but that the panel still holds while they show (a
    // sub-menu beside the column): the panel ends a margin below the lowest of them too.
    std::vector<kvx::Handle<kvx::GameObject>> beside;

    // After the components that choose which controls show, and before the frame is drawn.
    int ExecutionOrder() const override { return 100; }
    void OnEnable() override { Fit(); }
    void LateUpdate() override { Fit(); }

    void Fit();
};

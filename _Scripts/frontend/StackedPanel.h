#pragma once
// Keeps a panel as tall as the controls it shows: its shown children (anchored by their top
// edge to the panel's top edge) are stacked one step apart, and the panel ends a margin
// below the last one. A menu whose optional controls come and go (the pause menu) then has
// neither a gap between controls nor an empty foot, whichever of them its owner shows.
#include "engine/core/Component.h"

class StackedPanel final : public kvx::Component {
    KVX_COMPONENT(StackedPanel)
public:
    // Layout units: from the panel's top edge to the first control, from one control's top
    // to the next one's, and from the last control's bottom edge to the panel's.
    float top = 40, step = 100, bottom = 40;

    // After the components that choose which controls show, and before the frame is drawn.
    int ExecutionOrder() const override { return 100; }
    void OnEnable() override { Fit(); }
    void LateUpdate() override { Fit(); }

    void Fit();
};

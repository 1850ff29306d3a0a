#pragma once
// An on-screen control that is held while a pointer is down on it or has slid onto it:
// the hero's left, right and jump buttons. A finger sliding onto the button presses it,
// sliding off releases it; the left mouse button is finger 0, so the mouse works as a
// finger. The hovering mouse sends no enter of its own and never holds a button.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

class TouchButton final : public kvx::Component,
                          public kvx::IPointerDownHandler,
                          public kvx::IPointerUpHandler,
                          public kvx::IPointerEnterHandler,
                          public kvx::IPointerExitHandler {
    KVX_COMPONENT(TouchButton)
public:
    bool held = false;
    // Invoked once at the start of each hold (scene data).
    std::vector<std::function<void()>> firstPress;

    void Reset() { held = false; }

    void OnPointerDown(kvx::PointerEventData&) override { Press(); }
    void OnPointerEnter(kvx::PointerEventData&) override { Press(); }
    void OnPointerUp(kvx::PointerEventData&) override { held = false; }
    void OnPointerExit(kvx::PointerEventData&) override { held = false; }
    // A hidden button gets no exit: it must not keep the hero walking.
    void OnDisable() override { held = false; }

private:
    void Press();
};

#pragma once
// An on-screen scroll button of the editor: while a pointer holds it down, the view
// scrolls the button's way every frame.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"
#include "engine/ui/EventHandlers.h"

class LevelEditor;

class MoveButton final : public kvx::Component, public kvx::IPointerDownHandler, public kvx::IPointerUpHandler {
    KVX_COMPONENT(MoveButton)
public:
    kvx::Handle<LevelEditor> editor;
    kvx::Vector2 amount;  // as LevelEditor::Scroll takes it
    bool held = false;

    void OnPointerDown(kvx::PointerEventData&) override { held = true; }
    void OnPointerUp(kvx::PointerEventData&) override { held = false; }
    void OnDisable() override { held = false; }
    void Update() override;
};

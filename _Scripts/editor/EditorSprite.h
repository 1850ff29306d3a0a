#pragma once
// The marker of a placed object's inner object: upright whatever its object's turn, and
// pulsing between 0.5 and 0.6 of a cell with the editor's shared wave.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class LevelEditor;

class EditorSprite final : public kvx::Component {
    KVX_COMPONENT(EditorSprite)
public:
    kvx::Handle<LevelEditor> editor;
    void Update() override;
};

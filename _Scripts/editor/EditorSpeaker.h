#pragma once
// Beside a speaker's proxy: shows the instrument (the sample's colour on the icon) and the
// note of its placement, followed every frame so a change in the property menu shows at once.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class SpriteRenderer;
class TextRenderer;
} // namespace kvx

class LevelEditor;
class Placement;

class EditorSpeaker final : public kvx::Component {
    KVX_COMPONENT(EditorSpeaker)
public:
    kvx::Handle<kvx::SpriteRenderer> icon;
    kvx::Handle<kvx::TextRenderer> note;
    kvx::Handle<LevelEditor> editor;
    kvx::Vector2Int cell;
    int instrumentN = -1, noteN = -1;

    void Update() override;
    // Applies a placement's options; out-of-range numbers (a downloaded level) show neutral.
    void Show(const Placement& speaker);
    // The note's name as the property menu lists it, or its number.
    static std::string NoteName(int note);
};

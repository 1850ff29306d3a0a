#pragma once
// A line of white text filling its parent, inset on both sides so it never touches the
// parent's rounded edges. The editor's panels and canvas share it.
#include <string>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace scenes {

inline kvx::Text* FillText(kvx::Transform& parent, const std::string& text, int size, kvx::TextAnchor align,
                           float inset) {
    kvx::RectTransform* r = kvx::RectTransform::Create("Label", &parent);
    r->SetAnchors({0, 0}, {1, 1});
    r->SetSizeDelta({-inset, 0});
    auto* t = r->gameObject().AddComponent<kvx::Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetAlignment(align);
    t->SetColor(kvx::Color::white());
    return t;
}

} // namespace scenes

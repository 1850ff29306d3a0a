#pragma once
// A label that shows the key bound to an action (the first of its two bindings), with a
// shadow copy. A one-character key name is drawn large.
#include <functional>
#include <string>

#include "_Scripts/data/Keybind.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class Text;
}

class ButtonPrompt final : public kvx::Component {
    KVX_COMPONENT(ButtonPrompt)
public:
    static constexpr int kLargeSize = 70, kSmallSize = 40;

    Keybind bind = Keybind::PlayAction;
    kvx::Handle<kvx::Text> text1, text2;
    bool world = false;  // a prompt of the world screens: the world editor's start key

    // The editors' key codes, installed by the level editor and the world editor when they
    // read their key tables; unset, their prompts stay empty.
    static std::function<int(Keybind)> editorKeyCode;
    static std::function<int()> worldStartKeyCode;

    void Start() override;

    // The label for a binding: the key's name, or the empty text for a binding no prompt
    // shows.
    static std::string Label(Keybind bind, bool world);
};

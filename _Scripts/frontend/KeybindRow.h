#pragma once
// One action of the key-binding screen with the buttons of its two keys; actions with no
// second default key have only the first.
#include "_Scripts/data/Keybind.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class KeybindMenu;
class KVXText;
namespace kvx {
class GameObject;
}

class KeybindRow final : public kvx::Component {
    KVX_COMPONENT(KeybindRow)
public:
    Keybind bindIndex = Keybind::PlayLeft;
    kvx::Handle<KVXText> descText;
    kvx::Handle<kvx::GameObject> setButton1, setButton2;
    kvx::Handle<KVXText> setText1, setText2;

    // The screen two levels above the row.
    KeybindMenu* Menu() const;

    void Set1();
    void Set2();
    // Shows the names of the action's keys.
    void SetText();
};

#pragma once
// The on-screen keyboard templates of a scene: the standard (English) keyboard, the
// Japanese keyboard with its kana layout, and the Spanish keyboard whose Spanish keys give
// way to Portuguese ones on a Portuguese system. Each is a screen-space canvas over the
// whole screen (it takes the touches meant for what lies below) with the key panel along
// the bottom edge, built for a 1600-unit-wide screen.
//
// A screen builds the set once and makes keyboards from it with Spawn; keys of the editor
// scenes type with the key sound, keys of the title screen with the online menu's click.
#include "engine/core/Handle.h"

class Keyboard;

namespace kvx {
class GameObject;
}

namespace scenes {

enum class KeyboardKind { Standard, Japanese, Spanish };
enum class KeyRouting { Editor, Title };

// One keyboard template, in the template store.
kvx::GameObject* BuildKeyboardTemplate(KeyboardKind kind, KeyRouting routing);

struct KeyboardTemplates {
    kvx::Handle<kvx::GameObject> standard;
    kvx::Handle<kvx::GameObject> japanese;
    kvx::Handle<kvx::GameObject> spanish;

    static KeyboardTemplates Build(KeyRouting routing);
    // A keyboard from the template the language calls for (Keyboard::Spawn).
    Keyboard* Spawn() const;
};

} // namespace scenes

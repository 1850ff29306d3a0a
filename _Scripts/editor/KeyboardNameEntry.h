#pragma once
// The on-screen keyboard as the editor's level-name entry, in the keyboard's normal mode:
// the editor polls it each frame and closes it, which destroys the keyboard's object. A
// physical keyboard types into the same text through the keyboard's input field.
#include <string>

#include "_Scripts/editor/Keyboard.h"
#include "_Scripts/editor/LevelEditor.h"
#include "engine/core/Handle.h"

class KeyboardNameEntry final : public INameEntry {
public:
    explicit KeyboardNameEntry(Keyboard& keyboard) : keyboard_(&keyboard) {}

    std::string CurrentString() const override;
    bool Entered() const override;
    // Also true once the keyboard is gone without an Enter (destroyed with its scene).
    bool Canceled() const override;
    void Close() override;

private:
    kvx::Handle<Keyboard> keyboard_;
};

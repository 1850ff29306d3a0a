/*
 * Reads the keyboard through a handle, so once it is gone the entry reports an empty text, not
 * entered and canceled, and closing again does nothing.
 */
#include "_Scripts/editor/KeyboardNameEntry.h"

#include "engine/core/GameObject.h"

std::string KeyboardNameEntry::CurrentString() const {
    const Keyboard* k = keyboard_.get();
    return k ? k->currentString : std::string();
}

bool KeyboardNameEntry::Entered() const {
    const Keyboard* k = keyboard_.get();
    return k && k->entered;
}

bool KeyboardNameEntry::Canceled() const {
    const Keyboard* k = keyboard_.get();
    return !k || k->canceled;
}

void KeyboardNameEntry::Close() {
    if (Keyboard* k = keyboard_.get()) kvx::Destroy(&k->gameObject());
    keyboard_.reset();
}

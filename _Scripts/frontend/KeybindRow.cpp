/*
 * Links one action's row to the key-binding screen. The row stores no keys: SetText reads them
 * through the menu's profile, and Set1 and Set2 ask the menu to capture one for column 0 or 1.
 */
#include "_Scripts/frontend/KeybindRow.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/frontend/KeybindMenu.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"

KeybindMenu* KeybindRow::Menu() const {
    // The search goes exactly two parents up, so moving the row in the hierarchy makes this return
    // null and the buttons do nothing.
    const kvx::Transform* parent = transform().parent();
    const kvx::Transform* grand = parent ? parent->parent() : nullptr;
    return grand ? grand->gameObject().GetComponent<KeybindMenu>() : nullptr;
}

void KeybindRow::Set1() {
    if (kvx::EventSystem* events = kvx::EventSystem::current()) events->SetSelectedGameObject(nullptr);
    if (KeybindMenu* menu = Menu()) menu->StartKeyListen(*this, 0);
}

void KeybindRow::Set2() {
    if (kvx::EventSystem* events = kvx::EventSystem::current()) events->SetSelectedGameObject(nullptr);
    if (KeybindMenu* menu = Menu()) menu->StartKeyListen(*this, 1);
}

void KeybindRow::SetText() {
    KeybindMenu* menu = Menu();
    PlayerProfile* profile = menu ? menu->Profile() : nullptr;
    if (!profile) return;
    const auto name = [](const PlayerProfile::KeyTable& table, Keybind action) {
        const int* key = table.Find(action);
        // An action missing from the table is looked up as key 0.
        return GameVar::GetKeyName(key ? *key : 0);
    };
    if (KVXText* t = setText1.get()) t->SetText(name(profile->Keybind1(), bindIndex));
    if (KVXText* t = setText2.get()) t->SetText(name(profile->Keybind2(), bindIndex));
}

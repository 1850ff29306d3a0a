/*
 * Edits the two key tables of the settings screen's profile and captures new keys for them. A row
 * calls StartKeyListen, which remembers the row and the column. Update then waits for a key press,
 * writes it to that column's table and calls StopListening, which makes the row show its stored
 * keys again. Changes stay in the profile copy that Profile() returns, and nothing here saves it.
 * Without that copy the tables are left alone.
 */
#include "_Scripts/frontend/KeybindMenu.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/frontend/KeybindRow.h"
#include "_Scripts/frontend/SettingMenu.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"

namespace {

// Walks the defaults and sets those whose action lies between first and last, both included, so
// the result depends on the order of the Keybind values. An action without a default keeps its
// present key.
void Reset(PlayerProfile::KeyTable& table, const PlayerProfile::KeyTable& defaults, Keybind first, Keybind last) {
    for (const auto& [action, key] : defaults)
        if (action >= first && action <= last) table.Set(action, key);
}

}  // namespace

PlayerProfile* KeybindMenu::Profile() const {
    SettingMenu* settings = sm.get();
    return settings && settings->profile ? &*settings->profile : nullptr;
}

void KeybindMenu::Select() {
    TitleScreen* title = sm ? sm->titleScreen.get() : nullptr;
    if (title && title->selectSound) GameVar::PlaySound(title->selectSound->source());
}

void KeybindMenu::Back() {
    TitleScreen* title = sm ? sm->titleScreen.get() : nullptr;
    if (title && title->backSound) GameVar::PlaySound(title->backSound->source());
}

void KeybindMenu::RefreshRows() {
    for (auto& row : rows)
        if (KeybindRow* r = row.get()) r->SetText();
}

void KeybindMenu::Open() {
    gameObject().SetActive(true);
    if (PlayerProfile* profile = Profile()) {
        GameVar::FillKeys(profile->Keybind1(), GameVar::DefaultKey1());
        GameVar::FillKeys(profile->Keybind2(), GameVar::DefaultKey2());
    }
    // The rows read the tables, so they are redrawn after FillKeys has run on them.
    RefreshRows();
    PlayTab();
}

void KeybindMenu::Close() {
    Back();
    // Ends a capture still running, so the screen does not reopen with listening set.
    StopListening();
    gameObject().SetActive(false);
}

void KeybindMenu::PlayTab() {
    Select();
    if (auto* o = playTab.get()) o->SetActive(true);
    if (auto* o = playScreen.get()) o->SetActive(true);
    if (auto* o = editTab.get()) o->SetActive(false);
    if (auto* o = editScreen.get()) o->SetActive(false);
}

void KeybindMenu::EditTab() {
    Select();
    if (auto* o = playTab.get()) o->SetActive(false);
    if (auto* o = playScreen.get()) o->SetActive(false);
    if (auto* o = editTab.get()) o->SetActive(true);
    if (auto* o = editScreen.get()) o->SetActive(true);
}

void KeybindMenu::ResetPlay() {
    Back();
    if (PlayerProfile* p = Profile()) {
        Reset(p->Keybind1(), GameVar::DefaultKey1(), Keybind::PlayLeft, Keybind::PlayDown);
        Reset(p->Keybind2(), GameVar::DefaultKey2(), Keybind::PlayLeft, Keybind::PlayDown);
    }
    RefreshRows();
}

void KeybindMenu::ResetEdit() {
    Back();
    if (PlayerProfile* p = Profile()) {
        Reset(p->Keybind1(), GameVar::DefaultKey1(), Keybind::EditUp, Keybind::EditHere);
        // The two columns use different ranges: an action outside EditUp to EditRight keeps its
        // second key.
        Reset(p->Keybind2(), GameVar::DefaultKey2(), Keybind::EditUp, Keybind::EditRight);
    }
    RefreshRows();
}

void KeybindMenu::StartKeyListen(KeybindRow& row, int button) {
    Select();
    // Tapping another button during a capture first gives the earlier row its key names back in
    // place of the marker.
    if (currentRow) StopListening();
    currentRow = &row;
    buttonSet = button;
    if (KVXText* t = (button == 0 ? row.setText1 : row.setText2).get()) t->SetText("> <");
    listening = true;
}

void KeybindMenu::StopListening() {
    if (KeybindRow* row = currentRow.get()) row->SetText();
    currentRow = nullptr;
    buttonSet = 0;
    listening = false;
}

void KeybindMenu::Update() {
    if (listening) {
        for (const kvx::KeyEvent& e : kvx::Input::keyEvents()) {
            // Escape is skipped because it cancels the capture below, so it cannot be bound here.
            if (!e.down || e.keyCode == kvx::KeyCode::None || e.keyCode == kvx::KeyCode::Escape) continue;
            KeybindRow* row = currentRow.get();
            PlayerProfile* p = Profile();
            if (!row || !p) break;
            Select();
            PlayerProfile::KeyTable& table = buttonSet == 0 ? p->Keybind1() : p->Keybind2();
            // The action's old entry is removed before the new key is added. Other actions are not
            // checked, so two actions may share a key.
            table.Remove(row->bindIndex);
            table.Add(row->bindIndex, static_cast<int>(e.keyCode));
            // This redraws the row from the table, so it has to follow the change. The break then
            // ignores further presses of the same frame.
            StopListening();
            break;
        }
    }
    if (kvx::Input::GetKeyDown(kvx::KeyCode::Escape)) {
        if (listening) {
            Back();
            StopListening();
        } else {
            // The frame is recorded so that the settings screen can tell that this Escape has
            // already been used.
            closedFrame = kvx::Time::frameCount();
            Close();
        }
    }
}

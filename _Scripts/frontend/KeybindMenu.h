#pragma once
// The key-binding screen: the play and edit actions on two tabs, two keys per action
// (the profile's tables Keybind1 and Keybind2), a capture of the next key pressed for
// either column, and a reset of each tab to the defaults. It edits the settings screen's
// copy of the profile, which the settings screen writes when it closes.
#include <cstdint>
#include <vector>

#include "_Scripts/data/Keybind.h"
#include "_Scripts/data/PlayerProfile.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class KeybindRow;
class SettingMenu;
namespace kvx {
class GameObject;
}

class KeybindMenu final : public kvx::Component {
    KVX_COMPONENT(KeybindMenu)
public:
    kvx::Handle<SettingMenu> sm;
    kvx::Handle<kvx::GameObject> playTab, playScreen, editTab, editScreen;
    std::vector<kvx::Handle<KeybindRow>> rows;
    kvx::Handle<KeybindRow> currentRow;
    int buttonSet = 0;
    bool listening = false;
    // The frame whose Escape closed this screen (the settings screen leaves that one alone).
    std::int64_t closedFrame = -1;

    // The tables being edited (the settings screen's copy), or null while it holds none.
    PlayerProfile* Profile() const;

    void Open();
    void Close();
    void PlayTab();
    void EditTab();
    void ResetPlay();
    void ResetEdit();
    void StartKeyListen(KeybindRow& row, int button);
    void StopListening();

    void Update() override;

private:
    void RefreshRows();
    void Select();
    void Back();
};

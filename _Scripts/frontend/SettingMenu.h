#pragma once
// The settings screen: music and sound volume, mute, the editor's autosave interval, the
// size and opacity of the touch buttons (with a preview) and the creator name; it opens
// the key-binding screen. It edits its own copy of the profile, written when it closes
// (mute at once); volumes, mute, button size and opacity take effect at once.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "_Scripts/data/PlayerProfile.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class KeybindMenu;
class KVXText;
class TitleScreen;
namespace kvx {
class GameObject;
class Image;
class Slider;
class Toggle;
} // namespace kvx

class SettingMenu final : public kvx::Component {
    KVX_COMPONENT(SettingMenu)
public:
    // Autosave slider position -> interval in seconds and minutes shown.
    static constexpr std::array<int, 7> kIntervals{0, 60, 120, 300, 600, 1200, 1800};
    static constexpr std::array<int, 7> kMinutes{0, 1, 2, 5, 10, 20, 30};

    std::optional<PlayerProfile> profile;
    bool canSave = false;
    int lastAutoSlider = 0;
    float lastOpacity = 0;
    bool lastScreen = false;

    // ---- set by the scene ----
    kvx::Handle<TitleScreen> titleScreen;
    kvx::Handle<kvx::GameObject> buttonScreen;
    std::vector<kvx::Handle<kvx::GameObject>> fullScales, hScales, vScales;
    std::vector<kvx::Handle<kvx::Image>> setColor;
    kvx::Handle<KeybindMenu> keybindScreen;
    kvx::Handle<KVXText> nameText, muteText, autoText, musicVolText, soundVolText;
    kvx::Handle<kvx::Slider> musicSlider, soundSlider, autoSlider, opacitySlider;
    kvx::Handle<kvx::Toggle> screenToggle;

    // The slider position of a stored interval; -1 for one the table lacks.
    static int SliderOfInterval(float seconds);
    // The autosave label for a slider position in a language (10, 22, 34).
    static std::string AutoLabel(int slider, int language);

    void OpenMenu();
    void CloseMenu();
    void MuteButton();
    void ScaleButton();
    void Scale(int direction);
    void ExitScale();
    void KeybindButton();

    void Update() override;

private:
    void ShowMute();
    void DrawAutoLabel();
    void ApplyScales();
    void ApplyOpacity(float opacity);
    bool Open() const;
};

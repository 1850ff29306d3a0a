/*
 * Runs the settings screen on a working copy of the player profile, whose presence is what marks
 * the screen as open. OpenMenu loads the copy and sets the sliders from it. Update then polls the
 * sliders each frame, writing changes to the copy and, for volumes and opacity, to GameVar too.
 * The copy reaches storage on closing, on muting and on leaving the button-size panel, so edits
 * made outside that span have nowhere to go.
 */
#include "_Scripts/frontend/SettingMenu.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/KeybindMenu.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace {

void SetListenerVolume(float volume) {
    if (auto* audio = kvx::Engine::Current().GetSystem<kvx::AudioSystem>()) audio->mixer().SetListenerVolume(volume);
}

// An unset or expired source plays nothing, so callers need to check only the title screen itself.
void Play(const kvx::Handle<kvx::AudioSourceComponent>& source) {
    if (kvx::AudioSourceComponent* s = source.get()) GameVar::PlaySound(s->source());
}

}  // namespace

// Matches within half a second because the stored interval is a float: 299.7 gives position 3 (300
// s), while 90 gives -1.
int SettingMenu::SliderOfInterval(float seconds) {
    for (std::size_t i = 0; i < kIntervals.size(); ++i)
        if (std::fabs(seconds - static_cast<float>(kIntervals[i])) < 0.5f) return static_cast<int>(i);
    return -1;
}

// Clamps first, so position 9 reads as 6 and gives "AUTOSAVE: 30 MINUTES". Position 1 is the
// one-minute entry and takes the singular; languages other than 22 and 34 get the English text.
std::string SettingMenu::AutoLabel(int slider, int language) {
    slider = std::clamp(slider, 0, static_cast<int>(kMinutes.size()) - 1);
    const std::string minutes = std::to_string(kMinutes[static_cast<std::size_t>(slider)]);
    if (language == 22) return slider == 0 ? "オートセーブ: OFF" : "オートセーブ: " + minutes + "分";
    if (language == 34) {
        if (slider == 0) return "NO AUTOSAVE";
        return "AUTOSAVE: " + minutes + (slider == 1 ? " MINUTO" : " MINUTOS");
    }
    if (slider == 0) return "AUTOSAVE: OFF";
    return "AUTOSAVE: " + minutes + (slider == 1 ? " MINUTE" : " MINUTES");
}

bool SettingMenu::Open() const { return profile.has_value(); }

void SettingMenu::OpenMenu() {
    gameObject().SetActive(true);
    profile = SaveLoad::LoadProfile();
    // A scale this small would leave the touch buttons tiny or invisible, so it falls back to
    // normal size.
    if (profile->buttonScale < 0.5f) profile->buttonScale = 1;
    // The placeholder name "new_user" and a missing name both show as an empty field.
    if (KVXText* t = nameText.get()) t->SetText(profile->creatorName == "new_user" ? "" : profile->creatorName.value_or(""));
    ShowMute();
    if (kvx::Slider* s = musicSlider.get()) s->SetValueWithoutNotify(static_cast<float>(profile->musicVolume));
    if (kvx::Slider* s = soundSlider.get()) s->SetValueWithoutNotify(static_cast<float>(profile->soundVolume));
    // An interval the table lacks shows at the nearest position; it is kept until the
    // slider is moved.
    int autoPos = SliderOfInterval(profile->autoSaveInterval);
    // The strict comparison gives a tie to the lower position: 90 s is 30 s away from both 60 and
    // 120, and shows at position 1.
    if (autoPos < 0) {
        autoPos = 0;
        for (std::size_t i = 1; i < kIntervals.size(); ++i)
            if (std::fabs(profile->autoSaveInterval - static_cast<float>(kIntervals[i])) <
                std::fabs(profile->autoSaveInterval - static_cast<float>(kIntervals[static_cast<std::size_t>(autoPos)])))
                autoPos = static_cast<int>(i);
    }
    if (kvx::Slider* s = autoSlider.get()) s->SetValueWithoutNotify(static_cast<float>(autoPos));
    if (kvx::Slider* s = opacitySlider.get()) s->SetValueWithoutNotify(profile->buttonOp);
    lastAutoSlider = autoPos;
    // Read back from the slider, because Update compares for exact equality and would take any
    // adjustment made by the slider for a move by the player.
    lastOpacity = opacitySlider ? opacitySlider->value() : profile->buttonOp;
    lastScreen = profile->fullScreen;
    if (kvx::Toggle* t = screenToggle.get()) t->SetIsOnWithoutNotify(lastScreen);
    DrawAutoLabel();
    canSave = true;
}

// Saving comes before the reset, which discards the copy. A second call finds no profile and
// writes nothing.
void SettingMenu::CloseMenu() {
    if (profile && canSave) SaveLoad::SaveProfile(*profile);
    profile.reset();
    canSave = false;
    gameObject().SetActive(false);
}

// Takes the state from the profile copy, so muteAudio must be set before the call. While muted,
// the volume sliders are locked and their labels dimmed.
void SettingMenu::ShowMute() {
    const bool muted = profile && profile->muteAudio;
    if (KVXText* t = muteText.get()) t->SetText(muted ? 1 : 0);
    const kvx::Color label{1, 1, 1, muted ? 0.2f : 1.0f};
    if (KVXText* t = musicVolText.get()) t->SetColor(label);
    if (KVXText* t = soundVolText.get()) t->SetColor(label);
    if (kvx::Slider* s = musicSlider.get()) s->SetInteractable(!muted);
    if (kvx::Slider* s = soundSlider.get()) s->SetInteractable(!muted);
}

void SettingMenu::DrawAutoLabel() {
    KVXText* t = autoText.get();
    if (!t) return;
    t->SetText(AutoLabel(lastAutoSlider, GameVar::UsedLang()));
    t->SetColor({1, 1, 1, lastAutoSlider > 0 ? 1.0f : 0.2f});
}

void SettingMenu::Update() {
    if (!Open()) return;
    TitleScreen* title = titleScreen.get();
    if (kvx::Slider* s = musicSlider.get()) {
        const int v = static_cast<int>(std::lround(s->value()));
        // Compared with the game-wide volume rather than a last slider position, so a loaded
        // volume that differs from it is applied on the first Update.
        if (v != GameVar::musicVolume) {
            GameVar::musicVolume = profile->musicVolume = v;
            if (title) title->SetSoundVolume();
        }
    }
    if (kvx::Slider* s = soundSlider.get()) {
        const int v = static_cast<int>(std::lround(s->value()));
        if (v != GameVar::soundVolume) {
            GameVar::soundVolume = profile->soundVolume = v;
            if (title) {
                // The new volume is set before the sample sound plays, so the player hears the
                // level just chosen.
                title->SetSoundVolume();
                Play(title->selectSound);
            }
        }
    }
    if (kvx::Slider* s = autoSlider.get()) {
        // The clamp keeps the position a valid index into the seven intervals.
        const int v = std::clamp(static_cast<int>(std::lround(s->value())), 0, 6);
        if (v != lastAutoSlider) {
            profile->autoSaveInterval = static_cast<float>(kIntervals[static_cast<std::size_t>(v)]);
            lastAutoSlider = v;
            DrawAutoLabel();
        }
    }
    if (kvx::Slider* s = opacitySlider.get()) {
        if (s->value() != lastOpacity) {
            lastOpacity = profile->buttonOp = GameVar::buttonOp = s->value();
            ApplyOpacity(lastOpacity);
        }
    }
    // The Escape that closed the key-binding screen this frame does not close this one too.
    const KeybindMenu* keys = keybindScreen.get();
    const bool keysOpen = keys && (keys->gameObject().activeInHierarchy() || keys->closedFrame == kvx::Time::frameCount());
    if (kvx::Input::GetKeyDown(kvx::KeyCode::Escape) && !keysOpen) {
        if (title) Play(title->backSound);
        // Must stay last in Update: closing empties the profile that the steps above write to.
        CloseMenu();
    }
}

void SettingMenu::MuteButton() {
    if (!Open()) return;
    if (TitleScreen* title = titleScreen.get()) Play(title->selectSound);
    // The game-wide flag is flipped and then copied to the profile. The save writes the whole
    // copy, so slider changes still pending are stored with it.
    GameVar::muted = !GameVar::muted;
    profile->muteAudio = GameVar::muted;
    if (canSave) SaveLoad::SaveProfile(*profile);
    SetListenerVolume(GameVar::muted ? 0.0f : 1.0f);
    ShowMute();
}

// The three lists scale both axes, width only and height only. Without a profile the scale is 1.
void SettingMenu::ApplyScales() {
    const float s = profile ? profile->buttonScale : 1;
    for (auto& o : fullScales)
        if (kvx::GameObject* g = o.get()) g->transform().SetLocalScale({s, s, 1});
    for (auto& o : hScales)
        if (kvx::GameObject* g = o.get()) g->transform().SetLocalScale({s, 1, 1});
    for (auto& o : vScales)
        if (kvx::GameObject* g = o.get()) g->transform().SetLocalScale({1, s, 1});
}

void SettingMenu::ApplyOpacity(float opacity) {
    for (auto& i : setColor)
        if (kvx::Image* image = i.get()) image->SetColor({1, 1, 1, opacity});
}

// The preview needs both applied here, since Update sets the opacity only when its slider moves.
void SettingMenu::ScaleButton() {
    if (!Open()) return;
    if (TitleScreen* title = titleScreen.get()) Play(title->selectSound);
    if (kvx::GameObject* o = buttonScreen.get()) o->SetActive(true);
    ApplyScales();
    ApplyOpacity(profile->buttonOp);
}

// Direction 0 resets to normal size; other values step by that many tenths. From 1.5, a step of 1
// gives 16 tenths, which the clamp brings back to 1.5. Nothing is saved until ExitScale or
// CloseMenu.
void SettingMenu::Scale(int direction) {
    if (!Open()) return;
    if (TitleScreen* title = titleScreen.get()) Play(title->selectSound);
    if (direction == 0) {
        profile->buttonScale = 1;
    } else {
        // Whole tenths, so repeated steps land on 0.6 and 1.5 exactly.
        const float tenths = std::round(profile->buttonScale * 10) + static_cast<float>(direction);
        profile->buttonScale = std::clamp(tenths / 10, 0.6f, 1.5f);
    }
    GameVar::buttonScale = profile->buttonScale;
    ApplyScales();
}

// Saves without dropping the profile, so the settings screen stays open behind the panel.
void SettingMenu::ExitScale() {
    if (TitleScreen* title = titleScreen.get()) Play(title->backSound);
    if (profile && canSave) SaveLoad::SaveProfile(*profile);
    if (kvx::GameObject* o = buttonScreen.get()) o->SetActive(false);
}

void SettingMenu::KeybindButton() {
    if (KeybindMenu* k = keybindScreen.get()) k->Open();
}

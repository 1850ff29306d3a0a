/*
 * Collects a player's description of a level's problem and uploads it with the level. OpenMenu
 * resets the screen for one level number, InputButton spawns a keyboard that Update then polls,
 * and Send writes the description and device details into the level file before starting the
 * upload, whose answer arrives in OnlineRequestFinished. The member sending_ ties these together:
 * while it is set, a second Send and the Escape key do nothing, and either the answer or OnDisable
 * clears it.
 */
#include "_Scripts/frontend/BugReport.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/editor/Keyboard.h"
#include "_Scripts/frontend/LevelMenu.h"
#include "_Scripts/frontend/OnlineManager.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"

namespace {

void Play(const kvx::Handle<kvx::AudioSourceComponent>& s) {
    if (kvx::AudioSourceComponent* a = s.get()) a->Play();
}

// A number without a case of its own reads as English.
std::string LanguageName(int number) {
    switch (number) {
    case Language::kJapanese: return "Japanese";
    case Language::kSpanish: return "Spanish";
    case Language::kPortuguese: return "Portuguese";
    default: return "English";
    }
}

// Null when the title screen or its level menu is gone, so callers test the result before using
// it.
LevelMenu* Library(const kvx::Handle<TitleScreen>& ts) {
    TitleScreen* t = ts.get();
    return t ? t->levelMenu.get() : nullptr;
}

}  // namespace

BugInfo BugReport::MakeBugInfo(const std::string& description, const std::string& versionLabel,
                               const kvx::Platform& platform) {
    BugInfo info;
    info.description = description;
    info.deviceLang = "Device Language: " + LanguageName(GameVar::SystemLanguage());
    const int used = GameVar::UsedLang();
    // Portuguese is reported as Spanish here, while the device line above keeps it as Portuguese.
    info.usedLang = "Used Language: " + LanguageName(used == Language::kPortuguese ? Language::kSpanish : used);
    info.platform = "Platform: " + platform.PlatformName();
    info.version = "Game Version: " + versionLabel;
    info.deviceModel = "Device Model: " + platform.DeviceModel();
    info.operatingSystem = "OS: " + platform.OperatingSystem();
    info.systemMemory = "System Memory: " + std::to_string(platform.SystemMemoryMB()) + " MB";
    info.graphicsMemory = "Graphics Memory: " + std::to_string(platform.GraphicsMemoryMB()) + " MB";
    info.screenSize =
        "Screen Size: " + std::to_string(platform.ScreenWidth()) + " x " + std::to_string(platform.ScreenHeight());
    info.screenRefresh = "Refresh Rate: " + std::to_string(platform.RefreshRate()) + " Hz";
    return info;
}

void BugReport::OpenMenu(int newNumber) {
    if (TitleScreen* t = ts.get()) Play(t->selectSound);
    levelNumber = newNumber;
    gameObject().SetActive(true);
    CloseKeyboard();
    description.clear();
    ShowDescription();
    if (kvx::GameObject* box = successBox.get()) box->SetActive(false);
}

void BugReport::CloseMenu(bool success) {
    // The flag picks only the sound; the screen closes the same way in both cases.
    if (TitleScreen* t = ts.get()) Play(success ? t->selectSound : t->backSound);
    CloseKeyboard();
    if (kvx::GameObject* box = successBox.get()) box->SetActive(false);
    gameObject().SetActive(false);
}

void BugReport::InputButton() {
    // A tap while a keyboard is open is ignored, so there is one at most.
    if (keyboard || !ts) return;
    Keyboard* k = ts->SpawnKeyboard();
    if (!k) return;
    k->maxLength = kMaxDescription;
    // Typing continues from the description entered before, not from an empty field.
    k->currentString = description;
    keyboard = k;
}

void BugReport::CloseKeyboard() {
    if (Keyboard* k = keyboard.get()) kvx::Destroy(&k->gameObject());
    keyboard = nullptr;
}

void BugReport::ShowDescription() {
    if (KVXText* t = inputField.get()) t->SetText(description);
}

void BugReport::Update() {
    Keyboard* k = keyboard.get();
    if (!k) {
        // Escape closes the menu only when no keyboard is open and no report is under way.
        if (kvx::Input::GetKeyDown(kvx::KeyCode::Escape) && !sending_) CloseMenu(false);
        return;
    }
    // Typing has so far changed only the field, not the description, so showing the description
    // again undoes it.
    if (k->canceled) {
        CloseKeyboard();
        ShowDescription();
        return;
    }
    if (KVXText* t = inputField.get()) t->SetText(k->currentString);
    if (k->entered) {
        description = k->currentString;
        CloseKeyboard();
        ShowDescription();
    }
}

void BugReport::Send() {
    if (sending_) return;  // one report at a time
    CloseKeyboard();
    std::optional<LevelFile> file = SaveLoad::LoadLevel(levelNumber);
    // A level that can't be loaded or was already reported ends here, with the back sound.
    if (!file || file->bugReported) {
        CloseMenu(false);
        return;
    }
    TitleScreen* t = ts.get();
    const std::string version = t ? t->currentVersion : std::string();
    file->bugInfo = MakeBugInfo(description, version, kvx::Platform::Main());
    // Stored first, so the details survive a report that does not get through.
    if (!SaveLoad::SaveLevel(levelNumber, *file, false)) {
        kvx::Log::Error("bug report: the level could not be written");
        CloseMenu(false);
        return;
    }
    // Read after the save, so the bytes come from the file that already holds the new details.
    std::vector<std::uint8_t> bytes = SaveLoad::LoadLevelBytes(levelNumber);
    if (LevelMenu* m = Library(ts)) m->StartLoading();
    // The upload is given a reference to this object, so it has to outlive Send; the local copy
    // would end with the function.
    sending_ = std::make_shared<LevelFile>(std::move(*file));
    OnlineManager::TryUploadBugLevel(*this, *this, *sending_, std::move(bytes));
}

void BugReport::OnlineRequestFinished(const std::string&, const std::string& result) {
    if (LevelMenu* m = Library(ts)) m->StopLoading();
    // The upload has reported and reads its file object no more.
    sending_.reset();
    // Any result but "failed" counts as success. As sending_ is already empty, the OnDisable that
    // follows CloseMenu returns at once and doesn't stop the loading a second time.
    if (result == "failed") {
        CloseMenu(false);
        return;
    }
    if (TitleScreen* t = ts.get()) Play(t->selectSound);
    // This flag is what makes a later Send refuse the level. The stored details are cleared only
    // on this path, so a failed report keeps them.
    SaveLoad::SetLevelBool(levelNumber, "bugReported", true);
    SaveLoad::ClearLevelBugInfo(levelNumber);
    if (kvx::GameObject* box = successBox.get()) box->SetActive(true);
}

void BugReport::OnDisable() {
    // Hiding the screen ends its routines: a report in flight is dropped, its details
    // stay in the level file for a later try.
    if (!sending_) return;
    sending_.reset();
    if (LevelMenu* m = Library(ts)) m->StopLoading();
}

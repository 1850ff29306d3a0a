// Start-up of the title screen and the hub's buttons.
#include "_Scripts/frontend/TitleScreen.h"

#include <algorithm>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/editor/Keyboard.h"
#include "_Scripts/frontend/HatMenu.h"
#include "_Scripts/frontend/LevelMenu.h"
#include "_Scripts/frontend/NoticeMenu.h"
#include "_Scripts/frontend/OnlineManager.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "_Scripts/frontend/SettingMenu.h"
#include "_Scripts/frontend/SocialMenu.h"
#include "_Scripts/frontend/TitleBackground.h"
#include "_Scripts/player/Hat.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/io/Storage.h"
#include "engine/platform/Platform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/KeyboardTemplates.h"

namespace {

// A handle rather than a pointer, so Current() gives null once the screen is gone.
kvx::Handle<TitleScreen> current;

void Show(const kvx::Handle<kvx::GameObject>& o, bool on) {
    if (kvx::GameObject* g = o.get()) g->SetActive(on);
}
// Looks at the whole parent chain: an active button under a hidden parent does not count as shown.
bool Shown(const kvx::Handle<kvx::GameObject>& o) {
    const kvx::GameObject* g = o.get();
    return g && g->activeInHierarchy();
}

kvx::RectTransform* Rect(const kvx::Handle<kvx::GameObject>& o) {
    kvx::GameObject* g = o.get();
    return g ? g->GetComponent<kvx::RectTransform>() : nullptr;
}

void SetListenerVolume(float volume) {
    if (auto* audio = kvx::Engine::Current().GetSystem<kvx::AudioSystem>()) audio->mixer().SetListenerVolume(volume);
}

// A straight-line move by at most maxDelta that stops on the target.
kvx::Vector2 MoveTowards(kvx::Vector2 from, kvx::Vector2 to, float maxDelta) {
    const kvx::Vector2 d = to - from;
    const float length = d.magnitude();
    // The zero test guards the division when maxDelta is negative. Otherwise a step is cut to
    // length: from (0, 0) to (30, 40) with maxDelta 10 gives (6, 8).
    if (length <= maxDelta || length == 0) return to;
    return from + d * (maxDelta / length);
}
kvx::Vector3 MoveTowards(kvx::Vector3 from, kvx::Vector3 to, float maxDelta) {
    const kvx::Vector3 d = to - from;
    const float length = d.magnitude();
    if (length <= maxDelta || length == 0) return to;
    return from + d * (maxDelta / length);
}

// The presence of this file is what triggers the migration in Start.
constexpr const char* kLegacyProfile = "/player_profile.kpp";

}  // namespace

TitleScreen::TitleScreen() = default;
TitleScreen::~TitleScreen() = default;

TitleScreen* TitleScreen::Current() { return current.get(); }

std::shared_ptr<kvx::SceneLoadOperation> TitleScreen::operation() const {
    // The library holds the only reference this class keeps to a load, so without a LevelMenu
    // there is nothing to report.
    return levelMenu ? levelMenu->operation : nullptr;
}

void TitleScreen::PlayOn(kvx::AudioSourceComponent* source) {
    if (source) GameVar::PlaySound(source->source());
}

void TitleScreen::Awake() { current = this; }

void TitleScreen::OnDestroy() {
    // Clears the handle only if it still points here, so a newer screen that has already woken
    // keeps its place.
    if (current.get() == this) current = nullptr;
}

void TitleScreen::PrepareRunData() {
    GameVar::LoadItems();
    GameVar::LoadSounds();
}

void TitleScreen::Start() {
    // The screen's fastest refresh rate becomes the frame rate.
    const kvx::Platform& platform = kvx::Platform::Main();
    // Starts from the current rate and takes the highest one offered: 60 now with modes 60 and 144
    // gives 144. If none is reported above 0, the engine's target is left alone.
    int refresh = platform.RefreshRate();
    for (int r : platform.RefreshRates()) refresh = std::max(refresh, r);
    GameVar::maxRefresh = refresh;
    if (refresh > 0) kvx::Engine::Current().SetTargetFrameRate(refresh);

    PrepareRunData();
    // GameVar outlives the scene, so flags left by an earlier play session are cleared here.
    GameVar::playFromWorld = false;
    GameVar::onlyPlay = false;
    GameVar::worldPlay = false;
    GameVar::urlBase = ServerProtocol::DefaultBaseAddress();
    GameVar::hats = hats;

    canCancel = true;
    // This is the target Glide moves towards. It equals the starting scale, so the title keeps
    // still until ShowTitleMenu lowers it.
    titleScale = {1.2f, 1.2f, 1};
    // Each home position is read before the button is pushed down, as Glide needs it as its
    // target. At 1200 units a second the drops of 300, 500 and 700 make the buttons arrive one
    // after another, after about 0.25, 0.42 and 0.58 seconds.
    if (kvx::RectTransform* r = Rect(createNewButton)) {
        createNewPos = r->anchoredPosition();
        r->SetAnchoredPosition(createNewPos - kvx::Vector2(0, 300));
    }
    if (kvx::RectTransform* r = Rect(myCreationsButton)) {
        myCreationsPos = r->anchoredPosition();
        r->SetAnchoredPosition(myCreationsPos - kvx::Vector2(0, 500));
    }
    if (kvx::RectTransform* r = Rect(onlineButton)) {
        onlinePos = r->anchoredPosition();
        r->SetAnchoredPosition(onlinePos - kvx::Vector2(0, 700));
    }
    if (kvx::Text* t = titleText.get()) t->transform().SetLocalScale(titleScale);

    if (SaveLoad::Folder().FileExists(kLegacyProfile)) {
        kvx::Log::Info("Migrating old files...");
        Show(convertBox, true);
        // Update ignores Return while the start button is hidden, so the title menu cannot be
        // opened from the keyboard during the migration.
        Show(startButton, false);
        // The rest of the start-up reads the profile, so it waits for the migration to call back.
        StartRoutine(SaveLoad::MigrateOldFiles([this] { FinishStart(); }));
    } else {
        FinishStart();
    }
}

// Runs once per scene, either straight from Start or after the migration; a second run would put
// the version prefix on twice.
void TitleScreen::FinishStart() {
    kvx::Storage& folder = SaveLoad::Folder();
    if (!folder.FolderExists("/wp") && !folder.CreateFolder("/wp")) kvx::Log::Warning("could not create /wp");
    Show(convertBox, false);
    Show(startButton, true);

    PlayerProfile profile = SaveLoad::LoadProfile();
    // "new_user" marks a profile without a chosen name, so it is not shown. StartButton tests for
    // the same text.
    if (profile.creatorName != "new_user") ShowName(profile.creatorName.value_or(""));
    if (profile.buttonScale < 0.5f) profile.buttonScale = 1;
    if (!profile.fixedHats) {
        profile = SaveLoad::FixHats();
        // FixHats returns another profile that replaces the corrected one, so the scale needs
        // checking again.
        if (profile.buttonScale < 0.5f) profile.buttonScale = 1;
    }
    GameVar::buttonOp = profile.buttonOp;
    GameVar::muted = profile.muteAudio;
    GameVar::buttonScale = profile.buttonScale;
    GameVar::specialHat = profile.specialHatCurrent;
    GameVar::musicVolume = profile.musicVolume;
    GameVar::soundVolume = profile.soundVolume;
    // Reads the volumes from GameVar, so it must follow the two assignments above.
    SetSoundVolume();
    // Ordinary hats are stored one higher than they are used: 3 becomes 2 and 0 becomes -1. A
    // special hat's number is used as stored. The check below keeps damaged values from going
    // under -1.
    GameVar::currentHat = profile.specialHatCurrent ? profile.currentHat : profile.currentHat - 1;
    GameVar::challengeMode = false;
    if (GameVar::currentHat < -1) GameVar::currentHat = -1;
    // Muting acts on the listener, so the sources keep the volumes set above.
    if (GameVar::muted) SetListenerVolume(0);

    if (KVXText* t = versionText.get()) {
        // The bare version is kept before the label gets its prefix.
        currentVersion = t->text();
        t->SetText(std::string(GameVar::UsedLang() == 34 ? "VERSIÓN " : "VERSION ") + currentVersion);
    }
    if (GameVar::Japanese()) {
        Show(titleTextImage, false);
        Show(titleJ, true);
    }

    const ReturnType back = GameVar::returnType;
    if (back == ReturnType::None) return;
    // Must come before the screen is reopened: it activates this object, which MyLevelButton and
    // OnlineButton then switch off.
    StartButtonInstant();
    switch (back) {
    case ReturnType::OnlineLevels:
    case ReturnType::OnlineWorlds:
    case ReturnType::Search:
    case ReturnType::Challenge:
        OnlineButton();
        return;  // the online screen uses and clears it
    case ReturnType::LocalWorlds:
        MyLevelButton();
        // Comes after MyLevelButton, which selects the level tab.
        if (LevelMenu* m = levelMenu.get()) m->SetTabWorld();
        break;
    case ReturnType::LocalLevels:
        MyLevelButton();
        break;
    default:
        break;
    }
    GameVar::returnType = ReturnType::None;
}

void TitleScreen::ShowName(const std::string& name) {
    // The name is the player's own text: the labels draw it as plain text.
    if (KVXText* t = userText1.get()) t->SetText(name);
    if (KVXText* t = userText2.get()) t->SetText(name);
}

void TitleScreen::SetSoundVolume() {
    // One loudness factor per entry of allSounds, in the same order, so both arrays must keep the
    // same length. A sound volume of 5 gives the second source 0.5 * 0.5 = 0.25; a music volume of
    // 10 gives 0.6.
    static constexpr float kFactors[6] = {0.75f, 0.5f, 0.3f, 0.7f, 0.7f, 1};
    const float sound = static_cast<float>(GameVar::soundVolume) / 10;
    for (std::size_t i = 0; i < allSounds.size(); ++i)
        if (kvx::AudioSourceComponent* s = allSounds[i].get()) s->SetVolume(sound * kFactors[i]);
    if (kvx::AudioSourceComponent* m = musicPlayer.get())
        m->SetVolume(static_cast<float>(GameVar::musicVolume) / 10 * 0.6f);
}

// ---- the title menu -----------------------------------------------------------------------

void TitleScreen::ShowTitleMenu() {
    // The library and online buttons switch this object off, so coming back has to switch it on
    // again.
    gameObject().SetActive(true);
    Show(titleButtons, true);
    if (kvx::Text* t = titleText.get()) t->gameObject().SetActive(true);
    Show(createMenu, false);
    // Sets just the target; Glide shrinks the title over the next frames, and StartButtonInstant
    // applies the scale itself.
    titleScale = {0.7f, 0.7f, 1};
    Show(startButton, false);
    Show(nameButton, true);
    Show(noticeButton, true);
    const bool social = !GameVar::Japanese();
    Show(discordButton, social);
    Show(youtubeButton, social);
}

// Forwards leaves the start screen; backwards is the way home from the other screens and closes
// whatever may be open before the title menu shows.
void TitleScreen::StartButton(bool forwards) {
    if (forwards) {
        PlayOn(selectSound.get());
    } else {
        if (LevelMenu* m = levelMenu.get()) m->DestroySquares();
        Show(levelMenuObject, false);
        if (kvx::GameObject* o = onlineMenu.get()) {
            if (OnlineMenu* menu = o->GetComponent<OnlineMenu>()) menu->CloseMenu();
            else o->SetActive(false);
        }
        if (SettingMenu* s = settingMenu.get(); s && s->gameObject().activeSelf()) s->CloseMenu();
        if (HatMenu* m = hatMenu.get()) m->CloseMenu();
        if (SocialMenu* m = discordMenu.get()) m->CloseMenu();
        if (SocialMenu* m = youtubeMenu.get()) m->CloseMenu();
        PlayOn(backSound.get());
    }
    ShowTitleMenu();
    const PlayerProfile profile = SaveLoad::LoadProfile();
    // Checked in both directions, so a player without a name is asked again on each return. With
    // canCancel off, HandleNameKeyboard refuses to close the keyboard. The startup notice is left
    // out in this case.
    if (profile.creatorName == "new_user") {
        canCancel = false;
        GameVar::firstTime = true;
        NameButton();
    } else if (forwards) {
        if (NoticeMenu* n = noticeMenu.get()) n->GetCurrentNotice("startup");
    }
}

void TitleScreen::DiscordButton() {
    PlayOn(selectSound.get());
    if (SocialMenu* m = discordMenu.get()) m->OpenMenu();
}

void TitleScreen::YoutubeButton() {
    if (SocialMenu* m = youtubeMenu.get()) m->OpenMenu();
}

void TitleScreen::NoticeButton() {
    if (NoticeMenu* n = noticeMenu.get()) n->GetCurrentNotice("button");
}

// Gives the end state of the glide at once, without the sound, name check or notice of
// StartButton.
void TitleScreen::StartButtonInstant() {
    ShowTitleMenu();
    if (kvx::Text* t = titleText.get()) t->transform().SetLocalScale({0.7f, 0.7f, 1});
    SetMainButtonsHome(true);
}

// Uses the positions recorded by Start, so it must not run before it.
void TitleScreen::SetMainButtonsHome(bool) {
    if (kvx::RectTransform* r = Rect(createNewButton)) r->SetAnchoredPosition(createNewPos);
    if (kvx::RectTransform* r = Rect(myCreationsButton)) r->SetAnchoredPosition(myCreationsPos);
    if (kvx::RectTransform* r = Rect(onlineButton)) r->SetAnchoredPosition(onlinePos);
}

void TitleScreen::LoadScene(const std::string& scene) {
    if (TitleBackground* b = titleBack.get()) b->scroll = false;
    if (kvx::Text* t = titleText.get()) t->gameObject().SetActive(false);
    Show(startButton, false);
    Show(titleButtons, false);
    // Update has to run during the load, as it drives the progress meter.
    gameObject().SetActive(true);
    auto op = kvx::SceneManager::LoadSceneAsync(scene);
    // Stored in the library because Update and operation() read it from there.
    if (LevelMenu* m = levelMenu.get()) m->operation = op;
}

Keyboard* TitleScreen::SpawnKeyboard() { return keyboards ? keyboards->Spawn() : nullptr; }

void TitleScreen::MyLevelButton() {
    const PlayerProfile profile = SaveLoad::LoadProfile();
    LevelMenu* menu = levelMenu.get();
    // Images come before the squares, since SquareGrid::Fill takes a texture only while it builds
    // a square.
    if (menu) menu->LoadAllImages(profile.LevelList());
    Show(levelMenuObject, true);
    PlayOn(selectSound.get());
    if (menu) {
        menu->SetTabLevel();
        menu->LoadLevelSquares();
    }
    // Stops Update, and with it the title's keys and glide, until ShowTitleMenu or LoadScene
    // activates the object again.
    gameObject().SetActive(false);
}

void TitleScreen::OnlineButton() {
    if (kvx::GameObject* o = onlineMenu.get()) {
        if (OnlineMenu* menu = o->GetComponent<OnlineMenu>()) menu->OpenMenu();
        else o->SetActive(true);
    }
    gameObject().SetActive(false);
}

void TitleScreen::CreateNewButton() {
    // While this menu shows, Escape in Update leads back through StartButton(false).
    Show(createMenu, true);
    Show(titleButtons, false);
    if (kvx::Text* t = titleText.get()) t->gameObject().SetActive(false);
    PlayOn(selectSound.get());
}

void TitleScreen::EditorButton() {
    PlayOn(selectSound.get());
    // Clears the level number and play flags before the load, so the editor does not pick up
    // values from an earlier level.
    GameVar::levelNumber = -1;
    GameVar::online = false;
    GameVar::playFromWorld = false;
    GameVar::onlyPlay = false;
    // Hiding the menu also stops Escape from reopening the title menu during the load.
    Show(createMenu, false);
    LoadScene("Editor Scene");
    // Comes after LoadScene, so the operation is already stored when the library starts its
    // loading display.
    if (LevelMenu* m = levelMenu.get()) m->StartLoading();
}

void TitleScreen::WEditorButton() {
    PlayOn(selectSound.get());
    // The world editor has its own number and flags; those for levels are left as they are.
    GameVar::worldNumber = -1;
    GameVar::worldOnline = false;
    GameVar::returnToWorld = false;
    GameVar::wOnlyPlay = false;
    Show(createMenu, false);
    LoadScene("World Edit");
    if (LevelMenu* m = levelMenu.get()) m->StartLoading();
}

void TitleScreen::SettingButton() {
    PlayOn(selectSound.get());
    if (SettingMenu* s = settingMenu.get()) s->OpenMenu();
}

void TitleScreen::HatButton() {
    PlayOn(selectSound.get());
    if (HatMenu* m = hatMenu.get()) m->OpenMenu();
}

void TitleScreen::ActivateNameButton() {
    PlayOn(selectSound.get());
    if (SettingMenu* s = settingMenu.get()) s->CloseMenu();
    canCancel = true;
    // Tells HandleNameKeyboard to reopen the settings when the keyboard is done.
    openSet = true;
    NameButton();
}

void TitleScreen::NameButton() {
    // Removes a keyboard still open, so that two never take input together.
    if (Keyboard* old = keyboard.get()) kvx::Destroy(&old->gameObject());
    Keyboard* k = SpawnKeyboard();
    keyboard = k;
    if (k) k->maxLength = GameVar::Japanese() ? 12 : 16;
    if (KVXText* t = nameText.get()) t->SetText("");
    Show(nameMenu, true);
}

void TitleScreen::CloseNameMenu() {
    if (Keyboard* k = keyboard.get()) kvx::Destroy(&k->gameObject());
    // Cleared at once, so HandleNameKeyboard stops polling whenever the object itself goes.
    keyboard = nullptr;
    Show(nameMenu, false);
}

// ---- every frame ------------------------------------------------------------------------

void TitleScreen::HandleNameKeyboard() {
    // The keyboard reports through flags that are polled here each frame; no keyboard means no
    // name is being entered.
    Keyboard* k = keyboard.get();
    if (!k) return;
    // Copied before the flags are tested, so the label also shows the last key typed.
    if (KVXText* t = nameText.get()) t->SetText(k->currentString);
    if (k->canceled) {
        // The flag is reset even when cancelling is refused, so the keyboard stays usable and a
        // later press is noticed.
        k->canceled = false;
        if (!canCancel) return;  // a new player must choose a name
        if (openSet)
            if (SettingMenu* s = settingMenu.get()) s->OpenMenu();
        CloseNameMenu();
        return;
    }
    if (!k->entered) return;
    if (k->currentString.empty()) {
        // An empty name is refused: the request is dropped and typing goes on.
        k->entered = false;
        return;
    }
    canCancel = true;
    // Loaded afresh so that saving the name does not overwrite settings stored since the start-up.
    PlayerProfile profile = SaveLoad::LoadProfile();
    profile.creatorName = k->currentString;
    SaveLoad::SaveProfile(profile);
    // The name plate shows the new name at once, not only after the next start-up.
    ShowName(k->currentString);
    if (openSet)
        if (SettingMenu* s = settingMenu.get()) s->OpenMenu();
    CloseNameMenu();
}

void TitleScreen::Glide() {
    const float dt = kvx::Time::deltaTime();
    if (kvx::Text* t = titleText.get()) {
        kvx::Transform& tr = t->transform();
        // Closes 3 units of scale a second and stops on the target, so running it each frame
        // afterwards changes nothing.
        tr.SetLocalScale(MoveTowards(tr.localScale(), titleScale, 3 * dt));
    }
    // At 60 frames a second this is 20 units a frame.
    const float step = 1200 * dt;
    if (kvx::RectTransform* r = Rect(createNewButton)) r->SetAnchoredPosition(MoveTowards(r->anchoredPosition(), createNewPos, step));
    if (kvx::RectTransform* r = Rect(myCreationsButton))
        r->SetAnchoredPosition(MoveTowards(r->anchoredPosition(), myCreationsPos, step));
    if (kvx::RectTransform* r = Rect(onlineButton)) r->SetAnchoredPosition(MoveTowards(r->anchoredPosition(), onlinePos, step));
}

void TitleScreen::Update() {
    if (Shown(createMenu) && kvx::Input::GetKeyDown(kvx::KeyCode::Escape)) StartButton(false);
    // StartButton hides the start button, so holding or repeating the key cannot start twice.
    if (Shown(startButton) &&
        (kvx::Input::GetKeyDown(kvx::KeyCode::Return) || kvx::Input::GetKeyDown(kvx::KeyCode::KeypadEnter)))
        StartButton(true);
    HandleNameKeyboard();
    LevelMenu* menu = levelMenu.get();
    if (menu && Shown(menu->loadCanvas)) {
        // Before an operation is stored the meter stays empty; a progress of 0.5 draws it at half
        // its width.
        const float progress = menu->operation ? menu->operation->progress : 0;
        if (kvx::GameObject* meter = menu->loadMeter.get()) meter->transform().SetLocalScale({progress, 1, 1});
        return;
    }
    // The buttons wait at their lowered positions until the start button is gone, so their rise is
    // seen when the menu opens.
    if (!Shown(startButton)) Glide();
}

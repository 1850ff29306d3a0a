#pragma once
// The controller of "Title Screen": runs the start-up (frame rate, catalogues, play flags,
// server address, hats, the legacy migration, the profile and its settings, the version
// label), asks a new player for a creator name on a keyboard that cannot be cancelled,
// and is the hub from which the library, the online screens, settings, key bindings and
// the two editors are reached. Coming back from another scene, it reopens the screen that
// GameVar::returnType names.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "_Scripts/player/Hat.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

class HatMenu;
class Keyboard;
class KVXText;
class LevelMenu;
class NoticeMenu;
class SettingMenu;
class SocialMenu;
class TitleBackground;
namespace kvx {
class AudioSourceComponent;
class GameObject;
class Text;
class Transform;
} // namespace kvx
namespace scenes {
struct KeyboardTemplates;
}

class TitleScreen final : public kvx::Component {
    KVX_COMPONENT(TitleScreen)
public:
    TitleScreen();
    ~TitleScreen() override;

    // ---- state ----
    bool canCancel = true;   // the name keyboard may be cancelled
    bool openSet = false;    // the name keyboard was opened from the settings screen
    kvx::Handle<Keyboard> keyboard;
    kvx::Vector3 titleScale{1.2f, 1.2f, 1};
    kvx::Vector2 createNewPos, myCreationsPos, onlinePos;
    std::string currentVersion;

    // ---- set by the scene ----
    kvx::Handle<kvx::GameObject> levelMenuObject;  // the library root
    kvx::Handle<LevelMenu> levelMenu;
    kvx::Handle<kvx::GameObject> onlineMenu;  // the online screen (its OnlineMenu)
    kvx::Handle<kvx::GameObject> nameMenu;
    kvx::Handle<kvx::GameObject> settingMenuObject;
    kvx::Handle<SettingMenu> settingMenu;
    kvx::Handle<HatMenu> hatMenu;
    kvx::Handle<SocialMenu> discordMenu, youtubeMenu;
    kvx::Handle<NoticeMenu> noticeMenu;
    kvx::Handle<kvx::GameObject> createMenu;
    kvx::Handle<kvx::GameObject> convertBox;
    std::shared_ptr<scenes::KeyboardTemplates> keyboards;
    kvx::Handle<kvx::Text> titleText;  // its transform is scaled by the glide
    kvx::Handle<kvx::GameObject> titleTextImage;
    kvx::Handle<kvx::GameObject> titleJ;
    kvx::Handle<TitleBackground> titleBack;
    kvx::Handle<KVXText> nameText;   // on the name menu
    kvx::Handle<KVXText> userText1;  // on the title
    kvx::Handle<KVXText> userText2;
    kvx::Handle<kvx::GameObject> startButton, titleButtons, nameButton, hatButton;
    kvx::Handle<kvx::GameObject> discordButton, youtubeButton, noticeButton;
    kvx::Handle<kvx::GameObject> createNewButton, myCreationsButton, onlineButton;
    kvx::Handle<kvx::AudioSourceComponent> selectSound, backSound, musicPlayer;
    std::array<kvx::Handle<kvx::AudioSourceComponent>, 6> allSounds;
    kvx::Handle<KVXText> versionText;
    std::vector<Hat> hats;  // the hat table of the scene

    // The title screen of the current scene, or null.
    static TitleScreen* Current();

    // ---- operations ----
    // Everything the run needs from the data layer before the first screen shows.
    static void PrepareRunData();
    void FinishStart();
    void StartButton(bool forwards);
    void StartButtonInstant();
    void LoadScene(const std::string& scene);
    Keyboard* SpawnKeyboard();
    void SetSoundVolume();
    void MyLevelButton();
    void OnlineButton();
    void CreateNewButton();
    void EditorButton();
    void WEditorButton();
    void SettingButton();
    void HatButton();
    void DiscordButton();
    void YoutubeButton();
    void NoticeButton();
    void ActivateNameButton();
    void NameButton();
    void CloseNameMenu();

    // The load started by the last LoadScene (also kept by the library as `operation`).
    std::shared_ptr<kvx::SceneLoadOperation> operation() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Glide();
    void HandleNameKeyboard();
    void ShowName(const std::string& name);  // on both title labels
    void ShowTitleMenu();
    void SetMainButtonsHome(bool atOnce);
    static void PlayOn(kvx::AudioSourceComponent* source);
};

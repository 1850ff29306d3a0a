#pragma once
// The level tab of the local library: a scrollable grid of the profile's level slots with
// their names and thumbnails; a tap opens the info box with the big preview, the cleared
// and online status and the actions play, edit, delete and upload. A refresh rebuilds the
// lists from the stored files. Play and edit hand the slot to "Editor Scene".
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "_Scripts/data/LevelFile.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/frontend/IOnlineCaller.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

class BugReport;
class KVXText;
class LevelFile;
class LevelSquare;
class TitleScreen;
class WorldMenu;
namespace kvx {
class AudioSourceComponent;
class GameObject;
class RawImage;
class RectTransform;
class Texture;
class Toggle;
} // namespace kvx

class LevelMenu final : public kvx::Component, public IOnlineCaller {
    KVX_COMPONENT(LevelMenu)
public:
    // ---- state ----
    int levelNumber = -1;
    std::map<int, std::shared_ptr<kvx::Texture>> thumbnails;
    bool generatedThumbs = false;
    std::shared_ptr<kvx::Texture> bigImage;
    std::vector<kvx::Handle<LevelSquare>> currentSquares;
    std::optional<PlayerProfile> currentProfile;
    int touchTime = 0;
    kvx::Vector2 lastTouchPos;
    float maxScroll = 140;
    std::string uploadMode;
    bool loading = false;
    float extraLoadAnimation = 0;
    std::shared_ptr<kvx::SceneLoadOperation> operation;
    bool levelTabActive = true;
    // The level being uploaded and the toggle's state when it was sent.
    std::shared_ptr<LevelFile> uploadFile;
    int uploadSlot = -1;
    bool uploadAllow = true;

    // ---- set by the scene ----
    kvx::Handle<TitleScreen> titleScreen;
    bool hasAutoSave = false;
    kvx::Handle<kvx::GameObject> levelTab, worldTab;
    kvx::Handle<kvx::GameObject> levelTabLit, worldTabLit;  // each tab button's face while its tab is open
    kvx::Handle<WorldMenu> worldMenu;  // the world tab's own component
    kvx::Handle<kvx::GameObject> loadCanvas, loadMeter, loadingIcon, loadingBackground;
    kvx::Handle<kvx::GameObject> levelSquare;  // the square template
    kvx::Handle<kvx::RectTransform> levelSquares;  // the grid container
    kvx::Handle<kvx::GameObject> levelInfo, deleteBox, uploadBox, cancelBox, refreshBox, refreshDoneButton;
    kvx::Handle<kvx::Toggle> uploadToggle;
    kvx::Handle<::BugReport> bugReportBox;
    kvx::Handle<KVXText> cancelText, refreshText, deleteConfirmText;
    kvx::Handle<KVXText> levelText, beatenText, uploadedText;
    kvx::Handle<kvx::RawImage> levelImage;
    std::vector<kvx::Handle<kvx::GameObject>> levelNeededButtons;
    kvx::Handle<kvx::AudioSourceComponent> selectSound, backSound;

    // Grid position of square index i, and the lowest scroll for n indices.
    static kvx::Vector2 GridPosition(int index);
    static float MaxScroll(int indexAfterLast);
    // Storage paths of a slot's previews.
    static std::string ThumbPath(int slot);
    static std::string BigPath(int slot);

    void LoadAllImages(const PlayerProfile::SlotList& list);
    void LoadImage(int slot);
    void LoadBigImage(int slot);
    void LoadLevelSquares();
    void DestroySquares();
    void StartLoading();
    void StopLoading();
    void OpenLevelInfo(int number);
    void CloseLevelinfo();
    void OpenPlayMode();
    void OpenEditor();
    void DeleteDialogue();
    void DeleteConfirm();
    void DeleteDeny();
    void UploadDialogue();
    void UploadConfirm();
    void UploadDeny();
    void BugReport();
    void SetTabLevel();
    void SetTabWorld();
    void RefreshLevels();
    void RefreshDone();
    void OnlineRequestFinished(const std::string& type, const std::string& result) override;

    // Moves the grid container vertically by dy, kept within [140, maxScroll].
    void ScrollBy(float dy);

    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void HandOver(bool play);
    kvx::Routine Refresh();
    static void PlayOn(kvx::AudioSourceComponent* source);
};

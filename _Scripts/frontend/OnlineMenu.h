#pragma once
// The online screen of the title scene. It checks the client version before anything
// else, then offers four tabs (search, levels, worlds, challenges). It owns the four
// level cards that the lists and the search fill, the level information (creator,
// version mark, statistics, like, cleared mark, big preview), downloading, keeping and
// playing an online level, likes, reports, the shared loading overlay, and the way back
// to the tab and order the player came from. While open it holds its own copy of the
// player profile. Its recovery button sends every local level and world that was ever
// online to the server again, marked as lost, so that the server can restore files it
// has lost (one upload at a time, the results counted in the profile).
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "_Scripts/data/LevelFile.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/WorldFile.h"
#include "_Scripts/frontend/IOnlineCaller.h"
#include "_Scripts/play/PlayServices.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class ChallengePanel;
class KVXText;
class LevelPanel;
class SearchTab;
class TitleScreen;
class WorldPanel;
namespace kvx {
class AudioSourceComponent;
class Button;
class GameObject;
class Image;
class RawImage;
class Sprite;
class Texture;
} // namespace kvx

class OnlineMenu final : public kvx::Component, public IChallengeStarter, public IOnlineCaller {
    KVX_COMPONENT(OnlineMenu)
public:
    static constexpr int kCards = 4;
    static constexpr float kLikeDelay = 2.0f;
    // Opened by the update box's "now" button; a setting, empty opens nothing.
    static std::string storeAddress;

    // ---- set by the scene ----
    kvx::Handle<TitleScreen> titleScreen;
    kvx::Handle<LevelPanel> lp;
    kvx::Handle<SearchTab> search;
    kvx::Handle<WorldPanel> wp;        // the world lists and world information
    kvx::Handle<kvx::GameObject> chp;  // the challenge tab
    kvx::Handle<ChallengePanel> challengePanel;
    kvx::Handle<kvx::GameObject> loadCanvas, loadingIcon, loadingBackground;
    kvx::Handle<kvx::AudioSourceComponent> selectSound, backSound, keySound;
    std::array<kvx::Handle<kvx::GameObject>, 4> tabButtons;
    std::array<kvx::Handle<kvx::GameObject>, 4> tabs;       // the lit button of each tab
    std::array<kvx::Handle<kvx::GameObject>, 4> tabPanels;  // search, levels, worlds, challenges
    kvx::Handle<kvx::GameObject> blankPanel, updateBox;
    std::array<kvx::Handle<kvx::GameObject>, kCards> levelCards;
    std::array<std::shared_ptr<kvx::Texture>, kCards> levelThumbs;  // 15 x 10
    std::array<kvx::Handle<KVXText>, kCards> levelTexts;
    kvx::Handle<kvx::GameObject> levelInfo;
    std::shared_ptr<kvx::Texture> bigThumb;
    kvx::Handle<kvx::Image> likeImage;
    kvx::Color likeOn{1, 1, 1, 1}, likeOff{1, 1, 1, 0};  // the like star's face: shown, or clear (its outline)
    kvx::Handle<kvx::GameObject> winIcon;
    kvx::Handle<KVXText> titleText, creatorText, levelIdText, downloadText, likeText, clearText, versionText;
    kvx::Handle<kvx::Button> saveButton;
    kvx::Handle<KVXText> saveText;  // entry 0 "save", entry 1 "saved"
    kvx::Handle<kvx::GameObject> reportBox, nextButton;
    kvx::Handle<KVXText> missingText;  // the recovery's waiting text

    // ---- state ----
    bool loading = false;
    int currentTab = -1;  // -1 while locked
    std::vector<std::shared_ptr<LevelFile>> levels;  // shared: the file is move-only
    std::vector<int> levelIds;
    static std::vector<std::string> levelCovers;  // shared by every menu
    int currentIndex = 0;
    int foundLevels = 0;
    float likeDelay = 0;
    float extraLoadAnimation = 0;
    PlayerProfile profile;
    // The id whose information is open (0 when none).
    int shownId = 0;

    // ---- lost-upload recovery ----
    static constexpr int kLastOnlineId = 249999;
    std::vector<int> levelsToCheck, worldsToCheck;
    std::array<std::string, 4> dots{"", ".", "..", "..."};
    int dotIndex = 0;
    int recoveredLevels = 0, recoveredWorlds = 0;
    bool recovering = false;

    OnlineMenu();

    // ---- called by the title screen, the tabs and the sorters ----
    void OpenMenu();
    void CloseMenu();
    void StartLoading();
    void StopLoading();
    void ClearLevelCards();
    void StoreCover(const std::string& cover, int index);
    void OpenLevelInfo(int index);
    void OpenLevelInfo(std::shared_ptr<LevelFile> level, int levelId);
    void SetMenuTab(int number);
    // Runs a list fetch in place of one still running.
    void RunFetch(kvx::Routine fetch);
    void PlaySelect();
    void PlayBack();

    // ---- bound to buttons ----
    void CloseLevelInfo();
    void OpenPlayMode();
    void SaveOnlineLevel();
    void LikeLevel();
    void ReportDialogue();
    void ReportConfirm();
    void ReportDeny();
    void UpdateLaterButton();
    void UpdateNowButton();
    void GenerateThumbnail(int index);
    void GenerateLevelImage(int index);
    void StartLostCheck();
    // The upload results of the recovery.
    void OnlineRequestFinished(const std::string& type, const std::string& result) override;
    static bool WasOnline(int onlineId) { return onlineId >= 1 && onlineId <= kLastOnlineId; }

    // A challenge run: the info's start button fetches a random online level; when it
    // has arrived the run starts in the play scene, and when the fetch gives up the title
    // menu comes back.
    void StartChallenge();
    void FinishChallenge() override;
    void ChallengeFetchFailed() override;

    void UpdateLikeButton();
    void AddToOnlineStat(int levelId, int stat, int amount);
    // A downloaded file is usable only when both areas read as valid areas.
    static bool UsableDownload(const LevelFile& file);
    bool CurrentSaved() const;

    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    kvx::Routine CheckVersion();
    kvx::Routine GetLevel(int index, int id);
    kvx::Routine GetStats(int levelId);
    kvx::Routine SendStat(int levelId, int stat, int amount);
    kvx::Routine SendReport(int levelId);
    void ReturnHandling();
    void Back();
    LevelFile* CurrentLevel();
    int CurrentId() const;
    static void PlayOn(kvx::AudioSourceComponent* source);
    void CheckNextLevel();
    void CheckNextWorld();
    void FinishCheck();
    void SetMissingText(bool worlds);
    void EndRecovery();  // abandons a run: the upload in flight is no longer counted

    kvx::RoutineHandle fetch_;
    kvx::RoutineHandle download_;
    // The record being sent by the recovery; the upload reads it until it reports.
    std::shared_ptr<LevelFile> recoveringLevel_;
    std::shared_ptr<WorldFile> recoveringWorld_;
    float iconTime_ = 0;
    bool iconAnimating_ = false;
};

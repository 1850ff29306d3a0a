#pragma once
// World play's walk of a world: the two starts (play only and test play from the editor),
// the progress record, which path cells of the current map are open and how they are
// shown, path spreading from the start and from cleared level dots, gates opened with
// keys, the moves between maps, the walking figure and the play screen (camera, arrows,
// panels, banner, fade and shake, pause; WorldPlayScreen.cpp), and the trips into levels
// and back with the clear that follows (WorldPlayLevels.cpp).
#include <array>
#include <functional>
#include <vector>
#include <memory>
#include <string>
#include <optional>

#include "_Scripts/_World/IWorldPlay.h"
#include "_Scripts/data/WorldProgress.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector.h"

namespace kvx {
class AudioClip;
class AudioSourceComponent;
class Camera;
class Image;
}
class ButtonFunction;
class KVXText;
class WorldEditor;
class WorldObject;
class WorldPlayer;
class WRocket;

class WorldPlay final : public kvx::Component, public IWorldPlay {
    KVX_COMPONENT(WorldPlay)
public:
    static constexpr int kSecretPath = 18;
    static constexpr int kTestKeys = 99;

    bool onlyPlay = false;
    WorldMaps worldDatas;
    int worldDataIndex = 0;
    WorldData* worldData = nullptr;
    WorldProgress progress;
    bool fancy = false;  // spreading leaves a smoke puff on each cell it opens
    float blackLevel = 0;
    kvx::Handle<kvx::GameObject> smokeEffect;
    kvx::Handle<WorldEditor> wEditor;

    // The figure, made from its template at every start.
    kvx::Handle<kvx::GameObject> playerTemplate;
    kvx::Handle<WorldPlayer> player;
    // The screen: camera, fade, button groups and arrows, panels, pause menu.
    kvx::Handle<kvx::Camera> cam;
    kvx::Handle<kvx::Image> blackout;
    kvx::Handle<kvx::GameObject> moveButtons, editorButtons, keyButtons;
    kvx::Handle<ButtonFunction> upArrow, downArrow, leftArrow, rightArrow;
    kvx::Handle<kvx::GameObject> levelInfo, playLevelButtons, editorLevelButtons, keyButton;
    kvx::Handle<kvx::GameObject> rocketInfo, rocketButton, signMenu, pauseMenu, introMenu;
    std::function<void(const std::string&)> setTitleText, setCreatorText, setSignText, setRocketText;
    // The map banner: its back picture and its two lines (title and "WORLD n").
    kvx::Handle<kvx::Image> introBack;
    kvx::Handle<KVXText> worldTitleText, worldNumberText;
    // Lives and keys, each a text and its shadow.
    std::array<kvx::Handle<KVXText>, 2> lifeText, keyText;
    // The ending: its two lines (the opening, creator, maker and closing lines are entries
    // 0-3 of endingText's lists, the like question entry 4), the screen holding them and
    // the like buttons of an online world.
    kvx::Handle<KVXText> endingText, endInfoText;
    kvx::Handle<kvx::GameObject> endingMenu, likeButtons;
    // Music: one clip per map music number, the ending's own, and the player (on an object
    // that stays active while the map is prepared).
    kvx::Handle<kvx::AudioSourceComponent> musicPlayer;
    std::vector<std::shared_ptr<const kvx::AudioClip>> musics;
    std::shared_ptr<const kvx::AudioClip> endMusic;
    kvx::Handle<WorldObject> currentRocket;
    int rocketNumber = 0;
    float shakeValue = 0, shakeAngle = 0, shakeDir = 1;

    // The world file's ending text and creator, read by the ending; they outlive the scene.
    static std::string ending, worldCreator;
    // Key codes of the figure and the level keys; they outlive the scene.
    static int C_Left_1, C_Right_1, C_Jump_1, C_Action_1, C_Up_1, C_Down_1;
    static int C_Left_2, C_Right_2, C_Jump_2, C_Action_2, C_Up_2, C_Down_2;
    // From the profile, a missing binding taking the default table's key.
    static void LoadKeys();

    WorldPlay() = default;
    // A copy (a template instance) holds no world of its own.
    WorldPlay(const WorldPlay& other);

    // IWorldPlay
    void StartEditPlay() override;
    void StartOnlyPlay() override;
    void RestoreState() override;
    void ContinueFromLevel() override;
    const WorldMaps* WorldDatas() const override { return &worldDatas; }
    WorldData* CurrentData() override { return worldData; }
    const kvx::GameObject* SmokeTemplate() const override { return smokeEffect.get(); }
    void ScreenShake(float intensity) override;
    void SetBlackLevel(float level) override { blackLevel = level; }
    float FadeAlpha() const override;
    void SetFadeColor(kvx::Color color) override;
    void ShowPlayer(bool shown) override;
    void MoveToWorld(int index) override;
    // The like prompt's buttons: like the world (once) and leave, or just leave.
    void YesLike();
    void NoLike() override;

    void InitializeNewProgress(int newLives);
    void SetWorld(int index);
    void StartPlayMode();
    void SwitchToEditor();

    // Opens the cell and everything linked beyond it, depth first; secret paths only with
    // `secret`; a map object that stops paths ends the spreading past it (except where it
    // starts).
    void SpreadPath(int x, int y, bool secret, int depth);
    void SetPathWalkable(int x, int y, bool walkable);
    bool IsOpen(int x, int y) const;
    // The stored open cells of the current map, or every cell at one value.
    void SetAllPaths();
    void SetAllPaths(bool walkable);
    void SetAllCleared();
    void ClearLevelInstant(int x, int y);
    void ClearLevel(int x, int y, bool secret);
    // The key of the gate on the figure's cell.
    void UnlockGate();

    // The screen (WorldPlayScreen.cpp).
    void Update() override;
    void UpdateScreenShake();
    void PauseButton();
    bool PauseOpen() const;
    // The figure arrives on a cell: records it, opens the panel of its object and returns
    // the object (the start marker on the start cell, none on an empty cell).
    WorldObject* SetCurrentPos(int x, int y);
    void SetLevel(int x, int y);
    void ShowSign(int x, int y);
    void SetRocket(WRocket& rocket);
    void DisableObjectUI();
    void LaunchRocket();
    // The title button of the pause menu: saves the progress and leaves for the title.
    void MainMenuButton();
    // The banner that introduces a map: slides in, stays 2.5 s, slides out, then shows the
    // figure and the buttons again.
    void StartWorldIntro();
    bool IntroShowing() const;
    static std::string WorldNumberLine(int mapNumber);

    // Level trips (WorldPlayLevels.cpp).
    void PlayLevel();
    void StoreState();
    void LoadLocalLevel(int slot);
    // An online dot's level: up to three tries; a level taken off the server counts as
    // cleared with its secret exit. The figure holds still while it loads.
    void LoadOnlineLevel(int id, int tryNum);
    kvx::Routine GetOnlineLevel(int id, int tryNum);
    bool Downloading() const { return downloading; }
    void LoadLevelScene();
    // The clear of the figure's cell, half a second after the return from a won level.
    void StartClearTimer(bool secret, kvx::Vector2Int cell);
    // The clear of the figure's cell, or of a given cell.
    void ClearLevel(bool secret);
    void ClearLevelAt(kvx::Vector2Int cell, bool secret);
    // Whether the map is cleared: by its castles, or (without a castle cleared last) by
    // every level dot; a cleared map shows its banner and then goes on to the next map.
    bool CheckForWorldClear();
    bool CheckForWorldClearAlt();
    // The credits after the last map: the world's ending text typed out, its creator, the
    // makers of its levels, then the like prompt of an online world or the title.
    kvx::Routine WorldEndingCo();
    // The creators of the world's level dots, map by map (x, then y), each once.
    static std::vector<std::string> LevelMakers(const WorldMaps& maps);
    // Seconds each maker is shown: 2 s shared out, at least 0.5 s.
    static float MakerTime(std::size_t makers);
    void UpdateUI();
    void StopMusic();
    // The first later map in use and not empty, or -1.
    int NextWorld() const;
    bool clearPending = false, clearPendingSecret = false;
    kvx::Vector2Int clearCell{-1, -1};
    kvx::Vector2Int enteredCell{-1, -1};  // the dot of the last PlayLevel
    float clearTime = 0;

    // The topmost path item of a cell (layers 4 to 1), or -1.
    int TopPath(int x, int y) const;
    // Whether a progress read from a file fits this world: same guid, map and cell in range.
    bool Resumable(const WorldProgress& saved, const WorldFile& file) const;

private:
    bool downloading = false;
    enum class Intro { None, In, Hold, Out };
    Intro introPhase = Intro::None;
    bool introLoadNext = false;
    int pendingWorld = -1;  // the map moved to once the screen is black
    bool WorldCleared(int remaining);
    void LoadNextWorld();
    void WorldEnding();
    float introHold = 0;
    void UpdateIntro();
    void ShowWalkingUI(bool shown);
    void CloseAndSpreadFromStart();
    void SpawnPlayer();
    void SaveProgress();
};

#pragma once
#include <vector>
// The end-of-level screen of "Editor Scene": opened by the play session when the hero
// reaches the exit of a level played only (or in a challenge), it stops play, shows the
// hero with the worn hat and offers the ways on; the last level of a challenge run ends
// the run and hands out a hat.
#include <array>
#include <functional>

#include "_Scripts/play/PlayServices.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

class KVXText;
class PlayMode;
namespace kvx {
class GameObject;
class Image;
class RectTransform;
class Sprite;
} // namespace kvx

class WinMenu final : public kvx::Component, public IWinMenu {
    KVX_COMPONENT(WinMenu)
public:
    static constexpr float kStarShift = -190;  // the hero picture makes room for the star
    static constexpr float kLikeDelay = 2;

    kvx::Handle<kvx::GameObject> nextButton, menuButton, starButton, starText, mapButton;
    // The bottom row, left to right; the shown ones are centred under the panel, rowStep apart.
    std::vector<kvx::Handle<kvx::GameObject>> rowButtons;
    float rowStep = 320;
    kvx::Handle<kvx::RectTransform> zelmoRect;
    std::array<kvx::Handle<kvx::Image>, 2> hatImages;
    kvx::Handle<KVXText> titleText;   // 0 level cleared, 1 challenge completed
    kvx::Handle<KVXText> nextText;    // 0 another online level, 1 the next challenge level
    kvx::Handle<KVXText> newHatText;  // 0 a new hat, 1 every hat already owned
    kvx::Handle<PlayMode> playMode;   // the session the buttons drive

    // Fetches another random online level with this screen as the caller and calls
    // NextLevelFinish when it arrives (back to the title when it fails). The scene
    // installs NextLevelFetch here; unset, the next button only logs.
    std::function<void(WinMenu&)> fetchAnotherLevel;

    float likeDelay = 0;  // seconds before the star takes another touch

    void OpenMenu(WinType type) override;
    void CloseMenu() override;
    // Another level has arrived in GameVar::level: the scene restarts on it.
    void NextLevelFinish();

    // The controls.
    void NextButton();
    void MenuButton();
    void MapButton();
    void ReplayButton();
    void LikeLevel();

    void Update() override;

private:
    void Layout(float heroX, bool star, bool next, bool map, int title);
    void OpenOffline();
    void OpenOnline();
    void OpenChallenge();
    void OpenChallengeFinal();
    void OpenWorld();
    void DisplayCurrentHat();
    void UnlockSpecialHat();
    void UnlockNormalHat();
    void ShowHat(std::shared_ptr<kvx::Sprite> picture);
    kvx::Routine SendLike(int levelId);
};

// PlayMode: the pause menu. A test play has none (pausing returns to the editor); in play
// only the menu offers restart, skip in a challenge, and keeping an online level or going
// back to the world map.
#include <algorithm>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

using namespace kvx;

namespace {

void SetShown(const Handle<GameObject>& h, bool shown) {
    if (GameObject* o = h.get()) o->SetActive(shown);
}

} // namespace

// The result tells LateUpdate that the key was used, and it then skips the timer, the action
// button and the swap key for that frame.
bool PlayMode::EscapeKey() {
    if (!Input::GetKeyDown(KeyCode::Escape)) return false;
    if (GameVar::paused) ClosePauseMenu();
    else PauseButton();
    return true;
}

void PlayMode::PauseButton() {
    if (!GameVar::onlyPlay) {
        SwitchToEditor();
        return;
    }
    const PlayHero* hero = player.get();
    // Without an active hero the menu stays closed and the game is not paused.
    if (!hero || !hero->gameObject().activeInHierarchy()) return;
    SetShown(restartButton, true);
    SetShown(skipButton, GameVar::challengeMode);
    GameVar::Pause();
    SetShown(pauseMenu, true);
    // World play offers the way back to the map and never the save button; other play offers
    // saving only for an online level. Both buttons are set in each branch, because the menu keeps
    // their state from the last time it was open.
    if (GameVar::playFromWorld) {
        SetShown(worldButton, true);
        SetShown(saveButton, false);
    } else {
        SetShown(saveButton, GameVar::online);
        if (GameVar::online)
            if (Button* b = saveButtonScript.get()) b->SetInteractable(true);
        SetShown(worldButton, false);
    }
}

void PlayMode::ClosePauseMenu() {
    GameVar::UnPause();
    SetShown(pauseMenu, false);
}

void PlayMode::RestartButton() {
    SetShown(pauseMenu, false);
    // The respawn wait runs on game time: it must not start frozen.
    GameVar::UnPause();
    // StartPlayMode ignores a check point with negative coordinates, so the restart goes back to
    // the level's start.
    checkPoint = {-1, -1};
    if (PlayHero* hero = player.get()) hero->dead = true;
    Die();
}

void PlayMode::SaveOnlineLevel() {
    if (Game* g = hub()) g->Sound(17);
    if (!GameVar::level) return;
    const int id = GameVar::onlineId;
    // A copy that was not written must stay offered: the player can try again.
    if (SaveLoad::SaveOnlineLevel(*GameVar::level, id) < 0) {
        Log::Warning("The online level " + std::to_string(id) + " could not be kept");
        return;
    }
    // The button is enabled again each time the menu opens, so the same level can be saved twice;
    // its id still enters the list once.
    if (std::find(GameVar::savedLevels.begin(), GameVar::savedLevels.end(), id) == GameVar::savedLevels.end())
        GameVar::savedLevels.push_back(id);
    GameVar::level->saved = true;
    if (Button* b = saveButtonScript.get()) b->SetInteractable(false);
}

void PlayMode::SkipButton() {
    SetShown(pauseMenu, false);
    if (!challengeScreen) return;
    challengeScreen->ClearTexts();
    challengeScreen->OpenSkip();
    // The screen is held through an interface, so its game object can be passed on only if it is
    // also a Component. Otherwise the loader gets null.
    auto* screen = dynamic_cast<Component*>(challengeScreen);
    Game::LoadOnlineLevel(OnlineLoadType::FromSkip, 0, screen ? &screen->gameObject() : nullptr);
}

void PlayMode::AnotherLevelButton() {
    // Outside a challenge the flags are set for plain play of an online level, with all world
    // modes off. In a challenge they stay, so the next level belongs to the challenge too.
    if (!GameVar::challengeMode) {
        GameVar::challengeMode = false;
        GameVar::onlyPlay = true;
        GameVar::levelNumber = 0;
        GameVar::playFromWorld = GameVar::worldPlay = GameVar::wOnlyPlay = false;
    }
    // The old check point belongs to the level being left and must not place the hero in the next
    // one.
    checkPoint = {-1, -1};
    auto* screen = dynamic_cast<Component*>(winMenu);
    Game::LoadOnlineLevel(OnlineLoadType::FromLevel, 0, screen ? &screen->gameObject() : nullptr);
}

void PlayMode::LikeLevel() {
    Game* g = hub();
    const int id = GameVar::onlineId;
    if (!g || g->likeDelay > 0 || id <= 0) return;
    // The profile is read afresh, so a level already in its liked list is not counted again.
    const PlayerProfile profile = SaveLoad::LoadProfile();
    const auto& liked = profile.LikedLevels();
    if (std::find(liked.begin(), liked.end(), id) != liked.end()) return;
    g->AddToOnlineStat(id, 2, 1);
    g->likeDelay = kLikeDelay;
}

void PlayMode::UnlikeLevel() {
    Game* g = hub();
    if (!g || GameVar::onlineId <= 0) return;
    // The same statistic as in LikeLevel with the opposite sign, so a like and an unlike cancel
    // out. The delay set afterwards also holds back a new like, since LikeLevel refuses while it
    // runs.
    g->AddToOnlineStat(GameVar::onlineId, 2, -1);
    g->likeDelay = kLikeDelay;
}

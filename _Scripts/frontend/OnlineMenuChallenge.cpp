// The online menu's part of a challenge run: fetching its first random level, and the
// hand-over to the play scene once it has arrived.
#include "_Scripts/data/ChallengeProgress.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "_Scripts/play/Game.h"
#include "engine/core/GameObject.h"

void OnlineMenu::StartChallenge() {
    PlaySelect();
    StartLoading();
    GameVar::playFromWorld = GameVar::worldPlay = GameVar::wOnlyPlay = false;
    GameVar::returnType = ReturnType::Challenge;
    Game::LoadOnlineLevel(OnlineLoadType::FromTitle, 0, &gameObject());
}

void OnlineMenu::FinishChallenge() {
    if (GameVar::challengeProgress && GameVar::challengeProgress->lives == 0) {
        // A run that ran out of lives begins again.
        GameVar::challengeProgress->lives = GameVar::challenge ? GameVar::challenge->lifeCount : GameVar::MAX_LIVES;
        GameVar::challengeProgress->levelsBeaten = 0;
    }
    gameObject().SetActive(false);
    GameVar::onlyPlay = true;
    GameVar::levelNumber = 0;
    GameVar::online = true;
    GameVar::challengeMode = true;
    GameVar::playFromWorld = false;
    if (GameVar::playCount <= 6) ++GameVar::playCount;
    if (TitleScreen* t = titleScreen.get()) t->LoadScene("Editor Scene");
    StartLoading();
}

void OnlineMenu::ChallengeFetchFailed() {
    StopLoading();
    GameVar::returnType = ReturnType::None;
    if (TitleScreen* t = titleScreen.get()) t->StartButton(false);
    else CloseMenu();
}

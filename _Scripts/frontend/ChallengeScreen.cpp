/*
 * Shows either a timed title card or the skip screen on the same object. Open, OpenWorld and
 * OpenOneMore fill the texts from GameVar and set timeRemaining; Update counts it down, then hides
 * the object and unpauses the game. OpenSkip sets no time of its own and leaves the choice to the
 * buttons, which restart or change the level and then call Open to return to the card.
 */
#include "_Scripts/frontend/ChallengeScreen.h"

#include "_Scripts/data/AdManager.h"
#include "_Scripts/data/ChallengeProgress.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/WorldProgress.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace {

void SetText(kvx::Handle<KVXText>& t, const std::string& text) {
    if (KVXText* k = t.get()) k->SetText(text);
}

void Shown(kvx::Handle<kvx::GameObject>& o, bool on) {
    if (kvx::GameObject* g = o.get()) g->SetActive(on);
}

bool PlayingAd() {
    const AdManager* ads = AdManager::Current();
    return ads && ads->playingAd;
}

}  // namespace

// Zero is a real count here and reads * 0; only a negative number gives the dashes, unlike on
// ChallengeCard, where zero does too.
std::string ChallengeScreen::ChallengeLives(int lives) { return lives < 0 ? "--" : "* " + std::to_string(lives); }

std::string ChallengeScreen::WorldLives(int lives) { return lives < 0 ? "--" : "x " + std::to_string(lives); }

std::string ChallengeScreen::ChallengeLevel(int levelsBeaten, int levelCount, bool serverChallenge, int maxLevels,
                                            int language) {
    const std::string prefix = language == 22 ? "コース " : language == 34 ? "NIVEL " : "LEVEL ";
    // Names the level being started, not the number beaten: 2 beaten of 6 reads LEVEL 3 / 6, or
    // just LEVEL 3 for a server challenge without a level count.
    const std::string number = prefix + std::to_string(levelsBeaten + 1);
    if (serverChallenge && levelCount <= 0) return number;
    return number + " / " + std::to_string(maxLevels);
}

// ---- the three cards and the skip screen --------------------------------------------------

void ChallengeScreen::Show() { gameObject().SetActive(true); }

void ChallengeScreen::SetTitleAndCreator() {
    if (GameVar::level) {
        SetText(nameText, "\"" + GameVar::level->levelName.value_or("") + "\"");
        SetText(creatorText, GameVar::level->creator.value_or(""));
    } else {
        ClearTexts();
    }
}

void ChallengeScreen::ClearTexts() {
    SetText(nameText, "");
    SetText(creatorText, "");
}

void ChallengeScreen::Open() {
    Shown(skipScreen, false);
    Show();
    Shown(zelmo, true);
    const int lives = GameVar::challengeProgress ? GameVar::challengeProgress->lives : 0;
    const int beaten = GameVar::challengeProgress ? GameVar::challengeProgress->levelsBeaten : 0;
    SetText(lifeText, ChallengeLives(lives));
    const bool server = GameVar::challenge.has_value();
    SetText(clearText, ChallengeLevel(beaten, server ? GameVar::challenge->levelCount : 0, server, GameVar::MaxLevels(),
                                      GameVar::UsedLang()));
    SetTitleAndCreator();
    timeRemaining = 2;
}

void ChallengeScreen::OpenWorld() {
    Shown(skipScreen, false);
    Show();
    Shown(zelmo, true);
    // Missing progress is passed as -1 to get the dashes, whereas Open falls back to 0 lives.
    SetText(lifeText, WorldLives(GameVar::worldProgress ? GameVar::worldProgress->lives : -1));
    SetText(clearText, "");
    SetTitleAndCreator();
    timeRemaining = 2;
}

void ChallengeScreen::OpenOneMore() {
    Shown(skipScreen, false);
    Show();
    Shown(zelmo, false);
    SetText(lifeText, "");
    SetText(clearText, "");
    SetTitleAndCreator();
    timeRemaining = 2.5f;
}

void ChallengeScreen::OpenSkip() {
    Shown(skipScreen, true);
    Show();
}

void ChallengeScreen::Hide() { gameObject().SetActive(false); }

bool ChallengeScreen::IsShown() const { return gameObject().activeSelf(); }

// ---- buttons --------------------------------------------------------------------------------

void ChallengeScreen::TryAgainButton() {
    if (PlayMode* p = g.get()) p->StartPlayMode(true);
    Open();
}

void ChallengeScreen::TryFromStartButton() {
    if (PlayMode* p = g.get()) {
        // Must come before StartPlayMode, so that play starts with the checkpoint at (-1, -1) and
        // not with the one reached.
        p->checkPoint = {-1, -1};
        p->StartPlayMode(true);
    }
    Open();
}

void ChallengeScreen::SkipButton() {
    // Activates the object before it is handed to the loader; Open afterwards replaces the skip
    // screen with the card.
    Show();
    Game::LoadOnlineLevel(OnlineLoadType::FromSkip, 0, &gameObject());
    Open();
}

void ChallengeScreen::NextLevelFinish() {
    // playCount rises only on a draw of 0, so it does not count every finished level.
    if (kvx::Random::Range(0, 2) == 0) ++GameVar::playCount;
    kvx::SceneManager::LoadScene("Editor Scene");
}

// ---- frame ---------------------------------------------------------------------------------

void ChallengeScreen::Update() {
    // An ad holds the card: neither the time scale nor the countdown is touched here until it
    // ends.
    if (PlayingAd()) return;
    kvx::Time::SetTimeScale(1);
    if (timeRemaining > 0) {
        timeRemaining -= kvx::Time::deltaTime();
        if (timeRemaining < 0) {
            timeRemaining = 0;
            Hide();
            GameVar::UnPause();
        }
    }
}

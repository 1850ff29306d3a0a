// PlayMode: the end of every life and of every session — deaths with lives and game
// over, the restart from the pristine copies after a second of black, the return to the
// editor after a test play, the win at the exit, and the ways out of play.
#include <algorithm>
#include <cstdio>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/core/GameObject.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayRenderer.h"
#include "_Scripts/play/TouchButton.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"

using namespace kvx;

namespace {
// Ends lives and sessions with two countdowns and a few one-way flags. Die takes a life and starts
// the short black pause; UpdateEndTimers then either restarts the level or, after a game over,
// shows its screen and leaves for the menu. EndLevel handles a win and opens the menu that fits
// the mode, while a test play goes through SwitchToEditor and a routine that wakes the editor. The
// exits lift the pause and set their flags before they load another scene.
constexpr float kRespawnDelay = 1.0f;
constexpr float kGameOverDelay = 4.0f;
constexpr int kMaxLives = 99;

// A scene that is not registered is only logged, and the current scene goes on running.
void LoadSceneIfKnown(const char* name) {
    Engine& engine = Engine::Current();
    if (engine.HasScene(name)) engine.LoadScene(name);
    else Log::Error(std::string("Scene \"") + name + "\" is not registered");
}
} // namespace

// ---- end of a life ----------------------------------------------------------------------

void PlayMode::SwitchToEditor() {
    // A second call while the editor is already coming back does nothing, so only one return
    // routine is started.
    if (editorSwitch) return;
    for (auto& b : touchButtons)
        if (TouchButton* t = b.get()) t->Reset();
    CancelCameraLock();
    Game* g = hub();
    if (g) g->MuteAllMusic();
    PlayHero* hero = player.get();
    if (hero) hero->health = 0;
    // Without an editor to return to, the same request is simply a death. It leaves before
    // editorSwitch is set, so the level can restart.
    if (GameVar::onlyPlay) {
        Die();
        return;
    }
    if (hero && hero->dead) DeathEffect();
    dark = false;
    if (SpriteRenderer* d = darkness.get()) {
        d->SetColor({1, 1, 1, 0});
        d->gameObject().SetActive(false);
    }
    if (hero) {
        // The hero is detached before being switched off, so it does not stay under whatever was
        // carrying it.
        hero->transform().SetParent(nullptr);
        hero->gameObject().SetActive(false);
    }
    if (g) g->ClearObjects();
    if (PlayRenderer* r = pr.get()) r->ClearScreen();
    editorSwitch = true;
    // A dead hero leaves 0.75 seconds for the death effect; a living one brings the editor back
    // without that wait.
    StartRoutine(ReturnToEditorAfter(hero && hero->dead ? 0.75f : 0.0f));
}

Routine PlayMode::ReturnToEditorAfter(float delay) {
    if (delay > 0) co_await WaitSeconds(delay);
    Game* g = hub();
    if (g) g->Sound(13);
    if (GameObject* b = redBorder.get()) b->SetActive(true);
    screenStart = true;
    if (g) g->playing = false;
    if (GameObject* screen = playScreen.get()) screen->SetActive(false);
    if (GameObject* b = background.get()) b->SetActive(true);
    // The camera shifted these layers during play, so they return to zero for the editor.
    for (const auto* t : {&backPlate, &backgroundMidScroll, &backPlate2})
        if (Transform* tr = t->get()) tr->SetLocalPosition({});
    if (g && g->editor) {
        if (GameObject* e = g->editor->EditorObject()) e->SetActive(true);
        g->editor->ContinueEditor();
    }
}

void PlayMode::Die() {
    // Further deaths during the black pause are ignored, so one accident cannot cost two lives.
    if (respawnTime > 0) return;
    // A crush stops the world with the pause flag alone; un-pausing is safe either way.
    GameVar::UnPause();
    DeathEffect();
    blackValue = 1;
    auto gameOver = [this] {
        if (GameVar::playCount > 7) GameVar::playCount = 7;
        if (Game* g = hub()) g->MuteAllMusic();
        gameOverSound = false;
        // This countdown waits until the respawn pause has run out, so a game over takes about 1 +
        // 4 = 5 seconds until the menu.
        gameOverTime = kGameOverDelay;
    };
    if (GameVar::challengeMode && GameVar::challengeProgress) {
        GameVar::challengeProgress->lives -= 1;
        // The reduced count is saved before it is tested. A last life goes from 1 to 0, is saved,
        // and the whole progress is then reset. Play outside a challenge or world has no count and
        // restarts without limit.
        SaveLoad::SaveChallengeProgress(*GameVar::challengeProgress);
        if (GameVar::challengeProgress->lives <= 0) {
            SaveLoad::ResetChallengeProgress();
            gameOver();
        }
    } else if (GameVar::wOnlyPlay && GameVar::worldProgress) {
        GameVar::worldProgress->lives -= 1;
        SaveLoad::SaveWorldProgress(*GameVar::worldProgress, GameVar::worldOnline);
        if (GameVar::worldProgress->lives <= 0) {
            SaveLoad::ResetWorldProgress();
            gameOver();
        }
    }
    if (PlayRenderer* r = pr.get()) r->ClearScreen();
    if (PlayHero* hero = player.get()) hero->gameObject().SetActive(false);
    respawnTime = kRespawnDelay;
}

void PlayMode::DeathEffect() {
    Game* g = hub();
    PlayHero* hero = player.get();
    if (!g || !hero) return;
    const Vector3 p = hero->transform().position();
    const Vector3 s = hero->transform().localScale();
    // An acid death is tested first and so shows its effect even when the silent flag is set too.
    if (hero->acidDeath) {
        g->Effect(7, p, s);
        g->Sound(30);
    } else if (!hero->silentDeath) {
        g->Sound(11);
        g->Sound(12);
        // The larger axis gives one even size for both effects; a mirrored scale of (-1, 1) still
        // gives 1.
        const float a = std::max(s.x, s.y);
        g->Effect(0, p, {a, a, 0});
        g->Effect(14, p, {1.2f * a, 1.2f * a, 0});
        g->ScreenShake(0.8f);
    }
}

// Returns true in each call where a countdown was running, including the one where it ends. The
// respawn pause goes first, and the game over time does not move until it is done.
bool PlayMode::UpdateEndTimers(float dt) {
    if (respawnTime > 0) {
        respawnTime -= dt;
        if (respawnTime <= 0) {
            // Back at exactly 0, Die accepts a new death in the restarted level.
            respawnTime = 0;
            if (gameOverTime > 0) {
                if (GameObject* screen = gameOverScreen.get()) screen->SetActive(true);
                if (!gameOverSound) {
                    gameOverSound = true;
                    if (Game* g = hub()) g->Sound(52);
                }
            } else {
                ReloadLevelData();
                StartOnlyPlay();
            }
        }
        return true;
    }
    if (gameOverTime > 0) {
        gameOverTime -= dt;
        if (gameOverTime <= 0) {
            gameOverTime = 0;
            if (GameObject* screen = gameOverScreen.get()) screen->SetActive(false);
            ExitToMenu();
        }
        return true;
    }
    return false;
}

// ---- the win ------------------------------------------------------------------------------

void PlayMode::EndLevel() {
    // Reaching the exit again must not count a second win or open the menu twice.
    if (ended) return;
    if (cameraLock) cameraLock = false;
    ended = true;
    Game* g = hub();
    if (g) g->ClearObjects();
    if (GameVar::onlyPlay && GameVar::challengeMode) {
        if (g) {
            g->MuteAllMusic();
            g->Sound(50);
        }
        if (GameVar::challengeProgress) {
            GameVar::challengeProgress->levelsBeaten += 1;
            SaveLoad::SaveChallengeProgress(*GameVar::challengeProgress);
        }
        const int beaten = GameVar::challengeProgress ? GameVar::challengeProgress->levelsBeaten : 0;
        const int maxLevels = GameVar::MaxLevels();
        // The win just counted is included: with 5 levels, the fourth win opens the normal menu
        // and the fifth the final one. A maximum below 1 means no last level.
        if (winMenu) winMenu->OpenMenu(beaten < maxLevels || maxLevels < 1 ? WinType::Challenge : WinType::ChallengeFinal);
    } else if (GameVar::onlyPlay) {
        if (g) {
            g->MuteAllMusic();
            g->Sound(50);
        }
        GameVar::Pause();
        if (!GameVar::online && GameVar::levelNumber != -1) SaveLoad::SetLevelBool(GameVar::levelNumber, "beaten", true);
        if (winMenu)
            winMenu->OpenMenu(GameVar::playFromWorld ? WinType::World : GameVar::online ? WinType::Online : WinType::Offline);
    } else {
        // Test play: the hero is alive, so the editor comes back at once.
        SwitchToEditor();
    }
    if (GameVar::onlyPlay && GameVar::online) ClearLevel();
}

void PlayMode::ClearLevel() {
    if (GameVar::onlineId <= 0) return;
    const PlayerProfile profile = SaveLoad::LoadProfile();
    const auto& cleared = profile.ClearedLevels();
    // A level already in the profile's list is not reported again.
    if (std::find(cleared.begin(), cleared.end(), GameVar::onlineId) != cleared.end()) return;
    if (Game* g = hub()) g->AddToOnlineStat(GameVar::onlineId, 3, 1);
}

// ---- leaving ------------------------------------------------------------------------------

void PlayMode::PlayAgain() {
    GameVar::UnPause();
    if (winMenu) winMenu->CloseMenu();
    if (PlayRenderer* r = pr.get()) r->ClearScreen();
    // A restart after a death leaves the checkpoint alone; a replay after a win drops it before
    // the level is reloaded.
    checkPoint = {-1, -1};
    ReloadLevelData();
    SetMain(true);
    StartOnlyPlay();
}

void PlayMode::ExitToMenu() {
    if (Game* g = hub()) g->Sound(13);
    // The win menu can leave the game paused, so the pause is lifted before the next scene loads.
    GameVar::UnPause();
    GameVar::onlyPlay = false;
    cameraLock = false;
    editorSwitch = true;
    LoadSceneIfKnown("Title Screen");
}

void PlayMode::ReturnToWorldMap() {
    GameVar::UnPause();
    editorSwitch = true;
    GameVar::returnToWorld = true;
    cameraLock = false;
    LoadSceneIfKnown("World Edit");
}

void PlayMode::ClearLevelWorldMap() {
    GameVar::clearLevel = true;
    // The key counts only on this path; a plain ReturnToWorldMap reports neither a key nor a
    // cleared level.
    if (gotWorldKey && GameVar::worldProgress) GameVar::worldProgress->worldKeys += 1;
    ReturnToWorldMap();
}

void PlayMode::AddLife() {
    Game* g = hub();
    if (g) g->Sound(53);
    int lives = -1;
    if (GameVar::challengeMode && GameVar::challengeProgress) {
        // The count stops at 99, and a life gained there still plays the sound and shows the
        // label.
        lives = GameVar::challengeProgress->lives = std::min(kMaxLives, GameVar::challengeProgress->lives + 1);
    } else if (GameVar::wOnlyPlay && GameVar::worldProgress) {
        lives = GameVar::worldProgress->lives = std::min(kMaxLives, GameVar::worldProgress->lives + 1);
    } else {
        return;
    }
    if (lives < 0) return;
    // A second life gained quickly replaces the first label instead of covering it.
    if (GameObject* old = currentLifeEffect.get()) Destroy(old);
    currentLifeEffect.reset();
    const GameObject* templ = lifeEffect.get();
    PlayHero* hero = player.get();
    if (!templ || !hero) return;
    const Vector3 p = hero->transform().position();
    GameObject* fx = Instantiate(*templ, Vector3(p.x, p.y + 0.8f, 0), Quaternion::identity());
    fx->transform().SetLocalScale({1.5f, 1.5f, 1});
    fx->SetActive(true);
    currentLifeEffect = fx;
    char text[16];
    // Two digits at least: 7 lives read "* 07".
    std::snprintf(text, sizeof text, "* %02d", lives);
    if (auto* label = fx->GetComponentInChildren<TextRenderer>()) label->SetText(text);
}

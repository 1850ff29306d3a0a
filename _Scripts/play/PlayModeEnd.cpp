// PlayMode: the end of a life. A test play hands control back to the editor; in play
// only the session restarts from the pristine copies after a second of black.
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/core/GameObject.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/Engine.h"

using namespace kvx;

void PlayMode::SwitchToEditor() {
    if (editorSwitch) return;
    if (GameVar::onlyPlay) {
        Die();
        return;
    }
    editorSwitch = true;
    Game* g = hub();
    if (g) {
        g->playing = false;
        g->ClearObjects();
    }
    const PlayHero* hero = player.get();
    StartRoutine(ReturnToEditorAfter(hero && hero->dead ? 0.75f : 0.0f));
}

Routine PlayMode::ReturnToEditorAfter(float delay) {
    if (delay > 0) co_await WaitSeconds(delay);
    if (Game* g = hub(); g && g->editor) g->editor->ContinueEditor();
}

void PlayMode::Die() {
    if (respawnTime > 0) return;
    respawnTime = 1;
    blackValue = 1;
}

void PlayMode::EndLevel() {
    if (ended) return;
    ended = true;
    cameraLock = endingLock = false;
    Game* g = hub();
    if (!GameVar::onlyPlay) {
        SwitchToEditor();
        return;
    }
    if (g) {
        g->Sound(50);
        g->ClearObjects();
    }
    if (!GameVar::online && !GameVar::challengeMode && GameVar::levelNumber >= 0)
        SaveLoad::SetLevelBool(GameVar::levelNumber, "beaten", true);
}

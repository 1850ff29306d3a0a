// Game: the on-screen buttons of "Editor Scene". During play the hero's left, right and
// jump flags follow the play screen's touch buttons; while no play runs the polled
// buttons under the pointers scroll the editor and type into number fields and keyboards.
#include "_Scripts/data/GameVar.h"
#include "_Scripts/editor/Keyboard.h"
#include "_Scripts/play/ButtonFunction.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/TouchButton.h"
#include "engine/core/Component.h"

using namespace kvx;

namespace {

bool Held(const Handle<TouchButton>& b) {
    const TouchButton* t = b.get();
    return t && t->held;
}

} // namespace

void Game::UpdateButtons() {
    PlayHero* hero = player.get();
    if (playing) {
        if (!hero) return;
        const PlayMode* pm = playMode.get();
        hero->moveLeft = pm && Held(pm->leftTouch);
        hero->moveRight = pm && Held(pm->rightTouch);
        hero->jumpButton = pm && Held(pm->jumpTouch);
        return;
    }
    if (hero) hero->moveLeft = hero->moveRight = hero->jumpButton = false;
    const AdManagerBase* ads = GameVar::adManager.get();
    ButtonFunction::Poll(ads && ads->pcMode, [this](Vector2 p) { ButtonAction(p); });
}

void Game::ButtonAction(Vector2 position) {
    if (playing) return;
    ButtonFunction* b = ButtonFunction::FindAt(position, mRaycaster);
    if (!b) return;
    PlayHero* hero = player.get();
    const std::string& type = b->type;
    if (type == "Jump") {
        if (hero) hero->jumpButton = true;
    } else if (type == "Move Left") {
        if (hero) hero->moveLeft = true;
    } else if (type == "Move Right") {
        if (hero) hero->moveRight = true;
    } else if (type == "Left" || type == "Right" || type == "Up" || type == "Down") {
        const Vector2 amount = type == "Left" ? Vector2(1, 0) : type == "Right" ? Vector2(-1, 0) : type == "Up" ? Vector2(0, -1) : Vector2(0, 1);
        if (editor && editorComponent) editor->Scroll(amount);
    } else if (type == "Num") {
        if (b->heldFrames == 0) {
            if (INumberListener* l = b->numListener.get()) l->EnterNumber(b->key);
            Sound(6);
        }
    } else if (type == "Key") {
        if (b->heldFrames == 0) {
            if (Keyboard* k = b->keyboard.get()) k->KeyPress(b->key);
            Sound(6);
        }
    }
    b->AddFrame();
}

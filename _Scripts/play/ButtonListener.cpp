/*
 * Turns polled pointer contact into single entries: each contact position is resolved to a button,
 * which enters its key while heldFrames is 0.
 */
#include "_Scripts/play/ButtonListener.h"

#include "_Scripts/editor/Keyboard.h"
#include "_Scripts/play/ButtonFunction.h"

void ButtonListener::LateUpdate() {
    ButtonFunction::Poll(true, [this](kvx::Vector2 p) { ButtonAction(p); });
}

void ButtonListener::ButtonAction(kvx::Vector2 position) {
    ButtonFunction* b = ButtonFunction::FindAt(position, mRaycaster);
    if (!b) return;
    if (b->type == "Num") {
        if (b->heldFrames == 0)
            if (INumberListener* l = b->numListener.get()) l->EnterNumber(b->key);
        // Must follow the test above: it raises heldFrames, so nothing would be entered if it ran
        // first.
        b->AddFrame();
    } else if (b->type == "Key") {
        if (b->heldFrames == 0)
            if (Keyboard* k = b->keyboard.get()) k->TitleKeyPressFast(b->key);
        b->AddFrame();
    } else if (b->addFrames) {
        b->AddFrame();
    }
}

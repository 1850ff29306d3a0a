/*
 * Passes its amount to the editor's Scroll on each frame it is held, once the editor has started.
 */
#include "_Scripts/editor/MoveButton.h"

#include "_Scripts/editor/LevelEditor.h"

void MoveButton::Update() {
    if (!held) return;
    if (LevelEditor* e = editor.get(); e && e->started) e->Scroll(amount);
}

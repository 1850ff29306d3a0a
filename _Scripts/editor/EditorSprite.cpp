/*
 * Sets scale and rotation afresh every frame from the editor's commonSin; once the editor handle
 * is empty, the scale rests at 0.55.
 */
#include "_Scripts/editor/EditorSprite.h"

#include "_Scripts/editor/LevelEditor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"

void EditorSprite::Update() {
    const LevelEditor* e = editor.get();
    const float s = 0.55f + 0.05f * (e ? e->commonSin : 0.0f);
    transform().SetLocalScale({s, s, 1});
    transform().SetRotation(kvx::Quaternion::Euler(0, 0, 0));
}

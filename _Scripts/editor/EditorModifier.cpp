/*
 * Stores a modifier's turn and tint, then sets the turn and a 0.8 scale again every frame.
 */
#include "_Scripts/editor/EditorModifier.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/render/SpriteRenderer.h"

void EditorModifier::SetType(int mType, int mRot, int mColor) {
    type = mType;
    rotation = mRot;
    color = mColor;
    // Quarter turns, clockwise for positive numbers: mRot 1 gives -90 degrees about z, 3 gives
    // -270.
    rotAngle = {0, 0, static_cast<float>(mRot) * -90.0f};
    const Game* g = GameVar::g.get();
    // Colour 0 and numbers outside the table leave the sprites untinted.
    if (!g || mColor <= 0 || mColor >= static_cast<int>(g->tileColors.size())) return;
    for (auto* r : gameObject().GetComponentsInChildren<kvx::SpriteRenderer>())
        r->SetColor(r->color() * g->tileColors[static_cast<std::size_t>(mColor)]);
}

void EditorModifier::Update() {
    transform().SetLocalScale({0.8f, 0.8f, 1});
    transform().SetRotation(kvx::Quaternion::Euler(rotAngle.x, rotAngle.y, rotAngle.z));
}

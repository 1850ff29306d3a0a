/*
 * Holds a line of speech above its parent transform and fits the backdrop to it. SetText starts
 * the lifetime and a window of measuring frames; Update counts both down and destroys the object
 * once a condition for showing it fails.
 */
#include "_Scripts/objects/SpeechBubble.h"

#include <algorithm>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/play/Game.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace kvx;

void SpeechBubble::SetText(const std::string& newText, float timing) {
    if (KVXText* t = text.get()) t->SetText(newText);
    lifeTime = timing;
    updates = kMeasureFrames;
}

void SpeechBubble::Update() {
    const Game* g = GameVar::g.get();
    const float dt = Time::deltaTime();
    Transform* parent = transform().parent();
    // This frame's time is taken off before the test, so a bubble that was never given a text goes
    // in its first update.
    if (!g || !g->playing || lifeTime - dt <= 0 || !parent) {
        Destroy(&gameObject());
        return;
    }
    lifeTime -= dt;
    transform().SetPosition(parent->position() + Vector3(0, attachHeight, 0));
    transform().SetRotation(Quaternion::identity());
    // Upright and at its own size over a grown, squashed or mirrored speaker.
    const Vector3 ps = parent->lossyScale();
    // The reciprocal cancels the parent's scale: (2, -0.5) gives (0.5, -2), a world scale of 1 by
    // 1. A zero scale has no reciprocal, so the old one stays.
    if (ps.x != 0 && ps.y != 0) transform().SetLocalScale({1 / ps.x, 1 / ps.y, 1});
    if (updates <= 0) return;
    --updates;
    Text* t = textObj.get();
    if (!t) return;
    const Vector3 s = t->transform().localScale();
    delta = {t->preferredWidth() * s.x, t->preferredHeight() * s.y};
    // Only the width is capped: a text 7.8 wide would need 8.3 and gets 8.
    if (RectTransform* b = backdrop.get()) b->SetSizeDelta({std::min(delta.x + kPadding, kMaxWidth), delta.y + kPadding});
}

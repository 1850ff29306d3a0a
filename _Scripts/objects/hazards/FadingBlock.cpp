/*
 * Uses one timer for two waits: `delay` first counts the stay and, once the block has faded, the
 * pause before leaving is tried again.
 */
#include "_Scripts/objects/hazards/FadingBlock.h"

#include "_Scripts/play/PlayObject.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

void FadingBlock::Awake() {
    sr = GetComponent<SpriteRenderer>();
    po = GetComponent<PlayObject>();
    delay = kStay;
}

void FadingBlock::Update() {
    const float dt = Time::deltaTime();
    if (delay > 0) {
        delay -= dt;
        return;
    }
    SpriteRenderer* r = sr.get();
    Color c = r ? r->color() : Color{1, 1, 1, 0};
    // The alpha is kept in the renderer itself; without one it starts at 0 and the block leaves at
    // the first fade step.
    c = {1, 1, 1, c.a - kFadeRate * dt};
    if (r) r->SetColor(c);
    if (c.a > 0) return;
    delay = kGoneDelay;
    if (PlayObject* own = po.get()) own->ForcedUnRender();
}

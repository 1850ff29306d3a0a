/*
 * Leaves still copies of a mover's pictures behind it and fades them. SpeedEffect times and
 * creates the copies, and each SpeedShadow lowers its own opacity until it destroys itself.
 */
#include "_Scripts/player/SpeedEffect.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

void SpeedEffect::Update() {
    if (!speeding) return;
    speedTime += Time::deltaTime();
    if (speedTime > speedInterval) {
        GenerateSprites();
        // Resetting to zero drops the excess, so the gap is a whole number of frames: at 0.04
        // seconds a frame and a 0.1 interval, copies appear every 0.12 seconds.
        speedTime = 0;
    }
}

void SpeedEffect::GenerateSprites() {
    const GameObject* templ = shadowTemplate.get();
    if (!templ) return;
    for (const auto& h : renderers) {
        const SpriteRenderer* r = h.get();
        if (!r || !r->sprite()) continue;
        const Transform& rt = r->transform();
        GameObject* copy = Instantiate(*templ, rt.position(), rt.rotation());
        // The renderer's world size: scaled as the renderer under its parent, then let go.
        copy->transform().SetParent(rt.parent(), true);
        copy->transform().SetLocalScale(rt.localScale());
        copy->transform().SetParent(nullptr, true);
        copy->SetActive(true);
        if (auto* sr = copy->GetComponent<SpriteRenderer>()) {
            sr->SetSprite(r->sprite());
            Color c = r->color();
            // The tint is kept, but the opacity starts at 0.5 whatever the source has, so the
            // fades last equally long.
            c.a = 0.5f;
            sr->SetColor(c);
            sr->SetFlipX(r->flipX());
            sr->SetFlipY(r->flipY());
        }
    }
}

void SpeedShadow::Update() {
    const Game* g = GameVar::g.get();
    SpriteRenderer* r = sr.get();
    if (!r) r = GetComponent<SpriteRenderer>();
    if (!g || !g->playing || !r) {
        Destroy(&gameObject());
        return;
    }
    // The renderer's alpha is itself the fade state, so no separate timer is needed.
    Color c = r->color();
    c.a -= kFadePerSecond * Time::deltaTime();
    r->SetColor(c);
    if (c.a <= 0) Destroy(&gameObject());
}

/*
 * Burns a line between two end objects. Update waits for flames at an end, StartBurning lights
 * that end and resets the progress, and BurningUpdate advances ratio from 0 past 1, when the
 * platform is told to delete itself. If play stops midway, CancelBurn undoes the tint and the fire
 * and the line is left whole.
 */
#include "_Scripts/objects/fire/WebStrand.h"

#include <algorithm>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/fire/Fire.h"
#include "_Scripts/objects/fire/FireInput.h"
#include "_Scripts/objects/mechanisms/Platform.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {
bool Playing() {
    const Game* g = GameVar::g.get();
    return g && g->playing;
}
} // namespace

void WebStrand::Update() {
    if (!Playing()) {
        if (burning) CancelBurn();
        return;
    }
    if (burning) {
        BurningUpdate();
        return;
    }
    GameObject* l = leftEnd.get();
    GameObject* r = rightEnd.get();
    if (!l || !r) return;
    // The flaming end is passed first, as the burn runs from the first argument to the second.
    if (const FireInput* in = leftInput.get(); in && in->flaming) StartBurning(*l, *r);
    else if (const FireInput* rin = rightInput.get(); rin && rin->flaming) StartBurning(*r, *l);
}

void WebStrand::StartBurning(GameObject& newFrom, GameObject& newTo) {
    if (!Playing()) return;
    LightEnd(newFrom, kEndFireTime);
    from = &newFrom;
    to = &newTo;
    ratio = 0;
    flameTime = 0;
    burning = true;
}

void WebStrand::LightEnd(GameObject& end, float duration) {
    Game* g = GameVar::g.get();
    if (g) g->Sound(Fire::kIgniteSound);
    PlayMode* pm = g ? g->playMode.get() : nullptr;
    // A template can only be found through g, so g needs no further test after the return below.
    const GameObject* templ = pm ? pm->fireObject.get() : nullptr;
    if (!templ) return;
    const Vector3 at = end.transform().position();
    GameObject* o = Instantiate(*templ, at, Quaternion::identity());
    o->SetActive(true);
    if (auto* f = o->GetComponent<Fire>()) {
        f->duration = duration;
        f->strength = 1;
        const Vector2 cell = pm->GetGridedPos(Vector2(at.x, at.y));
        f->firePos = {static_cast<int>(cell.x), static_cast<int>(cell.y)};
        // The handle is kept because the fire is given 6 s, far longer than the burn, and has to
        // be put out when the burn ends or is cancelled.
        fire = f;
    }
    g->AddToObjects(o);
}

void WebStrand::BurningUpdate() {
    const float dt = Time::deltaTime();
    ratio += kBurnRate * dt;
    flameTime -= dt;
    // At ratio 0.5 the sprites have brightness 0.6, and at the end about 0.2.
    TintSprites(1 - kDarken * ratio);
    GameObject* a = from.get();
    GameObject* b = to.get();
    if (flameTime <= 0) {
        if (a && b) {
            // The last step can carry ratio past 1, so it is clamped to keep the flame on the
            // line. The end positions are read anew for each flame, which lets it follow ends that
            // move.
            const float t = std::clamp(ratio, 0.0f, 1.0f);
            SmolFlame(a->transform().position() + (b->transform().position() - a->transform().position()) * t);
        }
        // flameTime starts a burn at 0, so the first small flame comes at once and later ones
        // after random gaps.
        flameTime = Random::Range(kFlameGapMin, kFlameGapMax);
    }
    if (ratio > 1) {
        if (Game* g = GameVar::g.get()) g->Sound(kBurnOutSound);
        if (Fire* f = fire.get()) f->Despawn();
        fire = nullptr;
        burning = false;
        if (Platform* p = plat.get()) p->PlayDelete();
    }
}

void WebStrand::CancelBurn() {
    if (Fire* f = fire.get()) f->Despawn();
    fire = nullptr;
    TintSprites(1);
    burning = false;
}

void WebStrand::SmolFlame(Vector3 pos) {
    const GameObject* templ = smolFlame.get();
    if (!templ) return;
    GameObject* o = Instantiate(*templ, {pos.x, pos.y, 0}, Quaternion::identity());
    o->SetActive(true);
    // One jitter value serves both x and y, so width and height change by the same amount.
    const float jitter = Random::Range(-kFlameScaleJitter, kFlameScaleJitter);
    const Vector3 s = o->transform().localScale();
    o->transform().SetLocalScale({s.x + jitter, s.y + jitter, s.z});
    if (Game* g = GameVar::g.get()) g->AddToObjects(o);
}

void WebStrand::TintSprites(float a) {
    for (auto& h : sprites)
        if (SpriteRenderer* r = h.get()) r->SetColor({a, a, a, 1});
}

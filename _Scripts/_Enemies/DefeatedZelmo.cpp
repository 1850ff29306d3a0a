/*
 * Initialize copies place, inner item and earlier music from the beaten double, because Update
 * needs them later without the double. Update then waits for the animation's loops to run out and
 * does the whole burst in a single frame. Without an animation the burst comes on the first frame
 * that is not paused.
 */
#include "_Scripts/_Enemies/DefeatedZelmo.h"

#include <algorithm>

#include "_Scripts/_Enemies/EEvilZelmo.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/PlayRenderer.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

namespace {
constexpr int kBurstSoundA = 11, kBurstSoundB = 12;
constexpr int kBurstEffect = 0, kBreakEffect = 14;
constexpr float kBreakScale = 1.2f, kShake = 0.8f;
} // namespace

void DefeatedZelmo::Initialize(EEvilZelmo& ec) {
    if (!sa) sa = GetComponent<SpriteAnimation>();
    if (!po) po = GetComponent<PlayObject>();
    if (!rb) rb = GetComponent<RigidBody>();
    const PlayObject* from = ec.po.get();
    if (PlayObject* p = po.get(); p && from) {
        p->xPos = from->xPos;
        p->yPos = from->yPos;
    }
    const Vector3 at = ec.transform().position();
    transform().SetPosition(at);
    // The larger axis is used for both, so a body scaled 1.5 by 1 becomes 1.5 by 1.5.
    const Vector3 own = transform().localScale();
    const float s = std::max(own.x, own.y);
    transform().SetLocalScale({s, s, 1});
    if (RigidBody* body = rb.get()) {
        body->SetPosition({at.x, at.y});
        body->SetVelocity({0, kPopSpeed});
    }
    inner = from ? from->inner : nullptr;
    prevMusic = ec.prevMusic;
}

void DefeatedZelmo::Update() {
    if (GameVar::paused || burst_) return;
    if (const SpriteAnimation* anim = sa.get(); anim && anim->loops > 0) return;
    // Set before anything else, so a further Update before the object is gone cannot burst twice.
    burst_ = true;
    Game* g = GameVar::g.get();
    const Vector3 at = transform().position();
    const Vector3 own = transform().localScale();
    const float s = std::max(own.x, own.y);
    if (g) {
        g->Sound(kBurstSoundA);
        g->Sound(kBurstSoundB);
        g->Effect(kBurstEffect, at, {s, s, 1});
        g->Effect(kBreakEffect, at, {kBreakScale * s, kBreakScale * s, 1});
        g->ScreenShake(kShake);
        PlayMode* pm = g->playMode.get();
        // The item is spawned from this object, so it has to come before the removal and Destroy
        // below.
        if (inner && pm)
            if (PlayRenderer* pr = pm->pr.get()) pr->SpawnObject(gameObject(), nullptr, *inner, 1);
    }
    if (g) g->RemoveObject(&gameObject());
    Destroy(&gameObject());
    if (g) g->Music(prevMusic);
}

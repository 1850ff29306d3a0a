/*
 * Runs one effect from its template settings to its removal. Start turns them into a concrete life
 * span and a world destination; Update then counts down, spins, grows and moves the object, and
 * tests it against the view. Expiry and leaving the view both go through Despawn, while the end of
 * play destroys the object directly.
 */
#include "_Scripts/play/VisualEffect.h"

#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

using namespace kvx;

void VisualEffect::Start() {
    despawnProtect = kStartProtect;
    if (animationString != "None")
        if (auto* anim = GetComponent<SpriteAnimation>()) anim->Animate(animationString, animationSpeed, animationLoop);
    // One character counts as one frame: "0123" at 0.1 s for 2 passes lives 0.8 s.
    if (lifeSpan == kAnimationLength)
        lifeSpan = animationSpeed * static_cast<float>(animationString.size()) * static_cast<float>(animationLoop);
    // moveTo is an offset from where the effect starts, fixed here once.
    destination = transform().position() + moveTo;
}

void VisualEffect::Update() {
    const float dt = Time::deltaTime();
    // Effects belong to a play; the world screens have no hub and keep theirs.
    if (const Game* g = GameVar::g.get(); g && !g->playing && !despawned_) {
        // Update carries on after this, so the flag turns a later Despawn call into a no-op.
        despawned_ = true;
        Destroy(&gameObject());
    }
    if (despawnProtect > 0) despawnProtect -= dt;
    if (lifeSpan != kForever) {
        // Tested before the subtraction, so an effect with a life span of 0 still gets through one
        // full Update.
        if (lifeSpan < 0) Despawn();
        lifeSpan -= dt;
    }
    Transform& t = transform();
    if (spinSpeed != 0) t.Rotate({0, 0, spinSpeed * dt});
    if (growth != 0) {
        Vector3 s = t.localScale();
        s.x += growth * dt;
        s.y += growth * dt;
        t.SetLocalScale(s);
    }
    if (move) t.SetPosition(Vector3::MoveTowards(t.position(), destination, moveSpeed * dt));
    if (despawnProtect <= 0 && OutsideView()) Despawn();
}

bool VisualEffect::OutsideView() const {
    const Game* g = GameVar::g.get();
    const PlayMode* pm = g ? g->playMode.get() : nullptr;
    if (!g || !pm) return false;
    const Vector3 cell = pm->GetGridedPos(transform().position());
    const int x = static_cast<int>(cell.x), y = static_cast<int>(cell.y);
    // With a view from x 0 to 20 and a margin of 4, cells -4 to 24 still count as inside and 25 is
    // outside.
    const bool outside = x < g->bottomLeft.x - kViewMargin || x > g->topRight.x + kViewMargin ||
                         y < g->bottomLeft.y - kViewMargin || y > g->topRight.y + kViewMargin;
    return outside && !pm->InLoadZone(x, y);
}

void VisualEffect::Despawn() {
    if (despawned_) return;
    for (const auto& c : gameObject().components())
        if (auto* placed = dynamic_cast<IForcedUnRender*>(c.get())) {
            placed->ForcedUnRender();
            return;
        }
    despawned_ = true;
    Destroy(&gameObject());
}

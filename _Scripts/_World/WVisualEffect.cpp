/*
 * Start settles the animation and the life span, and Update then ages, turns and grows the effect
 * until it destroys its own object.
 */
#include "_Scripts/_World/WVisualEffect.h"

#include "_Scripts/_World/WorldGame.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/SpriteAnimator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace kvx;

void WVisualEffect::Start() {
    if (!animationSeq.empty()) {
        if (SpriteAnimator* a = sa.get()) {
            a->AddAnimation("Anim", animationSeq);
            a->PlayAnimation("Anim", animationSpeed, animationLoop);
        }
    }
    // Five frames at 0.1 with one loop give 0.5; an empty sequence gives 0, so the effect lasts
    // about a frame.
    if (lifeSpan == kComputed)
        lifeSpan = animationSpeed * static_cast<float>(animationSeq.size()) * static_cast<float>(animationLoop);
}

void WVisualEffect::Update() {
    const WorldGame* hub = GameVar::wg.get();
    // kEndless is negative too, so the expiry test has to exclude it.
    if (!hub || !hub->playing || (lifeSpan < 0 && lifeSpan != kEndless)) {
        Destroy(&gameObject());
        return;
    }
    const float dt = Time::deltaTime();
    if (lifeSpan != kEndless) lifeSpan -= dt;
    if (spinSpeed != 0) transform().Rotate({0, 0, spinSpeed * dt});
    if (growth != 0) {
        const Vector3 s = transform().localScale();
        transform().SetLocalScale({s.x + growth * dt, s.y + growth * dt, s.z});
    }
}

/*
 * Runs the piranha as a phase machine: FixedUpdate hands each step to the handler of the current
 * phase, which sets look, angle and velocity and picks the next phase. The timed phases share one
 * countdown, phaseTime, so a handler that moves on to a timed phase loads it as well. Returns to
 * swimming from the other phases go through ToSwimming, which also restarts the aim turn kept in
 * lerp and startRot. Freeze halts the machine by setting frozen.
 */
#include "_Scripts/_Enemies/EPiranha.h"

#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectHooks.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

// On a fresh piranha phaseTime is 0, so with the hero out of the water the first swimming step
// goes straight on to surfacing.
void EPiranha::EnemyStart() { phase = PiranhaPhase::Swimming; }

void EPiranha::FixedUpdate() {
    // A dead piranha lies still through its removal delay instead of steering on.
    if (GameVar::paused || dead) return;
    const Game* g = Hub();
    if (!g || !g->playing || minecart || frozen) return;
    const float dt = Time::fixedDeltaTime();
    switch (phase) {
    case PiranhaPhase::Flopping: Flopping(); break;
    case PiranhaPhase::Diving: Diving(dt); break;
    case PiranhaPhase::Swimming: Swimming(dt); break;
    case PiranhaPhase::Surfacing: Surfacing(dt); break;
    case PiranhaPhase::Jumping: Jumping(); break;
    case PiranhaPhase::Charging: Charging(dt); break;
    }
}

void EPiranha::Flopping() {
    Flip(false);
    Chomp("02", chompSpeed);
    SetAngle(0);
    if (grounded)
        if (RigidBody* body = rb.get()) body->SetVelocity({0, kFlopSpeed});
    if (underWater) ToSwimming(kWaitAfterFlop);
}

void EPiranha::Diving(float dt) {
    Flip(true);
    Chomp("01", 0.05f);
    SetAngle(0);
    if (RigidBody* body = rb.get()) body->SetVelocity({0, -kDiveSpeed});
    phaseTime -= dt;
    if (phaseTime <= 0) ToSwimming(kWaitAfterDive);
}

void EPiranha::Swimming(float dt) {
    Flip(false);
    Chomp("01", 0.05f);
    if (!underWater) {
        phase = PiranhaPhase::Flopping;
        return;
    }
    const PlayerController* hero = Hero();
    if (hero && hero->underWater) {
        // lerp gains 1 per second, so the turn takes one second. The aim is worked out afresh each
        // step while startRot stays put: from 0 towards a hero at 90, lerp 0.5 gives 45.
        lerp += dt;
        const Quaternion aim = Quaternion::Euler(0, 0, AimAngle(hero->transform().position()));
        const Quaternion turn = Quaternion::Lerp(startRot, aim, std::min(lerp, 1.0f));
        SetAngle(turn.eulerAngles().z);
        if (lerp >= 1) {
            phase = PiranhaPhase::Charging;
            phaseTime = kChargeSeconds;
            lerp = 0;
        }
        return;
    }
    SetAngle(0);
    phaseTime -= dt;
    if (phaseTime <= 0) {
        phase = PiranhaPhase::Surfacing;
        phaseTime = kSurfaceSeconds;
    }
}

void EPiranha::Surfacing(float dt) {
    Chomp("02", chompSpeed);
    SetAngle(0);
    if (RigidBody* body = rb.get()) body->SetVelocity({0, kRiseSpeed});
    if (!underWater) {
        Jump();
        return;
    }
    phaseTime -= dt;
    if (phaseTime <= 0) ToSwimming(kWaitAfterDive);
}

void EPiranha::Jumping() {
    Chomp("02", chompSpeed);
    const RigidBody* body = rb.get();
    // The angle stays 0 during the leap, so the vertical flip is what turns it head down once it
    // falls.
    Flip(body && body->velocity().y < 0);
    SetAngle(0);
    if (underWater) {
        phase = PiranhaPhase::Diving;
        phaseTime = kDiveSeconds;
    } else if (grounded) {
        phase = PiranhaPhase::Flopping;
    }
}

void EPiranha::Charging(float dt) {
    Chomp("02", chompSpeed);
    Flip(false);
    // The angle isn't touched here, so the charge holds its last aim: 8 units a second for half a
    // second, about 4 units if nothing stops it.
    if (RigidBody* body = rb.get()) body->SetVelocity(Up() * kChargeSpeed);
    phaseTime -= dt;
    if (phaseTime <= 0) ToSwimming(kWaitAfterCharge);
}

void EPiranha::Jump() {
    SetAngle(0);
    if (RigidBody* body = rb.get()) body->SetVelocity({0, kRiseSpeed});
    phase = PiranhaPhase::Jumping;
}

void EPiranha::ToSwimming(float wait) {
    phase = PiranhaPhase::Swimming;
    phaseTime = wait;
    lerp = 0;
    startRot = transform().rotation();
}

float EPiranha::AimAngle(Vector3 target) const {
    const Vector3 p = transform().position();
    const float dx = target.x - p.x, dy = target.y - p.y;
    // Level with the target: a quarter turn toward it.
    if (dy == 0) return dx < 0 ? 90.0f : -90.0f;
    // Zero is straight up and positive turns go left, hence atan2(-dx, dy): a target 1 left and 1
    // up gives 45, one 1 right and 1 up gives -45.
    return std::atan2(-dx, dy) * 180.0f / 3.14159265f;
}

// Sets transform and body alike so that the two agree, and stops any spin a collision gave it.
void EPiranha::SetAngle(float degrees) {
    transform().SetEulerAngles({0, 0, degrees});
    if (RigidBody* body = rb.get()) {
        body->SetRotation(degrees);
        body->SetAngularVelocity(0);
    }
}

void EPiranha::Flip(bool flipped) {
    if (SpriteRenderer* r = sr.get()) r->SetFlipY(flipped);
    if (SpriteRenderer* r = ssr.get()) r->SetFlipY(flipped);
}

void EPiranha::Chomp(const char* frames, float frameTime) {
    if (SpriteAnimation* anim = sa.get()) anim->Animate(frames, frameTime, -1);
}

// Does the whole freeze without calling Enemy::Freeze, so a change to the shared freeze doesn't
// reach the piranha by itself.
void EPiranha::Freeze() {
    if (noFreeze) return;
    if (RigidBody* body = rb.get()) {
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
        body->SetBodyType(RigidBodyType::Kinematic);
    }
    SetAngle(kFrozenAngle);
    if (const PlayObject* p = po.get())
        if (auto* balloon = dynamic_cast<ICarrier*>(p->balloon.get())) balloon->CarryKinematic();
    if (SpriteAnimation* anim = sa.get()) anim->StopAnimation();
    for (SpriteRenderer* r : {sr.get(), ssr.get()})
        if (r && frozenSprites[0]) r->SetSprite(frozenSprites[0]);
    frozen = true;
}

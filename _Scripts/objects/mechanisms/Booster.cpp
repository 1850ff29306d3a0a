/*
 * Finds the object to push in Update and pushes it in FixedUpdate, through the shared topPO and
 * topRB. Start reads the thrust once and switches on a booster that needs no power. As a modifier
 * it takes its carrier as the target every frame; otherwise it searches the object tree whenever
 * no body is known.
 */
#include "_Scripts/objects/mechanisms/Booster.h"

#include "_Scripts/objects/power/PowerDevice.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

void Booster::Start() {
    if (!po) po = GetComponent<PlayObject>();
    if (!pm) pm = GetComponent<PlayModifier>();
    const PlayModifier* m = pm.get();
    thrust = m && m->attached ? m->Option(0) : power::Option(*this, 0, 0);
    if (!needPower) powered = true;
    started_ = true;
}

void Booster::CheckForRB() {
    const PlayObject* own = po.get();
    PlayObject* top = own ? own->topParent.get() : nullptr;
    if (!top) return;
    const auto* carrierModifier = dynamic_cast<const PlayModifier*>(top->modif.get());
    // When the root is itself a modifier riding on a carrier, as with a bolt, the carrier is the
    // thing to push and not the modifier's object.
    PlayObject* target = carrierModifier && carrierModifier->attached ? carrierModifier->attached.get() : top;
    topPO = target;
    topRB = target ? target->rb.get() : nullptr;
}

void Booster::Update() {
    const PlayModifier* m = pm.get();
    if (m && m->attached) {
        // A modifier rides on its carrier, turned by its own quarter turns.
        PlayObject* carrier = m->attached.get();
        topPO = carrier;
        topRB = carrier->rb.get();
        const Transform& ct = carrier->transform();
        transform().SetPosition(ct.position());
        // A carrier at 90 degrees and a rot of 1 give 90 - 90 = 0, so the booster points straight
        // up.
        transform().SetEulerAngles({0, 0, ct.eulerAngles().z - 90.0f * static_cast<float>(m->rot)});
        return;
    }
    // A body that is gone is looked for again; one that is known stays.
    if (!topRB) CheckForRB();
}

void Booster::FixedUpdate() {
    // Thrust and the powered flag are not valid until Start has run.
    if (!started_) return;
    SpriteAnimation* anim = sa.get();
    PlayObject* target = topPO.get();
    if (needPower) {
        const PowerInput* in = input.get();
        powered = in && in->powered;
        if (powered) {
            if (anim) anim->Animate("1232", 0.02f, -1);
            // Writing noStop marks the target as no longer halted. It has to come before the halt
            // test below, so that a booster with power pushes in this same step.
            if (target) target->stopperPos = noStop;
        } else if (anim) {
            anim->StopAnimation();
            anim->SetSprite(0);
        }
    }
    // A halted target gets no push, and the booster shows its first picture.
    if (target && target->stopperPos != noStop) {
        if (anim) {
            anim->StopAnimation();
            anim->SetSprite(0);
        }
        return;
    }
    if (!target || !powered) return;
    RigidBody* body = topRB.get();
    // The timer starts at 0, so the first push sounds at once and later ones at most every 0.1 s.
    // It counts down only in steps that get this far.
    soundTime -= Time::fixedDeltaTime();
    if (soundTime <= 0) {
        soundTime = kSoundInterval;
        if (Game* g = power::Hub()) g->Sound(kSound);
    }
    const Vector3 up3 = transform().up();
    const Vector2 up{up3.x, up3.y};
    if (body && body->bodyType() == RigidBodyType::Dynamic) {
        const Vector3 p = transform().position();
        // A thrust of 2 gives 2 * 5 + 7 = 17. Acting at the booster's position, the force also
        // turns the body when it is off centre.
        body->AddForceAtPosition(up * (thrust * kForcePerThrust + kBaseForce), {p.x, p.y});
    } else if (target->canMove) {
        target->boosterVel = target->boosterVel + up * thrust;
        target->hasBoost = true;
    }
}

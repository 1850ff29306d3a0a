/*
 * Turns the object that carries the motor, by spinning it or swaying it between two limits. Start
 * registers the motor with its carrier and reads the modifier's options; Update keeps it on the
 * carrier's position. FixedUpdate first waits out a delay, then settles the zero angle, applies
 * the power mode and advances currentAngle, which SetRotation adds to angleOffset. The Snap type
 * is not turned here.
 */
#include "_Scripts/objects/mechanisms/Motor.h"

#include "_Scripts/objects/mechanisms/Attacher.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

void Motor::Start() {
    modif = GetComponent<PlayModifier>();
    po = GetComponent<PlayObject>();
    delay = kStartDelay;
    // Without a carrier nothing is set up, and the motor un-renders itself in a later update if
    // there is still none.
    PlayObject* carrier = assembly::LiveCarrier(*this);
    if (!carrier) return;
    // One motor per object: a second one takes the place of the first.
    if (auto* previous = dynamic_cast<Motor*>(carrier->motor.get()); previous && previous != this)
        if (PlayObject* old = previous->po.get()) old->ForcedUnRender();
    carrier->motor = this;
    if (auto* att = carrier->GetComponent<Attacher>()) att->motor = this;
    attachedBody = carrier->rb.get();
    transform().SetPosition(carrier->transform().position());
    carrier->specialAttach = true;
    const PlayModifier* m = modif.get();
    powerMode = m ? static_cast<int>(m->Option(0)) : 0;
    // Without a modifier the speed is 0 and the carrier is held at its starting turn.
    speed = (m ? m->Option(1) : 0) * kSpeedStep;
    angle = m ? m->Option(2) : 0;
    // The limits are relative to the starting turn. An angle of 90 gives -45 to 45 for Sway, 0 to
    // 90 for SwayPos and -90 to 0 for SwayNeg. Spin has no limits.
    switch (type) {
    case MotorType::Sway: posAngle = angle / 2, negAngle = -angle / 2; break;
    case MotorType::SwayPos: posAngle = angle, negAngle = 0; break;
    case MotorType::SwayNeg: posAngle = 0, negAngle = -angle; break;
    case MotorType::Spin:
    case MotorType::Snap: break;
    }
}

void Motor::Update() {
    PlayObject* carrier = assembly::LiveCarrier(*this);
    if (!carrier) {
        if (PlayObject* own = po.get()) own->ForcedUnRender();
        return;
    }
    transform().SetPosition(carrier->transform().position());
}

void Motor::FixedUpdate() {
    PlayObject* carrier = assembly::LiveCarrier(*this);
    if (!carrier) {
        if (PlayObject* own = po.get()) own->ForcedUnRender();
        return;
    }
    const float step = Time::fixedDeltaTime();
    if (delay > 0) {
        delay -= step;
        // The carrier's turn is read only when the delay runs out, so turns made during the wait
        // become part of the zero angle. Motion starts on the next step.
        if (delay <= 0) angleOffset = carrier->transform().eulerAngles().z;
        return;
    }
    if (!attachOffset && carrier->attached)
        if (const Transform* parent = carrier->transform().parent()) {
            // Takes the parent's turn out of the offset: 90 under a parent at 30 leaves 60.
            // attachOffset makes this happen once; repeating it would shift the carrier on each
            // step.
            angleOffset -= parent->eulerAngles().z;
            attachOffset = true;
        }
    const PowerInput* in = input.get();
    const bool powered = in && in->powered;
    // Mode 1 reverses while powered. Mode 2 moves only while powered and otherwise keeps its angle
    // for later. In other modes power has no effect.
    if (powerMode == 1) {
        flip = powered ? -1 : 1;
    } else if (powerMode == 2) {
        if (!powered) return;
        flip = 1;
    } else {
        flip = 1;
    }
    switch (type) {
    case MotorType::Spin: SpinUpdate(step); break;
    case MotorType::Sway:
    case MotorType::SwayPos:
    case MotorType::SwayNeg: SwayUpdate(step); break;
    case MotorType::Snap: break;
    }
}

void Motor::SpinUpdate(float step) {
    // At speed 90 and a step of 0.02 this adds 1.8 degrees. The sum is not wrapped at 360.
    currentAngle += step * speed * static_cast<float>(direction * flip);
    SetRotation();
}

void Motor::SwayUpdate(float step) {
    currentAngle += step * speed * static_cast<float>(direction * flip);
    // Reversed-while-powered motors rest at a limit until the power changes.
    if (currentAngle >= posAngle) {
        // Overshoot is cut off: with a limit of 45, 44.5 + 1.8 becomes 45 and the motor turns
        // back. When both limits are 0, both branches run and the angle stays 0.
        currentAngle = posAngle;
        if (powerMode != 1) direction = -1;
    }
    if (currentAngle <= negAngle) {
        currentAngle = negAngle;
        if (powerMode != 1) direction = 1;
    }
    SetRotation();
}

void Motor::SetRotation() {
    RigidBody* body = attachedBody.get();
    // A live body is turned through physics, so that contacts see the motion; the transform is set
    // directly only when there is no body.
    if (body && !body->destroyed()) {
        body->MoveRotation(angleOffset + currentAngle);
        return;
    }
    if (PlayObject* carrier = assembly::LiveCarrier(*this))
        carrier->transform().SetLocalEulerAngles({0, 0, currentAngle + angleOffset});
}

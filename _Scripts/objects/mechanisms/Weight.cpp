/*
 * Start ties the weight to its carrier: it frees the carrier's body, marks the carrier as moving
 * and enters it among the weight's child objects. Update then keeps the weight on the carrier and
 * makes the body fall whenever nothing holds it up. Without a live carrier, Start does nothing and
 * Update takes the weight out of play.
 */
#include "_Scripts/objects/mechanisms/Weight.h"

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/objects/mechanisms/Attacher.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

void Weight::Start() {
    modif = GetComponent<PlayModifier>();
    po = GetComponent<PlayObject>();
    PlayObject* carrier = assembly::LiveCarrier(*this);
    if (!carrier) return;
    carrier->weight = this;
    transform().SetPosition(carrier->transform().position());
    attachedBody = carrier->rb.get();
    attachedEnemy = carrier->enemy.get();
    if (RigidBody* body = attachedBody.get()) {
        body->SetSharedMaterial(assembly::NormMaterial());
        // Counted as moving: it can no longer be caught, and a sticky block carrying it
        // catches while it falls.
        carrier->canMove = false;
        carrier->moveVelocity = {1, 1, 0};
        if (auto* att = carrier->GetComponent<Attacher>()) att->weight = this;
        body->SetConstraints(RigidBodyConstraints::None);
    }
    if (PlayObject* own = po.get()) {
        carrier->topParent = own;
        own->childObjects.emplace_back(carrier);
    }
}

void Weight::Update() {
    PlayObject* carrier = assembly::LiveCarrier(*this);
    if (!carrier) {
        if (PlayObject* own = po.get()) own->ForcedUnRender();
        return;
    }
    // Counted down before the hold-up check, so the delay also passes while a balloon or propeller
    // is attached.
    if (delay > 0) delay -= Time::deltaTime();
    transform().SetPosition(carrier->transform().position());
    transform().SetEulerAngles({0, 0, 0});
    if (carrier->balloon.get() || carrier->propeller.get() || delay > 0) return;
    if (RigidBody* body = attachedBody.get()) {
        // Set again each frame, so a body frozen or made weightless while held falls as soon as
        // the hold and the delay are over.
        body->SetConstraints(RigidBodyConstraints::None);
        body->SetBodyType(RigidBodyType::Dynamic);
        body->SetGravityScale(1);
    }
}

/*
 * Ties a propeller to the object its PlayModifier is attached to. Start records the carrier's body
 * settings and takes the body over. After that FixedUpdate lets the carrier lead, except while the
 * propeller has a move velocity of its own and no balloon is present, when the carrier's body is
 * pulled after it. Break and UnRender both end through Release, which gives the body back and
 * undoes the links; `broken` lets only the first of them run.
 */
#include "_Scripts/objects/carriers/Propeller.h"

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Engine.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

PlayObject* Propeller::Carrier() const {
    const PlayModifier* m = modif.get();
    return m ? m->attached.get() : nullptr;
}

void Propeller::Start() {
    if (!modif.get()) modif = GetComponent<PlayModifier>();
    if (!po.get()) po = GetComponent<PlayObject>();
    if (!rb.get()) rb = GetComponent<RigidBody>();
    rotVector = {0, 0, 720};
    PlayObject* carrier = Carrier();
    if (!carrier) return;
    carrier->propeller = this;
    attachedBody = carrier->GetComponent<RigidBody>();
    attachedEnemy = carrier->GetComponent<Enemy>();
    // A balloon already on the carrier keeps its body.
    if (RigidBody* body = carrier->balloon.get() ? nullptr : attachedBody.get()) {
        carrier->moveVelocity = {1, 1, 0};
        carrier->canMove = false;
        attached.Record(*body);
        body->SetSharedMaterial(carriers::HardMaterial());
        // An enemy's live type and drag are not touched here, only the record is. Its body turns
        // dynamic in the first FixedUpdate that finds no balloon and no move velocity on the
        // propeller.
        if (attachedEnemy.get()) {
            attached.type = RigidBodyType::Dynamic;
            attached.drag = 0;
        } else {
            body->SetBodyType(RigidBodyType::Dynamic);
            body->SetDrag(kCarriedDrag);
        }
        body->SetConstraints(RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotation);
    }
    if (PlayObject* own = po.get()) carriers::JoinCarrier(*own, *carrier);
    const Vector3 c = carrier->transform().position();
    transform().SetPosition(c);
    if (RigidBody* own = rb.get()) own->SetPosition({c.x, c.y});
}

void Propeller::Update() {
    // Scaled by the frame time, so 720 a second comes to 12 per frame at 60 frames a second.
    if (Transform* b = blade.get()) b->Rotate(rotVector * Time::deltaTime());
}

void Propeller::FixedUpdate() {
    if (broken) return;
    RigidBody* own = rb.get();
    PlayObject* carrier = Carrier();
    if (!carrier) {
        if (own) own->SetVelocity({0, kLoneRise});
        return;
    }
    RigidBody* body = attachedBody.get();
    const PlayObject* self = po.get();
    const bool hasBalloon = carrier->balloon.get() != nullptr;
    // The squared length is compared, so 1e-10 means a speed of 1e-5. The Y freeze is lifted in
    // this branch because the pull may be vertical.
    if (self && self->moveVelocity.sqrMagnitude() >= 1e-10f && !hasBalloon) {
        if (body) {
            body->SetConstraints(RigidBodyConstraints::FreezeRotation);
            const Vector3 p = transform().position();
            body->MovePosition({p.x, p.y});
        }
        return;
    }
    const Vector3 c = carrier->transform().position();
    if (own) own->MovePosition({c.x, c.y});
    if (Enemy* e = attachedEnemy.get()) e->grounded = true;
    if (!hasBalloon && body) {
        // Set again on every step, since the branch above may have lifted the Y freeze on an
        // earlier one.
        body->SetConstraints(RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotation);
        body->SetBodyType(RigidBodyType::Dynamic);
    }
}

void Propeller::Release() {
    PlayObject* carrier = Carrier();
    if (carrier && carrier->propeller.get() == this) carrier->propeller.reset();
    // A balloon on the same carrier owns its body from here on.
    if (carrier && carrier->balloon.get()) attached.held = false;
    attached.Restore(true);
    attachedBody.reset();
    if (Enemy* e = attachedEnemy.get()) {
        e->grounded = false;
        if (Grounder* g = e->grounder.get()) g->extraGround = true;
    }
    carriers::LeaveCarrier(po.get(), carrier);
}

void Propeller::Break() {
    if (broken || !po.get()) return;
    // Set before anything is released, so an UnRender that arrives during ForcedUnRender returns
    // at once and does not take the carrier out of play too.
    broken = true;
    Release();
    po->ForcedUnRender();
}

void Propeller::UnRender() {
    if (broken) return;
    broken = true;
    // Read before Release, which undoes the tie to the carrier. A carrier already despawned is not
    // unrendered a second time.
    PlayObject* carrier = Carrier();
    const bool carrierLive = carrier && !carrier->despawned;
    Release();
    if (carrierLive) carrier->ForcedUnRender();
}

/*
 * Copies the position of a live carrier once at start, takes the carrier's body out of the
 * simulation and holds it there in each physics step. Start fills the body and enemy handles that
 * the updates read, so with no carrier both updates leave bodies and enemies alone.
 */
#include "_Scripts/objects/mechanisms/ObjectPin.h"

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/objects/mechanisms/Attacher.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

void ObjectPin::Start() {
    modif = GetComponent<PlayModifier>();
    po = GetComponent<PlayObject>();
    PlayObject* carrier = assembly::LiveCarrier(*this);
    if (!carrier) return;
    carrier->pin = this;
    transform().SetPosition(carrier->transform().position());
    attachedBody = carrier->rb.get();
    attachedEnemy = carrier->enemy.get();
    RigidBody* body = attachedBody.get();
    if (!body) return;
    body->SetSharedMaterial(assembly::NormMaterial());
    carrier->canMove = false;
    carrier->moveVelocity = {1, 1, 0};
    body->SetBodyType(RigidBodyType::Kinematic);
    body->SetConstraints(RigidBodyConstraints::FreezeAll);
}

void ObjectPin::Update() {
    if (!assembly::LiveCarrier(*this)) {
        if (PlayObject* own = po.get()) own->ForcedUnRender();
        return;
    }
    if (Enemy* e = attachedEnemy.get()) e->grounded = true;
}

void ObjectPin::FixedUpdate() {
    RigidBody* body = attachedBody.get();
    if (!body || body->destroyed()) return;
    const Vector3 p = transform().position();
    // Start copied the carrier's position into this transform, so the target is the pin's own spot
    // and not wherever the body has drifted to.
    body->MovePosition({p.x, p.y});
    body->SetConstraints(RigidBodyConstraints::FreezeAll);
}

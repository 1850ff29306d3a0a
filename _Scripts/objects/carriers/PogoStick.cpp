/*
 * Moves a carrier by hopping a second body and drawing the carrier after it. Start joins the two
 * and makes their colliders ignore each other. FixedUpdate then works on the stick's velocity and
 * moves the carrier's body to the stick, while Update watches the gap between them and turns the
 * stick round when it grows too wide. The foot's grounded flag lets a hop begin, and Jump clears
 * it.
 */
#include "_Scripts/objects/carriers/PogoStick.h"

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/objects/carriers/CarrierSupport.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

PlayObject* PogoStick::Carrier() const {
    const PlayModifier* m = modif.get();
    return m ? m->attached.get() : nullptr;
}

bool PogoStick::CarrierHeld() const {
    const PlayObject* c = Carrier();
    return c && (c->balloon.get() || c->propeller.get());
}

void PogoStick::Start() {
    // Links that are already set are kept; only empty ones are looked up, on the object or among
    // its children.
    if (!modif.get()) modif = GetComponent<PlayModifier>();
    if (!po.get()) po = GetComponent<PlayObject>();
    if (!rb.get()) rb = GetComponent<RigidBody>();
    if (!en.get()) en = GetComponentInChildren<PogoFoot>(true);
    if (!grounder.get()) grounder = GetComponentInChildren<Grounder>(true);
    PlayObject* carrier = Carrier();
    if (!carrier) return;
    carrier->pogoStick = this;
    // The stick must not stand on its own rider.
    if (Grounder* g = grounder.get())
        for (Collider* c : carrier->gameObject().GetComponentsInChildren<Collider>(true)) g->Ignore(*c);
    // Starting at the carrier's centre makes the gap zero, so Update does not take the first frame
    // for a blocked hop.
    const Vector3 c = carrier->transform().position();
    transform().SetPosition(c);
    if (RigidBody* own = rb.get()) own->SetPosition({c.x, c.y});
    attachedBody = carrier->GetComponent<RigidBody>();
    attachedEnemy = carrier->GetComponent<Enemy>();
    if (RigidBody* body = attachedBody.get()) {
        carrier->moveVelocity = {1, 1, 0};
        carrier->canMove = false;
        body->SetBodyType(RigidBodyType::Dynamic);
        body->SetConstraints(RigidBodyConstraints::FreezeRotation);
        // The stick carries the rider: the two bodies do not push each other apart.
        if (RigidBody* own = rb.get())
            for (Collider* mine : own->attachedColliders())
                for (Collider* theirs : body->attachedColliders())
                    if (mine && theirs) Physics::IgnoreCollision(*mine, *theirs, true);
    }
    if (PlayObject* own = po.get()) carriers::JoinCarrier(*own, *carrier);
}

void PogoStick::Update() {
    PlayObject* carrier = Carrier();
    if (!carrier) {
        if (PlayObject* own = po.get()) own->UnRenderF(true);
        return;
    }
    const Vector3 c = carrier->transform().position();
    RigidBody* own = rb.get();
    if (CarrierHeld()) {
        transform().SetPosition(c);
        if (own) own->SetPosition({c.x, c.y});
        return;
    }
    if (RigidBody* body = attachedBody.get()) body->SetConstraints(RigidBodyConstraints::FreezeRotation);
    const Vector3 me = transform().position();
    // A gap above 0.75 means the carrier did not keep up, as at a wall. The stick returns to it
    // with reversed speed, and jumpDelay keeps FlipVelocity from turning that speed back for 0.15
    // s.
    if ((Vector2(c.x, c.y) - Vector2(me.x, me.y)).magnitude() > kSnapDistance) {
        transform().SetPosition(c);
        if (own) {
            own->SetPosition({c.x, c.y});
            own->SetVelocity(own->velocity() * -1.0f);
        }
        direction = -direction;
        jumpDelay = kSnapDelay;
    }
}

void PogoStick::FixedUpdate() {
    PlayObject* carrier = Carrier();
    if (!carrier || CarrierHeld()) return;
    RigidBody* own = rb.get();
    if (!own) return;
    const float step = Time::fixedDeltaTime();
    own->SetVelocity(own->velocity() + Vector2(0, kExtraGravity * step));
    if (jumpDelay > 0) {
        jumpDelay -= step;
    } else {
        const Enemy* e = attachedEnemy.get();
        // An enemy's own direction decides, with anything but -1 taken as right; the stick's field
        // counts only for other carriers.
        const int dir = e ? (e->direction == -1 ? -1 : 1) : direction;
        FlipVelocity(dir);
        if (const PogoFoot* foot = en.get(); foot && foot->grounded) Jump(dir);
    }
    // Done during the delay as well, so the carrier stays with the stick between hops.
    if (RigidBody* body = attachedBody.get()) body->MovePosition(own->position());
}

void PogoStick::FlipVelocity(int jumpDir) {
    RigidBody* own = rb.get();
    if (!own) return;
    Vector2 v = own->velocity();
    if ((jumpDir == 1 && v.x < 0) || (jumpDir == -1 && v.x > 0)) {
        v.x = -v.x;
        own->SetVelocity(v);
    }
}

// With jumpForce 8 a hop starts at 4 sideways and 10 up, whatever the speed was before. Clearing
// the flag holds back a second hop until the sensor reports ground again.
void PogoStick::Jump(int jumpDir) {
    if (RigidBody* own = rb.get()) own->SetVelocity({static_cast<float>(jumpDir) * 0.5f * jumpForce, 1.25f * jumpForce});
    if (PogoFoot* foot = en.get()) foot->grounded = false;
}

/*
 * Pins a carrier to a hinge and replaces normal gravity with a pull of its own. Start finds the
 * body to hold, prepares its hinge and makes the bolt the carrier's parent. Update waits out the
 * delay, switches the collider on and keeps bolt and pinned object in one place, while FixedUpdate
 * applies the pull. Until ExtraStick links the hinge the pinned object is moved to the bolt;
 * afterwards the bolt follows it.
 */
#include "_Scripts/objects/mechanisms/Bolt.h"

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/objects/mechanisms/Attacher.h"
#include "_Scripts/objects/mechanisms/Vine.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

void Bolt::Start() {
    modif = GetComponent<PlayModifier>();
    po = GetComponent<PlayObject>();
    if (PlayObject* own = po.get()) own->modif = modif.get();
    PlayObject* carrier = assembly::LiveCarrier(*this);
    // Without a live carrier nothing below is set up, and Update then takes the bolt out of play.
    if (!carrier) return;
    GameObject* pinned = &carrier->gameObject();
    attachedBody = carrier->rb.get();
    if (const auto* vine = carrier->GetComponent<Vine>(); vine && !attachedBody.get())
        if (GameObject* top = vine->topHinge.get()) {
            pinned = top;
            attachedBody = top->GetComponent<RigidBody>();
        }
    held = pinned;
    transform().SetPosition(pinned->transform().position());
    attachedEnemy = carrier->enemy.get();
    if (RigidBody* body = attachedBody.get()) {
        body->SetSharedMaterial(assembly::NormMaterial());
        body->SetConstraints(RigidBodyConstraints::None);
        body->SetInterpolation(RigidBodyInterpolation::None);
        // A hinge that is already there is reused, so the object does not get a second one.
        HingeJoint* hinge = pinned->GetComponent<HingeJoint>();
        if (!hinge) hinge = pinned->AddComponent<HingeJoint>();
        otherHinge = hinge;
        body->SetMass(kMass);
        // Gravity is off because FixedUpdate applies kPull instead, at a point this class
        // controls.
        body->SetGravityScale(0);
        if (GameObject* point = gravityPoint.get()) {
            // As a child of the pinned object the point turns with it. It stays at the pivot until
            // Update reads a centre of mass.
            point->transform().SetParent(&pinned->transform(), false);
            point->transform().SetLocalPosition({0, 0, 0});
        }
        // From here the attacher passes this bolt on to what it catches, and its SetWeight
        // restarts the bolt's delay.
        if (auto* att = carrier->GetComponent<Attacher>()) att->bolt = this;
    }
    if (PlayObject* own = po.get()) {
        carrier->topParent = own;
        own->childObjects.emplace_back(carrier);
    }
    carrier->noPiston = true;
    carrier->noGrab = true;
    // With this set, MayCatch accepts the carrier even while it stands still.
    carrier->specialAttach = true;
}

void Bolt::Update() {
    PlayObject* carrier = assembly::LiveCarrier(*this);
    if (!carrier) {
        if (PlayObject* own = po.get()) own->ForcedUnRender();
        return;
    }
    if (delay > 0) delay -= Time::deltaTime();
    // The ignored pairs are set up before the collider is enabled, so the bolt never starts out
    // pushing its own carrier. The enabled test makes this a one-time step.
    if (delay <= 0)
        if (Collider* c = col.get(); c && !c->enabled()) {
            // The bolt's own collider never pushes the carrier it holds.
            if (RigidBody* body = attachedBody.get())
                for (Collider* other : body->attachedColliders()) Physics::IgnoreCollision(*c, *other);
            if (const auto* vine = carrier->GetComponent<Vine>())
                for (const auto& chunk : vine->chunks)
                    if (const GameObject* o = chunk.get())
                        if (const auto* b = o->GetComponent<RigidBody>())
                            for (Collider* other : b->attachedColliders()) Physics::IgnoreCollision(*c, *other);
            c->SetEnabled(true);
        }
    GameObject* pinned = held.get();
    Transform& ct = pinned ? pinned->transform() : carrier->transform();
    if (linkedHinge) {
        transform().SetPosition(ct.position());
    } else if ((ct.position() - transform().position()).sqrMagnitude() >= 1e-8f) {
        ct.SetPosition(transform().position());
    }
    transform().SetEulerAngles({0, 0, 0});
    if (delay > 0) return;
    RigidBody* body = attachedBody.get();
    if (!body || body->destroyed()) return;
    body->SetConstraints(RigidBodyConstraints::None);
    body->SetBodyType(RigidBodyType::Dynamic);
    body->SetGravityScale(0);
    const Vector2 com = body->centerOfMass();
    // After the centre is set to zero below, a later frame reads zero and skips this block.
    // Without the test the gravity point would move back to the pivot and the pull would no longer
    // turn the body.
    if (com.sqrMagnitude() >= 1e-10f) {
        // The body turns about the bolt; the bolt's own pull acts at the true centre.
        if (GameObject* point = gravityPoint.get()) point->transform().SetLocalPosition({com.x, com.y, 0});
        body->SetCenterOfMass({0, 0});
    }
}

void Bolt::FixedUpdate() {
    RigidBody* body = attachedBody.get();
    if (!body || body->destroyed() || delay > 0) return;
    const GameObject* point = gravityPoint.get();
    const Vector3 at = point ? point->transform().position() : transform().position();
    // With the point 0.5 to the right of the pivot, the pull of 20 gives a turning moment of 10,
    // clockwise. Right below the pivot it gives none.
    body->AddForceAtPosition({0, -kPull}, {at.x, at.y});
}

// Needs the hinge that Start stored. Without it linkedHinge stays false and the pinned object goes
// on being held at the bolt.
void Bolt::ExtraStick(PlayObject* attacherPO) {
    HingeJoint* hinge = otherHinge.get();
    RigidBody* other = attacherPO ? attacherPO->rb.get() : nullptr;
    if (!hinge || !attacherPO) return;
    hinge->SetConnectedBody(other);
    hinge->SetEnableCollision(false);
    linkedHinge = true;
}

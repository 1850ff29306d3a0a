/*
 * Holds a hero on a vine from first contact to letting go. Collisions pass through Touched, which
 * decides whether the hero may grab, and MountObject then takes over his layer and body. While
 * `mountedObject` is set, Drive chooses the side and pushes the hold, and LateUpdate places the
 * rider on it. UnMount reverses what MountObject changed, so a new change made there needs its
 * counterpart here.
 */
#include "_Scripts/objects/carriers/VineMount.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/mechanisms/Vine.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "scenes/GameLayers.h"

using namespace kvx;

void Mount::Touched(const Collision& c) {
    if (mountedObject.get() || !c.gameObject) return;
    auto* hero = c.gameObject->GetComponent<PlayerController>();
    // OnCollisionStay leads here as well, so these tests run again during a lasting contact: a
    // hero still pressed against the hold is taken as soon as his cooldown has run out.
    if (!hero || hero->grounded || hero->mounted || hero->minecart.get() || hero->mountCoolDown > 0) return;
    const RigidBody* body = hero->rb.get();
    if (!body || body->isKinematic()) return;
    MountObject(*c.gameObject);
}

void Mount::MountObject(GameObject& newObject) {
    if (const Vine* v = vine.get(); v && v->attachedObject.get()) return;
    // Saved before the layer is overwritten. This one value is given back in UnMount to both the
    // rider and his ground collider.
    mountLayer = newObject.layer();
    newObject.SetLayer(GameLayers::Default);
    if (auto* hero = newObject.GetComponent<PlayerController>()) {
        if (Collider* feet = hero->groundCollider.get()) feet->gameObject().SetLayer(GameLayers::Default);
        hero->mounted = true;
        hero->mount = &transform();
        // Matches Drive: a hero facing left (-1) hangs on the right side, any other on the left.
        mountPoint = hero->direction == -1 ? mountPoint2 : mountPoint1;
    }
    mountedObject = &newObject;
    RigidBody* b = newObject.GetComponent<RigidBody>();
    mountedBody = b;
    if (b) {
        b->SetBodyType(RigidBodyType::Kinematic);
        b->SetVelocity({0, 0});
        b->SetAngularVelocity(0);
    }
}

void Mount::Drive(int dir) {
    auto* hero = mountedObject.get() ? mountedObject->GetComponent<PlayerController>() : nullptr;
    RigidBody* own = GetComponent<RigidBody>();
    if (!hero) return;
    // Holding left hangs on the left side facing right and pushes the hold to the left.
    const Vector3 r = hero->transform().right();
    if (dir < 0) {
        MountLeft();
        hero->direction = 1;
        if (own) own->AddForce(Vector2(r.x, r.y) * -kSwingPush);
    } else if (dir > 0) {
        MountRight();
        hero->direction = -1;
        if (own) own->AddForce(Vector2(r.x, r.y) * kSwingPush);
    }
}

void Mount::LateUpdate() {
    if (GameVar::paused) return;
    GameObject* rider = mountedObject.get();
    if (!rider) return;
    const Vector3 up = transform().up(), right = transform().right(), p = transform().position();
    // The sideways offset grows with the rider's scale: an x of 0.5 puts a rider of scale 2 a full
    // unit from the hold. The height offset is not scaled.
    Vector3 at = p + up * mountPoint.y + right * (mountPoint.x * rider->transform().localScale().x);
    at.z = 0;
    if (RigidBody* b = mountedBody.get()) {
        b->SetVelocity({0, 0});
        b->SetAngularVelocity(0);
        b->SetPosition({at.x, at.y});
        b->SetRotation(transform().eulerAngles().z);
    }
    rider->transform().SetPosition(at);
    rider->transform().SetRotation(transform().rotation());
}

void Mount::UnMount() {
    // Comes before the rider test, so it happens even when nobody hangs here.
    if (Vine* v = vine.get()) v->DisableColliders();
    GameObject* rider = mountedObject.get();
    if (!rider) return;
    if (auto* hero = rider->GetComponent<PlayerController>()) {
        hero->mount = nullptr;
        hero->mounted = false;
        hero->mountCoolDown = kCoolDown;
        hero->SetCrushDelay(kCrushDelay);
        if (Collider* feet = hero->groundCollider.get()) feet->gameObject().SetLayer(mountLayer);
    }
    rider->SetLayer(mountLayer);
    if (RigidBody* b = mountedBody.get()) b->SetBodyType(RigidBodyType::Dynamic);
    mountedObject = nullptr;
    mountedBody = nullptr;
}

void Mount::OnDestroy() {
    // The vine leaves play with its rider on: the rider is let go with its body.
    if (mountedObject.get()) UnMount();
}

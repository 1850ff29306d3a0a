/*
 * Couples a rider to a rolling physics body. Start may spawn the placement's inner object, and
 * OnTriggerStay finds riders that touch the cart; both hand them to Mount, which notes the rider's
 * layer and makes its body kinematic, while UnMount restores the layer and makes the body dynamic.
 * In between, FixedUpdate drives the cart by forces, and LateUpdate limits its tilt and then sets
 * the rider on it. Collision calls feed the two flags that the driving reads, grounded and
 * onTracks.
 */
#include "_Scripts/objects/carriers/Minecart.h"

#include <cmath>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/objects/mechanisms/ConveyorTop.h"
#include "_Scripts/objects/mechanisms/Platform.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/PlayRenderer.h"
#include "_Scripts/player/Grounder.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "scenes/GameLayers.h"

using namespace kvx;

namespace {

PlayMode* Session() {
    Game* g = GameVar::g.get();
    return g ? g->playMode.get() : nullptr;
}

// The placement on the cart's own cell in the working copy of the area, or none.
const Placement* OwnPlacement(const PlayObject* po) {
    const PlayMode* pm = Session();
    if (!po || !pm || !pm->levelData || !PlayMode::InGridBounds(po->xPos, po->yPos)) return nullptr;
    return pm->levelData->Placement(po->xPos, po->yPos);
}

// Brings an angle into the range from 0 to 360. fmod keeps the sign, so -80 stays -80 there and
// only the added turn makes it 280.
float Angle360(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    return a < 0 ? a + 360 : a;
}

} // namespace

void Minecart::Start() {
    rb = GetComponent<RigidBody>();
    po = GetComponent<PlayObject>();
    onTracks = false;
    triggerTick = 0;
    // Starting at 5 brings the first track test on the sixth contact call; after that it comes on
    // every eleventh, as the count runs from 0 to 10.
    colliderTick = 5;
    const Placement* own = OwnPlacement(po.get());
    const Placement* inner = own ? own->inner.get() : nullptr;
    if (!inner) return;
    // A replacement rule of the session stands in for the inner object in this check, and again in
    // SpawnItem; the placement itself is not changed.
    if (const PlayMode* pm = Session(); pm && pm->replaceBlocks)
        if (const Placement* rule = pm->GetReplacement(inner->type, 0, 0)) inner = rule;
    const Item* item = GameVar::GetItem(inner->type);
    if (item && !item->playObject.empty()) Mount(SpawnItem());
}

GameObject* Minecart::SpawnItem() {
    PlayMode* pm = Session();
    if (!pm || !pm->pr.get()) return nullptr;
    const Placement* own = OwnPlacement(po.get());
    if (!own || !own->inner) return nullptr;
    const Placement* inner = own->inner.get();
    if (pm->replaceBlocks)
        if (const Placement* rule = pm->GetReplacement(inner->type, 0, 0)) inner = rule;
    // The fraction is dropped, so a cart at scale 1.5 asks for an object of size 1.
    const float size = std::trunc(transform().localScale().x);
    PlayObject* spawned = pm->pr->SpawnObject(gameObject(), this, *inner, size);
    if (!spawned) return nullptr;
    spawned->transform().SetPosition(transform().position());
    return &spawned->gameObject();
}

// Takes a rider only if the cart is free, the delay is over and nothing about the rider forbids
// it. The refusals come before the first change, so a refused object is left untouched.
void Minecart::Mount(GameObject* newObject) {
    if (!newObject || mounted || mountDelay > 0) return;
    const Vector3 s = newObject->transform().localScale();
    if ((s - Vector3(1, 1, 1)).sqrMagnitude() >= 1e-10f) return;  // grown and shrunk riders do not fit
    auto* riderPo = newObject->GetComponent<PlayObject>();
    if (riderPo && riderPo->noMinecart) return;
    auto* enemy = newObject->GetComponent<Enemy>();
    if (enemy && enemy->IsChomper()) return;
    auto* hero = newObject->GetComponent<PlayerController>();
    if (hero && hero->enterDoor) return;
    mountType = MountType::Object;
    // Kept for UnMount, so it must be read before the layer changes.
    mountLayer = newObject->layer();
    newObject->SetLayer(GameLayers::Default);
    if (enemy) {
        enemy->minecart = true;
        mountType = MountType::Enemy;
    }
    // Comes after the enemy case, so Player wins as the mount type; UnMount goes by that type when
    // it clears the hero's link to this cart.
    if (hero) {
        mountType = MountType::Player;
        hero->minecart = &transform();
    }
    if (riderPo) riderPo->minecart = true;
    // LateUpdate switches the box on again when it counts mountDelay below zero.
    if (Collider* box = boxCollider.get()) box->SetEnabled(false);
    mounted = true;
    mountedObject = newObject;
    RigidBody* body = newObject->GetComponent<RigidBody>();
    mountedBody = body;
    if (body) body->SetBodyType(RigidBodyType::Kinematic);
    transform().SetLocalScale({1, 1, 1});
    if (RigidBody* own = rb.get()) {
        own->SetVelocity({0, 0});
        own->SetRotation(0);
    }
    transform().SetRotation(Quaternion::identity());
}

void Minecart::UnMount() {
    mounted = false;
    GameObject* rider = mountedObject.get();
    if (!rider) return;
    if (mountType == MountType::Player)
        if (auto* hero = rider->GetComponent<PlayerController>()) hero->minecart = nullptr;
    if (auto* riderPo = rider->GetComponent<PlayObject>()) riderPo->minecart = false;
    if (mountType == MountType::Enemy)
        if (auto* enemy = rider->GetComponent<Enemy>()) enemy->minecart = false;
    rider->SetLayer(mountLayer);
    if (RigidBody* body = mountedBody.get()) body->SetBodyType(RigidBodyType::Dynamic);
    mountedObject = nullptr;
    mountedBody = nullptr;
    mountDelay = kMountDelay;
}

void Minecart::Update() {
    // The flag outlives the handle when the rider is gone, and while it is set Mount refuses
    // everyone.
    if (mounted && !mountedObject.get()) UnMount();
}

// The tilt is limited before the rider is placed, so the rider takes over the limited angle and
// not the raw one.
void Minecart::LateUpdate() {
    if (mountDelay > 0) {
        mountDelay -= Time::deltaTime();
        if (mountDelay < 0)
            if (Collider* box = boxCollider.get()) box->SetEnabled(true);
    }
    RigidBody* own = rb.get();
    const float z = Angle360(transform().localEulerAngles().z);
    // Left and right tilts lie at the two ends of the circle: 80 goes back to 75, and -80, read as
    // 280, goes to 285. Spin is stopped only when it turns further out, so the cart can still
    // swing back.
    if (z > kMaxTilt && z < 180) {
        transform().SetLocalEulerAngles({0, 0, kMaxTilt});
        if (own) {
            own->SetRotation(transform().eulerAngles().z);
            if (own->angularVelocity() > 0) own->SetAngularVelocity(0);
        }
    } else if (z > 180 && z < 360 - kMaxTilt) {
        transform().SetLocalEulerAngles({0, 0, 360 - kMaxTilt});
        if (own) {
            own->SetRotation(transform().eulerAngles().z);
            if (own->angularVelocity() < 0) own->SetAngularVelocity(0);
        }
    }
    if (!mountedObject.get()) return;
    RigidBody* body = mountedBody.get();
    // A rider that has no body, or has lost it, is let go here.
    if (!body) {
        UnMount();
        return;
    }
    body->SetVelocity({0, 0});
    body->SetAngularVelocity(0);
    // With mountHeight 0.5 and scale 1 the rider sits 0.5 along the cart's own up, so it leans
    // with the cart on a slope. Body and transform then get the same place.
    Vector3 at = transform().position() + transform().up() * (mountHeight * transform().localScale().x);
    at.z = 0;
    body->SetPosition({at.x, at.y});
    body->SetRotation(transform().eulerAngles().z);
    mountedObject->transform().SetPosition(at);
    mountedObject->transform().SetRotation(transform().rotation());
}

void Minecart::FixedUpdate() {
    RigidBody* own = rb.get();
    if (!own) return;
    const Vector3 up = transform().up();
    // The push goes along the cart's own down, not the world's, which presses a leaning cart onto
    // its slope.
    own->AddForce(Vector2(up.x, up.y) * -kDownForce);
    if (onTracks) MoveAuto(direction);
    const Vector2 v = own->velocity();
    // Shortens the vector but keeps its direction: with a limit of 6, (6, 8) of length 10 becomes
    // (3.6, 4.8).
    if (v.magnitude() > maxSpeed) own->SetVelocity(v * (maxSpeed / v.magnitude()));
    // While grounded is false the delay runs down, 0.2 s being ten steps of 0.02 s, and from then
    // on each step sets the cart upright. CheckGround refills the delay.
    if (!grounded) {
        unGroundDelay -= Time::fixedDeltaTime();
        if (unGroundDelay <= 0) {
            own->SetRotation(0);
            transform().SetRotation(Quaternion::identity());
            own->SetAngularVelocity(0);
            unGroundDelay = 0;
        }
    }
}

// On tracks FixedUpdate already adds half the force through MoveAuto, so this adds just the other
// half: at speed 10, 5 and 5 make the full 10. The direction is stored because MoveAuto follows
// it.
void Minecart::Move(int dir) {
    direction = dir;
    if (RigidBody* own = rb.get()) own->AddForce({speed * (onTracks ? 0.5f : 1.0f) * static_cast<float>(dir), 0});
}

void Minecart::MoveAuto(int dir) {
    if (RigidBody* own = rb.get()) own->AddForce({speed * 0.5f * static_cast<float>(dir), 0});
}

void Minecart::CheckGround(const Collision& collision) {
    bool found = false;
    for (const ContactPoint& cp : collision.contacts) {
        const Collider* c = cp.collider;
        if (!c) continue;
        bool ground = c->CompareTag("Ground") || c->CompareTag("Solid") || c->CompareTag("Platform");
        if (!ground)
            if (const auto* other = c->gameObject().GetComponent<PlayObject>(); other && other->solid && cp.enabled) ground = true;
        // The normal must point mostly upwards. Flat ground (0, 1) passes, and so does a 45 degree
        // slope, with 0.71 against 0.41; a wall (1, 0) fails with 0 against 0.7.
        if (ground && cp.normal.y >= std::fabs(cp.normal.x) - 0.3f) {
            found = true;
            unGroundDelay = kUnGroundDelay;
        }
    }
    grounded = found;
}

void Minecart::Contact(const Collision& c) {
    // The count rises with each contact call, not each frame. Ground is looked for on even counts,
    // tracks only when the count has reached 10.
    if (colliderTick % 2 == 0) CheckGround(c);
    GameObject* rider = mountedObject.get();
    const RigidBody* otherBody = c.collider ? c.collider->attachedRigidbody() : nullptr;
    // A rider can have several colliders, so the contact is matched by its object or by its
    // attached body, and both of the cart's colliders then ignore the one that touched.
    if (rider && c.collider && (c.gameObject == rider || (otherBody && &otherBody->gameObject() == rider)))
        for (Collider* own : {boxCollider.get(), wheelCollider.get()})
            if (own) Physics::IgnoreCollision(*c.collider, *own, true);
    if (colliderTick < kColliderEvery) {
        ++colliderTick;
    } else {
        colliderTick = 0;
        TestTracks(c);
    }
}

void Minecart::TestTracks(const Collision& c) {
    GameObject* o = c.gameObject;
    if (!o) return;
    // A mine track leaves the direction as it was last set, while a conveyor imposes its own.
    if (const auto* track = o->GetComponent<Platform>(); track && track->mineTrack) onTracks = true;
    if (const auto* belt = o->GetComponent<ConveyorTop>()) {
        onTracks = true;
        direction = belt->direction;
    }
}

void Minecart::OnCollisionExit(const Collision& c) {
    GameObject* o = c.gameObject;
    if (!o) return;
    const auto* track = o->GetComponent<Platform>();
    // Leaving one piece ends the self-drive even if another is still touched; the next TestTracks
    // on that piece turns it on again.
    if ((track && track->mineTrack) || o->GetComponent<ConveyorTop>()) onTracks = false;
}

void Minecart::OnTriggerStay(Collider& other) {
    if (mountedObject.get() || other.isTrigger()) return;
    // Ten calls are let pass before one looks for a rider.
    if (triggerTick < kTriggerEvery) {
        ++triggerTick;
        return;
    }
    triggerTick = 0;
    GameObject* candidate = &other.gameObject();
    // A ground sensor stands for its owner, so a hero or enemy landing in the cart boards as a
    // whole object. A hero who is already mounted is passed over.
    if (const auto* sensor = other.gameObject().GetComponent<Grounder>()) {
        if (PlayerController* hero = sensor->player.get()) candidate = hero->mounted ? nullptr : &hero->gameObject();
        else if (GroundedOwner* e = sensor->enemy.get()) candidate = &e->gameObject();
    }
    if (!candidate) return;
    const auto* body = candidate->GetComponent<RigidBody>();
    // Mount makes its rider kinematic, so this test also keeps one cart from taking the rider of
    // another.
    if (body && body->bodyType() == RigidBodyType::Dynamic) Mount(candidate);
}

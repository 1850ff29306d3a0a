/*
 * Moves a balloon by its own velocity and drags a carrier beneath it. Start takes over the
 * carrier's body; Update alters the sway velocity, and FixedUpdate hands it to the balloon's body
 * and places the carrier at the hang point. Touches and the landing check lead to Pop, streaming
 * out leads to UnRender. Both go through Release, which gives the carrier back, and the popped
 * flag lets only the first of them act.
 */
#include "_Scripts/objects/carriers/Balloon.h"

#include <cmath>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/objects/carriers/HeroBounce.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

PlayObject* Balloon::Carrier() const {
    const PlayModifier* m = modif.get();
    return m ? m->attached.get() : nullptr;
}

void Balloon::Start() {
    if (!modif.get()) modif = GetComponent<PlayModifier>();
    if (!po.get()) po = GetComponent<PlayObject>();
    if (!rb.get()) rb = GetComponent<RigidBody>();
    if (PlayObject* carrier = Carrier()) {
        carrier->balloon = this;
        attachedBody = carrier->GetComponent<RigidBody>();
        attachedEnemy = carrier->GetComponent<Enemy>();
        if (RigidBody* body = attachedBody.get()) {
            carrier->moveVelocity = {1, 1, 0};
            carrier->canMove = false;
            // Recorded before the calls below overwrite the settings; otherwise Restore would put
            // back the balloon's own kinematic set-up.
            attached.Record(*body);
            body->SetSharedMaterial(carriers::HardMaterial());
            body->SetBodyType(RigidBodyType::Kinematic);
            body->SetConstraints(RigidBodyConstraints::FreezeRotation);
        }
        if (PlayObject* own = po.get()) carriers::JoinCarrier(*own, *carrier);
        const Vector3 c = carrier->transform().position();
        const Vector3 at{c.x, c.y + kHangHeight, c.z};
        transform().SetPosition(at);
        if (RigidBody* own = rb.get()) own->SetPosition({at.x, at.y});
    }
    vel = {0, static_cast<float>(vertDir) * kRiseSpeed};
    velDir = 1;
    velMax = 0.48f;
}

void Balloon::Update() {
    if (popped) return;
    PlayObject* carrier = Carrier();
    // A rising balloon without a carrier passes this test and goes on swaying.
    if (vertDir < 0 && !carrier) {
        if (PlayObject* own = po.get()) own->ForcedUnRender();
        return;
    }
    const float dt = Time::deltaTime();
    carriers::Unsquash(transform(), defaultSize.x, dt);
    if (popDelay > 0) popDelay -= dt;
    // The sway gains 1.5 units per second each second towards velDir. From rest it passes 0.48
    // after about 0.32 s and turns; from then on the limit is 0.7, so a full swing from one limit
    // to the other takes 1.4 / 1.5, about 0.93 s.
    if (vel.x < -velMax) velDir = 1;
    if (vel.x > velMax) {
        velDir = -1;
        velMax = 0.7f;
    }
    vel.x += static_cast<float>(velDir) * 1.5f * dt;
    // Set again each frame so a hanging enemy counts as standing; Release clears it.
    if (Enemy* e = attachedEnemy.get()) e->grounded = true;
}

void Balloon::FixedUpdate() {
    if (popped) return;
    RigidBody* own = rb.get();
    const PlayObject* self = po.get();
    // The balloon's own velocity is written only while its object has practically no moveVelocity,
    // so it does not overwrite a movement imposed through that field.
    if (own && (!self || self->moveVelocity.sqrMagnitude() < 1e-10f)) own->SetVelocity(vel);
    if (vertDir < 0 && ++checkDelay >= kLandCheckSteps) {
        checkDelay = 0;
        CheckForLand();
        // The landing check may just have given the carrier back, so this step must not go on
        // moving either of them.
        if (popped) return;
    }
    PlayObject* carrier = Carrier();
    if (!carrier) return;
    // With the carrier held by a magnet or a pin the roles swap: the balloon follows the carrier,
    // and the carrier's body is left alone.
    if (carrier->heldByMagnet || carrier->pin.get()) {
        const Vector3 c = carrier->transform().position();
        if (own) own->MovePosition({c.x, c.y + kHangHeight});
        return;
    }
    RigidBody* body = attachedBody.get();
    if (!body) return;
    const Transform* hang = point.get();
    // Without a hang point the carrier hangs kHangHeight below the balloon, the same distance
    // Start used.
    const Vector3 p = hang ? hang->position() : transform().position() - Vector3(0, kHangHeight, 0);
    body->MovePosition({p.x, p.y});
    body->SetConstraints(RigidBodyConstraints::FreezeRotation);
}

// Gathers the distinct solid colliders that overlap the carrier's own, leaving out those of the
// carrier and the balloon, and pops on the first of them that lies beneath. Only the first
// kLandCheckColliders are examined.
void Balloon::CheckForLand() {
    overRes.clear();
    const RigidBody* body = attachedBody.get();
    if (!body) return;
    const ContactFilter filter = ContactFilter::NoFilter().SetTriggers(QueryTriggers::Ignore);
    Collider* found[16];
    const Vector2 c = body->position();
    for (const Collider* own : body->attachedColliders()) {
        if (!own || own->isTrigger()) continue;
        const int n = Physics::OverlapCollider(*own, filter, found);
        for (int i = 0; i < n; ++i) {
            Collider* hit = found[i];
            if (!hit || hit->attachedRigidbody() == body || hit->attachedRigidbody() == rb.get()) continue;
            if (std::find(overRes.begin(), overRes.end(), hit) == overRes.end()) overRes.push_back(hit);
        }
    }
    const std::size_t count = std::min<std::size_t>(overRes.size(), kLandCheckColliders);
    for (std::size_t i = 0; i < count; ++i) {
        const Vector2 near = overRes[i]->ClosestPoint(c);
        const float dx = near.x - c.x, dy = near.y - c.y;
        // Beneath means lower than the body's position and further down than aside, with 0.1 of
        // slack. With dy at -0.45, a dx of 0.5 counts (0.4 < 0.45) and a dx of 0.6 does not.
        if (dy < 0 && std::fabs(dx) - 0.1f < std::fabs(dy)) {
            Pop();
            return;
        }
    }
}

// The bounce is tried first, and a shrunk bounce leaves the balloon whole. The carrier never pops
// its own balloon. Anything else is judged by its x scale: 0.5 does nothing, 1 pops.
void Balloon::Touch(GameObject& other, Transform& otherTransform, bool) {
    if (popped) return;
    if (carriers::HeroBounce(gameObject(), other) == carriers::BounceResult::ShrunkBounce) return;
    if (PlayObject* carrier = Carrier(); carrier && &carrier->gameObject() == &other) return;
    if (otherTransform.localScale().x >= kPopScale) Pop();
}

void Balloon::OnCollisionEnter(const Collision& contact) {
    if (contact.gameObject && contact.collider) Touch(*contact.gameObject, contact.collider->transform(), false);
}

void Balloon::OnTriggerEnter(Collider& other) {
    // Only the hero's ground sensor counts among triggers: the hero landing on top.
    if (const Grounder* g = other.GetComponent<Grounder>(); g && g->player.get()) Touch(other.gameObject(), other.transform(), true);
}

void Balloon::Release() {
    PlayObject* carrier = Carrier();
    // The link is cleared only if it still points here, so a balloon that has since taken this
    // one's place keeps its carrier.
    if (carrier && carrier->balloon.get() == this) carrier->balloon.reset();
    if (RigidBody* body = attachedBody.get(); body && attached.held) {
        const bool restored = attached.Restore(false);
        // A carrier switched to kinematic by CarryKinematic keeps the hard material; only one that
        // returns to dynamic gets its own back.
        if (restored && body->bodyType() == RigidBodyType::Dynamic) body->SetSharedMaterial(attached.material);
    }
    attached.held = false;
    attachedBody.reset();
    if (Enemy* e = attachedEnemy.get()) {
        e->grounded = false;
        if (Grounder* g = e->grounder.get()) g->extraGround = true;
    }
    carriers::LeaveCarrier(po.get(), carrier);
}

void Balloon::Pop() {
    // A refused pop changes nothing, so a later touch can still succeed once popDelay has run out.
    if (popped || !canPop || !po.get() || popDelay > 0) return;
    popped = true;
    carriers::Sound(kPopSoundA);
    carriers::Sound(kPopSoundB);
    if (const GameObject* fx = popEffect.get()) {
        GameObject* made = Instantiate(*fx, transform().position(), Quaternion::identity());
        made->transform().SetLocalScale({0.6f, 0.6f, 1});
        made->SetActive(true);
    }
    Release();
    po->ForcedUnRender();
}

void Balloon::UnRender() {
    if (popped) return;
    // Set before the carrier leaves play, so a call that comes back here on the way ends at the
    // top.
    popped = true;
    PlayObject* carrier = Carrier();
    const bool carrierLive = carrier && !carrier->despawned;
    Release();
    // The carrier streams out with its balloon and comes back with it from its placement.
    if (carrierLive) carrier->ForcedUnRender();
}

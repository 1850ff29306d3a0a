/*
 * Runs an icicle through growing, waiting, optional trembling and falling, with its scale and the
 * dropping flag as the state. Update drives everything up to the fall and hands over to Drop. From
 * then on the collision callback decides: it either sends the icicle back through Shatter to grow
 * from nothing, or leaves it lying. Start must come first, because it records the position that
 * Shatter restores.
 */
#include "_Scripts/objects/fire/Icicle.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/objects/hazards/FireFlags.h"
#include "_Scripts/objects/hazards/HazardSupport.h"
#include "_Scripts/play/DamageDealer.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

// The holder is looked up before the icicle is detached, since afterwards there is no parent to
// search from. hadHolder_ tells an icicle that never had a holder from one whose holder is gone,
// as parentPo is empty in both cases.
void Icicle::Start() {
    rb = gameObject().GetComponent<RigidBody>();
    if (Transform* parent = transform().parent()) parentPo = parent->gameObject().GetComponentInParent<PlayObject>();
    hadHolder_ = parentPo.get() != nullptr;
    transform().SetParent(nullptr, true);
    if (Game* g = hazards::Hub()) g->AddToObjects(&gameObject());
    startPos = transform().position();
    shakeDir = 1;
}

void Icicle::Update() {
    if (dropping || GameVar::paused) return;
    const PlayObject* holder = parentPo.get();
    // A hanging icicle goes with its holder: the holder grows a new one when it streams in
    // again, and an icicle left behind would hang there twice.
    if (hadHolder_ && (!holder || holder->despawned)) {
        parentPo = nullptr;
        if (Game* g = hazards::Hub()) g->RemoveObject(&gameObject());
        Destroy(&gameObject());
        return;
    }
    if (holder && holder->invisible) {
        if (SpriteRenderer* r = sr.get()) {
            r->SetEnabled(false);
            r->SetColor({1, 1, 1, 0});
        }
    }
    const float dt = Time::deltaTime();
    IFireFlags* fire = hazards::FireFlagsOf(*this);
    Vector3 scale = transform().localScale();
    // The scale moves straight toward (1, 1, 1): from (1, 0, 1) at growSpeed 1 this takes one
    // second. The last step lands on exactly 1, which ends this branch. Flames are cleared on each
    // growing frame, so none is left over to shatter the icicle once it is full.
    if (scale.y < 1) {
        const Vector3 to = Vector3::one() - scale;
        const float step = growSpeed * dt, len = to.magnitude();
        scale = len <= step ? Vector3::one() : scale + to * (step / len);
        transform().SetLocalScale(scale);
        if (fire) fire->ClearFlaming();
        if (scale.y >= 1)
            if (Collider* c = solidCol.get()) c->SetEnabled(true);
        return;
    }
    if (fire && fire->Flaming()) {
        Shatter();
        return;
    }
    const PlayMode* pm = hazards::Session();
    const PlayHero* hero = pm ? pm->player.get() : nullptr;
    const Vector3 p = transform().position();
    if (hero && !hero->dead) {
        const Vector3 h = hero->transform().position();
        if (std::fabs(h.x - p.x) < detectDist && h.y < p.y - kBelow) {
            if (shake && shakeTime <= kShakeTime) ShakeStep(dt);
            else Drop();
            return;
        }
    }
    // Out of range the tremble starts over, so the 0.75 s must pass in one unbroken stay beneath.
    shakeTime = 0;
    if (shakeAngle != 0) {
        shakeAngle = 0;
        transform().SetEulerAngles({0, 0, 0});
    }
}

// The swing turns back at each limit: with 0.02 s frames the angle goes 0, 1.8, then 3.6 cut to 3,
// then 1.2.
void Icicle::ShakeStep(float dt) {
    shakeAngle += kShakeSpeed * dt * static_cast<float>(shakeDir);
    shakeTime += dt;
    if (shakeAngle > kShakeMax) {
        shakeAngle = kShakeMax;
        shakeDir = -1;
    } else if (shakeAngle < -kShakeMax) {
        shakeAngle = -kShakeMax;
        shakeDir = 1;
    }
    transform().SetEulerAngles({0, 0, shakeAngle});
}

// The new constraints leave only vertical movement free. The height noted here is what the landing
// test measures the fall from.
void Icicle::Drop() {
    transform().SetEulerAngles({0, 0, 0});
    if (RigidBody* body = rb.get()) {
        body->SetRotation(0);
        body->SetConstraints(RigidBodyConstraints::FreezePositionX | RigidBodyConstraints::FreezeRotation);
    }
    dropping = true;
    height = transform().position().y;
}

// A y scale of 0 sends Update back to growing, and Update does nothing until dropping is cleared.
void Icicle::Shatter() {
    const Vector3 p = transform().position();
    if (Game* g = hazards::Hub()) {
        g->Effect(kShatterEffect, p - Vector3(0, 0.25f, 0));
        g->Sound(kShatterSound);
    }
    if (IFireFlags* fire = hazards::FireFlagsOf(*this)) fire->ClearFlaming();
    if (RigidBody* body = rb.get()) {
        body->SetVelocity({0, 0});
        body->SetConstraints(RigidBodyConstraints::FreezeAll);
        body->SetPosition({startPos.x, startPos.y});
    }
    if (Collider* c = solidCol.get()) c->SetEnabled(false);
    transform().SetPosition(startPos);
    transform().SetLocalScale({1, 0, 1});
    dropping = false;
    shakeTime = 0;
}

void Icicle::OnCollisionEnter(const Collision& contact) {
    if (!dropping) return;
    const Collider* other = contact.collider;
    if (shatter) {
        if (other && other->CompareTag("Player"))
            if (auto* hero = other->gameObject().GetComponentInParent<IHeroDamage>()) hero->TakeDamage(transform().position());
        Shatter();
        return;
    }
    if (contact.contacts.empty()) return;
    const Vector2 point = contact.contacts.front().point;
    const Vector3 p = transform().position();
    // Only a contact under the tip counts as a landing: at most 0.4 to the side and at least 0.9
    // below the centre.
    if (std::fabs(point.x - p.x) > 0.4f || point.y > p.y - 0.9f) return;
    Game* g = hazards::Hub();
    if (height - p.y > 0.9f && g) {
        g->ScreenShake(0.6f);
        g->Sound(kImpactSound);
    }
    if (g && other && !other->CompareTag("Player") && !other->CompareTag("Enemy") && !other->CompareTag("Grounder")) g->Sound(kLandSound);
    // The next fall is measured from here: 5 down to 3 shakes the screen, 3 down to 2.5 does not.
    // dropping stays true, so Update remains idle.
    height = p.y;
}

void Icicle::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player")) return;
    if (auto* hero = other.gameObject().GetComponentInParent<IHeroDamage>()) hero->TakeDamage(transform().position());
}

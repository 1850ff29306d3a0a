/*
 * Drives a hopping enemy whose tongue runs as a small state machine inside the fixed step. With
 * the phase at None the frog counts down to its next hop and, when grounded, casts a ray for prey;
 * a find starts Extend, and a catch, a miss or a lost target leads to Retract, whose end clears
 * the catch state. Both tongue phases return early from the step, so the hop and rest timers stand
 * still meanwhile. tongueLength is in world units, and the drawn tongue and the held prey are both
 * placed from it.
 */
#include "_Scripts/_Enemies/EFrog.h"

#include <array>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/player/Grounder.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {
constexpr float kHopLift = 0.2f;
constexpr Vector2 kHop{6, 16}, kBoneHop{8, 18};
constexpr float kSmallHopX = 1.8f, kSmallHopY = 0.75f;
} // namespace

bool EFrog::TongueOut() const {
    const GameObject* tip = tongueEnd.get();
    return tip && tip->activeSelf();
}

// The tongue's axis and tip are worked out from direction, so a turn while it is out would throw
// the tongue and its prey to the other side.
void EFrog::TrySetDirection(int newDir) {
    if (!TongueOut()) direction = newDir;
}

void EFrog::EnemyStart() {
    transform().SetEulerAngles({0, 0, 0});
    if (RigidBody* body = rb.get()) body->SetRotation(0);
    delay = kStartDelay;
    // The first hop is drawn in tenths of a second, a draw of 7 giving 0.7 s, so frogs that start
    // together don't hop in step.
    jumpDelay = static_cast<float>(Random::Range(3, 16)) * 0.1f;
    SetTongue(false);
    SetSprite(0);
}

void EFrog::EnemyUpdate() {
    const Game* g = Hub();
    if (!g || !g->playing || minecart) return;
    const float dt = Time::fixedDeltaTime();
    if (delay > 0) {
        delay -= dt;
        // The body stays constrained through the start wait and is released just once, in the step
        // that uses up the delay.
        if (delay <= 0)
            if (RigidBody* body = rb.get()) body->SetConstraints(RigidBodyConstraints::None);
        return;
    }
    FixWalkAngle();
    if (tonguePhase == TonguePhase::Retract) {
        RetractUpdate();
        return;
    }
    if (tonguePhase == TonguePhase::Extend) {
        ExtendUpdate();
        return;
    }
    if (tongueDelay > 0) tongueDelay -= dt;
    if (grounded) {
        // A shot ends the step here, before the hop timer runs, so the frog can't leap in the step
        // its tongue goes out.
        if (CheckForTongue()) return;
        // Stops the sideways slide after landing but leaves the vertical speed to physics.
        if (RigidBody* body = rb.get()) body->SetVelocity({0, body->velocity().y});
        SetSprite(0);
    }
    jumpDelay -= dt;
    // Entering water with 1.5 s left cuts the wait to 0.75 s. On land the timer may pass zero in
    // mid-air, and the hop then waits for the ground.
    if (underWater && jumpDelay > kWaterHopCap) {
        jumpDelay = kWaterHopCap;
    } else if (jumpDelay < 0 && (underWater || grounded)) {
        Jump(Random::value() < 0.5f ? 1 : -1);
        // A bone frog under water takes the land interval here, but the cap above cuts it to 0.75
        // s in the next step if it is still under water.
        if (underWater && !boneMode) jumpDelay = kWaterHop;
        else jumpDelay = transform().localScale().x < kSmallScale ? kShrunkHop : kLandHop;
    }
}

void EFrog::Jump(int jumpDir) {
    const PlayObject* p = po.get();
    if (p && p->pin.get()) return;
    if (Game* g = Hub()) g->Sound(kHopSound);
    direction = jumpDir;
    // A frog with a pointer ignores the random side it was given and leaps towards the hero.
    if (p && p->pointer.get() && !TongueOut()) direction = FacingTowardsHero();
    // Up is read before the rotation is cleared, so on a slope the frog is lifted away from the
    // slope and not straight up.
    const Vector2 up = Up();
    const Vector3 at = transform().position();
    const Vector3 to{at.x + up.x * kHopLift, at.y + up.y * kHopLift, at.z};
    transform().SetPosition(to);
    transform().SetEulerAngles({0, 0, 0});
    Vector2 v = boneMode ? kBoneHop : kHop;
    v.x *= static_cast<float>(direction);
    // A shrunk frog leaps flatter and further: the normal hop of 6 by 16 becomes 10.8 by 12.
    if (transform().localScale().x < kSmallScale) {
        v.x *= kSmallHopX;
        v.y *= kSmallHopY;
    }
    if (RigidBody* body = rb.get()) {
        body->SetPosition({to.x, to.y});
        body->SetRotation(0);
        body->SetVelocity(v);
    }
    // Cleared by hand, since a step that still saw the frog as grounded would wipe out the
    // sideways speed just given.
    grounded = false;
    SetSprite(1);
}

void EFrog::SetSprite(int index) {
    if (index < 0 || index > 2) return;
    // Slots 0 to 2 face left and 3 to 5 face right, so the jump sprite, index 1, is slot 4 when
    // facing right.
    const std::shared_ptr<Sprite>& look = sprites[static_cast<std::size_t>(direction == 1 ? index + 3 : index)];
    if (!look) return;
    if (SpriteRenderer* r = sr.get()) r->SetSprite(look);
    if (SpriteRenderer* r = ssr.get()) r->SetSprite(look);
}

bool EFrog::CheckForTongue() {
    if (tongueDelay > 0) return false;
    const float sx = transform().localScale().x;
    const Vector2 ahead = Right() * static_cast<float>(direction);
    const Vector2 from = Position2() + ahead * (kTongueStart * sx);
    // A bone frog's reach grows with its size, 1 unit at x scale 4; other frogs reach 4 units at
    // any scale.
    const float reach = boneMode ? sx * kBoneReachFactor : kTongueReach;
    const RaycastHit hit = Physics::Raycast(from, ahead, reach, static_cast<std::uint32_t>(GameVar::uiMask), QueryTriggers::Ignore);
    if (!hit || hit.collider->gameObject().CompareTag("Vine Chunk")) return false;

    GameObject* target = hit.rigidbody ? &hit.rigidbody->gameObject() : &hit.collider->gameObject();
    RigidBody* body = hit.rigidbody;
    Grounder* sensor = hit.collider->gameObject().GetComponent<Grounder>();
    // A hit on a ground sensor stands for the hero who owns it; a sensor that belongs to an enemy,
    // or to nobody, is no prey.
    if (sensor) {
        PlayerController* hero = sensor->player.get();
        if (!hero || sensor->enemy.get()) return false;
        target = &hero->gameObject();
        body = hero->Body();
    }
    if (const PlayObject* tpo = target->GetComponent<PlayObject>(); tpo && tpo->noGrab) return false;
    if (target->GetComponent<EFrog>()) return false;
    if (const Enemy* e = target->GetComponent<Enemy>(); e && e->isBoss) return false;
    // Only dynamic bodies can be pulled. This also passes over prey already held by another frog,
    // since a catch turns its body kinematic.
    if (!body || body->bodyType() != RigidBodyType::Dynamic) return false;

    tongueObject = target;
    tongueRB = body;
    tongueGD = sensor;
    // Reset before SetTongue, which draws the tongue at its current length.
    tongueLength = 0;
    // The hit distance counts from the ray's start but the length from the frog's centre, and the
    // extra unit makes up for it: at scale 1, a hit at 2 lies 2.6 from the centre and the limit is
    // 3.
    tongueTarget = hit.distance + 1;
    if (Game* g = Hub()) g->Sound(kTongueSound);
    SetTongue(true);
    tonguePhase = TonguePhase::Extend;
    return true;
}

void EFrog::SetTongue(bool enabled) {
    GameObject* mid = tongueMid.get();
    GameObject* tip = tongueEnd.get();
    if (!enabled) {
        if (mid) mid->SetActive(false);
        if (tip) tip->SetActive(false);
        return;
    }
    if (mid) {
        mid->SetActive(true);
        // The stretched middle grows along its own up axis, which points ahead.
        mid->transform().SetLocalEulerAngles({0, 0, direction == 1 ? -90.0f : 90.0f});
    }
    if (tip) tip->SetActive(true);
    UpdateTongue();
    SetSprite(2);
}

void EFrog::UpdateTongue() {
    const float sx = transform().localScale().x;
    // The parts are sized in the frog's local space, so its scale is divided out: a length of 3 at
    // scale 1.5 becomes 2. A zero scale gives zero length.
    const float local = sx != 0 ? tongueLength / sx : 0;
    if (GameObject* mid = tongueMid.get()) mid->transform().SetLocalScale({1, local, 1});
    if (GameObject* tip = tongueEnd.get()) tip->transform().SetLocalPosition({local * static_cast<float>(direction), 0, 0});
}

Vector2 EFrog::TonguePoint() const {
    const Vector2 ahead = Right() * static_cast<float>(direction);
    return Position2() + ahead * tongueLength;
}

PlayerController* EFrog::HeldHero() const {
    GameObject* o = tongueObject.get();
    return o ? o->GetComponent<PlayerController>() : nullptr;
}

void EFrog::ExtendUpdate() {
    tongueLength += kTongueSpeed * Time::fixedDeltaTime();
    UpdateTongue();
    GameObject* target = tongueObject.get();
    RigidBody* body = tongueRB.get();
    if (!target) {
        tonguePhase = TonguePhase::Retract;
        return;
    }
    // The target was free when the ray met it; if its body has turned kinematic since, something
    // else controls it and the tongue comes back empty.
    if (body && body->bodyType() == RigidBodyType::Kinematic) {
        DropObject();
        tonguePhase = TonguePhase::Retract;
        return;
    }
    const Vector3 tp = target->transform().position();
    if ((Vector2(tp.x, tp.y) - TonguePoint()).magnitude() <= kCatchRadius) {
        PlayerController* hero = target->GetComponent<PlayerController>();
        if (hero && hero->cookieTime > 0) {
            SetTongue(false);
            TakeDamage(1, 1, 0.25f, false);
            return;
        }
        hasPrey = true;
        PullTarget();
        // A kinematic body is no longer moved by gravity or contacts, so RetractUpdate alone
        // carries it from here on.
        if (body) body->SetBodyType(RigidBodyType::Kinematic);
        if (hero) {
            hero->frog = true;
            hasPlayer = true;
        }
        if (Grounder* sensor = tongueGD.get())
            if (Collider* c = sensor->col.get()) c->SetEnabled(false);
        DisableColliders(*target);
        tonguePhase = TonguePhase::Retract;
        return;
    }
    if (tongueLength >= tongueTarget) {
        DropObject();
        tonguePhase = TonguePhase::Retract;
    }
}

void EFrog::DropObject() {
    // Once something is caught the handles must last until it is swallowed, so only a miss lets
    // go.
    if (hasPrey) return;
    tongueObject = nullptr;
    tongueRB = nullptr;
    tongueGD = nullptr;
}

void EFrog::DisableColliders(GameObject& object) {
    for (Collider* c : object.GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
}

void EFrog::PullTarget() {
    GameObject* target = tongueObject.get();
    if (!target) return;
    const Vector2 tip = TonguePoint();
    const Vector3 at = target->transform().position();
    target->transform().SetPosition({tip.x, tip.y, at.z});
    if (RigidBody* body = tongueRB.get()) {
        body->SetPosition(tip);
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
}

void EFrog::RetractUpdate() {
    // A hero caught at 2.8 units takes 0.4 s to reach the mouth at speed 7.
    const float speed = hasPlayer ? kHeroPullSpeed : kTongueSpeed;
    tongueLength -= speed * Time::fixedDeltaTime();
    UpdateTongue();
    PullTarget();
    if (tongueLength > 0) return;
    if (GameObject* target = tongueObject.get()) {
        Game* g = Hub();
        if (g) g->Sound(kHopSound);
        if (PlayerController* hero = target->GetComponent<PlayerController>()) {
            if (g) g->Sound(kEatenSound);
            // Set ahead of Die so that it is already in place when the death is handled.
            hero->silentDeath = true;
            hero->Die();
        } else if (auto* other = target->GetComponent<PlayObject>()) {
            other->ForcedUnRender();
        } else {
            Destroy(target);
        }
    }
    SetTongue(false);
    // The rest counts from the tongue's return, not from the shot.
    tongueDelay = kTongueRest;
    tonguePhase = TonguePhase::None;
    tongueObject = nullptr;
    tongueRB = nullptr;
    tongueGD = nullptr;
    // One catch per shot: the next miss lets its target go.
    hasPrey = hasPlayer = false;
}

void EFrog::Freeze() {
    // Freezing is refused while a hero is being reeled in, which would otherwise leave him hanging
    // with his colliders off.
    if (tonguePhase == TonguePhase::Retract && hasPlayer && tongueObject.get()) return;
    Enemy::Freeze();
}

// If the frog leaves play while reeling in, its prey goes too, as it is already kinematic and
// without colliders. During Extend the target is still untouched and needs nothing.
void EFrog::UnRender() {
    if (tonguePhase != TonguePhase::Retract) return;
    GameObject* target = tongueObject.get();
    if (!target) return;
    // Cleared first, so that a call coming back here while the prey is removed finds no target.
    tongueObject = nullptr;
    if (PlayerController* hero = target->GetComponent<PlayerController>()) hero->Die();
    else if (auto* other = target->GetComponent<PlayObject>()) other->ForcedUnRender();
}

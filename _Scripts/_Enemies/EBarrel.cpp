/*
 * EnemyUpdate is a state machine that tries jumping, dropping, hiding and walking in that order.
 * flipTime measures both the walking and the hiding spell and stands still in the air, since the
 * first two states return before it is counted down. Jump and Drop switch the colliders off and
 * raise the session's extra enemy count; JumpUpdate and DropUpdate undo both, with extraCounted_
 * making sure the count is taken back once.
 */
#include "_Scripts/_Enemies/EBarrel.h"

#include <array>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/SpriteAnimation.h"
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
constexpr float kPressDown = 5;
constexpr float kThrowUp = 0.35f;
constexpr float kThrowSide = 0.38f, kThrowLift = 1.5f;
constexpr float kJumpLift = 0.2f, kDropSink = 0.25f;
constexpr float kLegFrame = 0.025f;

float WalkSpell() { return Random::Range(0.5f, 1.5f); }
float HideSpell() { return Random::Range(1.5f, 2.5f); }
} // namespace

void EBarrel::EnemyStart() {
    flipTime = WalkSpell();
    jumping = false;
    hiding = false;
}

bool EBarrel::Carried() const { return HangsOrPinned() || HasPropeller(); }

void EBarrel::MoveBarrelTowards(Vector3 target) {
    Transform* b = barrel.get();
    if (!b) return;
    // The default height of 0.45 at 1.5 units a second takes 0.3 seconds.
    b->SetLocalPosition(Vector3::MoveTowards(b->localPosition(), target, kBarrelSpeed * Time::fixedDeltaTime()));
}

void EBarrel::EnemyUpdate() {
    const float dt = Time::fixedDeltaTime();
    FixWalkAngle();
    if (jumping) {
        JumpUpdate();
        return;
    }
    if (dropping) {
        DropUpdate();
        return;
    }
    flipTime -= dt;
    if (hiding) {
        if (RigidBody* body = rb.get()) {
            // Pressed along its own down direction, so it stays put on a slope while hiding.
            body->SetVelocity(Up() * -kPressDown);
            body->SetAngularVelocity(0);
        }
        MoveBarrelTowards({0, 0, 0});
        shootTime -= dt;
        if (shootTime <= 0) Shoot();
        if (flipTime <= 0) {
            // Jump may do nothing or turn into a drop; in each case hiding ends and a new walking
            // spell is drawn for afterwards.
            if (Random::value() < 0.5f) Jump();
            hiding = false;
            flipTime = WalkSpell();
        }
        return;
    }
    MoveBarrelTowards(barrelUp);
    if (SpriteAnimation* legs = sa.get()) legs->Animate(direction == 1 ? "R012345" : "012345", kLegFrame, -1);
    if (grounded) Walk();
    else AirStep();
    if (flipTime <= 0) {
        hiding = true;
        direction = -direction;
        flipTime = HideSpell();
        // Zero makes the first hiding step throw at once. A spell of 2 seconds then throws at
        // about 0, 0.75 and 1.5 seconds, three fish in all.
        shootTime = 0;
    }
}

void EBarrel::Shoot() {
    shootTime = kShootInterval;
    const PlayerController* hero = Hero();
    const Vector3 p = transform().position();
    // Without a hero this is false and the fish goes to the right.
    const bool heroLeft = hero && hero->transform().position().x < p.x;
    if (SpriteAnimation* anim = saBarrel.get()) anim->Animate(heroLeft ? "01234543210" : "R01234543210", kLegFrame, 1);
    const GameObject* templ = fishTemplate.get();
    Game* g = Hub();
    if (!templ || !g) return;
    const Vector2 up = Up() * kThrowUp;
    GameObject* fish = Instantiate(*templ, {p.x + up.x, p.y + up.y, p.z}, Quaternion::identity());
    fish->transform().SetLocalScale(transform().localScale());
    fish->SetActive(true);
    // With the default force of 10 the fish leaves at 3.8 sideways and 15 upwards. The speed does
    // not depend on how far away the hero is.
    if (RigidBody* body = fish->GetComponent<RigidBody>())
        body->SetVelocity({(heroLeft ? -kThrowSide : kThrowSide) * throwForce, kThrowLift * throwForce});
    g->AddToObjects(fish);
    objects.push_back(fish);
    // A thrown fish is spent once it has landed; it would otherwise pile up over a long fight.
    Destroy(fish, kFishSeconds);
}

// Looks at a small circle two units below for something solid. Triggers do not count, and an empty
// circle leaves canDrop true.
void EBarrel::CheckCircle() {
    const Vector2 below = Position2() + Vector2(0, -kDropCheckDepth);
    std::array<Collider*, 10> checks{};
    const int n = Physics::OverlapCircle(below, kDropCheckRadius, GameVar::uiFilter, checks);
    canDrop = true;
    for (int i = 0; i < n; ++i)
        if (checks[static_cast<std::size_t>(i)] && !checks[static_cast<std::size_t>(i)]->isTrigger()) canDrop = false;
}

void EBarrel::Jump() {
    if (Carried() || PogoStick()) return;
    CheckCircle();
    // Half the time, and after two jumps in a row, it would rather drop. Without room below it
    // jumps again, and jumpCount keeps growing until a drop clears it.
    if ((Random::value() < 0.5f || jumpCount >= 2) && canDrop) {
        Drop();
        return;
    }
    ++jumpCount;
    jumping = true;
    grounded = false;
    const Vector3 p = transform().position();
    // The transform and the body are moved together, so neither pulls the other back to the old
    // spot.
    transform().SetPosition({p.x, p.y + kJumpLift, p.z});
    transform().SetEulerAngles({0, 0, 0});
    if (RigidBody* body = rb.get()) {
        body->SetPosition({p.x, p.y + kJumpLift});
        body->SetRotation(0);
        body->SetVelocity({0, kJumpSpeed});
    }
    if (PlayMode* pm = Session()) pm->AddExtraEnemyCount(gameObject());
    extraCounted_ = true;
    SetColliders(false);
}

void EBarrel::JumpUpdate() {
    RigidBody* body = rb.get();
    if (body) body->SetGravityScale(kAirGravity);
    // Solid again as soon as it starts to fall, so it can land on a platform it rose through. This
    // branch runs on each falling step, which is why the count needs its flag.
    if (body && body->velocity().y < 0) {
        SetColliders(true);
        if (PlayMode* pm = Session(); pm && extraCounted_) pm->RemoveExtraEnemyCount(gameObject());
        extraCounted_ = false;
    }
    // Ground contact alone is not enough: while it still rises the jump goes on.
    if (grounded && body && body->velocity().y <= 0) jumping = false;
}

void EBarrel::Drop() {
    if (HangsOrPinned() || HasPropeller()) return;
    dropping = true;
    grounded = false;
    jumpCount = 0;
    dropTime = kDropSeconds;
    // Sinking a quarter unit starts it inside the floor, and the colliders stay off for 0.2
    // seconds so it can pass through.
    const Vector3 p = transform().position();
    transform().SetPosition({p.x, p.y - kDropSink, p.z});
    transform().SetEulerAngles({0, 0, 0});
    if (RigidBody* body = rb.get()) {
        body->SetPosition({p.x, p.y - kDropSink});
        body->SetRotation(0);
    }
    if (PlayMode* pm = Session()) pm->AddExtraEnemyCount(gameObject());
    extraCounted_ = true;
    SetColliders(false);
}

void EBarrel::DropUpdate() {
    if (RigidBody* body = rb.get()) body->SetGravityScale(kAirGravity);
    dropTime -= Time::fixedDeltaTime();
    if (dropTime <= 0) {
        SetColliders(true);
        if (PlayMode* pm = Session(); pm && extraCounted_) pm->RemoveExtraEnemyCount(gameObject());
        extraCounted_ = false;
        // If it is still in the air when the time is up, the drop lasts until it touches ground.
        if (grounded) dropping = false;
    }
}

void EBarrel::SetColliders(bool newSet) {
    for (auto& h : cols)
        if (Collider* c = h.get()) c->SetEnabled(newSet);
}

void EBarrel::Freeze() {
    if (noFreeze) return;
    // Both looks are taken before the base class freezes the creature and put on afterwards, so
    // they have the last word over its pictures.
    const std::shared_ptr<Sprite> legsLook = frozenSprites[0], barrelLook = frozenSprites[1];
    Enemy::Freeze();
    if (SpriteAnimation* anim = saBarrel.get()) anim->StopAnimation();
    for (SpriteRenderer* r : {sr.get(), ssr.get()})
        if (r && legsLook) r->SetSprite(legsLook);
    for (SpriteRenderer* r : {barrelRenderer.get(), barrelRenderer2.get()})
        if (r && barrelLook) r->SetSprite(barrelLook);
}

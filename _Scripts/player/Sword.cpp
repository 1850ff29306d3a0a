/*
 * Runs the hero's sword swing and settles what the blade touches. Slash starts a swing or queues
 * one, Tick ends it once the animation has played out and starts the queued one, and
 * OnTriggerEnter acts only while `slashing` is set. Tick must keep being called, or a swing never
 * ends.
 */
#include "_Scripts/player/Sword.h"

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectHooks.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/PlayerController.h"
#include "_Scripts/player/Projectile.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

void Sword::Slash(bool flip) {
    if (slashing) {
        // However often Slash is called during a swing, only one more follows.
        queueSlash = true;
        return;
    }
    if (Game* g = GameVar::g.get()) g->Sound(58);
    gameObject().SetActive(true);
    if (SpriteAnimation* a = sa.get()) a->Animate(kFrames, kFrameTime, 1);
    if (SpriteRenderer* r = sr.get()) r->SetFlipX(flip);
    slashing = true;
}

void Sword::Tick() {
    if (slashing) {
        const SpriteAnimation* a = sa.get();
        // Nonzero `loops` means the animation is still playing. Without an animation the swing
        // ends on the next Tick.
        if (a && a->loops != 0) return;
        slashing = false;
        if (SpriteAnimation* an = sa.get()) an->StopAnimation();
        gameObject().SetActive(false);
    }
    if (queueSlash) {
        queueSlash = false;
        const PlayerController* hero = player.get();
        // `slashing` is already false here, otherwise this call would only queue itself again. The
        // flip is taken from the hero's direction now, not from when the swing was queued.
        Slash(!hero || hero->direction == 1);
    }
}

void Sword::Spark(Vector3 at) {
    if (const GameObject* t = spark.get()) {
        GameObject* s = Instantiate(*t, at, Quaternion::identity());
        s->SetActive(true);
    }
    if (Game* g = GameVar::g.get()) g->Sound(57);
}

void Sword::OnTriggerEnter(Collider& other) {
    if (!slashing) return;
    const PlayerController* hero = player.get();
    const Vector3 from = hero ? hero->transform().position() : transform().position();
    const Vector3 to = other.transform().position();
    const Vector3 d = to - from;
    // Two centres at almost the same point give no direction, so a zero vector avoids dividing by
    // nearly nothing.
    const Vector3 n = d.magnitude() < 0.00001f ? Vector3() : d.normalized();
    const Vector3 sparkAt = to - n * 0.4f;
    if (other.CompareTag("Enemy")) {
        Enemy* e = other.gameObject().GetComponent<Enemy>();
        if (!e) return;
        // A helmet or a sword block turns the hit into a spark, set 0.4 from the enemy's centre on
        // the hero's side.
        if (!e->helmet && !e->blockSword) e->TakeDamage(1, 2, 0.25f, false);
        else Spark(sparkAt);
        return;
    }
    if (ISwitchBlock* block = other.gameObject().GetComponent<ISwitchBlock>()) {
        block->HitFromBelow();
        return;
    }
    if (Projectile* shot = other.gameObject().GetComponent<Projectile>()) {
        shot->Despawn();
        return;
    }
    const Vector2 v = hero && hero->Body() ? hero->Body()->velocity() : Vector2();
    // The hero's own velocity is added to the knock. A target straight to the right of a standing
    // hero gets (3.6, 2.4); the 0.4 lifts level hits off the ground.
    const Vector2 push{3.6f * n.x + v.x, 6 * (n.y + 0.4f) + v.y};
    RigidBody* body = other.attachedRigidbody();
    if (body && body->bodyType() == RigidBodyType::Dynamic) {
        body->SetVelocity(push);
        Spark(sparkAt);
    }
}

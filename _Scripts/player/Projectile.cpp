/*
 * Moves a shot, decides what it hits and ends it. Update runs the death timer, flies the shot
 * forward and probes for ground, while the trigger callbacks deal with enemies, the hero and solid
 * objects. Meeting ground does not end the shot at once but starts a short `deathTimer`, which
 * Update counts down. The timer and direct hits both finish in Despawn, and `ended_` stops later
 * callbacks from acting on a finished shot.
 */
#include "_Scripts/player/Projectile.h"

#include <array>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

namespace {
constexpr float kProbeRadius = 0.1f;

// Looks on the collider's own object first, then on the object holding its rigid body, since a
// collider may sit on a child of the object that matters.
template <class T>
T* OnObjectOrBody(const Collider& c) {
    if (T* t = c.gameObject().GetComponent<T>()) return t;
    if (RigidBody* b = c.attachedRigidbody())
        if (T* t = b->gameObject().GetComponent<T>()) return t;
    return nullptr;
}

bool Grounded(const Collider& c) { return c.CompareTag("Ground") || c.CompareTag("Solid") || c.CompareTag("Platform"); }
} // namespace

void Projectile::Start() {
    // Zero or less means no time limit, so the value is replaced by the marker that TimerRuns
    // tests for.
    if (deathTimer <= 0) deathTimer = kNoTimer;
    if (scaleProperties) {
        // At scale 0.5 a speed of 10 becomes 5, and the end effect shrinks by the same factor.
        const float s = transform().localScale().x;
        speed *= s;
        endEffectScale *= s;
    }
}

void Projectile::Update() {
    if (GameVar::paused || ended_) return;
    const Game* g = GameVar::g.get();
    if (!g || !g->playing) {
        // Outside play the shot is dropped directly, without the effect, sounds or shake of
        // Despawn.
        Destroy(&gameObject());
        return;
    }
    const float dt = Time::deltaTime();
    if (TimerRuns()) {
        deathTimer -= dt;
        if (deathTimer < 0) {
            Despawn();
            return;
        }
    }
    const Vector3 p = transform().position() + transform().up() * speed * dt;
    transform().SetPosition(p);
    if (RigidBody* body = GetComponent<RigidBody>()) body->SetPosition({p.x, p.y});
    // A running timer is left alone. Ground contact therefore neither restarts the countdown nor
    // shortens a lifetime set beforehand.
    if (TimerRuns() || passThrough) return;
    std::array<Collider*, 16> found{};
    const int n = Physics::OverlapCircle({p.x, p.y}, kProbeRadius, GameVar::uiFilter, found);
    for (int i = 0; i < n; ++i)
        if (found[static_cast<std::size_t>(i)] && Grounded(*found[static_cast<std::size_t>(i)])) {
            // The shot keeps flying during this time. With 0.02 second frames the timer reads
            // 0.03, 0.01, then -0.01, and the third update ends it.
            deathTimer = kGroundEnd;
            return;
        }
}

// Damage is dealt on entry only, so a pass-through shot hurts an enemy once per crossing, not on
// each step of the overlap.
void Projectile::OnTriggerEnter(Collider& other) {
    if (GameVar::paused || ended_ || !hurtEnemies) return;
    if (!other.gameObject().CompareTag("Enemy")) return;
    Enemy* e = other.gameObject().GetComponent<Enemy>();
    if (!e) return;
    if (isFire) e->TakeFireDamage(&other);
    else e->TakeDamage(1, 0.25f, false);
    if (!passThrough) Despawn();
}

void Projectile::OnTriggerStay(Collider& other) {
    if (GameVar::paused || ended_ || other.isTrigger()) return;
    if (passThrough && !extraTrig && !isGoldBur) return;
    const GameObject* own = owner.get();
    const RigidBody* otherBody = other.attachedRigidbody();
    // The shooter may be met through its own collider or through a child collider on its body;
    // neither may stop the shot.
    if (own && (&other.gameObject() == own || (otherBody && &otherBody->gameObject() == own))) return;
    PlayerController* hero = OnObjectOrBody<PlayerController>(other);
    if (isGoldBur) {
        if (!hero) return;
        hero->SetBurPower();
        if (Game* g = GameVar::g.get()) g->Sound(4);
        Despawn();
        return;
    }
    // A hero protected by a cookie or by `playerAcid` is not killed; the shot goes on to the solid
    // test below.
    if (isAcid && hero && !playerAcid && hero->cookieTime <= 0) {
        hero->acidDeath = true;
        hero->Die();
        Despawn();
        return;
    }
    if (isAcid && !hero)
        if (PlayObject* po = OnObjectOrBody<PlayObject>(other); po && &po->gameObject() != own) {
            if (Enemy* e = po->gameObject().GetComponent<Enemy>()) {
                // Ordinary enemies melt and use up the shot. For the others, `damageDelay` keeps
                // the repeated stay events from hitting on every step.
                if (!e->isBoss && e->type != "Weak Spot") {
                    po->Melt();
                    Despawn();
                } else if (e->damageDelay <= 0) {
                    // Bosses and weak spots take the hit and the shot flies on.
                    e->TakeDamage(2, 2, 0.25f, false);
                    if (Game* g = GameVar::g.get()) {
                        g->Effect(7, transform().position());
                        g->Sound(30);
                    }
                }
                return;
            }
            // Of the objects that are not enemies, only those with a dynamic body melt. The rest
            // are treated as possible obstacles below.
            if (otherBody && otherBody->bodyType() == RigidBodyType::Dynamic) {
                po->Melt();
                Despawn();
                return;
            }
        }
    if (TimerRuns()) return;
    const PlayObject* po = OnObjectOrBody<PlayObject>(other);
    if (other.gameObject().CompareTag("Ground") || other.gameObject().CompareTag("Solid") || (po && po->solid))
        deathTimer = kSolidEnd;
}

void Projectile::Despawn() {
    if (ended_) return;
    ended_ = true;
    Game* g = GameVar::g.get();
    const Vector3 at = transform().position();
    if (const GameObject* fx = endEffect.get()) {
        GameObject* copy = Instantiate(*fx, at, Quaternion::identity());
        copy->transform().SetLocalScale({endEffectScale, endEffectScale, 1});
        copy->SetActive(true);
    }
    if (g) {
        // Negative entries stand for no sound and are skipped.
        for (const int s : endSounds)
            if (s >= 0) g->Sound(s);
        if (endRumble > 0) g->ScreenShake(endRumble);
    }
    if (PlayObject* po = GetComponent<PlayObject>()) po->ForcedUnRender();
    else Destroy(&gameObject());
}

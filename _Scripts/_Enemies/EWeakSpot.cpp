/*
 * Passes damage on to a brain boss and handles the hero's touch according to weakType. Squish
 * spots go through Stomp, while Pop spots push the hero off, lose health and start a pause until
 * their last point, when Pop removes them. popDelay spaces the bumps and popped keeps the removal
 * from running twice. Damage spots ignore contacts and react only through OnTakeDamage.
 */
#include "_Scripts/_Enemies/EWeakSpot.h"

#include "_Scripts/_Enemies/EBossBrain.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/PlayRenderer.h"
#include "_Scripts/player/Grounder.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {
constexpr float kShrunkPush = 0.05f, kShrunkSpeed = 8, kShrunkCoyote = 0.18f;
constexpr float kPush = 0.2f, kPushSpeed = 5, kCoyote = 0.1f;
constexpr float kPushFreeFall = 0.15f;
constexpr Vector3 kBumpScale{1.2f, 1.2f, 1};
const Color kPopTint{1, 0, 0, 1};
} // namespace

void EWeakSpot::EnemyStart() {
    // Start has already applied a grown or shrunk placement by now, so this is the placed size,
    // not the template's.
    defaultSize = transform().localScale();
    const PlayObject* p = po.get();
    const PlayMode* pm = Session();
    const PlayRenderer* pr = pm ? pm->pr.get() : nullptr;
    // Also requires a template for the inner item's type, so Pop does not try to let out something
    // that cannot be built.
    hasObject = p && p->inner && pr && pr->templates && pr->templates->PlayTemplate(p->inner->type);
}

void EWeakSpot::EnemyUpdate() {
    if (weakType != WeakSpotType::Pop) return;
    const float dt = Time::fixedDeltaTime();
    if (popDelay > 0) popDelay -= dt;
    const Vector3 s = transform().localScale();
    // With a resting size of 1, a bump to 1.2 shrinks back at 5 units per second, in well under a
    // tenth of a second.
    if (s.x > defaultSize.x) transform().SetLocalScale(Vector3::MoveTowards(s, defaultSize, kRelaxSpeed * dt));
    const Transform* parent = transform().parent();
    const PlayObject* p = po.get();
    if (parent && !(p && p->pointer.get())) {
        // A bumper sitting on another object stands out of it.
        const Vector3 away = transform().position() - parent->position();
        // With both centres in the same place there is no outward direction, so the old rotation
        // stays.
        if (away.sqrMagnitude() > 1e-10f) transform().SetUp(away.normalized());
        if (SpriteRenderer* r = sr.get(); r && boilSprite && r->sprite() != boilSprite) r->SetSprite(boilSprite);
    }
}

void EWeakSpot::OnTakeDamage(int amount, float /*delay*/, bool squish) {
    PlayMode* pm = Session();
    if (!pm || !pm->boss.get()) return;
    // Returning here keeps an ordinary hit on a Squish spot from reaching the boss.
    if (weakType == WeakSpotType::Squish && !squish) return;
    if (auto* brain = dynamic_cast<EBossBrain*>(pm->boss.get())) brain->WeakSpotDamage(amount, transform().position());
}

void EWeakSpot::OnCollisionEnter(const Collision& contact) {
    Collider* other = contact.collider;
    // A sensor overlap is no touch.
    if (!other || other->isTrigger() || popped || dead) return;
    PlayerController* hero = nullptr;
    bool throughSensor = false;
    // The hero can touch with the ground sensor or with a collider tagged Player. Which one it was
    // matters below: the sensor means the hero is standing on the spot.
    if (const Grounder* sensor = other->GetComponent<Grounder>(); sensor && sensor->player.get()) {
        hero = sensor->player.get();
        throughSensor = true;
    } else if (other->CompareTag("Player")) {
        hero = other->GetComponentInParent<PlayerController>();
    }
    if (weakType == WeakSpotType::Squish) {
        if (hero) Stomp(*hero);
        return;
    }
    if (weakType != WeakSpotType::Pop || popDelay > 0) return;
    if (hero) {
        const Vector3 d3 = hero->transform().position() - transform().position();
        const Vector2 d{d3.x, d3.y};
        // A hero exactly at the centre gives a zero direction instead of a division by zero, so
        // the push then neither moves the hero nor leaves any speed.
        const Vector2 n = d.magnitude() < 1e-5f ? Vector2{0, 0} : d.normalized();
        const bool jumpHeld = Input::GetKey(KeyCode::Space) || hero->jumpButton;
        float coyote = kCoyote;
        // Moves transform and body together and replaces the speed. A full-size hero straight
        // above has n = (0, 1) and is lifted 0.2 and sent up at 5.
        auto push = [&](float by, float speed) {
            Vector3 at = hero->transform().position();
            at.x += n.x * by;
            at.y += n.y * by;
            hero->transform().SetPosition(at);
            hero->freeFall = kPushFreeFall;
            if (RigidBody* body = hero->rb.get()) {
                body->SetPosition({at.x, at.y});
                body->SetVelocity(n * speed);
            }
        };
        // A shrunk hero is pushed on every bump, even when standing or holding jump. A full-size
        // one is pushed only when touching from elsewhere without holding jump.
        if (hero->Shrunk()) {
            push(kShrunkPush, kShrunkSpeed);
            coyote = kShrunkCoyote;
        } else if (!throughSensor && !jumpHeld) {
            push(kPush, kPushSpeed);
        }
        // Standing on the bumper the hero may still jump off it.
        if (throughSensor) hero->coyote = coyote;
    }
    // The last health point is spent by popping rather than by TakeDamage, so the inner object is
    // let out. A spot with health 1 pops on its first bump.
    if (health < 2) {
        Pop();
        return;
    }
    TakeDamage(1, 1, false);
    transform().SetLocalScale(kBumpScale);
    if (Game* g = Hub()) g->Sound(kBumpSound);
    // Until this runs out, further contacts return early, for the hero and other bodies alike.
    popDelay = kBumpInterval;
}

void EWeakSpot::Stomp(PlayerController& hero) {
    const Vector3 hp = hero.transform().position();
    const float angle = AngleBetweenVector2(Position2(), {hp.x, hp.y});
    // Both limits are excluded. A running damageDelay blocks another stomp, so staying on top does
    // not drain the spot at every contact.
    if (angle <= kStompMin || angle >= kStompMax || damageDelay > 0) return;
    // Only the vertical speed is replaced, so the hero keeps running speed through the bounce.
    if (RigidBody* body = hero.rb.get()) body->SetVelocity({body->velocity().x, kStompBounce});
    hero.freeFall = kPushFreeFall;
    hero.springing = true;
    hero.springTime = 0.1f;
    TakeDamage(1, 0.25f, true);
}

void EWeakSpot::Pop() {
    PlayObject* p = po.get();
    // A PlayObject is required because popping ends by taking it out of play.
    if (popped || !p || popDelay > 0) return;
    popped = true;
    Game* g = Hub();
    if (g) g->Sound(kPopSound);
    if (const GameObject* templ = popEffect.get()) {
        GameObject* fx = Instantiate(*templ, transform().position(), Quaternion::identity());
        fx->transform().SetLocalScale(kBumpScale);
        if (auto* r = fx->GetComponentInChildren<SpriteRenderer>(true)) r->SetColor(kPopTint);
        fx->SetActive(true);
    }
    PlayMode* pm = Session();
    // The scale is cut to a whole number, so 1.2 is passed on as 1.
    if (hasObject && p->inner && pm)
        if (PlayRenderer* pr = pm->pr.get())
            pr->SpawnObject(gameObject(), this, *p->inner, static_cast<float>(static_cast<int>(transform().localScale().x)));
    // What it held is out: neither its death nor its cell streaming back in may let it out
    // a second time.
    pocketItem = nullptr;
    // A spawned spot did not come from a level cell, so there is no placement to hold back.
    if (pm && !p->spawned) pm->PreventEnemy(p->xPos, p->yPos);
    if (pm)
        if (auto* brain = dynamic_cast<EBossBrain*>(pm->boss.get())) brain->WeakSpotDamage(1, transform().position());
    // Comes last, since the steps above still use this object's position, scale and inner
    // placement.
    p->ForcedUnRender();
}

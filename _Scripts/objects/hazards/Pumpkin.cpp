/*
 * Start works out what is inside, Update and OnCollisionEnter supply the triggers, and Explode or
 * Cook ends the object. A plain pumpkin goes straight to Explode; an egg loses `life` through
 * Damage until that calls Explode. Both endings ask Refuses first and then set `exploded`, so at
 * most one of them takes effect.
 */
#include "_Scripts/objects/hazards/Pumpkin.h"

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/objects/hazards/FireFlags.h"
#include "_Scripts/objects/hazards/HazardSupport.h"
#include "_Scripts/objects/hazards/KeptPlacements.h"
#include "_Scripts/objects/hazards/Smoosher.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

void Pumpkin::Start() {
    hatchDelay = Random::Range(kHatchMin, kHatchMax);
    po = gameObject().GetComponent<PlayObject>();
    rb = gameObject().GetComponent<RigidBody>();
    PlayMode* pm = hazards::Session();
    const PlayObject* own = po.get();
    inner_ = own ? own->inner : nullptr;
    // The replacement is taken before the item is read, so the spot colour and the released object
    // agree.
    if (pm && inner_ && pm->replaceBlocks)
        if (const Placement* r = pm->GetReplacement(inner_->type, 0, 0)) inner_ = r;
    if (!inner_) return;
    item = inner_->GetItem();
    PlayRenderer* pr = pm ? pm->pr.get() : nullptr;
    GameObject* templ = item && pr && pr->templates ? pr->templates->PlayTemplate(item->number) : nullptr;
    // An empty `mainObject` later makes Release spawn nothing; the pumpkin can still burst.
    if (!templ) return;
    mainObject = templ;
    if (SpriteRenderer* spots = colorSpots.get()) spots->SetColor(item->thumbnailColor);
}

bool Pumpkin::Refuses() const {
    const PlayObject* own = po.get();
    // `delay` runs at the start and again after a crack, so neither a burst nor cooking can follow
    // a crack for half a second.
    return (own && own->heldByMagnet) || exploded || delay > 0;
}

void Pumpkin::Update() {
    if (GameVar::paused) return;
    const float dt = Time::deltaTime();
    if (delay > 0) delay -= dt;
    const IFireFlags* fire = hazards::FireFlagsOf(*this);
    if (isEgg) {
        EggStep(dt);
        return;
    }
    if (fire && fire->Flaming()) Explode();
}

void Pumpkin::EggStep(float dt) {
    hatchDelay -= dt;
    // Hatching comes before the fire check: if both fall in one frame, the burst has set
    // `exploded` and Cook refuses.
    if (hatchDelay <= 0) Damage();
    const IFireFlags* fire = hazards::FireFlagsOf(*this);
    if (fire && fire->Flaming()) Cook();
}

void Pumpkin::Damage() {
    hatchDelay = Random::Range(kHatchMin, kHatchMax);
    --life;
    // Explode can refuse, for example while the magnet holds the egg; `life` then stays at 0 or
    // below and the next call tries again.
    if (life <= 0) {
        Explode();
        return;
    }
    if (RigidBody* body = rb.get()) {
        const Vector2 v = body->velocity();
        const float dx = Random::Range(-2.0f, 2.0f), dy = Random::Range(2.0f, 4.0f);
        body->SetVelocity({v.x + dx, v.y + dy});
        body->SetAngularVelocity(body->angularVelocity() + Random::Range(-30.0f, 30.0f));
    }
    // Indexed by the lives left: going from 3 to 2 shows entry 2, then entry 1. Entry 0 is not
    // reached, because life 0 has already returned above.
    if (SpriteRenderer* c = crack.get(); c && life >= 0 && life < static_cast<int>(crackSprites.size()))
        c->SetSprite(crackSprites[static_cast<std::size_t>(life)]);
    hazards::Sound(kCrackSound);
    delay = kNoBurst;
}

void Pumpkin::Explode() {
    if (Refuses()) return;
    hazards::Sound(kBurstSound);
    exploded = true;
    const Vector3 at = transform().position();
    if (const GameObject* s = sludge.get()) {
        GameObject* copy = Instantiate(*s, at, Quaternion::identity());
        copy->transform().SetLocalScale(transform().localScale() * kSludgeScale);
        copy->SetActive(true);
    }
    // Done before this object leaves play, since Release reads its position, scale and `inner_`.
    Release();
    PlayObject* own = po.get();
    PlayMode* pm = hazards::Session();
    // A burst pumpkin is gone for good: its cell must not bring it back.
    if (own && !own->spawned && pm) KeptPlacements::Remove(*pm, own->xPos, own->yPos);
    if (own) own->ForcedUnRender();
}

// Unlike Explode, it leaves the placement in the level data, which is what lets the egg return.
void Pumpkin::Cook() {
    if (Refuses()) return;
    const Vector3 at = transform().position();
    Game* g = hazards::Hub();
    if (g) {
        g->Effect(kCookEffect, at);
        g->Sound(kCookSound);
    }
    exploded = true;
    if (const GameObject* s = eggSludge.get()) {
        GameObject* copy = Instantiate(*s, at, Quaternion::identity());
        copy->transform().SetLocalScale(transform().localScale() * kSludgeScale);
        copy->SetActive(true);
    }
    if (PlayObject* own = po.get()) own->ForcedUnRender();
}

void Pumpkin::Release() {
    PlayMode* pm = hazards::Session();
    PlayRenderer* pr = pm ? pm->pr.get() : nullptr;
    if (!pm || !pm->levelData || GameVar::items.empty() || !mainObject.get() || !inner_ || !pr) return;
    // The double cast drops the fraction: a pumpkin of scale 2.5 asks for size 2.
    const float size = static_cast<float>(static_cast<int>(transform().localScale().x));
    PlayObject* made = pr->SpawnObject(gameObject(), this, *inner_, size);
    if (!made) return;
    const Vector3 at = transform().position();
    made->transform().SetPosition(at);
    // The body is moved along with the transform, so physics does not go on from the place of
    // spawning.
    if (RigidBody* body = made->GetComponent<RigidBody>()) body->SetPosition({at.x, at.y});
    if (Enemy* e = made->GetComponent<Enemy>()) e->damageDelay = kEnemyGrace;
}

void Pumpkin::OnCollisionEnter(const Collision& contact) {
    const Collider* other = contact.collider;
    if (!other) return;
    // Later matches override earlier ones, so a crusher or spring has the last word. A hero
    // hitting at speed 16 cracks an egg (15) but leaves a pumpkin (18) whole; a speed equal to the
    // threshold does nothing.
    float threshold = kHitSpeed;
    if (other->CompareTag("Player") || other->CompareTag("Grounder")) threshold = isEgg ? kHeroEgg : kHeroPumpkin;
    if (other->gameObject().GetComponentInParent<Smoosher>()) threshold = kCrusherHit;
    if (const Transform* parent = other->transform().parent())
        if (const auto* host = parent->gameObject().GetComponent<PlayObject>(); host && host->itemType == kSpringItem) threshold = kSpringHit;
    if (contact.relativeVelocity.magnitude() <= threshold) return;
    if (isEgg) Damage();
    else Explode();
}

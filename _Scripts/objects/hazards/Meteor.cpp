/*
 * FixedUpdate drives the fall, Update handles age, spin and smoke, and both contact callbacks feed
 * CollisionEvent, which ends the meteor. `exploded` latches there, so several contacts still make
 * one impact.
 */
#include "_Scripts/objects/hazards/Meteor.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/hazards/Bomb.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/player/Grounder.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

void Meteor::Start() {
    speed = Random::Range(6.0f, 10.0f);
    spinDir = Random::Range(0, 2) == 0 ? -1 : 1;
    spinVector = {0, 0, Random::Range(90.0f, 900.0f) * static_cast<float>(spinDir)};
    lifeSpan = kLife;
    const float s = Random::Range(2.0f, 3.0f);
    transform().SetLocalScale({s, s, s});
}

void Meteor::FixedUpdate() {
    // Set anew at each physics step, so gravity and sideways knocks do not build up.
    if (RigidBody* body = rb.get()) body->SetVelocity({0, -speed});
}

void Meteor::Update() {
    const Game* g = GameVar::g.get();
    lifeSpan -= Time::deltaTime();
    // Also ends the meteor when play stops, without damage or blast.
    if (!g || !g->playing || lifeSpan <= 0) {
        Destroy(&gameObject());
        return;
    }
    if (SpriteRenderer* r = sprite.get()) r->transform().Rotate(spinVector * Time::deltaTime());
    smokeTime -= Time::deltaTime();
    if (smokeTime <= 0) Smoke();
}

void Meteor::Smoke() {
    // Restarted before the checks, so a missing effect is looked for again after 0.15 s and not
    // every frame.
    smokeTime = kSmokeEvery;
    const Game* g = GameVar::g.get();
    if (!g || kSmokeEffect >= static_cast<int>(g->vEffects.size())) return;
    const GameObject* puff = g->vEffects[kSmokeEffect].get();
    if (!puff) return;
    GameObject* o = Instantiate(*puff, transform().position(), Quaternion::identity());
    // A meteor of scale 2.5 leaves puffs of scale 1.5.
    o->transform().SetLocalScale(transform().localScale() * kSmokeScale);
    o->SetActive(true);
}

void Meteor::OnCollisionEnter(const Collision& contact) {
    if (contact.collider) CollisionEvent(*contact.collider);
}

void Meteor::OnCollisionStay(const Collision& contact) {
    if (contact.collider) CollisionEvent(*contact.collider);
}

void Meteor::CollisionEvent(Collider& other) {
    if (exploded) return;
    exploded = true;
    const Vector3 p = transform().position();
    GameObject& o = other.gameObject();
    PlayerController* hero = o.GetComponent<PlayerController>();
    // The contact may be with the hero's ground sensor, which leads back to the hero through its
    // `player` handle.
    if (!hero)
        if (const auto* sensor = o.GetComponent<Grounder>()) hero = sensor->player.get();
    if (hero) hero->TakeDamage(Vector2(p.x, p.y));
    // The bomb and the shake go off whatever was touched, bare ground included.
    if (Bomb* b = bomb.get()) b->Detonate();
    if (Game* g = GameVar::g.get()) g->ScreenShake(kShake);
    Destroy(&gameObject());
}

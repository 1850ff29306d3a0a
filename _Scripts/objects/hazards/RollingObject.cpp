/*
 * `direction` is the intent and the body's velocity the result; a mismatch between them is how a
 * wall is noticed. FixedUpdate spins the body, lets a standstill and then the hero change
 * `direction`, and finally pushes or turns. `flipDelay` and `followDelay` hold off another turn
 * while the new motion builds up.
 */
#include "_Scripts/objects/hazards/RollingObject.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/mechanisms/ConveyorTop.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/player/Grounder.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

namespace {
PlayerController* Hero() {
    const Game* g = GameVar::g.get();
    const PlayMode* pm = g ? g->playMode.get() : nullptr;
    // Null also when the session's hero is not a PlayerController.
    return pm ? dynamic_cast<PlayerController*>(pm->player.get()) : nullptr;
}
} // namespace

void RollingObject::Start() {
    rb = GetComponent<RigidBody>();
    if (lifeTime > 0) Destroy(&gameObject(), lifeTime);
    if (!startByFollowing) return;
    // The body at rest reverses on its first step, so this starts it towards the hero.
    if (const PlayerController* hero = Hero()) {
        const float hx = hero->transform().position().x, x = transform().position().x;
        // With the hero at 2 and this at 5, `direction` becomes 1, and the first step flips it to
        // -1, towards the hero.
        if (hx < x) direction = 1;
        else if (hx > x) direction = -1;
    }
}

void RollingObject::Leave() {
    if (PlayObject* p = GetComponent<PlayObject>()) p->ForcedUnRender();
    else Destroy(&gameObject());
}

void RollingObject::FixedUpdate() {
    if (GameVar::paused) return;
    if (requiresObject && !requiredObject) Leave();
    RigidBody* body = rb.get();
    if (!body || body->bodyType() != RigidBodyType::Dynamic) return;
    const float dt = Time::fixedDeltaTime();
    // Rolling right lowers the angle: 360 degrees per second is 7.2 per step of 0.02 s.
    body->SetRotation(body->rotation() - spinSpeed * static_cast<float>(direction) * dt);

    Vector2 v = body->velocity();
    if (v.x > -kStopped && v.x < kStopped) {
        direction = -direction;
        // Without this wait the slow test below would undo the turn in the same step.
        flipDelay = kFlipWait;
    }
    if (followPlayer && followDelay <= 0)
        if (const PlayerController* hero = Hero()) {
            const float hx = hero->transform().position().x, x = transform().position().x;
            if (hx < x && direction == 1) {
                direction = -1;
                // Keeps a hero close overhead, passing from side to side, from turning it at every
                // step.
                followDelay = kFollowWait;
                if (v.x > 0) body->SetVelocity(v = {-1, v.y});
            }
            if (hx > x && direction == -1) {
                direction = 1;
                followDelay = kFollowWait;
                if (v.x < 0) body->SetVelocity(v = {1, v.y});
            }
        }
    if (followDelay > 0) followDelay -= dt;
    if (flipDelay > 0) flipDelay -= dt;

    v = body->velocity();
    if (direction == 1) {
        // The test is signed, so being knocked backwards counts as slow: pushing right but moving
        // at -2, it turns left and its speed becomes -0.5.
        if (v.x < kSlow && flipDelay <= 0) {
            direction = -1;
            body->SetVelocity({-kPushOff, v.y});
            flipDelay = kFlipWait;
        } else if (v.x < moveSpeed) {
            // The push stops at `moveSpeed`, but something already faster is not braked.
            body->AddForce({kPush, 0});
        }
    } else if (direction == -1) {
        if (v.x > -kSlow && flipDelay <= 0) {
            direction = 1;
            body->SetVelocity({kPushOff, v.y});
            flipDelay = kFlipWait;
        } else if (v.x > -moveSpeed) {
            body->AddForce({-kPush, 0});
        }
    }
}

void RollingObject::OnCollisionEnter(const Collision& contact) { Contact(contact); }

void RollingObject::OnCollisionStay(const Collision& contact) {
    if (GameVar::paused) return;
    Contact(contact);
}

void RollingObject::Contact(const Collision& contact) {
    if (!contact.collider) return;
    GameObject& other = contact.collider->gameObject();
    if (damagePlayer) {
        PlayerController* hero = Hero();
        const Grounder* sensor = hero ? hero->grounder.get() : nullptr;
        // The hero can be met through its own object or through its ground sensor's.
        if (hero && (&other == &hero->gameObject() || (sensor && &other == &sensor->gameObject()))) {
            const Vector3 p = transform().position();
            hero->TakeDamage(Vector2(p.x, p.y));
        }
    }
    // Once `direction` matches the belt, staying on it changes nothing, so the belt does not reset
    // the speed at every contact.
    if (const auto* belt = other.GetComponent<ConveyorTop>(); belt && belt->direction != direction) {
        direction = belt->direction;
        if (RigidBody* body = rb.get()) body->SetVelocity({kPushOff * static_cast<float>(direction), body->velocity().y});
        flipDelay = kFlipWait;
    }
}

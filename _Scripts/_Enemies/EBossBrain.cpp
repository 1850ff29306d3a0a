/*
 * Runs a boss from the options on its placement. The start turns those options into a move type
 * and a tuning, and each step then branches on the move type: a hidden brain does nothing, a
 * staying one moves its eyes, a walker walks, and a jumper walks and leaps. Gravity is off for the
 * moving kinds, so their falls come from velocities and forces set here. Weak spot hits record a
 * place that the death of a hidden brain uses.
 */
#include "_Scripts/_Enemies/EBossBrain.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "_Scripts/data/Placement.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

EBossBrain::Tuning EBossBrain::TuningFor(int level) {
    const int i = std::max(0, level);
    Tuning t;
    t.walkSpeed = static_cast<float>(std::clamp(i, 2, 8));
    // Level 11 alone waits 0 s and leaps on its first grounded step; 0 gets infinity, which also
    // avoids dividing by zero. Level 4 gives speed 4, 4 / 4 + 1 = 2 s between jumps, force 26 and
    // gravity 74.
    if (i == kIntensityEveryLanding) t.maxJumpTime = 0;
    else if (i == 0) t.maxJumpTime = std::numeric_limits<float>::infinity();
    else t.maxJumpTime = 4.0f / static_cast<float>(i) + 1;
    t.jumpForce = 1.5f * static_cast<float>(i) + 20;
    t.jumpGravity = 6.0f * static_cast<float>(i) + 50;
    return t;
}

int EBossBrain::MusicFor(int option) {
    if (option < 0 || option >= static_cast<int>(kMusicTable.size())) return -1;
    return kMusicTable[static_cast<std::size_t>(option)];
}

void EBossBrain::EnemyStart() {
    startDelay = kStartDelaySteps;
    // Gives a death with no weak spot hit before it a valid place: where the boss started.
    lastDamagePos = transform().position();
    PlayObject* p = po.get();
    if (!p || !p->placement) return;
    const Placement& placed = *p->placement;
    constexpr float kAny = 1e9f;
    bossMusic = MusicFor(static_cast<int>(Option(0, 0, -kAny, kAny)));
    if (placed.texts && !placed.texts->empty()) {
        const std::string name = placed.texts->front().value_or(std::string());
        if (!name.empty()) bossNames.assign(3, name);
    }

    moveType = static_cast<int>(Option(1, Stay, Stay, Hidden));
    RigidBody* body = rb.get();
    if (moveType == Walker || moveType == Jumper) {
        if (body) {
            body->SetBodyType(RigidBodyType::Dynamic);
            // The fall is driven by kAirFall or jumpGravity, so the engine's own gravity would add
            // to it.
            body->SetGravityScale(0);
        }
        pointerBounce = true;
    } else if (moveType == Stay) {
        pointerBounce = false;
        p->canMove = true;
    } else {
        // Without its collider nothing would hold a falling body up.
        if (body) {
            body->SetVelocity({0, 0});
            body->SetBodyType(RigidBodyType::Kinematic);
        }
        if (Collider* c = brainCol.get()) c->SetEnabled(false);
        if (Component* sticky = stickyOverlay.get()) sticky->gameObject().SetActive(false);
        if (SpriteRenderer* r = sr.get()) r->gameObject().SetActive(false);
    }

    intensity = static_cast<int>(Option(2, 4, 0, kAny));
    const Tuning t = TuningFor(intensity);
    walkSpeed = t.walkSpeed;
    maxJumpTime = t.maxJumpTime;
    jumpForce = t.jumpForce;
    jumpGravity = t.jumpGravity;
}

Vector2 EBossBrain::Foot() const { return Position2() - Up() * kFootDepth; }

void EBossBrain::EnemyUpdate() {
    if (startDelay > 0) {
        --startDelay;
        return;
    }
    if (moveType == Hidden) return;
    UpdateEyes();
    if (moveType != Walker && moveType != Jumper) return;
    CheckStuck();
    FixWalkAngle();
    CheckConnectedGround();
    RigidBody* body = rb.get();
    if (!body) return;
    if (moveType == Walker) {
        if (grounded) {
            WalkStep();
        } else {
            // Off the ground without a leap, as after walking off an edge, it drops straight down
            // at a fixed speed with no sideways motion.
            transform().SetEulerAngles({0, 0, 0});
            body->SetRotation(0);
            body->SetVelocity({0, -kAirFall});
            body->SetAngularVelocity(0);
        }
        return;
    }
    if (!grounded) {
        transform().SetEulerAngles({0, 0, 0});
        body->SetRotation(0);
        body->SetAngularVelocity(0);
        // A leap keeps its walking speed sideways while jumpGravity bends it down; the flag is
        // cleared at the next grounded step.
        if (jumping) {
            Walk();
            body->AddForceAtPosition({0, -jumpGravity}, Foot());
        } else {
            body->SetVelocity({0, -kAirFall});
        }
        return;
    }
    jumping = false;
    WalkStep();
    jumpTime += Time::fixedDeltaTime();
    if (jumpTime >= maxJumpTime) Jump();
}

void EBossBrain::WalkStep() {
    Walk();
    if (RigidBody* body = rb.get()) body->AddForceAtPosition({0, -kFootPress}, Foot());
}

void EBossBrain::Walk() {
    RigidBody* body = rb.get();
    if (!body) return;
    float convey = 1;
    // A belt speeds up walking along with it and slows walking against it: speed 4 on a small boss
    // against the belt gives 4 * 0.4 * 0.75 = 1.2.
    if (onConvey > 0) convey = direction == conveyDir ? 1.3f : 0.4f;
    const float small = transform().localScale().x < 0.8f ? 0.75f : 1.0f;
    body->SetVelocity({walkSpeed * static_cast<float>(direction) * convey * small, body->velocity().y});
}

void EBossBrain::Jump() {
    RigidBody* body = rb.get();
    if (!body) return;
    body->SetVelocity({body->velocity().x, jumpForce});
    // The lift takes the boss off the floor, and transform and body are moved together so that
    // they agree on the place.
    Vector3 at = transform().position();
    at.y += 0.25f;
    transform().SetPosition(at);
    body->SetPosition({at.x, at.y});
    grounded = false;
    jumping = true;
    jumpTime = 0;
}

void EBossBrain::UpdateEyes() {
    const PlayerController* hero = Hero();
    SpriteRenderer* r = sr.get();
    if (!hero || !r) return;
    const Vector3 h = hero->transform().position(), me = transform().position();
    const float dx = h.x - me.x, dy = h.y - me.y;
    // The longer axis picks the sprite; when both are equal the sideways one wins, and a dx of 0
    // then looks left.
    const auto& look = std::abs(dy) > std::abs(dx) ? (dy > 0 ? upSprite : downSprite) : (dx > 0 ? rightSprite : leftSprite);
    if (look && r->sprite() != look) r->SetSprite(look);
}

void EBossBrain::WeakSpotDamage(int amount, Vector3 position) {
    // Clearing the delay lets this hit land during the flash of the last one. The place is stored
    // before the damage because this hit may be the killing one, and EnemyDeath reads it.
    damageDelay = 0;
    lastDamagePos = position;
    TakeDamage(amount, 0.25f, false);
}

void EBossBrain::EnemyDeath() {
    // Nobody sees a hidden brain: its bursts and its pocket item come where it was last hit.
    if (moveType != Hidden) return;
    transform().SetPosition(lastDamagePos);
    if (RigidBody* body = rb.get()) body->SetPosition({lastDamagePos.x, lastDamagePos.y});
}

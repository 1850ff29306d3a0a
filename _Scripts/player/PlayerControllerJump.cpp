// PlayerController: every way the hero leaves the ground on the jump input — the normal
// jump with coyote time and spring power, the stroke out of water, the wall jump and
// the jet's continuous flight.
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

// Turns the held jump input into upward motion. HandleControls calls Jump on each step while the
// input lasts, so pressedJump and alreadyJumped stop a held key from jumping again. Jump picks the
// case: the jet goes to Fly, water to WaterJump, an airborne hero with the wall wheel to WallJump,
// and the rest to the impulse at its end. Each case sets jumpingUp and maxHeight, which
// HandleControls uses to cut the rise short.
void PlayerController::Jump() {
    if (noJump) return;
    if (enterDoor || jumpDelay >= 1) {
        jumpingUp = false;
        // Marks the press as used, so a key held through the door or delay must be released before
        // it can jump.
        pressedJump = true;
        return;
    }
    if (frog) return;
    if (useMagnet && magnetType == MagnetType::Attach) {
        EndMagnet();
        // Letting go of the magnet leaves the hero in mid-air; this short allowance lets the same
        // press continue as a jump.
        coyote = 0.1f;
    }
    RigidBody* body = rb.get();
    if (!body) return;
    const bool free = !mounted && !clawed && !minecart.get();
    if (wheelUpgrade == "Jet" && free) {
        Fly();
        return;
    }
    if (underWater && free) {
        WaterJump();
        return;
    }
    bool ground = true;  // go on as a jump from the ground (step "8")
    if (wheelUpgrade == "Wall" && (againstWall || wallPress > 0)) {
        if (!grounded) {
            WallJump();
            return;
        }
    } else if (!grounded) {
        const bool airAllowed = coyote > 0 || rotating || inSlime || inKelp || inFanUp || springing || springTime > 0;
        if (!airAllowed) ground = false;
    }
    if (ground && jumpingUp) ground = false;
    // A mounted, clawed or minecart hero passes without ground, because it jumps off what carries
    // it.
    if (!ground && free) return;
    if (pressedJump) return;
    if (freeFall > 0.05f && !springing && springTime <= 0) return;
    if (springing || springTime > 0) freeFall = 0;

    AnimatePlayer("Jump", 0.08f, 1, false);
    pressedJump = true;
    const bool wasMounted = mounted;
    // The ride lets go first, so the jump acts on a dynamic body again.
    if (IRide* ride = Ride()) ride->UnMount();
    mounted = false;
    if (clawed) UnClaw();
    if (Game* g = hub()) g->Sound(Shrunk() ? 63 : Grown() ? 64 : jumpUpgrade == "Jump" ? 3 : 2);
    coyote = 0;
    rotDelay = 0.2f;
    SetBodyRotation(0);
    body->SetAngularVelocity(0);
    body->SetPosition(body->position() + Vector2(0, Shrunk() ? 0.05f : 0.15f));
    gravityScale = 5;
    Vector2 v = body->velocity();
    // Removing the fall speed first gives a late jump the same lift as one from standing.
    if (v.y < 0) v.y = 0;
    if ((LeftHeld() && v.x > 0) || (RightHeld() && v.x < 0)) v.x = 0;
    body->SetVelocity(v);
    body->AddForce(Vector2(0, jumpForce * (Shrunk() ? 0.7f : 1.0f)), ForceMode::Impulse);
    wGrounded = grounded = false;
    jumpingUp = alreadyJumped = true;
    alreadyFixedVelocity = false;
    StopRotating();
    startingHeight = Height();
    const PlayMode* p = pm();
    // Example: 4.5 under low gravity becomes 7.2, and a shrunk hero gets 0.7 of that, 5.04.
    // Starting at height 2, the rise is cut above 7.04.
    float allowance = maxJump;
    if (p && p->gravity < 1) allowance *= 1.6f;
    else if (p && p->gravity > 1) allowance *= 0.6f;
    maxHeight = startingHeight + allowance * (Shrunk() ? 0.7f : 1.0f);
    if (wasMounted) SetBodyRotation(0);
}

void PlayerController::WaterJump() {
    // HandleControls clears this flag under water once the input is released, so each press gives
    // one stroke.
    if (alreadyJumped) return;
    RigidBody* body = rb.get();
    if (!body) return;
    AnimatePlayer("Swim", 0.1f, 1, false);
    if (Game* g = hub()) g->Sound(5);
    body->SetPosition(body->position() + Vector2(0, 0.2f));
    SetBodyRotation(0);
    body->AddForce(Vector2(0, 22), ForceMode::Impulse);
    alreadyJumped = true;
    alreadyFixedVelocity = false;
    grounded = false;
    jumpingUp = true;
    startingHeight = Height();
    maxHeight = startingHeight + 3;
}

void PlayerController::WallJump() {
    if (alreadyJumped) return;
    RigidBody* body = rb.get();
    if (!body) return;
    if (Game* g = hub()) g->Sound(2);
    grounded = false;
    jumpingUp = true;
    // Flipped before the animation and the impulse, since both must point away from the wall.
    direction = -direction;
    alreadyJumped = true;
    alreadyFixedVelocity = false;
    AnimatePlayer("Jump", 0.08f, 1, false, direction == 1);
    Vector2 v = body->velocity();
    if (v.y < 0) body->SetVelocity({v.x, 0});
    body->AddForce(Vector2(8.0f * static_cast<float>(direction), 20), ForceMode::Impulse);
    maxHeight = Height() + 2.5f;
}

void PlayerController::Fly() {
    RigidBody* body = rb.get();
    if (!body) return;
    flameDelay -= Time::fixedDeltaTime();
    if (flameDelay <= 0) SpawnFlames();
    if (grounded) {
        body->SetPosition(body->position() + Vector2(0, 0.15f));
        grounded = wGrounded = false;
    }
    jumpingUp = true;
    // Moves up with the hero at each step, so the height limit in HandleControls does not end the
    // flight.
    maxHeight = Height() + 10;
    Vector2 v = body->velocity();
    if (v.y < -8) body->SetVelocity({v.x, -8});
    const PlayMode* p = pm();
    // Falling or barely rising gets the stronger thrust, and heavy gravity adds 30, for at most
    // 110. The vertical speed is held between -8 before the push and 10 after it.
    float thrust = body->velocity().y < 0.2f ? 80.0f : 50.0f;
    if (p && p->gravity > 1.1f) thrust += 30;
    body->AddForce(Vector2(0, thrust));
    v = body->velocity();
    if (v.y > 10) body->SetVelocity({v.x, 10});
}

void PlayerController::SpawnFlames() {
    flameDelay = 0.1f;
    const GameObject* flame = jetFlame.get();
    if (!flame) return;
    const Vector3 p = transform().position();
    for (const float dx : {-0.45f, 0.45f}) {
        const float angle = Random::Range(170.0f, 190.0f);
        GameObject* f = Instantiate(*flame, Vector3(p.x + dx, p.y - 0.55f, 0), Quaternion::Euler({0, 0, angle}));
        f->SetActive(true);
    }
}

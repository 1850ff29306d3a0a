// PlayerController: start, the frame loop, the physics step, walking, swimming, braking,
// the hero's own gravity, landing and size changes.
#include <algorithm>
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/player/Grounder.h"
#include "_Scripts/player/PlayerAnimator.h"
#include "_Scripts/player/PlayerController.h"
#include "_Scripts/player/SpeedEffect.h"
#include "_Scripts/player/Sword.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "scenes/GameLayers.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {
// Runs the hero through two loops. Update works per frame: it latches jump taps, counts timers
// down, sets the jump strength and ends with the crush, danger, kelp and wall probes. FixedUpdate
// works per physics step: it refreshes the up and right axes, advances a corner turn if one is
// running, then reads the controls, picks the gravity, aligns the body and limits its speed.
// HandleControls passes the input on to Jump and Move, which depend on those axes being current.
bool Held(int a, int b) { return Input::GetKey(static_cast<KeyCode>(a)) || Input::GetKey(static_cast<KeyCode>(b)); }
bool Pressed(int a, int b) {
    return Input::GetKeyDown(static_cast<KeyCode>(a)) || Input::GetKeyDown(static_cast<KeyCode>(b));
}
constexpr std::uint32_t Bit(int layer) { return 1u << layer; }
} // namespace

// ---- queries ---------------------------------------------------------------------------

PlayMode* PlayerController::pm() const {
    Game* g = hub();
    return g ? g->playMode.get() : nullptr;
}
Game* PlayerController::hub() const { return GameVar::g.get(); }
RigidBody* PlayerController::Body() const { return rb.get(); }
SpriteRenderer* PlayerController::HatRenderer() const { return hat.get(); }
SpriteRenderer* PlayerController::SecondHatRenderer() const { return hatS.get(); }

bool PlayerController::Shrunk() const { return transform().localScale().x < 0.8f; }
bool PlayerController::Grown() const { return transform().localScale().x > 1.8f; }
bool PlayerController::LeftHeld() const { return Held(PlayMode::C_Left_1, PlayMode::C_Left_2) || moveLeft; }
bool PlayerController::RightHeld() const { return Held(PlayMode::C_Right_1, PlayMode::C_Right_2) || moveRight; }
// jumpTap is latched in Update and cleared by HandleControls, so a tap that begins and ends
// between two physics steps is not lost.
bool PlayerController::JumpHeld() const {
    return Held(PlayMode::C_Jump_1, PlayMode::C_Jump_2) || Pressed(PlayMode::C_Jump_1, PlayMode::C_Jump_2) ||
           jumpButton || jumpTap;
}
bool PlayerController::Moving() const { return LeftHeld() || RightHeld(); }
float PlayerController::Height() const { return transform().position().y; }

// The result is at least 0 and below 360. fmod keeps the sign, so -30 needs the extra turn to
// become 330.
float PlayerController::Rotation() const {
    const RigidBody* b = rb.get();
    float r = b ? b->rotation() : transform().eulerAngles().z;
    r = std::fmod(r, 360.0f);
    return r < 0 ? r + 360.0f : r;
}

// Writes the body and the transform together, because callers read transform().up() again within
// the same step.
void PlayerController::SetBodyRotation(float degrees) {
    if (RigidBody* b = rb.get()) b->SetRotation(degrees);
    transform().SetEulerAngles({0, 0, degrees});
}

void PlayerController::SetUp(Vector2 newUp) {
    SetBodyRotation(std::atan2(-newUp.x, newUp.y) * 180.0f / 3.14159265f);
}

// ---- start -----------------------------------------------------------------------------

void PlayerController::Start() {
    if (!rb) rb = GetComponent<RigidBody>();
    bigDestroy = {2, 4, 5};
    const std::uint32_t all = GameLayers::AllLayers;
    ignorePlayer = all & ~Bit(GameLayers::Player);
    // SetRotation's foot probes use this mask as well, so a layer removed here is also no longer
    // ground to align with.
    crushMask = all & ~(Bit(GameLayers::UI) | Bit(GameLayers::TriggerGrab) | Bit(GameLayers::Dynamic) |
                        Bit(GameLayers::DynamicEnemy) | Bit(GameLayers::Player) | Bit(GameLayers::NoCrush));
    crushFilter = ContactFilter{}.SetLayerMask(crushMask).SetTriggers(QueryTriggers::Ignore);
    if (RigidBody* b = rb.get()) b->SetCenterOfMass(com);
    alreadyFixedVelocity = true;
    canBeCrushed = true;
    mounted = false;
    // Derived once from the walking values; changing walkSpeed after the start does not reach the
    // air limit.
    airSpeed = walkSpeed * 1.1f;
    airAcceleration = walkAcceleration * 1.5f;
    swimAcceleration = 13.333333f;
    if (PlayerAnimator* a = pa.get()) {
        a->AddAnimation("Idle", {0});
        a->AddAnimation("Still", {0});
        a->AddAnimation("Walk", {1, 2, 3, 4});
        a->AddAnimation("Jump", {5, 6});
        a->AddAnimation("Fall", {7});
        a->AddAnimation("Land1", {8, 0});
        a->AddAnimation("Land2", {8, 9, 8, 0});
        a->AddAnimation("Swim", {5, 6, 5, 0});
    }
    AnimatePlayer("Idle", 0.1f, -1, false);
    lastHeight = peakHeight = Height();
}

// ---- animation -------------------------------------------------------------------------

void PlayerController::AnimatePlayer(const std::string& animation, float duration, int loop, bool wait) {
    AnimatePlayer(animation, duration, loop, wait, direction == 1);
}

void PlayerController::AnimatePlayer(const std::string& animation, float duration, int loop, bool wait, bool flipX) {
    if (mounted) return;
    PlayerAnimator* a = pa.get();
    if (!a) return;
    if (frozen) {
        a->StopAnimation(-1);
        return;
    }
    a->PlayAnimation(animation, duration, loop, flipX, wait);
}

void PlayerController::StopPlayerAnimation() {
    if (PlayerAnimator* a = pa.get()) a->StopAnimation(-1);
}

void PlayerController::Smoke(Vector2 offset) {
    // The timer only runs while Smoke is being called, so this spaces out the puffs of one
    // continuous slide or skid.
    smokeTime -= Time::deltaTime();
    if (smokeTime > 0) return;
    smokeTime = 0.1f;
    Game* g = hub();
    if (!g) return;
    const Vector3 p = transform().position();
    const float s = transform().localScale().x;
    g->Effect(15, Vector3(p.x + offset.x * s, p.y + offset.y * s, 0));
}

// Needs a positive time: Update restores the dynamic body only when a running timer reaches zero.
void PlayerController::SetKinematic(float time) {
    kinematicTime = time;
    if (RigidBody* b = rb.get()) b->SetBodyType(RigidBodyType::Kinematic);
}

// ---- frame loop ------------------------------------------------------------------------

void PlayerController::Update() {
    RigidBody* body = rb.get();
    // A squash is exempt, because Crush sets the pause itself and CheckForCrush still has to
    // finish from this loop.
    if (GameVar::paused && crushDelay <= 0 && crushVector.sqrMagnitude() < 1e-10f) {
        GameVar::PauseObject(gameObject());
        if (body) body->SetVelocity({0, 0});
        return;
    }
    if (frog || dead) return;
    if (Pressed(PlayMode::C_Jump_1, PlayMode::C_Jump_2)) jumpTap = true;
    Game* g = hub();
    if (!g || !g->playing) {
        Destroy(&gameObject());
        return;
    }
    const float dt = Time::deltaTime();
    SetOverShadow(underWater);
    groundTime = grounded ? (groundTime < 1 ? groundTime + dt : groundTime) : 0;
    PlayMode* p = pm();
    if (coinDeath && p && p->coins >= 1) {
        Die();
        return;
    }
    if (clawed && !claw) UnClaw();
    if (wallDir != direction) wallPress = 0;
    else if (wallPress > 0) wallPress = std::max(0.0f, wallPress - dt);
    // fanDelay, jumpDelay and conveyDelay count frames, not seconds. The fan flags hold until
    // their count reaches zero.
    if (fanDelay > 0 && --fanDelay == 0) inFan = inFanUp = inFanDown = false;
    if (jumpDelay > 0) --jumpDelay;
    if (conveyDelay > 0) --conveyDelay;
    if (freezeTime > 0) {
        freezeTime -= dt;
        if (freezeTime <= 0) Unfreeze();
    }
    if (crushStartDelay > 0) crushStartDelay -= dt;
    if (kinematicTime > 0) {
        kinematicTime -= dt;
        if (kinematicTime <= 0) {
            kinematicTime = 0;
            if (body) body->SetBodyType(RigidBodyType::Dynamic);
        }
    }
    if (springTime > 0) {
        springTime -= dt;
        if (springTime <= 0) {
            springTime = 0;
            springing = false;
        }
    }
    for (float* t : {&coyote, &enterDelay, &rotDelay})
        if (*t > 0) *t = std::max(0.0f, *t - dt);
    UpdateBoost();
    if (useMagnet) MagnetUpdate();
    if (Sword* s = sword.get()) s->Tick();
    if (GameObject* bur = burSprite.get(); bur && hasBur) bur->transform().Rotate({0, 0, 540 * dt});
    if (p) {
        // Until the play screen's action button is wired, the keys perform the action themselves.
        const int code = p->actionKeys ? p->currentAction : p->ChooseAction();
        auto act = [&] {
            if (p->actionKeys) p->actionKeys->ActionButton();
            else PerformAction(p->ChooseAction());
        };
        if (code == 10 && Pressed(PlayMode::C_Down_1, PlayMode::C_Down_2)) act();
        if (Pressed(PlayMode::C_Action_1, PlayMode::C_Action_2)) act();
        if (p->actionKeys && Pressed(PlayMode::C_Bomb_1, PlayMode::C_Bomb_2)) p->actionKeys->BombButton();
    }
    // The base values are written anew each frame, so the spring factor below cannot pile up: 15
    // becomes 26.25 and 4.5 becomes 7.875 for as long as the spring lasts.
    if (jumpUpgrade == "Jump") {
        jumpForce = 22;
        maxJump = 8.2f;
    } else {
        jumpForce = 15;
        maxJump = 4.5f;
    }
    if (springing || springTime > 0) {
        jumpForce *= 1.75f;
        maxJump *= 1.75f;
    }
    ColourFeedback(dt);
    if (freeFall > 0) freeFall = std::max(0.0f, freeFall - dt);
    if (poisoned) UpdatePoison();
    else poisonTime = 1;
    // Poison may just have killed the hero, and the probes must not act on it after that. The
    // check is repeated after CheckForCrush for the same reason.
    if (dead) return;
    const float h = Height();
    // Follows the height only while rising, so during a fall it keeps the top of the arc from
    // which OnFirstGround measures the drop.
    if (!grounded && h > lastHeight) peakHeight = h;
    lastHeight = h;
    CheckForCrush();
    if (dead) return;
    CheckForDanger();
    CheckForKelp();
    CheckForWall();
}

void PlayerController::UnClaw() {
    clawed = false;
    claw.reset();
    if (RigidBody* b = rb.get()) b->SetBodyType(RigidBodyType::Dynamic);
}

// ---- physics step ----------------------------------------------------------------------

void PlayerController::FixedUpdate() {
    if (GameVar::paused || dead || frog) return;
    RigidBody* body = rb.get();
    if (!body) return;
    const float dt = Time::fixedDeltaTime();
    if (useMagnet && magnetType == MagnetType::Attach) {
        HandleMagnetControls();  // flying to a metal tile: only the jump input counts
        return;
    }
    // Physics may have turned the body since the last step, so the axes are read before anything
    // uses them.
    up = transform().up();
    right = transform().right();
    if (rotating) {
        AdvanceTurn();
        // An unfinished turn still reads the controls so that a jump can break it off, but skips
        // gravity and braking. A turn that has just finished goes on with the normal step.
        if (rotating) {
            HandleControls();
            return;
        }
    }
    // In the air, steering follows the world's horizontal whatever the tilt of the body.
    if (!grounded) right = GameVar::vectorRight;
    if (mountCoolDown > 0) mountCoolDown -= dt;
    moving = false;
    HandleControls();
    if (moving) {
        canStop = true;
    } else {
        // An up.y of 0.15 is a lean of about 81 degrees: a hero that stops on a near-vertical or
        // overhanging surface is set upright.
        if (grounded && transform().up().y <= 0.15f) SetBodyRotation(0);
        Collider* feet = groundCollider.get();
        // The feet change material only below speed 1, and Move changes it back.
        if (feet && stopMaterial && feet->sharedMaterial() != stopMaterial && std::fabs(body->velocity().x) < 1)
            feet->SetSharedMaterial(stopMaterial);
        if (canStop && grounded && !onIce && !onConvey && conveyDelay <= 0) {
            if (freeFall <= 0) {
                const Vector2 v = body->velocity();
                // Brakes sideways and leaves the vertical speed alone. At 60 per second a speed of
                // 6 is gone in 0.1 seconds; with boost above 3 the same stop takes 0.3.
                body->SetVelocity(Vector2::MoveTowards(v, {0, v.y}, (boost > 3 ? 20.0f : 60.0f) * dt));
            }
            // Ends the braking until the hero walks again, so a push received while standing is
            // not braked.
            if (std::fabs(body->velocity().x) < 0.1f) canStop = false;
        }
        if (onConvey && canStop) {
            body->SetVelocity({0, body->velocity().y});
            canStop = false;
        }
    }
    firstConvey = false;
    // Comes after the controls because the choice depends on moving and jumpingUp, which they have
    // just set.
    SetGravityScale();
    SetRotation();
    // SetRotation may have started a swing and cleared the velocity; gravity added now would pull
    // against it.
    if (rotating) return;
    const PlayMode* p = pm();
    const float factor = p ? p->gravity : 1.0f;
    const float g = gravityScale * -9.81f * factor;
    // In the air or on an object gravity points straight down. On the ground it acts along the
    // hero's own axis and presses it onto the slope. Scale 5 at normal gravity gives -49.05.
    if (!grounded || onObject) body->AddForce(Vector2(0, g) * (Shrunk() ? 0.6f : 1.0f));
    else body->AddForce(up * g);
    if (grounded) {
        jumpingUp = false;
        ungroundedTime = 0;
    } else if (ungroundedTime > 0.1f) {
        TiltTowardsGround();
    } else {
        ungroundedTime += dt;
    }
    Vector2 v = body->velocity();
    if (v.y < -25 && !onConvey) v.y = -25;
    if (!grounded && v.y > 30) v.y = 30;
    if (v.x != body->velocity().x || v.y != body->velocity().y) body->SetVelocity(v);
    // Renewed on every sixth step, so during a landing it can still hold the fall speed that
    // CheckBlockCollision looks for.
    if (velDelay <= 0) {
        lastVelocity = (std::fabs(v.x) < 0.1f && std::fabs(v.y) < 0.1f) ? Vector2() : v;
        velDelay = 5;
    } else {
        --velDelay;
    }
}

void PlayerController::HandleControls() {
    RigidBody* body = rb.get();
    if (!body) return;
    const bool jump = JumpHeld();
    jumpTap = false;
    bool skipFall = false;
    if (jump) {
        Jump();
        const Vector2 v = body->velocity();
        // Above the height limit the rise is stopped even with the input still held. Water and
        // freeFall are exempt, so swimming up and a knock-back are not cut.
        if (Height() > maxHeight && v.y > 0 && !underWater && freeFall <= 0) body->SetVelocity({v.x, 0});
    } else if (jumpingUp) {
        // Releasing early removes the remaining speed, so a short press gives a low jump.
        if (freeFall <= 0) body->SetVelocity({body->velocity().x, 0});
        jumpingUp = false;
        skipFall = true;
    }
    if (!skipFall && body->velocity().y < -0.5f && !grounded && !underWater) AnimatePlayer("Fall", 0.1f, 1, false);
    if (!jump) pressedJump = false;
    const bool left = LeftHeld(), rightKey = RightHeld();
    // With both directions held, Move runs twice and the right one, coming last, decides where the
    // hero faces.
    if (left) {
        direction = -1;
        Move();
    }
    if (rightKey) {
        direction = 1;
        Move();
    }
    if (!left && !rightKey && grounded) AnimatePlayer("Idle", 0.1f, -1, true);
    if (jumpingUp && body->velocity().y < 0) jumpingUp = false;
    // Cancels the fall speed once per jump, on the first grounded step; the jumps clear the flag
    // to arm it again.
    if (grounded && !alreadyFixedVelocity && body->velocity().y < 0 && conveyDelay <= 0) {
        if (freeFall <= 0) body->SetVelocity({body->velocity().x, 0});
        body->SetAngularVelocity(0);
        alreadyFixedVelocity = true;
    }
    // Another jump needs the input released and something to push off from: ground, water or, with
    // the wall wheel, a wall.
    if (!jump && (grounded || underWater || (againstWall && wheelUpgrade == "Wall"))) alreadyJumped = false;
}

// The mount is asked before the minecart. A null result means the hero moves on its own feet.
IRide* PlayerController::Ride() const {
    for (const auto& h : {mount, minecart})
        if (const Transform* t = h.get())
            if (auto* ride = t->gameObject().GetComponent<IRide>()) return ride;
    return nullptr;
}

void PlayerController::Move() {
    if (enterDoor || frog || rotating) return;
    if (IRide* ride = Ride()) {
        ride->Drive(direction);
        return;
    }
    RigidBody* body = rb.get();
    if (!body) return;
    Collider* feet = groundCollider.get();
    if (feet && moveMaterial && feet->sharedMaterial() != moveMaterial) feet->SetSharedMaterial(moveMaterial);
    const Vector2 vel = body->velocity();
    const bool sliding = (againstWall || wallPress > 0) && vel.y < 0;
    const float m = sliding ? 2.0f : 1.0f;
    // While the magnet pulls from afar or flies the hero, the pictures face the beam.
    const bool beamFacing =
        useMagnet && ((magnetObject && magnetDist > 1.2f) || magnetType == MagnetType::Attach);
    const bool face = (beamFacing ? magnetDir : direction) == 1;
    float walkLimit = walkSpeed, airLimit = airSpeed, k = 1;
    SpeedEffect* fx = speedEffect.get();
    if (wheelUpgrade == "Speed") {
        walkLimit *= 2;
        airLimit *= 2;
        k = 2;
        if (fx) fx->speeding = std::fabs(vel.x) > walkLimit - 3;
    } else if (fx) {
        fx->speeding = boost > 5;
    }
    // The forces below use k squared on plain ground, so the speed wheel's 2 pushes 4 times as
    // hard and a boost's 3 pushes 9 times.
    if (boost > 5 && direction == boostDir) k = 3;
    if (Boosting() && direction != lastSpeedDir) {
        // Reversing a boost while hanging upside down lets go of the surface: the hero is set
        // upright and keeps its speed towards the pressed side.
        if (transform().up().y < -0.1f) {
            SetBodyRotation(0);
            body->SetVelocity({std::fabs(vel.x) * static_cast<float>(direction), vel.y});
            boostDir = lastSpeedDir = direction;
            return;
        }
    }
    lastSpeedDir = direction;
    if (onConvey) walkLimit *= direction == conveyDir ? 1.5f : 0.2f;
    if (Shrunk()) {
        walkLimit *= 0.7f;
        airLimit *= 0.8f;
    }
    const Vector2 pos = body->position();
    const float dir = static_cast<float>(direction);
    // Falling onto a 45-degree slope rising ahead: stand on it at once.
    {
        const RaycastHit hit = Physics::Raycast(pos - up * 0.47f, Vector2(dir, 0), 0.6f,
                                                GameLayers::AllLayers & ~(Bit(GameLayers::Player) | Bit(GameLayers::UI)),
                                                QueryTriggers::Ignore);
        if (hit && !rotating && transform().up().y >= 0.8f && vel.y < -6) {
            const std::string& tag = hit.collider->tag();
            if ((tag == "Ground" || tag == "Solid" || tag == "Platform") &&
                std::fabs(hit.normal.y - hit.normal.x * -dir) < 0.15f) {
                SetUp(hit.normal);
                body->SetPosition(pos - hit.normal * 0.2f);
                up = hit.normal;
                wGrounded = true;
            }
        }
    }
    if (wGrounded) {
        const Vector2 dustOffset = right * (-dir * 0.4f) - up * 0.4f;
        const Vector3 tu = transform().up();
        if (underWater && Shrunk()) {
            body->AddForce(right * 50 * dir);
        } else if (((tu.x < -0.2f && direction == 1) || (tu.x > 0.2f && direction == -1)) && vel.y < 0) {
            body->AddForce(right * walkAcceleration * 4 * k * dir);
            Smoke(dustOffset);
        } else if (Vector2::Dot(vel, right) * dir < 0) {
            body->AddForce(right * walkAcceleration * 2 * k * dir);
            Smoke(dustOffset);
        } else {
            body->AddForce(right * walkAcceleration * k * k * dir);
        }
        const Vector2 v = body->velocity();
        // The velocity is split along the hero's axes, so the limit cuts the walking speed and
        // leaves the part towards or away from the ground unchanged.
        const float along = Vector2::Dot(v, right), across = Vector2::Dot(v, up);
        const float limit = GetMaxSpeed(walkLimit);
        if (along * dir > limit) body->SetVelocity(right * limit * dir + up * across);
        if (!Boosting()) {
            // Without a boost the lean stops at 50 degrees, so steeper surfaces can be run only
            // while boosting.
            const float r = FixedAngle(Rotation());
            if (r > 50 || r < -50) {
                SetBodyRotation(r > 0 ? 50.0f : -50.0f);
                body->SetAngularVelocity(0);
            }
        }
        AnimatePlayer("Walk", 0.08f, -1, true, face);
        // An additional push towards the surface for running up walls and overhead.
        if (Boosting() && transform().up().y <= 0.1f) body->AddForce(up * -30);
    } else {
        if (PlayerAnimator* a = pa.get()) a->SetFlipX(face);
        if (underWater && Shrunk()) {
            body->AddForce(right * 60 * dir);
            body->AddForce(Vector2(0, 45));
        } else if (underWater) {
            body->AddForce(right * 30 * dir);
        } else {
            body->AddForce(right * airAcceleration * dir);
        }
        if (underWater) {
            AnimatePlayer("Walk", 0.1f, -1, true, face);
            body->AddForce(right * swimAcceleration * dir);
        } else if (body->velocity().y < -0.5f) {
            AnimatePlayer("Fall", 0.1f, 1, false, face);
        }
        Vector2 v = body->velocity();
        const float limit = m * airLimit + boost;
        if (v.x * dir > limit) v.x = limit * dir;
        // Holding towards a wall slows the fall to 6 and raises dust.
        if (sliding && v.y < -6) {
            v.y = -6;
            Smoke(GameVar::vectorRight * dir * 0.4f);
        }
        body->SetVelocity(v);
        if (!Boosting()) {
            const float r = FixedAngle(Rotation());
            if (r > 55 || r < -55) SetBodyRotation(r > 0 ? 55.0f : -55.0f);
        }
    }
    // The early returns above skip this, so FixedUpdate treats riding and turning as not walking.
    moving = true;
}

// The first matching state wins, so freeFall overrides even a downward fan. Idling on the ground
// under water keeps the scale of the step before.
void PlayerController::SetGravityScale() {
    RigidBody* body = rb.get();
    if (!body) return;
    const Vector2 v = body->velocity();
    if (freeFall > 0) gravityScale = 1;
    else if (inFanDown) gravityScale = 10;
    else if (inSlime || inFan) gravityScale = 1;
    else if (!grounded && jumpingUp) gravityScale = underWater ? 1.0f : 2.0f;
    else if (!grounded) gravityScale = 5;
    else if (jumpingUp) gravityScale = underWater ? 1.0f : 2.0f;
    else if (moving) gravityScale = v.magnitude() < 2 ? 1.0f : 15.0f;
    else if (underWater) return;
    else {
        gravityScale = onConvey ? 1.0f : 5.0f;
        // Idle on ground nothing lifts the hero; the horizontal speed is capped at 40 in
        // both directions (a one-sided cap would let a leftward launch through).
        if (v.y > 0) body->SetVelocity({std::clamp(v.x, -40.0f, 40.0f), 0});
    }
}

void PlayerController::TiltTowardsGround() {
    RigidBody* body = rb.get();
    if (!body) return;
    body->SetFreezeRotation(true);
    // Straightens the body once per time in the air; OnFirstGround arms it again.
    if (fixedTilt) return;
    SetBodyRotation(0);
    body->SetAngularVelocity(0);
    fixedTilt = true;
}

void PlayerController::OnFirstGround() {
    if (RigidBody* body = rb.get()) body->SetFreezeRotation(false);
    fixedTilt = false;
    // Measured from the top of the arc, not from the take-off. Rising 1 and landing at the
    // starting height is a drop of 1, which plays a landing without sound or shake.
    const float drop = peakHeight - Height();
    const PlayMode* p = pm();
    const float g = p ? p->gravity : 1.0f;
    Game* hubObj = hub();
    if (drop > 1.5f) {
        if (g < 1) {
            AnimatePlayer("Land1", 0.07f, 1, false);
        } else {
            AnimatePlayer("Land2", 0.05f, 1, false);
            if (hubObj) {
                if (transform().localScale().x > 1.1f) {
                    hubObj->Sound(45);
                    hubObj->ScreenShake(0.8f);
                } else {
                    hubObj->Sound(44);
                }
            }
        }
    } else if (drop > 0.5f) {
        if (g > 1) AnimatePlayer("Land2", 0.05f, 1, false);
        else AnimatePlayer("Land1", 0.07f, 1, false);
    }
    // The next fall is measured from here and not from the old peak.
    peakHeight = Height();
}

// To be called after a change of scale. Below 0.8 the centre of mass shrinks along, and the
// animator and hats change to their small pictures.
void PlayerController::UpdateMass() {
    const Vector3 s = transform().localScale();
    const bool small = s.x < 0.8f;
    if (RigidBody* body = rb.get()) body->SetCenterOfMass(small ? Vector2(com.x * s.x, com.y * s.y) : com);
    if (PlayerAnimator* a = pa.get()) {
        a->sprites = small ? smolSprites : normalSprites;
        a->Refresh();
    }
    for (const auto* r : {&hat, &hatS})
        if (*r) (*r)->SetEnabled(!small);
    for (const auto* r : {&smHat, &smHatS})
        if (*r) (*r)->SetEnabled(small);
}

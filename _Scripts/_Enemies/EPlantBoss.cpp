/*
 * Cycles the boss between chomping on its surface and leaping off it. EnemyUpdate advances the
 * timers, then gives the step to a running quarter turn, or else to the chomp or the leap; a leap
 * ends in NewChomp, which plants moss, snaps the boss onto it and starts the next chomp.
 * Directions are reckoned from Up(), so walls and ceilings work like the floor, and Constrain has
 * to run again after each turn. phaseTime counts down in a chomp but up in a leap.
 */
#include "_Scripts/_Enemies/EPlantBoss.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/_Enemies/Moss.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;
using P = EPlantBoss::PlantBossPhase;

namespace {
constexpr float kMonchFrame = 0.05f;
constexpr float kFootRay = 1.1f;
constexpr float kFootOffset = 0.5f;
constexpr float kSideOffset = 0.5f;
} // namespace

void EPlantBoss::EnemyStart() {
    mask = ~enemyMask;
    const Vector2 up = Up(), right = Right();
    const int ux = static_cast<int>(up.x), uy = static_cast<int>(up.y);
    const int rx = static_cast<int>(right.x), ry = static_cast<int>(right.y);
    const PlayObject* p = po.get();
    const int x = p ? p->xPos : 0, y = p ? p->yPos : 0;
    // One moss goes under its own cell and one to the right of that: upright at (5, 3) they land
    // at (5, 2) and (6, 2).
    SpawnMoss(x - ux, y - uy);
    SpawnMoss(x - ux + rx, y - uy + ry);
    Constrain();
    phase = P::Chomping;
    phaseTime = kFirstChomp;
    Game::plantBoss = &gameObject();
}

// Leaves it free to move only along its up axis. Physics can't rotate it either; UpdateRotation
// turns it by setting the angle.
void EPlantBoss::Constrain() {
    RigidBody* body = rb.get();
    if (!body) return;
    const Vector2 up = Up();
    body->SetConstraints(std::abs(up.y) > std::abs(up.x) ? RigidBodyConstraints::FreezePositionX | RigidBodyConstraints::FreezeRotation
                                                         : RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotation);
}

Moss* EPlantBoss::SpawnMoss(int x, int y) {
    Moss* m = Moss::Spawn(gameObject(), x, y, 2);
    if (m) m->plantBoss = this;
    return m;
}

void EPlantBoss::Subscribe(Moss& moss) {
    for (const Handle<Moss>& h : landEvent_)
        if (h.get() == &moss) return;
    landEvent_.emplace_back(&moss);
}

void EPlantBoss::Unsubscribe(Moss& moss) {
    landEvent_.erase(std::remove_if(landEvent_.begin(), landEvent_.end(),
                                    [&moss](const Handle<Moss>& h) { return !h.get() || h.get() == &moss; }),
                     landEvent_.end());
}

void EPlantBoss::RaiseLand() {
    // A moss may leave while the event runs (a grab never removes one, but stay safe).
    const std::vector<Handle<Moss>> listeners = landEvent_;
    for (const Handle<Moss>& h : listeners)
        if (Moss* m = h.get()) m->GrabPlayer();
}

bool EPlantBoss::Animating() const {
    const SpriteAnimation* anim = sa.get();
    return anim && anim->loops != 0 && anim->frameDuration > 0;
}

void EPlantBoss::EnemyUpdate() {
    const Game* g = Hub();
    if (!g || !g->playing || minecart) return;
    const float dt = Time::fixedDeltaTime();
    goldTime = std::min(kTimerCap, goldTime + dt);
    shootTime = std::min(kTimerCap, shootTime + dt);
    // A turn takes the whole step: there is no foot push and phaseTime stands still, so the leap
    // can't time out meanwhile.
    if (rotating) {
        UpdateRotation();
        return;
    }
    // The push goes towards its own feet, not down the screen, so it holds the boss to a wall or
    // ceiling too and brings it back after a leap.
    if (RigidBody* body = rb.get()) body->AddForce(Up() * -kFootPush);
    // The wait runs only while no stalk is about and no request is pending. This class raises
    // needStalk but doesn't lower it.
    if (!needStalk && !Game::stalk.get()) {
        stalkTime -= dt;
        if (stalkTime <= 0) {
            stalkTime = kStalkEvery;
            needStalk = true;
        }
    }
    if (phase == P::Jumping) UpdateJumping();
    else UpdateChomping();
}

void EPlantBoss::UpdateChomping() {
    if (SpriteAnimation* anim = sa.get()) {
        // One pass at a time, started again as soon as it has finished.
        if (!Animating()) anim->StopAnimation();
        anim->Animate(monchAnimation, kMonchFrame, 1);
    }
    phaseTime -= Time::fixedDeltaTime();
    if (phaseTime <= 0) Jump();
}

void EPlantBoss::Jump() {
    if (RigidBody* body = rb.get()) body->SetVelocity(Up() * kLeapSpeed);
    phaseTime = 0;
    phase = P::Jumping;
    grounded = false;
    rotated = false;
}

void EPlantBoss::UpdateJumping() {
    phaseTime += Time::fixedDeltaTime();
    // A leap that finds no ground within 3 seconds ends without shake, sound or grab.
    if (phaseTime > kLongestLeap) {
        NewChomp();
        return;
    }
    // Contact in the first 0.25 s is ignored, so touching the surface at take-off isn't taken for
    // a landing.
    if (phaseTime >= kLandAfter && grounded) {
        if (Game* g = Hub()) {
            g->ScreenShake(kLandShake);
            g->Sound(kLandSound);
        }
        // Comes before NewChomp, so the mosses planted by this landing can't take part in its
        // grab.
        RaiseLand();
        NewChomp();
        return;
    }
    if (!rotated && !Animating()) {
        // Set before the draw: a leap gets one chance to turn, even when the draw or the wall
        // check says no.
        rotated = true;
        const int draw = Random::Range(0, 3);
        if (draw == 2) Rotate(1);
        else if (draw == 1) Rotate(-1);
    }
}

void EPlantBoss::Rotate(int dir) {
    // CheckForWall casts along the pointer's axes, so the pointer has to be turned first.
    if (GameObject* p = pointer.get()) p->transform().SetLocalEulerAngles({0, 0, static_cast<float>(dir) * 90});
    if (!CheckForWall()) return;
    rotating = true;
    rotateDir = dir;
    rotateProg = 0;
    newRot = transform().eulerAngles().z + static_cast<float>(dir) * 90;
}

bool EPlantBoss::CheckForWall() {
    const GameObject* p = pointer.get();
    if (!p) return false;
    const Vector3 r3 = p->transform().right(), u3 = p->transform().up();
    const Vector2 r{r3.x, r3.y}, u{u3.x, u3.y};
    const float sy = transform().localScale().y;
    const std::uint32_t layers = mask & static_cast<std::uint32_t>(GameVar::uiMask);
    // One ray starts at each foot as it would be after the turn, 1.1 times the scale out from the
    // centre. One hit is enough, but it has to lie more than 0.5 and at most 8 away: 3 will do,
    // 0.4 won't.
    for (const float side : {-1.0f, 1.0f}) {
        const Vector2 from = Position2() + r * (side * kSideOffset) + u * (-kFootRay * sy);
        const RaycastHit hit = Physics::Raycast(from, -u, kWallReach, layers, QueryTriggers::Ignore);
        if (hit && hit.distance > kWallNearest) return true;
    }
    return false;
}

void EPlantBoss::UpdateRotation() {
    const float dt = Time::fixedDeltaTime();
    const float turn = kTurnSpeed * dt;
    float z = transform().eulerAngles().z + turn * static_cast<float>(rotateDir);
    rotateProg += turn;
    // A quarter turn takes 0.25 s at 360 degrees a second. With steps of 0.02 s each adds 7.2, so
    // the 13th reaches 93.6 and the exact newRot replaces the overshoot.
    if (rotateProg >= 90) {
        rotating = false;
        z = newRot;
    }
    transform().SetEulerAngles({0, 0, z});
    if (RigidBody* body = rb.get()) body->SetRotation(z);
    // Up() has changed, and the old lock would hold the very axis it now has to fall along.
    if (!rotating) Constrain();
}

void EPlantBoss::NewChomp() {
    phase = P::Chomping;
    phaseTime = Random::Range(2.0f, 5.0f);
    PlayMode* pm = Session();
    if (!pm) return;
    const Vector2 up = Up(), right = Right();
    const float sy = transform().localScale().y;
    // The middle of the cells just under its feet (its feet are half its y scale below its
    // centre, where the snap below puts them): a point on a cell border would pick the
    // cell by rounding.
    const Vector2 feet = Position2() - up * (kFootOffset * sy + kFootOffset);
    const Vector2 a = pm->GetGridedPos(feet - right * kSideOffset);
    const Vector2 b = pm->GetGridedPos(feet + right * kSideOffset);
    SpawnMoss(static_cast<int>(a.x), static_cast<int>(a.y));
    SpawnMoss(static_cast<int>(b.x), static_cast<int>(b.y));
    // Onto the first moss's surface.
    const Vector3 m = pm->GetWorldPos(a);
    Vector3 at = transform().position();
    // Only the axis along up is snapped, to half a cell plus half its scale from the moss's
    // centre. Upright at scale 2 on a moss at y 3 gives 3 + 0.5 + 1 = 4.5; hanging under it gives
    // 1.5.
    if (std::abs(up.y) > std::abs(up.x)) {
        const float f = up.y > 0 ? 0.5f : -0.5f;
        at.y = m.y + f + sy * f;
    } else {
        const float f = up.x > 0 ? 0.5f : -0.5f;
        at.x = m.x + f + sy * f;
    }
    at.z = 0;
    transform().SetPosition(at);
    if (RigidBody* body = rb.get()) {
        body->SetPosition({at.x, at.y});
        body->SetVelocity({0, 0});
    }
}

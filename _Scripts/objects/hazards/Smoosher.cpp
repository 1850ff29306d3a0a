/*
 * Drives a crusher through four states: Update picks the state and sets the fall velocity, while
 * FixedUpdate makes the climb home. Every distance is measured from startPos, which Start and
 * Reset take from the current position. Start has to run first, because it finds the body and
 * builds the ray mask. The body's constraints follow the state: frozen in Rest and Waiting, only
 * rotation frozen in Falling and Rising.
 */
#include "_Scripts/objects/hazards/Smoosher.h"

#include <algorithm>

#include "_Scripts/objects/hazards/HazardSupport.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/GameLayers.h"

using namespace kvx;

namespace {
std::uint32_t Bit(int layer) { return 1u << layer; }
} // namespace

void Smoosher::Start() {
    po = gameObject().GetComponent<PlayObject>();
    rb = gameObject().GetComponent<RigidBody>();
    moveConstraint = RigidBodyConstraints::FreezeRotation;
    lockedConstraint = RigidBodyConstraints::FreezeAll;
    // Despite its name this holds the layers that do stop a fall: all but these four, so the
    // impact rays pass through the hero and other crushers.
    ignoreDynamic = ~(Bit(GameLayers::Dynamic) | Bit(GameLayers::Smoosher) | Bit(GameLayers::Player) | Bit(GameLayers::UI));
    playerLayer = GameLayers::Player;
    Lock();
    startPos = transform().position();
    state = SmoosherState::Rest;
    // The input keeps its place in the world while the crusher moves.
    if (PowerInput* in = leftInput.get(); in && needPower) in->transform().SetParent(nullptr, true);
}

// Start took the input out of the hierarchy, so it no longer goes away with the crusher and has to
// be destroyed here. One that has a parent again is left alone.
void Smoosher::OnDestroy() {
    if (PowerInput* in = leftInput.get(); in && needPower && in->transform().parent() == nullptr) Destroy(&in->gameObject());
}

void Smoosher::Reset() {
    startPos = transform().position();
    state = SmoosherState::Rest;
    waitTime = kRestWait;
    Lock();
    DrawArm();
}

bool Smoosher::CanDespawn() const { return (transform().position() - startPos).magnitude() < kHome; }

bool Smoosher::Powered() const {
    const PowerInput* in = leftInput.get();
    return needPower && in && in->powered;
}

void Smoosher::Lock() {
    if (RigidBody* body = rb.get()) {
        body->SetVelocity({0, 0});
        body->SetConstraints(lockedConstraint);
    }
}

void Smoosher::Move(SmoosherState next) {
    state = next;
    if (RigidBody* body = rb.get()) body->SetConstraints(moveConstraint);
}

void Smoosher::ToWaiting() {
    state = SmoosherState::Waiting;
    Lock();
    waitTime = kBottomWait;
}

// The arm spans half the distance on each side of its middle. At 4 units from the start d is 2,
// giving local y 2.5 and y scale 2.
void Smoosher::DrawArm() {
    GameObject* arm = stretcher.get();
    if (!arm) return;
    const float d = (transform().position() - startPos).magnitude() * 0.5f;
    arm->transform().SetLocalPosition({0, d + 0.5f, 0});
    arm->transform().SetLocalScale({0.7f, d, 1});
}

void Smoosher::Update() {
    DrawArm();
    if (needPower)
        if (SpriteRenderer* r = sr.get()) r->SetSprite(Powered() ? onSprite : offSprite);
    const float dt = Time::deltaTime();
    switch (state) {
    case SmoosherState::Rest:
        waitTime -= dt;
        // The timer stays at zero once it has run out, so an unpowered crusher looks again on
        // every frame until it finds the hero.
        if (waitTime <= 0) {
            waitTime = 0;
            LookForPlayer();
        }
        break;
    case SmoosherState::Falling: {
        const Vector3 down = -transform().up();
        if (RigidBody* body = rb.get()) body->SetVelocity({down.x * kFallSpeed, down.y * kFallSpeed});
        if ((transform().position() - startPos).magnitude() >= kReach) ToWaiting();
        LookForImpact();
        // Tested last so that lost power overrides a Waiting state set just above: the crusher
        // climbs at once and skips the bottom wait.
        if (needPower && !Powered()) Move(SmoosherState::Rising);
        return;
    }
    case SmoosherState::Waiting:
        waitTime -= dt;
        if (waitTime <= 0) {
            waitTime = 0;
            // Only an unpowered crusher climbs when the time is up. A powered one stays down until
            // its input goes off, which the test below checks even before the wait ends.
            if (!needPower) {
                Move(SmoosherState::Rising);
                return;
            }
        }
        if (needPower && !Powered()) Move(SmoosherState::Rising);
        return;
    case SmoosherState::Rising:
        // Coming within 0.1 of home counts as arrival. Both the transform and the body are put
        // exactly on startPos, so no small error builds up from one cycle to the next.
        if ((transform().position() - startPos).magnitude() < kHome) {
            transform().SetPosition(startPos);
            if (RigidBody* body = rb.get()) body->SetPosition({startPos.x, startPos.y});
            state = SmoosherState::Rest;
            Lock();
            waitTime = kRestWait;
        }
        break;
    }
    // Reached from Rest and Rising only, since the other two states return above. Power that comes
    // back during the climb therefore sends the crusher down again.
    if (Powered()) Move(SmoosherState::Falling);
}

void Smoosher::FixedUpdate() {
    if (state != SmoosherState::Rising) return;
    RigidBody* body = rb.get();
    if (!body) return;
    const Vector2 at = body->position(), home{startPos.x, startPos.y};
    const Vector2 to = home - at;
    const float step = (needPower ? kPoweredRiseSpeed : kRiseSpeed) * Time::fixedDeltaTime();
    const float len = to.magnitude();
    body->SetVelocity({0, 0});
    // With a fixed step of 0.02 s the climb covers 0.04 units, or 0.16 in powered mode. The last
    // step lands on home itself, which also avoids dividing by a zero length.
    body->MovePosition(len <= step ? home : at + to * (step / len));
}

void Smoosher::LookForPlayer() {
    if (needPower) return;
    const Vector3 p = transform().position(), down = -transform().up(), right = transform().right();
    const std::uint32_t mask = ~Bit(GameLayers::UI);
    // Both edges are tried before the middle, from 1.6 below the centre and 20 units on. Each ray
    // judges only the one hit it returns, so something solid above the hero can hide him.
    for (float side : {-kSide, kSide, 0.0f}) {
        const Vector3 from = p + down * kWatchDepth + right * side;
        const RaycastHit hit = Physics::Raycast({from.x, from.y}, {down.x, down.y}, kWatchLength, mask, QueryTriggers::Ignore);
        if (hit && (hit.collider->CompareTag("Player") || hit.collider->gameObject().layer() == playerLayer)) {
            Move(SmoosherState::Falling);
            return;
        }
    }
}

bool Smoosher::LookForImpact() {
    const Vector3 p = transform().position(), down = -transform().up(), right = transform().right();
    // These short rays cover 1.025 to 1.145 below the centre. The first one to hit ends the
    // search, so one landing gives one shake and one sound.
    for (float side : {-kSide, kSide, 0.0f}) {
        const Vector3 from = p + down * kImpactDepth + right * side;
        if (Physics::Raycast({from.x, from.y}, {down.x, down.y}, kImpactLength, ignoreDynamic, QueryTriggers::Ignore)) {
            ToWaiting();
            if (Game* g = hazards::Hub()) {
                g->ScreenShake(kShake);
                g->Sound(kImpactSound);
            }
            return true;
        }
    }
    return false;
}

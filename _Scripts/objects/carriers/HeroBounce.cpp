/*
 * Turns a touch into a push of the hero and a verdict for the caller. HeroBounce first finds the
 * hero, either on the touching object itself or through a ground sensor, which counts as a touch
 * from below. It then moves the hero along the line from the touched object's centre to the
 * hero's. Unsquash later takes back the scale that a shrunk hero's bounce leaves on the object.
 */
#include "_Scripts/objects/carriers/HeroBounce.h"

#include <algorithm>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/player/Grounder.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

namespace carriers {

namespace {
constexpr int kShrunkBounceSound = 62;
constexpr float kUnsquashRate = 5;
} // namespace

BounceResult HeroBounce(GameObject& self, GameObject& other) {
    PlayerController* hero = other.GetComponent<PlayerController>();
    bool fromBelow = false;
    if (!hero)
        if (const Grounder* g = other.GetComponent<Grounder>(); g && g->player.get()) {
            hero = g->player.get();
            fromBelow = true;
        }
    if (!hero) return BounceResult::NotHero;
    const Vector3 mine = self.transform().position(), theirs = hero->transform().position();
    const Vector2 d2 = Vector2(theirs.x - mine.x, theirs.y - mine.y).normalized();
    const Vector3 d3 = (theirs - mine).normalized() * kNudge;
    RigidBody* body = hero->rb.get();
    if (hero->Shrunk()) {
        hero->transform().SetPosition(theirs + d3);
        if (body) body->SetPosition({theirs.x + d3.x, theirs.y + d3.y});
        hero->freeFall = kFreeFall;
        if (body) body->SetVelocity(d2 * kShrunkBounceSpeed);
        self.transform().SetLocalScale({kSquash, kSquash, 1});
        if (Game* g = GameVar::g.get()) g->Sound(kShrunkBounceSound);
        if (fromBelow) hero->coyote = kShrunkCoyote;
        return BounceResult::ShrunkBounce;
    }
    // Landing on top or holding jump leaves the hero's position and speed alone, so a jump under
    // way is not cut off.
    if (!fromBelow && !hero->JumpHeld()) {
        hero->transform().SetPosition(theirs + d3);
        if (body) body->SetPosition({theirs.x + d3.x, theirs.y + d3.y});
        hero->freeFall = kFreeFall;
        if (body) body->SetVelocity(d2 * kPushSpeed);
    }
    if (fromBelow) hero->coyote = kLandCoyote;
    return BounceResult::Hero;
}

void Unsquash(Transform& t, float normal, float dt) {
    Vector3 s = t.localScale();
    // Testing x alone is enough because the bounce sets x and y alike: with dt 0.02 and a normal
    // of 1, both go 1.2, 1.1, 1.0.
    if (s.x <= normal) return;
    const float next = std::max(normal, s.x - kUnsquashRate * dt);
    const float nextY = std::max(normal, s.y - kUnsquashRate * dt);
    t.SetLocalScale({next, nextY, s.z});
}

} // namespace carriers

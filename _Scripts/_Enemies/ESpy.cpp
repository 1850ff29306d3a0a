/*
 * Alternates between waiting and jumping, with the jumping flag as the state. While waiting, a
 * delay runs out and then each step tests the hero through HeroJumpsNear; once in the air, only
 * being grounded again ends the jump and starts the next delay.
 */
#include "_Scripts/_Enemies/ESpy.h"

#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

using namespace kvx;

void ESpy::EnemyStart() { jumpDelay = kStartDelay; }

bool ESpy::HeroJumpsNear() const {
    const PlayerController* hero = Hero();
    if (!hero || hero->dead) return false;
    const Vector3 h = hero->transform().position(), s = transform().position();
    // A hero 0.9 lower still counts, one 1.1 lower does not. The speed test below also rules out a
    // hero who is falling past.
    if ((h - s).magnitude() > kNoticeDistance || h.y < s.y - kNoticeBelow || hero->grounded) return false;
    const RigidBody* body = hero->Body();
    return body && body->velocity().y > 0;
}

void ESpy::EnemyUpdate() {
    if (doJump) return;
    if (!jumping) {
        if (jumpDelay > 0) jumpDelay = std::max(0.0f, jumpDelay - Time::fixedDeltaTime());
        if (jumpDelay <= 0 && HeroJumpsNear()) Jump();
        return;
    }
    if (grounded) {
        if (SpriteAnimation* anim = sa.get()) anim->Animate("210", kFrameSeconds, 1);
        jumping = false;
        jumpDelay = kLandDelay;
    }
}

void ESpy::Jump() {
    const Vector2 up = Up();
    const Vector3 at = transform().position();
    // The small lift takes it off the surface before the impulse; transform and body are both
    // moved so that they agree.
    const Vector3 to{at.x + up.x * kLift, at.y + up.y * kLift, at.z};
    transform().SetPosition(to);
    if (RigidBody* body = rb.get()) {
        body->SetPosition({to.x, to.y});
        body->AddForce(up * jumpForce, ForceMode::Impulse);
    }
    if (SpriteAnimation* anim = sa.get()) anim->Animate("012", kFrameSeconds, 1);
    jumping = true;
    // Must be cleared here, or the next step would take the old ground contact for a landing.
    grounded = false;
}

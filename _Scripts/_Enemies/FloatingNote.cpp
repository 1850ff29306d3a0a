/*
 * Drives a note by physics through a rise, a sideways hover and a final flight. FixedUpdate picks
 * the phase from floatUp and launching; StopRise ends the rise, and Launch starts the flight from
 * outside. Beat only lifts the child sprite, so bobbing never disturbs the body's motion. Delete
 * either hands over to the PlayObject or calls UnRender, which leaves the boss's list, before
 * destroying the object.
 */
#include "_Scripts/_Enemies/FloatingNote.h"

#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/player/SpeedEffect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {
const Color kHurled{1, 0.65f, 0.65f, 1};

bool SessionRuns() {
    const Game* g = GameVar::g.get();
    return g && g->playing;
}

Vector2 HeroAt() {
    const Game* g = GameVar::g.get();
    const PlayHero* hero = g ? g->player.get() : nullptr;
    if (!hero) return {};
    const Vector3 p = hero->transform().position();
    return {p.x, p.y};
}

bool HasHero() {
    const Game* g = GameVar::g.get();
    return g && g->player.get();
}
} // namespace

void FloatingNote::Start() {
    if (!po) po = GetComponent<PlayObject>();
    startY = transform().position().y;
    floatUp = true;
    maxHeight = Random::Range(3.0f, 3.7f);
    if (SpriteRenderer* r = sr.get())
        if (const auto& look = sprites[static_cast<std::size_t>(Random::Range(0, 3))]) r->SetSprite(look);
    speed = Random::Range(6.0f, 8.0f);
}

void FloatingNote::FixedUpdate() {
    if (GameVar::paused) return;
    EBeatBoy* boss = beatBoy.get();
    if (!boss || !SessionRuns()) {
        Delete();
        return;
    }
    const float dt = Time::fixedDeltaTime();
    // The starting delay gives the note time to gain speed, since a body still at rest would count
    // as stalled.
    if (delay > 0) delay -= dt;
    if (launching) {
        LaunchStep(dt);
        return;
    }
    if (SpriteRenderer* r = sr.get()) {
        Transform& s = r->transform();
        // Sinks at 1 unit a second, so a full bob of 0.35 is gone after 0.35 seconds.
        if (s.localPosition().y > 0) s.SetLocalPosition(Vector3::MoveTowards(s.localPosition(), {0, 0, 0}, kSinkSpeed * dt));
    }
    RigidBody* body = rb.get();
    if (!body) return;
    if (floatUp && transform().position().y >= startY + maxHeight) StopRise();
    const Vector2 v = body->velocity();
    if (delay <= 0 && std::abs(v.x) < kStall && std::abs(v.y) < kStall) {
        // Stalled: under a ceiling while rising, against something while hovering.
        delay = kStallDelay;
        if (floatUp) StopRise();
        else direction = -direction;
    }
    if (floatUp) {
        body->AddForce({0, kRiseForce});
        return;
    }
    // The push goes against direction: 1 means pushed left. While the note still moves the other
    // way it is braked with 20, then driven by its own speed value. More than 1 to the right of
    // the boss sets 1, which brings it back.
    const float f = body->velocity().x * static_cast<float>(direction) > 0 ? kBrake : speed;
    body->AddForce({-static_cast<float>(direction) * f, 0});
    const float x = transform().position().x, bx = boss->transform().position().x;
    if (x > bx + kSwing) direction = 1;
    if (x < bx - kSwing) direction = -1;
}

void FloatingNote::StopRise() {
    if (RigidBody* body = rb.get()) {
        body->SetVelocity({0, 0});
        // Freezing y holds the hover height now that the rising force has ended.
        body->SetConstraints(RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotation);
    }
    floatUp = false;
    direction = HeroAt().x > transform().position().x ? 1 : -1;
}

void FloatingNote::Beat(int beatNum) {
    if (beatNum != beatType) return;
    if (SpriteRenderer* r = sr.get()) r->transform().SetLocalPosition({0, kBobHeight, 0});
}

void FloatingNote::Launch() {
    if (SpriteRenderer* r = sr.get()) r->SetColor(kHurled);
    if (SpeedEffect* fx = speedEffect.get()) fx->speeding = true;
    if (Collider* c = col.get()) c->SetEnabled(false);
    launching = true;
    launchTime = kLaunchSeconds;
    const Vector3 p = transform().position();
    // Aimed once and not normalized, so distance sets the speed: a hero 3 units away gives a
    // velocity of 6, and the note reaches that point in half a second. Without a hero it stays put
    // until its time runs out.
    launchDir = HasHero() ? HeroAt() - Vector2{p.x, p.y} : Vector2{0, 0};
    if (Game* g = GameVar::g.get()) g->Sound(EBeatBoy::kShotSound);
}

void FloatingNote::LaunchStep(float dt) {
    if (RigidBody* body = rb.get()) {
        // Lifts the y freeze set by StopRise; with it the note could only fly sideways.
        body->SetConstraints(RigidBodyConstraints::FreezeRotation);
        body->SetVelocity(launchDir * kLaunchSpeed);
    }
    launchTime -= dt;
    if (launchTime <= 0) Delete();
}

void FloatingNote::PlayerDamaged() {
    if (launching) Delete();
}

void FloatingNote::Delete() {
    // Several paths can end the same note, so a second call must do nothing.
    if (gameObject().destroyed()) return;
    if (PlayObject* p = po.get()) {
        p->ForcedUnRender();
    } else {
        UnRender();
        Destroy(&gameObject());
    }
}

void FloatingNote::UnRender() {
    if (EBeatBoy* boss = beatBoy.get()) boss->RemoveBeat(*this);
}

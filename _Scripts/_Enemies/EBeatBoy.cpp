/*
 * Two rhythms drive the boss: EnemyUpdate runs the current phase on each physics step, while the
 * beat clock decides when Beat advances the sixteen-step pattern and calls the notes registered in
 * sendBeats. Pattern steps walk, fire waves and release floating notes, and after three passes
 * comes the beam. A stomp during the beam starts the penguin phase, which spends the registered
 * notes one at a time and swaps the last for a homing note. TakeDamage lets a hit through only
 * from HomingHit, which leads to a hop and then back to the start of the pattern.
 */
#include "_Scripts/_Enemies/EBeatBoy.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/_Enemies/BeamNote.h"
#include "_Scripts/_Enemies/FloatingNote.h"
#include "_Scripts/_Enemies/HomingNote.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/AnimationController.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;
using P = EBeatBoy::BeatBoyPhase;

namespace {
constexpr float kAirFall = 8, kPushDown = 8, kMoveGravity = 5;
constexpr float kLedgeDistance = 0.7f, kLedgeHeight = 2;
constexpr float kSquash = 1.4f, kRelax = 2;
constexpr float kBigBoss = 1.5f, kLowMuzzle = 0.25f, kMuzzle = 0.7f, kBeamDrop = 0.25f;
constexpr float kNoteRise = 1.25f;
constexpr float kHopSpeed = 10, kHopPull = 2;
constexpr float kFromAboveMin = 25, kFromAboveMax = 155;
} // namespace

// ---- the beat clock ---------------------------------------------------------------------------

void BeatClock::Start(double now, int bpm) {
    beatTime = BeatMs(bpm);
    startTime = now;
    // beatTime is in milliseconds and the clock in seconds.
    endTime = startTime + beatTime / 1000.0;
    span = endTime - startTime;
    stored = false;
}

bool BeatClock::Check(double now) {
    if (now < endTime) return false;
    // The next beat is counted from the one that was due, not from now, so lateness never adds up:
    // with 500 ms beats, one due at 10.0 and noticed at 10.013 is followed by one at 10.5. A call
    // reports one beat at most, so a long gap is caught up over several calls.
    startTime = endTime;
    endTime += beatTime / 1000.0;
    span = endTime - startTime;
    return true;
}

void BeatClock::Hold(double now) {
    // The time left is measured on the first call of a hold and reused by the later ones. A beat
    // due at 10.5 and held at 10.2 has 0.3 seconds left, so a call at 15 moves it to 15.3.
    if (!stored) {
        rem = endTime - now;
        stored = true;
    }
    endTime = now + rem;
    startTime = endTime - span;
}

// ---- tables -----------------------------------------------------------------------------------

const EBeatBoy::Pattern& EBeatBoy::PatternFor(int stage, int pick) {
    static constexpr const Pattern* kTwo[3] = {&stepsPhase2a, &stepsPhase2b, &stepsPhase2c};
    static constexpr const Pattern* kThree[3] = {&stepsPhase3a, &stepsPhase3b, &stepsPhase3c};
    const int i = std::clamp(pick, 0, 2);
    // Stage 4 and the first stage have a single pattern each, so the pick matters in stages 2 and
    // 3 alone.
    if (stage >= 4) return stepsPhase4;
    if (stage == 3) return *kThree[i];
    if (stage == 2) return *kTwo[i];
    return stepsPhase1;
}

// With 6 hit points and a half of 3, the stages are 1 at 6, 2 at 5 and 4, 3 at 3 and 2, and 4 at
// the last point. Starting from the current stage keeps regained health from taking the fight
// back.
int EBeatBoy::StageFor(int hp, int maxHp, int halfHp, int current) {
    int stage = current;
    if (hp <= maxHp - 1) stage = std::max(stage, 2);
    if (hp <= halfHp) stage = std::max(stage, 3);
    if (hp == 1) stage = 4;
    return stage;
}

// ---- set-up -----------------------------------------------------------------------------------

float EBeatBoy::ScaleX() const { return transform().localScale().x; }

// A clock set on the boss takes precedence over the engine's, and with neither the time is 0.
double EBeatBoy::Now() const {
    if (clock) return clock->Now();
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->clock().Now() : 0;
}

void EBeatBoy::EnemyStart() {
    maxHealth = health;
    // Integer division would make half of a single hit point zero.
    halfHealth = health == 1 ? 1 : health / 2;
    sendBeats.clear();
    ac = GetComponentInChildren<AnimationController>(true);
    transform().SetEulerAngles({0, 0, 0});
    if (RigidBody* body = rb.get()) body->SetRotation(0);
    phase = P::Walk;
    beatNum = 0;
    beatReps = 0;
    randStep = Random::Range(0, 3);
    fireDamage = 0;
    beat.Start(Now(), bpm);
    beat1 = true;
    step1 = true;
    if (SpriteAnimation* h = headphones.get()) h->gameObject().SetActive(false);
}

// Moves the due beat along with the pause, so beats do not pile up and burst out when play goes
// on.
void EBeatBoy::EnemyPauseUpdate() { beat.Hold(Now()); }

// ---- every physics step -----------------------------------------------------------------------

void EBeatBoy::EnemyUpdate() {
    beat.Resume();
    const Game* g = Hub();
    const PlayObject* p = po.get();
    if (!g || !g->playing || minecart || (p && p->topParent.get())) return;
    bossPhase = StageFor(health, maxHealth, halfHealth, bossPhase);
    const float dt = Time::fixedDeltaTime();
    if (damDelay > 0) damDelay -= dt;
    if (GameObject* s = spriteObject.get()) {
        const Vector3 scale = s->transform().localScale();
        // Undoes the squash from BouncePlayer: from 1.4 back to 1 takes a little under 0.3
        // seconds.
        if (scale.x > 1) s->transform().SetLocalScale(Vector3::MoveTowards(scale, {1, 1, 1}, kRelax * dt));
    }
    walkSpeed = (bossPhase <= 2 ? 2.0f : 4.0f) * ScaleX();
    if (AnimationController* a = ac.get()) a->SetFlipped(direction == 1);
    FixWalkAngle();
    RigidBody* body = rb.get();
    // Off the ground it falls at a fixed speed. The damage phase is left out because this would
    // cancel its upward hop.
    if (body && !grounded && phase != P::Damage) body->SetVelocity(Up() * -kAirFall);
    // Set ahead of the phase step on purpose: PenguinStep sets the gravity to zero later in the
    // same step.
    if (body && phase != P::Walk) body->SetGravityScale(kMoveGravity);
    phaseTime -= dt;
    switch (phase) {
    case P::Walk: Walking(); break;
    case P::Penguin: PenguinStep(); break;
    case P::Beam: BeamStep(); break;
    case P::Damage: HurtHop(); break;
    default: break;
    }
    // The beat comes after the phase step, so a phase it starts gets its first step on the next
    // physics step.
    if (!dead && beat.Check(Now())) Beat();
}

void EBeatBoy::Beat() {
    // In the beam, penguin and damage phases the pattern stands still, but the notes still hear
    // the beat.
    if (phase == P::Walk || phase == P::Shoot || phase == P::ShootUp) NextStep();
    // A note may leave play while it hears the beat: go over a copy.
    const std::vector<Handle<Component>> listeners = sendBeats;
    for (const Handle<Component>& h : listeners)
        if (auto* l = dynamic_cast<IBeatListener*>(h.get())) l->Beat(beat1 ? 1 : 0);
    // Listeners get 1 and 0 in turn, the same two values a floating note is given as its beatType.
    beat1 = !beat1;
}

void EBeatBoy::NextStep() {
    const Pattern& steps = PatternFor(bossPhase, randStep);
    // Steps 0 to 15 make one pass. The third wrap raises beatReps to 3, so from a fresh start 48
    // beats are played and the 49th begins the beam.
    if (beatNum > 15) {
        beatNum = 0;
        ++beatReps;
        randStep = Random::Range(0, 3);
        if (beatReps > 2) {
            StartBeam();
            return;
        }
    }
    switch (steps[static_cast<std::size_t>(beatNum)]) {
    case 1: WalkStep(); break;
    case 3: WaveShot(); break;
    // Codes 4 and 5 are the two halves of one throw: the first just aims up, the second releases
    // the note. A code not listed here is a rest of one beat.
    case 4:
        shootStep = 0;
        NoteStep();
        break;
    case 5:
        shootStep = 1;
        NoteStep();
        break;
    default: break;
    }
    ++beatNum;
}

// ---- steps of the pattern ---------------------------------------------------------------------

void EBeatBoy::Play(const char* name, float frameTime, bool loop) {
    if (AnimationController* a = ac.get()) a->PlayAnimation(name, frameTime, loop);
}

void EBeatBoy::StopAnimation() {
    if (AnimationController* a = ac.get()) a->StopAnimation();
}

void EBeatBoy::WalkStep() {
    const bool fast = bossPhase >= 3;
    Play(step1 ? "Step1" : "Step2", fast ? 0.02f : 0.04f, false);
    step1 = !step1;
    // The time Walking may keep moving after this beat; the faster stages take shorter steps but
    // walk at twice the speed.
    walkTime = fast ? 0.12f : 0.25f;
}

void EBeatBoy::FacePlayer() {
    // Without a hero the boss keeps the way it was facing.
    if (const PlayerController* hero = Hero())
        direction = transform().position().x < hero->transform().position().x ? 1 : -1;
    if (AnimationController* a = ac.get()) a->SetFlipped(direction == 1);
}

GameObject* EBeatBoy::Make(const GameObject& templ, Vector3 at) {
    GameObject* made = Instantiate(templ, at, Quaternion::identity());
    // The copy is switched on here, so a template may be kept inactive.
    made->SetActive(true);
    return made;
}

void EBeatBoy::WaveShot() {
    StopAnimation();
    FacePlayer();
    Play("Shoot", 0.06f, false);
    StartRoutine(FireWave());
}

Routine EBeatBoy::FireWave() {
    co_await WaitSeconds(kWaveDelay);
    const GameObject* templ = waveTemplate.get();
    // The boss may have died during the wait. Its place and direction are also read after it, so
    // the wave starts from where the boss is by then.
    if (!templ || dead) co_return;
    Vector3 at = transform().position();
    at.x += static_cast<float>(direction) * kMuzzle;
    if (ScaleX() > kBigBoss) at.y -= kLowMuzzle;
    GameObject* wave = Make(*templ, at);
    if (Game* g = Hub()) g->Sound(kShotSound);
    const Vector3 r = transform().right() * static_cast<float>(direction);
    // The wave's up axis is laid along the way the boss faces.
    wave->transform().SetUp(r);
    const float s = ScaleX() + 0.1f;
    wave->transform().SetLocalScale({s, s, 1});
}

void EBeatBoy::NoteStep() {
    StopAnimation();
    if (shootStep != 1) {
        Play("AimUp", 0.03f, false);
        return;
    }
    if (const GameObject* templ = floatTemplate.get()) {
        Vector3 at = transform().position();
        at.y += kNoteRise;
        GameObject* made = Make(*templ, at);
        if (auto* note = made->GetComponent<FloatingNote>()) {
            // The link works both ways: the note knows its boss, and the boss calls the note on
            // each beat until RemoveBeat or the penguin phase takes it off the list.
            note->beatBoy = this;
            note->beatType = currentBeatType ? 1 : 0;
            sendBeats.emplace_back(note);
        }
        // Its body must not push the boss about, nor the boss it.
        for (Collider* mine : gameObject().GetComponentsInChildren<Collider>(true))
            for (Collider* its : made->GetComponentsInChildren<Collider>(true)) Physics::IgnoreCollision(*mine, *its);
        // Made in play: leaving, it must not free a placed object's cell.
        if (auto* p = made->GetComponent<PlayObject>()) p->spawned = true;
        if (Game* g = Hub()) g->AddToObjects(made);
        if (const GameObject* fx = shootEffect.get()) Make(*fx, at)->transform().SetLocalScale({2, 2, 1});
    }
    if (Game* g = Hub()) g->Sound(kShotSound);
    // Flipped even when no note was made, so the two types keep alternating with the throws.
    currentBeatType = !currentBeatType;
    Play("ShootUp", 0.03f, false);
}

// ---- phases -----------------------------------------------------------------------------------

void EBeatBoy::Walking() {
    RigidBody* body = rb.get();
    if (!body) return;
    const Vector2 at = Position2();
    body->AddForceAtPosition(Up() * -kPushDown, {at.x, at.y - 0.4f});
    if (walkTime > 0) {
        walkTime -= Time::fixedDeltaTime();
        if (grounded) {
            Walk();
            CheckStuck();
            CheckForLedges(kLedgeDistance, kLedgeHeight);
        }
    }
    // Between steps the boss stands still sideways but keeps its vertical speed, so it can go on
    // falling.
    if (walkTime <= 0) body->SetVelocity({0, body->velocity().y});
}

void EBeatBoy::StartBeam() {
    phase = P::Beam;
    phaseTime = kBeamSeconds;
    // It turns to the hero here and not again in BeamStep, so the beam keeps its side and can be
    // dodged by getting behind the boss.
    FacePlayer();
    beamTime = 0.1f;
    if (SpriteAnimation* h = headphones.get()) {
        h->gameObject().SetActive(true);
        h->Animate("012", 0.05f, -1);
        Vector3 local = h->transform().localPosition();
        // The absolute value puts the headphones behind the boss whichever side an earlier beam
        // left them on.
        local.x = std::abs(local.x) * static_cast<float>(-direction);
        h->transform().SetLocalPosition(local);
    }
    if (Game* g = Hub()) g->Sound(kBeamSound);
}

void EBeatBoy::BeamStep() {
    if (phaseTime <= 0) {
        if (SpriteAnimation* h = headphones.get()) h->gameObject().SetActive(false);
        ReturnToWalk();
        return;
    }
    Play("Beam", 0.04f, true);
    beamTime -= Time::fixedDeltaTime();
    if (beamTime > 0) return;
    const Vector3 s = transform().localScale();
    // Segments are spaced by size: every 0.2 seconds at scale 1, every 0.3 at 1.5. Each second one
    // is made 0.2 larger, which gives the beam its pulse.
    beamTime = s.x * 0.2f;
    const GameObject* templ = beamTemplate.get();
    if (!templ) return;
    Vector3 at = transform().position();
    at.x += static_cast<float>(direction) * kMuzzle;
    at.y -= kBeamDrop;
    if (s.x > kBigBoss) at.y -= kLowMuzzle;
    GameObject* segment = Make(*templ, at);
    segment->transform().SetUp(transform().right() * static_cast<float>(direction));
    const float grow = beamPulse ? 0.2f : 0;
    segment->transform().SetLocalScale({s.x + grow, s.y + grow, 1});
    if (auto* b = segment->GetComponent<BeamNote>()) b->beatBoy = this;
    beamPulse = !beamPulse;
}

void EBeatBoy::StartPenguin() {
    runSpeed = 0;
    phase = P::Penguin;
    phaseTime = kPenguinSeconds;
    if (SpriteAnimation* h = headphones.get()) h->gameObject().SetActive(false);
    if (Game* g = Hub()) g->Sound(kPenguinSound);
}

void EBeatBoy::PenguinStep() {
    const GameObject* flying = currentLaunch.get();
    // The next note waits until the one hurled before is gone and enough of the phase time has run
    // down.
    if (!flying && phaseTime <= kHurlAt) {
        // Notes that left play are dropped first, so the count below is of living notes and the
        // right branch is taken.
        std::erase_if(sendBeats, [](const Handle<Component>& h) { return !h.get(); });
        const int left = static_cast<int>(sendBeats.size());
        if (left >= 2) {
            const auto pick = static_cast<std::size_t>(Random::Range(0, left));
            auto* note = dynamic_cast<FloatingNote*>(sendBeats[pick].get());
            // Taken off the list before the launch, so it can neither be picked again nor hear
            // further beats from here.
            sendBeats.erase(sendBeats.begin() + static_cast<std::ptrdiff_t>(pick));
            if (note) {
                note->Launch();
                currentLaunch = &note->gameObject();
            }
            phaseTime = kPenguinSeconds;
        } else if (left == 1) {
            Component* last = sendBeats.front().get();
            auto* listener = dynamic_cast<IBeatListener*>(last);
            // The list is emptied before Delete, so a RemoveBeat call made while the note goes
            // finds nothing to erase. The note's position is read before that too, as the homing
            // note starts beside it.
            sendBeats.clear();
            if (const GameObject* templ = homingTemplate.get(); templ && last) {
                Vector3 at = last->transform().position();
                at.x += static_cast<float>(direction) * kMuzzle;
                GameObject* made = Make(*templ, at);
                if (auto* homing = made->GetComponent<HomingNote>()) {
                    homing->beatBoy = this;
                    homing->delay = 0.25f;
                }
            }
            if (listener) listener->Delete();
            if (Game* g = Hub()) g->Sound(kShotSound);
            phaseTime = kPenguinSeconds;
        } else if (phaseTime <= 0) {
            ReturnToWalk();
            return;
        }
    } else if (phaseTime <= 0) {
        ReturnToWalk();
        return;
    }

    Play("Run", 0.03f, true);
    FacePlayer();
    const float c = health > halfHealth ? 1.0f : 1.7f;
    const float target = c * 3 * static_cast<float>(direction);
    const float stepMax = c * 10 * Time::fixedDeltaTime();
    // The speed creeps towards the target instead of jumping to it, so the boss slides when the
    // hero gets behind it. Turning from 3 to -3 at 10 units a second squared takes 0.6 seconds;
    // below half health both figures are 1.7 times higher and the turn takes as long.
    runSpeed = std::abs(target - runSpeed) <= stepMax ? target : runSpeed + std::copysign(stepMax, target - runSpeed);
    float convey = 1;
    if (onConvey > 0) convey = direction == conveyDir ? 1.3f : 0.4f;
    const float size = ScaleX() < 0.8f ? 0.75f : 1.0f;
    RigidBody* body = rb.get();
    if (!body) return;
    body->SetVelocity(Right() * (runSpeed * convey * size));
    body->SetGravityScale(0);
    if (!grounded) {
        transform().SetEulerAngles({0, 0, 0});
        body->SetRotation(0);
        // The velocity was set afresh above, so the fall speed does not build up from step to
        // step.
        body->SetVelocity({body->velocity().x, body->velocity().y - kAirFall});
    }
}

void EBeatBoy::TakeDamage(int amount, float dmgDelay, float delay, bool squish) {
    if (!homingHit_) {
        // A cookie-fed touch marks a kill for the next hit; for this boss there is none.
        cookieDeath = false;
        return;
    }
    Enemy::TakeDamage(amount, dmgDelay, delay, squish);
}

void EBeatBoy::HomingHit() {
    // The flag is up for just this one call, so a hit from elsewhere stays shut out before and
    // after it.
    homingHit_ = true;
    TakeDamage(1, 0.25f, false);
    homingHit_ = false;
    StartDamage();
}

void EBeatBoy::StartDamage() {
    // Cuts short whatever phase was running. Notes still registered stay on the list.
    phase = P::Damage;
    phaseTime = kDamageSeconds;
}

void EBeatBoy::HurtHop() {
    if (phaseTime <= 0) {
        ReturnToWalk();
        return;
    }
    RigidBody* body = rb.get();
    if (!body) return;
    // Each landing within the phase starts another hop; the sideways speed is left as it was.
    if (grounded) body->SetVelocity({body->velocity().x, kHopSpeed});
    body->AddForce({0, -kHopPull});
}

void EBeatBoy::ReturnToWalk() {
    // The pattern starts over from its first step with no passes counted, so another beam is three
    // full passes away unless the phase is broken off again.
    walkTime = 0;
    phase = P::Walk;
    beatNum = 0;
    beatReps = 0;
    randStep = Random::Range(0, 3);
}

void EBeatBoy::RemoveBeat(const IBeatListener& listener) {
    std::erase_if(sendBeats, [&](const Handle<Component>& h) {
        // Compared as listener pointers, since a handle holds the component and the two addresses
        // need not be equal.
        return dynamic_cast<const IBeatListener*>(h.get()) == &listener;
    });
}

// ---- contact with the hero --------------------------------------------------------------------

void EBeatBoy::ExtraCollisionEnter(const Collision& /*contact*/, bool wasPlayer) {
    if (!wasPlayer || frozen) return;
    PlayerController* hero = Hero();
    if (!hero) return;
    const Vector3 hp = hero->transform().position();
    const float a = AngleBetweenVector2(Position2(), {hp.x, hp.y});
    // The window is centred on 90 degrees and reaches 65 to either side; contacts outside it hurt
    // the hero in all phases.
    const bool fromAbove = a > kFromAboveMin && a < kFromAboveMax;
    if (phase == P::Penguin) {
        // The stomp that starts this phase sets damDelay to 1 second, so the hero is not hurt for
        // still being on top. After that even a touch from above hurts.
        if (fromAbove && damDelay > 0) return;
        DamagePlayer(*hero);
        return;
    }
    if (!fromAbove) {
        DamagePlayer(*hero);
        return;
    }
    if (phase != P::Beam) {
        BouncePlayer(*hero);
        return;
    }
    if (RigidBody* body = hero->rb.get()) body->SetVelocity({body->velocity().x, kStompBounce});
    hero->freeFall = 0.15f;
    hero->springing = true;
    hero->springTime = 0.1f;
    if (Game* g = Hub()) {
        const SpriteAnimation* h = headphones.get();
        // The effect is placed at the headphones, falling back to the boss itself, before
        // StartPenguin switches them off.
        const Vector3 at = h ? h->transform().position() : transform().position();
        const Vector3 s = transform().localScale();
        g->Effect(kHeadphonesEffect, at, {s.x * 2, s.y * 2, 1});
    }
    damDelay = 1;
    StartPenguin();
}

void EBeatBoy::BouncePlayer(PlayerController& hero) {
    Vector3 at = hero.transform().position();
    at.y += 0.1f;
    // The hero is lifted a little, transform and body alike, to part the two before the upward
    // speed is set. The boss loses no health; its picture just swells and is eased back by
    // EnemyUpdate.
    hero.transform().SetPosition(at);
    hero.freeFall = 0.6f;
    if (RigidBody* body = hero.rb.get()) {
        body->SetPosition({at.x, at.y});
        body->SetVelocity({body->velocity().x, 15});
    }
    if (Game* g = Hub()) g->Sound(kBounceSound);
    if (GameObject* s = spriteObject.get()) s->transform().SetLocalScale({kSquash, kSquash, 1});
}

// EEvilZelmo: set-up, the per-step bookkeeping, the cut scene, the phase machine,
// contacts, powers, pick-ups and death.
#include "_Scripts/_Enemies/EEvilZelmo.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/_Enemies/DefeatedZelmo.h"
#include "_Scripts/_Enemies/EvilZelmoAnimator.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/play/DamageDealer.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/player/PlayerAnimator.h"
#include "_Scripts/player/PlayerController.h"
#include "_Scripts/player/Powerup.h"
#include "_Scripts/player/SpeedEffect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {
constexpr int kSoundBurstA = 11, kSoundBurstB = 12, kSoundWake = 60, kSoundPower = 59, kSoundPowerGone = 26;
constexpr int kSoundCrash = 29;
constexpr int kEffectBreak = 14, kEffectPower = 5;
constexpr float kBreakScale = 1.2f, kBreakShake = 0.8f, kCrashShake = 0.7f;
constexpr int kBossTrack = 3;
constexpr float kBlinkSwitch = 2.0f / 3.0f, kBlinkLow = 0.3f, kBlinkHigh = 0.8f;
constexpr float kSpinSpeed = -90;
// How long a phase lasts when its start sets no time of its own.
constexpr float kSwitchFallback = 0.2f;
constexpr float kCookieSeconds = 8;
constexpr float kSinkOnStart = 0.05f;
constexpr float kTendonWake = 1.5f;
constexpr float kCutGlitch = 1, kCutWake = 2;

// An unknown layer name gives 0, which changes no mask, instead of a shift by a negative number.
std::uint32_t LayerBit(const char* name) {
    const int l = Layers::NameToLayer(name);
    return l >= 0 ? 1u << l : 0u;
}

// Lands exactly on the target when it is within one step, so the value cannot overshoot and swing
// around it.
float MoveTowards(float from, float to, float maxStep) {
    if (std::abs(to - from) <= maxStep) return to;
    return from + (to > from ? maxStep : -maxStep);
}
} // namespace

// ---- tables -----------------------------------------------------------------------------------

const std::vector<EvilZelmoPhase>& EEvilZelmo::StageOneTable() {
    using P = EvilZelmoPhase;
    // Repeats are weights for the draw in SwitchPhase: charging has three chances in eight,
    // jumping two, the others one each.
    static const std::vector<P> t = {P::Walking,  P::Chasing,  P::Shooting, P::Charging,
                                     P::Charging, P::Charging, P::Jumping,  P::Jumping};
    return t;
}

const std::vector<EvilZelmoPhase>& EEvilZelmo::StageThreeTable() {
    using P = EvilZelmoPhase;
    // Out of ten chances jumping has three, spiking, shooting and charging two each, and chasing
    // one.
    static const std::vector<P> t = {P::Spiking,  P::Spiking,  P::Chasing, P::Shooting, P::Shooting,
                                     P::Charging, P::Charging, P::Jumping, P::Jumping,  P::Jumping};
    return t;
}

const std::vector<EvilZelmoPhase>& EEvilZelmo::ImmobileTable() {
    using P = EvilZelmoPhase;
    // Holds only moves that need no travel. SwitchPhase alternates without reading a table while
    // the boss is immobile, so this one counts only if it can move again.
    static const std::vector<P> t = {P::Walking, P::Walking, P::Shooting};
    return t;
}

// The mode picks the easy or chase-only variant and its health. An enemyHP other than 1 then
// replaces the three numbers but keeps the variant flags, so an easy boss with extra health is
// still easy.
EEvilZelmo::Health EEvilZelmo::HealthFor(int mode, bool hasPlacement, int enemyHP) {
    Health h;
    if (hasPlacement && mode == 1) h = {true, false, 10, 4, 2};
    else if (hasPlacement && mode == 2) h = {false, true, 15, 8, 4};
    if (!hasPlacement || enemyHP == 1) return h;
    // A broken file's extra health must not leave a living double at 0 or below.
    const int total = std::max(1, enemyHP + 14);
    // The thresholds stay in proportion: enemyHP 2 gives 16 health, with set2 at 8 (8.53 rounded
    // down) and set3 at 4 (4.27 rounded down). Totals of 1 and 2 are set by hand, and from 3 up
    // neither threshold falls below 1.
    h.health = total;
    if (total == 1) {
        h.set2 = h.set3 = 0;
    } else if (total == 2) {
        h.set2 = h.set3 = 1;
    } else {
        h.set2 = std::max(static_cast<int>(std::floor(static_cast<float>(total) * 0.53333336f)), 1);
        h.set3 = std::max(static_cast<int>(std::floor(static_cast<float>(total) * 0.26666668f)), 1);
    }
    return h;
}

// ---- set-up -----------------------------------------------------------------------------------

void EEvilZelmo::EnemyStart() {
    mask = ~(LayerBit("Dynamic Enemy") | LayerBit("Player") | LayerBit("Dynamic"));
    player = Hero();
    if (PlayerController* hero = player.get()) pa = hero->pa.get();

    const PlayObject* p = po.get();
    const Placement* placed = p ? p->placement : nullptr;
    int mode = 0;
    // The value is checked and clamped before the cast, because converting NaN or a float outside
    // int's range is undefined. The cast drops the fraction, so 1.9 selects mode 1.
    if (placed && !placed->optionData.empty() && std::isfinite(placed->optionData[0]))
        mode = static_cast<int>(std::clamp(placed->optionData[0], -1000.0f, 1000.0f));
    const Health h = HealthFor(mode, placed != nullptr, placed ? placed->enemyHP : 1);
    easyMode = h.easy;
    chaseOnly = h.chase;
    health = h.health;
    maxHealth = static_cast<float>(h.health);
    set2Health = h.set2;
    set3Health = h.set3;

    if (EvilZelmoAnimator* a = anim.get()) {
        a->ec = this;
        a->AddAnimation("Idle", {0});
        a->AddAnimation("Still", {0});
        a->AddAnimation("Walk", {1, 2, 3, 4});
        a->AddAnimation("Jump", {5, 6});
        a->AddAnimation("Fall", {7});
        a->AddAnimation("Land1", {8, 0});
        a->AddAnimation("Land2", {8, 9, 8, 0});
        a->AddAnimation("Swim", {5, 6, 5, 0});
        a->AddAnimation("DeadBody", {10});
        a->AddAnimation("ChargeUp", {9, 0});
        a->AddAnimation("Glitch", {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0,
                                   0, 0, 1, 1, 1, 1, 1, 2, 3, 4, 5, 6, 7, 7, 7, 8, 8, 8, 7, 7, 7, 8});
        a->AddAnimation("Mouth", {9});
        a->AddAnimation("Full", {11});
        a->AddAnimation("Blank", {8});
    }

    // CheckGrid sends the boss back to this position and rotation if it leaves the grid.
    safePos = transform().position();
    safeRot = transform().eulerAngles();
    nextPhases = StageOneTable();

    // The boss lies dormant: kinematic, and with the low layers excluded. The end of Cutscene
    // undoes each of these, so a new restriction here needs its release there.
    waiting = true;
    phase = Phase::Cutscene;
    ignoreAll_ = true;
    ApplyExcludes();
    SetKinematic(true);
    if (EvilZelmoAnimator* a = anim.get()) {
        a->PlayAnimationB("DeadBody", kFrameTime, 1);
        a->PlayAnimationH("Blank", kFrameTime, 1);
    }
    Vector3 at = transform().position();
    at.y -= kSinkOnStart;
    transform().SetPosition(at);
    if (RigidBody* body = rb.get()) body->SetPosition({at.x, at.y});
    if (GameObject* s = headSpikes.get()) s->SetActive(false);
    if (GameObject* s = lateSpike.get()) s->SetActive(false);
    if (GameObject* s = spinSpike.get()) s->SetActive(false);
    SetPowerNone();
}

// ---- every physics step -----------------------------------------------------------------------

bool EEvilZelmo::RunningPlay() const {
    const Game* g = Hub();
    return g && g->playing;
}

bool EEvilZelmo::Immobile() const { return HangsOrPinned(); }

// The stage flags live on the animator, so without one the boss stays in stage one.
bool EEvilZelmo::Stage2() const {
    const EvilZelmoAnimator* a = anim.get();
    return a && a->set2;
}

bool EEvilZelmo::Stage3() const {
    const EvilZelmoAnimator* a = anim.get();
    return a && a->set3;
}

void EEvilZelmo::EnemyUpdate() {
    const float dt = Time::fixedDeltaTime();
    // Phases whose delay ended; a start may queue another, which waits for the next step.
    if (!pending.empty()) {
        // Due phases are copied out before any is started, because a start may push onto pending
        // and invalidate the iterator of this loop.
        std::vector<PendingPhase> due;
        for (auto it = pending.begin(); it != pending.end();) {
            it->delay -= dt;
            if (it->delay <= 0) {
                due.push_back(*it);
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
        for (const PendingPhase& d : due) StartPhase(d.phase);
    }

    const PlayObject* p = po.get();
    // The queue above is served before this check, so a queued phase still starts while the boss
    // is carried or play is halted; the timers below stand still.
    if (!RunningPlay() || (p && (p->topParent.get() || p->minecart)) || minecart) return;

    if (chaseOnly && phase != Phase::Cutscene) {
        phase = Phase::Chasing;
        // Topping the timer up on each step keeps the countdown below from reaching SwitchPhase,
        // provided the hold is longer than one step.
        phaseTime = std::max(phaseTime, kChaseOnlyHold);
    }
    if (Stage2()) {
        powerTime += dt;
        if (powerTime >= kPowerDrawSeconds) {
            RandomPower(true);
            powerTime = 0;
        }
    }
    // The sprites switch between two opacities with the shared sine. When the time runs out,
    // noHarm is set to exactly 0 before ApplyExcludes reads it, which brings contact with the hero
    // back.
    if (noHarm > 0) {
        const PlayMode* pm = Session();
        const float sine = pm ? pm->commonSin : 0;
        SetEnemyColor({1, 1, 1, sine < kBlinkSwitch ? kBlinkLow : kBlinkHigh});
        noHarm -= dt;
        if (noHarm <= 0) {
            noHarm = 0;
            ApplyExcludes();
            SetEnemyColor(Color::white());
        }
    }
    if (GameObject* spin = spinSpike.get(); spin && spin->activeSelf()) {
        Vector3 e = spin->transform().localEulerAngles();
        // A full turn takes 4 s.
        e.z += kSpinSpeed * dt;
        spin->transform().SetLocalEulerAngles(e);
    }
    UpdateLateSpike(dt);
    UpdatePowerShots(dt);
    if (GameObject* s = headSpikes.get()) s->SetActive(phase == Phase::Chasing);
    UpdateDamageType();
    // The teleport count is forgotten once this time has passed.
    if (teleTime > 0) {
        teleTime -= dt;
        if (teleTime <= 0) teleCount = 0;
    }
    if (spikeDelay > 0) spikeDelay -= dt;
    if (phaseTime > 0) {
        phaseTime -= dt;
        // Runs once per expiry, because SwitchPhase sets phaseTime again.
        if (phaseTime <= 0) SwitchPhase();
    }
    // Uses the length from before this step's move, so the spikes start or stop hurting one step
    // after the length leaves or reaches 0.
    if (DamageDealer* dmg = spikeDmg.get()) dmg->disabled = spikeLength <= 0;
    spikeLength = MoveTowards(spikeLength, spikeTarget, kSpikeSpeed * dt);
    tendonLength = MoveTowards(tendonLength, tendonTarget, kTendonSpeed * dt);
    // True means the boss has been taken out of play, so no phase may run after it. A teleport
    // back returns false and the step goes on.
    if (phase != Phase::Teleporting && CheckGrid()) return;

    switch (phase) {
    case Phase::Cutscene: Cutscene(); break;
    case Phase::Walking: Walking(); break;
    case Phase::Jumping: Jumping(); break;
    case Phase::Chasing: Chasing(); break;
    case Phase::Spiking: Spiking(); break;
    case Phase::Shooting: Shooting(); break;
    case Phase::Teleporting: Teleporting(); break;
    case Phase::Charging: Charging(); break;
    default: break;
    }
}

// The spike grows to 1, turns round at once, shrinks to 0 and hides. It then rests with direction
// -1 and length 0, where only the timer branch applies. That timer runs in stage two alone, but a
// spike already out when stage three begins still finishes its cycle.
void EEvilZelmo::UpdateLateSpike(float dt) {
    GameObject* spike = lateSpike.get();
    bool changed = false;
    if (lateSpikeDir == -1 && lateSpikeLength > 0) {
        lateSpikeLength -= kLateSpikeSpeed * dt;
        changed = true;
        if (lateSpikeLength <= 0) {
            lateSpikeLength = 0;
            if (spike) spike->SetActive(false);
        }
    } else if (lateSpikeDir == 1 && lateSpikeLength < 1) {
        lateSpikeLength += kLateSpikeSpeed * dt;
        if (lateSpikeLength >= 1) {
            lateSpikeLength = 1;
            lateSpikeDir = -1;
        }
        changed = true;
    } else if (Stage2() && !Stage3()) {
        lateSpikeTime += dt;
        if (lateSpikeTime >= kLateSpikeSeconds) {
            lateSpikeTime = 0;
            lateSpikeLength = 0;
            lateSpikeDir = 1;
            if (spike) {
                // Each new spike leans at a random angle, up to 90 degrees to either side.
                spike->transform().SetLocalEulerAngles({0, 0, Random::Range(-90.0f, 90.0f)});
                spike->SetActive(true);
            }
            changed = true;
        }
    }
    if (changed && spike) {
        // The length is a fraction from 0 to 1; the full spike is 2 units of scale, or 3 in stage
        // three.
        const float k = Stage3() ? 3.0f : 2.0f;
        spike->transform().SetLocalScale({1, k * std::clamp(lateSpikeLength, 0.0f, 1.0f), 1});
    }
}

void EEvilZelmo::UpdatePowerShots(float dt) {
    const bool fire = currentPower == "Fire", ice = currentPower == "Ice", acid = currentPower == "Acid";
    if (!fire && !ice && !acid) return;
    powerShootTime += dt;
    // The pause is 2.5 s in stage one, 2 s in stage two and 1.5 s in stage three; easy mode stays
    // at 2.5 s throughout. The timer counts only while a power is worn and is not reset when the
    // power changes.
    const float interval = (!Stage2() || easyMode) ? 2.5f : Stage3() ? 1.5f : 2.0f;
    if (powerShootTime < interval) return;
    if (fire) AimedShot(fireAmmo, 9);
    else if (ice) AimedShot(iceAmmo, 10);
    else AimedShot(acidAmmo, 9);
    powerShootTime = 0;
}

void EEvilZelmo::UpdateDamageType() {
    // A worn helmet decides: it set its enemy type on the double when it attached.
    if (helmet.get()) return;
    // Written on each step, so the phase decides again as soon as a helmet is gone.
    damageType = phase == Phase::Chasing ? "None" : "Top";
}

bool EEvilZelmo::CheckGrid() {
    const PlayMode* pm = Session();
    if (!pm) return false;
    const Vector2 c = pm->GetGridedPos(Position2());
    // Floor is needed because a plain cast would turn -0.5 into 0 and count a spot just outside
    // the grid as inside.
    if (PlayMode::InGridBounds(static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)))) return false;
    // After the cut scene, leaving the grid only sends the boss back; during it, the boss is
    // removed.
    if (phase != Phase::Cutscene) {
        Teleport(safePos, safeRot);
        return false;
    }
    if (PlayObject* p = po.get()) p->ForcedUnRender();
    else Destroy(&gameObject());
    return true;
}

// ---- the cut scene ----------------------------------------------------------------------------

void EEvilZelmo::Cutscene() {
    const float dt = Time::fixedDeltaTime();
    EvilZelmoAnimator* a = anim.get();
    Game* g = Hub();
    // Three stages in a row: wait until the hero is near, play the glitch, then wake up and hand
    // over to the phase machine.
    if (waiting) {
        if (const PlayerController* hero = player.get()) {
            const Vector3 d = hero->transform().position() - transform().position();
            if (d.magnitude() < kWakeDistance) {
                waiting = false;
                cutPhase = 1;
                cutTime = kCutGlitch;
                if (a) a->PlayAnimationH("Glitch", kGlitchFrameTime, 1);
            }
        }
    }
    if (cutPhase == 1) {
        // The one-second wait starts only after the head animation has passed this frame, so the
        // burst follows the glitch whatever its frame time.
        if (a && a->currentFrameH > kGlitchDoneFrame) {
            cutTime -= dt;
            if (cutTime <= 0) {
                cutPhase = 2;
                cutTime = kCutWake;
                a->PlayAnimationB("ChargeUp", kChargeUpFrameTime, -1);
                a->PlayAnimationH("Mouth", kFrameTime, 1);
                tendonTarget = kTendonWake;
                if (g) {
                    g->BossMusicVolume(0);
                    g->Sound(kSoundBurstA);
                    g->Sound(kSoundBurstB);
                    g->Sound(kSoundWake);
                    const Vector3 s = Scale();
                    g->Effect(kEffectBreak, transform().position(), {kBreakScale * s.x, kBreakScale * s.y, 1});
                    g->ScreenShake(kBreakShake);
                }
                if (PlayMode* pm = Session(); pm && pm->bc) {
                    pm->bc->SetBossColor(bossColor);
                    pm->bc->SetBossBar(true);
                    pm->bc->UpdateBossBar(health);
                }
            }
        }
    } else if (cutPhase == 2) {
        cutTime -= dt;
        const PlayMode* pm = Session();
        // Overwrites the move EnemyUpdate has just made towards spikeTarget, so the spikes quiver
        // around half length: 0.6 at a sine of 1, 0.4 at -1.
        spikeLength = (pm ? pm->commonSin : 0) * 0.1f + 0.5f;
        FacePlayer();
        if (cutTime <= 0) {
            // Lifts the restrictions from EnemyStart. ignoreAll_ must be cleared before
            // ApplyExcludes, which reads it.
            SetKinematic(false);
            ignoreAll_ = false;
            ApplyExcludes();
            if (RigidBody* body = rb.get()) body->SetGravityScale(kGravity);
            if (g) g->BossMusic(kBossTrack, 1);
            // Queued with no delay, the phase starts at the top of the next step, before Cutscene
            // could run again, so this block runs once.
            StartPhaseAfter(chaseOnly ? Phase::Chasing : Phase::Walking, 0);
        }
    }
}

// ---- the phase machine ------------------------------------------------------------------------

void EEvilZelmo::StartPhaseAfter(Phase next, float delay) { pending.push_back({next, delay}); }

void EEvilZelmo::StartPhase(Phase next) {
    // Set before the start method runs, so that method and the code it calls already see the new
    // phase.
    phase = next;
    switch (next) {
    case Phase::Walking: StartWalking(); break;
    case Phase::Jumping: StartJumping(); break;
    case Phase::Chasing: StartChasing(); break;
    case Phase::Spiking: StartSpiking(); break;
    case Phase::Shooting: StartShooting(); break;
    case Phase::Charging: StartCharging(); break;
    default: break;
    }
}

// Cleans up after the phase that ends, then queues the next one; the new phase starts in the next
// EnemyUpdate.
void EEvilZelmo::SwitchPhase() {
    EvilZelmoAnimator* a = anim.get();
    if (phase == Phase::Chasing) {
        SetKinematic(false);
        if (a) a->PlayAnimationH("Mouth", kFrameTime, 1);
    } else if (phase == Phase::Shooting) {
        // The spikes and tendons are only given new targets here; EnemyUpdate draws them in over
        // the following steps.
        spikeTarget = 0;
        tendonTarget = 0;
    }
    SetSpeed(false);
    Phase next = phase;
    if (Immobile()) {
        // Pinned or held up, it can only stand and shoot: the two take turns whatever the table.
        next = phase == Phase::Walking ? Phase::Shooting : Phase::Walking;
    } else if (!nextPhases.empty()) {
        const int n = static_cast<int>(nextPhases.size());
        // A draw that repeats the current phase is made again, up to kRedraws times, after which
        // the repeat is accepted. Charging is exempt and may follow itself.
        int i = Random::Range(0, n);
        for (int tries = 0; tries < kRedraws && nextPhases[static_cast<std::size_t>(i)] == phase && phase != Phase::Charging; ++tries)
            i = Random::Range(0, n);
        next = nextPhases[static_cast<std::size_t>(i)];
    }
    phaseTime = kSwitchFallback;
    StartPhaseAfter(next, 0);
}

// Changes only what later draws can pick; the phase in progress runs on.
void EEvilZelmo::EnterStageThree() { nextPhases = Immobile() ? ImmobileTable() : StageThreeTable(); }

void EEvilZelmo::MakeHarmless(float seconds) {
    // A shorter call cannot cut a longer one: with 2 s left, a call for 1 s keeps the 2 s.
    noHarm = std::max(noHarm, seconds);
    ApplyExcludes();
}

void EEvilZelmo::ApplyExcludes() {
    RigidBody* body = rb.get();
    if (!body) return;
    // The whole mask is rebuilt from both conditions each time, so the end of one does not cancel
    // the other. Call this after changing ignoreAll_, or when noHarm starts or ends.
    body->SetExcludeLayers((ignoreAll_ ? kLowLayers : 0u) | (noHarm > 0 ? LayerBit("Player") : 0u));
}

void EEvilZelmo::SetSpeed(bool on) {
    // With no effect, or one of another type, the cast gives null and nothing happens.
    if (auto* fx = dynamic_cast<SpeedEffect*>(speedEffect.get())) fx->speeding = on;
}

void EEvilZelmo::Halt() {
    if (RigidBody* body = rb.get()) {
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
}

void EEvilZelmo::SetKinematic(bool on) {
    if (RigidBody* body = rb.get()) body->SetBodyType(on ? RigidBodyType::Kinematic : RigidBodyType::Dynamic);
}

Vector3 EEvilZelmo::Scale() const { return transform().localScale(); }

// ---- contacts ---------------------------------------------------------------------------------

void EEvilZelmo::ExtraCollisionStay(const Collision& contact) {
    if (phase == Phase::Charging) {
        if (contact.contacts.empty()) return;
        const Vector2 n = contact.contacts.front().normal;
        // A mainly sideways normal means a wall: (0.9, 0.1) ends the charge with a crash, while
        // the floor's (0, 1) lets it run on. Only the first contact point is looked at.
        if (std::abs(n.x) > std::abs(n.y)) {
            if (Game* g = Hub()) {
                g->ScreenShake(kCrashShake);
                g->Sound(kSoundCrash);
            }
            SetSpeed(false);
            SwitchPhase();
        }
    } else if (phase == Phase::Walking) {
        // WallBounce is wanted only for its answer. The old direction is put back, so the wall
        // leads to a jump and not to a turn.
        const int before = direction;
        if (WallBounce(contact)) StartPhaseAfter(Phase::Jumping, 0);
        direction = before;
    }
}

void EEvilZelmo::SetEnemyColor(Color color) {
    const EvilZelmoAnimator* a = anim.get();
    if (!a) return;
    for (SpriteRenderer* r : {a->body.get(), a->head.get(), a->headTop.get()})
        if (r) r->SetColor(color);
}

// ---- powers and pick-ups ----------------------------------------------------------------------

void EEvilZelmo::RandomPower(bool canBeNone) {
    // A power taken from a pick-up sets powerLock, and from then on the random draws leave it
    // alone.
    if (powerLock || phase == Phase::Cutscene) return;
    // The draw is 0 to 3: no power or one of three, with equal chances. When none is not allowed,
    // 0 is drawn again.
    int draw = Random::Range(0, 4);
    while (!canBeNone && draw == 0) draw = Random::Range(0, 4);
    const std::string before = currentPower;
    switch (draw) {
    case 1: SetPowerFire(); break;
    case 2: SetPowerIce(); break;
    case 3: SetPowerAcid(); break;
    default: SetPowerNone(); break;
    }
    // Drawing the power already worn gives no sound or effect.
    if (currentPower == before) return;
    Game* g = Hub();
    if (!g) return;
    g->Sound(currentPower.empty() ? kSoundPowerGone : kSoundPower);
    // Parented to the boss so that the effect moves along with it.
    if (GameObject* fx = g->Effect(kEffectPower, transform().position(), {1.7f, 1.7f, 1}))
        fx->transform().SetParent(&transform(), true);
}

// The name drives UpdatePowerShots and the sprite set drives the look, so each of these setters
// changes both together.
void EEvilZelmo::SetPowerNone() {
    currentPower.clear();
    if (EvilZelmoAnimator* a = anim.get()) a->SetPower(nullptr);
}

void EEvilZelmo::SetPowerFire() {
    currentPower = "Fire";
    if (EvilZelmoAnimator* a = anim.get()) a->SetPower(&a->fireSprites);
}

void EEvilZelmo::SetPowerIce() {
    currentPower = "Ice";
    if (EvilZelmoAnimator* a = anim.get()) a->SetPower(&a->iceSprites);
}

void EEvilZelmo::SetPowerAcid() {
    currentPower = "Acid";
    if (EvilZelmoAnimator* a = anim.get()) a->SetPower(&a->acidSprites);
}

void EEvilZelmo::BreakEffect() {
    Game* g = Hub();
    if (!g) return;
    g->Sound(kSoundBurstA);
    g->Sound(kSoundBurstB);
    // The burst grows with the boss: at scale 2 it is drawn at 2.4.
    const Vector3 s = Scale();
    g->Effect(kEffectBreak, transform().position(), {kBreakScale * s.x, kBreakScale * s.y, 1});
    g->ScreenShake(kBreakShake);
}

// Returns false for a power name it does not handle, and OnTriggerEnter then leaves the pick-up
// uncollected.
bool EEvilZelmo::Collect(const std::string& powerName) {
    if (powerName == "Fire" || powerName == "Ice" || powerName == "Acid") {
        if (powerName == "Fire") SetPowerFire();
        else if (powerName == "Ice") SetPowerIce();
        else SetPowerAcid();
        powerLock = true;
    } else if (powerName == "Health") {
        // Adds one point but stops at maxHealth, so a boss at 10 of 10 still uses up the pick-up
        // and gains nothing.
        health = static_cast<int>(std::min(maxHealth, static_cast<float>(health + 1)));
        // The bar is touched only when this enemy is the session's current boss.
        if (PlayMode* pm = Session(); pm && pm->bc && pm->boss.get() == this) pm->bc->UpdateBossBar(health);
    } else if (powerName == "Cookie") {
        hasCookie = true;
        damageDelay = kCookieSeconds;
    } else {
        return false;
    }
    return true;
}

void EEvilZelmo::OnTriggerEnter(Collider& other) {
    if (GameVar::paused || dead || !other.CompareTag("Collect")) return;
    Powerup* up = other.GetComponent<Powerup>();
    // The collider may sit on a child object, so the parents are searched as well.
    if (!up) up = other.gameObject().GetComponentInParent<Powerup>();
    if (!up || up->collected) return;
    if (!Collect(up->powerName)) return;
    // Marked before the sound and the collect call, so another trigger contact with the same
    // pick-up is turned away above.
    up->collected = true;
    if (Game* g = Hub()) g->Sound(kSoundPower);
    up->FakeCollect();
}

// ---- death ------------------------------------------------------------------------------------

void EEvilZelmo::SpawnPocketItem() {
    // Without a defeat template nothing is spawned and pocketItem keeps its value.
    const GameObject* templ = defeat.get();
    if (!templ) return;
    GameObject* body = Instantiate(*templ, transform().position(), Quaternion::identity());
    body->SetActive(true);
    if (Game* g = Hub()) g->AddToObjects(body);
    // The body gets this boss as its source, so this must run while the boss still exists.
    if (auto* d = body->GetComponent<DefeatedZelmo>()) d->Initialize(*this);
    // Cleared once the defeated body is out, so it stands in for the pocket item.
    pocketItem = nullptr;
}

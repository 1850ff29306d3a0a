/*
 * Runs the boss as a state machine: phase holds the current move, phaseTime counts it down, and
 * some moves also have work to do on every step. NextPhase takes the following move from the chain
 * hanging on the current one, or draws one, and StartPhase sets it up and hangs further links on
 * it. A move ends when its countdown runs out, or sooner when a charge meets a wall, a hop lands
 * in its last second or the tossed shell is caught. tossTime runs on across moves and forces a
 * toss once it passes kTossEvery.
 */
#include "_Scripts/_Enemies/EKingCrab.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/objects/hazards/RollingObject.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/PlayerController.h"
#include "_Scripts/player/SpeedEffect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;
using P = EKingCrab::KingCrabPhase;

namespace {
constexpr float kFirstIdle = 0.25f;
constexpr float kMoveGravity = 5;
constexpr int kAirWaitFrames = 10;
constexpr float kJumpLift = 0.2f, kChargeLift = 0.1f;
const Color kEnragedColor{0.57f, 0.29f, 1, 1};
} // namespace

bool EKingCrab::Running() const {
    const Game* g = Hub();
    return g && g->playing && !minecart;
}

void EKingCrab::EnemyStart() {
    transform().SetEulerAngles({0, 0, 0});
    if (RigidBody* body = rb.get()) body->SetRotation(0);
    phase = std::make_shared<BossPhase>(P::Idle, kFirstIdle);
    phaseTime = 0;
    damageType = "None";
    fireDamage = 0;
    // Kept as an int, so a fraction is dropped: 10 health gives 3, and the crab enrages at 3 or
    // below.
    thresh = health / 3;
    SetClaws(false, false);
}

// Walk speed and scale are multiplied in place, so a second run would compound them; EnemyUpdate
// prevents that by testing changed. The move in progress keeps the time it has left, but a charge
// under way speeds up at once from 20 to 26 through statMult.
void EKingCrab::Enrage() {
    solidColor = kEnragedColor;
    SetEnemyColor(solidColor);
    statMult = kEnragedStats;
    walkSpeed *= kEnragedWalk;
    transform().SetLocalScale(transform().localScale() * kEnragedGrowth);
    TryUpdateMass();
    randomPhases = changedPhases;
    if (Game* g = Hub()) g->BossMusicPitch(kEnragedPitch);
    changed = true;
}

void EKingCrab::EnemyUpdate() {
    if (!Running()) return;
    if (!changed && health <= thresh) Enrage();
    FixWalkAngle();
    const float dt = Time::fixedDeltaTime();
    tossTime += dt;
    RigidBody* body = rb.get();
    // Jump sets the gravity scale to 0 at take-off and this line restores it on the next step, so
    // a hop is weightless for one step. Walking leaves the scale as it finds it.
    if (body && Current() != P::Walking) body->SetGravityScale(kMoveGravity);
    phaseTime -= dt;
    if (phaseTime <= 0) {
        NextPhase();
        // The new move gets its first handler call on the next step, with its countdown still
        // whole.
        return;
    }
    switch (Current()) {
    case P::Walking: WalkStep(); break;
    case P::Jumping: JumpStep(); break;
    case P::Hunching:
        if (body) {
            body->SetVelocity({0, body->velocity().y});
            body->SetAngularVelocity(0);
        }
        break;
    case P::Charging:
        if (body) {
            // Both axes are overwritten on every step, so neither friction nor gravity can build
            // up against the charge.
            body->SetVelocity(Right() * (static_cast<float>(direction) * kChargeSpeed * statMult));
            body->SetAngularVelocity(0);
        }
        break;
    case P::TossUp: TossStep(); break;
    // Idle, the two shell moves and TossDown have nothing to do here: StartPhase did their work
    // and the countdown ends them.
    default: break;
    }
}

// ---- choosing and starting moves --------------------------------------------------------------

P EKingCrab::DrawPhase() const {
    // Drawing until an entry differs from the current move is the same as one draw among the
    // entries that differ.
    std::vector<P> other;
    // Repeated entries act as weights. After a walk the enraged list leaves seven entries, three
    // of them Hunching, so a hunch has 3 chances in 7.
    for (P p : randomPhases)
        if (p != Current()) other.push_back(p);
    // If the list holds nothing but the current move, that move repeats. An empty list gives an
    // Idle of zero length, which ends on the next step.
    if (other.empty()) return randomPhases.empty() ? P::Idle : randomPhases.front();
    return other[static_cast<std::size_t>(Random::Range(0, static_cast<int>(other.size())))];
}

void EKingCrab::NextPhase() {
    // Takes back what the last move may have changed: a hunch or charge switches wallBounce off,
    // and a charge turns the speed effect on. Outside a charge the effect stays on just for an
    // enraged crab that is not invisible.
    wallBounce = true;
    if (auto* fx = dynamic_cast<SpeedEffect*>(speedEffect.get())) {
        const PlayObject* p = po.get();
        fx->speeding = changed && !(p && p->invisible);
    }
    std::shared_ptr<BossPhase> next = phase ? phase->nextPhase : nullptr;
    // The chain goes before the toss timer, so a toss that falls due during a hunch waits for the
    // charge, rest and hop to finish.
    if (!next) next = std::make_shared<BossPhase>(tossTime > kTossEvery ? P::TossUp : DrawPhase());
    // Pinned or held by a balloon it can neither hop nor charge; the rest of a chain goes.
    if (HangsOrPinned()) {
        if (next->phase == P::Jumping) next = std::make_shared<BossPhase>(P::Walking);
        else if (next->phase == P::Charging) next = std::make_shared<BossPhase>(P::TossUp);
    }
    // Must come after the draw, which compares against the old move, and before StartPhase, which
    // reads the new one through phase.
    phase = next;
    StartPhase();
}

// Sets the countdown, animation and physics of the move in phase and builds the links that follow
// it. The claws go off first, so a walk that ends in mid-snap does not leave one hurting; WalkStep
// turns them on again.
void EKingCrab::StartPhase() {
    BossPhase& p = *phase;
    RigidBody* body = rb.get();
    const bool mad = changed;
    SetClaws(false, false);
    switch (p.phase) {
    case P::Idle:
        phaseTime = p.duration;
        if (SpriteAnimation* anim = sa.get()) anim->StopAnimation();
        if (body) body->SetVelocity({0, body->velocity().y});
        break;
    case P::Walking:
        p.duration = Random::Range(1.0f, 3.5f);
        phaseTime = p.duration;
        Flip(false);
        break;
    case P::Jumping:
        // The last second is kept for landing: JumpStep leaves the move at a touchdown with less
        // than 1 second left. A draw of 3 therefore allows new hops for about 2 seconds. If the
        // crab is still in the air at 0, the move ends there.
        p.duration = Random::Range(2.0f, 4.5f);
        phaseTime = p.duration;
        firstUpdate = true;
        jumpDir = direction;
        Flip(false);
        break;
    case P::Hunching: {
        wallBounce = false;
        p.duration = phaseTime = mad ? 0.5f : 0.75f;
        // The chain is charge, a rest of 0.35 seconds, then hopping. The hop has no follower, so
        // the move after it is chosen freshly.
        auto charge = std::make_shared<BossPhase>(P::Charging);
        auto rest = std::make_shared<BossPhase>(P::Idle, 0.35f);
        charge->nextPhase = rest;
        rest->nextPhase = std::make_shared<BossPhase>(P::Jumping);
        p.nextPhase = charge;
        if (SpriteAnimation* anim = sa.get()) anim->StopAnimation();
        Play(hunchAnimation, mad ? 0.03f : 0.05f, 1);
        StopHorizontal(true);
        // The aim is taken here and the charge reuses it, so a hero who crosses over during the
        // 0.75 seconds (0.5 when enraged) is not followed.
        direction = FacingTowardsHero();
        Flip(direction == 1);
        break;
    }
    case P::Charging: {
        wallBounce = false;
        if (auto* fx = dynamic_cast<SpeedEffect*>(speedEffect.get())) fx->speeding = true;
        // The crab is raised a little and levelled so the charge does not begin tilted or pressed
        // into the floor. Transform and body both get the new pose, so they agree before physics
        // runs.
        Vector3 at = transform().position();
        at.y += kChargeLift;
        transform().SetPosition(at);
        transform().SetEulerAngles({0, 0, 0});
        if (body) {
            body->SetPosition({at.x, at.y});
            body->SetRotation(0);
        }
        // An upper limit for a charge that meets no wall; ExtraCollisionStay ends it sooner on a
        // hit.
        p.duration = phaseTime = kChargeSeconds;
        Flip(direction == 1);
        break;
    }
    case P::ShellDown:
        // Unlike the hunch and the toss, this keeps the rotation, so the crab hides at the angle
        // it stands at.
        StopHorizontal(false);
        p.duration = phaseTime = 0.5f;
        p.nextPhase = std::make_shared<BossPhase>(P::ShellUp);
        if (SpriteAnimation* anim = sa.get()) anim->StopAnimation();
        Play(shellAnimation, 0.06f, 1);
        Flip(false);
        break;
    case P::ShellUp: {
        p.duration = phaseTime = 0.5f;
        if (SpriteAnimation* anim = sa.get()) anim->StopAnimation();
        // The shell opens again: its animation backwards.
        std::string back(shellAnimation.rbegin(), shellAnimation.rend());
        Play(back, 0.06f, 1);
        Flip(false);
        ThrowCoconuts();
        break;
    }
    case P::TossUp:
        StopHorizontal(true);
        // A shell still out from an earlier toss has to go first, because TossStep throws a new
        // one only while currentShell is empty.
        RemoveShell();
        p.duration = phaseTime = 3;
        p.nextPhase = std::make_shared<BossPhase>(P::TossDown);
        Play(hatUpAnimation, 0.05f, 1);
        Flip(false);
        break;
    case P::TossDown:
        p.duration = phaseTime = 0.5f;
        // Closes the body again after ThrowShell opened it. TossDown follows TossUp whether the
        // shell was caught or the 3 seconds ran out, so this is reached either way.
        damageType = "None";
        fireDamage = 0;
        tossTime = 0;
        Play(hatDownAnimation, 0.05f, 1);
        Flip(false);
        break;
    }
}

// ---- moves, every step ------------------------------------------------------------------------

void EKingCrab::WalkStep() {
    Play(walkAnimation, changed ? 0.02f : 0.05f, -1);
    RigidBody* body = rb.get();
    if (grounded) {
        const SpriteAnimation* anim = sa.get();
        // Without an animation the frame is -1, which matches neither claw.
        const int frame = anim ? anim->currentFrame : -1;
        SetClaws(frame == 0, frame == 7);
        Walk();
        CheckStuck();
        return;
    }
    // For the first kAirWaitFrames counts of spawnTime a crab not yet sensed as grounded is left
    // alone instead of being moved as if it were falling.
    if (spawnTime <= kAirWaitFrames || !body) return;
    SetClaws(false, false);
    AirStep();
}

void EKingCrab::JumpStep() {
    Play(walkAnimation, changed ? 0.015f : 0.03f, -1);
    RigidBody* body = rb.get();
    if (body) {
        body->SetAngularVelocity(0);
        body->SetRotation(0);
    }
    transform().SetEulerAngles({0, 0, 0});
    // jumpDir is the direction the velocity was last matched to, so one turn reverses the velocity
    // once: 5 to the right becomes 5 to the left.
    if (direction != jumpDir) {
        // A wall turned it in the air.
        jumpDir = direction;
        if (body) body->SetVelocity({-body->velocity().x, body->velocity().y});
    }
    if (grounded) {
        if (phaseTime < 1) {
            NextPhase();
            return;
        }
        // On the first step the crab may still be standing from the move before, which is no
        // landing and gets no shake or thump.
        if (!firstUpdate) {
            if (Game* g = Hub()) {
                g->ScreenShake(kHopShake);
                g->Sound(kThumpSound);
            }
        }
        Jump(direction);
    }
    firstUpdate = false;
}

void EKingCrab::Jump(int dir) {
    direction = dir;
    // Taken before the rotation is cleared, so on a slope the crab leaves at a right angle to the
    // ground it stood on.
    const Vector2 lift = Up() * kJumpLift;
    Vector3 at = transform().position();
    at.x += lift.x;
    at.y += lift.y;
    transform().SetPosition(at);
    transform().SetEulerAngles({0, 0, 0});
    RigidBody* body = rb.get();
    if (!body) return;
    body->SetPosition({at.x, at.y});
    body->SetRotation(0);
    body->SetAngularVelocity(0);
    const bool big = transform().localScale().y > 1.5f;
    const float d = static_cast<float>(direction);
    // statMult raises the upward speed but not the sideways one: 13 becomes 16.9 and 16 becomes
    // 20.8. Growth counts too: a crab of scale 1.3 is 1.56 once enraged and changes to the bigger
    // hop.
    body->SetVelocity(big ? Vector2{6 * d, 16 * statMult} : Vector2{5 * d, 13 * statMult});
    body->SetGravityScale(0);
    grounded = false;  // off the ground until the sensor says otherwise
}

void EKingCrab::TossStep() {
    StopHorizontal(true);
    // Held at 0 during the toss, so the wait for the next forced one does not start until
    // TossDown.
    tossTime = 0;
    GameObject* shell = currentShell.get();
    const float y = transform().position().y, sy = transform().localScale().y;
    // The shell appears 2.25 scales above the crab and is caught at 2.15, so it is not caught
    // where it starts. At scale 1.2 that is 2.7 and 2.58 units.
    if (shell && shell->transform().position().y <= y + sy * kShellCatch) {
        RemoveShell();
        NextPhase();
        return;
    }
    const SpriteAnimation* anim = sa.get();
    if (!shell && anim && anim->currentFrame > kTossFrame) ThrowShell();
}

void EKingCrab::ThrowShell() {
    const GameObject* templ = shellTemplate.get();
    if (!templ) return;
    const Vector3 p = transform().position(), s = transform().localScale();
    GameObject* shell = Instantiate(*templ, {p.x, p.y + s.y * kShellRise, p.z}, Quaternion::identity());
    shell->transform().SetLocalScale(s);
    if (auto* r = shell->GetComponentInChildren<SpriteRenderer>(true)) r->SetColor(solidColor);
    shell->SetActive(true);
    if (Game* g = Hub()) g->AddToObjects(shell);
    if (RigidBody* body = shell->GetComponent<RigidBody>()) {
        if (changed) body->SetGravityScale(2);
        body->SetVelocity({0, kShellSpeed});
    }
    currentShell = shell;
    objects.emplace_back(shell);
    // The soft body is open to stomps and fire until the shell is back.
    damageType = "Top";
    fireDamage = 1;
}

void EKingCrab::ThrowCoconuts() {
    const GameObject* templ = coconutTemplate.get();
    if (!templ) return;
    const Vector3 p = transform().position();
    // Follows the crab's tilt and size: at scale 1.2 the nuts appear 1.5 units away on either
    // side.
    const Vector2 reach = Right() * (kCoconutReach * transform().localScale().x);
    Game* g = Hub();
    for (const int dir : {1, -1}) {
        const Vector3 at{p.x + reach.x * static_cast<float>(dir), p.y + reach.y * static_cast<float>(dir), p.z};
        GameObject* nut = Instantiate(*templ, at, Quaternion::identity());
        if (auto* rolling = nut->GetComponent<RollingObject>()) {
            rolling->direction = dir;
            // A roller at rest turns round on its first step: thrown out already moving, the
            // nut keeps rolling away from the crab instead of pushing back against it.
            if (auto* body = nut->GetComponent<RigidBody>())
                body->SetVelocity({RollingObject::kPushOff * static_cast<float>(dir), 0});
        }
        nut->SetActive(true);
        if (g) g->AddToObjects(nut);
    }
}

void EKingCrab::ExtraCollisionStay(const Collision& contact) {
    if (Current() != P::Charging) return;
    if (!WallBounce(contact)) return;
    if (Game* g = Hub()) {
        g->ScreenShake(kWallShake);
        g->Sound(kThumpSound);
    }
    // This leaves Charging at once, so further contacts in the same step stop at the first test
    // and the shake and thump come once.
    NextPhase();
}

// ---- parts ------------------------------------------------------------------------------------

void EKingCrab::Play(const std::string& frames, float seconds, int loop) {
    if (SpriteAnimation* anim = sa.get()) anim->Animate(frames, seconds, loop);
}

void EKingCrab::Flip(bool flipped) {
    if (SpriteAnimation* anim = sa.get()) anim->SetFlip(flipped);
    else if (SpriteRenderer* r = sr.get()) r->SetFlipX(flipped);
}

void EKingCrab::StopHorizontal(bool zeroRotation) {
    RigidBody* body = rb.get();
    if (!body) return;
    // Vertical speed is kept, so a crab stopped in the air goes on falling.
    body->SetVelocity({0, body->velocity().y});
    body->SetAngularVelocity(0);
    if (zeroRotation) {
        body->SetRotation(0);
        transform().SetEulerAngles({0, 0, 0});
    }
}

void EKingCrab::RemoveShell() {
    GameObject* shell = currentShell.get();
    currentShell = nullptr;
    if (!shell) return;
    RemoveObject(shell);
    if (Game* g = Hub()) g->RemoveObject(shell);
    // A shell that is a play object leaves through its own removal call; a plain one is destroyed
    // directly.
    if (PlayObject* p = shell->GetComponent<PlayObject>()) p->ForcedUnRender();
    else Destroy(shell);
}

void EKingCrab::SetClaws(bool left, bool right) {
    if (GameObject* c = leftClawDamage.get()) c->SetActive(left);
    if (GameObject* c = rightClawDamage.get()) c->SetActive(right);
}

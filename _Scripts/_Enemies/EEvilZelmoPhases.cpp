// EEvilZelmo: what each fighting phase does when it starts and on every physics step.
#include <algorithm>
#include <cmath>

#include "_Scripts/_Enemies/EEvilZelmo.h"
#include "_Scripts/_Enemies/EvilZelmoAnimator.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/player/PlayerAnimator.h"
#include "_Scripts/player/PlayerController.h"
#include "_Scripts/player/Projectile.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

namespace {
// Gives every fighting phase its behaviour, usually as a start method that sets targets and timers
// and a step method that then drives the body on each physics step. The phases share phaseTime,
// direction and the spike and tendon targets, so a start method must overwrite what the last phase
// left there. Control passes on either through StartPhaseAfter, which runs the next phase's start
// method, or by writing phase directly, which skips it. Teleporting and chasing move a kinematic
// body by position, while the other phases work through velocity and gravity.
constexpr float kFrame = EEvilZelmo::kFrameTime;
constexpr float kJumpSeconds = 3, kJumpLift = 0.2f, kJumpSide = 5, kJumpUp = 24, kAirSteer = 10;
constexpr float kAirRay = 5, kWallRay = 9, kLowRay = 0.75f, kHighRay = 1.2f, kRayClear = 0.6f;
constexpr float kSpikeTendon = 0.75f;
constexpr float kLandShakeScale = 1.5f, kLandShake = 0.8f;
constexpr int kSoundLand = 45, kSoundCrash = 29, kSoundShoot = 60, kSoundFire = 9, kSoundIce = 10;
constexpr float kCrashShake = 0.7f;
constexpr float kJumpAfterSpike = 0.25f;
constexpr float kPlayerAbove = 0.9f;
constexpr int kAirWaitFrames = 10;
constexpr float kWalkSpeedMin = 2, kWalkSpeedMax = 8, kWalkTimeMin = 1, kWalkTimeMax = 2;
constexpr float kFootRay = 0.65f, kNearGround = 0.05f, kFootPress = 50, kCentrePress = 8;
constexpr float kShootMin = 5, kShootMax = 8, kShootHarmless = 1.5f;
constexpr float kShootTendon = 3, kShootSpike = 0.2f, kShootJab = 0.75f;
constexpr float kChargeSeconds = 1, kBackOffUntil = 0.5f, kDashEnd = 0.2f, kBackOff = 3, kDash = 20;
constexpr float kChaseHarmless = 1.5f;
constexpr float kWalkAfterTeleport = 0.25f, kTeleportHarmless = 0.75f;
constexpr float kAimGap = 0.7f, kFlashScale = 1.1f;
} // namespace

// ---- helpers ----------------------------------------------------------------------------------

void EEvilZelmo::FacePlayer() {
    // Without a hero the old direction stays. A hero at exactly the same x counts as being on the
    // right.
    const PlayerController* hero = player.get();
    if (!hero) return;
    const bool left = hero->transform().position().x < transform().position().x;
    direction = left ? -1 : 1;
    if (EvilZelmoAnimator* a = anim.get()) a->SetFlipX(left);
}

// Casts along the body's own right axis, so a tilted body casts a tilted ray; Jumping sets the
// body upright first to keep its rays level. Only layers present in both masks can be hit.
RaycastHit EEvilZelmo::CastRay(float dist, float yOffset) {
    Physics::SetQueriesHitTriggers(false);
    const Vector2 origin = Position2() + Vector2{0, yOffset};
    const std::uint32_t layers = mask & static_cast<std::uint32_t>(GameVar::uiMask);
    return Physics::Raycast(origin, Right() * static_cast<float>(direction), dist, layers);
}

namespace {
// Transform and body are both reset, because a rotation or spin left in the body would turn the
// transform again on the next physics step.
void Upright(Transform& t, RigidBody* body) {
    t.SetEulerAngles({0, 0, 0});
    if (body) {
        body->SetAngularVelocity(0);
        body->SetRotation(0);
    }
}

// A wall in reach ahead: the low ray hits more than 0.6 away and the high ray does not hit nearer.
bool WallAhead(const RaycastHit& low, const RaycastHit& high) {
    // Low hit at 3 with no high hit gives true; low at 3 with high at 0.4 gives false, since
    // something at head height is too close; low at 0.5 gives false whatever the high ray finds.
    return low && low.distance > kRayClear && (!high || high.distance > kRayClear);
}
} // namespace

// ---- walking ----------------------------------------------------------------------------------

void EEvilZelmo::StartWalking() {
    spikeTarget = 0;
    tendonTarget = 0;
    phaseTime = Random::Range(kWalkTimeMin, kWalkTimeMax);
}

void EEvilZelmo::Walking() {
    const PlayerController* hero = player.get();
    // Speed follows the horizontal gap, so the double slows as it closes in: a gap of 0.5 gives
    // the minimum 2, a gap of 3 gives 6, and from 4 upwards it stays at 8.
    if (hero) walkSpeed = std::clamp(2 * std::abs(hero->transform().position().x - transform().position().x), kWalkSpeedMin, kWalkSpeedMax);
    FacePlayer();
    if (EvilZelmoAnimator* a = anim.get()) a->PlayAnimationB("Walk", kFrame, -1);
    if (grounded) {
        // The safe spot is stored only while grounded, so it is a place where the double actually
        // stood. Position and rotation belong together, because on a slope one without the other
        // would put it back at the wrong tilt.
        safePos = transform().position();
        safeRot = transform().eulerAngles();
        Walk();
        // Jumps after a hero who stands on something higher. Requiring the hero to be grounded
        // keeps an ordinary hop from setting this off.
        if (damageDelay <= 0 && hero && hero->grounded && hero->transform().position().y > transform().position().y + kPlayerAbove)
            StartPhaseAfter(Phase::Jumping, 0);
    } else if (spawnTime > kAirWaitFrames) {
        // In the air there is no slope to lie along, so any tilt from the last ground is removed.
        Upright(transform(), rb.get());
    }
}

// Sets the speed along the body's own right axis, so it climbs and descends slopes, then presses
// it onto the ground under its leading foot. The velocity is replaced on each call, so nothing
// gained from earlier pushes builds up.
void EEvilZelmo::Walk() {
    RigidBody* body = rb.get();
    if (!body) return;
    float convey = 1;
    // With a walkSpeed of 5, moving with the conveyor gives 6.5 and moving against it gives 2.
    if (onConvey > 0) convey = direction == conveyDir ? 1.3f : 0.4f;
    const Vector2 right = Right(), up = Up();
    body->SetVelocity(right * (walkSpeed * static_cast<float>(direction) * convey));
    const Vector3 scale = transform().localScale();
    // The foot point lies just inside the lower edge, a quarter of the width ahead of the centre,
    // so the ray meets a change of slope before the centre does.
    const Vector2 foot = Position2() - up * (height * 0.48f * scale.y) +
                         right * (width * 0.25f * static_cast<float>(direction) * scale.x);
    const RaycastHit hit = Physics::Raycast(foot, Vector2::down(), kFootRay, ~enemyMask, QueryTriggers::Ignore);
    // No ground under the leading foot means no press, so the body is not forced down over a
    // ledge.
    if (!hit) return;
    const PlayMode* pm = Session();
    const float gravity = pm ? pm->gravity : 1;
    // With a gap under the foot, the push acts off centre and so also turns the body, tipping its
    // leading side down to the slope. Once the foot is within 0.05, a light push through the
    // centre holds it there without turning it further.
    if (hit.distance > kNearGround) body->AddForceAtPosition(up * (-kFootPress * gravity), foot);
    else body->AddForce(up * -kCentrePress);
}

// ---- jumping and the air spike ----------------------------------------------------------------

void EEvilZelmo::StartJumping() {
    spikeTarget = 0;
    tendonTarget = 0;
    phaseTime = kJumpSeconds;
    FacePlayer();
    if (EvilZelmoAnimator* a = anim.get()) a->PlayAnimationB("Jump", kFrame, 1);
    RigidBody* body = rb.get();
    Upright(transform(), body);
    Vector3 at = transform().position();
    // The small lift parts the body from the floor before the launch. It goes to both transform
    // and body so that the two agree on the position.
    at.y += kJumpLift;
    transform().SetPosition(at);
    if (body) {
        body->SetPosition({at.x, at.y});
        body->SetVelocity({static_cast<float>(direction) * kJumpSide, kJumpUp});
        body->SetGravityScale(kGravity);
    }
    // Must be cleared here: Jumping treats grounded as a landing and would return to Walking on
    // its first step.
    grounded = false;
}

void EEvilZelmo::Jumping() {
    RigidBody* body = rb.get();
    Upright(transform(), body);
    // Wall checks wait until the double is falling, so the rise of the jump is never cut short by
    // a spike.
    if (body && body->velocity().y < 0) {
        if (EvilZelmoAnimator* a = anim.get()) a->PlayAnimationB("Fall", kFrame, 1);
        const RaycastHit low = CastRay(kAirRay, kLowRay), high = CastRay(kAirRay, kHighRay);
        if (spikeDelay <= 0 && WallAhead(low, high)) {
            spikeTarget = low.distance;
            // Enters Spiking directly instead of through StartSpiking, which would cast again with
            // the longer reach and could fall back to the full spike length. Here the length is
            // the wall distance just measured.
            phase = Phase::Spiking;
            phaseTime = 0;
            tendonTarget = kSpikeTendon;
            return;
        }
    }
    // Adds 10 units per second of sideways speed for each second in the air, on top of the 5 from
    // take-off, in the direction chosen at the start of the jump.
    if (body) body->SetVelocity(body->velocity() + Vector2{kAirSteer * static_cast<float>(direction) * Time::fixedDeltaTime(), 0});
    if (grounded) {
        // Only a double scaled above 1.5 lands hard enough to shake the screen.
        if (transform().localScale().x > kLandShakeScale)
            if (Game* g = Hub()) {
                g->ScreenShake(kLandShake);
                g->Sound(kSoundLand);
            }
        if (body) body->SetGravityScale(kGravity);
        // StartWalking is not run, so phaseTime keeps what is left of the jump's time instead of a
        // newly drawn walking time.
        phase = Phase::Walking;
    }
}

void EEvilZelmo::StartSpiking() {
    const RaycastHit low = CastRay(kWallRay, kLowRay), high = CastRay(kWallRay, kHighRay);
    // The spike reaches exactly to a wall it may strike; while spikeDelay still runs, or with no
    // suitable wall, it aims for its full length of 6.
    spikeTarget = spikeDelay <= 0 && WallAhead(low, high) ? low.distance : kFullSpike;
    phase = Phase::Spiking;
    phaseTime = 0;
    tendonTarget = kSpikeTendon;
}

// Holds the double still, with gravity off, until the spike is fully out, then shakes the screen
// and asks for a jump. StartJumping turns gravity on again.
void EEvilZelmo::Spiking() {
    if (RigidBody* body = rb.get()) {
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
        body->SetGravityScale(0);
    }
    // An exact comparison, so whatever moves spikeLength must end precisely on spikeTarget.
    // Setting spikeDelay straight away makes the condition false on the following steps, so the
    // crash and the jump request do not repeat during the 0.25 second wait.
    if (spikeLength == spikeTarget && spikeDelay <= 0) {
        spikeDelay = kSpikeRest;
        if (Game* g = Hub()) {
            g->ScreenShake(kCrashShake);
            g->Sound(kSoundCrash);
        }
        StartPhaseAfter(Phase::Jumping, kJumpAfterSpike);
    }
}

// ---- shooting ---------------------------------------------------------------------------------

void EEvilZelmo::StartShooting() {
    phaseTime = Random::Range(kShootMin, kShootMax);
    // Time before the first shot; later gaps are set at the end of Shooting.
    shootDelay = currentPower == "Acid" ? 1.5f : 1.0f;
    if (Game* g = Hub()) g->Sound(kSoundShoot);
    if (EvilZelmoAnimator* a = anim.get()) {
        a->StopAnimationB(0);
        a->SetSpriteH(9);
    }
    MakeHarmless(kShootHarmless);
}

void EEvilZelmo::Shooting() {
    if (EvilZelmoAnimator* a = anim.get()) a->SetSpriteH(9);
    spikeTarget = kShootSpike;
    tendonTarget = kShootTendon;
    RigidBody* body = rb.get();
    // Only sideways motion is stopped, so a double that begins shooting in the air still falls.
    if (body) body->SetVelocity({0, body->velocity().y});
    Upright(transform(), body);
    FacePlayer();
    shootDelay -= Time::fixedDeltaTime();
    if (shootDelay > 0) return;
    // Throws the spike out to 0.75 at the moment of firing, while its target stays at 0.2, so each
    // volley shows as a jab.
    spikeLength = kShootJab;
    const bool acid = currentPower == "Acid";
    const int n = acid ? 1 : Random::Range(1, 3);
    for (int i = 0; i < n; ++i) {
        if (currentPower == "Fire") Shoot(fireAmmo, kSoundFire, true);
        else if (currentPower == "Ice") Shoot(iceAmmo, kSoundIce, true);
        else if (acid) Shoot(acidAmmo, kSoundFire, true);
        else Shoot(ammo, kSoundFire, false);
    }
    // Easy mode comes first, so it gives 1.1 seconds even with acid.
    shootDelay = easyMode ? 1.1f : acid ? 1.0f : 0.7f;
}

namespace {
// Makes a shot at the double's own scale and records it in objects. The caller must have checked
// the template.
GameObject* Fire(EEvilZelmo& e, const GameObject& templ, Vector3 at, Quaternion rot) {
    GameObject* shot = Instantiate(templ, at, rot);
    shot->transform().SetLocalScale(e.transform().localScale());
    shot->SetActive(true);
    // Shots leave play with the double; handles of shots already gone are dropped here.
    std::erase_if(e.objects, [](const Handle<GameObject>& h) { return !h.get(); });
    e.objects.emplace_back(shot);
    return shot;
}

void Flash(EEvilZelmo& e, const Handle<GameObject>& eff, Vector3 at) {
    const GameObject* t = eff.get();
    if (!t) return;
    GameObject* fx = Instantiate(*t, at, Quaternion::identity());
    const Vector3 s = e.transform().localScale();
    fx->transform().SetLocalScale({kFlashScale * s.x, kFlashScale * s.y, 1});
    fx->SetActive(true);
}
} // namespace

// Fires straight ahead from a random height, so the hero cannot rely on one safe level. At scale 1
// the height lies between 0.4 below and 3 above the centre, and a larger double spreads its shots
// further up.
void EEvilZelmo::Shoot(const Handle<GameObject>& shot, int sound, bool powerShot) {
    const GameObject* templ = shot.get();
    if (!templ) return;
    const Vector3 s = transform().localScale(), p = transform().position();
    const float offset = Random::Range(-0.4f, 3 * s.y);
    const float dir = static_cast<float>(direction);
    const Vector3 at = powerShot ? Vector3{p.x + 0.6f * dir * s.x, p.y + offset, 0} : Vector3{p.x + dir * 0.2f, p.y + offset, 0};
    // Turns the shot's up axis to the facing side: -90 degrees points it right, 90 points it left.
    GameObject* made = Fire(*this, *templ, at, Quaternion::Euler({0, 0, dir * -90}));
    if (shot.get() == acidAmmo.get())
        if (auto* proj = made->GetComponent<Projectile>()) proj->owner = &gameObject();
    Flash(*this, ammoEff, at);
    if (Game* g = Hub()) g->Sound(sound);
}

void EEvilZelmo::AimedShot(const Handle<GameObject>& shot, int sound) {
    const GameObject* templ = shot.get();
    const PlayerController* hero = player.get();
    if (!templ) return;
    const Vector3 p = transform().position();
    Vector3 d;
    if (hero) {
        const Vector3 to = hero->transform().position() - p;
        // Depth is dropped so that a hero at another z does not shorten the aim in the plane. An
        // offset of 3 across and 4 up gives the direction 0.6, 0.8 and a start 0.42 across and
        // 0.56 up from the centre.
        const Vector3 flat{to.x, to.y, 0};
        // Normalising needs a length, so a hero at practically the same spot gives no aim and the
        // shot keeps its unturned rotation.
        if (flat.magnitude() >= 0.00001f) d = flat.normalized();
    }
    const Vector3 at = p + d * kAimGap;
    GameObject* made = Fire(*this, *templ, at, Quaternion::identity());
    if (d.magnitude() > 0) made->transform().SetUp(d);
    if (auto* proj = made->GetComponent<Projectile>()) {
        proj->owner = &gameObject();
        proj->passThrough = true;
        proj->extraTrig = true;
    }
    Flash(*this, ammoEff, at);
    if (Game* g = Hub()) g->Sound(sound);
}

// ---- charging ---------------------------------------------------------------------------------

void EEvilZelmo::StartCharging() {
    spikeTarget = 0;
    tendonTarget = 0;
    phaseTime = kChargeSeconds;
    FacePlayer();
    // The side is fixed here, so a hero who jumps over the double does not turn the charge round.
    chargeDir = direction;
}

// Works through falling phaseTime: from 1 to 0.5 it backs off at speed 3, about 1.5 units, as a
// warning; from 0.5 to 0.2 it dashes at speed 20, about 6 units; then it stops.
void EEvilZelmo::Charging() {
    RigidBody* body = rb.get();
    EvilZelmoAnimator* a = anim.get();
    if (phaseTime > kBackOffUntil) {
        if (body) body->SetVelocity({-static_cast<float>(chargeDir) * kBackOff, 0});
        if (a) a->PlayAnimationB("ChargeUp", kFrame, 1);
        return;
    }
    SetSpeed(true);
    if (body) body->SetVelocity({static_cast<float>(chargeDir) * kDash, 0});
    if (a) a->PlayAnimationB("Walk", kFrame, -1);
    if (phaseTime <= kDashEnd) {
        if (body) body->SetVelocity({0, 0});
        // Cuts off the remaining 0.2 seconds so the double does not stand idle at the end of the
        // dash.
        phaseTime = 0.01f;
        SetSpeed(false);
    }
}

// ---- chasing along the hero's path ------------------------------------------------------------

void EEvilZelmo::StartChasing() {
    spikeTarget = 0;
    tendonTarget = 0;
    phaseTime = kChaseSeconds;
    Halt();
    SetKinematic(true);
    SetSpeed(false);
    // A teleport switches contacts off through ignoreAll_, so the chase clears it and applies the
    // excludes anew.
    ignoreAll_ = false;
    ApplyExcludes();
    // All four queues are emptied together, or the double would first run along the path of an
    // earlier chase.
    posList.clear();
    rotList.clear();
    indexList.clear();
    dirList.clear();
    if (EvilZelmoAnimator* a = anim.get()) {
        a->StopAnimationB(-1);
        a->PlayAnimationH("Full", kFrame, 1);
    }
    MakeHarmless(kChaseHarmless);
}

void EEvilZelmo::Chasing() {
    if (Immobile()) {
        FacePlayer();
        return;
    }
    Halt();
    // For the first second of the 8 (0.7 seconds when chaseOnly) the path is only recorded. After
    // that one pose is taken and one added per step, so the double stays that far behind the hero:
    // with a step of 0.02 seconds, about 50 poses.
    if (phaseTime < (chaseOnly ? kChaseOnlyLag : kChaseLag)) Replay();
    Record();
}

// Adds one entry to each queue, with 0 standing in for a missing animator, so that the fronts
// always belong to the same moment.
void EEvilZelmo::Record() {
    const PlayerController* hero = player.get();
    if (!hero) return;
    posList.push_back(hero->transform().position());
    rotList.push_back(hero->transform().eulerAngles());
    const PlayerAnimator* anim = pa.get();
    indexList.push_back(anim ? anim->currentFrameIndex : 0);
    dirList.push_back(hero->direction);
}

void EEvilZelmo::Replay() {
    // A chase that began while pinned recorded nothing: there is no pose to take yet.
    if (posList.empty() || rotList.empty() || indexList.empty() || dirList.empty()) return;
    const Vector3 pos = posList.front(), rot = rotList.front();
    const int frame = indexList.front(), dir = dirList.front();
    posList.pop_front();
    rotList.pop_front();
    indexList.pop_front();
    dirList.pop_front();
    const PlayerController* hero = player.get();
    const float heroScale = hero ? hero->transform().localScale().y : 1;
    // Shifts the centre by half the difference in scale, so that doubles of another size keep
    // their feet on the hero's path: scale 2 against 1 raises it by 0.5.
    const Vector3 target = pos + Vector3{0, (transform().localScale().y - heroScale) * 0.5f, 0};
    const Vector3 from = transform().position();
    // Speed is capped at 15, so a double that starts far off glides to the path instead of jumping
    // there. The poses are used up one per step even while it is still catching up.
    const Vector3 at = Vector3::MoveTowards(from, {target.x, target.y, from.z}, kChaseSpeed * Time::fixedDeltaTime());
    transform().SetPosition(at);
    transform().SetEulerAngles(rot);
    if (RigidBody* body = rb.get()) {
        body->SetPosition({at.x, at.y});
        body->SetRotation(rot.z);
    }
    direction = dir == -1 ? -1 : 1;
    if (EvilZelmoAnimator* a = anim.get()) {
        a->SetSpriteB(frame);
        a->SetFlipX(direction == -1);
    }
}

// ---- teleporting back to safety ---------------------------------------------------------------

void EEvilZelmo::Teleport(Vector3 pos, Vector3 rot) {
    // A chase sets its own position along the hero's path, so a request to go back is ignored
    // during it.
    if (phase == Phase::Chasing) return;
    teleTime = kTeleportWindow;
    const int before = teleCount++;
    // The first two calls teleport; a third before teleCount is reset starts a chase instead,
    // which breaks a loop of returning to a spot that keeps failing.
    if (before >= 2) {
        teleCount = 0;
        teleTime = 0;
        StartPhaseAfter(Phase::Chasing, 0);
        return;
    }
    spikeTarget = 0;
    tendonTarget = 0;
    phase = Phase::Teleporting;
    phaseTime = 0;
    teleportDest = pos;
    transform().SetEulerAngles(rot);
    if (RigidBody* body = rb.get()) {
        body->SetRotation(rot.z);
        body->SetGravityScale(0);
    }
    Halt();
    SetKinematic(true);
    // Contacts are off during the flight because the straight line to the safe spot may lead
    // through walls.
    ignoreAll_ = true;
    ApplyExcludes();
    SetSpeed(true);
}

void EEvilZelmo::Teleporting() {
    RigidBody* body = rb.get();
    if (body) body->SetGravityScale(0);
    Halt();
    SetKinematic(true);
    const Vector3 from = transform().position();
    // MoveTowards never overshoots and returns the target itself once in reach, which is why the
    // exact comparison below works.
    const Vector3 at = Vector3::MoveTowards(from, teleportDest, kTeleportSpeed * Time::fixedDeltaTime());
    transform().SetPosition(at);
    if (body) body->SetPosition({at.x, at.y});
    if (at.x != teleportDest.x || at.y != teleportDest.y) return;
    // Arrival undoes what Teleport set up: speed effect off, body dynamic again, gravity and
    // contacts back. Then walking is requested, with a short harmless spell so the hero is not
    // hurt by the sudden return.
    SetSpeed(false);
    SetKinematic(false);
    if (body) body->SetGravityScale(kGravity);
    ignoreAll_ = false;
    ApplyExcludes();
    StartPhaseAfter(Phase::Walking, kWalkAfterTeleport);
    MakeHarmless(kTeleportHarmless);
}

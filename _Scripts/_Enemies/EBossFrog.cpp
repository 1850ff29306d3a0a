/*
 * Runs a frog boss as a phase machine on one countdown, phaseTime. When it runs out, SwitchPhase
 * draws a new move and StartMove sets it up; until then the matching step function drives the
 * walk, leap or tongue. The tongue goes out to the wall, sticks, and is pulled in by the timer, a
 * stomp or a hit on the hero, and the end of the pull undoes the start's changes. Spat bubbles are
 * kept in two lists: one lets the tongue ray pass through them, the other holds those whose
 * collisions with the frog are still off.
 */
#include "_Scripts/_Enemies/EBossFrog.h"

#include <cmath>
#include <memory>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/objects/carriers/Bubble.h"
#include "_Scripts/objects/hazards/KeptPlacements.h"
#include "_Scripts/play/AnimationController.h"
#include "_Scripts/play/DamageDealer.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/Modifiers.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/GameLayers.h"

using namespace kvx;
using P = EBossFrog::BossFrogPhase;

namespace {
constexpr float kMoveGravity = 5;
constexpr float kStepEvery = 0.25f;
constexpr float kJumpLift = 0.2f;
constexpr float kLandPause = 0.2f;
// The distance ahead grows with the frog's scale; the drop and the shortening are plain world
// units.
constexpr float kTongueAhead = 1.1f, kTongueDrop = 0.3f, kTongueShort = 0.2f;
constexpr float kSpitUp = 0.15f, kSpitAhead = 1.2f;
// Arrow movement drives a body at twice its move velocity (a plain arrow is 2 units a second).
constexpr float kArrowUnitsPerSpeed = 2;
} // namespace

bool EBossFrog::Running() const {
    const Game* g = Hub();
    return g && g->playing && !minecart;
}

void EBossFrog::FixedUpdate() {
    // Done outside EnemyUpdate, whose early return would otherwise leave bubbles without
    // collisions while the frog's moves are stopped.
    ReleaseClearedBubbles();
    Enemy::FixedUpdate();
}

void EBossFrog::EnemyStart() {
    ac = GetComponent<AnimationController>();
    transform().SetEulerAngles({0, 0, 0});
    if (RigidBody* body = rb.get()) body->SetRotation(0);
    // With the frog as its listener, the tip's dealer can report a hit on the hero, and
    // PlayerDamaged then pulls the tongue in.
    if (GameObject* tip = tongueEnd.get())
        if (auto* dealer = tip->GetComponent<DamageDealer>()) dealer->listener = this;
    // Leaves the DynamicEnemy layer out of the tongue's ray, so bodies on it are not taken for a
    // wall.
    mask = GameLayers::AllLayers & ~(1u << GameLayers::DynamicEnemy);
    phase = P::Idle;
    phaseTime = 0;
}

void EBossFrog::EnemyUpdate() {
    if (!Running()) return;
    FixWalkAngle();
    RigidBody* body = rb.get();
    // Stops sliding on the ground in the phases that do not walk. In a leap grounded is false, so
    // its sideways speed survives. This also brings gravity back after JumpingStart set it to 0.
    if (body && phase != P::Walking) {
        if (grounded) body->SetVelocity({0, body->velocity().y});
        body->SetGravityScale(kMoveGravity);
    }
    phaseTime -= Time::fixedDeltaTime();
    // The step that ends a phase only chooses the next one; its step function first runs on the
    // following step. Idle with 0 seconds therefore draws again at once.
    if (phaseTime <= 0) {
        SwitchPhase();
        return;
    }
    switch (phase) {
    case P::Walking: WalkStep(); break;
    case P::Jumping: JumpStep(); break;
    case P::TongueOut: TongueOutStep(); break;
    case P::TongueIn: TongueInStep(); break;
    default: break;
    }
}

// ---- choosing and starting moves --------------------------------------------------------------

void EBossFrog::SwitchPhase() {
    // A stuck tongue has to come in before another move may start, so its timer leads to the pull
    // and not to a draw.
    if (phase == P::TongueStuck) {
        TongueInStart();
        return;
    }
    // A move that cannot start here (a leap or the tongue in the air, the tongue with no
    // wall ahead) is drawn again, against the move that ended and against itself; the loop
    // is bounded, and when it runs out the frog waits a step in Idle and tries again.
    const int ended = static_cast<int>(phase);
    for (int attempt = 0; attempt < kMaxDraws; ++attempt) {
        const int failed = static_cast<int>(phase);
        // Drawing until a move differs is one draw among the moves that differ.
        int choices[5];
        int count = 0;
        // On the first try both excluded values are the same. If Walking ended and TongueOut then
        // failed, neither is a candidate for the next draw.
        for (int m = static_cast<int>(P::Bubble); m <= static_cast<int>(P::TongueOut); ++m)
            if (m != ended && m != failed) choices[count++] = m;
        P move = static_cast<P>(choices[Random::Range(0, count)]);
        // A frog that cannot leap tries its tongue instead. The swap comes after the exclusions,
        // so it can pick TongueOut even when that was left out of the draw.
        if (move == P::Jumping && HangsOrPinned()) move = P::TongueOut;
        // Stored before the start is tried, so that a failure is seen as the failed move on the
        // next pass.
        phase = move;
        if (StartMove(move)) return;
    }
    phase = P::Idle;
    phaseTime = 0;
}

// False means that the move could not start and nothing was changed, so the caller may draw again;
// only the leap and the tongue can answer so.
bool EBossFrog::StartMove(P move) {
    Game* g = Hub();
    switch (move) {
    case P::Bubble:
        if (g) g->Sound(kCroakSound);
        phaseTime = 0.75f;
        Play("Bubble", 0.05f, false);
        StopHorizontal();
        return true;
    case P::Walking:
        phaseTime = Random::Range(1.0f, 2.0f);
        soundTime = kStepEvery;
        return true;
    case P::Jumping: return JumpingStart();
    case P::Spawning:
        if (g) g->Sound(kCroakSound);
        phaseTime = 0.75f;
        Play("Mouth", 0.03f, false);
        if (AnimationController* a = ac.get()) a->NextAnimation("EndMouth", 0.05f, false);
        StopHorizontal();
        // Turning comes before the spit because the bubble's place and drift both follow the
        // facing.
        FaceHero();
        SpawnBubble();
        return true;
    case P::TongueOut: return TongueOutStart();
    default: return true;
    }
}

bool EBossFrog::JumpingStart() {
    if (!grounded) return false;
    if (Game* g = Hub()) g->Sound(kCroakSound);
    // The random side is the fallback; a Pointer on the play object overrides it.
    direction = Random::Range(0, 2) == 0 ? -1 : 1;
    if (const PlayObject* p = po.get())
        if (const auto* pointer = dynamic_cast<const Pointer*>(p->pointer.get())) direction = pointer->GetNewDirection();
    // The lift direction is read before the angles are reset below, and it moves the frog clear of
    // the surface it stands on.
    const Vector2 lift = Up() * kJumpLift;
    Vector3 at = transform().position();
    at.x += lift.x;
    at.y += lift.y;
    transform().SetPosition(at);
    transform().SetEulerAngles({0, 0, 0});
    if (RigidBody* body = rb.get()) {
        body->SetPosition({at.x, at.y});
        body->SetRotation(0);
        const float d = static_cast<float>(direction);
        // Above scale 1.5 the frog leaps harder, 10 across and 25 up against 8 and 20.
        body->SetVelocity(transform().localScale().y > 1.5f ? Vector2{10 * d, 25} : Vector2{8 * d, 20});
        body->SetGravityScale(0);
    }
    grounded = false;
    // An upper limit: a frog that has not landed after 3 seconds draws a new move in the air,
    // where the leap and the tongue both refuse.
    phaseTime = 3;
    Flip(direction == 1);
    Play("Jump", 0.01f, false);
    phase = P::Jumping;
    return true;
}

bool EBossFrog::TongueOutStart() {
    if (!grounded) return false;
    // The ray follows the current facing, as the frog does not turn to the hero first. A negative
    // result means no wall within reach, and the move is refused before anything is switched on.
    const float hit = CastRay();
    if (hit < 0) return false;
    // A wall too near: the move stays without time and the next step draws again.
    if (hit < kTongueNearest) {
        phaseTime = 0;
        return true;
    }
    if (Game* g = Hub()) g->Sound(kCroakSound);
    GameObject* mid = tongueMid.get();
    GameObject* tip = tongueEnd.get();
    if (mid) {
        mid->SetActive(true);
        // Its up axis along the frog's right axis times the facing.
        mid->transform().SetLocalEulerAngles({0, 0, direction == 1 ? -90.0f : 90.0f});
    }
    if (tip) tip->SetActive(true);
    phase = P::TongueOut;
    phaseTime = 2;
    // Kept for the whole tongue move; both tongue steps write it back, so a turn made meanwhile
    // cannot swing the tongue to the other side.
    tempDir = direction;
    // The ray starts ahead of the body, so that gap is added back and a little is taken off. A hit
    // at 3 gives 3 + 1.1 - 0.2 = 3.9 at scale 1, and 3 + 2.2 - 0.2 = 5 at scale 2.
    tongueDist = hit + transform().localScale().x * kTongueAhead - kTongueShort;
    Flip(direction == 1);
    Play("Mouth", 0.02f, false);
    // Entry 1 belongs to facing right and entry 0 to left. This, the frozen rotation and the
    // damage type last until TongueInStep has finished, so a new way of ending the move must undo
    // all three.
    SetFireWeak(direction == 1 ? 1 : 0, true);
    if (RigidBody* body = rb.get()) body->SetFreezeRotation(true);
    damageType = "Top";
    return true;
}

void EBossFrog::TongueInStart() {
    if (Game* g = Hub()) g->Sound(kCroakSound);
    tongueDist = 0;
    phase = P::TongueIn;
    phaseTime = 2;
}

// ---- moves, every step ------------------------------------------------------------------------

void EBossFrog::WalkStep() {
    // Called every step, so it must not restart the animation, which would keep it on its first
    // frames.
    Play("Walk", 0.01f, true, false);
    Flip(direction == 1);
    if (grounded) {
        Walk();
        soundTime -= Time::fixedDeltaTime();
        if (soundTime <= 0) {
            if (Game* g = Hub()) g->Sound(kStepSound);
            soundTime = kStepEvery;
        }
        return;
    }
    AirStep();
}

void EBossFrog::JumpStep() {
    RigidBody* body = rb.get();
    if (body) body->SetGravityScale(kMoveGravity);
    // Contact while still rising belongs to the take-off and is not a landing.
    if (!grounded || (body && body->velocity().y > 0)) return;
    Play("EndJump", 0.01f, false);
    FaceHero();
    phaseTime = kLandPause;
    if (Game* g = Hub()) {
        g->ScreenShake(kShake);
        g->Sound(kLandSound);
    }
    // Going through Idle means that the leap is not the ended move at the next draw, so another
    // leap may follow.
    phase = P::Idle;
}

void EBossFrog::TongueOutStep() {
    phaseTime = 2;  // it ends by reaching the wall, a stomp or a hit on the hero
    direction = tempDir;
    const float hit = CastRay();
    // Measured again each step, so the tongue follows a wall that moves; with no hit it keeps the
    // last distance.
    if (hit >= 0) tongueDist = hit + transform().localScale().x * kTongueAhead - kTongueShort;
    if (GameObject* mid = tongueMid.get()) {
        // The middle part is scaled inside the frog, so the world distance is divided by the
        // frog's scale: 5 units at scale 2 need a length of 2.5.
        const float target = tongueDist / transform().localScale().x;
        const Vector3 now = mid->transform().localScale();
        const Vector3 goal{1, target, 1};
        mid->transform().SetLocalScale(Vector3::MoveTowards(now, goal, kTongueSpeed * Time::fixedDeltaTime()));
        // Close enough counts as arrived: the length snaps to the goal and the stuck time begins.
        if (std::fabs(mid->transform().localScale().y - target) < 0.1f) {
            mid->transform().SetLocalScale(goal);
            phase = P::TongueStuck;
            phaseTime = kStuckSeconds;
            if (Game* g = Hub()) {
                g->ScreenShake(kShake);
                g->Sound(kSlapSound);
            }
        }
    }
    PlaceTip();
}

void EBossFrog::TongueInStep() {
    phaseTime = 2;
    direction = tempDir;
    GameObject* mid = tongueMid.get();
    if (mid) {
        const Vector3 now = mid->transform().localScale();
        mid->transform().SetLocalScale(Vector3::MoveTowards(now, {1, 0, 1}, kTongueSpeed * Time::fixedDeltaTime()));
    }
    // Without a middle part there is nothing to shorten, so the move ends at once and the frog is
    // not left in this phase.
    if (!mid || std::fabs(mid->transform().localScale().y) < 0.1f) {
        if (mid) {
            // An exact zero makes the next tongue grow from nothing.
            mid->transform().SetLocalScale({1, 0, 1});
            mid->SetActive(false);
        }
        if (GameObject* tip = tongueEnd.get()) tip->SetActive(false);
        Play("EndMouth", 0.01f, false);
        phase = P::Idle;
        phaseTime = kLandPause;
        // Both sides are switched off, whichever one the start had enabled.
        SetFireWeak(0, false);
        SetFireWeak(1, false);
        if (RigidBody* body = rb.get()) body->SetFreezeRotation(false);
        damageType = "None";
    }
    PlaceTip();
}

// ---- hits -------------------------------------------------------------------------------------

void EBossFrog::OnTakeDamage(int, float, bool squish) {
    // Only a stomp while the tongue is out or stuck counts; one during the pull is ignored, so it
    // does not start the pull over.
    if (!squish || (phase != P::TongueOut && phase != P::TongueStuck)) return;
    if (Game* g = Hub()) g->Sound(kCroakSound);
    TongueInStart();
}

void EBossFrog::PlayerDamaged() {
    if (Game* g = Hub()) {
        g->ScreenShake(kShake);
        g->Sound(kSlapSound);
    }
    TongueInStart();
}

// ---- parts ------------------------------------------------------------------------------------

float EBossFrog::CastRay() const {
    // Returns the distance from a point in front of the mouth, not from the frog's centre, or -1
    // when nothing is hit. It takes the first hit that is not a spat bubble, so it counts on hits
    // coming nearest first.
    const float d = static_cast<float>(direction);
    const float xs = transform().localScale().x;
    const Vector2 ahead = Right() * d;
    const Vector2 origin = Position2() + ahead * (kTongueAhead * xs) - Up() * kTongueDrop;
    const std::uint32_t layers = mask & static_cast<std::uint32_t>(GameVar::uiMask);
    // The bubbles it spat float right in front of the mouth: the tongue passes through them
    // to the wall behind.
    for (const RaycastHit& hit : Physics::RaycastAll(origin, ahead, kTongueRay, layers, QueryTriggers::Ignore))
        if (!Spat(hit.collider->gameObject())) return hit.distance;
    return -1.0f;
}

bool EBossFrog::Spat(const GameObject& o) const {
    // Handles of bubbles that are gone give null and are skipped, so the list needs no tidying
    // here.
    for (const auto& own : objects)
        if (const GameObject* spat = own.get(); spat && o.transform().IsChildOf(&spat->transform())) return true;
    return false;
}

PlayObject* EBossFrog::SpawnObject(const GameObject& templ) {
    if (Game* g = Hub()) g->Sound(kCroakSound);
    // At scale 1, upright and facing left, this is 1.2 to the left and 0.15 up.
    const Vector2 at = Position2() + Up() * kSpitUp +
                       Right() * (kSpitAhead * transform().localScale().x * static_cast<float>(direction));
    GameObject* made = Instantiate(templ, {at.x, at.y, transform().position().z}, Quaternion::identity());
    made->SetActive(true);
    PlayObject* p = made->GetComponent<PlayObject>();
    if (p) {
        p->spawned = true;
        if (const PlayObject* mine = po.get()) {
            p->xPos = mine->xPos;
            p->yPos = mine->yPos;
        }
    }
    if (Game* g = Hub()) g->AddToObjects(made);
    // The bubble appears close enough to touch the frog, and a collision would push the two apart.
    // The pair is ignored until ReleaseClearedBubbles finds them separated.
    IgnoreWhileInside(*made, true);
    leaving_.emplace_back(made);
    return p;
}

void EBossFrog::IgnoreWhileInside(GameObject& bubble, bool ignore) {
    for (Collider* mine : gameObject().GetComponentsInChildren<Collider>(true)) {
        // The frog's triggers keep noticing the bubble; only its solid colliders are paired.
        // Inactive ones are included, so a part switched on later is covered too.
        if (mine->isTrigger()) continue;
        for (Collider* theirs : bubble.GetComponentsInChildren<Collider>(true)) Physics::IgnoreCollision(*mine, *theirs, ignore);
    }
}

void EBossFrog::ReleaseClearedBubbles() {
    std::erase_if(leaving_, [this](const Handle<GameObject>& h) {
        GameObject* bubble = h.get();
        // True drops the entry from the list. A destroyed bubble goes first, before its colliders
        // are asked for.
        if (!bubble || bubble->destroyed()) return true;
        for (const Collider* mine : gameObject().GetComponentsInChildren<Collider>(true)) {
            // Colliders outside the simulation cannot touch the bubble, so they must not hold back
            // its release.
            if (mine->isTrigger() || !mine->simulated()) continue;
            for (const Collider* theirs : bubble->GetComponentsInChildren<Collider>(true))
                if (theirs->simulated() && mine->bounds().Overlaps(theirs->bounds())) return false;
        }
        // Collisions return before the entry is dropped, since nothing would turn them on again
        // afterwards.
        IgnoreWhileInside(*bubble, false);
        return true;
    });
}

PlayObject* EBossFrog::SpawnBubble() {
    const GameObject* templ = bubbleTemplate.get();
    if (!templ) return nullptr;
    PlayObject* bubble = SpawnObject(*templ);
    if (!bubble) return nullptr;
    bubble->spawned = true;
    bubble->canMove = true;  // it floats away on its arrow movement
    if (auto* b = bubble->GetComponent<Bubble>()) b->popDelay = kBubblePopDelay;
    // The drift speed is halved here because arrow movement doubles it again.
    const Vector2 front = Right() * (kBubbleDrift / kArrowUnitsPerSpeed * static_cast<float>(direction));
    bubble->moveVelocity = {front.x, front.y, 0};
    if (PlayMode* pm = Session()) {
        const Vector3 cell = pm->GetGridedPos(bubble->transform().position());
        bubble->lastArrow = {static_cast<int>(std::lround(cell.x)), static_cast<int>(std::lround(cell.y)), 0};
        // The item inside lives with the session: the bubble's runtime keeps a plain pointer.
        const int item = Random::Range(0, 3) < 2 ? kCoinItem : kHeartItem;
        if (item < static_cast<int>(GameVar::items.size())) {
            auto* store = pm->GetComponent<KeptPlacements>();
            if (!store) store = pm->gameObject().AddComponent<KeptPlacements>();
            // Each placement has its own allocation, so the plain pointer taken below stays valid
            // when the list grows.
            store->kept.push_back(std::make_unique<Placement>(GameVar::items[static_cast<std::size_t>(item)].GetDefaultPlacement()));
            bubble->inner = store->kept.back().get();
        }
    }
    // From here on Spat knows the bubble, and the tongue's ray passes through it.
    objects.emplace_back(&bubble->gameObject());
    return bubble;
}

void EBossFrog::PlaceTip() {
    GameObject* tip = tongueEnd.get();
    const GameObject* mid = tongueMid.get();
    if (!tip || !mid) return;
    const Vector3 local = tip->transform().localPosition();
    // The tip sits at the end of the middle part. That length is already in the frog's local
    // units, so here it needs no division by the scale.
    tip->transform().SetLocalPosition({mid->transform().localScale().y * static_cast<float>(direction), local.y, 0});
}

void EBossFrog::FaceHero() {
    direction = FacingTowardsHero();
    Flip(direction == 1);
}

void EBossFrog::SetFireWeak(int entry, bool enabled) {
    // An entry that the template does not have is ignored, so a frog without these colliders still
    // uses its tongue.
    if (entry < 0 || entry >= static_cast<int>(weakToFire.size())) return;
    if (Collider* c = weakToFire[static_cast<std::size_t>(entry)].get()) c->SetEnabled(enabled);
}

void EBossFrog::Play(const char* animation, float frameTime, bool loop, bool restart) {
    AnimationController* a = ac.get();
    if (!a) return;
    // Stopping first makes a one-shot animation play again from its start even if it was the last
    // one played.
    if (restart) a->StopAnimation();
    a->PlayAnimation(animation, frameTime, loop);
}

void EBossFrog::Flip(bool flipped) {
    if (AnimationController* a = ac.get()) a->SetFlipped(flipped);
    else if (SpriteRenderer* r = sr.get()) r->SetFlipX(flipped);
}

void EBossFrog::StopHorizontal() {
    // The vertical speed is kept, so a move started in the air does not halt the fall.
    if (RigidBody* body = rb.get()) body->SetVelocity({0, body->velocity().y});
}

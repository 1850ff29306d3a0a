// Enemy: surface walking, the air step, and turning at ledges, walls, other enemies and
// when stuck. Every query says itself that it ignores trigger colliders, so nothing here
// depends on the physics world's default left by another component.
#include <cmath>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using namespace kvx;

namespace {
constexpr float kFootRay = 0.65f;
constexpr float kNearGround = 0.05f;
constexpr float kFootPress = 50;
constexpr float kCentrePress = 8;
constexpr float kAirRay = 0.8f;
constexpr float kAirGravity = 3;
constexpr int kAirWaitFrames = 10;
constexpr float kCrawlMiss = 100;
constexpr float kCrawlPress = 16;
constexpr float kStuckSeconds = 0.15f;
constexpr float kStuckTurnDelay = 0.25f;
constexpr float kStuckDistance = 0.1f;
constexpr float kStuckAngle = 10;
constexpr float kMaxTilt = 46, kTiltLimit = 45;
constexpr int kTiltWaitFrames = 5;
constexpr float kProbeRadius = 0.01f;
constexpr float kSideNormal = 0.2f;

// Both bounce tests rely on this tag list: a collider with none of the three tags turns nobody in
// WallBounce and stops no pogo stick in CeilBounce.
bool Walkable(const Collider& c) {
    return c.CompareTag("Ground") || c.CompareTag("Platform") || c.CompareTag("Solid");
}

float Angle360(float a) { return Mathf::Repeat(a, 360.0f); }
} // namespace

// Gives the heading from one point to another in degrees, counted from the positive x axis, not
// the angle between two directions: (0, 0) to (0, 2) gives 90. Coinciding points have no heading
// and return 0.
float Enemy::AngleBetweenVector2(Vector2 from, Vector2 to) {
    const Vector2 d = to - from;
    if (d.sqrMagnitude() <= 0) return 0;
    return std::atan2(d.y, d.x) * Mathf::Rad2Deg;
}

// Overwrites the velocity along the body's own right axis, so the body's tilt decides how it
// follows a slope. Gravity is switched off, and the press force at the end holds the enemy to the
// floor instead.
void Enemy::Walk() {
    RigidBody* body = rb.get();
    if (!body) return;
    float convey = 1;
    // A walkSpeed of 2 becomes 2.6 along the belt and 0.8 against it.
    if (onConvey > 0) convey = direction == conveyDir ? 1.3f : 0.4f;
    const Vector3 scale = transform().localScale();
    const float small = scale.x < 0.8f ? 0.75f : 1.0f;
    body->SetGravityScale(0);
    const Vector2 right = Right(), up = Up();
    body->SetVelocity(right * (walkSpeed * static_cast<float>(direction) * convey * small));

    // The ray starts ahead of the centre on the side being walked toward. Upright, with width,
    // height and scale 1 and direction -1, that is 0.25 to the left and 0.48 down.
    const Vector2 foot = Position2() - up * (height * 0.48f * scale.y) +
                         right * (width * 0.25f * static_cast<float>(direction) * scale.x);
    const std::uint32_t mask = ~enemyMask;
    // Cast straight down in world space, whatever the tilt, so this step only finds floors. On a
    // miss nothing presses the body down.
    const RaycastHit hit = Physics::Raycast(foot, Vector2::down(), kFootRay, mask, QueryTriggers::Ignore);
    if (!hit) return;
    const PlayMode* pm = Session();
    const float gravity = pm ? pm->gravity : 1;
    // Pressing at the leading foot also turns the body, tipping it onto ground that falls away.
    // Within 0.05 of the floor a lighter press through the centre holds it without turning it.
    if (hit.distance > kNearGround) body->AddForceAtPosition(up * (-kFootPress * gravity), foot);
    else body->AddForce(up * -kCentrePress);
}

// Unlike Walk, this casts along the body's own down axis, so it also holds on to walls and
// ceilings.
void Enemy::CrawlWalk(const CrawlTuning& tuning) {
    RigidBody* body = rb.get();
    if (!body) return;
    const Vector3 scale = transform().localScale();
    const bool isSmall = scale.x < 0.8f;
    const float small = tuning.smallFactor && isSmall ? 0.75f : 1.0f;
    body->SetGravityScale(0);
    const Vector2 right = Right(), up = Up();
    body->SetVelocity(right * (walkSpeed * static_cast<float>(direction) * small));

    const Vector2 foot = Position2() - up * (height * 0.48f * scale.y) +
                         right * (width * tuning.footWidth * static_cast<float>(direction) * scale.x);
    const std::uint32_t mask = static_cast<std::uint32_t>(GameVar::uiMask) & ~enemyMask;
    const float length = isSmall ? tuning.smallRayLength : tuning.rayLength;
    const RaycastHit hit = Physics::Raycast(foot, -up, length, mask, QueryTriggers::Ignore);
    // A miss means the surface has bent away, so the strong push at the leading foot swings the
    // body round the corner. Doing nothing here, as Walk does, would let it drift off, since
    // gravity is off.
    if (!hit) body->AddForceAtPosition(up * -kCrawlMiss, foot);
    else body->AddForce(up * -kCrawlPress);
}

// Falls upright when nothing lies within 0.8 below the feet, otherwise moves down onto the surface
// along its own down axis. The fall leaves the gravity scale at 3; Walk and CrawlWalk set it back
// to 0.
void Enemy::AirStep() {
    if (spawnTime <= kAirWaitFrames) return;
    RigidBody* body = rb.get();
    if (!body) return;
    const Vector3 scale = transform().localScale();
    const Vector2 up = Up();
    const Vector2 feet = Position2() - up * (height * 0.48f * scale.y);
    const std::uint32_t mask = static_cast<std::uint32_t>(GameVar::uiMask) & ~enemyMask;
    const RaycastHit hit = Physics::Raycast(feet, -up, kAirRay, mask, QueryTriggers::Ignore);
    if (!hit) {
        // Only the sideways speed is dropped. Clearing the vertical part too would restart the
        // fall at every step.
        body->SetVelocity({0, body->velocity().y});
        body->SetAngularVelocity(0);
        body->SetGravityScale(kAirGravity);
        body->SetRotation(0);
    } else {
        body->SetVelocity(up * -kCentrePress);
    }
}

void Enemy::CheckForLedges(float distance, float enemyHeight) {
    if (HangsOrPinned() || HasPropeller()) return;
    cPosition = Position2();
    upVector = Up();
    rightVector = Right();
    floorLeft.clear();
    floorRight.clear();
    const float sx = transform().localScale().x, sy = transform().localScale().y;
    // With enemyHeight 1 and scale 1 the probes sit 0.7 below the centre, 0.2 past half the
    // height, so they reach into the floor.
    const Vector2 below = upVector * -((enemyHeight * 0.5f + 0.2f) * sy);
    const Vector2 leftProbe = cPosition - rightVector * (distance * sx) + below;
    const Vector2 rightProbe = cPosition + rightVector * (distance * sx) + below;

    // The shared filter says itself that it skips triggers; set it here too in case a
    // caller left a different one.
    ContactFilter filter = GameVar::uiFilter;
    filter.SetTriggers(QueryTriggers::Ignore);
    std::array<Collider*, 8> found{};
    // Both probes share the buffer, so the left results must be copied out before the right query
    // overwrites them. At most eight colliders per side are kept, which is enough because the turn
    // only asks whether a side is empty.
    const int nl = Physics::OverlapCircle(leftProbe, kProbeRadius, filter, found);
    for (int i = 0; i < nl; ++i) floorLeft.emplace_back(found[static_cast<std::size_t>(i)]);
    const int nr = Physics::OverlapCircle(rightProbe, kProbeRadius, filter, found);
    for (int i = 0; i < nr; ++i) floorRight.emplace_back(found[static_cast<std::size_t>(i)]);

    // Missing floor behind the enemy does not turn it, so it can walk away from an edge it has
    // just turned at.
    if (floorLeft.empty() && direction == -1) direction = 1;
    if (floorRight.empty() && direction == 1) direction = -1;
}

// Turning on the spot counts as moving, so an enemy rounding a corner is not taken for stuck.
// DeltaAngle takes the short way round: 350 to 5 is a turn of 15, not 345.
bool Enemy::MovedEnough(float amount) const {
    if (Vector2::Distance(lastPosition, Position2()) > amount) return true;
    const float turn = Mathf::DeltaAngle(Angle360(lastAngle), Angle360(transform().eulerAngles().z));
    return std::abs(turn) > kStuckAngle;
}

void Enemy::CheckStuck() {
    if (HangsOrPinned()) return;
    // The reference position is renewed only after enough movement, so slow progress adds up over
    // several steps instead of being judged step by step.
    if (MovedEnough(kStuckDistance)) {
        lastPosition = Position2();
        lastAngle = transform().eulerAngles().z;
        stuckTime = 0;
        return;
    }
    stuckTime += Time::fixedDeltaTime();
    // The stuck time keeps growing while the delay holds, so an enemy that is still stuck turns
    // again as soon as the delay has run out.
    if (stuckTime > kStuckSeconds && stuckDelay <= 0) {
        direction = -direction;
        stuckTime = 0;
        stuckDelay = kStuckTurnDelay;
    }
}

void Enemy::FixWalkAngle() {
    if (spawnTime <= kTiltWaitFrames) return;
    // Brings the angle into the range around zero, so 300 becomes -60 and is set to -45.
    const float angle = Mathf::DeltaAngle(0, transform().eulerAngles().z);
    float fixedAngle;
    // Correction starts past 46 but sets 45. The gap of one degree keeps a body resting at the
    // limit from being reset at every step.
    if (angle > kMaxTilt) fixedAngle = kTiltLimit;
    else if (angle < -kMaxTilt) fixedAngle = -kTiltLimit;
    else return;
    if (RigidBody* body = rb.get()) {
        body->SetRotation(fixedAngle);
        body->SetAngularVelocity(0);
    }
    transform().SetEulerAngles({0, 0, fixedAngle});
}

// Contacts behind the enemy are skipped. After a turn the same wall lies behind, so continued
// touching does not turn the enemy straight back.
bool Enemy::WallBounce(const Collision& contact) {
    if (!contact.collider || !Walkable(*contact.collider)) return false;
    const float x = transform().position().x;
    for (const ContactPoint& cp : contact.contacts) {
        if (direction == 1 && cp.point.x < x) continue;
        if (direction == -1 && cp.point.x > x) continue;
        // The normal must be clearly sideways: a 45 degree slope, about 0.71 on both axes, is no
        // wall, while 0.9 against 0.44 is.
        if (std::abs(cp.normal.x) > std::abs(cp.normal.y) + kSideNormal) {
            direction = -direction;
            return true;
        }
    }
    return false;
}

bool Enemy::CeilBounce(const Collision& contact) {
    Component* pogo = PogoStick();
    if (!pogo || !contact.collider || !Walkable(*contact.collider)) return false;
    RigidBody* stick = pogo->GetComponent<RigidBody>();
    // Only a rising stick can bounce. The bounce sets its speed to -1, so the next contact with
    // the same ceiling stops here.
    if (!stick || stick->velocity().y <= 0) return false;
    const float y = transform().position().y;
    for (const ContactPoint& cp : contact.contacts) {
        if (cp.point.y <= y) continue;
        if (std::abs(cp.normal.y) > std::abs(cp.normal.x) + kSideNormal) {
            stick->SetVelocity({stick->velocity().x, -1});
            Vector3 p = pogo->transform().position();
            p.y -= 0.2f;
            pogo->transform().SetPosition(p);
            return true;
        }
    }
    return false;
}

// A turn at a wall ends the handling of this contact. A ceiling bounce does not, so
// ExtraCollisionStay still runs after it.
void Enemy::OnCollisionStay(const Collision& contact) {
    if (wallBounce || PogoStick()) {
        if (WallBounce(contact)) return;
        if (PogoStick()) CeilBounce(contact);
    }
    ExtraCollisionStay(contact);
}

// Turns only when heading toward the other object; equal x positions leave the direction alone.
void Enemy::EnemyBounce(const Collision& contact) {
    if (HangsOrPinned() || !contact.gameObject) return;
    const float otherX = contact.gameObject->transform().position().x;
    const float x = transform().position().x;
    if (otherX < x && direction == -1) direction = 1;
    else if (otherX > x && direction == 1) direction = -1;
    const PlayObject* p = po.get();
    if (!(p && p->hasSticky) || !contact.collider) return;
    Enemy* other = contact.collider->GetComponent<Enemy>();
    // The collider may belong to the enemy itself, to a Grounder that points to it, or to a child
    // object, and they are tried in that order.
    if (!other)
        if (const Grounder* g = contact.collider->GetComponent<Grounder>())
            other = dynamic_cast<Enemy*>(g->enemy.get());
    if (!other) other = contact.collider->GetComponentInParent<Enemy>();
    if (other && other != this) other->ForceEnemyBounce(-direction);
}

void Enemy::ForceEnemyBounce(int newDir) {
    if (enemyBounce && !HangsOrPinned()) TrySetDirection(newDir);
}

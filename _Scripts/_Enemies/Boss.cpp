/*
 * Runs a boss as a state machine. Update refreshes limitMoves and the countdowns, stops early for
 * a dead, inactive or frozen boss, and otherwise calls RunMove, which runs the handler of the
 * current phase. The handlers end a move by offering RandomizeMove the moves that may follow; it
 * sets phase and phaseTime and, for an attack, launches the spike ball. The jump and the ball make
 * the body static and place it by hand, so what they switch off at the start has to be switched
 * back on at the end.
 */
#include "_Scripts/_Enemies/Boss.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/Modifiers.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/PlayerController.h"
#include "_Scripts/player/SpeedEffect.h"
#include "_Scripts/objects/hazards/RollingObject.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using namespace kvx;

namespace {
constexpr float kFrame = 0.1f;
constexpr float kSquashHeight = 0.125f, kSquashSpeed = 10;
constexpr float kFlashSwitch = 2.0f / 3.0f;
constexpr int kSpawnTimeCap = 100;
constexpr int kAirWaitFrames = 10;
constexpr float kFootRay = 0.65f, kNearGround = 0.05f, kFootPress = 50, kCentrePress = 8;
constexpr float kIdleCap = 1;
constexpr float kMinMove = 0.5f, kMaxMove = 5;
constexpr float kFreeRadius = 0.4f;
constexpr float kGrownProbe = 0.05f, kProbe = 0.01f;
const Vector3 kInBall{0, 0.25f, -0.15f};
const Vector3 kBallScale{0.25f, 0.25f, 1};
} // namespace

// Idle is set directly rather than drawn, so the first stand lasts two seconds despite the
// one-second cap in RandomizeMove, and happens even if the template does not list Idle.
void Boss::EnemyStart() {
    choseJump = false;
    phaseTime = kFirstMoveSeconds;
    jumpDestination = {0, 0};
    phase = BossPhase::Idle;
}

// Asked while a jump or a spike attack is under way; limitMoves instead keeps such moves from
// being chosen.
bool Boss::Carried() const { return HangsOrPinned() || HasPropeller(); }

// ---- every frame ------------------------------------------------------------------------------

void Boss::Update() {
    if (GameVar::paused) return;
    const float dt = Time::deltaTime();
    PlayObject* p = po.get();
    if (spiking && !currentSpike) {
        // The ball left play (rolled out of view): the boss goes with it.
        spiking = false;
        if (p) p->ForcedUnRender();
        else Destroy(&gameObject());
        return;
    }
    // Refreshed before RunMove so that a move chosen this frame sees the current attachments. Any
    // one of the five is enough, and without a PlayObject nothing is limited.
    limitMoves = p && (p->balloon.get() || p->propeller.get() || p->pin.get() || p->claw.get() || p->topParent.get());

    // The base frame handler does not run for this kind, so its conveyor and turn
    // countdowns are kept here; without them a boss keeps conveyor speed for ever.
    flipTime2 -= dt;
    if (onConvey > 0) --onConvey;

    if (squishing) {
        // From a scale of 1 the height has 0.875 to lose, which at 10 per second takes about 0.09
        // seconds.
        const Vector3 s = transform().localScale();
        transform().SetLocalScale(Vector3::MoveTowards(s, {1, kSquashHeight, 1}, kSquashSpeed * dt));
    }
    if (damageDelay > 0) {
        damageDelay -= dt;
        // Without a session the sine counts as 0, below the switch, so the boss stays red for the
        // whole delay.
        const PlayMode* pm = Session();
        const float sine = pm ? pm->commonSin : 0;
        SetEnemyColor(damageDelay > 0 && sine < kFlashSwitch ? Color{1, 0, 0, 1} : Color::white());
    } else {
        SetEnemyColor(Color::white());
    }
    if (damageDelay < 0) damageDelay = 0;
    directionDelay = std::max(0.0f, directionDelay - dt);
    // The cap keeps the counter from growing without end; WalkMove only needs to know whether it
    // has passed 10.
    if (spawnTime < kSpawnTimeCap) ++spawnTime;
    // The colour and countdowns above still run for a dead boss, so a hit flash does not stay on
    // it.
    if (dead) return;

    if (activeDelay > 0) {
        --activeDelay;
        return;
    }
    // RunMove is not reached while frozen, so phaseTime stands still and the interrupted move
    // resumes with the time it had left. The freeze time is refilled on thawing, ready for the
    // next freeze.
    if (frozen) {
        remainingFreeze -= dt;
        if (remainingFreeze < 0) {
            if (RigidBody* body = rb.get()) body->SetBodyType(RigidBodyType::Dynamic);
            frozen = false;
            remainingFreeze = kFreezeSeconds;
            if (SpriteAnimation* anim = sa.get()) anim->StopAnimation();
        }
        return;
    }
    RunMove(dt);
}

void Boss::FixedUpdate() {
    if (GameVar::paused) return;
    if (activeDelay > 0) --activeDelay;
}

// ---- the moves --------------------------------------------------------------------------------

void Boss::RunMove(float dt) {
    const Game* g = Hub();
    if (!g || !g->playing) return;
    if (squishing) {
        if (RigidBody* body = rb.get()) {
            body->SetVelocity({0, 0});
            body->SetAngularVelocity(0);
        }
        return;
    }
    // Set on every pass, so the effect goes off on the first frame after a jump without the jump
    // having to clear it.
    SetSpeedEffect(phase == BossPhase::JumpingUp);
    switch (phase) {
    case BossPhase::Idle: Stand(); break;
    case BossPhase::Walking: WalkMove(); break;
    case BossPhase::Attacking:
        if (attackType == kSpikeAttack) SpikeAttack();
        break;
    case BossPhase::JumpingUp: JumpMove(dt); break;
    case BossPhase::JumpingDown: RandomizeMove({BossPhase::Idle, BossPhase::Walking}); break;
    }
    phaseTime -= dt;
}

// Keeps a grounded boss against the floor by probing under its leading foot. With height, width
// and scale all 1 and direction 1, the foot lies 0.48 below the centre and 0.25 to the right.
void Boss::PressDown() {
    RigidBody* body = rb.get();
    if (!body) return;
    const Vector3 scale = transform().localScale();
    const Vector2 up = Up(), right = Right();
    const Vector2 foot = Position2() - up * (height * 0.48f * scale.y) +
                         right * (width * 0.25f * static_cast<float>(direction) * scale.x);
    // The enemy layers are taken out so that the ray does not report the boss itself or another
    // enemy as floor.
    const std::uint32_t mask = static_cast<std::uint32_t>(GameVar::uiMask) & ~enemyMask;
    const RaycastHit hit = Physics::Raycast(foot, Vector2::down(), kFootRay, mask, QueryTriggers::Ignore);
    if (!hit) return;
    // A gap of more than 0.05 under the foot gets a strong push at the foot, which also tilts the
    // body towards the surface. Closer than that, a light push through the centre holds it without
    // turning it.
    if (hit.distance > kNearGround) body->AddForceAtPosition(up * -kFootPress, foot);
    else body->AddForce(up * -kCentrePress);
}

void Boss::Stand() {
    if (SpriteAnimation* anim = sa.get()) anim->Animate(idleAnimation, kFrame, -1);
    if (grounded) PressDown();
    else Fall();
    // The current move is left out of the offer, so standing is followed by something else unless
    // nothing offered is allowed; then this is tried again each frame.
    if (phaseTime < 0) RandomizeMove({BossPhase::Walking, BossPhase::Attacking, BossPhase::JumpingUp, BossPhase::JumpingDown});
}

void Boss::WalkMove() {
    // Comes before the turn towards the hero: a ledge turn starts directionDelay, which blocks
    // that turn for half a second. Otherwise a hero beyond the gap would turn the boss straight
    // back to the edge.
    LedgeCheck(ledgeWidth, 1);
    FixWalkAngle();
    if (directionDelay <= 0) {
        if (const PlayerController* hero = Hero()) {
            const float hx = hero->transform().position().x;
            const float x = transform().position().x;
            if (hx < x && direction == 1) {
                direction = -1;
                directionDelay = kTurnDelay;
            }
            if (hx > x && direction == -1) {
                direction = 1;
                directionDelay = kTurnDelay;
            }
        }
    }
    if (SpriteAnimation* anim = sa.get()) anim->Animate(direction == 1 ? walkRightAnimation : walkLeftAnimation, kFrame, -1);
    // Until spawnTime passes 10, a boss not yet grounded neither walks nor falls.
    if (grounded) Walk();
    else if (spawnTime > kAirWaitFrames) Fall();
    if (phaseTime < 0) RandomizeMove({BossPhase::Idle, BossPhase::Attacking, BossPhase::JumpingUp, BossPhase::JumpingDown});
}

// Looks for floor at a point below and to each side, and turns the boss when the side it walks
// towards has none. Offsets follow the boss's own axes and scale: with w 0.5, h 1 and a scale of
// 2, the points lie 1 to the side and 2 below the centre.
void Boss::LedgeCheck(float w, float h) {
    cPosition = Position2();
    upVector = Up();
    rightVector = Right();
    floorLeft.clear();
    floorRight.clear();
    const Vector3 s = transform().localScale();
    const float r = grown ? kGrownProbe : kProbe;
    ContactFilter filter = GameVar::uiFilter;
    filter.SetTriggers(QueryTriggers::Ignore);
    std::array<Collider*, 8> found{};
    const Vector2 below = upVector * (h * s.y);
    const int nl = Physics::OverlapCircle(cPosition - rightVector * (w * s.x) - below, r, filter, found);
    for (int i = 0; i < nl; ++i) floorLeft.emplace_back(found[static_cast<std::size_t>(i)]);
    const int nr = Physics::OverlapCircle(cPosition + rightVector * (w * s.x) - below, r, filter, found);
    for (int i = 0; i < nr; ++i) floorRight.emplace_back(found[static_cast<std::size_t>(i)]);
    if (floorLeft.empty() && direction == -1) {
        direction = 1;
        directionDelay = kTurnDelay;
    }
    if (floorRight.empty() && direction == 1) {
        direction = -1;
        directionDelay = kTurnDelay;
    }
}

void Boss::Fall() {
    // JumpMove sets the position itself, so the air step must not add its own motion.
    if (phase == BossPhase::JumpingUp || phase == BossPhase::JumpingDown) return;
    AirStep();
}

// The first frame decides whether to jump and where to; later frames only fly there. choseJump
// separates the two, so the enemy count is raised once per jump and lowered once on landing.
void Boss::JumpMove(float dt) {
    if (Carried()) {
        RandomizeMove({BossPhase::Idle, BossPhase::Walking});
        return;
    }
    PlayMode* pm = Session();
    if (!choseJump) {
        // Half of the jumps are dropped here in favour of another move, so jumps are rarer than
        // the draw in RandomizeMove suggests.
        if (Random::Range(0, 2) != 1) {
            RandomizeMove({BossPhase::Idle, BossPhase::Attacking, BossPhase::Walking});
            return;
        }
        const Vector2Int cell = ChooseJumpDestination();
        jumpDestination = {static_cast<float>(cell.x), static_cast<float>(cell.y)};
        if (pm) pm->AddExtraEnemyCount(gameObject());
        choseJump = true;
        // A static body is not pulled down by gravity during the flight.
        if (RigidBody* body = rb.get()) body->SetBodyType(RigidBodyType::Static);
        SetExtraColliders(false);
    }
    const Vector3 to = pm ? pm->GetWorldPos(jumpDestination) : Vector3{jumpDestination.x, jumpDestination.y, 0};
    const Vector3 from = transform().position();
    // The target takes the boss's own z, so depth is kept and the speed counts only in the plane:
    // 8 units take half a second.
    const Vector3 at = Vector3::MoveTowards(from, {to.x, to.y, from.z}, kJumpSpeed * dt);
    transform().SetPosition(at);
    if (RigidBody* body = rb.get()) body->SetPosition({at.x, at.y});
    // Exact comparison works because MoveTowards returns the target itself once it is within one
    // step.
    if (at.x == to.x && at.y == to.y) {
        if (RigidBody* body = rb.get()) body->SetBodyType(RigidBodyType::Dynamic);
        SetExtraColliders(true);
        if (pm) pm->RemoveExtraEnemyCount(gameObject());
        RandomizeMove({BossPhase::Idle, BossPhase::Attacking, BossPhase::Walking});
    }
}

// ---- the spike ball ---------------------------------------------------------------------------

void Boss::StartSpikeAttack() {
    spiking = true;
    const Vector3 at = transform().position();
    if (const GameObject* templ = spikeBall.get()) {
        GameObject* ball = Instantiate(*templ, at, Quaternion::identity());
        // Copies the boss's size, so it has to come before the boss is shrunk to fit inside.
        ball->transform().SetLocalScale(transform().localScale());
        if (auto* rolling = ball->GetComponent<RollingObject>()) {
            rolling->requiredObject = &gameObject();
            rolling->direction = direction == -1 ? -1 : 1;
        }
        // The boss rides inside: its own body must not push the ball about.
        for (Collider* mine : gameObject().GetComponents<Collider>())
            for (Collider* its : ball->GetComponents<Collider>()) Physics::IgnoreCollision(*mine, *its);
        ball->SetActive(true);
        if (const PlayObject* p = po.get(); p && p->invisible) HideObject::HideAllRends(ball);
        currentSpike = ball;
        objects.emplace_back(ball);
    }
    if (PlayMode* pm = Session()) pm->AddExtraEnemyCount(gameObject());
    // Saved before the shrink; SpikeAttack restores the size from it when the ride ends.
    inScale = transform().localScale();
    transform().SetLocalScale(kBallScale);
    if (RigidBody* body = rb.get()) body->SetBodyType(RigidBodyType::Static);
    SetExtraColliders(false);
}

void Boss::SpikeAttack() {
    if (Carried()) {
        RandomizeMove({BossPhase::Idle, BossPhase::Walking});
        return;
    }
    GameObject* ball = currentSpike.get();
    // The boss follows the ball each frame, and the body is moved along with the transform so that
    // the two do not drift apart.
    if (ball) {
        const Vector3 at = ball->transform().position() + kInBall;
        transform().SetPosition(at);
        if (RigidBody* body = rb.get()) body->SetPosition({at.x, at.y});
    }
    if (phaseTime >= 0) return;
    if (PlayMode* pm = Session()) pm->RemoveExtraEnemyCount(gameObject());
    if (ball) {
        RemoveObject(ball);
        Destroy(ball);
    }
    currentSpike = nullptr;
    // Must be cleared along with the ball, or the next Update would take the missing ball for one
    // that left play and remove the boss.
    spiking = false;
    Vector3 p = transform().position();
    // Here the z of the offset serves as an absolute depth, replacing the one taken from the ball.
    p.z = kInBall.z;
    transform().SetPosition(p);
    transform().SetLocalScale(inScale);
    transform().SetEulerAngles({0, 0, 0});
    if (RigidBody* body = rb.get()) {
        body->SetRotation(0);
        body->SetBodyType(RigidBodyType::Dynamic);
    }
    SetExtraColliders(true);
    RandomizeMove({BossPhase::Idle});
}

// ---- choosing ---------------------------------------------------------------------------------

bool Boss::Allowed(BossPhase move) const {
    // A move has to be in the template's list, and attacks and jumps also need limitMoves to be
    // off. A boss on a balloon is thus left with Idle and Walking.
    if (std::find(moves.begin(), moves.end(), move) == moves.end()) return false;
    const bool bold = move == BossPhase::Attacking || move == BossPhase::JumpingUp || move == BossPhase::JumpingDown;
    return !(bold && limitMoves);
}

// Loops over the offer, not over the template's list, so a move listed twice in the template is no
// likelier. If Stand offers its four moves while limitMoves is on, only Walking can remain.
void Boss::RandomizeMove(std::initializer_list<BossPhase> offered) {
    // One draw from the allowed moves: same odds as drawing from the offer until an allowed
    // one comes up, without the unbounded retries.
    std::array<BossPhase, 5> kept{};
    int n = 0;
    for (BossPhase m : offered)
        if (Allowed(m) && n < static_cast<int>(kept.size())) kept[static_cast<std::size_t>(n++)] = m;
    if (n == 0) return;
    phase = kept[static_cast<std::size_t>(Random::Range(0, n))];
    phaseTime = Random::Range(kMinMove, kMaxMove);
    // A draw of 3.2 seconds becomes 1 for Idle, while the other moves keep it.
    if (phase == BossPhase::Idle) phaseTime = std::min(phaseTime, kIdleCap);
    // Cleared for every new move, so the next jump picks a fresh destination instead of reusing
    // the last.
    choseJump = false;
    if (phase == BossPhase::Attacking) StartSpikeAttack();
}

Vector2Int Boss::OwnCell() const {
    const PlayMode* pm = Session();
    const Vector2 c = pm ? pm->GetGridedPos(Position2()) : Position2();
    return {static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y))};
}

// Free means no solid collider within 0.4 of the cell's centre and no block stored there in the
// level data. Triggers do not count as obstacles. Without a session or outside the grid the answer
// is false.
bool Boss::EmptyCell(int x, int y) const {
    const PlayMode* pm = Session();
    if (!pm || !PlayMode::InGridBounds(x, y)) return false;
    const Vector3 c = pm->GetWorldPos({static_cast<float>(x), static_cast<float>(y)});
    std::array<Collider*, 16> found{};
    ContactFilter all;
    all.SetTriggers(QueryTriggers::Collide);
    const int n = Physics::OverlapCircle({c.x, c.y}, kFreeRadius, all, found);
    for (int i = 0; i < n; ++i)
        if (const Collider* col = found[static_cast<std::size_t>(i)]; col && !col->isTrigger()) return false;
    return !pm->levelData || pm->levelData->Block(x, y, 0) == -1;
}

// Either map will do, so ice serves as a landing floor as well as ground.
bool Boss::SolidCell(int x, int y) const {
    const PlayMode* pm = Session();
    if (!pm || !PlayMode::InGridBounds(x, y)) return false;
    for (const ChunkMap* map : {pm->groundMap.get(), pm->iceMap.get()})
        if (map && map->GetColliderType(x, y) != TileColliderType::None) return true;
    return false;
}

// Draws random cells on the visible screen until one is empty with solid floor directly beneath
// it. Falling back to the own cell still gives JumpMove a target it can reach, so the jump ends
// normally.
Vector2Int Boss::ChooseJumpDestination() {
    const Vector2Int own = OwnCell();
    Game* g = Hub();
    for (int attempt = 0; attempt < kJumpTries; ++attempt) {
        if (g) g->UpdateScreenCorners();
        // The corners are cells already.
        const Vector2 cbl = g ? g->bottomLeft : Vector2{}, ctr = g ? g->topRight : Vector2{};
        // Keeps the landing off the screen's edge: corners at x 10 and 30 give columns 12 to 27,
        // as the upper bound is excluded.
        const int x = Random::Range(static_cast<int>(cbl.x) + 2, static_cast<int>(ctr.x) - 2);
        const int y0 = static_cast<int>(cbl.y) + 2, y1 = static_cast<int>(ctr.y) - 2;
        int y = Random::Range(y0, y1);
        // A screen no taller than the boss's band has no row to offer: the try fails
        // instead of drawing for ever.
        int redraws = 0;
        while (std::abs(y - own.y) < 2 && redraws++ < kRowRedraws) y = Random::Range(y0, y1);
        // Rows less than two from the boss's own are refused: from row 5, rows 4, 5 and 6 are out.
        if (std::abs(y - own.y) < 2) continue;
        if (EmptyCell(x, y) && SolidCell(x, y - 1)) return {x, y};
    }
    return own;
}

// ---- parts ------------------------------------------------------------------------------------

void Boss::SetExtraColliders(bool on) {
    if (PlayObject* p = po.get())
        for (auto& h : p->extraColliders)
            if (Collider* c = h.get()) c->SetEnabled(on);
}

void Boss::SetSpeedEffect(bool on) {
    // An unset handle or another kind of component makes the cast null, and nothing happens.
    if (auto* fx = dynamic_cast<SpeedEffect*>(speedEffect.get())) fx->speeding = on;
}

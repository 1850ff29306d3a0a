/*
 * Runs a play object frame by frame. Start caches the sibling components in handles and may
 * despawn the object at once; Update then handles the pause, streaming, the field bounds and arrow
 * movement, and LateUpdate runs the timers, the end of play, acid and the return of a swallowed
 * stopper. The steps share the despawned and started flags, which are tested first because a
 * despawn can happen in the middle of a frame. The game session is looked up on each use and may
 * be absent, so callers test it for null.
 */
#include "_Scripts/play/PlayObject.h"

#include <cmath>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectHooks.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tilemap/Tilemap.h"

using namespace kvx;

namespace {
constexpr int kFloatingBlock = 119;
constexpr int kMeltSound = 30;  // an object placed on it is taken by it, not shown on its own

PlayMode* Session() {
    Game* g = GameVar::g.get();
    return g ? g->playMode.get() : nullptr;
}
} // namespace

// A dynamic_cast of null gives null, so an empty handle simply reads as no hook.
IExtraUnRender* PlayObject::ExtraUnRenderHook() const { return dynamic_cast<IExtraUnRender*>(extraUnRender.get()); }
ICollisionListener* PlayObject::CollisionListener() const { return dynamic_cast<ICollisionListener*>(colListener.get()); }

// Floors instead of truncating, so positions left of or below the origin fall in negative cells:
// -0.5 gives -1, not 0. The default spawnOffset of 0.5 shifts nothing; with spawnOffset.x at 1 and
// the origin at 0, an object at x 8 gives 7.5 and so cell 7.
Vector2Int PlayObject::StreamCell() const {
    const Vector3 p = transform().position();
    PlayMode* pm = Session();
    const Vector3 o = pm ? pm->GridOrigin() : Vector3();
    return {static_cast<int>(std::floor(p.x - (spawnOffset.x - 0.5f) - o.x)),
            static_cast<int>(std::floor(p.y - (spawnOffset.y - 0.5f) - o.y))};
}

void PlayObject::Start() {
    started = true;
    despawnProtect = kStartProtect;
    outOfRange = false;
    PlayMode* pm = Session();
    fromMain = pm ? pm->main : true;
    rb = gameObject().GetComponent<RigidBody>();
    enemy = gameObject().GetComponent<Enemy>();
    if (auto* hook = gameObject().GetComponent<IExtraUnRender>()) extraUnRender = dynamic_cast<Component*>(hook);
    // A listener set before Start through SetCollisionListener is kept; the search only fills an
    // empty handle.
    if (!colListener.get())
        if (auto* l = gameObject().GetComponent<ICollisionListener>()) colListener = dynamic_cast<Component*>(l);
    moveDelay = kStartMoveDelay;
    // A zero com means the template sets none, and the body keeps the centre of mass it has.
    if (RigidBody* body = rb.get(); body && com.sqrMagnitude() >= 1e-10f) body->SetCenterOfMass({com.x, com.y});

    // The yPos test keeps yPos - 1 inside the grid. Enemies are exempt, and without a session or
    // level data the object just starts normally.
    if (spawnable && yPos > 0 && !enemy.get() && pm && pm->levelDataP)
        if (const Placement* below = pm->levelDataP->Placement(xPos, yPos - 1); below && below->type == kFloatingBlock) {
            UnRenderF(true);
            return;
        }
    if (standardColor) ApplyStartColor();
}

// The first source that yields a colour wins: the spawner's colour if its alpha is above 0, then
// the colour index of the placement, then the layer 2 block number used as an index, then white.
void PlayObject::ApplyStartColor() {
    Game* g = GameVar::g.get();
    PlayMode* pm = Session();
    Color c{1, 1, 1, 1};
    // Leaves the output untouched when the index is outside the table, so the caller can go on to
    // the next source.
    auto entry = [&](int n, Color& out) {
        if (!g || n < 0 || n >= static_cast<int>(g->tileColors.size())) return false;
        out = g->tileColors[static_cast<std::size_t>(n)];
        return true;
    };
    const LevelData* area = pm ? pm->levelData : nullptr;
    if (spawned && spawnColor.a > 0) c = spawnColor;
    else {
        const Placement* p = area ? area->Placement(xPos, yPos) : nullptr;
        // A spawned object came out of the placement at its cell, so it takes the colour of the
        // inner one; if there is none, the layer 2 lookup follows.
        if (p && spawned) p = p->inner.get();
        if (!(p && entry(p->color, c)) && area) {
            const int front = area->Block(xPos, yPos, 2);
            if (front < 0 || !entry(front, c)) c = {1, 1, 1, 1};
        }
    }
    for (auto* r : gameObject().GetComponentsInChildren<SpriteRenderer>(true)) r->SetColor(c);
}

void PlayObject::Update() {
    if (despawned || !started) return;
    RigidBody* body = rb.get();
    if (GameVar::paused) {
        // Recorded before the body is stopped, or the pause would keep a still object and
        // un-pausing would not give its motion back.
        GameVar::PauseObject(gameObject());
        if (body) {
            body->SetVelocity({0, 0});
            body->SetAngularVelocity(0);
        }
        return;
    }
    Game* g = GameVar::g.get();
    PlayMode* pm = Session();
    if (!g || !pm) return;
    const Vector2Int cell = StreamCell();
    outOfRange = false;
    outOfBounds = false;
    const float cx = static_cast<float>(cell.x), cy = static_cast<float>(cell.y);
    // With bottomLeft.x at 10 the limit is 5.8, so cell 6 still counts as in view and cell 5 does
    // not.
    if (cx < g->bottomLeft.x - kStreamMargin || cx > g->topRight.x + kStreamMargin || cy < g->bottomLeft.y - kStreamMargin ||
        cy > g->topRight.y + kStreamMargin) {
        // Out of view alone is not enough: a running despawnDelay, a load zone around the cell or
        // loadAttach each keep the object in play.
        if (despawnDelay <= 0 && !pm->InLoadZone(cell.x, cell.y) && !loadAttach) {
            outOfRange = true;
            UnRender();
        }
    } else if (suspended) {
        UnSuspend();
    }
    // UnRender above may have despawned the object, and the bounds check must not run on it again.
    if (despawned) return;
    const Enemy* e = enemy.get();
    if (!PlayMode::InDespawnBounds(cell.x, cell.y) && !(e && e->isEvilZelmo)) {
        outOfRange = true;
        outOfBounds = true;
        UnRender();
    }
    // moveDelay holds back ordinary movers for the first frames after Start; fireMove objects
    // follow arrows from the first frame.
    if (!despawned && canMove && (moveDelay <= 0 || fireMove)) {
        CheckForArrows();
        ArrowMovement();
    }
}

void PlayObject::LateUpdate() {
    if (despawned || !started) return;
    const float dt = Time::deltaTime();
    if (despawnProtect > 0) despawnProtect -= dt;
    if (selfSpringDelay > 0) selfSpringDelay -= dt;
    // The claw can vanish while holding the object; the flag outlives the handle, so the object is
    // released here.
    if (clawed && !claw.get()) UnClaw();
    // A lifeSpan of 0 means no limit, so the expiry test sits inside this branch and fires only on
    // the frame the countdown crosses zero.
    if (lifeSpan > 0) {
        lifeSpan -= dt;
        if (lifeSpan <= 0) {
            UnRenderF(true);
            return;
        }
    }
    // These count frames and sit above the pause check, so a pause does not hold them.
    if (despawnDelay > 0) --despawnDelay;
    if (moveDelay > 0) --moveDelay;
    Game* g = GameVar::g.get();
    if (g && !g->playing) {
        // The play is over: leave without the despawn hooks, and keep the hero from going
        // down with a carrier it rides.
        if (PlayHero* hero = g->player.get(); hero && hero->transform().parent()) hero->transform().SetParent(nullptr, true);
        Destroy(&gameObject());
    }
    RigidBody* body = rb.get();
    if (GameVar::paused) {
        GameVar::PauseObject(gameObject());
        // Stopping the body again also cancels any velocity it was given after Update in the same
        // frame.
        if (body) {
            body->SetVelocity({0, 0});
            body->SetAngularVelocity(0);
        }
        return;
    }
    if (InAcid()) {
        Melt();
        return;
    }
    if (fixInnerColliders)
        for (auto& h : extraColliders)
            if (Collider* c = h.get()) {
                // The velocity is cleared along with the offset, or the collider's body would
                // carry it away from its parent again.
                if (RigidBody* b = c->attachedRigidbody()) b->SetVelocity({0, 0});
                c->transform().SetLocalPosition({0, 0, 0});
            }
    // Reached only on a normal frame; while paused, a swallowed stopper stays remembered in
    // stopperPos.
    RestoreStopper(false);
}

void PlayObject::FixedUpdate() {
    // A booster pushes an arrow-driven object by its direction, not its body.
    if (!hasBoost) return;
    // The push is used up here, but moveVelocity keeps it, so the object goes on in that direction
    // until an arrow, a stopper or another push changes it.
    moveVelocity = {boosterVel.x, boosterVel.y, 0};
    hasBoost = false;
    boosterVel = {0, 0};
}

bool PlayObject::InAcid() const {
    const RigidBody* body = rb.get();
    // Only dynamic bodies and enemies can melt; static and kinematic objects may stand in acid.
    if (!(body && body->bodyType() == RigidBodyType::Dynamic) && !enemy.get()) return false;
    Game* g = GameVar::g.get();
    PlayMode* pm = Session();
    if (!g || !pm || g->acidTiles.empty() || pm->fluidMaps.size() < 2) return false;
    const Tilemap* hot = pm->fluidMaps[1].get();
    if (!hot) return false;
    // Uses the plain position without spawnOffset, so the tested cell can differ from StreamCell.
    const Vector3 p = transform().position() - pm->GridOrigin();
    const TileBase* t = hot->PeekTile({static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)), 0});
    if (!t) return false;
    // Tiles are matched by identity, so the map must hold the very tile objects listed in
    // acidTiles.
    for (const auto& a : g->acidTiles)
        if (a.get() == t) return true;
    return false;
}

void PlayObject::Melt() {
    if (Game* g = GameVar::g.get()) g->Sound(kMeltSound);
    UnRenderF(true);
}

void PlayObject::OnCollisionStay(const Collision& contact) {
    if (!contact.enabled) return;
    if (ICollisionListener* l = CollisionListener()) l->HandleCollision(contact);
}

bool PlayObject::CanStickStandin(Vector3Int standinPos, Vector3Int gridPos, int standinRot) const {
    // With all four sides sticky the positions are not compared at all, so callers must pass
    // neighbouring cells.
    if (stickUp && stickDown && stickLeft && stickRight) return true;
    // Neighbour offsets of the up, down, left and right sides, turning clockwise with the rotation.
    static constexpr Vector3Int kSides[4][4] = {
        {{0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {-1, 0, 0}},
        {{0, -1, 0}, {-1, 0, 0}, {0, 1, 0}, {1, 0, 0}},
        {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}},
        {{1, 0, 0}, {0, -1, 0}, {-1, 0, 0}, {0, 1, 0}},
    };
    const bool sides[4] = {stickUp, stickDown, stickLeft, stickRight};
    for (int s = 0; s < 4; ++s) {
        if (!sides[s]) continue;
        // For stickLeft and rotation 1 the offset is (0, 1): the left side now faces up, so a
        // standin at (4, 7) accepts an attacher at (4, 8). A rotation outside 0 to 3 gives no
        // offset and matches only the standin's own cell.
        const Vector3Int offset = standinRot >= 0 && standinRot <= 3 ? kSides[s][standinRot] : Vector3Int{0, 0, 0};
        if (standinPos + offset == gridPos) return true;
    }
    return false;
}

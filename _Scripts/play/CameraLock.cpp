/*
 * Runs a camera-lock zone from trigger contacts and a frame update. A contact lists an enemy or
 * tries to lock the hero, and the hero's camLock handle is the record of which zone holds him, so
 * each way of ending the lock clears that handle and tells the play session. An enemy sits in one
 * of two lists, and Recount adds their sizes into enemyCount after a change. Release ends the zone
 * itself, while UnsetLock ends only the current hold.
 */
#include "_Scripts/play/CameraLock.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

namespace {

Game* Hub() { return GameVar::g.get(); }

PlayMode* Session() {
    Game* g = Hub();
    return g ? g->playMode.get() : nullptr;
}

PlayHero* Hero() {
    Game* g = Hub();
    return g ? g->player.get() : nullptr;
}

bool Holds(const std::vector<Handle<GameObject>>& list, const GameObject& o) {
    return std::any_of(list.begin(), list.end(), [&](const Handle<GameObject>& h) { return h.get() == &o; });
}

void Erase(std::vector<Handle<GameObject>>& list, const GameObject& o) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Handle<GameObject>& h) { return h.get() == &o; }), list.end());
}

bool Gone(const Handle<GameObject>& h) {
    const GameObject* o = h.get();
    return !o || o->destroyed();
}

bool NoBoss() {
    const PlayMode* pm = Session();
    return !pm || !pm->boss;
}

} // namespace

void CameraLock::Start() {
    po = GetComponent<PlayObject>();
    rb = GetComponent<RigidBody>();
    const PlayMode* pm = Session();
    const PlayObject* own = po.get();
    const Placement* p = nullptr;
    // Without a session, level data or a cell inside the grid, both options stay 0, which gives
    // neither walls nor deadly edges.
    if (pm && pm->levelData && own && PlayMode::InGridBounds(own->xPos, own->yPos)) p = pm->levelData->Placement(own->xPos, own->yPos);
    wallType = p ? static_cast<int>(p->Option(0)) : 0;
    releaseType = p ? static_cast<int>(p->Option(1)) : 0;
    redBorders = wallType == kRedBorders;
    // SetLock refuses until this is set, so no lock runs on options that are not read yet.
    initialized = true;
}

bool CameraLock::Holding() const {
    const PlayHero* hero = Hero();
    return hero && hero->camLock.get() == this;
}

void CameraLock::Recount() {
    enemyCount = static_cast<int>(enemies.size() + extraCount.size());
    if (PlayMode* pm = Session(); pm && pm->bc) pm->bc->UpdateEnemyCount(enemyCount);
}

bool CameraLock::ReleaseWhenEmpty() {
    // wasEnemy keeps a zone that never had an enemy from releasing itself, and a boss in the
    // session holds the release back even at a count of 0.
    if (enemyCount > 0 || releaseType != kReleaseWithoutEnemies || !wasEnemy || !NoBoss()) return false;
    Release();
    return true;
}

// Runs on enter and on stay, so a lock refused for want of enemies is tried again while the hero
// remains inside.
void CameraLock::Touch(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.CompareTag("Enemy")) TryAddEnemy(o);
    else if (o.CompareTag("Player")) SetLock();
}

void CameraLock::OnTriggerExit(Collider& other) {
    GameObject& o = other.gameObject();
    if (Holds(enemies, o)) {
        Erase(enemies, o);
        Recount();
        if (Holding()) ReleaseWhenEmpty();
        return;
    }
    if (o.CompareTag("Player")) UnsetLock();
}

void CameraLock::TryAddEnemy(GameObject& enemy) {
    // A part of a larger enemy counts through its whole.
    if (const Transform* parent = enemy.transform().parent(); parent && parent->gameObject().CompareTag("Enemy")) return;
    if (Holds(enemies, enemy) || Holds(extraCount, enemy)) return;
    enemies.emplace_back(&enemy);
    wasEnemy = true;
    Recount();
}

void CameraLock::SetLock() {
    PlayHero* hero = Hero();
    PlayMode* pm = Session();
    // A hero already held by a zone is not taken over; that lock has to end first.
    if (!initialized || !hero || !pm || hero->camLock) return;
    // A zone that waits for its enemies to go locks only while it has some.
    if (releaseType == kReleaseWithoutEnemies && enemyCount <= 0) return;
    canMoveDelay = kMoveDelay;
    hero->camLock = this;
    pm->SetCameraLock(this);
    wasEnemy = enemyCount > 0;
    Recount();
    if (wallType == kWalls) SetWalls(enemyCount > 0 || releaseType != kReleaseWithoutEnemies);
}

void CameraLock::SetWalls(bool set) {
    for (std::size_t i = 0; i < walls.size(); ++i) {
        GameObject* w = walls[i].get();
        if (!w) continue;
        // Wall 0 starts at 1.1 times its size, and Update shrinks it back to 1 while it is active.
        if (set && i == 0) w->transform().SetLocalScale({kWallGrowth, kWallGrowth, 1});
        w->SetActive(set);
    }
}

void CameraLock::UnsetLock() {
    PlayHero* hero = Hero();
    // Leaving a zone that does not hold the hero changes nothing, so overlapping zones do not end
    // each other's lock.
    if (!hero || hero->camLock.get() != this) return;
    PlayMode* pm = Session();
    if (redBorders) {
        // A frog's tongue dragging the hero out does not count as leaving.
        if (const auto* pc = dynamic_cast<const PlayerController*>(hero); pc && pc->frog) return;
        hero->dead = true;
        if (pm) pm->SwitchToEditor();
    }
    if (PlayObject* own = po.get()) own->canMove = false;
    // Cancels a running delay; otherwise Update would set canMove again after the hero has left.
    canMoveDelay = 0;
    hero->camLock.reset();
    if (pm) pm->EndCameraLock();
    SetWalls(false);
}

// Moves a zone that has crossed a limit back to a point a quarter cell inside it, so the corrected
// position does not trip the same test in the next frame. For example, x 9.0 is below 9.25 and
// becomes 9.5, where the 19-cell area spans columns 0 to 19.
void CameraLock::KeepInsideLevel(PlayMode& pm) {
    const Vector3 origin = pm.GridOrigin();
    Vector3 p = transform().position();
    float x = p.x - origin.x, y = p.y - origin.y;
    bool corrected = false;
    auto fix = [&](float& v, float below, float in, float above, float out) {
        if (v < below) v = in, corrected = true;
        else if (v > above) v = out, corrected = true;
    };
    fix(x, kMinX, kInX, kMaxX, kOutX);
    fix(y, kMinY, kInY, kMaxY, kOutY);
    if (!corrected) return;
    p.x = origin.x + x;
    p.y = origin.y + y;
    transform().SetPosition(p);
    RigidBody* body = rb.get();
    // The body is moved along with the transform so that the two agree on the position.
    if (body) body->SetPosition({p.x, p.y});
    PlayObject* own = po.get();
    // A zone that stands still is only put back in place; reaching the edge counts as a release
    // just for a moving one.
    if (!own || own->moveVelocity.sqrMagnitude() < 1e-10f) return;
    // A moving zone stops at the level's edge.
    if (body) body->SetVelocity({0, 0});
    own->moveVelocity = {};
    if (releaseType == kReleaseAtEdge) Release();
}

void CameraLock::Update() {
    PlayMode* pm = Session();
    if (!pm) return;
    const float dt = Time::deltaTime();
    KeepInsideLevel(*pm);
    if (gameObject().destroyed()) return;  // released at the edge
    if (canMoveDelay > 0) {
        canMoveDelay -= dt;
        if (canMoveDelay <= 0) {
            canMoveDelay = 0;
            if (PlayObject* own = po.get()) own->canMove = true;
        }
    }
    if (!walls.empty())
        if (GameObject* w = walls[0].get(); w && w->activeSelf() && w->transform().localScale().x > 1) {
            const Vector3 s = w->transform().localScale();
            w->transform().SetLocalScale(Vector3::MoveTowards(s, Vector3::one(), kWallSettleSpeed * dt));
        }
    if (releaseType == kReleaseWithoutEnemies) {
        tick += dt;
        if (tick >= kPollSeconds) {
            tick = 0;
            UpdateEnemyCount();
        }
    }
}

// Drops enemies that were destroyed, which the trigger handlers do not look for. Since wasEnemy is
// enough to pass the first test, a zone whose listed enemies are all gone can be released before
// the hero has ever locked it.
void CameraLock::UpdateEnemyCount() {
    if (!Holding() && !wasEnemy) return;
    enemies.erase(std::remove_if(enemies.begin(), enemies.end(), Gone), enemies.end());
    extraCount.erase(std::remove_if(extraCount.begin(), extraCount.end(), Gone), extraCount.end());
    Recount();
    ReleaseWhenEmpty();
}

// Clears the hero's lock before the object leaves play, so an UnRender that follows finds nothing
// held and does not end the lock a second time.
void CameraLock::Release() {
    enemies.clear();
    extraCount.clear();
    enemyCount = 0;
    wasEnemy = false;
    if (Holding()) {
        Hero()->camLock.reset();
        if (PlayMode* pm = Session()) pm->EndCameraLock();
    }
    if (PlayObject* own = po.get()) own->ForcedUnRender();
    else Destroy(&gameObject());
}

void CameraLock::UnRender() {
    if (!Holding()) return;
    Hero()->camLock.reset();
    if (PlayMode* pm = Session()) pm->EndCameraLock();
}

void CameraLock::OnStopper() {
    if (releaseType == kReleaseAtEdge) Release();
}

// Moves a listed enemy to the second list, where leaving the trigger no longer takes it off the
// count. An enemy that the zone has not listed is refused.
void CameraLock::AddExtraCount(GameObject& enemy) {
    if (!Holds(enemies, enemy) || Holds(extraCount, enemy)) return;
    Erase(enemies, enemy);
    extraCount.emplace_back(&enemy);
    Recount();
}

void CameraLock::RemoveExtraCount(GameObject& enemy) {
    if (Holds(extraCount, enemy)) StartRoutine(RemoveExtraAfter(&enemy));
}

// The handle is taken by value because the routine outlives the call that started it. If the enemy
// no longer exists after the wait, its entry cannot be matched by address, so all gone entries are
// swept instead. Nothing is released here; the poll in Update does that.
Routine CameraLock::RemoveExtraAfter(Handle<GameObject> enemy) {
    co_await WaitSeconds(kExtraRemoveDelay);
    if (const GameObject* o = enemy.get()) Erase(extraCount, *o);
    else extraCount.erase(std::remove_if(extraCount.begin(), extraCount.end(), Gone), extraCount.end());
    Recount();
}

bool CameraLock::CanDespawn() const {
    const Game* g = Hub();
    const PlayMode* pm = Session();
    if (!g || !pm) return true;
    const Vector3 origin = pm->GridOrigin();
    const Vector3 p = transform().position();
    const float x = std::floor(p.x - origin.x), y = std::floor(p.y - origin.y);
    // With the view's left column at 40, a zone in column 26 is kept and one in column 25 may go.
    return x < g->bottomLeft.x - kKeepColumns || x > g->topRight.x + kKeepColumns || y < g->bottomLeft.y - kKeepRows ||
           y > g->topRight.y + kKeepRows;
}

Vector3 CameraLock::LockPosition() const { return transform().position(); }

Vector2 CameraLock::MoveVelocity() const {
    const PlayObject* own = po.get();
    return own ? Vector2(own->moveVelocity.x, own->moveVelocity.y) : Vector2();
}

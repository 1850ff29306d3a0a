// PlayerController: following the shape of the ground (alignment and corner turns),
// crushing, the end-of-frame probes (wall, kelp, danger tiles), block contacts and
// pickups.
#include <algorithm>
#include <array>
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "scenes/GameLayers.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

namespace {
// Fits the hero to the ground it walks on and answers what its body touches. SetRotation probes
// the floor in the physics step and may start a corner turn through SetRotateTo, which AdvanceTurn
// then carries out over the following steps while rotating is set. CheckForCrush runs a squash
// across several frames that ends in Die, and crushVector is both its direction and its running
// flag. The other probes refresh wall, kelp and danger state from Update, while collision
// callbacks look up the touched level cell and turn it into ice, damage or a broken block.
constexpr float kDeg = 180.0f / 3.14159265f;
constexpr std::uint32_t Bit(int layer) { return 1u << layer; }

bool GroundLike(const Collider& c) {
    const std::string& t = c.tag();
    return t == "Ground" || t == "Solid" || t == "Platform";
}
// Placed objects with a solid flag join these when they exist.
bool SolidCollider(const Collider& c) { return GroundLike(c); }
// The two slope tests split at 45 degrees with a margin of 0.1, so they overlap: the normal (0.71,
// 0.71) is walkable and also counts as a wall. A ceiling normal (0, -1) passes WallNormal too.
bool Walkable(Vector2 n) { return n.y >= std::fabs(n.x) - 0.1f; }
bool WallNormal(Vector2 n) { return n.y <= std::fabs(n.x) + 0.1f; }
// Body angle for a given up direction, counter-clockwise from upright: (0, 1) gives 0 and (-1, 0)
// gives 90.
float AngleOfUp(Vector2 n) { return std::atan2(-n.x, n.y) * kDeg; }
Vector2 Rotate(Vector2 v, float degrees) {
    const float r = degrees / kDeg, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
} // namespace

// Wraps by whole turns into -180 to 180, both ends included, so 350 becomes -10. Move needs the
// sign to know which way the hero leans.
float PlayerController::FixedAngle(float angle) {
    while (angle > 180) angle -= 360;
    while (angle < -180) angle += 360;
    return angle;
}

// ---- ground alignment and corner turns --------------------------------------------------

void PlayerController::SetRotation() {
    if (mounted) return;
    RigidBody* body = rb.get();
    if (!body) return;
    const Vector3 scale = transform().localScale();
    const float s = scale.x;
    const float dir = static_cast<float>(direction);
    const Vector2 pos = body->position();
    // A wall or steep slope just ahead takes priority over the foot probes: the hero is stood
    // upright with its rotation frozen, so pushing against the wall cannot tip it over.
    const RaycastHit wall = Physics::Raycast(pos + Vector2(s * dir * 0.5f, 0), right * dir, 0.1f,
                                             static_cast<std::uint32_t>(GameVar::uiMask), QueryTriggers::Ignore);
    if (wall && GroundLike(*wall.collider) && WallNormal(wall.normal)) {
        SetBodyRotation(0);
        body->SetFreezeRotation(true);
        return;
    }
    const Vector2 footBase = pos - up * 0.4f * s;
    // The foot probes start at the two lower corners of the tilted body but point straight down in
    // world space, not along the body's own axis.
    const RaycastHit a = Physics::Raycast(footBase - right * 0.4f * s, Vector2::down(), 0.3f, crushMask, QueryTriggers::Ignore);
    const RaycastHit b = Physics::Raycast(footBase + right * 0.4f * s, Vector2::down(), 0.3f, crushMask, QueryTriggers::Ignore);
    bool aligned = false;
    // Exactly one foot over ground means the hero stands at an edge. aligned can become true only
    // in this branch, so a corner turn never starts with both feet supported.
    if (static_cast<bool>(a) != static_cast<bool>(b)) {
        const RaycastHit& hit = a ? a : b;
        if (SolidCollider(*hit.collider)) {
            // Two unit vectors less than 0.1 apart differ by under about 6 degrees. Such a small
            // error is snapped to the ground normal; a larger one is left to physics by freeing
            // the rotation, once the rotDelay set by a jump has run out.
            if ((up - hit.normal).magnitude() < 0.1f) {
                SetUp(hit.normal);
                up = hit.normal;
                // A quarter turn clockwise from up: (0, 1) gives (1, 0). Both axes are updated by
                // hand because the turn probes below use them in this same step.
                right = {hit.normal.y, -hit.normal.x};
                body->SetFreezeRotation(true);
                aligned = true;
            } else if (rotDelay <= 0) {
                body->SetFreezeRotation(false);
            }
        }
    } else if (rotDelay <= 0) {
        body->SetFreezeRotation(false);
    }
    if (!moving || !aligned || jumpingUp) return;
    const std::uint32_t mask = GameLayers::AllLayers & ~(Bit(GameLayers::Player) | Bit(GameLayers::UI));
    const Vector2 base = pos - up * 0.47f * s;
    const RaycastHit c1 = Physics::Raycast(base + right * dir * 0.25f * s, Vector2::down(), 0.75f, mask, QueryTriggers::Ignore);
    const RaycastHit c2 = Physics::Raycast(base + right * dir * 0.27f * s, Vector2::down(), 0.75f, mask, QueryTriggers::Ignore);
    if (!c1 || !c2 || !GroundLike(*c1.collider) || !Walkable(c1.normal)) return;
    // Rays 0.02 apart that report different normals straddle an edge between two faces, so neither
    // gives a dependable target angle.
    if ((c1.normal - c2.normal).sqrMagnitude() >= 1e-10f) return;
    std::array<Collider*, 8> found{};
    // Something solid at the leading bottom corner means the floor continues or a step is in the
    // way, so there is no corner to swing around.
    const int n = Physics::OverlapCircle(pos - up * 0.5f * s + right * 0.5f * dir * s, 0.12f, GameVar::uiFilter, found);
    for (int i = 0; i < n; ++i)
        if (found[static_cast<std::size_t>(i)] && SolidCollider(*found[static_cast<std::size_t>(i)])) return;
    // SetRotateTo refuses anything under 10 degrees, so turns started here span about 10 to 55.
    if (Vector2::Angle(up, c1.normal) <= 55 && !Boosting())
        SetRotateTo(AngleOfUp(c1.normal), pos - up * 0.6f + right * dir * 0.25f);
}

void PlayerController::SetRotateTo(float angle, Vector2 pos) {
    if (onConvey) return;
    RigidBody* body = rb.get();
    if (!body) return;
    const float current = Rotation();
    const float dPlus = std::fabs(angle + 360 - current), dMinus = std::fabs(angle - 360 - current),
                d = std::fabs(angle - current);
    // Rotation() lies between 0 and 360 while the target can be negative, so the nearest of the
    // three equivalent angles is chosen. With current 350 and angle 20 the distances are 30 for
    // plus, 690 for minus and 330 unchanged; newAngle becomes 380 and the hero turns 30 degrees
    // instead of 330.
    if (dPlus < dMinus && dPlus < d) newAngle = angle + 360;
    else if (dMinus < d) newAngle = angle - 360;
    else newAngle = angle;
    rotDir = current < newAngle ? 1 : -1;
    angleWidth = std::fabs(current - newAngle);
    // A refused turn has already overwritten newAngle, rotDir and angleWidth, but it does not set
    // rotating or touch the velocity.
    if (angleWidth < 10 || angleWidth > 95) return;
    // The signed speed along the old ground has to be saved before the velocity is cleared;
    // AdvanceTurn returns it along the new ground.
    initialVel = Vector2::Dot(body->velocity(), right);
    rotSpeed = (angleWidth > 50 || wheelUpgrade == "Speed") ? 520.0f : 420.0f;
    body->SetVelocity({0, 0});
    body->SetFreezeRotation(true);
    rotPivot = pos;
    rotating = true;
}

// The hero swings around the pivot as if it hung from it: position and rotation turn
// together; at the end it keeps its speed along the new ground and presses onto it.
void PlayerController::AdvanceTurn() {
    RigidBody* body = rb.get();
    if (!body) return;
    const float dt = Time::fixedDeltaTime();
    float step = rotSpeed * dt;
    // The last step is cut to what remains. With 5 degrees left and a step of 8.4 the hero turns
    // 5, then angleWidth drops to -3.4 and the closing branch runs.
    if (step > angleWidth) step = angleWidth;
    const float delta = step * static_cast<float>(rotDir);
    const Vector2 pos = rotPivot + Rotate(body->position() - rotPivot, delta);
    body->SetPosition(pos);
    SetBodyRotation(body->rotation() + delta);
    angleWidth -= rotSpeed * dt;
    up = transform().up();
    right = transform().right();
    // The swing carries the hero around the corner; a push along -up here would shove
    // it back over the edge it is turning around (the body is not held by the pivot).
    body->SetVelocity({0, 0});
    if (angleWidth <= 0) {
        StopRotating();
        // Landing on the stored target removes the rounding error the steps have added up. The
        // axes are read again afterwards, since the final velocity is built from them.
        SetBodyRotation(newAngle);
        body->SetAngularVelocity(0);
        up = transform().up();
        right = transform().right();
        body->SetVelocity(right * initialVel + up * -20);
    }
}

// Jump calls this as well, which is how a jump cancels a swing midway.
void PlayerController::StopRotating() {
    if (RigidBody* body = rb.get()) body->SetFreezeRotation(false);
    rotating = false;
}

// ---- crushing ----------------------------------------------------------------------------

bool PlayerController::IsCrusher(const Collider& col) {
    // Solid things crush by default: a new kind of object that must not do so needs one of the
    // tags below.
    if (col.isTrigger()) return false;
    for (const char* t : {"Player", "Enemy", "Grounder", "One Way", "Vine Chunk", "No Crush"})
        if (col.CompareTag(t)) return false;
    return true;
}

// Works in three phases. A zero crushVector means watching for something inside the body, a set
// one means shrinking, and a positive crushDelay means the flattened hero is waiting to die.
// Update keeps calling this during the pause that Crush begins.
void PlayerController::CheckForCrush() {
    if (crushStartDelay > 0 || !canBeCrushed) return;
    RigidBody* body = rb.get();
    const float dt = Time::deltaTime();
    if (crushVector.sqrMagnitude() < 1e-10f) {
        // Freeze and SetKinematic make the body kinematic, so no squash can begin in those states.
        if (mounted || !body || body->isKinematic()) return;
        const Vector3 s = transform().localScale();
        const Vector3 p3 = transform().position();
        const Vector2 p(p3.x, p3.y);
        auto hit = [&](Vector2 at, float radius) {
            std::array<Collider*, 8> found{};
            const int n = Physics::OverlapCircle(at, radius, crushFilter, found);
            for (int i = 0; i < n; ++i)
                if (found[static_cast<std::size_t>(i)] && IsCrusher(*found[static_cast<std::size_t>(i)])) return true;
            return false;
        };
        // One circle that holds all four probes answers the common case (nothing inside
        // the body) with one query instead of four; it finds whatever any probe would.
        if (!hit(p, 0.1f + 0.1f * std::max(s.x, s.y))) return;
        const bool u = hit(p + up * 0.1f * s.y, 0.1f), d = hit(p - up * 0.1f * s.y, 0.1f);
        const bool l = hit(p - right * 0.1f * s.x, 0.1f), r = hit(p + right * 0.1f * s.x, 0.1f);
        // crushVector is the scale lost per second, and a vertical hit wins over a sideways one.
        // At 8 per second a hero of height 1 reaches 0.15 after about 0.11 seconds.
        if (u || d) crushVector = {0, 8, 0};
        else if (l || r) crushVector = {8, 0, 0};
        else return;
        Crush();
        return;
    }
    // Pins the hero to the spot where it was caught for the whole squash.
    transform().SetPosition(crushPos);
    if (crushDelay > 0) {
        crushDelay -= dt;
        if (crushDelay <= 0) {
            // The pause set by Crush is lifted before Die switches back to the editor.
            GameVar::paused = false;
            Die();
        }
        return;
    }
    Vector3 s = transform().localScale() - crushVector * dt;
    // The flattened side stops at 0.15 instead of passing through zero to a negative scale, and
    // reaching it starts the half-second wait.
    if (s.x <= 0.15f) {
        s = {0.15f, s.y, 1};
        crushDelay = 0.5f;
    } else if (s.y <= 0.15f) {
        s = {s.x, 0.15f, 1};
        crushDelay = 0.5f;
    }
    transform().SetLocalScale(s);
}

// The caller sets crushVector first. The body turns kinematic so that forces and contacts no
// longer move it while the scale changes.
void PlayerController::Crush() {
    crushDelay = 0;
    if (Game* g = hub()) g->Sound(21);
    if (RigidBody* body = rb.get()) {
        body->SetBodyType(RigidBodyType::Kinematic);
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
    // Only the flag: the world stops while the hero alone shrinks; the hero's own frame
    // loop goes on (Update sees the squash running).
    GameVar::paused = true;
    crushPos = transform().position();
}

void PlayerController::SetCrushDelay(float delay) {
    crushStartDelay = delay;
    crushVector = {};
}

void PlayerController::SetCanBeCrushed(bool newValue) {
    canBeCrushed = newValue;
    crushVector = {};
}

// ---- end-of-frame probes ------------------------------------------------------------------

namespace {
// Samples four points 0.35 from the centre on both axes, regardless of the hero's scale. A missing
// map counts as no match.
template <class Match>
bool AnyCornerTile(const PlayMode& pm, const ChunkMap* map, Vector3 p, Match match) {
    if (!map) return false;
    for (const Vector2 o : {Vector2(-0.35f, -0.35f), Vector2(0.35f, -0.35f), Vector2(-0.35f, 0.35f), Vector2(0.35f, 0.35f)})
        if (match(pm.GetTile(*map, Vector3(p.x + o.x, p.y + o.y, 0)))) return true;
    return false;
}
// Compares tile identity, not content. The null check comes first so that an empty cell can never
// match a null table entry.
bool InTable(const std::vector<std::shared_ptr<TileBase>>& table, const std::shared_ptr<TileBase>& tile) {
    if (!tile) return false;
    for (const auto& t : table)
        if (t == tile) return true;
    return false;
}
} // namespace

void PlayerController::CheckForDanger() {
    if (invinsible > 0) return;
    const PlayMode* p = pm();
    const Game* g = hub();
    if (!p || !g || g->dangerTiles.empty()) return;
    const Vector3 pos = transform().position();
    // The source is placed half a unit below the centre, so TakeDamage gets the direction (0, 0.5)
    // and throws the hero straight up at speed 5.
    if (AnyCornerTile(*p, p->iceMap.get(), pos, [&](const auto& t) { return InTable(g->dangerTiles, t); }))
        TakeDamage(Vector2(pos.x, pos.y - 0.5f));
}

void PlayerController::CheckForKelp() {
    const PlayMode* p = pm();
    const Game* g = hub();
    // Cleared before the early return, so the flag cannot outlive the kelp. Jump reads it as leave
    // to jump in mid-air.
    inKelp = false;
    if (!p || !g || g->kelpTiles.empty()) return;
    inKelp = AnyCornerTile(*p, p->frontMap.get(), transform().position(),
                           [&](const auto& t) { return InTable(g->kelpTiles, t); });
}

// againstWall holds for this frame only, whereas wallPress lasts 0.06 seconds more, so a wall jump
// pressed slightly late still works. Update drops wallPress once the hero faces away from wallDir.
void PlayerController::CheckForWall() {
    againstWall = false;
    const Vector3 p3 = transform().position();
    const float s = transform().localScale().x;
    const float dir = static_cast<float>(direction);
    const RaycastHit hit = Physics::Raycast(Vector2(p3.x + dir * 0.5f * s, p3.y), right * dir, Shrunk() ? 0.08f : 0.2f,
                                            static_cast<std::uint32_t>(GameVar::uiMask), QueryTriggers::Ignore);
    if (hit && SolidCollider(*hit.collider) && WallNormal(hit.normal)) {
        againstWall = true;
        wallPress = 0.06f;
        wallDir = direction;
    }
}

// ---- contacts -----------------------------------------------------------------------------

void PlayerController::OnCollisionEnter(const Collision& c) { OnCollisionStay(c); }

void PlayerController::OnCollisionStay(const Collision& c) {
    if (dead || !c.collider) return;
    const std::string& t = c.collider->tag();
    if (t == "Ground" || t == "Platform" || t == "Platform2") CheckBlockCollision(c);
}

void PlayerController::CheckBlockCollision(const Collision& collision) {
    // Reset on each contact and set again only by BlockEvent, so every early return below leaves
    // the hero off ice.
    onIce = false;
    if (collision.contacts.empty()) return;
    const ContactPoint& contact = collision.contacts.front();
    if (!contact.enabled) return;
    PlayMode* p = pm();
    if (!p || !p->levelData) return;
    // The contact point lies on the border between two cells, where rounding could pick either. A
    // step of 0.1 against the normal lands inside the touched block.
    const Vector2 inside = contact.point - contact.normal * 0.1f;
    const Vector2 cellF = p->GetGridedPos(inside);
    const int x = static_cast<int>(cellF.x), y = static_cast<int>(cellF.y);
    if (!PlayMode::InGridBounds(x, y) || p->PhaseBlock(x, y)) return;
    const int c = p->levelData->Block(x, y, 0), d = p->levelData->Block(x, y, 1);
    const Vector3 centre = p->GetWorldPos(cellF);
    const Vector3 hp = transform().position();
    // Direction from the block's centre to the hero: 0 is right, 90 above, 180 left, 270 below. A
    // hero 1 below and 0.5 to the right gives -63, which becomes 297 and counts as below.
    float e = std::atan2(hp.y - centre.y, hp.x - centre.x) * kDeg;
    if (e < 0) e += 360;
    const bool below = e >= 220 && e <= 320;
    if (below)
        if (Game* g = hub()) g->Sound(46);
    // For these blocks d names the side that does not hurt: 0 bottom, 1 left, 2 top, 3 right.
    // Touching that side returns before BlockEvent can deal damage.
    if (c == 48 || c == 96) {
        const bool baseSide = (d == 0 && below) || (d == 1 && e >= 130 && e <= 230) || (d == 2 && e >= 40 && e <= 140) ||
                              (d == 3 && (e > 310 || e < 50));
        if (baseSide) return;
    }
    bool smashable = p->BreakableBlock(x, y);
    for (int b : bigDestroy) smashable = smashable || b == c;
    // Smashing needs a scale of exactly 2; at 1.9 Grown() already holds but blocks stay whole.
    if (smashable && transform().localScale().x == 2.0f) {
        // lastVelocity is used because the contact may already have stopped the body's own fall.
        const bool landing = e >= 40 && e <= 140 && lastVelocity.y < -0.2f && p->gravity >= 1;
        if (below || landing) {
            DestroyBlock({x, y}, c);
            return;
        }
    }
    BlockEvent(c, inside);
}

void PlayerController::BlockEvent(int block, Vector2 position) {
    if (block == 5) onIce = true;
    else if (block == 48 || block == 49 || block == 96) TakeDamage(position);
}

void PlayerController::DestroyBlock(Vector2Int cell, int block) {
    PlayMode* p = pm();
    Game* g = hub();
    if (!p || !g) return;
    // Block 5 has its tile on the ice map, while other blocks have theirs on the ground map.
    if (ChunkMap* map = block == 5 ? p->iceMap.get() : p->groundMap.get()) map->SetTile(cell.x, cell.y, nullptr);
    p->ClearBlock(cell);
    g->Sound(11);
    g->ScreenShake(0.6f);
    // The play field's own grid gives the cell's position (no editor in play only).
    if (const Item* item = GameVar::GetItem(block); item && !item->bombEffect.empty())
        if (GameObject* fx = g->NamedEffect(item->bombEffect, p->GetWorldPos(Vector2(cell))))
            fx->transform().SetLocalScale({1.4f, 1.4f, 1.4f});
    g->SetTileUpdate();
}

void PlayerController::OnTriggerEnter(Collider& other) { OnTriggerStay(other); }

void PlayerController::OnTriggerStay(Collider& other) {
    if (dead || !other.isTrigger()) return;
    // The tag only admits the collider; Collect does nothing unless the object carries a
    // HeroPickup.
    if (other.CompareTag("Collect") || other.CompareTag("Enemy")) Collect(other);
}

void PlayerController::Collect(Collider& other) {
    if (HeroPickup* pickup = other.gameObject().GetComponent<HeroPickup>()) pickup->CollectBy(*this);
}

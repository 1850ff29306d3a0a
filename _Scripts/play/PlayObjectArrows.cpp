// Movement of placed objects along the arrow and stopper tiles of the icon layer.
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectHooks.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/tilemap/Tile.h"

using namespace kvx;

namespace {
constexpr int kStopper = 6;
constexpr int kArrow = 75, kFastArrow = 188, kDiagonal = 291, kFastDiagonal = 292;
// Distances from the object's position to the probed point; on a diagonal, 0.68 * 0.707 is about
// 0.48 on each axis, close to the straight distance.
constexpr float kProbe = 0.45f, kProbeDiagonal = 0.68f;
constexpr int kTurnDelay = 2;  // frames
constexpr float kUnitsPerSpeed = 2;

PlayMode* Session() {
    Game* g = GameVar::g.get();
    return g ? g->playMode.get() : nullptr;
}

// Gives null when the table is too short, which never equals the non-null tile it is compared
// with.
const TileBase* Icon(const Game& g, int n) {
    return n < static_cast<int>(g.iconTiles.size()) ? g.iconTiles[static_cast<std::size_t>(n)].get() : nullptr;
}

// Compares squared lengths, so vectors less than 0.00001 apart count as equal despite rounding.
bool Differs(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() >= 1e-10f; }
} // namespace

// Resetting lastArrow lets the tile that last turned the object act on it again. The speed is
// already part of moveVelocity, so moveSpeed must not be multiplied in later.
void PlayObject::SetArrowMove(Vector3 direction, float speed) {
    lastArrow = {-1, -1, 0};
    moveVelocity = direction * speed;
    moveSpeed = speed;
}

void PlayObject::CheckForArrows() {
    if (despawned) return;
    if (claw.get()) {
        moveVelocity = {};
        return;
    }
    if (fireMove && (motor.get() || pointer.get())) {
        moveVelocity = {};
        return;
    }
    Game* g = GameVar::g.get();
    PlayMode* pm = Session();
    ChunkMap* icons = pm ? pm->iconMap.get() : nullptr;
    if (!g || !pm || !icons || !pm->levelData) return;

    const Vector3 d = fireMove ? transform().up() : moveVelocity;
    offsetVector = d.magnitude() > 1e-5f ? d * (-1.0f / d.magnitude()) : Vector3();
    // The probe trails behind the motion, so a tile acts only when the object has nearly reached
    // its centre. Moving right at x 5.2 it reads 4.75, still cell 4; at 5.45 it reads 5.0 and cell
    // 5 takes effect.
    tempPosition = transform().position() + offsetVector * (moveDiagonal ? kProbeDiagonal : kProbe);
    const Vector3 origin = pm->GridOrigin();
    tempCoords = {static_cast<int>(std::floor(tempPosition.x - origin.x)), static_cast<int>(std::floor(tempPosition.y - origin.y)), 0};
    // An arrow turns the object once per visit. A fireMove object turns without updating
    // moveVelocity, so without this test it would be snapped back to the centre every frame.
    if (tempCoords == lastArrow) return;
    if (!PlayMode::InGridBounds(tempCoords.x, tempCoords.y)) return;
    const TileBase* t = icons->PeekTile(tempCoords.x, tempCoords.y);
    if (!t || !dynamic_cast<const Tile*>(t)) return;

    const Vector3 centre = origin + Vector3(static_cast<float>(tempCoords.x) + 0.5f, static_cast<float>(tempCoords.y) + 0.5f, 0);
    RigidBody* body = rb.get();
    // Sets the transform and the body together so that the two agree on the position.
    auto moveToCentre = [&] {
        Vector3 p = centre;
        p.z = 0;
        transform().SetPosition(p);
        if (body) body->SetPosition({p.x, p.y});
    };
    if (t == Icon(*g, kStopper)) {
        // The tile is taken off the map and remembered, or it would stop the object again as soon
        // as it was set moving; RestoreStopper puts it back.
        icons->SetTile(tempCoords.x, tempCoords.y, nullptr);
        stopperPos = tempCoords;
        if (body) body->SetVelocity({0, 0});
        moveVelocity = {};
        // A pending boost would otherwise overwrite the zero moveVelocity in the next FixedUpdate.
        hasBoost = false;
        boosterVel = {0, 0};
        moveToCentre();
        // Called last, so a listener can start the object again with SetArrowMove without the stop
        // undoing it.
        for (auto* listener : gameObject().GetComponents<IStopperListener>()) listener->OnStopper();
        return;
    }
    const int v = pm->levelData->Block(tempCoords.x, tempCoords.y, 6);
    // Brings negative rotations into 0 to 3 as well: -1 becomes 3, and 5 becomes 1.
    const int r = ((pm->levelData->Block(tempCoords.x, tempCoords.y, 7) % 4) + 4) % 4;
    // Read from the tile now on the map rather than the block number, since the icon shown decides
    // whether the direction is reversed.
    const bool switched = t == Icon(*g, 7) || t == Icon(*g, 9) || t == Icon(*g, 11);
    const bool flipped = t == Icon(*g, 8) || t == Icon(*g, 10) || t == Icon(*g, 12);
    bool turned = false;
    if (v == kArrow || v == kFastArrow || switched || flipped) {
        moveSpeed = 1;
        Vector3 n = straightDirs[r];
        if (v == kFastArrow && !fireMove) {
            moveSpeed = 2;
            n = n * 2.0f;
        }
        if (flipped) n = n * -1.0f;
        if (Differs(n, moveVelocity)) {
            // For r = 1 the angle is -90, which points up() to the right like straightDirs[1];
            // flipped gives 90, to the left.
            if (fireMove) transform().SetEulerAngles({0, 0, (flipped ? 180.0f : 0.0f) + static_cast<float>(r) * -90.0f});
            else moveVelocity = n;
            moveDiagonal = false;
            turned = true;
        }
    } else if (v == kDiagonal || v == kFastDiagonal) {
        moveSpeed = 1;
        Vector3 n = diagonalDirs[r];
        if (v == kFastDiagonal && !fireMove) {
            moveSpeed = 2;
            n = n * 2.0f;
        }
        if (Differs(n, moveVelocity)) {
            if (fireMove) transform().SetUp(n.normalized());
            else moveVelocity = n;
            moveDiagonal = true;
            turned = true;
        }
    }
    if (!turned) return;
    lastArrow = tempCoords;
    if (body) body->SetVelocity({0, 0});
    moveToCentre();
    // ArrowMovement uses up one count in this same Update, so the body rests for two calls and
    // moves on the third.
    delay = kTurnDelay;
}

// Rewrites the velocity every frame, so whatever a collision did to it does not last. A normal
// arrow gives 2 units per second, a fast one 4.
void PlayObject::ArrowMovement() {
    if (fireMove) return;
    if (delay > 0) {
        --delay;
        return;
    }
    if (RigidBody* body = rb.get()) body->SetVelocity({kUnitsPerSpeed * moveVelocity.x, kUnitsPerSpeed * moveVelocity.y});
}

void PlayObject::RestoreStopper(bool always) {
    // Negative coordinates mean that no stopper is held.
    if (stopperPos.x < 0 || stopperPos.y < 0) return;
    if (!always) {
        const Vector2Int cell = StreamCell();
        if (cell.x == stopperPos.x && cell.y == stopperPos.y) return;
    }
    Game* g = GameVar::g.get();
    PlayMode* pm = Session();
    if (g && pm)
        if (ChunkMap* icons = pm->iconMap.get(); icons && kStopper < static_cast<int>(g->iconTiles.size()))
            icons->SetTile(stopperPos.x, stopperPos.y, g->iconTiles[kStopper]);
    // Cleared even if the map was unavailable, so a stopper is put back at most once.
    stopperPos = {-1, -1, 0};
}

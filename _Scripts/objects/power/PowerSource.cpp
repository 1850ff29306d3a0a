/*
 * Floods power into the cells around a device and withdraws it again by reverse floods. Each frame
 * LateUpdate picks the reach, asks Seeds for the current cells, passes them to the play session's
 * PowerBlock and lets PowerCheckNormal darken recorded cells that have dropped out. The record is
 * poweredBlocks, a list of packed cell keys handed to every flood call; remove gathers keys during
 * a loop so that they are erased after it. UnRender clears willPower, after which LateUpdate does
 * nothing.
 */
#include "_Scripts/objects/power/PowerSource.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/PlatformData.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

using namespace kvx;

namespace {
// Turns a packed key back into its cell. It has to stay the inverse of PlatformData::GetIndex,
// with which PowerCheckNormal compares seeds and recorded keys.
Vector2Int Unpack(std::uint32_t key) {
    const auto& c = PlatformData::GetCoords2(key);
    return {c[0], c[1]};
}
} // namespace

PlayMode* PowerSource::Session() const {
    Game* g = GameVar::g.get();
    return g ? g->playMode.get() : nullptr;
}

void PowerSource::Start() {
    playObject = gameObject().GetComponent<PlayObject>();
    poweredBlocks.clear();
    // This matters for a fixedReach source, whose reach LateUpdate leaves alone: at 0 its seeds
    // would all be its own cell.
    if (powerReach == 0) powerReach = kStillReach;
}

Vector2Int PowerSource::GetPowerPos(Vector2 offset) const {
    const Vector3 p = transform().position();
    const PlayMode* pm = Session();
    const Vector2 c = pm ? pm->GetGridedPos(Vector2(p.x + offset.x, p.y + offset.y)) : Vector2(std::floor(p.x + offset.x), std::floor(p.y + offset.y));
    return {static_cast<int>(c.x), static_cast<int>(c.y)};
}

// A null collider is not ignored, and an empty handle in the list cannot match because the
// collider is known to be non-null by then.
bool PowerSource::Ignores(const Collider* collider) const {
    return collider && std::any_of(ignoreForPower.begin(), ignoreForPower.end(), [&](const Handle<Collider>& h) { return h.get() == collider; });
}

// Writes up to four cells and returns how many are filled; entries past that count stay unset. In
// "Normal" mode the direction codes are 0 up, 1 right, 2 down and 3 left. From x = 10.5 a reach of
// 0.52 gives 11.02 and 9.98, so by flooring the neighbours 11 and 9.
int PowerSource::Seeds(Vector2Int out[4], int dirs[4]) const {
    if (mode == "Normal") {
        const Vector2 offsets[4] = {{0, powerReach}, {0, -powerReach}, {-powerReach, 0}, {powerReach, 0}};
        static constexpr int kDirs[4] = {0, 2, 3, 1};
        for (int i = 0; i < 4; ++i) {
            out[i] = GetPowerPos(offsets[i]);
            dirs[i] = kDirs[i];
        }
        return 4;
    }
    if (mode != "Button" || !canPower) return 0;
    // Its own axes: behind and both sides (and ahead when forced), so a turned source
    // powers its own sides. Any arrow lights from it.
    const Vector3 up3 = transform().up(), right3 = transform().right();
    // With the source turned so that its up points to +x, "behind" is the cell to the left and the
    // two sides are the cells above and below.
    const Vector2 up(up3.x * powerReach, up3.y * powerReach), right(right3.x * powerReach, right3.y * powerReach);
    int n = 0;
    if (forcePowerUp) out[n++] = GetPowerPos(up);
    out[n++] = GetPowerPos(up * -1.0f);
    out[n++] = GetPowerPos(right * -1.0f);
    out[n++] = GetPowerPos(right);
    for (int i = 0; i < n; ++i) dirs[i] = -1;
    return n;
}

void PowerSource::LateUpdate() {
    if (GameVar::paused || !willPower) return;
    PlayMode* pm = Session();
    if (!pm) return;
    // A source without a play object counts as moving. At x = 10.3 a reach of 0.75 gives 11.05 and
    // so cell 11 by flooring, where 0.52 would give 10.82 and its own cell 10.
    if (!fixedReach) {
        const PlayObject* po = playObject.get();
        powerReach = po && po->moveVelocity.sqrMagnitude() < 1e-10f ? kStillReach : kMovingReach;
    }
    if (mode == "Normal") canPower = true;
    if (mode != "Normal" && mode != "Button") {
        CheckPoweredBlocks();
        return;
    }
    // The first frame after canPower drops darkens what was recorded and empties the list, so the
    // following frames have nothing to walk.
    if (!canPower) {
        for (std::uint32_t key : poweredBlocks) {
            pm->UnPowerBlock(Unpack(key), -1, poweredBlocks);
            remove.push_back(key);
        }
        Remove();
        return;
    }
    // A recorded seed that another emitter darkened is simply lit again by the seeding and
    // stays recorded, so this source still darkens its network when it stops. (Dropping it,
    // as a re-flood that forgets its cells would, leaves a network that two sources shared
    // lit for good once both have stopped.)
    Vector2Int seeds[4];
    int dirs[4];
    const int n = Seeds(seeds, dirs);
    for (int i = 0; i < n; ++i) pm->PowerBlock(seeds[i], false, dirs[i], poweredBlocks);
    PowerCheckNormal();
}

// Tiles are compared by pointer with the hub's powerable tiles. The loop goes by index and copies
// the cell first, because PowerBlock receives the same list that is being walked.
void PowerSource::CheckPoweredBlocks() {
    PlayMode* pm = Session();
    Game* g = GameVar::g.get();
    const ChunkMap* ground = pm ? pm->groundMap.get() : nullptr;
    if (!pm || !g || !ground) return;
    for (std::size_t i = 0; i < poweredBlocks.size(); ++i) {
        const Vector2Int c = Unpack(poweredBlocks[i]);
        const TileBase* t = ground->PeekTile(c.x, c.y);
        if (t && std::any_of(g->powerableTiles.begin(), g->powerableTiles.end(), [&](const auto& p) { return p.get() == t; }))
            pm->PowerBlock(c, false, -1, poweredBlocks);
    }
}

// Computes the seeds again from the same reach and position as the flooding, so the reach must not
// change between the two steps. A "Button" source that is off has no seeds, and every recorded
// cell goes.
void PowerSource::PowerCheckNormal() {
    PlayMode* pm = Session();
    if (!pm) return;
    // Cells that are no longer seeds (the source moved on) go dark and leave the list.
    Vector2Int seeds[4];
    int dirs[4];
    const int n = Seeds(seeds, dirs);
    for (std::uint32_t key : poweredBlocks) {
        bool seed = false;
        for (int i = 0; i < n; ++i) seed = seed || PlatformData::GetIndex(seeds[i].x, seeds[i].y) == key;
        if (seed) continue;
        pm->UnPowerBlock(Unpack(key), -1, poweredBlocks);
        remove.push_back(key);
    }
    Remove();
}

// Each entry erases one matching key, so a key recorded twice is gathered twice and erased twice.
// A key that is already gone is skipped.
void PowerSource::Remove() {
    for (std::uint32_t key : remove)
        if (auto it = std::find(poweredBlocks.begin(), poweredBlocks.end(), key); it != poweredBlocks.end()) poweredBlocks.erase(it);
    remove.clear();
}

// The direction codes must match those in Seeds. Since the list is kept, a caller that is done
// with the source has to clear it, as UnRender does.
void PowerSource::UnPowerAllBlocks() {
    PlayMode* pm = Session();
    if (!pm) return;
    pm->UnPowerBlock(GetPowerPos({0, powerReach}), 0, poweredBlocks);
    pm->UnPowerBlock(GetPowerPos({0, -powerReach}), 2, poweredBlocks);
    pm->UnPowerBlock(GetPowerPos({-powerReach, 0}), 3, poweredBlocks);
    pm->UnPowerBlock(GetPowerPos({powerReach, 0}), 1, poweredBlocks);
    // The walks may not change the list, but a copy keeps the loop honest if one did.
    const PlayMode::CellKeys recorded = poweredBlocks;
    for (std::uint32_t key : recorded) pm->UnPowerBlock(Unpack(key), -1, poweredBlocks);
}

void PowerSource::UnRender() {
    // Makes a second call harmless, for example when WithdrawAll reaches a source that has already
    // left.
    if (!willPower) return;
    willPower = false;
    canPower = false;
    PlayMode* pm = Session();
    if (!pm) return;
    // These are the neighbours of the cell stored in the play object. UnPowerAllBlocks works from
    // the transform instead, so both neighbourhoods go dark where the two differ.
    if (const PlayObject* po = playObject.get()) {
        const int x = po->xPos, y = po->yPos;
        pm->UnPowerBlock({x, y + 1}, 0, poweredBlocks);
        pm->UnPowerBlock({x, y - 1}, 2, poweredBlocks);
        pm->UnPowerBlock({x - 1, y}, 3, poweredBlocks);
        pm->UnPowerBlock({x + 1, y}, 1, poweredBlocks);
    }
    UnPowerAllBlocks();
    poweredBlocks.clear();
}

void PowerSource::WithdrawAll(GameObject& root) {
    for (PowerSource* s : root.GetComponentsInChildren<PowerSource>(true)) s->UnRender();
}

/*
 * A conductor takes power from one source at a time, and powerMode with the main... fields records
 * which. Contacts set it through Touch and end it through Leave, beams use the External calls, and
 * Update looks for lit tiles and checks that the recorded source still gives power. While powered,
 * Update floods the eight seed cells each frame. Losing power goes through UnpowerEverything,
 * which darkens the recorded cells and passes the loss on to the objects in poweredObjects.
 */
#include "_Scripts/objects/power/Conductor.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/PlatformData.h"
#include "_Scripts/objects/power/PowerDevice.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/objects/power/PowerSource.h"
#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

void Conductor::Start() {
    poweredBlocks.clear();
    powerMode.clear();
}

Vector2Int Conductor::GetPowerPos(Vector2 offset) const {
    const Vector3 p = transform().position();
    const PlayMode* pm = power::Session();
    const Vector2 q(p.x + offset.x, p.y + offset.y);
    // Without a play session the cell is found by rounding down, so -0.2 falls in cell -1.
    const Vector2 c = pm ? pm->GetGridedPos(q) : Vector2(std::floor(q.x), std::floor(q.y));
    return {static_cast<int>(c.x), static_cast<int>(c.y)};
}

void Conductor::Seeds(Vector2Int cells[8], int dirs[8]) const {
    const float r = powerReach;
    // The two points on a side lie 0.45 either way from its middle, so a block standing across two
    // cells reaches both. With plain rounding down, a centre at x = 6 gives 6.45 and 5.55, cells 6
    // and 5.
    const Vector2 offsets[8] = {{0.45f, r}, {-0.45f, r}, {0.45f, -r}, {-0.45f, -r}, {-r, 0.45f}, {-r, -0.45f}, {r, 0.45f}, {r, -0.45f}};
    // Matches the offsets pair by pair: 0 is up, 2 down, 3 left and 1 right. Reordering one array
    // means reordering the other.
    static constexpr int kDirs[8] = {0, 0, 2, 2, 3, 3, 1, 1};
    for (int i = 0; i < 8; ++i) {
        cells[i] = GetPowerPos(offsets[i]);
        dirs[i] = kDirs[i];
    }
}

void Conductor::Update() {
    if (GameVar::paused) return;
    if (powerMode == "Conductor") {
        const Conductor* cd = mainCD.get();
        // UnPower empties the source handles, so the next check passes and a lit tile can power
        // the block again in this same Update.
        if (!mainPowerSource.get() || !cd || !cd->powered) UnPower();
    }
    const PowerSource* ps = mainPS.get();
    const Conductor* cd = mainCD.get();
    // A PowerSource does not tell the conductor when it stops, so its canPower is polled here.
    if ((ps && !ps->canPower) || (cd && !cd->powered)) {
        UnPower();
        return;
    }
    // Must be set before CheckIfPowered, since Seeds reads it. At scale 1 it is 0.6, just past the
    // block's edge at 0.5.
    powerReach = transform().lossyScale().x * 0.6f;
    CheckIfPowered();
    // Compared with the look last shown, so a change made by a contact or a beam between two
    // updates also reaches the picture.
    if (powered != wasPowered_) {
        wasPowered_ = powered;
        if (auto* r = gameObject().GetComponent<SpriteRenderer>()) r->SetSprite(powered ? sprite2 : sprite1);
    }
    if (!powered) return;
    PlayMode* pm = power::Session();
    if (!pm) return;
    Vector2Int cells[8];
    int dirs[8];
    Seeds(cells, dirs);
    for (int i = 0; i < 8; ++i) pm->PowerBlock(cells[i], false, dirs[i], poweredBlocks);
}

// The result tells whether a lit tile lies at a seed cell, not whether the conductor is powered:
// one fed by a source can get false and stay powered.
bool Conductor::CheckIfPowered() {
    const PlayMode* pm = power::Session();
    if (!pm) return false;
    Vector2Int cells[8];
    int dirs[8];
    Seeds(cells, dirs);
    // A recorded tile must still be lit and still be one of the seeds, which fails once the block
    // has moved away. Then everything goes dark, and other tiles are looked at only on the next
    // call.
    if (!(mainBlockSource == Vector2Int{-1, -1})) {
        const bool seed = std::any_of(cells, cells + 8, [&](Vector2Int c) { return c == mainBlockSource; });
        if (!seed || !pm->PoweredTile(mainBlockSource.x, mainBlockSource.y)) {
            powered = false;
            mainBlockSource = {-1, -1};
            UnpowerEverything();
            return false;
        }
    }
    for (const Vector2Int& c : cells)
        if (pm->PoweredTile(c.x, c.y)) {
            // A conductor that already has power keeps its source, since the lit tile may be one
            // it lit itself.
            if (!powered) {
                powerMode = "Block";
                mainBlockSource = c;
                powered = true;
            }
            return true;
        }
    return false;
}

bool Conductor::AddPoweredObject(GameObject& newObject) {
    // Each object is listed once; a repeated call returns false and changes nothing.
    for (const auto& h : poweredObjects)
        if (h.get() == &newObject) return false;
    poweredObjects.emplace_back(&newObject);
    return true;
}

void Conductor::RemovePoweredObject(GameObject& oldObject) {
    poweredObjects.erase(std::remove_if(poweredObjects.begin(), poweredObjects.end(),
                                        [&](const Handle<GameObject>& h) { return h.get() == &oldObject; }),
                         poweredObjects.end());
}

void Conductor::ExternallyPower(GameObject& powerObject) {
    // The first source wins. A beam that arrives later is not recorded, so its ExternallyUnPower
    // has no effect either.
    if (powered) return;
    mainPowerSource = &powerObject;
    powerMode = "External";
    powered = true;
}

void Conductor::ExternallyUnPower(GameObject& powerObject) {
    if (mainPowerSource.get() == &powerObject) UnPower();
}

void Conductor::UnPower() {
    // A conductor already on its way down (a ring of conductors that power each other)
    // is not entered again.
    if (unpowering_) return;
    // With A and B listing each other, A's call reaches B, B's call comes back to A and returns at
    // the check above, and both finish dark.
    unpowering_ = true;
    UnpowerEverything();
    mainPowerSource = nullptr;
    mainPS = nullptr;
    mainCD = nullptr;
    mainBlockSource = {-1, -1};
    powerMode.clear();
    powered = false;
    unpowering_ = false;
}

void Conductor::UnpowerEverything() {
    // Taken out first, so what the chain does to this list cannot disturb the walk.
    std::vector<Handle<GameObject>> objects;
    objects.swap(poweredObjects);
    for (const auto& h : objects) {
        GameObject* o = h.get();
        if (!o) continue;
        if (auto* cd = o->GetComponent<Conductor>(); cd && cd != this) cd->UnPower();
        else if (auto* in = o->GetComponent<PowerInput>()) in->triggerPower = false;
    }
    if (PlayMode* pm = power::Session()) {
        // Walks a copy, because UnPowerBlock is handed poweredBlocks itself.
        const PlayMode::CellKeys recorded = poweredBlocks;
        for (std::uint32_t key : recorded) {
            const auto& c = PlatformData::GetCoords2(key);
            pm->UnPowerBlock({c[0], c[1]}, -1, poweredBlocks);
        }
    }
    poweredBlocks.clear();
}

void Conductor::PowerCheck() {
    PlayMode* pm = power::Session();
    if (!pm) return;
    Vector2Int cells[8];
    int dirs[8];
    Seeds(cells, dirs);
    for (std::uint32_t key : poweredBlocks) {
        const bool seed = std::any_of(cells, cells + 8, [&](Vector2Int c) { return PlatformData::GetIndex(c.x, c.y) == key; });
        if (seed) continue;
        const auto& c = PlatformData::GetCoords2(key);
        pm->UnPowerBlock({c[0], c[1]}, -1, poweredBlocks);
        remove.push_back(key);
    }
    Remove();
}

// Takes out one entry for each collected key, passes over keys that are already gone, and leaves
// the collection empty for the next use.
void Conductor::Remove() {
    for (std::uint32_t key : remove)
        if (auto it = std::find(poweredBlocks.begin(), poweredBlocks.end(), key); it != poweredBlocks.end()) poweredBlocks.erase(it);
    remove.clear();
}

void Conductor::Touch(Collider& other) {
    if (GameVar::paused || powered) return;
    GameObject& o = other.gameObject();
    // Stay contacts repeat, so the components are looked up only when a different object touches.
    if (lastObj.get() != &o) {
        lastObj = &o;
        lastPS = o.GetComponent<PowerSource>();
        lastCD = o.GetComponent<Conductor>();
    }
    if (PowerSource* ps = lastPS.get(); ps && ps->canPower) {
        mainPowerSource = &o;
        mainPS = ps;
        powerMode = "PowerSource";
        powered = true;
    } else if (Conductor* cd = lastCD.get(); cd && cd != this && cd->powered) {
        mainPowerSource = &o;
        mainCD = cd;
        // Entering itself in the other conductor's list lets that one's UnPower reach this block
        // at once, without waiting for the poll in Update.
        cd->AddPoweredObject(gameObject());
        powerMode = "Conductor";
        powered = true;
    } else if (o.CompareTag("Button")) {
        // No source object is recorded in this mode, so Leave has to go by the tag and the mode.
        powerMode = "Button";
        powered = true;
    }
}

void Conductor::Leave(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.CompareTag("Button") && powerMode == "Button") {
        UnPower();
        return;
    }
    // The parting of an object that is not the recorded source changes nothing.
    if (!powered || mainPowerSource.get() != &o) return;
    // Taken off the list first, so a later power loss over there cannot darken this block after it
    // has found another source.
    if (auto* cd = o.GetComponent<Conductor>()) cd->RemovePoweredObject(gameObject());
    UnPower();
}

void Conductor::OnTriggerStay(Collider& other) { Touch(other); }
void Conductor::OnCollisionStay(const Collision& contact) {
    if (contact.collider) Touch(*contact.collider);
}
void Conductor::OnTriggerExit(Collider& other) { Leave(other); }
void Conductor::OnCollisionExit(const Collision& contact) {
    if (contact.collider) Leave(*contact.collider);
}

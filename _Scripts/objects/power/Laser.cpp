/*
 * Casts a ray up the beam, turns the distance to the nearest obstacle into the object's y scale,
 * and lights the grid cell just past the far end. The cells it has lit are kept in poweredBlocks,
 * which is handed to PlayMode on lighting and darkening, so old cells must go dark before the list
 * is cleared or the beam is switched off. The trigger callbacks work beside this: contact hurts
 * the hero and feeds inputs and conductors, and leaving the beam releases them.
 */
#include "_Scripts/objects/power/Laser.h"

#include <algorithm>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/PlatformData.h"
#include "_Scripts/objects/power/Conductor.h"
#include "_Scripts/objects/power/PowerDevice.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using namespace kvx;

void Laser::Start() {
    poweredBlocks.clear();
    offset = kOffset;
}

float Laser::Length() const { return transform().localScale().y; }

void Laser::Update() {
    if (GameVar::paused || !active) return;
    PlayMode* pm = power::Session();
    const Vector3 up = transform().up();
    const Vector3 base = transform().position();
    const Vector3 from = base + up * offset;
    // Trigger areas (its own, the inputs', the hero's sensors) never stop a beam, nor does
    // the block that shoots it (a one-way beam starts inside it).
    RaycastHit hit;
    // The nearest hit is picked by comparing distances, so the order in which RaycastAll returns
    // its hits does not matter.
    for (const RaycastHit& h : Physics::RaycastAll({from.x, from.y}, {up.x, up.y}, kReach, static_cast<std::uint32_t>(GameVar::uiMask),
                                                   QueryTriggers::Ignore))
        if (!OwnBlock(h.collider->gameObject()) && (!hit || h.distance < hit.distance)) hit = h;
    // The ray starts offset along the beam, so offset is added back to measure from the base: a
    // hit at 3 with offset 0.1 gives a length limit of 3.1.
    const float distance = hit ? hit.distance + offset : kFreeLength;
    float length = Length();
    if (GameObject* t = tip.get()) t->transform().SetPosition(base + up * (length - 0.5f));
    // Growing comes before the cut, so a step can't overshoot: at length 4.9, limit 5 and a frame
    // of 0.02 s, 4.9 + 0.4 = 5.3 is cut back to 5.
    if (distance > length) length += kGrowSpeed * Time::deltaTime();
    if (distance < length) length = distance;
    // An obstacle nearer to the ray's start than offset folds the beam to nothing instead of
    // leaving a short stub.
    if (distance < 10 && hit && hit.distance < offset) length = 0;
    transform().SetLocalScale({1, length, 1});
    if (GameObject* t = tip.get()) {
        // Kept at its own size, whatever the beam's length.
        t->transform().SetLocalScale({1, length > 1e-4f ? 1 / length : 1, 1});
    }
    if (!pm) return;
    const Vector3 endPoint = base + up * (length + kEndBeyond);
    const Vector2 g = pm->GetGridedPos(Vector2(endPoint.x, endPoint.y));
    const Vector2Int end{static_cast<int>(g.x), static_cast<int>(g.y)};
    const std::uint32_t endKey = PlatformData::GetIndex(end.x, end.y);
    // UnPowerBlock is handed poweredBlocks itself, so the loop walks a copy that stays unchanged
    // whatever happens to the list.
    const PlayMode::CellKeys recorded = poweredBlocks;
    for (std::uint32_t key : recorded) {
        if (key == endKey) continue;
        const auto& c = PlatformData::GetCoords2(key);
        pm->UnPowerBlock({c[0], c[1]}, -1, poweredBlocks);
        remove.push_back(key);
    }
    // Keys of cells left behind are dropped before the end cell is powered. That call is made each
    // unpaused frame, even when the end has not moved.
    Remove();
    pm->PowerBlock(end, false, -1, poweredBlocks);
}

// Drops the queued keys from poweredBlocks. A key that is no longer there is skipped, and the
// queue is emptied for the next frame.
void Laser::Remove() {
    for (std::uint32_t key : remove)
        if (auto it = std::find(poweredBlocks.begin(), poweredBlocks.end(), key); it != poweredBlocks.end()) poweredBlocks.erase(it);
    remove.clear();
}

// Must run before the beam's object is switched off, as its Update then no longer darkens
// anything. Without a play session the list is just forgotten.
void Laser::UnPowerAllBlocks() {
    if (PlayMode* pm = power::Session()) {
        const PlayMode::CellKeys recorded = poweredBlocks;
        for (std::uint32_t key : recorded) {
            const auto& c = PlatformData::GetCoords2(key);
            pm->UnPowerBlock({c[0], c[1]}, -1, poweredBlocks);
        }
    }
    poweredBlocks.clear();
}

// A beam without a parent has no own block, so nothing is exempt.
bool Laser::OwnBlock(const GameObject& o) const {
    const Transform* block = transform().parent();
    return block && o.transform().IsChildOf(block);
}

// The hero's component may sit on the collider's object or on one above it, so both are tried.
// Trigger colliders do no harm.
void Laser::Hurt(Collider& other) {
    if (other.isTrigger()) return;
    auto* hero = other.gameObject().GetComponent<PlayerController>();
    if (!hero) hero = other.GetComponentInParent<PlayerController>();
    if (!hero) return;
    // From one unit back along the beam: the hit pushes the hero along it.
    const Vector3 p = hero->transform().position() - transform().up();
    hero->TakeDamage(Vector2(p.x, p.y));
}

void Laser::OnTriggerEnter(Collider& other) {
    if (!active) return;
    Hurt(other);
}

void Laser::OnTriggerStay(Collider& other) {
    if (GameVar::paused || !active) return;
    Hurt(other);
    GameObject& o = other.gameObject();
    if (auto* in = o.GetComponent<PowerInput>(); in && !OwnBlock(o)) in->triggerPower = true;
    if (auto* cd = o.GetComponent<Conductor>()) cd->ExternallyPower(gameObject());
}

// Has no test for active or pause, so whatever the beam was feeding is released even if it leaves
// during either.
void Laser::OnTriggerExit(Collider& other) {
    GameObject& o = other.gameObject();
    if (auto* in = o.GetComponent<PowerInput>(); in && !OwnBlock(o)) in->triggerPower = false;
    if (auto* cd = o.GetComponent<Conductor>()) cd->ExternallyUnPower(gameObject());
}

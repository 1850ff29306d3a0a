/*
 * Decides whether a hero or an enemy has ground under it, using groundObj, the list of solid
 * colliders now in the trigger. Trigger calls fill and empty that list. For the hero, every update
 * combines it with fresh contact normals and rewrites the hero's flags. For an enemy, the trigger
 * calls set and clear the flag themselves, and the update only sweeps out colliders that were
 * destroyed. A set enemy handle wins over a player handle.
 */
#include "_Scripts/player/Grounder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "_Scripts/player/PlayerController.h"
#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "scenes/GameLayers.h"

using namespace kvx;

namespace {
// Placed objects with a solid flag join this when they exist.
bool SolidObject(const Collider&) { return false; }
} // namespace

void Grounder::Start() {
    if (!col) col = gameObject().GetComponent<Collider>();
}

bool Grounder::Ignored(const Collider& c) const {
    for (const auto& h : ignore)
        if (h.get() == &c) return true;
    return false;
}

bool Grounder::Listed(const Collider& c) const {
    for (const auto& h : groundObj)
        if (h.get() == &c) return true;
    return false;
}

void Grounder::Ignore(Collider& collider) {
    if (!Ignored(collider)) ignore.emplace_back(&collider);
}

void Grounder::RemoveGroundObj(const Collider* collider) {
    for (auto it = groundObj.begin(); it != groundObj.end(); ++it)
        if (it->get() == collider) {
            groundObj.erase(it);
            break;
        }
    // The flag falls only with the last ground collider, so an enemy crossing from one block to
    // the next stays grounded.
    if (groundObj.empty())
        if (GroundedOwner* e = enemy.get()) e->grounded = false;
}

void Grounder::Update() {
    if (HeroMode()) HeroUpdate();
    else if (enemy) EnemyUpdate();
}

void Grounder::HeroUpdate() {
    PlayerController* hero = player.get();
    if (ungroundDelay > 0 && --ungroundDelay == 0) hero->wGrounded = false;
    std::array<ContactPoint, kContactBuffer> contacts{};
    const Collider* own = col.get();
    const int n = own ? own->GetContacts(contacts) : 0;
    // Ground that left without an exit call (destroyed) no longer counts.
    std::erase_if(groundObj, [](const Handle<Collider>& h) { return !h.get(); });
    // A collider kept from the trigger is enough to stand on, even when no contact point passes
    // the normal test below.
    bool standing = !groundObj.empty(), onConveyor = false, onObject = false;
    for (int i = 0; i < n; ++i) {
        const ContactPoint& c = contacts[static_cast<std::size_t>(i)];
        const Collider* other = c.collider;
        if (!other) continue;
        bool solidContact = c.enabled && SolidObject(*other);
        const int layer = other->gameObject().layer();
        if (layer == 4 || layer == 11) onObject = true;
        if (other->CompareTag("Ground") || other->CompareTag("Solid") || other->CompareTag("One Way")) solidContact = true;
        // A platform without a belt top still goes on to the normal test; only untagged, non-solid
        // contacts are skipped.
        if (other->CompareTag("Platform")) {
            if (const ConveyorTop* top = other->gameObject().GetComponent<ConveyorTop>()) {
                hero->conveyDir = top->direction;
                onConveyor = true;
            }
        } else if (!solidContact) {
            continue;
        }
        // Accepts floors and slopes up to about 49 degrees. A 45 degree slope has the normal
        // (0.71, 0.71) and passes, as 0.71 >= 0.61; a wall with (1, 0) fails, as 0 < 0.9.
        if (c.normal.y >= std::fabs(c.normal.x) - 0.1f) standing = true;
    }
    // Landing is the change from not grounded to standing, so this must run before grounded is
    // overwritten.
    if (standing && !hero->grounded) hero->OnFirstGround();
    hero->grounded = standing;
    if (standing) {
        hero->wGrounded = true;
        hero->coyote = 0.1f;
        ungroundDelay = 0;
    } else if (hero->wGrounded && ungroundDelay <= 0) {
        // wGrounded outlives the ground by two updates: the delay is 2 here, 1 on the next update,
        // and 0 on the one after, which clears the flag. Standing again in between resets the
        // delay and cancels this.
        ungroundDelay = 2;
    }
    if (Collider* t = trigger.get()) t->SetEnabled(!onConveyor);
    // Compared before onConvey is overwritten, so firstConvey is raised only on the update that
    // steps onto a belt.
    if (onConveyor && !hero->onConvey) hero->firstConvey = true;
    hero->onConvey = onConveyor;
    hero->onObject = onObject;
}

void Grounder::EnemyEntry(Collider& other) {
    if (!enemy || other.isTrigger() || Ignored(other)) return;
    bool accept = false;
    if (other.CompareTag("Ground") || other.CompareTag("Platform") || other.CompareTag("Solid")) {
        accept = true;
    } else if (other.CompareTag("One Way")) {
        const Vector3 a = transform().up(), b = other.transform().up();
        // Rounding could push the dot product just past 1, where acos gives NaN and the comparison
        // below would refuse a perfectly aligned platform.
        const float dot = std::clamp(a.x * b.x + a.y * b.y, -1.0f, 1.0f);
        accept = std::acos(dot) * 180.0f / 3.14159265f <= 55.0f + 1e-3f;
    } else {
        accept = SolidObject(other);
    }
    if (!accept) return;
    enemy->grounded = true;
    if (!Listed(other)) groundObj.emplace_back(&other);
}

void Grounder::OnTriggerEnter(Collider& other) {
    if (!HeroMode()) EnemyEntry(other);
}

void Grounder::OnTriggerStay(Collider& other) {
    if (other.isTrigger()) return;
    // A one-shot request: the next solid collider that stays is tried as ground, and the request
    // is spent even if it is refused.
    if (extraGround) {
        EnemyEntry(other);
        extraGround = false;
        return;
    }
    if (enemyTriggerStay) EnemyEntry(other);
    if (HeroMode() && (other.CompareTag("Ground") || other.CompareTag("Platform") || other.CompareTag("Solid") ||
                       other.CompareTag("One Way")) && !Listed(other))
        groundObj.emplace_back(&other);
}

void Grounder::OnTriggerExit(Collider& other) {
    if (other.isTrigger() || Ignored(other)) return;
    // The hero's grounded flag is left alone here; HeroUpdate works it out from the shortened
    // list.
    if (HeroMode()) {
        for (auto it = groundObj.begin(); it != groundObj.end(); ++it)
            if (it->get() == &other) {
                groundObj.erase(it);
                break;
            }
        return;
    }
    RemoveGroundObj(&other);
}

void Grounder::EnemyUpdate() {
    if (++timing < kPurgeFrames) return;
    timing = 0;
    std::vector<const Collider*> killList;
    for (const auto& h : groundObj)
        if (!h.get()) killList.push_back(nullptr);
    // With no dead entry the flag stays as it is, even if the list is empty.
    if (killList.empty()) return;
    std::erase_if(groundObj, [](const Handle<Collider>& h) { return !h.get(); });
    if (groundObj.empty())
        if (GroundedOwner* e = enemy.get()) e->grounded = false;
}

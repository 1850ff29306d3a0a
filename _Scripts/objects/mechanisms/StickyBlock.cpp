/*
 * Probes the open, empty sides of a block each unpaused frame and makes what it finds part of the
 * block's assembly. Update refreshes the cached position and axes, which SideDirection and
 * GetObject rely on, then tries a ray for an object and after that a standin for a tile. Both
 * results go through AttachObject, which fills the side's slot. UnRender empties the slots again
 * and stops further catching.
 */
#include "_Scripts/objects/mechanisms/StickyBlock.h"

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/mechanisms/Attacher.h"
#include "_Scripts/objects/mechanisms/BlockStandin.h"
#include "_Scripts/objects/mechanisms/Bolt.h"
#include "_Scripts/objects/mechanisms/Piston.h"
#include "_Scripts/objects/power/Conductor.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

void StickyBlock::Start() {
    att = GetComponent<Attacher>();
    // A carrier already set by ActFor is kept.
    if (!po.get()) po = GetComponent<PlayObject>();
    Refresh();
    if (Conductor* c = co.get()) coRb = c->GetComponent<RigidBody>();
}

void StickyBlock::Refresh() {
    const Vector3 p = transform().position();
    const Vector3 u = transform().up(), r = transform().right();
    pos2D = {p.x, p.y};
    up = {u.x, u.y};
    right = {r.x, r.y};
}

// Gives a reference so that callers can fill or clear the slot. A number outside 0 to 2 means the
// right side.
Handle<GameObject>& StickyBlock::Slot(int side) {
    switch (side) {
    case 0: return upObject;
    case 1: return downObject;
    case 2: return leftObject;
    default: return rightObject;
    }
}

// Directions turn with the block: after a quarter turn counterclockwise, side 0 points to the
// world's left.
Vector2 StickyBlock::SideDirection(int side) const {
    switch (side) {
    case 0: return up;
    case 1: return up * -1.0f;
    case 2: return right * -1.0f;
    default: return right;
    }
}

void StickyBlock::Update() {
    if (GameVar::paused || unrendering) return;
    if (powerable) UpdatePower();
    Physics::SetQueriesHitTriggers(false);
    if (!po.get()) po = GetComponent<PlayObject>();
    const PlayObject* self = po.get();
    // A free block at rest catches nothing.
    if (!self || !assembly::MayCatch(*self)) return;
    Refresh();
    Attacher* a = att.get();
    // The order must match the side numbers used by Slot and SideDirection.
    const bool sides[4] = {stickUp, stickDown, stickLeft, stickRight};
    for (int side = 0; side < 4; ++side) {
        // A slot whose object no longer exists reads as empty, so that side starts catching again.
        if (!sides[side] || Slot(side).get()) continue;
        const Vector2 d = SideDirection(side);
        if (GameObject* obj = GetObject(d)) {
            AttachObject(*obj, side);
            continue;
        }
        // Asked only when no object is there: a standin takes its tile out of the map.
        if (!a) continue;
        // Lies 0.65 from the centre, just inside the neighbouring cell: a block at (3, 2) asks at
        // (3, 2.65) for its upper side.
        const Vector2 at = pos2D + d * kStandinReach;
        if (GameObject* standin = assembly::GetBlockStandin(*a, {at.x, at.y, 0})) AttachObject(*standin, side);
    }
}

// The ray covers 0.45 to 0.75 from the centre, so it starts just inside the edge of a one-unit
// block and can hit the block itself. Unsuitable hits are passed over rather than ending the
// search.
GameObject* StickyBlock::GetObject(Vector2 direction) const {
    const PlayObject* self = po.get();
    const Attacher* a = att.get();
    const Transform* ownParent = transform().parent();
    const auto hits = Physics::RaycastAll(pos2D + direction * kRayStart, direction, kRayLength,
                                          static_cast<std::uint32_t>(GameVar::uiMask), QueryTriggers::Ignore);
    for (const RaycastHit& hit : hits) {
        GameObject& o = hit.collider->gameObject();
        if (&o == &gameObject()) continue;
        const auto* target = o.GetComponent<PlayObject>();
        const auto* body = o.GetComponent<RigidBody>();
        if (!target || !body || body->destroyed()) continue;
        if (o.GetComponent<StickyBlock>() && !(self && assembly::MayCatch(*self))) continue;
        if (const auto* piston = o.GetComponent<Piston>()) {
            const Vector3 pu = piston->transform().up();
            // A piston is caught only when its up direction equals the probe direction, so it
            // points away from the block and is held by its back.
            if ((Vector2(pu.x, pu.y) - direction).sqrMagnitude() >= 1e-10f) continue;
        }
        // The bolt that this block's own attacher refers to is not a catch.
        if (const Bolt* bolt = o.GetComponent<Bolt>(); bolt && a && a->bolt.get() == bolt) continue;
        // Bodies that are not kinematic, such as freely falling ones, are left alone.
        if (!body->isKinematic()) continue;
        // Anything with a parent or marked attached already belongs elsewhere, and taking it would
        // tear it out of there.
        if ((ownParent && &o.transform() == ownParent) || o.transform().parent() || target->attached) continue;
        return &o;
    }
    return nullptr;
}

// Checks the target again because standins arrive here without passing through GetObject.
void StickyBlock::AttachObject(GameObject& attachObject, int side) {
    if (!po.get()) po = GetComponent<PlayObject>();
    PlayObject* self = po.get();
    if (!self || !assembly::MayCatch(*self)) return;
    PlayObject* target = attachObject.GetComponent<PlayObject>();
    if (!target || attachObject.transform().parent() || target->attached) return;
    // Catching the top parent of the block's own assembly would make it a child of its own
    // descendant.
    if (assembly::Moving(*target) || target->noPiston || target == self->topParent.get()) return;
    static constexpr Vector3 kLocal[4] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}};
    target->canMove = false;
    attachObject.transform().SetParent(&transform(), true);
    // Snaps the object exactly one cell out in the block's local space, whatever small gap the ray
    // allowed.
    attachObject.transform().SetLocalPosition(kLocal[side]);
    assembly::RemoveBody(*target);
    Slot(side) = &attachObject;
    assembly::Merge(*target, *self);
    if (Attacher* a = att.get()) a->StickObject(*target);
    if (auto* extra = attachObject.GetComponent<IExtraStick>()) extra->ExtraStick(assembly::BouncePO(*self));
}

void StickyBlock::UpdatePower() {
    const Conductor* c = co.get();
    powered = c && c->powered;
    // The conductor's separate body is moved onto the block's cached position.
    if (RigidBody* body = coRb.get()) body->MovePosition(pos2D);
    if (SpriteRenderer* r = sr.get()) r->SetSprite(powerSprites[powered ? 1 : 0]);
}

void StickyBlock::UnRender() {
    if (unrendering) return;
    // Set before the loop so that a nested call returns at once and Update catches nothing more.
    unrendering = true;
    for (int side = 0; side < 4; ++side) {
        Handle<GameObject>& slot = Slot(side);
        if (GameObject* o = slot.get()) {
            // Detached first, so each caught object leaves play as an object of its own, no longer
            // a child of this block.
            o->transform().SetParent(nullptr, true);
            if (auto* caught = o->GetComponent<PlayObject>()) caught->ForcedUnRender();
        }
        slot.reset();
    }
    if (Attacher* a = att.get()) a->ReturnAllBlocks();
}

Vector2 StickyBlock::GetAverageCom() const {
    const Attacher* a = att.get();
    // The attacher's value is an offset from the block; without an attacher the centre is the
    // block's own position.
    const Vector2 offset = a ? a->GetAverageCom() : Vector2();
    const Vector3 p = transform().position();
    return {p.x + offset.x, p.y + offset.y};
}

// Closes all four sides, which are open by default, so it must come before OpenSide or it would
// undo it.
void StickyBlock::ActFor(PlayObject& carrier) {
    po = &carrier;
    stickUp = stickDown = stickLeft = stickRight = false;
}

void StickyBlock::SetEnemy(Enemy& enemy) {
    // Looks the attacher up directly, so it also works before Start has filled att.
    if (auto* a = GetComponent<Attacher>()) a->en = &enemy;
}

// Numbers outside 0 to 3 are ignored, unlike in Slot.
void StickyBlock::OpenSide(int side) {
    switch (side) {
    case 0: stickUp = true; break;
    case 1: stickDown = true; break;
    case 2: stickLeft = true; break;
    case 3: stickRight = true; break;
    default: break;
    }
}

bool StickyBlock::SideOpen(int side) const {
    switch (side) {
    case 0: return stickUp;
    case 1: return stickDown;
    case 2: return stickLeft;
    case 3: return stickRight;
    default: return false;
    }
}

/*
 * Drives a stroke length between 0 and maxLength and keeps one caught object a unit beyond the
 * head. Update searches while nothing is attached, FixedUpdate brings the load's body to the
 * current stroke, and LateUpdate advances the stroke and samples power last, so a change of power
 * can alter the direction in the next frame at the earliest. The three share length, attached and
 * attachedRb; a load whose attachedRb is empty is left alone by FixedUpdate, as happens once it is
 * parented to the head.
 */
#include "_Scripts/objects/mechanisms/Piston.h"

#include <algorithm>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/mechanisms/Attacher.h"
#include "_Scripts/objects/mechanisms/BlockStandin.h"
#include "_Scripts/objects/mechanisms/Spring.h"
#include "_Scripts/objects/power/PowerDevice.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

namespace {
// A null object and a missing or destroyed body count as not dynamic, so results of lookups can be
// passed in unchecked.
bool DynamicBody(const PlayObject* o) {
    const RigidBody* b = o ? o->rb.get() : nullptr;
    return b && !b->destroyed() && b->bodyType() == RigidBodyType::Dynamic;
}
} // namespace

void Piston::Start() {
    maxLength = std::max(0.0f, power::Option(*this, 0, 0));
    att = GetComponent<Attacher>();
    po = GetComponent<PlayObject>();
    Refresh();
}

// pos2D and up are cached copies. Each update calls this before using them, because the piston may
// have been moved or turned with its assembly.
void Piston::Refresh() {
    const Vector3 p = transform().position(), u = transform().up();
    pos2D = {p.x, p.y};
    up = {u.x, u.y};
}

void Piston::SetPartColliders(bool on) {
    for (const Handle<GameObject>& part : {pistonHead, pistonArm})
        if (GameObject* o = part.get())
            for (Collider* c : o->GetComponents<Collider>()) c->SetEnabled(on);
}

void Piston::ShowStroke() {
    if (GameObject* head = pistonHead.get()) head->transform().SetLocalPosition({0, length, 0});
    // The arm is one unit longer than the stroke: at length 2 the head sits at local y 2 and the
    // arm has scale 3.
    if (GameObject* arm = pistonArm.get()) arm->transform().SetLocalScale({1, length + 1, 1});
}

void Piston::Update() {
    // A piston catches once; one whose load was destroyed catches again.
    if (GameVar::paused || unrendering || attached.get()) return;
    // Head and arm do not collide while there is no load; AttachObject turns them on once it has
    // taken one.
    SetPartColliders(false);
    Refresh();
    Physics::SetQueriesHitTriggers(false);
    // The ray starts inside the base: the piston's own colliders are passed over.
    for (const RaycastHit& hit : Physics::RaycastAll(pos2D + up * kRayStart, up, kRayLength,
                                                     static_cast<std::uint32_t>(GameVar::uiMask), QueryTriggers::Ignore)) {
        GameObject& o = hit.collider->gameObject();
        if (&o == &gameObject() || o.transform().IsChildOf(&transform())) continue;
        AttachObject(o);
        break;
    }
    if (attached.get()) return;
    if (Attacher* a = att.get()) {
        const Vector2 at = pos2D + up * kStandinReach;
        if (GameObject* standin = assembly::GetBlockStandin(*a, {at.x, at.y, 0})) AttachObject(*standin);
    }
}

void Piston::AttachObject(GameObject& attachObject) {
    if (!po.get()) po = GetComponent<PlayObject>();
    PlayObject* self = po.get();
    if (!self) return;
    GameObject* obj = &attachObject;
    // A spring is taken whole, also when its moving box was hit.
    if (Transform* parent = obj->transform().parent(); parent && parent->gameObject().GetComponent<Spring>())
        obj = &parent->gameObject();
    PlayObject* target = obj->GetComponent<PlayObject>();
    // A load has to be a root object that no one else has attached. The next test also refuses the
    // piston itself and its own top parent, which would merge the assembly with itself.
    if (!target || obj->transform().parent() || target->attached) return;
    if (assembly::Moving(*target) || target->noPiston || target == self || target == self->topParent.get()) return;
    // The stroke is reset before the body is moved, because pos2D + up is the load's place at
    // length 0.
    length = 0;
    ShowStroke();
    target->canMove = false;
    target->attached = true;
    attachedRb = target->rb.get();
    attached = obj;
    if (RigidBody* body = attachedRb.get()) body->MovePosition(pos2D + up);
    SetPartColliders(true);
    assembly::Merge(*target, *self);
    if (Attacher* a = att.get()) a->StickObject(*target);
}

void Piston::FixedUpdate() {
    GameObject* load = attached.get();
    RigidBody* body = attachedRb.get();
    if (!load || !body || body->destroyed()) return;
    const PlayObject* self = po.get();
    const Attacher* a = att.get();
    const bool rotates = (a && a->PhysicsRotate()) || (self && DynamicBody(self->topParent.get())) ||
                         (self && DynamicBody(assembly::BouncePO(*self)));
    if (rotates) {
        // The assembly turns under physics now: the load becomes a fixed part of the head.
        if (GameObject* head = pistonHead.get()) {
            load->transform().SetParent(&head->transform(), true);
            // One unit above the head is the same spot as length + 1 from the base: at length 2
            // both give 3, so the load does not jump when it changes over.
            load->transform().SetLocalPosition({0, 1, 0});
        }
        if (auto* target = load->GetComponent<PlayObject>()) assembly::RemoveBody(*target);
        // With the handle empty, later physics steps return at the guard and the load simply
        // follows its parent.
        attachedRb.reset();
        return;
    }
    Refresh();
    body->MovePosition(pos2D + up * (length + 1));
}

void Piston::LateUpdate() {
    if (GameVar::paused || unrendering) return;
    const float dt = Time::deltaTime();
    // Clamping makes the length land exactly on its limits, which the turning tests below rely on.
    // With maxLength 1, power lost at 0.4 still lets the head run on to 1 before direction becomes
    // -1.
    if (direction == 1) length = std::min(maxLength, length + kSpeed * dt);
    else if (direction == -1) length = std::max(0.0f, length - kSpeed * dt);
    ShowStroke();
    // A stroke once begun is finished before the piston turns.
    if (powered && length <= 0) direction = 1;
    else if (!powered && length >= maxLength) direction = -1;
    Refresh();
    bool tile = false;
    if (PlayMode* pm = power::Session()) {
        // Cells are one unit wide, so 0.52 back from the centre lies just past the base's edge, in
        // the cell behind.
        const Vector2 behind = pm->GetGridedPos(pos2D - up * kBehind);
        tile = pm->PoweredTile(static_cast<int>(behind.x), static_cast<int>(behind.y));
    }
    const PowerInput* in = powerInput.get();
    powered = tile || (in && in->powered);
}

void Piston::UnRender() {
    if (unrendering) return;
    // Set before the load is told to leave, so a call that comes back here returns at once.
    unrendering = true;
    if (GameObject* load = attached.get()) {
        load->transform().SetParent(nullptr, true);
        if (auto* target = load->GetComponent<PlayObject>()) target->ForcedUnRender();
    }
    attached.reset();
    attachedRb.reset();
    if (Attacher* a = att.get()) a->ReturnAllBlocks();
}

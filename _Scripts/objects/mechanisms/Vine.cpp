/*
 * Start takes the segments and the top hinge out of the vine's hierarchy, so from then on they
 * move as bodies and the vine's object is set after the top. FixedUpdate either searches for a
 * load or, once there is one, moves it to the hanging point and pushes the bottom segment. Update
 * handles the segments' contacts, which go off on a catch and come back when the load is gone. The
 * load is known through a handle that can empty by itself, and the attached flag remembers that
 * there was one.
 */
#include "_Scripts/objects/mechanisms/Vine.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/mechanisms/CarriedLoad.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

void Vine::Start() {
    mask = carried::LoadMask();
    // The search sees trigger colliders by its own filter; no query setting is left behind.
    filter = ContactFilter{}.SetLayerMask(mask).SetTriggers(QueryTriggers::Collide);
    po = GetComponent<PlayObject>();
    direction = -1;
    // The segments swing as bodies of their own, apart from the vine's object.
    for (auto& h : chunks)
        if (GameObject* c = h.get(); c && c->transform().parent()) c->transform().SetParent(nullptr, true);
    if (GameObject* top = topHinge.get()) {
        // Measured before anything swings; FollowTopHinge subtracts it to find the vine's place.
        // With the top at (5, 9) and the vine at (5, 8.5) it is (0, 0.5).
        topOffset_ = top->transform().position() - transform().position();
        if (top->transform().parent()) top->transform().SetParent(nullptr, true);
    }
    for (auto& h : chunks)
        if (GameObject* c = h.get())
            if (auto* hinge = c->GetComponent<HingeJoint>()) hinge->SetEnabled(true);
}

void Vine::OnDestroy() {
    // Only pieces without a parent are destroyed here, the state in which Start leaves them.
    for (auto& h : chunks)
        if (GameObject* c = h.get(); c && !c->transform().parent()) Destroy(c);
    if (GameObject* top = topHinge.get(); top && !top->transform().parent()) Destroy(top);
}

void Vine::UnRender() {
    PlayObject* load = attachedObject.get();
    PlayObject* self = po.get();
    // Both handles are emptied before the load is sent off, so whatever LeaveWith sets going finds
    // the vine without a load.
    attachedObject = nullptr;
    attachedBody = nullptr;
    if (load && self) carried::LeaveWith(*load, *self);
}

void Vine::FollowTopHinge() {
    const GameObject* top = topHinge.get();
    // A top that is still a child of the vine would be shifted by the vine's own move, so only a
    // detached one is followed.
    if (!top || top->transform().parent()) return;
    const Vector3 at = top->transform().position() - topOffset_;
    if ((at - transform().position()).sqrMagnitude() >= 1e-10f) transform().SetPosition(at);
}

void Vine::SetColliders(bool on) {
    collidersOn_ = on;
    // The segments stop meeting anything, but keep their colliders: a segment body without
    // them would lose its mass and turning inertia and whip its joints apart.
    for (auto& h : chunks)
        if (GameObject* c = h.get())
            if (auto* body = c->GetComponent<RigidBody>()) body->SetExcludeLayers(on ? 0u : 0xFFFFFFFFu);
}

void Vine::DisableColliders() {
    SetColliders(false);
    delay = kOffTime;
}

void Vine::EnableColliders() { SetColliders(true); }

void Vine::Update() {
    FollowTopHinge();
    if (delay > 0) {
        delay -= Time::deltaTime();
        // If the time runs out while a load still hangs, the segments stay off, and the check
        // below switches them on later.
        if (delay <= 0 && !attachedObject.get()) {
            delay = 0;
            EnableColliders();
        }
    }
    // True once for each lost load: the handle is empty but the flag is still set. This does not
    // wait for the delay to run out.
    if (attached && !attachedObject.get()) {
        EnableColliders();
        attached = false;
    }
}

bool Vine::TryAttachObject() {
    const GameObject* at = checkPoint.get();
    if (!at) return false;
    const Vector3 p = at->transform().position();
    const int n = Physics::OverlapCircle({p.x, p.y}, kSearchRadius, filter, results_);
    for (int i = 0; i < n; ++i)
        if (Collider* c = results_[static_cast<std::size_t>(i)])
            if (AttachObject(c->gameObject())) return true;
    return false;
}

// Refuses a second load and anything carried::Candidate turns down. The cell test compares placed
// cells: a vine at (4, 7) takes only a load placed at (4, 6).
bool Vine::AttachObject(GameObject& attachObject) {
    if (attachedObject.get()) return false;
    PlayObject* carrier = po.get();
    if (!carrier) return false;
    PlayObject* load = carried::Candidate(attachObject, *carrier);
    if (!load) return false;
    // Only what was placed on the cell right below the vine's own: where it stands now
    // does not count.
    if (load->xPos != carrier->xPos || load->yPos != carrier->yPos - 1) return false;
    attachedObject = load;
    attachedBody = load->GetComponent<RigidBody>();
    attached = true;
    DisableColliders();
    carried::Take(*load, *carrier);
    return true;
}

void Vine::FixedUpdate() {
    FollowTopHinge();
    if (!attachedObject.get()) {
        TryAttachObject();
        return;
    }
    RigidBody* b = attachedBody.get();
    const GameObject* hang = point.get();
    if (!b || !hang) return;
    const Vector3 at = hang->transform().position();
    b->MovePosition({at.x, at.y});
    const float dx = b->position().x - transform().position().x;
    // Between the two limits the last direction stays, so the push carries on through the middle.
    // At an offset of -0.6 it turns to the right and holds until the load is more than 0.5 to the
    // right.
    if (dx < -kTurnDistance) direction = 1;
    else if (dx > kTurnDistance) direction = -1;
    if (RigidBody* bottom = bottomBody.get()) bottom->AddForce({kSwingForce * static_cast<float>(direction), 0});
}

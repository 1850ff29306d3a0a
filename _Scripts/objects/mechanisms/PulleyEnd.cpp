/*
 * Hangs a load under each of two ends and moves the pair by the balance of bodies standing on the
 * loads. HandleCollision on either end adds to the left end's moveOffset; the left end's
 * FixedUpdate turns its sign into one shift of both sides and then clears the counts, so contacts
 * must be reported anew for each step. The two lengths are meant to add up to maxLength + 1: a
 * loaded end measures its length from its load, and an empty one takes what the other leaves. Drop
 * ends all of this by setting dropped on both ends.
 */
#include "_Scripts/objects/mechanisms/PulleyEnd.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/mechanisms/CarriedLoad.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

float PulleyEnd::Y() const { return transform().position().y; }

void PulleyEnd::Start() {
    // The left end sets up both sides, so both lengths are known before SetMaxLength adds them.
    if (!isLeft) return;
    // The ends sit on children of the pulley's object, so its play object is told here.
    if (PlayObject* p = po.get(); p && !p->extraUnRender.get()) p->extraUnRender = this;
    PulleyEnd* l = leftEnd.get();
    PulleyEnd* r = rightEnd.get();
    if (l) l->length = kStartLength;
    if (r) r->length = kStartLength;
    SetMaxLength();
}

void PulleyEnd::UnRender() {
    PlayObject* carrier = po.get();
    for (PulleyEnd* end : {leftEnd.get(), rightEnd.get()}) {
        if (!end) continue;
        PlayObject* load = end->attachedObject.get();
        // The handles are emptied before the load is sent away, so nothing that LeaveWith sets off
        // finds it still hanging here.
        end->attachedObject = nullptr;
        end->attachedBody = nullptr;
        if (load && carrier) carried::LeaveWith(*load, *carrier);
    }
}

void PulleyEnd::SetMaxLength() {
    PulleyEnd* l = leftEnd.get();
    PulleyEnd* r = rightEnd.get();
    if (!l || !r) return;
    // One unit is held back because a load is not raised closer than 1 to its wheel. Two lengths
    // of 3.5 give 6: one side can reach 6 while the other is at 1.
    const float m = l->length + r->length - 1;
    l->maxLength = r->maxLength = m;
}

void PulleyEnd::Update() {
    if (dropped) return;
    if (SpriteRenderer* w = wheel.get()) w->transform().SetRotation(Quaternion::identity());
    if (GameObject* s = strand.get()) {
        s->transform().SetRotation(Quaternion::identity());
        s->transform().SetLocalScale({1, length, 1});
    }
    // Places 4 units below the wheel up to 1 below are tried in turn, so the lowest acceptable
    // load is taken.
    if (!attachedObject.get())
        for (float offset : {-4.0f, -3.0f, -2.0f, -1.0f})
            if (FindAttachObject(offset)) break;
}

bool PulleyEnd::FindAttachObject(float offset) {
    const Vector3 p = transform().position();
    std::array<Collider*, 16> found{};
    const ContactFilter filter = ContactFilter{}.SetLayerMask(carried::LoadMask()).SetTriggers(QueryTriggers::Collide);
    const int n = Physics::OverlapCircle({p.x, p.y + offset}, kSearchRadius, filter, found);
    for (int i = 0; i < n; ++i)
        if (Collider* c = found[static_cast<std::size_t>(i)])
            if (AttachObject(c->gameObject())) return true;
    return false;
}

bool PulleyEnd::AttachObject(GameObject& attachObject) {
    PlayObject* carrier = po.get();
    if (!carrier) return false;
    PlayObject* load = carried::Candidate(attachObject, *carrier);
    if (!load) return false;
    attachedObject = load;
    attachedBody = load->GetComponent<RigidBody>();
    // The strand takes its length from where the load already is, so the shared total changes: a
    // load 2 below with 3.5 on the other side gives a maxLength of 4.5.
    length = Y() - load->transform().position().y;
    SetMaxLength();
    load->SetCollisionListener(this);
    if (RigidBody* b = attachedBody.get()) b->SetBodyType(RigidBodyType::Kinematic);
    carried::Take(*load, *carrier);
    return true;
}

void PulleyEnd::HandleCollision(const Collision& col) {
    if (dropped || col.contacts.empty()) return;
    const Vector2 n = col.contacts.front().normal;
    // The normal has to point down more than sideways for the contact to count as weight from
    // above: (0, -1) passes, (0.8, -0.6) does not.
    if (!(n.y < -std::fabs(n.x))) return;
    // Counted by body: the hero's feet and its body on one load are one weight.
    GameObject* other = col.rigidbody ? &col.rigidbody->gameObject() : col.gameObject;
    if (!other) return;
    if (std::find(topObjects.begin(), topObjects.end(), Handle<GameObject>(other)) == topObjects.end()) {
        topObjects.emplace_back(other);
        // Both ends write to the left end's counter with opposite signs, so two bodies on the left
        // and one on the right leave +1.
        if (PulleyEnd* l = leftEnd.get()) l->moveOffset += isLeft ? 1 : -1;
    }
    if (RigidBody* rb = col.rigidbody)
        if (std::find(topRB.begin(), topRB.end(), Handle<RigidBody>(rb)) == topRB.end()) topRB.emplace_back(rb);
}

void PulleyEnd::FixedUpdate() {
    if (dropped) return;
    const float dt = Time::fixedDeltaTime();
    // The weight is counted afresh in each step, so a resting load is kept awake for its contacts
    // to go on being reported.
    if (RigidBody* b = attachedBody.get(); b && b->IsSleeping()) b->WakeUp();
    if (delay > 0) {
        delay -= dt;
        // This has to come before the lists are cleared below, since FixTopVelocity reads the
        // bodies standing on the loads from topObjects.
        if (delay <= 0 && lastMove != 0) FixTopVelocity();
    }
    if (!isLeft) return;
    PulleyEnd* r = rightEnd.get();
    if (moveOffset != 0 || (lastMove != 0 && delay > 0)) {
        const int count = moveOffset != 0 ? moveOffset : lastMove;
        // The count is not zero here, so this is its sign; three bodies more move the load no
        // faster than one.
        const int amount = count < 1 ? -1 : 1;
        const float before = length;
        ShiftString(amount);
        // The wheels stand still when the left length did not change, as at the end of the travel.
        if (length != before) TurnWheel(amount);
        // Only a real imbalance renews the delay. Steps that merely carry on use lastMove and let
        // the delay run out.
        if (moveOffset != 0) {
            delay = kCarryOn;
            lastMove = moveOffset;
        }
        moveOffset = 0;
    } else {
        // A kinematic body keeps the velocity it was given, so both loads have to be stopped
        // explicitly.
        for (PulleyEnd* e : {this, r})
            if (e)
                if (RigidBody* b = e->attachedBody.get()) b->SetVelocity({0, 0});
    }
    for (PulleyEnd* e : {this, r})
        if (e) {
            e->topObjects.clear();
            e->topRB.clear();
        }
}

bool PulleyEnd::ShiftLoad(PulleyEnd& end, bool sinks, bool otherPresent) {
    RigidBody* b = end.attachedBody.get();
    PlayObject* load = end.attachedObject.get();
    if (!load) return true;
    // With the wheel at y 10 and maxLength 6, the load travels between 4 and 9.
    const float lowest = end.Y() - maxLength, highest = end.Y() - 1;
    const Vector3 p = load->transform().position();
    if (b) {
        if (sinks && p.y > lowest) b->SetVelocity({0, -kSpeed});
        else if (!sinks && p.y < highest) b->SetVelocity({0, kSpeed});
        // A step may overshoot a limit, so the load is put back on it and stopped.
        if (p.y < lowest) {
            b->SetPosition({p.x, lowest});
            b->SetVelocity({0, 0});
        } else if (p.y > highest) {
            b->SetPosition({p.x, highest});
            b->SetVelocity({0, 0});
        }
        // Riders follow a sinking load.
        if (b->velocity().y < 0)
            for (auto& h : end.topRB)
                if (RigidBody* rider = h.get()) rider->SetVelocity({rider->velocity().x, -kSpeed});
    }
    // Read again from the body, because p was taken before the load was put back within its
    // limits.
    const float y = b ? b->position().y : p.y;
    // Only a load with no counterpart can fall; the small margin absorbs rounding at the limit.
    if (!otherPresent && y <= lowest + 1e-4f) {
        Drop(b);
        return false;
    }
    end.length = end.Y() - y;
    return true;
}

void PulleyEnd::ShiftString(int amount) {
    PulleyEnd* r = rightEnd.get();
    const bool rightLoad = r && r->attachedObject.get();
    if (attachedObject.get()) {
        // When the left load has fallen the pulley is finished, and the right side must not be
        // moved any more.
        if (!ShiftLoad(*this, amount == 1, rightLoad)) return;
    } else if (r) {
        // An empty end gives or takes strand to match the other: with maxLength 6 and 2.5 on the
        // right, the left gets 4.5.
        length = maxLength - r->length + 1;
    }
    if (!r) return;
    if (!rightLoad) {
        r->length = maxLength - length + 1;
        return;
    }
    ShiftLoad(*r, amount == -1, attachedObject.get() != nullptr);
}

void PulleyEnd::TurnWheel(int amount) {
    wheelTime += Time::fixedDeltaTime();
    if (wheelTime > kWheelFrame) {
        wheelIndex += amount;
        wheelTime = 0;
    }
    // The index wraps both ways over the three sprites, so turning backwards from 0 shows 2.
    if (wheelIndex < 0) wheelIndex = 2;
    if (wheelIndex > 2) wheelIndex = 0;
    for (PulleyEnd* e : {leftEnd.get(), rightEnd.get()})
        if (e)
            if (SpriteRenderer* w = e->wheel.get()) w->SetSprite(wheelSprites[static_cast<std::size_t>(wheelIndex)]);
}

void PulleyEnd::Drop(RigidBody* attBody) {
    for (PulleyEnd* e : {leftEnd.get(), rightEnd.get()})
        if (e)
            for (auto& s : e->topStrings)
                if (SpriteRenderer* r = s.get()) r->SetEnabled(false);
    if (Game* g = GameVar::g.get()) g->Sound(kDropSound);
    if (attBody) {
        // Free only along y, so the load falls straight down without tipping.
        attBody->SetConstraints(RigidBodyConstraints::FreezePositionX | RigidBodyConstraints::FreezeRotation);
        attBody->SetBodyType(RigidBodyType::Dynamic);
        attBody->SetGravityScale(1);
    }
    for (PulleyEnd* e : {leftEnd.get(), rightEnd.get()})
        if (e) e->dropped = true;
}

void PulleyEnd::FixTopVelocity() {
    for (PulleyEnd* e : {leftEnd.get(), rightEnd.get()})
        if (e)
            for (auto& h : e->topObjects)
                if (GameObject* o = h.get())
                    if (auto* rb = o->GetComponent<RigidBody>()) rb->SetVelocity({rb->velocity().x, 0});
}

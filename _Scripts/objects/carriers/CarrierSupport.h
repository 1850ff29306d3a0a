#pragma once
// What the carrier modifiers share: the scene's hub and play session, the material of a
// carried body, the record of a carrier's body settings that is put back exactly once,
// and the links that make a modifier the head of its carrier's group.
#include <algorithm>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/Handle.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/RigidBody.h"

namespace carriers {

inline Game* Hub() { return GameVar::g.get(); }
inline PlayMode* Session() {
    Game* g = Hub();
    return g ? g->playMode.get() : nullptr;
}
inline void Sound(int number) {
    if (Game* g = Hub()) g->Sound(number);
}

// A carried body neither bounces nor slides off what it is pressed against.
inline const kvx::PhysicsMaterialRef& HardMaterial() {
    static const kvx::PhysicsMaterialRef hard = kvx::PhysicsMaterial::Create("Carried", 1.0f, 0.0f);
    return hard;
}

// The body settings of a carrier before a modifier replaced them. Restore puts them back
// once: a second call (a pop after the carrier left play, a break after a pop) does
// nothing, and a body that is gone is skipped through its handle.
struct BodyRecord {
    kvx::Handle<kvx::RigidBody> body;
    kvx::RigidBodyType type = kvx::RigidBodyType::Dynamic;
    kvx::RigidBodyConstraints constraints = kvx::RigidBodyConstraints::None;
    float drag = 0;
    kvx::PhysicsMaterialRef material;
    bool held = false;

    void Record(kvx::RigidBody& rb) {
        body = &rb;
        type = rb.bodyType();
        constraints = rb.constraints();
        drag = rb.drag();
        material = rb.sharedMaterial();
        held = true;
    }
    // False when nothing was put back.
    bool Restore(bool withDrag) {
        if (!held) return false;
        held = false;
        kvx::RigidBody* rb = body.get();
        body.reset();
        if (!rb) return false;
        rb->SetBodyType(type);
        rb->SetConstraints(constraints);
        if (withDrag) rb->SetDrag(drag);
        return true;
    }
};

// The modifier's object becomes the head of the carrier's group.
inline void JoinCarrier(PlayObject& head, PlayObject& carrier) {
    carrier.topParent = &head;
    if (std::find(head.childObjects.begin(), head.childObjects.end(), kvx::Handle<PlayObject>(&carrier)) == head.childObjects.end())
        head.childObjects.emplace_back(&carrier);
}
// Undoes JoinCarrier when the head still leads the carrier.
inline void LeaveCarrier(PlayObject* head, PlayObject* carrier) {
    if (!head || !carrier) return;
    if (carrier->topParent.get() == head) carrier->topParent.reset();
    auto& kids = head->childObjects;
    kids.erase(std::remove(kids.begin(), kids.end(), kvx::Handle<PlayObject>(carrier)), kids.end());
}

} // namespace carriers

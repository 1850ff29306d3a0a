/*
 * Handles the bookkeeping for loads that hang on a carrier. A caller filters an offered object
 * through Candidate, joins it with Take and ends the link with LeaveWith. Take checks nothing
 * itself, so Candidate must come first.
 */
#include "_Scripts/objects/mechanisms/CarriedLoad.h"

#include <algorithm>

#include "_Scripts/objects/mechanisms/Spring.h"
#include "_Scripts/objects/power/Sensor.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"
#include "scenes/GameLayers.h"

using namespace kvx;

namespace carried {

std::uint32_t LoadMask() {
    return GameLayers::AllLayers & ~((1u << GameLayers::NoAttach) | (1u << GameLayers::UI));
}

const PhysicsMaterialRef& HardMaterial() {
    static const PhysicsMaterialRef hard = PhysicsMaterial::Create("Hard", 0.4f, 0);
    return hard;
}

// Looks up one step only. That is enough because Take stores the top object, not the carrier: if B
// hangs on A and takes C, C's top parent is A.
PlayObject& TopOf(PlayObject& carrier) {
    PlayObject* top = carrier.topParent.get();
    return top ? *top : carrier;
}

PlayObject* Candidate(GameObject& offered, const PlayObject& carrier) {
    GameObject* o = &offered;
    if (Transform* parent = o->transform().parent()) {
        GameObject& p = parent->gameObject();
        if (p.GetComponent<Spring>() || p.GetComponent<Sensor>()) o = &p;
    }
    if (o->transform().parent()) return nullptr;
    auto* po = o->GetComponent<PlayObject>();
    if (!po || po == &carrier || po->topParent.get() || po->attached || po->noPiston) return nullptr;
    // Taking its own top object would make the carrier's tree a loop.
    if (po == carrier.topParent.get()) return nullptr;
    return po;
}

void Take(PlayObject& load, PlayObject& carrier) {
    if (RigidBody* body = load.GetComponent<RigidBody>()) {
        body->SetSharedMaterial(HardMaterial());
        load.canMove = false;
        load.moveVelocity = {1, 1, 0};
    }
    PlayObject& top = TopOf(carrier);
    load.topParent = &top;
    // Keeps a load that is taken twice from being listed twice.
    if (std::find(top.childObjects.begin(), top.childObjects.end(), Handle<PlayObject>(&load)) == top.childObjects.end())
        top.childObjects.emplace_back(&load);
}

// The carrier's topParent must still be set here, or the load would be looked for in the wrong
// list.
void LeaveWith(PlayObject& load, PlayObject& carrier) {
    PlayObject& top = TopOf(carrier);
    std::erase(top.childObjects, Handle<PlayObject>(&load));
    load.topParent = nullptr;
    load.ForcedUnRender();
}

} // namespace carried

/*
 * Connects an effector to the physics world and to the marked colliders on its object. Enabling
 * registers it, then points those colliders at it; disabling undoes both in reverse.
 * ApplyToCollider uses the touched list to pass a body on once.
 */
#include "engine/physics/Effector.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace kvx {

bool Effector::AcceptsLayer(int layer) const {
    if (!useColliderMask_) return true;
    // The range test keeps the shift defined; mask 9 accepts layers 0 and 3.
    return layer >= 0 && layer < 32 && ((colliderMask_ >> layer) & 1u) != 0;
}

void Effector::OnEnable() {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) {
        Log::Warning(std::string(TypeName()) + " enabled without a PhysicsWorld system");
        return;
    }
    world->Register(*this);
    LinkColliders(true);
}

void Effector::OnDisable() {
    if (!rt_.world) return;
    LinkColliders(false);
    rt_.world->Unregister(*this);
}

void Effector::LinkColliders(bool link) {
    for (Collider* c : gameObject().GetComponents<Collider>()) {
        // Unlinking checks the pointer, not the mark, so another effector's link survives.
        if (link && c->usedByEffector()) c->rt_.effector = this;
        else if (!link && c->rt_.effector == this) c->rt_.effector = nullptr;
    }
}

void Effector::ApplyToCollider(RigidBody& body, Collider&, float dt) {
    if (std::find(rt_.touched.begin(), rt_.touched.end(), &body) != rt_.touched.end()) return;
    rt_.touched.push_back(&body);
    ApplyToBody(body, dt);
}

} // namespace kvx

#pragma once
// Surface properties of colliders. A material is a shared asset: colliders and bodies
// hold it by shared pointer, and code compares materials by identity ("is the ground
// collider's material the stop material?"). Assign another material to switch; editing
// the fields of one already assigned takes effect when it is assigned again.
#include <memory>
#include <string>

namespace kvx {

struct PhysicsMaterial {
    std::string name;
    float friction = 0.4f;
    float bounciness = 0.0f;

    static std::shared_ptr<PhysicsMaterial> Create(std::string name, float friction, float bounciness = 0.0f) {
        auto m = std::make_shared<PhysicsMaterial>();
        m->name = std::move(name);
        m->friction = friction;
        m->bounciness = bounciness;
        return m;
    }
};

using PhysicsMaterialRef = std::shared_ptr<PhysicsMaterial>;

} // namespace kvx

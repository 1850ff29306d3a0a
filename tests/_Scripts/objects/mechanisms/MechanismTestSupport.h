#pragma once
// Play sessions for the mechanisms: the real hero on fixture levels, loose crates to
// ride and throw, and lookups of placed objects in play.
#include <string>
#include <vector>

#include "../../player/HeroTestSupport.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "scenes/GameLayers.h"

namespace mechtest {

class MechanismTest : public herotest::HeroTest {
protected:
    // A level on a 30 x 12 field with ground along row 0 and the hero parked far left
    // unless it is to play; `extra` holds place and link lines.
    bool OpenField(const std::string& extra, int width = 30) {
        std::string map = "map 0 0\n";
        for (int row = 11; row >= 1; --row) map += std::string(static_cast<std::size_t>(width), '.') + "\n";
        map += std::string(static_cast<std::size_t>(width), '#') + "\nend\nstart 1 1\n";
        Session(960, 540, false);
        return Open(map + extra);
    }
    // A loose dynamic crate with a placed-object runtime (springs take only those).
    kvx::GameObject* Crate(kvx::Vector2 p, float size = 0.8f) {
        auto* o = kvx::GameObject::Create("Test Crate");
        o->SetLayer(kvx::GameLayers::Dynamic);
        o->transform().SetPosition({p.x, p.y, 0});
        auto* body = o->AddComponent<kvx::RigidBody>();
        body->SetFreezeRotation(true);
        o->AddComponent<kvx::BoxCollider>()->SetSize({size, size});
        auto* po = o->AddComponent<PlayObject>();
        po->xPos = -1;
        po->yPos = -1;
        po->spawned = true;
        po->rb = body;
        return o;
    }
    kvx::RigidBody* Body(kvx::GameObject* o) { return o ? o->GetComponent<kvx::RigidBody>() : nullptr; }
    template <class T>
    std::vector<T*> All() {
        return kvx::GameObject::FindObjectsOfType<T>();
    }
    template <class T>
    T* One() {
        auto all = All<T>();
        return all.empty() ? nullptr : all.front();
    }
};

} // namespace mechtest

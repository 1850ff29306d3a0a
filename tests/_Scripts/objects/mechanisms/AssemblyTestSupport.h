#pragma once
// Assemblies in a running play session: resting boxes that blocks and pistons can take,
// modifiers given to any object, and the cells of the working area.
#include <vector>

#include "MechanismTestSupport.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/play/PlayModifier.h"
#include "engine/core/Engine.h"

namespace asmtest {

class AssemblyTest : public mechtest::MechanismTest {
protected:
    // A resting box with a kinematic body and a placed-object runtime: what assemblies take.
    PlayObject* Box(kvx::Vector2 p, kvx::RigidBodyType type = kvx::RigidBodyType::Kinematic, float size = 0.9f) {
        auto* o = kvx::GameObject::Create("Test Box");
        o->transform().SetPosition({p.x, p.y, 0});
        auto* body = o->AddComponent<kvx::RigidBody>();
        body->SetBodyType(type);
        o->AddComponent<kvx::BoxCollider>()->SetSize({size, size});
        auto* po = o->AddComponent<PlayObject>();
        po->xPos = po->yPos = -1;
        po->spawned = true;
        po->rb = body;
        return po;
    }
    // A copy of a modifier template given to `carrier` with `options`, as the field builder does.
    kvx::GameObject* GiveModifier(const kvx::GameObject& templ, PlayObject& carrier, std::vector<float> options = {}) {
        kvx::GameObject* o = kvx::Instantiate(templ, carrier.transform().position(), kvx::Quaternion::identity());
        auto* po = o->GetComponent<PlayObject>();
        po->spawned = true;
        po->xPos = po->yPos = -1;
        auto* m = o->GetComponent<PlayModifier>();
        m->AttachToObject(carrier);
        m->optionData = std::move(options);
        return o;
    }
    const Item& ItemOf(int number) { return *GameVar::GetItem(number); }
    int* Cell(int x, int y) { return pm().levelData->Cell(x, y); }
};

} // namespace asmtest

#pragma once
// Pieces the scene builders put templates together from: a picture on an object, a child
// object (on the parent's layer or on the default one) and a device's power input.
#include <memory>

#include "_Scripts/objects/power/PowerInput.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace scenes {

inline kvx::SpriteRenderer* Renderer(kvx::GameObject& o, const std::shared_ptr<kvx::Sprite>& s, int order) {
    auto* r = o.AddComponent<kvx::SpriteRenderer>();
    r->SetSprite(s);
    r->SetSortingOrder(order);
    return r;
}

inline kvx::GameObject* Child(kvx::GameObject& parent, const char* name, kvx::Vector3 at) {
    kvx::GameObject* c = kvx::GameObject::Create(name, &parent.transform());
    c->SetLayer(parent.layer());
    c->transform().SetLocalPosition(at);
    return c;
}

// A child left on the default layer whatever the parent's, so its colliders meet what
// that layer meets.
inline kvx::GameObject* DefaultLayerChild(kvx::GameObject& parent, const char* name, kvx::Vector3 at = {}) {
    kvx::GameObject* c = kvx::GameObject::Create(name, &parent.transform());
    c->transform().SetLocalPosition(at);
    return c;
}

// A device's power input on a child of its own: a trigger of `area` that notices static
// sources too, since devices have no bodies.
inline PowerInput* AddPowerInput(kvx::GameObject& device, const char* name, kvx::Vector3 at, kvx::Vector2 area) {
    kvx::GameObject* o = DefaultLayerChild(device, name, at);
    auto* in = o->AddComponent<PowerInput>();
    auto* box = o->AddComponent<kvx::BoxCollider>();
    box->SetSize(area);
    box->SetIsTrigger(true);
    box->SetUseFullStaticContacts(true);
    return in;
}

}  // namespace scenes

#pragma once
// Pieces the scene builders put templates together from: a picture on an object and a
// child object on the parent's layer.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Vector.h"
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

}  // namespace scenes

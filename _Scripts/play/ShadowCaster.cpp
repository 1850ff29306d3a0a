/*
 * On start, copies each direct child, shifts the copy by the offset and paints its sprite black at
 * a fixed sorting order.
 */
#include "_Scripts/play/ShadowCaster.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

void ShadowCaster::Start() {
    std::vector<Handle<Transform>> parts;
    for (int i = 0; i < transform().childCount(); ++i) parts.emplace_back(transform().GetChild(i));
    for (const auto& h : parts) {
        const Transform* child = h.get();
        if (!child) continue;
        GameObject* shadow = Instantiate(child->gameObject(), child->position() + Vector3(offset, -offset, 0), child->rotation());
        // The copy is requested without a parent, so the child's world scale becomes its local
        // scale.
        shadow->transform().SetLocalScale(child->lossyScale());
        if (auto* r = shadow->GetComponent<SpriteRenderer>()) {
            r->SetSortingOrder(kShadowOrder);
            r->SetColor({0, 0, 0, 1});
        }
    }
}

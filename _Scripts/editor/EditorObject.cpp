/*
 * Switches a proxy's pictures and colliders together, and keeps one modifier picture per type and
 * rotation.
 */
#include "_Scripts/editor/EditorObject.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"

void EditorObject::SetVisible(bool visible) {
    for (auto* r : gameObject().GetComponentsInChildren<kvx::SpriteRenderer>()) r->SetEnabled(visible);
    for (auto* c : gameObject().GetComponentsInChildren<kvx::Collider>()) c->SetEnabled(visible);
}

void EditorObject::AddModifier(int mType, int mRot, kvx::GameObject* modifier) {
    const auto key = std::make_pair(mType, mRot);
    if (auto found = modifs.find(key); found != modifs.end()) {
        // Filing the same picture again must not destroy it, so only a different one goes.
        if (kvx::GameObject* old = found->second.get(); old && old != modifier) kvx::Destroy(old);
        modifs.erase(found);
    }
    // A null modifier just removes the entry.
    if (modifier) modifs[key] = modifier;
}

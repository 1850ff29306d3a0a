#include "_Scripts/editor/EditorObject.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"

void EditorObject::SetVisible(bool visible) {
    for (auto* r : gameObject().GetComponentsInChildren<kvx::SpriteRenderer>()) r->SetEnabled(visible);
    for (auto* c : gameObject().GetComponentsInChildren<kvx::Collider>()) c->SetEnabled(visible);
}

/*
 * Times the release of polled buttons and finds the button under a pointer; pollers read its
 * heldFrames to tell a new press from a held one.
 */
#include "_Scripts/play/ButtonFunction.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/GraphicRaycaster.h"

using namespace kvx;

void ButtonFunction::CountDown() {
    if (holdDelay <= 0) return;
    // Under steady contact holdDelay falls from 2 to 1 here and AddFrame puts it back to 2, so
    // heldFrames survives.
    if (--holdDelay == 0) heldFrames = 0;
}

ButtonFunction* ButtonFunction::FindAt(Vector2 position, Handle<GraphicRaycaster>& raycaster) {
    ButtonFunction* found = nullptr;
    if (EventSystem* events = EventSystem::current())
        if (GameObject* selected = events->currentSelectedGameObject()) {
            found = selected->GetComponent<ButtonFunction>();
            if (found) {
                Transform* parent = selected->transform().parent();
                Transform* grand = parent ? parent->parent() : nullptr;
                // Without a raycaster on the grandparent, the caller's raycaster stays as it was.
                if (auto* r = grand ? grand->gameObject().GetComponent<GraphicRaycaster>() : nullptr) raycaster = r;
            }
        }
    if (GraphicRaycaster* r = raycaster.get()) {
        std::vector<RaycastResult> hits;
        r->Raycast(position, hits);
        for (const RaycastResult& hit : hits)
            if (GameObject* o = hit.gameObject.get())
                if (auto* b = o->GetComponent<ButtonFunction>()) found = b;
    }
    return found;
}

#pragma once
// What the event system knows about one pointer (a finger, or the mouse), handed to the
// pointer handlers, and one hit of a user-interface raycast.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {

class GameObject;
class Graphic;
class GraphicRaycaster;

struct RaycastResult {
    Handle<GameObject> gameObject;
    Handle<Graphic> graphic;
    GraphicRaycaster* module = nullptr;
    int sortingOrder = 0; // of the canvas
    int depth = 0;        // drawing position within the canvas; higher is on top
    Vector2 screenPosition;

    bool isValid() const { return gameObject.get() != nullptr; }
};

// Pointer ids: touch fingers by their id (the left mouse button is finger 0 while held);
// the hovering mouse is kMousePointerId.
inline constexpr int kMousePointerId = -1;

struct PointerEventData {
    int pointerId = kMousePointerId;
    Vector2 position;
    Vector2 delta;          // since the previous frame
    Vector2 pressPosition;
    Vector2 scrollDelta;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    Handle<GameObject> pointerEnter;    // the object under the pointer
    Handle<GameObject> pointerPress;    // the object that took the press (or will take the click)
    Handle<GameObject> rawPointerPress; // the object under the pointer at the press
    Handle<GameObject> pointerDrag;     // the object that takes the drag
    std::vector<Handle<GameObject>> hovered; // objects that got enter and not yet exit

    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true; // a potential-drag handler may turn it off for an immediate drag
    bool used = false;            // a handler may mark the event as used
};

} // namespace kvx

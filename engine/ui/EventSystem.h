#pragma once
// The user-interface event system: lays the canvases out for the screen, raycasts the
// widgets under every pointer and sends them pointer events, keeps the selected object.
//
// Runs in the engine's UiEvents hook, after input. Each touch of kvx::Input is a pointer
// (the held left mouse button is finger 0): its press sends enter and down, moving sends
// exit and enter as it slides across widgets and drag once it has moved more than the drag
// threshold, and its end sends up, click (when it ends over the object that took the
// press), end of drag and exit. A cancelled touch sends the same without the click. The
// hovering mouse (kMousePointerId) only answers "over a user-interface element" and takes
// the wheel; it sends no enter or exit of its own, so hovering never holds a touch button.
//
// Handlers may create, hide or destroy objects; pointer state holds weak handles.
//
// Drawing: the screen-space canvases are drawn over the scene into the engine's render
// system after its cameras, whichever of the two systems was added first, before the frame
// is shown. Without a render system nothing is drawn and the screen size is whatever
// SetScreenSize gave.
#include <utility>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"
#include "engine/ui/PointerEventData.h"

namespace kvx {

class GameObject;
class RenderSystem;

class EventSystem final : public EngineSystem {
public:
    // The event system of the current engine, or null.
    static EventSystem* current();

    // The size the screen-space canvases cover, in pixels. The renderer keeps it up to date
    // when the window changes; headless code sets it.
    Vector2Int screenSize() const { return screenSize_; }
    void SetScreenSize(Vector2Int size);
    // Pixels a press has to move before it becomes a drag.
    float dragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

    // Lays every root screen-space canvas out for the screen (done every frame as well).
    void UpdateLayout();

    // Widgets under a screen point, topmost first, over every root canvas with a raycaster.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);

    // Whether the pointer's position this frame is over a raycast target (an image or a
    // panel; plain text is no target). Touches that ended this frame still answer.
    bool IsPointerOverGameObject(int pointerId = kMousePointerId) const;
    // A live pointer's state (null when the pointer is not down).
    const PointerEventData* GetPointer(int pointerId) const;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // Sends deselect to the previous object and select to the new one.
    void SetSelectedGameObject(GameObject* object);

    // Draws every root screen-space canvas into the render target now.
    void DrawCanvases(RenderSystem& renderSystem);

    void UiEvents() override;
    void Render() override;
    void EndFrame() override;

private:
    struct Over {
        int pointerId;
        bool over;
    };
    PointerEventData* Find(int pointerId);
    RaycastResult RaycastTop(Vector2 screenPoint);
    void ProcessTouch(PointerEventData& p, bool pressed, bool released, bool cancelled);
    void ProcessMove(PointerEventData& p);
    void ProcessDrag(PointerEventData& p);
    void Press(PointerEventData& p);
    void Release(PointerEventData& p, bool cancelled);
    void ExitAndEnter(PointerEventData& p, GameObject* newTarget);
    void DeselectIfSelectionChanged(GameObject* currentOver);

    Vector2Int screenSize_{1280, 720};
    float dragThreshold_ = 10;
    std::vector<PointerEventData> pointers_; // touches that are down
    std::vector<Over> over_;                 // this frame's answers
    std::vector<std::pair<Vector2, RaycastResult>> frameHits_; // top hits cast during UiEvents
    Handle<GameObject> selected_;
    bool selecting_ = false;
    std::uint64_t drawnFrame_ = 0; // the render system's frame the canvases were drawn over
    bool drawPending_ = false;
};

} // namespace kvx

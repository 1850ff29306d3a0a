/*
 * Turns touches and the mouse wheel into handler calls on interface objects, and draws the overlay
 * canvases. UiEvents lays the canvases out before casting, so that hits are tested against current
 * rectangles, then takes each touch through press, move and drag, or release. One PointerEventData
 * per finger stays in pointers_ between frames and carries the pressed, dragged and hovered
 * objects from step to step. Render and EndFrame share drawnFrame_ and drawPending_, so that a
 * rendered frame gets its canvases once.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Typeface.h"
#include "engine/ui/UiPainter.h"

namespace kvx {
namespace {

// Marks a pointer for erasure. Touches with negative ids are skipped, so no live finger can have
// this id.
constexpr int kRemoved = -1000;

GameObject* ParentOf(GameObject* o) {
    Transform* p = o ? o->transform().parent() : nullptr;
    return p ? &p->gameObject() : nullptr;
}

bool IsAncestorOrSelf(GameObject* ancestor, GameObject* o) {
    for (; o; o = ParentOf(o))
        if (o == ancestor) return true;
    return false;
}

// The nearest object that is a or above it and also contains b; null when either is null or they
// are in separate trees.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    for (GameObject* o = a; o; o = ParentOf(o))
        if (IsAncestorOrSelf(o, b)) return o;
    return nullptr;
}

} // namespace

EventSystem* EventSystem::current() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetSystem<EventSystem>() : nullptr;
}

void EventSystem::SetScreenSize(Vector2Int size) {
    // At least 1 in each direction, so the layout never works with an empty screen.
    screenSize_ = {std::max(size.x, 1), std::max(size.y, 1)};
}

void EventSystem::UpdateLayout() {
    for (Canvas* c : Canvas::RootCanvases()) c->UpdateLayout(screenSize_);
}

// RootCanvases is in drawing order, so walking it backwards puts hits on the topmost canvas first.
// Canvases without an enabled raycaster are passed over.
std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) {
    std::vector<RaycastResult> results;
    std::vector<Canvas*> canvases = Canvas::RootCanvases();
    // Topmost canvas first.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if (auto* r = (*it)->gameObject().GetComponent<GraphicRaycaster>(); r && r->isActiveAndEnabled())
            r->Raycast(screenPoint, results);
    return results;
}

// Within UiEvents the widgets do not move between two pointers, and the held mouse button
// and finger 0 are one point, so each point is cast once.
RaycastResult EventSystem::RaycastTop(Vector2 screenPoint) {
    // A linear search is enough, as the list holds only the distinct points cast during this pass.
    // A miss is stored too, as an empty result.
    for (const auto& [at, hit] : frameHits_)
        if (at == screenPoint) return hit;
    std::vector<RaycastResult> hits = RaycastAll(screenPoint);
    frameHits_.emplace_back(screenPoint, hits.empty() ? RaycastResult{} : hits.front());
    return frameHits_.back().second;
}

// Answers from the last UiEvents pass; an id that was not seen in it counts as not over anything.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (const Over& o : over_)
        if (o.pointerId == pointerId) return o.over;
    return false;
}

const PointerEventData* EventSystem::GetPointer(int pointerId) const {
    for (const PointerEventData& p : pointers_)
        if (p.pointerId == pointerId) return &p;
    return nullptr;
}

PointerEventData* EventSystem::Find(int pointerId) {
    for (PointerEventData& p : pointers_)
        if (p.pointerId == pointerId) return &p;
    return nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (selecting_) return; // a select handler selecting again would recurse
    if (object == selected_.get()) return;
    selecting_ = true;
    GameObject* previous = selected_.get();
    // Stored before the handlers run, so both OnDeselect and OnSelect see the new selection.
    // Either object may be null, in which case Execute does nothing.
    selected_ = object;
    ui::Execute<IDeselectHandler>(previous, [](IDeselectHandler& h) { h.OnDeselect(); });
    ui::Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
    selecting_ = false;
}

// Compares the select handler at or above the pressed object, not the object itself, so pressing a
// label inside the selected widget keeps the selection. Pressing empty space clears it.
void EventSystem::DeselectIfSelectionChanged(GameObject* currentOver) {
    GameObject* handler = ui::GetEventHandler<ISelectHandler>(currentOver);
    if (handler != selected_.get()) SetSelectedGameObject(nullptr);
}

namespace {
RenderSystem* EngineRenderSystem() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetSystem<RenderSystem>() : nullptr;
}
} // namespace

void EventSystem::DrawCanvases(RenderSystem& rs) {
    if (!rs.isOpen()) return;
    // Layout is repeated here because the window size, or the widgets, may have changed since
    // UiEvents.
    SetScreenSize({rs.width(), rs.height()});
    UpdateLayout();
    ScreenPainter painter(rs);
    for (Canvas* c : Canvas::RootCanvases())
        if (c->renderMode() == RenderMode::ScreenSpaceOverlay) c->Draw(painter);
}

// The render system draws its cameras in its own Render. When it comes after this system
// it has not drawn yet, so the canvases wait for EndFrame, which still runs before its
// EndFrame shows the frame.
void EventSystem::Render() {
    RenderSystem* rs = EngineRenderSystem();
    if (!rs || !rs->isOpen()) return;
    // A new frame number means the render system has already drawn its cameras, so the canvases
    // can go on top now.
    if (rs->frameNumber() != drawnFrame_) {
        drawnFrame_ = rs->frameNumber();
        DrawCanvases(*rs);
    } else {
        drawPending_ = true;
    }
}

void EventSystem::EndFrame() {
    if (!drawPending_) return;
    drawPending_ = false;
    RenderSystem* rs = EngineRenderSystem();
    // If the number still has not moved, no new frame was rendered and the canvases are not drawn
    // a second time over the old one.
    if (!rs || !rs->isOpen() || rs->frameNumber() == drawnFrame_) return;
    drawnFrame_ = rs->frameNumber();
    DrawCanvases(*rs);
}

void EventSystem::UiEvents() {
    Typeface::NextFrame();
    if (RenderSystem* rs = EngineRenderSystem(); rs && rs->isOpen()) SetScreenSize({rs->width(), rs->height()});
    UpdateLayout();
    // Both lists describe a single pass. Hits kept from an earlier one would ignore the layout
    // just made.
    over_.clear();
    frameHits_.clear();

    const int count = Input::touchCount();
    std::vector<int> seen;
    for (int i = 0; i < count; ++i) {
        const Touch t = Input::GetTouch(i);
        if (t.fingerId < 0) continue;
        seen.push_back(t.fingerId);
        PointerEventData* p = Find(t.fingerId);
        // A finger with no record counts as pressed even when its Began phase was missed. If it
        // has already ended, it gets a press and a release in this same pass, so a very quick tap
        // still clicks.
        const bool pressed = t.phase == TouchPhase::Began || !p;
        const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        if (!p) {
            if (ended && t.phase == TouchPhase::Canceled) continue; // never seen, nothing to undo
            pointers_.emplace_back();
            p = &pointers_.back();
            p->pointerId = t.fingerId;
            // Starting at the touch's own position makes the first delta zero instead of a jump
            // from the origin.
            p->position = t.position;
        }
        p->delta = t.position - p->position;
        p->position = t.position;
        p->pointerCurrentRaycast = RaycastTop(t.position);
        over_.push_back({t.fingerId, p->pointerCurrentRaycast.isValid()});
        ProcessTouch(*p, pressed, ended, t.phase == TouchPhase::Canceled);
    }
    // Pointers whose touch vanished without an end (input replaced) are cancelled.
    for (PointerEventData& p : pointers_)
        if (p.pointerId != kRemoved && std::find(seen.begin(), seen.end(), p.pointerId) == seen.end()) {
            // With nothing under the pointer and the cancelled flag set, Release sends the up,
            // end-drag and exit events but no click.
            p.pointerCurrentRaycast = {};
            Release(p, true);
            p.pointerId = kRemoved;
        }
    // Erased only now, since erasing inside the loops would shift the elements they are working
    // on.
    pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(),
                                   [](const PointerEventData& p) { return p.pointerId == kRemoved; }),
                    pointers_.end());

    if (Input::Current()) {
        // The mouse record lives for this pass only: it serves hover queries and scrolling, while
        // presses come from the touches above.
        PointerEventData mouse;
        mouse.position = Input::mousePosition();
        mouse.pointerCurrentRaycast = RaycastTop(mouse.position);
        over_.push_back({kMousePointerId, mouse.pointerCurrentRaycast.isValid()});
        const Vector2 scroll = Input::mouseScrollDelta();
        if (scroll != Vector2::zero() && mouse.pointerCurrentRaycast.isValid()) {
            mouse.scrollDelta = scroll;
            // The scroll goes to the nearest object at or above the hit that handles it, so a
            // wheel turn over a button reaches the scroll area around it.
            ui::ExecuteHierarchy<IScrollHandler>(mouse.pointerCurrentRaycast.gameObject.get(),
                                                 [&](IScrollHandler& h) { h.OnScroll(mouse); });
        }
    }
    frameHits_.clear();
}

void EventSystem::ProcessTouch(PointerEventData& p, bool pressed, bool released, bool cancelled) {
    // Press comes before the release check so that a touch that starts and ends in one pass gets
    // both, in that order.
    if (pressed) Press(p);
    if (released) {
        Release(p, cancelled);
        p.pointerId = kRemoved; // erased after the loop, so other pointers stay where they are
        return;
    }
    ProcessMove(p);
    ProcessDrag(p);
}

void EventSystem::Press(PointerEventData& p) {
    GameObject* over = p.pointerCurrentRaycast.gameObject.get();
    p.eligibleForClick = true;
    p.delta = {};
    p.dragging = false;
    p.useDragThreshold = true;
    p.used = false;
    p.pressPosition = p.position;
    p.pointerPressRaycast = p.pointerCurrentRaycast;

    // Runs before the down handlers, so a handler that selects its own object is not undone by
    // this step.
    DeselectIfSelectionChanged(over);
    if (p.pointerEnter.get() != over) ExitAndEnter(p, over);

    GameObject* press = ui::ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(p); });
    // An object that handles only clicks still has to be remembered as pressed, or Release would
    // find nothing to match.
    if (!press) press = ui::GetEventHandler<IPointerClickHandler>(over);
    p.pointerPress = press;
    p.rawPointerPress = over;
    // The drag target is looked up separately and may be an ancestor of the pressed object, such
    // as a scroll area holding a button.
    p.pointerDrag = ui::GetEventHandler<IDragHandler>(over);
    if (GameObject* drag = p.pointerDrag.get())
        ui::Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) {
            h.OnInitializePotentialDrag(p);
        });
}

// The order is up, click, end drag, exit. The press and drag fields are cleared only after their
// handlers have run, so these can still read them.
void EventSystem::Release(PointerEventData& p, bool cancelled) {
    GameObject* over = p.pointerCurrentRaycast.gameObject.get();
    ui::Execute<IPointerUpHandler>(p.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
    GameObject* clickHandler = ui::GetEventHandler<IPointerClickHandler>(over);
    // A click needs the release to resolve to the same object as the press. Sliding from one
    // button to another gives the first its up event and neither a click.
    if (!cancelled && p.eligibleForClick && p.pointerPress.get() && p.pointerPress.get() == clickHandler)
        ui::Execute<IPointerClickHandler>(clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
    p.eligibleForClick = false;
    p.pointerPress = nullptr;
    p.rawPointerPress = nullptr;
    if (p.dragging)
        ui::Execute<IEndDragHandler>(p.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(p); });
    p.dragging = false;
    p.pointerDrag = nullptr;
    // A lifted finger leaves whatever it was over.
    ExitAndEnter(p, nullptr);
}

void EventSystem::ProcessMove(PointerEventData& p) { ExitAndEnter(p, p.pointerCurrentRaycast.gameObject.get()); }

void EventSystem::ProcessDrag(PointerEventData& p) {
    GameObject* drag = p.pointerDrag.get();
    // A finger at rest sends no drag events, even in the middle of a drag.
    if (!drag || p.delta.sqrMagnitude() == 0) return;
    if (!p.dragging) {
        // Squared lengths avoid a square root: with a threshold of 10, a move of 6 by 8 gives 100
        // and just starts the drag.
        const bool far = (p.position - p.pressPosition).sqrMagnitude() >= dragThreshold_ * dragThreshold_;
        if (p.useDragThreshold && !far) return;
        ui::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(p); });
        p.dragging = true;
    }
    // A drag taken by another object (a scroll area around a button) cancels the press.
    if (p.pointerPress.get() != drag) {
        // When the drag object is the pressed one this is skipped, so a release over it can still
        // click.
        ui::Execute<IPointerUpHandler>(p.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
        p.eligibleForClick = false;
        p.pointerPress = nullptr;
        p.rawPointerPress = nullptr;
    }
    // Fetched again from the handle, because the handlers above may have destroyed the object or
    // cleared the target.
    if (GameObject* d = p.pointerDrag.get()) ui::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(p); });
}

void EventSystem::ExitAndEnter(PointerEventData& p, GameObject* target) {
    // Drop hovered objects that were destroyed meanwhile.
    p.hovered.erase(std::remove_if(p.hovered.begin(), p.hovered.end(), [](const Handle<GameObject>& h) { return !h; }),
                    p.hovered.end());
    GameObject* previous = p.pointerEnter.get();
    if (!target || !previous) {
        // Taken out of the record first, so exit handlers see an empty hover list. This also
        // covers a previous object that was destroyed: its surviving ancestors get their exit here
        // and are entered afresh below.
        std::vector<Handle<GameObject>> leaving = std::move(p.hovered);
        p.hovered.clear();
        for (const auto& h : leaving)
            ui::Execute<IPointerExitHandler>(h.get(), [&](IPointerExitHandler& x) { x.OnPointerExit(p); });
        if (!target) {
            p.pointerEnter = nullptr;
            return;
        }
    }
    if (previous == target) return;

    // Objects containing both the old and the new target get neither event. Moving between two
    // buttons of one panel exits the first and enters the second, and the panel notices nothing.
    GameObject* root = CommonRoot(previous, target);
    for (GameObject* o = previous; o && o != root; o = ParentOf(o)) {
        auto it = std::find_if(p.hovered.begin(), p.hovered.end(), [&](const Handle<GameObject>& h) { return h.get() == o; });
        if (it != p.hovered.end()) p.hovered.erase(it);
        ui::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& x) { x.OnPointerExit(p); });
    }
    // Set between the two loops, so exit handlers still see the old object and enter handlers the
    // new one.
    p.pointerEnter = target;
    for (GameObject* o = target; o && o != root; o = ParentOf(o)) {
        ui::Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& x) { x.OnPointerEnter(p); });
        // Records each entered object, from the target outwards, so that a later exit reaches it
        // even if the target itself is gone.
        p.hovered.emplace_back(o);
    }
}

} // namespace kvx

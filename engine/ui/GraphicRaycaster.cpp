/*
 * Tests a canvas's collected graphics against a point, from the last drawn to the first, and
 * appends one result for each hit, which gives the topmost first.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace kvx {

Canvas* GraphicRaycaster::canvas() const { return gameObject().GetComponent<Canvas>(); }

void GraphicRaycaster::Raycast(Vector2 screenPoint, std::vector<RaycastResult>& results) {
    Canvas* c = canvas();
    if (!c || !c->isActiveAndEnabled() || c->rootCanvas()->renderMode() != RenderMode::ScreenSpaceOverlay) return;
    std::vector<CanvasGraphic> graphics;
    c->CollectGraphics(graphics);
    const int order = c->rootCanvas()->sortingOrder();
    // The index is signed so that an empty list starts at -1 and ends at once.
    for (int i = static_cast<int>(graphics.size()) - 1; i >= 0; --i) {
        const CanvasGraphic& e = graphics[static_cast<std::size_t>(i)];
        if (!e.graphic->raycastTarget()) continue;
        if (e.clipped && !e.clip.Contains(screenPoint)) continue;
        // The screen point can stand in for a world point because only overlay canvases get past
        // the check at the top.
        if (!e.graphic->HitTest(screenPoint)) continue;
        RaycastResult r;
        r.gameObject = &e.graphic->gameObject();
        r.graphic = e.graphic;
        r.module = this;
        r.sortingOrder = order;
        r.depth = i;
        r.screenPosition = screenPoint;
        results.push_back(std::move(r));
    }
}

} // namespace kvx

#pragma once
// Finds the graphics of a screen-space canvas under a screen point. A canvas takes pointer
// events only when its object carries one of these.
//
// A graphic is hit when it is active and enabled, is a raycast target, contains the point
// (in its own rectangle, so scale and rotation count) and no mask above it clips the point.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

namespace kvx {

class Canvas;

class GraphicRaycaster final : public Component {
    KVX_COMPONENT(GraphicRaycaster)
public:
    // Appends the hits, topmost first. Nothing for a world-space canvas.
    void Raycast(Vector2 screenPoint, std::vector<RaycastResult>& results);
    Canvas* canvas() const;
};

} // namespace kvx

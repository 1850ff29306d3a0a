#pragma once
// A fluid body of the play scene: one of the five kinds, with the row of its surface.
// The play session shows the body of the area's kind and keeps its surface in view; the
// waves, the rising and falling and what the fluid does to bodies belong to the fluid itself.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class Camera;
}

class Water final : public kvx::Component {
    KVX_COMPONENT(Water)
public:
    std::string type = "Water";  // "Water", "Lava", "Acid", "Poison" or "Quicksand"
    int waterLevel = -1;         // row of the surface; -1 none
    float xOffset = 0;
    float lastCameraX = 0;
    kvx::Handle<kvx::Camera> camera;
    kvx::Handle<kvx::Transform> grid;  // the play grid (origin)

    // Wave scrolling starts again from the camera's x.
    void ResetWater();
    // The body follows the view: y at the lower of 12 above the camera and the surface.
    void MoveWater();
};

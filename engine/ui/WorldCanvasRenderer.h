#pragma once
// Draws a world-space canvas through the cameras, sorted among the scene's renderers by
// its sorting layer and order (set them here). A canvas set to world space gets one.
#include "engine/render/Renderer.h"

namespace kvx {

class WorldCanvasRenderer final : public Renderer {
    KVX_COMPONENT(WorldCanvasRenderer)
public:
    bool GetWorldBounds(Bounds& out) const override;
    void Draw(RenderContext& context) override;
};

} // namespace kvx

/*
 * Presents a world-space canvas to the scene as something with bounds that can be drawn. The
 * canvas is looked up again on each call, so disabling it or changing its mode takes effect at
 * once.
 */
#include "engine/ui/WorldCanvasRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPainter.h"

namespace kvx {

namespace {
const Canvas* WorldCanvas(const GameObject& o) {
    const Canvas* c = o.GetComponent<Canvas>();
    return c && c->isActiveAndEnabled() && c->renderMode() == RenderMode::WorldSpace ? c : nullptr;
}
} // namespace

bool WorldCanvasRenderer::GetWorldBounds(Bounds& out) const {
    const Canvas* c = WorldCanvas(gameObject());
    if (!c) return false;
    std::vector<CanvasGraphic> graphics;
    c->CollectGraphics(graphics);
    bool any = false;
    for (const CanvasGraphic& e : graphics)
        for (const Vector3& p : e.graphic->rectTransform().GetWorldCorners()) {
            // The first corner replaces whatever the caller had in out; without graphics, out is
            // left untouched.
            if (!any) out = {p, p};
            else out.Encapsulate(p);
            any = true;
        }
    return any;
}

void WorldCanvasRenderer::Draw(RenderContext& context) {
    const Canvas* c = WorldCanvas(gameObject());
    if (!c) return;
    WorldPainter painter(context);
    c->Draw(painter);
}

} // namespace kvx

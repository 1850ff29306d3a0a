#pragma once
// Base of everything the cameras draw: sprites, tile maps, meshes, world-space text.
//
// Every renderer registers itself when it is made, so the render system finds them without
// walking the scene; only live ones (active object, enabled component) are drawn. Draw order:
// sorting layer, then sorting order, then distance to the camera (farther first), then
// creation order.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Bounds.h"

namespace kvx {

class GameObject;
class RenderContext;

// Whether a renderer is cut by the sprite masks: VisibleOutsideMask draws it everywhere
// except under the masks (darkness with lights cut out).
enum class SpriteMaskInteraction { None, VisibleOutsideMask };

class Renderer : public Component {
public:
    Renderer();
    Renderer(const Renderer& other);
    ~Renderer() override;

    int sortingLayerID() const { return sortingLayerID_; }
    void SetSortingLayerID(int id) { sortingLayerID_ = id; }
    // Unknown names are kept at "Default" with a log line.
    void SetSortingLayerName(std::string_view name);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    SpriteMaskInteraction maskInteraction() const { return maskInteraction_; }
    void SetMaskInteraction(SpriteMaskInteraction m) { maskInteraction_ = m; }

    // The tint; renderers without one read white and ignore writes.
    virtual Color color() const { return Color::white(); }
    virtual void SetColor(Color) {}

    // World box of what would be drawn; false when there is nothing to draw.
    virtual bool GetWorldBounds(Bounds& out) const = 0;
    Bounds bounds() const;
    virtual void Draw(RenderContext& context) = 0;

    // Drawn by some camera in the last rendered frame.
    bool isVisible() const { return visibleFrame_ != 0 && visibleFrame_ == lastRenderedFrame_; }

    // Sets the tint of every renderer on the object and beneath it.
    static void SetColorInChildren(GameObject& root, Color color, bool includeInactive = true);

    // ---- used by the render system ----
    static const std::vector<Renderer*>& All();
    std::uint64_t creationOrder() const { return creationOrder_; }
    void MarkVisible(std::uint64_t frame) { visibleFrame_ = frame; }
    static void SetRenderedFrame(std::uint64_t frame) { lastRenderedFrame_ = frame; }

private:
    void Register();
    int sortingLayerID_ = 0;
    int sortingOrder_ = 0;
    SpriteMaskInteraction maskInteraction_ = SpriteMaskInteraction::None;
    std::uint64_t creationOrder_ = 0;
    std::uint64_t visibleFrame_ = 0;
    std::size_t registryIndex_ = 0;
    static inline std::uint64_t lastRenderedFrame_ = 0;
};

} // namespace kvx

#pragma once
// A sprite-shaped hole in the renderers whose mask interaction is VisibleOutsideMask: where
// the mask's sprite is opaque they are not drawn, where it is partly transparent they are
// drawn partly (soft edges). Darkness covering the view with lights cut out of it.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"

namespace kvx {

class RenderContext;
class Sprite;

class SpriteMask final : public Component {
    KVX_COMPONENT(SpriteMask)
public:
    SpriteMask();
    SpriteMask(const SpriteMask& other);
    ~SpriteMask() override;

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }

    bool GetWorldBounds(Bounds& out) const;
    // Draws the mask's shape (the render system sets the colour mode).
    void DrawMask(RenderContext& context) const;

    static const std::vector<SpriteMask*>& All();

private:
    std::shared_ptr<Sprite> sprite_;
};

} // namespace kvx

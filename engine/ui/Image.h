#pragma once
// A picture in a rectangle: a sprite (or plain colour without one) tinted by the colour,
// stretched over the rectangle (Simple) or drawn as nine slices whose borders keep their
// size (Sliced), as panels and buttons are.
#include <memory>

#include "engine/ui/Graphic.h"

namespace kvx {

class Sprite;

class Image final : public Graphic {
    KVX_COMPONENT(Image)
public:
    enum class Type { Simple, Sliced };

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    Type type() const { return type_; }
    void SetType(Type t) { type_ = t; }
    // Sliced borders are the sprite's border pixels at 100 sprite pixels per unit to one
    // canvas unit, divided by this.
    float pixelsPerUnitMultiplier() const { return ppuMultiplier_; }
    void SetPixelsPerUnitMultiplier(float m) { ppuMultiplier_ = m > 0 ? m : 1; }

    // Sizes the rectangle to the sprite's pixels (at 100 pixels per unit, one per unit).
    void SetNativeSize();

    void Draw(UiPainter& painter) override;

private:
    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::Simple;
    float ppuMultiplier_ = 1;
};

} // namespace kvx

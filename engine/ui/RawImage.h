#pragma once
// A texture made at run time (a level thumbnail, a preview) stretched over the rectangle,
// tinted by the colour. uvRect picks the part of the texture shown (fractions, v up).
#include <memory>

#include "engine/ui/Graphic.h"

namespace kvx {

class Texture;

class RawImage final : public Graphic {
    KVX_COMPONENT(RawImage)
public:
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    Rect uvRect() const { return uvRect_; }
    void SetUvRect(Rect r) { uvRect_ = r; }

    void Draw(UiPainter& painter) override;

private:
    std::shared_ptr<Texture> texture_;
    Rect uvRect_{0, 0, 1, 1};
};

} // namespace kvx

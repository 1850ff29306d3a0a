#pragma once
// The layered background behind the title: sky, clouds, trees and blocks scroll at their
// own speeds while `scroll` is set, and a shade over them darkens while the block layer's
// dark stretch passes.
//
// Each layer is a strip of two copies of one picture side by side; its horizontal offset
// (0 to 1, a fraction of the picture's width) slides both left, so the picture repeats
// without texture coordinates beyond its edges (which not every renderer draws).
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class Image;
class RectTransform;
}

class TitleBackground final : public kvx::Component {
    KVX_COMPONENT(TitleBackground)
public:
    enum Layer { Sky, Clouds, Trees, Blocks, LayerCount };
    static constexpr std::array<float, LayerCount> kFactors{1, 2, 1.75f, 0.2f};

    bool scroll = false;
    float scrollSpeed = 0.02f;
    // Per layer: the two copies of its picture, each as wide as the layer.
    std::array<std::array<kvx::Handle<kvx::RectTransform>, 2>, LayerCount> layers;
    std::array<float, LayerCount> offsets{};
    kvx::Handle<kvx::Image> shade;

    // Opacity of the black shade for the block layer's horizontal offset.
    static float ShadeOpacity(float blockOffset);
    // Moves one offset on by `amount`, wrapping past 1.
    static float Advance(float offset, float amount);

    void Start() override;
    void Update() override;

private:
    void Place(int layer);
};

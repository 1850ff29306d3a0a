#pragma once
// What a mesh is drawn with: a texture, a tint, and a texture offset and scale (scrolling
// and tiling backgrounds). Shared by the renderers that use it.
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"

namespace kvx {

class Texture;

struct Material {
    std::shared_ptr<Texture> mainTexture;
    Color color = Color::white();
    Vector2 mainTextureOffset{0, 0};
    Vector2 mainTextureScale{1, 1};
    std::string name;

    static std::shared_ptr<Material> Create(std::shared_ptr<Texture> texture, Color color = Color::white()) {
        auto m = std::make_shared<Material>();
        m->mainTexture = std::move(texture);
        m->color = color;
        return m;
    }
};

} // namespace kvx

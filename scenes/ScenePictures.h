#pragma once
// Small pictures the scene builders draw at run time: a texture painted pixel by pixel,
// the white rounded square that panels and keys are nine-sliced from, the hero's face,
// the like star, and catalogue icons on editor proxies.
#include <memory>
#include <unordered_map>

#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace kvx {
class GameObject;
}

namespace scenes {

// A w x h texture whose pixel (x, y) is pixel(x, y) (origin at the lower left).
template <class F>
std::shared_ptr<kvx::Texture> Paint(int w, int h, F&& pixel) {
    auto tex = kvx::Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) tex->SetPixel32(x, y, pixel(x, y));
    tex->Apply();
    return tex;
}

// A sprite of `pixelsPerUnit` painted by pixel(x, y), drawn with point filtering; a
// border makes it nine-sliced.
template <class F>
std::shared_ptr<kvx::Sprite> DrawSprite(int w, int h, F&& pixel, kvx::Vector2 pivot, float pixelsPerUnit,
                                        kvx::SpriteBorder border = {}) {
    auto tex = Paint(w, h, pixel);
    tex->SetFilterMode(kvx::FilterMode::Point);
    tex->Apply();
    const kvx::Rect whole{0, 0, static_cast<float>(w), static_cast<float>(h)};
    return kvx::Sprite::Create(tex, whole, pivot, pixelsPerUnit, border);
}

// Whether (x, y) lies in the ellipse centred on (cx, cy) with radii rx and ry.
inline bool InEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1;
}

// A white rounded square, nine-sliced, to tint per widget; made once per run.
std::shared_ptr<kvx::Sprite> RoundedSprite();

// The hero as a round face looking at the player (end-of-level and title cards).
std::shared_ptr<kvx::Sprite> HeroFace();

// A gold star with a dark rim (a like), or its rim alone, the same size: an outline.
std::shared_ptr<kvx::Sprite> StarSprite(bool filled);

// Each editor proxy of an item `isKind` takes shows the item's catalogue icon, untinted,
// where the catalogue has one; the others keep their picture.
void ShowCatalogueIcons(std::unordered_map<int, kvx::Handle<kvx::GameObject>>& proxies, bool (*isKind)(int));

} // namespace scenes
